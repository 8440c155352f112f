/*
 * Checks the conversions between code page 1251, the DOS page 866 and KOI8, from single bytes in
 * file streams up to a whole text switched in the editor. The stream tests push bytes through the
 * stream classes and compare them with the conversion tables. The later tests compare two ways to
 * convert an open text: saving and loading it through a temporary file, and translating its bytes
 * in place. TranslateCases supplies the texts, Build brings two copies into the same state, and
 * each copy goes one way. The in-place way must match the other or decline and leave the text as
 * it was.
 */
#include "EditorFixture.h"

#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"
#include "common/ui/Text.h"
#include "editor/CharsetStreams.h"
#include "editor/memo/MemoStream.h"
#include "editor/memo/TextModel.h"
#include "editor/memo/VelmoMemo.h"

#include <QKeyEvent>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string AllBytes()
{
    std::string s;
    for (int b = 0; b < 256; ++b) s += char(b);
    return s;
}

// Reads a file with a single Read into 512 bytes, so the file must not be longer than that; the
// tests here use at most 256 bytes.
template <class Stream>
std::string ReadThrough(const std::string& file)
{
    Stream in(file, TMemoFileMode::fmOpenRead);
    std::string out(512, '\0');
    out.resize(in.Read(out.data(), out.size()));
    return out;
}

// The stream ends with the function, before the caller reads the file back.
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
    // The two KOI8 streams convert in opposite directions on reading: TKOI8FileStream to 1251,
    // TKOIFileStream from 1251 to KOI8.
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
    // The first 64 bytes, 0x80 to 0xBF, pass unchanged; only the 64 from 0xC0 up are mapped.
    EXPECT_EQ(win.substr(0, 64), bytes.substr(0, 64));
    dir.Write("w", win);
    EXPECT_EQ(ReadThrough<TKOIFileStream>(File("w")), bytes);
}

TEST_F(CharsetStreamsTest, NoFileNamedPromIsEverTouched)
{
    const std::string cwd = std::filesystem::current_path();
    // Makes a file named by a bare relative name land beside the "Prom" written here, where the
    // test would see it overwritten. The directory belongs to the whole process, so it is put back
    // before the checks.
    std::filesystem::current_path(dir.Path());
    dir.Write("Prom", "keep me");
    // The bytes spell "Привет" in KOI8. Saved after the first click they are the same in out.txt,
    // and the second click brings the memo back to them.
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
    // Only the exact font name "Terminal" stores 866 bytes: there А is 0x80, under "terminal" it
    // is 0xC0 as in 1251. Pseudographics matter only with that font, where й gives 0xDA, a box
    // corner; under "System" й stays 0xE9.
    struct Case { const char* font; bool pseudo; const char* typed; const char* stored; } cases[] = {
        {"Terminal", false, "АрЁй", "\x80\xE0\xF0\xA9"},
        {"Terminal", true, "йцук", "\xDA\xC2\xBF\xC4"},
        {"Terminal", true, "ЙЦУКю", "\xC9\xCB\xBB\xCD"},  // ю gives 127, which is not inserted
        {"terminal", false, "Ар", "\xC0\xF0"},
        {"System", true, "йA1", "\xE9" "A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.typed);
        // A new window for each case, so the text starts empty.
        Frame().FileNewItemClick();
        TMDIChild* child = Frame().ActiveMDIChild();
        TMemoFont font = child->Memo1->Font();
        font.Name = c.font;
        child->Memo1->SetFont(font);
        ChildWin::PseudoGraph = c.pseudo;
        FocusMemo(child);
        // Typed as text events, as a keyboard layout delivers them.
        for (QChar ch : QString::fromUtf8(c.typed)) {
            // The key is 0 and only the text is set, so the character must be taken from the text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(child->Memo1, &press);
        }
        EXPECT_EQ(child->Memo1->Model().Text(), c.stored);
    }
}

// A text as a case builds it: loaded, then edited where the load rules cannot make its bytes.
struct TranslateCase {
    const char* what;
    std::string loaded;
    std::string inserted;    // typed in at insertAt, as the inserting rules take it
    memo::Pos insertAt = 0;
    // When false, TranslateBytes has to decline, because saving and loading would change more than
    // single bytes.
    bool inPlace = true;     // a save and a load give back the same paragraphs
};

// Texts for both ways of converting. Those marked false hold a lone line feed or an empty pair of
// style codes, which a save and a load do not give back.
std::vector<TranslateCase> TranslateCases()
{
    std::string letters, box, everyByte, manyParas, longPara;
    for (int b = 0xC0; b < 0x100; ++b) letters += char(b);
    // Ё and ё lie outside the run from 0xC0 in code page 1251 and are added by hand.
    letters += "\xA8\xB8 Latin az AZ";
    // The bytes the DOS view holds for the 866 box drawing and the characters around it.
    for (int b = 0xB0; b < 0xE0; ++b) box += char(CodePages::OemToAnsiChar(static_cast<unsigned char>(b)));
    for (int b : {0xF0, 0xF1, 0xFF}) box += char(CodePages::OemToAnsiChar(static_cast<unsigned char>(b)));
    // CR and LF are left out so that the remaining 254 bytes stay in one paragraph.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') everyByte += char(b);
    for (int i = 0; i < 1500; ++i) manyParas += "\xCF\xF0\xE8\xE2\xE5\xF2 " + std::to_string(i) + " \x02\xE6\x02\r\n";
    // Eleven bytes repeated 30000 times make one paragraph of 330000 bytes.
    for (int i = 0; i < 30000; ++i) longPara += "\xD1\xEB\xEE\xE2\xEE word\t";
    return {
        {"empty", "", "", 0},
        {"letters", letters + "\r\n" + letters, "", 0},
        {"box drawing", box + "\r\n" + box + "\r\n", "", 0},
        {"every byte but the line ends", everyByte, "", 0},
        {"every byte loaded, line ends split paragraphs", AllBytes() + AllBytes(), "", 0},
        {"style codes", "a\x02\xE6\x02 \x01\x03x\x03\x01 \x15z\x15 \x04", "", 0},
        {"edited in the middle", letters, "\xC4\xB3\x02\xE9", 10},
        {"many paragraphs and blocks", manyParas, manyParas.substr(0, 2000), 7},
        {"long paragraph", longPara + "\r\n" + longPara, "", 0},
        {"CR LF, LF CR, CR CR, LF LF", "a\r\nb\n\rc\r\rd\n\ne", "", 0},
        {"lone LF", "ab\r\ncd", "x\ny", 5, false},
        {"lone LF ending a paragraph", "ab\r\ncd", "\n", 2, false},
        {"empty style pair", "a\x02\x02" "b\r\nc", "", 0, false},
        {"empty pair between other codes", "a\x02\x03\x02" "b", "", 0, false},
        {"empty pair across an edit", "a\x02" "b", "\x02", 1, false},
    };
}

// Brings a model into a known state: text, optional edit, a selection, not modified. The edit
// comes after loading, since it makes byte sequences that loading would not, such as the empty
// pair when 0x02 is inserted after the a of "a\x02b".
void Build(memo::TextModel& m, const TranslateCase& c)
{
    m.SetText(c.loaded);
    if (!c.inserted.empty()) {
        m.SetCaret(c.insertAt);
        m.InsertText(c.inserted);
    }
    m.SetSelection(1, m.CharCount() / 2);
    // Must come last, as the tests check whether the conversion sets this mark.
    m.SetModified(false);
}

const CharsetStreams::Conversion kConversions[] = {
    CharsetStreams::Conversion::OemToWin, CharsetStreams::Conversion::WinToOem,
    CharsetStreams::Conversion::Koi8ToWin, CharsetStreams::Conversion::WinToKoi8};

// Translating in place gives what the round trip through the temporary file gives, or declines and
// changes nothing.
TEST_F(CharsetStreamsTest, InPlaceTranslationMatchesTheRoundTripOrChangesNothing)
{
    for (const TranslateCase& c : TranslateCases()) {
        for (const auto conversion : kConversions) {
            SCOPED_TRACE(std::string(c.what) + ", conversion " + std::to_string(int(conversion)));
            memo::TextModel viaFile, inPlace;
            Build(viaFile, c);
            Build(inPlace, c);
            // Only this model is given three layout threads; its lines must still come out like
            // those of the other.
            inPlace.SetLayoutThreads(3);
            inPlace.SetWrapWidth(40);
            viaFile.SetWrapWidth(40);
            const std::string before = inPlace.Text();
            const std::size_t steps = inPlace.UndoSteps();
            // A case with an edit starts with undo steps, so the later checks that they are kept
            // or cleared mean something.
            ASSERT_EQ(steps > 0, !c.inserted.empty());

            // The callback writes the text out, and the bytes come back converted; they are held
            // here while SetText reads them.
            const CharsetStreams::ReadBytes bytes = CharsetStreams::RoundTrip(
                [&viaFile](TMemoStream& out) { viaFile.SaveToStream(out); }, conversion);
            viaFile.SetText(bytes.View());

            unsigned char table[256];
            CharsetStreams::ConversionTable(conversion, table);
            // Decides the rest of the pass: after a refusal the text, selection, mark and undo
            // steps must be as before.
            ASSERT_EQ(inPlace.TranslateBytes(table), c.inPlace);
            if (!c.inPlace) {
                EXPECT_EQ(inPlace.Text(), before);
                EXPECT_EQ(inPlace.SelStart(), 1);
                EXPECT_EQ(inPlace.SelEnd(), inPlace.CharCount() / 2);
                EXPECT_FALSE(inPlace.Modified());
                EXPECT_EQ(inPlace.UndoSteps(), steps);
                EXPECT_NE(viaFile.Text(), before);  // the round trip would have changed more than bytes
                continue;
            }
            EXPECT_EQ(inPlace.Text(), viaFile.Text());
            EXPECT_EQ(inPlace.ParagraphCount(), viaFile.ParagraphCount());
            EXPECT_EQ(inPlace.LineCount(), viaFile.LineCount());
            // Samples at most 50 lines, with the first among them: 1000 lines give a step of 21
            // and 48 checks.
            for (std::int64_t i = 0; i < inPlace.LineCount(); i += 1 + inPlace.LineCount() / 50) {
                EXPECT_EQ(inPlace.Line(i).start, viaFile.Line(i).start) << i;
                EXPECT_EQ(inPlace.Line(i).style, viaFile.Line(i).style) << i;
            }
            EXPECT_EQ(inPlace.Caret(), 0);
            EXPECT_EQ(inPlace.Anchor(), 0);
            EXPECT_EQ(viaFile.Caret(), 0);
            EXPECT_TRUE(inPlace.Modified());
            EXPECT_TRUE(viaFile.Modified());
            EXPECT_FALSE(inPlace.UndoAvailable() || inPlace.RedoAvailable());
            EXPECT_EQ(inPlace.UndoSteps(), 0u);
            // Saved again, both give the same file.
            std::string savedInPlace, savedViaFile;
            TMemoBytesStream a(&savedInPlace), b(&savedViaFile);
            inPlace.SaveToStream(a);
            viaFile.SaveToStream(b);
            EXPECT_EQ(savedInPlace, savedViaFile);
        }
    }
}

// In the text control: the switch lays the text out for its new view, at the top, whichever way it took.
TEST_F(CharsetStreamsTest, ControlSwitchMatchesTheRoundTripInTheView)
{
    for (const TranslateCase& c : TranslateCases()) {
        for (const auto conversion : kConversions) {
            SCOPED_TRACE(std::string(c.what) + ", conversion " + std::to_string(int(conversion)));
            TVelmoMemo switched, expected;
            // Both controls get the same size, so that their lines wrap alike.
            switched.resize(300, 200);
            expected.resize(300, 200);
            Build(switched.Model(), c);
            Build(expected.Model(), c);
            // Moves the caret to the end, so that a switch which forgot to return to the top would
            // show.
            switched.Model().SetCaret(switched.CharCount());
            const bool dos = conversion == CharsetStreams::Conversion::OemToWin;

            // Spells out the round trip by hand: save, clear, set the view, then load the
            // converted bytes.
            const CharsetStreams::ReadBytes bytes = CharsetStreams::RoundTrip(
                [&expected](TMemoStream& out) { expected.Lines.SaveToStream(out); }, conversion);
            TMemoBytesStream in(bytes.View());
            expected.Clear();
            expected.SetDosView(dos);
            expected.Lines.LoadFromStream(in);

            // The case's inPlace mark is not consulted here: texts that cannot be translated in
            // place must come out the same too.
            CharsetStreams::Reload(switched, conversion);
            EXPECT_EQ(switched.Model().Text(), expected.Model().Text());
            EXPECT_EQ(switched.DosView(), dos);
            EXPECT_EQ(switched.LineCount(), expected.LineCount());
            EXPECT_EQ(switched.TopLine(), 0);
            EXPECT_EQ(switched.SelStart(), 0);
            EXPECT_EQ(switched.SelLength(), 0);
            EXPECT_TRUE(switched.Modified());
            EXPECT_FALSE(switched.UndoAvailable());
        }
    }
}

} // namespace
