/*
 * Carries bytes between the text control and either memory or a file descriptor. The base class
 * builds sizes, exact reads and writes, and copying from the three virtual calls. A file stream
 * opened for replacing, or on a given descriptor, gathers writes in a buffer that Read, Seek,
 * Flush and Commit empty first; one refused buffered write makes later ones fail too. Replacing
 * has a fixed order: a scratch file beside the target, the writes, then Commit with fsync, close
 * and rename. If the rename onto the target never happens, the destructor deletes the scratch
 * file.
 */
#include "editor/memo/MemoStream.h"

#include "common/platform/DosNames.h"
#include "common/platform/Errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Seeks to the end and back to the old position; on a buffered file stream the first Seek also
// writes out pending bytes, so they are counted.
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

// A source shorter than count makes ReadBuffer throw after earlier pieces have already been
// written. A count of 100000 goes as 61440 and then 38560 bytes.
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

// ---- bytes in memory ----

std::size_t TMemoBytesStream::Read(void* buffer, std::size_t count)
{
    if (sink_) return 0;
    const std::size_t n = std::min(count, bytes_.size() - pos_);
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

std::size_t TMemoBytesStream::Write(const void* buffer, std::size_t count)
{
    if (!sink_) return 0;
    // Seek does not move the place of writing: after seeking back, new bytes still land at the end
    // and pos_ jumps there.
    sink_->append(static_cast<const char*>(buffer), count);
    pos_ = sink_->size();
    return count;
}

std::int64_t TMemoBytesStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    const std::int64_t size = std::int64_t(sink_ ? sink_->size() : bytes_.size());
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? std::int64_t(pos_)
                                                                  : size;
    // Clamping keeps pos_ within the data, so the subtraction in Read cannot wrap below zero.
    pos_ = std::size_t(std::clamp<std::int64_t>(base + offset, 0, size));
    return std::int64_t(pos_);
}

// ---- files ----

namespace {

constexpr std::size_t kWriteBuffer = std::size_t(1) << 20;

ssize_t SystemWrite(int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); }
int SystemFsync(int fd) { return ::fsync(fd); }
int SystemRename(const char* from, const char* to) { return ::rename(from, to); }

// One table serves the whole program, so a call swapped through MemoFileCalls also affects streams
// already open.
TMemoFileCalls& Calls()
{
    static TMemoFileCalls calls{SystemWrite, SystemFsync, SystemRename};
    return calls;
}

// Gives "." for "a.txt", "/" for "/a.txt" and "/x" for "/x/a.txt".
std::string DirOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file a name finally stands for: symbolic links followed (a dangling one to where it points).
std::string FollowLinks(std::string path)
{
    // The limit ends a loop of links; the path returned is then still a link, and the
    // constructor's stat fails on it, which becomes EFCreateError.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n <= 0) return path;
        // readlink adds no terminating zero, so its count sets the length.
        to.resize(std::size_t(n));
        // A relative link counts from the link's own directory: "/d/a" pointing to "b" becomes
        // "/d/b".
        path = to.front() == '/' ? to : DirOf(path) + "/" + to;
    }
    return path;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Continues after partial writes and interrupted calls. A result of 0 counts as failure, since
// repeating it might never end; on false, part of the data may already be in the file.
bool WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = Calls().write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        count -= std::size_t(n);
    }
    return true;
}

// A copy of the file under a new unique name in dir: a second link where the file system allows it,
// else a copy of its bytes and permission bits. Empty when neither can be made.
std::string KeepCopy(const std::string& file, const struct stat& st, const std::string& dir)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            dir + "/.velmo16-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // link never overwrites an existing name, so EEXIST just means trying the next counter
        // value. Any other error leads to the byte copy below.
        if (::link(file.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) break;
    }
    std::string name = dir + "/.velmo16-XXXXXX";
    const int out = ::mkostemp(name.data(), O_CLOEXEC);
    if (out < 0) return {};
    bool ok = false;
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
        std::vector<char> buffer(kWriteBuffer);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            if (n == 0) {
                ok = true;
                break;
            }
            if (!WriteAll(out, buffer.data(), std::size_t(n))) break;
        }
        ::close(in);
    }
    // mkostemp creates the file for its owner only, so the old permission bits are put back; the
    // copy counts only after fsync and close succeed as well.
    ok = ok && ::fchmod(out, st.st_mode & 07777) == 0 && Calls().fsync(out) == 0;
    // close stands first in the condition so that it runs even when ok is already false.
    ok = ::close(out) == 0 && ok;
    if (ok) return name;
    ::unlink(name.c_str());
    return {};
}

} // namespace

TMemoFileCalls& MemoFileCalls() { return Calls(); }
void ResetMemoFileCalls() { Calls() = TMemoFileCalls{SystemWrite, SystemFsync, SystemRename}; }

struct TMemoFileStream::Replacement {
    std::string target;   // native, links followed
    std::string scratch;  // native
    bool existed = false;
    // The target's state at opening: its owner and mode go to the new file, and its mode to a
    // copied backup.
    struct stat old {};
    bool committed = false;
};

TMemoFileStream::TMemoFileStream(const std::string& fileName, TMemoFileMode mode) : fileName_(fileName)
{
    const std::string native = DosFiles::NativeName(fileName);
    if (mode == TMemoFileMode::fmOpenRead) {
        fd_ = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        // A directory can be opened for reading too, so the file type is checked on the open
        // descriptor.
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ < 0) throw Platform::EFOpenError(fileName);
        return;
    }
    if (mode == TMemoFileMode::fmCreate) {
        // This mode leaves buffer_ empty, which makes Write pass the bytes straight to the file.
        fd_ = ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd_ < 0) throw Platform::EFCreateError(fileName);
        return;
    }
    auto r = std::make_unique<Replacement>();
    r->target = FollowLinks(native);
    if (::stat(r->target.c_str(), &r->old) == 0) {
        // The read-only attribute is the owner's write bit and holds for every user, root included.
        if (!S_ISREG(r->old.st_mode) || !(r->old.st_mode & S_IWUSR) ||
            ::faccessat(AT_FDCWD, r->target.c_str(), W_OK, AT_EACCESS) != 0)
            throw Platform::EFCreateError(fileName);
        r->existed = true;
    } else if (errno != ENOENT) {
        throw Platform::EFCreateError(fileName);
    }
    // Being in the target's directory keeps the final rename within one file system, where it can
    // replace the target in one step.
    r->scratch = DirOf(r->target) + "/.velmo16-XXXXXX";
    const int fd = ::mkostemp(r->scratch.data(), O_CLOEXEC);
    if (fd < 0) throw Platform::EFCreateError(fileName);
    mode_t bits;
    if (r->existed) {
        bits = r->old.st_mode & 07777;
        if ((r->old.st_uid != ::geteuid() || r->old.st_gid != ::getegid()) &&
            ::fchown(fd, r->old.st_uid, r->old.st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), r->old.st_gid);
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        bits = 0666 & ~mask;
    }
    // Comes after fchown, because a change of owner can clear the set-user-ID and set-group-ID
    // bits. On failure the cleanup is done by hand, as a throwing constructor runs no destructor.
    if (::fchmod(fd, bits) != 0) {
        ::close(fd);
        ::unlink(r->scratch.c_str());
        throw Platform::EFCreateError(fileName);
    }
    fd_ = fd;
    buffer_.resize(kWriteBuffer);
    replacement_ = std::move(r);
}

TMemoFileStream::TMemoFileStream(int fd, const std::string& fileName) : fileName_(fileName), fd_(fd)
{
    buffer_.resize(kWriteBuffer);
}

TMemoFileStream::~TMemoFileStream()
{
    if (fd_ >= 0) {
        // Pending bytes of a taken-over descriptor are still written here, but a failure goes
        // unreported; call Flush first to learn of it. An uncommitted replacement drops its bytes.
        if (!replacement_ && used_ > 0 && !failed_) WriteAll(fd_, buffer_.data(), used_);
        ::close(fd_);
    }
    if (replacement_ && !replacement_->committed) ::unlink(replacement_->scratch.c_str());
}

bool TMemoFileStream::WriteOut(const char* data, std::size_t count)
{
    // After a refusal an unknown part of the data may be in the file, so trying again could write
    // bytes twice.
    if (failed_) return false;
    if (!WriteAll(fd_, data, count)) failed_ = true;
    return !failed_;
}

std::size_t TMemoFileStream::Read(void* buffer, std::size_t count)
{
    // Reading and writing share one file offset, so pending bytes must go out before it moves.
    if (used_ > 0) {
        if (!WriteOut(buffer_.data(), used_)) return 0;
        used_ = 0;
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // An error ends the loop just like the end of the file; the caller sees only a short
        // count.
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return done;
}

std::size_t TMemoFileStream::Write(const void* buffer, std::size_t count)
{
    const auto* data = static_cast<const char*>(buffer);
    if (buffer_.empty()) {
        // Unbuffered: as much as the file took.
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = Calls().write(fd_, data + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += std::size_t(n);
        }
        return done;
    }
    if (failed_) return 0;
    // Bytes already held go out first, which keeps the order even when the new piece bypasses the
    // buffer below.
    if (used_ + count > buffer_.size()) {
        if (!WriteOut(buffer_.data(), used_)) return 0;
        used_ = 0;
    }
    if (count >= buffer_.size()) return WriteOut(data, count) ? count : 0;
    std::memcpy(buffer_.data() + used_, data, count);
    used_ += count;
    return count;
}

std::int64_t TMemoFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    // Pending bytes belong at the old offset, so they are written before lseek moves it.
    if (used_ > 0 && WriteOut(buffer_.data(), used_)) used_ = 0;
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                           : SEEK_END;
    const off_t r = ::lseek(fd_, off_t(offset), whence);
    // A failed seek returns 0, which looks the same as the start of the file.
    return r < 0 ? 0 : std::int64_t(r);
}

void TMemoFileStream::Flush()
{
    if (used_ > 0 && WriteOut(buffer_.data(), used_)) used_ = 0;
    if (failed_) throw Platform::EWriteError();
}

void TMemoFileStream::Commit(const std::string& backupName)
{
    Flush();
    if (!replacement_ || replacement_->committed) return;
    Replacement& r = *replacement_;
    // The bytes must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (Calls().fsync(fd_) != 0) throw Platform::EWriteError();
    const int fd = fd_;
    // Cleared before close so that the destructor cannot close the same descriptor again.
    fd_ = -1;
    if (::close(fd) != 0) throw Platform::EWriteError();

    // The previous file is kept under a scratch name first, so that the old backup is replaced only
    // once the new text stands in the target's place.
    std::string backup, kept;
    if (!backupName.empty() && r.existed) {
        backup = DosFiles::NativeName(backupName);
        // If both names are links to one file, a kept link would be left behind, since rename does
        // nothing between two links to the same file. The copy is made in the backup's directory
        // so that its rename stays on one file system.
        if (!SameFile(backup, r.target)) kept = KeepCopy(r.target, r.old, DirOf(backup));
    }
    if (Calls().rename(r.scratch.c_str(), r.target.c_str()) != 0) {
        if (!kept.empty()) ::unlink(kept.c_str());
        throw Platform::EFCreateError(fileName_);
    }
    // From here the scratch name is gone and the destructor must not remove it; a failed backup
    // rename below no longer undoes the save.
    r.committed = true;
    // The directory is not synced: until it reaches the disk, a crash leaves the previous file in place.
    if (!kept.empty() && Calls().rename(kept.c_str(), backup.c_str()) != 0) ::unlink(kept.c_str());
}
