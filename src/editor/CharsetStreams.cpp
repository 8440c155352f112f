#include "editor/CharsetStreams.h"

#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/platform/Errors.h"
#include "editor/memo/VelmoMemo.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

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
    const auto* b = static_cast<const char*>(buffer);
    std::vector<char> copy(b, b + count);
    CodePages::AnsiToOemBuff(copy.data(), copy.data(), count);
    return TMemoFileStream::Write(copy.data(), count);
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
namespace {

// A file of a unique name in the temporary directory, removed when it goes.
class PrivateTempFile {
public:
    PrivateTempFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora16-XXXXXX";
        int fd = ::mkstemp(templ.data());
        if (fd < 0) throw Platform::EFCreateError(DosFiles::FromNativeLossy(templ));
        ::close(fd);
        native_ = templ;
        name_ = DosFiles::FromNativeLossy(templ);
    }
    ~PrivateTempFile() { ::unlink(native_.c_str()); }
    const std::string& Name() const { return name_; }

private:
    std::string native_, name_;
};

} // namespace

void WriteOem(TMemoLines& lines, const std::string& fileName)
{
    TOEMFileStream out(fileName, TMemoFileMode::fmCreate);
    lines.SaveToStream(out);
}

void WriteKoi8(TMemoLines& lines, const std::string& fileName)
{
    PrivateTempFile prom;
    lines.SaveToFile(prom.Name());
    TKOIFileStream in(prom.Name(), TMemoFileMode::fmOpenRead);
    TMemoFileStream out(fileName, TMemoFileMode::fmCreate);
    out.CopyFrom(in, 0);
}

namespace {

// The text written plainly and read back through a converting stream.
template <class ReadStream>
void ReloadThrough(TVelmoMemo& memo, const PrivateTempFile& prom)
{
    memo.Lines.SaveToFile(prom.Name());
    memo.Clear();
    ReadStream in(prom.Name(), TMemoFileMode::fmOpenRead);
    memo.Lines.LoadFromStream(in);
}

} // namespace

void Reload(TVelmoMemo& memo, Conversion conversion)
{
    PrivateTempFile prom;
    switch (conversion) {
    case Conversion::WinToOem: {
        {
            TOEMFileStream out(prom.Name(), TMemoFileMode::fmCreate);
            memo.Lines.SaveToStream(out);
        }
        memo.Clear();
        memo.Lines.LoadFromFile(prom.Name());
        break;
    }
    case Conversion::OemToWin: ReloadThrough<TOEMFileStream>(memo, prom); break;
    case Conversion::WinToKoi8: ReloadThrough<TKOIFileStream>(memo, prom); break;
    case Conversion::Koi8ToWin: ReloadThrough<TKOI8FileStream>(memo, prom); break;
    }
}

} // namespace CharsetStreams
