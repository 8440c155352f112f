#pragma once
// The streams the text control reads from and writes to. Read and Write are the only operations a
// converting stream replaces; the control's loader asks Read for at most 65,500 bytes at a time and its
// writer calls Write once per paragraph and once per line end, so a converter sees whole pieces.
#include <cstddef>
#include <cstdint>
#include <string>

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

enum class TMemoFileMode { fmOpenRead, fmCreate };

// A stream on a file named as the programs name files (Windows-1251, "/").
class TMemoFileStream : public TMemoStream {
public:
    // fmOpenRead: an existing regular file, else Platform::EFOpenError; fmCreate: created or emptied,
    // else Platform::EFCreateError.
    TMemoFileStream(const std::string& fileName, TMemoFileMode mode);
    ~TMemoFileStream() override;
    TMemoFileStream(const TMemoFileStream&) = delete;
    TMemoFileStream& operator=(const TMemoFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    int fd_ = -1;
};
