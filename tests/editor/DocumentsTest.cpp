/*
 * Drives the editor's frame through creating, opening and activating documents, then checks
 * captions, text bytes, status line, dialogs and settings. Dialog answers are queued before the
 * command that needs them, and each dialog shown is recorded in order in dialogs->calls. Settings
 * reach the editor through INI files written before a window is created or the frame is activated,
 * and land in the Mainwi globals and the menu and button marks. Those globals and ChildWin::CurExt
 * are shared by all windows, so a test that runs several cases must reset them itself.
 */
#include "EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/ui/Colors.h"
#include "common/ui/Text.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include <filesystem>

namespace {

using CodePages::Ansi;

// For text compared as QString. Strings compared as the editor's own bytes go through Ansi
// instead.
QString U(const char* s) { return QString::fromUtf8(s); }

// VELMO16.INI in the Windows directory, written as the editor stores it (Windows-1251).
std::string Ini(const char* utf8) { return Ansi(utf8); }

class DocumentsTest : public EditorTest {};

TEST_F(DocumentsTest, NewGivesAnEmptyUntitledWindow)
{
    Frame().FileNewItemClick();
    Frame().FileNewItemClick();
    ASSERT_EQ(Frame().MDIChildCount(), 2);
    TMDIChild* child = Frame().ActiveMDIChild();
    EXPECT_EQ(child->Caption(), "Untitled");
    EXPECT_FALSE(child->Memo1->Modified());
    EXPECT_TRUE(child->DocFileName.empty());
    // CurExt is a global, not a member of the window. A new document has no file name, so it is
    // empty here.
    EXPECT_EQ(ChildWin::CurExt, "");
    Settle();
    EXPECT_EQ(child->StatusBar1->text(), U("Курсор: 1 : 1    Строк: 1        Размер текста: 0  байт"));
    EXPECT_EQ(child->Panel2->text(), QString());
    EXPECT_EQ(Frame().MDIChildren(0)->Caption(), "Untitled");
}

TEST_F(DocumentsTest, OpenShowsTheFileBytesUnconverted)
{
    // The bytes above 0x7F must come back from the model exactly as written, so the comparison
    // below is made on raw bytes, not on decoded text.
    dir.Write("PROG.ASM", "mov ax,1\r\n\xCF\xF0\xE8\x8F\xE0\xA8");
    Mainwi::AsmExt = ".ASM";
    dialogs->AnswerFile(ui::FromAnsi(File("PROG.ASM")));
    Frame().FileOpenItemClick();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    const ui::DialogCall& call = dialogs->calls[0];
    EXPECT_EQ(call.file.title, U("Открыть файл"));
    EXPECT_EQ(ui::ToAnsi(call.file.filter),
              Ansi("Рабочие файлы программы(*.asm)|*.asm|Файлы Delphi и Паскаля(*.pas)|*.pas|"
                   "Текстовые файлы(*.txt)|*.txt|Все файлы (*.*)|*.*"));
    TMDIChild* child = Frame().ActiveMDIChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Caption(), File("PROG.ASM"));
    EXPECT_EQ(child->DocFileName, File("PROG.ASM"));
    EXPECT_EQ(ChildWin::CurExt, ".ASM");
    EXPECT_EQ(child->Memo1->Model().Text(), std::string("mov ax,1\r\n\xCF\xF0\xE8\x8F\xE0\xA8"));
    EXPECT_FALSE(child->Memo1->Modified());
    EXPECT_FALSE(child->DosMode || child->Koi8Mode);
}

TEST_F(DocumentsTest, OpenFilterWithoutAssemblerExtensionAndWithCyrillicLetters)
{
    for (const char* ext : {"", ".\xC0\x53M"}) {  // "" and ".АSM": only A..Z are lowered
        Mainwi::AsmExt = ext;
        dialogs->AnswerCancel();
        Frame().FileOpenItemClick();
        // An empty extension yields the bare pattern *, while the other gives *. followed by the
        // untouched Cyrillic byte and a lowered sm.
        std::string m = *ext ? std::string("*.\xC0sm") : std::string("*");
        const std::string filter = ui::ToAnsi(dialogs->calls.back().file.filter);
        // Only the first filter entry depends on AsmExt, so just that prefix is compared.
        const std::string first = Ansi("Рабочие файлы программы(") + m + ")|" + m + "|";
        EXPECT_EQ(filter.substr(0, first.size()), first);
    }
    EXPECT_EQ(Frame().MDIChildCount(), 0);  // cancel opens nothing
}

TEST_F(DocumentsTest, LongPathsAreNotCut)
{
    std::string name = std::string(90, 'x') + ".txt";
    Open(name, "long");
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), File(name));
    EXPECT_EQ(Frame().ActiveMDIChild()->Memo1->Model().Text(), "long");
}

TEST_F(DocumentsTest, TwoWindowsOnOneFileAreIndependent)
{
    TMDIChild* first = Open("a.txt", "one");
    TMDIChild* second = Frame().OpenDocumentWindow(File("a.txt"));
    // With everything selected, SetSelText replaces the text instead of inserting into it. The
    // change stays in memory, so the second window must still hold what it loaded.
    first->Memo1->SelectAll();
    first->Memo1->SetSelText("two");
    EXPECT_EQ(first->Memo1->Model().Text(), "two");
    EXPECT_EQ(second->Memo1->Model().Text(), "one");
    EXPECT_TRUE(first->Memo1->Modified());
    EXPECT_FALSE(second->Memo1->Modified());
}

TEST_F(DocumentsTest, StatusLineCountsAndMark)
{
    // The size counts the line end as two bytes: 1 + 2 + 1 = 4, on two lines.
    TMDIChild* child = Open("t.txt", "a\r\nb");
    Settle();
    EXPECT_EQ(child->StatusBar1->text(), U("Курсор: 1 : 1    Строк: 2        Размер текста: 4  байт"));
    child->Memo1->SetSelText("x");
    Settle();
    EXPECT_EQ(child->Panel2->text(), U("*"));
}

TEST_F(DocumentsTest, MissingFileThrowsAndLeavesTheEmptyWindow)
{
    // The window exists before the load is tried, so a failed load throws but leaves it behind,
    // empty and unmodified.
    EXPECT_THROW(Frame().OpenDocumentWindow(File("missing.TXT")), std::exception);
    ASSERT_EQ(Frame().MDIChildCount(), 1);
    TMDIChild* child = Frame().ActiveMDIChild();
    EXPECT_EQ(child->Caption(), "Untitle");
    EXPECT_EQ(child->Memo1->CharCount(), 0);
    EXPECT_FALSE(child->Memo1->Modified());
    EXPECT_EQ(ChildWin::CurExt, ".TXT");
    // A directory is no file either.
    EXPECT_THROW(Frame().OpenDocumentWindow(dir.Path()), std::exception);
}

TEST_F(DocumentsTest, OpenTakesAMissingNameAndFailsInTheLoad)
{
    dialogs->AnswerFile(ui::FromAnsi(File("new.txt")));
    Item("FileOpenItem")->trigger();
    // Two calls: the file dialog, then the error. Triggered through the menu item, the failed load
    // ends in a message box, whereas the direct call to OpenDocumentWindow throws.
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_FALSE(dialogs->calls[0].file.fileMustExist);
    EXPECT_EQ(dialogs->calls[1].kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(dialogs->calls[1].text, ui::FromAnsi("Cannot open file " + File("new.txt") + "."));
    ASSERT_EQ(Frame().MDIChildCount(), 1);
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), "Untitle");
    // The extension is stored in upper case and before the load, so new.txt gives .TXT even though
    // nothing was read.
    EXPECT_EQ(ChildWin::CurExt, ".TXT");
    EXPECT_EQ(Frame().OpenDialog.fileName, ui::FromAnsi(File("new.txt")));
}

TEST_F(DocumentsTest, ApplyDocumentSettingsFromEmptyPartialAndFullFiles)
{
    // Each row gives the INI text and the state expected after a new window. Colours are accepted
    // as decimal or as hex with 0x or 0X: 65280 equals 0x00FF00. For NOBAK, 2 counts as on, but
    // yes is not a number and leaves it off. The last row also shows that section and key names
    // match in any case, Cyrillic included.
    struct Case {
        const char* ini;
        bool noBak;
        std::uint32_t back, font;
        const char* fontName;
        int fontSize;
    } cases[] = {
        {"", false, 0xFFFFFF, 0, "System", 10},
        {"[COLORS]\r\nЦвет фона=0x00FF00\r\n", false, 0x00FF00, 0, "System", 10},
        {"[COLORS]\r\nЦвет шрифта=255\r\n", false, 0xFFFFFF, 255, "System", 10},
        {"[NOBAK]\r\nНе создавать .BAK файл=2\r\n[COLORS]\r\nЦвет фона=0X00FF00\r\nЦвет шрифта=255\r\n"
         "[FONT]\r\nИмя шрифта=Terminal\r\nРазмер шрифта=14\r\n",
         true, 0x00FF00, 255, "Terminal", 14},
        {"[colors]\r\nцвет фона=65280\r\n[NOBAK]\r\nНе создавать .BAK файл=yes\r\n", false, 65280, 0, "System", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        // An absent key keeps the current value, so without the reset a colour from one row would
        // pass into the next.
        Mainwi::ResetState();
        WriteIni("VELMO16.INI", Ini(c.ini));
        Frame().FileNewItemClick();
        TMDIChild* child = Frame().ActiveMDIChild();
        EXPECT_EQ(Mainwi::NoBak, c.noBak);
        EXPECT_EQ(Item("BAK1")->isChecked(), c.noBak);
        EXPECT_EQ(Button("SpeedButton14")->isChecked(), c.noBak);
        EXPECT_EQ(Mainwi::BackColor, c.back);
        EXPECT_EQ(Mainwi::FontColor, c.font);
        EXPECT_EQ(child->Memo1->Color(), ui::FromColorRef(c.back));
        EXPECT_EQ(child->Memo1->Font().Color, ui::FromColorRef(c.font));
        EXPECT_EQ(ui::FromAnsi(child->Memo1->Font().Name), U(c.fontName));
        EXPECT_EQ(child->Memo1->Font().Size(), c.fontSize);
        EXPECT_EQ(child->Memo1->Font().Pitch, TFontPitch::fpFixed);
        // Release takes effect once events are processed. Doing both here keeps windows from
        // piling up across the rows.
        child->Release();
        QCoreApplication::processEvents();
    }
}

TEST_F(DocumentsTest, EveryActivationRereadsTheSwitchesAndBuildSettings)
{
    Activate();
    EXPECT_FALSE(Item("BAK1")->isChecked());
    WriteIni("VELMO16.INI", Ini("[NOBAK]\r\nНе создавать .BAK файл=1\r\n[ASSEMBLER]\r\nАссемблер=tasm /zi\r\n"
                                "Линкер=tlink\r\nРасширение ассемблерного файла=.ASM\r\n"
                                "Расширение объектного файла=.OBJ\r\nПрограмма запуска=td\r\n"
                                "Расширение скомпилированного файла=.EXE\r\nРасширение файла листинга=.MAP\r\n"));
    Activate();
    EXPECT_TRUE(Mainwi::NoBak);
    EXPECT_TRUE(Item("BAK1")->isChecked());
    EXPECT_TRUE(Button("SpeedButton14")->isChecked());
    EXPECT_EQ(Mainwi::AsmProgram, "tasm /zi");
    EXPECT_EQ(Mainwi::LinkProgram, "tlink");
    EXPECT_EQ(Mainwi::AsmExt, ".ASM");
    EXPECT_EQ(Mainwi::ObjExt, ".OBJ");
    EXPECT_EQ(Mainwi::RunProgram, "td");
    EXPECT_EQ(Mainwi::ExeExt, ".EXE");
    EXPECT_EQ(Mainwi::LstExt, ".MAP");
    // This file has no ASSEMBLER section at all, so the switch changes while the build settings
    // must survive.
    WriteIni("VELMO16.INI", Ini("[NOBAK]\r\nНе создавать .BAK файл=0\r\n"));
    Activate();
    EXPECT_FALSE(Item("BAK1")->isChecked());
    EXPECT_EQ(Mainwi::AsmProgram, "tasm /zi");  // an absent key keeps the value
}

TEST_F(DocumentsTest, CommandLineArgumentsAreJoinedIntoOneName)
{
    std::filesystem::create_directories(File("MY DOCS"));
    dir.Write("MY DOCS/A.ASM", "x");
    // The path is split at its space, as a command line would do it. Joining the parts with one
    // space gives back MY DOCS/A.ASM.
    Mainwi::ParamStr = {dir.Path() + "/MY", "DOCS/A.ASM"};
    Activate();
    ASSERT_EQ(Frame().MDIChildCount(), 1);
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), File("MY DOCS/A.ASM"));
    EXPECT_EQ(ChildWin::CurExt, ".ASM");
}

TEST_F(DocumentsTest, HandOffKeyOnTheFirstActivation)
{
    struct Case { const char* tarvik; bool absentAfter; } cases[] = {
        {nullptr, false},                                 // no file: the search tool is taken to run
        {"[Other]\r\nx=1\r\n", false},                     // no section "Load"
        {"[Load]\r\nFileName=\r\n", true},                 // a consumed hand-off
        {"[Load]\r\nFileName=/elsewhere/b.txt\r\n", false},  // a path never consumed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tarvik ? c.tarvik : "(none)");
        // The hand-off belongs to the first activation, so each case needs a fresh frame. The last
        // SetUp is paired with the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
        dir.Write("a.txt", "a");
        if (c.tarvik) WriteIni("TARVIK16.INI", c.tarvik);
        Mainwi::ParamStr = {File("a.txt")};
        Activate();
        EXPECT_EQ(Frame().MDIChildCount(), 1);
        EXPECT_EQ(Frame().ActiveMDIChild()->Memo1->Model().Text(), "a");  // only the command-line file opens
        EXPECT_EQ(Mainwi::SearchToolAbsent, c.absentAfter);
        Settle();
        // Item N28 follows SearchToolAbsent: it is enabled only in the case whose FileName was
        // already empty.
        EXPECT_EQ(Item("N28")->isEnabled(), c.absentAfter);
        // Whatever the file held before, even if it did not exist, the key is there and empty
        // afterwards.
        EXPECT_NE(ReadIni("TARVIK16.INI").find("FileName=\r\n"), std::string::npos);
    }
}

TEST_F(DocumentsTest, WithoutArgumentsTheHandOffFileIsNotTouched)
{
    Activate();
    EXPECT_EQ(Frame().MDIChildCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(WinDir() + "/TARVIK16.INI"));
    // With no file to hand over, the tool counts as absent straight away.
    EXPECT_TRUE(Mainwi::SearchToolAbsent);
}

TEST_F(DocumentsTest, MissingCommandLineFileGivesOneErrorAndLeavesTheHandOffKey)
{
    WriteIni("TARVIK16.INI", "[Load]\r\nFileName=/x\r\n");
    Mainwi::ParamStr = {File("none.txt")};
    // RunCommand turns the exception from the failed load into the message box checked below; a
    // bare Activate would let it escape into the test.
    ui::RunCommand([&] { Activate(); });
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, ui::FromAnsi("Cannot open file " + File("none.txt") + "."));
    EXPECT_EQ(Frame().MDIChildCount(), 1);
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), "Untitle");
    // The load fails before the hand-off is reached, so the file keeps its old path byte for byte.
    EXPECT_EQ(ReadIni("TARVIK16.INI"), "[Load]\r\nFileName=/x\r\n");
    Activate();  // not tried again
    EXPECT_EQ(Frame().MDIChildCount(), 1);
}

} // namespace
