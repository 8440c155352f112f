#pragma once
// The streams the text control reads from and writes to. Read and Write are the only operations a
// converting stream replaces; the control's loader asks Read for at most 65,500 bytes at a time and its
// writer calls Write once per paragraph and once per line end, so a converter sees whole pieces.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TMemoStream {
public:
    virtual ~TMemoStream() = default;

    // The number of bytes read (fewer at the end of the stream or on a failure).
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // The number of bytes written (fewer on a failure).
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // The new position.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    std::int64_t Size();

    // Read and Write that throw Platform::EReadError / EWriteError when short.
    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);
    // Copies count bytes from source (its whole content from the start when count is 0), in pieces of at
    // most 61,440 bytes; the number copied.
    std::int64_t CopyFrom(TMemoStream& source, std::int64_t count);
};

// A stream on bytes in memory: reads from a view, or writes that append to a string.
class TMemoBytesStream : public TMemoStream {
public:
    explicit TMemoBytesStream(std::string_view bytes) : bytes_(bytes) {}
    explicit TMemoBytesStream(std::string* sink) : sink_(sink) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

private:
    std::string_view bytes_;
    std::string* sink_ = nullptr;
    std::size_t pos_ = 0;
};

// fmCreate: created or emptied, written in place. fmReplace: the file is replaced as a whole by Commit;
// the bytes go through a buffer into a new file of a unique name in the target's own directory, and until
// Commit succeeds (after any failure, or when the stream goes without it) the target is as it was.
enum class TMemoFileMode { fmOpenRead, fmCreate, fmReplace };

// The system calls behind the file streams' writes, fsync and renames; tests make them fail on cue.
struct TMemoFileCalls {
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
TMemoFileCalls& MemoFileCalls();
void ResetMemoFileCalls();

// A stream on a file named as the programs name files (Windows-1251, "/").
class TMemoFileStream : public TMemoStream {
public:
    // fmOpenRead: an existing regular file, else Platform::EFOpenError. fmCreate: created or emptied,
    // else Platform::EFCreateError. fmReplace: Platform::EFCreateError when the new file cannot be made
    // or the target may not be replaced (not a regular file, no owner write bit, not writable by us).
    TMemoFileStream(const std::string& fileName, TMemoFileMode mode);
    // A stream on an open file, which it takes over; fileName names it in messages. Writes are buffered:
    // Flush before the bytes are read back.
    TMemoFileStream(int fd, const std::string& fileName);
    // A replacing stream gone without Commit removes its new file.
    ~TMemoFileStream() override;
    TMemoFileStream(const TMemoFileStream&) = delete;
    TMemoFileStream& operator=(const TMemoFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    // Writes out what the buffer holds; Platform::EWriteError when the file refuses it.
    void Flush();
    // fmReplace: flushes, syncs the new file to disk and renames it over the target (a symbolic link
    // stays a link, its target gets the bytes; the file keeps its permission bits). With a backup name
    // (empty: none), the previous file becomes that file, replacing an older one, once the new one is in
    // place. A failure throws Platform::EWriteError (writing) or EFCreateError (the rename) and leaves the
    // target and the backup as they were; a backup that cannot be made is skipped silently.
    void Commit(const std::string& backupName);

    const std::string& FileName() const { return fileName_; }

private:
    struct Replacement;
    bool WriteOut(const char* data, std::size_t count);

    std::string fileName_;
    int fd_ = -1;
    std::vector<char> buffer_;  // empty: unbuffered
    std::size_t used_ = 0;
    bool failed_ = false;       // a buffered write was refused; every later write fails
    std::unique_ptr<Replacement> replacement_;
};
