#pragma once
// File streams that convert the bytes passing through them: code page 866 (OEM) and KOI8-R against the
// Windows-1251 text the text area holds.
#include "editor/memo/MemoStream.h"

#include <string>

class TMemoLines;
class TVelmoMemo;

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

// The text written in code page 866.
void WriteOem(TMemoLines& lines, const std::string& fileName);
// The text written plainly to a private temporary file, read back through TKOIFileStream and copied into
// the file: KOI8-R.
void WriteKoi8(TMemoLines& lines, const std::string& fileName);

enum class Conversion { OemToWin, WinToOem, Koi8ToWin, WinToKoi8 };
// Writes the text out and reads it back through a converting stream, as a view switch does; the round
// trip goes through a private temporary file of a unique name, never a shared one.
void Reload(TVelmoMemo& memo, Conversion conversion);

} // namespace CharsetStreams
