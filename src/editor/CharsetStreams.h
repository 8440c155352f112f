#pragma once
// File streams that convert the bytes passing through them: code page 866 (OEM) and KOI8-R against the
// Windows-1251 text the text area holds.
#include "editor/memo/MemoStream.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TVelmoMemo;
namespace memo {
class TextModel;
}

// Reads convert 866 to Windows-1251; writes convert a copy from Windows-1251 to 866.
class TOEMFileStream : public TMemoFileStream {
public:
    using TMemoFileStream::TMemoFileStream;
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
};

// Reads convert KOI8-R to Windows-1251; writes are plain.
class TKOI8FileStream : public TMemoFileStream {
public:
    using TMemoFileStream::TMemoFileStream;
    std::size_t Read(void* buffer, std::size_t count) override;
};

// Reads convert Windows-1251 to KOI8-R; writes are plain.
class TKOIFileStream : public TMemoFileStream {
public:
    using TMemoFileStream::TMemoFileStream;
    std::size_t Read(void* buffer, std::size_t count) override;
};

namespace CharsetStreams {

// Writes a text into a stream, as the text area's save does.
using TextWriter = std::function<void(TMemoStream&)>;

// A file of a unique name in the temporary directory ($TMPDIR in its own bytes, else /tmp), used only
// through its descriptor: its name is gone from the directory as soon as it is made.
class TempFile {
public:
    TempFile();  // Platform::EFCreateError when it cannot be made
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // A new descriptor of the file for a stream to take over; all of them share one position.
    int Descriptor() const;
    // For messages only.
    const std::string& Name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
};

// The text written plainly to a temporary file, read back through TKOIFileStream and copied into the
// replacing stream out: KOI8-R.
void CopyAsKoi8(const TextWriter& text, TMemoStream& out);

enum class Conversion { OemToWin, WinToOem, Koi8ToWin, WinToKoi8 };
// Bytes read back, in a block of their own (not zeroed first: they are all read into it).
struct ReadBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view View() const { return {data.get(), size}; }
};
// The text as a view switch makes it: written out and read back through a converting stream by way of a
// temporary file. Throws with nothing changed.
ReadBytes RoundTrip(const TextWriter& text, Conversion conversion);
// The temporary file takes the text's first bytes and holds room for all of it, as the round trip would
// need; Platform::EWriteError when it does not.
void ClaimRoom(const TempFile& prom, const memo::TextModel& model);
// The byte each byte becomes through the conversion's streams.
void ConversionTable(Conversion conversion, unsigned char (&table)[256]);
// A view switch of the text area: the whole text replaced by its round trip and shown in the DOS view
// when it was read from code page 866, or, when any step fails (the error thrown), nothing changed.
void Reload(TVelmoMemo& memo, Conversion conversion);

} // namespace CharsetStreams
