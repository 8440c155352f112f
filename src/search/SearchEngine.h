#pragma once
// The search tool's phrase search, without Qt: the list of directories to search (breadth first), the
// files in them that match the mask, and the test whether a file holds the phrase, read as KOI8-R, DOS
// code page 866 or Windows-1251 text, with or without regard to letter case.
//
// A file is text up to its first Ctrl+Z byte; its lines end at LF, CR LF or CR and are compared whole,
// NUL bytes included. A phrase never spans a line end, so a file holds it when the recoded (and, letter
// case aside, upper-cased) text before the Ctrl+Z holds it: the test reads the file in large blocks and
// searches each block as a whole instead of going line by line.
//
// Only what is a regular file once opened is read, so nothing put in a listed file's place (a FIFO, a
// device) can hold the search up. Files are read ahead on a few threads; what the caller sees (the files
// reported, their order, the error that ends a search) is what reading them one by one would give.
#include "common/platform/DosFiles.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace SearchEngine {

// Code page 866 byte 0x80 + i as Windows-1251: the letters as they are, the shades and box-drawing
// characters as look-alikes.
extern const unsigned char OemToWinTable[128];

unsigned char Koi8CharToWin(unsigned char b);
unsigned char OemCharToWin(unsigned char b);
// Line with each of its first count bytes from 0x80 up recoded; bytes below 0x80 stay.
std::string RecodeKoi8ToWin(std::string_view line, std::size_t count);
std::string RecodeOemToWin(std::string_view line, std::size_t count);

enum class Charset { Win1251, Koi8, Oem };

// The directory a list entry names, as the prefix of a file path: the entry followed by "/" unless it
// ends in one (an empty entry gives "/").
std::string DirPrefix(std::string_view dir);

// Appends every subdirectory of dir to dirs, in the order the file system lists them; read-only, hidden
// directories and links to directories are left out.
void AddSubdirs(std::vector<std::string>& dirs, std::string_view dir);
void AddSubdirsOfItem(std::vector<std::string>& dirs, std::size_t index);
// dirs holds entry 0 (dir) and dirCount is 1 on entry. With subDirs, appends the subdirectories of dir,
// then theirs, level by level; dirCount ends as the number of entries. levelAdded runs after each level.
void CollectSearchDirs(std::vector<std::string>& dirs, int& dirCount, std::string_view dir, bool subDirs,
                       const std::function<void()>& levelAdded = {});

class PhraseMatcher {
public:
    static constexpr std::size_t kBlockSize = 256 * 1024;

    // What reading one file came to.
    enum class Outcome { NotHeld, Held, CannotOpen, CannotRead };

    // phrase: Windows-1251, as typed (never recoded); caseSensitive false compares both sides upper-cased
    // by the Windows-1251 letter rules. blockSize: how much of a file is read at a time. ownBytes: where
    // every byte of the phrase comes from exactly one byte of the file's character set, search for those
    // bytes in the file as it stands instead of recoding it (the same result, without the table pass).
    PhraseMatcher(std::string_view phrase, Charset charset, bool caseSensitive, std::size_t blockSize = kBlockSize,
                  bool ownBytes = true);

    // Whether the file holds the phrase. name is what an error message calls the file. Throws
    // Platform::EFOpenError when the file cannot be opened and Platform::EReadError when it cannot be read.
    // Anything that is no regular file once opened (a FIFO or a device put in its place) holds nothing.
    bool FileHolds(const std::string& nativePath, std::string_view name) const;
    // The same for an entry of a directory search.
    bool FileHolds(const DosFiles::TSearchRec& rec, std::string_view name) const;
    // The same without exceptions; safe to call from several threads at once. A set stop flag ends the
    // reading early with NotHeld.
    Outcome Examine(const DosFiles::TSearchRec& rec, const std::atomic<bool>* stop = nullptr) const;

    // The phrase is searched as the file's own bytes.
    bool OwnBytes() const { return ownBytes_; }

private:
    Outcome ExamineFd(int fd, const std::atomic<bool>* stop) const;
    Outcome Scan(int fd, std::int64_t limit, bool pseudo, const std::atomic<bool>* stop) const;
    std::string pattern_;
    bool never_ = false;      // no line can hold the phrase
    bool translate_ = false;  // map_ is not the identity
    bool ownBytes_ = false;
    unsigned char map_[256];
    std::size_t blockSize_;
};

struct FileEvents {
    // Each file that is about to be read, by the path the result list would show.
    std::function<void(const std::string& full)> searching;
    std::function<void(const std::string& full)> found;
};

// The threads SearchFiles reads ahead on when not told: one per processor, at most 16.
unsigned DefaultThreads();

// Searches the ordinary files matching mask in the first dirCount entries of dirs, in list order, and
// reports each that holds the phrase once. Returns the number found. The files are shown by their names
// as the directories hold them, after the directory entry as it stands. Up to threads files are read at
// once, ahead of the one reported; the events come in list order all the same, and the first file that
// cannot be opened or read ends the search with its exception, as if the files had been read one by one.
int SearchFiles(const std::vector<std::string>& dirs, int dirCount, std::string_view mask,
                const PhraseMatcher& matcher, const FileEvents& events, unsigned threads = DefaultThreads());

} // namespace SearchEngine
