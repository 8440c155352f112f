#include "editor/CharsetStreams.h"

#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/platform/Errors.h"
#include "editor/memo/VelmoMemo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

std::size_t TOEMFileStream::Read(void* buffer, std::size_t count)
{
    std::size_t n = TMemoFileStream::Read(buffer, count);
    auto* b = static_cast<char*>(buffer);
    if (n > 0) CodePages::OemToAnsiBuff(b, b, n);
    return n;
}

std::size_t TOEMFileStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0) return TMemoFileStream::Write(buffer, count);
    // The caller's bytes stay as they are: each piece is converted in a copy.
    const auto* b = static_cast<const char*>(buffer);
    char copy[16384];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min(sizeof copy, count - done);
        CodePages::AnsiToOemBuff(b + done, copy, n);
        const std::size_t written = TMemoFileStream::Write(copy, n);
        done += written;
        if (written != n) break;
    }
    return done;
}

std::size_t TKOI8FileStream::Read(void* buffer, std::size_t count)
{
    std::size_t n = TMemoFileStream::Read(buffer, count);
    Koi8::ToWinBuff(static_cast<char*>(buffer), n);
    return n;
}

std::size_t TKOIFileStream::Read(void* buffer, std::size_t count)
{
    std::size_t n = TMemoFileStream::Read(buffer, count);
    Koi8::FromWinBuff(static_cast<char*>(buffer), n);
    return n;
}

namespace CharsetStreams {

TempFile::TempFile()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora16-XXXXXX";
    const std::string pattern = templ;  // mkstemp fills in the letters even when it fails
    fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd_ < 0) throw Platform::EFCreateError(DosFiles::FromNativeLossy(pattern));
    name_ = DosFiles::FromNativeLossy(templ);
    ::unlink(templ.c_str());
}

TempFile::~TempFile() { ::close(fd_); }

int TempFile::Descriptor() const
{
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw Platform::EFCreateError(name_);
    return fd;
}

namespace {

void WriteOut(const TextWriter& text, TMemoFileStream& out)
{
    text(out);
    out.Flush();
}

ReadBytes ReadBack(TMemoStream& in)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    in.SetPosition(0);
    ReadBytes bytes;
    bytes.size = std::size_t(in.Size());
    bytes.data.reset(new char[bytes.size]);
    for (std::size_t got = 0; got < bytes.size; got += kPiece)
        in.ReadBuffer(bytes.data.get() + got, std::min(kPiece, bytes.size - got));
    return bytes;
}

template <class ReadStream>
ReadBytes ReadBackThrough(const TempFile& prom)
{
    ReadStream in(prom.Descriptor(), prom.Name());
    return ReadBack(in);
}

} // namespace

void CopyAsKoi8(const TextWriter& text, TMemoStream& out)
{
    TempFile prom;
    {
        TMemoFileStream plain(prom.Descriptor(), prom.Name());
        WriteOut(text, plain);
    }
    TKOIFileStream in(prom.Descriptor(), prom.Name());
    out.CopyFrom(in, 0);
}

ReadBytes RoundTrip(const TextWriter& text, Conversion conversion)
{
    TempFile prom;
    if (conversion == Conversion::WinToOem) {
        TOEMFileStream out(prom.Descriptor(), prom.Name());
        WriteOut(text, out);
        return ReadBackThrough<TMemoFileStream>(prom);
    }
    {
        TMemoFileStream out(prom.Descriptor(), prom.Name());
        WriteOut(text, out);
    }
    switch (conversion) {
    case Conversion::OemToWin: return ReadBackThrough<TOEMFileStream>(prom);
    case Conversion::Koi8ToWin: return ReadBackThrough<TKOI8FileStream>(prom);
    default: return ReadBackThrough<TKOIFileStream>(prom);
    }
}

void ClaimRoom(const TempFile& prom, const memo::TextModel& model)
{
    constexpr std::int64_t kProbe = 65536;
    const std::int64_t size = model.CharCount();
    TMemoFileStream out(prom.Descriptor(), prom.Name());
    const std::string first = model.TextRange(0, std::min(size, kProbe));
    out.WriteBuffer(first.data(), first.size());
    out.Flush();
    // Only file systems that allocate without writing are asked; the others are not written to.
    const int fd = prom.Descriptor();
    const bool full = ::fallocate(fd, 0, 0, off_t(size)) != 0 && (errno == ENOSPC || errno == EFBIG ||
                                                                  errno == EDQUOT || errno == EIO);
    ::close(fd);
    if (full) throw Platform::EWriteError();
}

void ConversionTable(Conversion conversion, unsigned char (&table)[256])
{
    char bytes[256];
    for (int c = 0; c < 256; ++c) bytes[c] = char(c);
    switch (conversion) {
    case Conversion::OemToWin: CodePages::OemToAnsiBuff(bytes, bytes, 256); break;
    case Conversion::WinToOem: CodePages::AnsiToOemBuff(bytes, bytes, 256); break;
    case Conversion::Koi8ToWin: Koi8::ToWinBuff(bytes, 256); break;
    case Conversion::WinToKoi8: Koi8::FromWinBuff(bytes, 256); break;
    }
    std::memcpy(table, bytes, 256);
}

void Reload(TVelmoMemo& memo, Conversion conversion)
{
    // The tables map byte to byte, so most texts are translated where they lie; the round trip remains
    // for texts whose save and load would change more than the bytes. Either way the switch needs its
    // temporary file, and fails as the round trip would where none can be made or it has no room.
    {
        const TempFile prom;
        ClaimRoom(prom, memo.Model());
        unsigned char table[256];
        ConversionTable(conversion, table);
        if (memo.TranslateText(table, conversion == Conversion::OemToWin)) return;
    }
    const ReadBytes text = RoundTrip([&memo](TMemoStream& out) { memo.Lines.SaveToStream(out); }, conversion);
    TMemoBytesStream in(text.View());
    // Emptied first, so that the text is laid out once, for the view it is now shown in.
    memo.Clear();
    memo.SetDosView(conversion == Conversion::OemToWin);
    memo.Lines.LoadFromStream(in);
}

} // namespace CharsetStreams
