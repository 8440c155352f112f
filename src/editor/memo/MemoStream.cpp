#include "editor/memo/MemoStream.h"

#include "common/platform/DosNames.h"
#include "common/platform/Errors.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::int64_t TMemoStream::Size()
{
    const std::int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

void TMemoStream::ReadBuffer(void* buffer, std::size_t count)
{
    if (count != 0 && Read(buffer, count) != count) throw Platform::EReadError();
}

void TMemoStream::WriteBuffer(const void* buffer, std::size_t count)
{
    if (count != 0 && Write(buffer, count) != count) throw Platform::EWriteError();
}

std::int64_t TMemoStream::CopyFrom(TMemoStream& source, std::int64_t count)
{
    constexpr std::size_t kPiece = 61440;
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const std::int64_t total = count;
    auto buffer = std::make_unique<char[]>(kPiece);
    while (count > 0) {
        const std::size_t n = std::size_t(std::min<std::int64_t>(count, kPiece));
        source.ReadBuffer(buffer.get(), n);
        WriteBuffer(buffer.get(), n);
        count -= std::int64_t(n);
    }
    return total;
}

TMemoFileStream::TMemoFileStream(const std::string& fileName, TMemoFileMode mode) : fileName_(fileName)
{
    const std::string native = DosFiles::NativeName(fileName);
    if (mode == TMemoFileMode::fmOpenRead) {
        fd_ = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0) throw Platform::EFOpenError(fileName);
    } else {
        fd_ = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) throw Platform::EFCreateError(fileName);
    }
}

TMemoFileStream::~TMemoFileStream()
{
    if (fd_ >= 0) ::close(fd_);
}

std::size_t TMemoFileStream::Read(void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return done;
}

std::size_t TMemoFileStream::Write(const void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return done;
}

std::int64_t TMemoFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                           : SEEK_END;
    const off_t r = ::lseek(fd_, off_t(offset), whence);
    return r < 0 ? 0 : std::int64_t(r);
}
