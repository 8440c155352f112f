#include "EditorFixture.h"

#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"
#include "common/ui/Text.h"
#include "editor/CharsetStreams.h"
#include "editor/memo/VelmoMemo.h"

#include <QKeyEvent>
#include <QTest>

#include <filesystem>

namespace {

std::string AllBytes()
{
    std::string s;
    for (int b = 0; b < 256; ++b) s += char(b);
    return s;
}

template <class Stream>
std::string ReadThrough(const std::string& file)
{
    Stream in(file, TMemoFileMode::fmOpenRead);
    std::string out(512, '\0');
    out.resize(in.Read(out.data(), out.size()));
    return out;
}

template <class Stream>
void WriteThrough(const std::string& file, const std::string& bytes)
{
    Stream out(file, TMemoFileMode::fmCreate);
    EXPECT_EQ(out.Write(bytes.data(), bytes.size()), bytes.size());
}

class CharsetStreamsTest : public EditorTest {};

TEST_F(CharsetStreamsTest, EveryByteThroughEachStreamBothWays)
{
    const std::string all = AllBytes();
    dir.Write("all", all);
    std::string oemRead = ReadThrough<TOEMFileStream>(File("all"));
    std::string koi8Read = ReadThrough<TKOI8FileStream>(File("all"));
    std::string koiRead = ReadThrough<TKOIFileStream>(File("all"));
    ASSERT_EQ(oemRead.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        EXPECT_EQ(static_cast<unsigned char>(oemRead[b]), CodePages::OemToAnsiChar(c)) << b;
        EXPECT_EQ(static_cast<unsigned char>(koi8Read[b]), Koi8::ToWin(c)) << b;
        EXPECT_EQ(static_cast<unsigned char>(koiRead[b]), Koi8::FromWin(c)) << b;
    }
    // Writing: the OEM stream converts a copy, the caller's bytes stay; the KOI8 streams write plainly.
    std::string mine = all;
    WriteThrough<TOEMFileStream>(File("oem"), mine);
    EXPECT_EQ(mine, all);
    EXPECT_EQ(dir.Read("oem"), CodePages::AnsiToOem(all));
    WriteThrough<TKOI8FileStream>(File("k1"), all);
    WriteThrough<TKOIFileStream>(File("k2"), all);
    EXPECT_EQ(dir.Read("k1"), all);
    EXPECT_EQ(dir.Read("k2"), all);
}

TEST_F(CharsetStreamsTest, Koi8RoundTripRestoresEveryLetterAndNeverTouchesTheUpperHalfBelowC0)
{
    std::string bytes;
    for (int b = 0x80; b < 0x100; ++b) bytes += char(b);
    dir.Write("k", bytes);
    std::string win = ReadThrough<TKOI8FileStream>(File("k"));
    EXPECT_EQ(win.substr(0, 64), bytes.substr(0, 64));
    dir.Write("w", win);
    EXPECT_EQ(ReadThrough<TKOIFileStream>(File("w")), bytes);
}

TEST_F(CharsetStreamsTest, NoFileNamedPromIsEverTouched)
{
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    dir.Write("Prom", "keep me");
    TMDIChild* child = Open("t.txt", "\xF0\xD2\xC9\xD7\xC5\xD4\r\nx");
    Frame().SpeedButton16Click();
    Frame().FileSaveAsItemClick();  // cancelled: nothing queued
    dialogs->AnswerFile(ui::FromAnsi(File("out.txt")));
    Frame().FileSaveAsItemClick();
    Frame().SpeedButton16Click();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(dir.Read("Prom"), "keep me");
    EXPECT_EQ(dir.Read("out.txt"), "\xF0\xD2\xC9\xD7\xC5\xD4\r\nx");
    EXPECT_EQ(child->Memo1->Model().Text(), "\xF0\xD2\xC9\xD7\xC5\xD4\r\nx");
}

TEST_F(CharsetStreamsTest, TypedLettersFollowTheTerminalFontAndPseudographics)
{
    struct Case { const char* font; bool pseudo; const char* typed; const char* stored; } cases[] = {
        {"Terminal", false, "АрЁй", "\x80\xE0\xF0\xA9"},
        {"Terminal", true, "йцук", "\xDA\xC2\xBF\xC4"},
        {"Terminal", true, "ЙЦУКю", "\xC9\xCB\xBB\xCD"},  // ю gives 127, which is not inserted
        {"terminal", false, "Ар", "\xC0\xF0"},
        {"System", true, "йA1", "\xE9" "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.typed);
        Frame().FileNewItemClick();
        TMDIChild* child = Frame().ActiveMDIChild();
        TMemoFont font = child->Memo1->Font();
        font.Name = c.font;
        child->Memo1->SetFont(font);
        ChildWin::PseudoGraph = c.pseudo;
        FocusMemo(child);
        // Typed as text events, as a keyboard layout delivers them.
        for (QChar ch : QString::fromUtf8(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(child->Memo1, &press);
        }
        EXPECT_EQ(child->Memo1->Model().Text(), c.stored);
    }
}

} // namespace
