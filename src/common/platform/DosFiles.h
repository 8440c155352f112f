#pragma once
// The run time's directory search (FindFirst / FindNext) on the Linux file system. A search takes a path
// whose last component is one DOS mask, and an attribute mask that says which special entries to return
// besides ordinary files, as DOS did. Names come back as Windows-1251; a name that Windows-1251 cannot
// hold is not listed, so that every name handed out can be opened again.
//
// Attributes of a Linux entry: directory (a real directory; a symbolic link to one is not a directory and
// is not listed), hidden (the name starts with "."), read-only (no write bit for the owner), archive (every
// regular file). Entries that are neither regular files nor directories (devices, FIFOs, sockets, dangling
// links) are never listed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace DosFiles {

constexpr unsigned faReadOnly = 0x01;
constexpr unsigned faHidden = 0x02;
constexpr unsigned faSysFile = 0x04;
constexpr unsigned faVolumeID = 0x08;
constexpr unsigned faDirectory = 0x10;
constexpr unsigned faArchive = 0x20;
constexpr unsigned faAnyFile = 0x3F;

struct FindState;

// One entry found. Its name and kind come with the directory listing; its attribute byte and size ask the
// file system when first read, so a search that looks only at names stays a directory read.
struct TSearchRec {
    std::string Name;  // Windows-1251

    unsigned char Attr() const;
    std::int64_t Size() const;  // bytes; 0 for a directory
    bool IsDirectory() const;

    // The native (UTF-8) path of the entry.
    std::string NativePath() const;
    // Opens the entry for reading without resolving its name again; -1 (errno set) on failure. The
    // descriptor is non-blocking and never becomes a controlling terminal, so that an entry replaced by a
    // FIFO or a device since the listing cannot hold the caller up; the caller checks what it opened.
    // A copy of the record keeps naming its entry while the search goes on.
    int OpenRead() const;

    std::shared_ptr<FindState> state;
    std::size_t index = 0;  // the entry in state, counted from 1
};

// Matches name against one DOS mask, letter case aside (Windows-1251 rules): "*" any run, "?" any one
// character, "*.*" and "*" every name; a mask ending in ".*" also takes the name without any extension
// ("READ.*" finds "read"), one ending in "." takes only names without a dot ("*." finds "Makefile").
bool MatchesMask(std::string_view name, std::string_view mask);

// path: a directory (Windows-1251, resolved letter case aside), "/", and a mask; without "/" the mask
// applies to the current directory. attr: the special attributes (faHidden, faSysFile, faDirectory,
// faVolumeID) whose entries are returned too; ordinary files are always returned. The entries come in
// name order, letter case aside. Returns 0 when an entry was found into rec, non-zero when there is none.
int FindFirst(std::string_view path, unsigned attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

} // namespace DosFiles
