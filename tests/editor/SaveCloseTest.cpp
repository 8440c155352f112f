/*
 * Drives the editor frame's save, close, exit and view commands against real files and checks the
 * dialogs shown, the bytes on disk and the modified mark. A test queues its answers in dialogs
 * before giving the command that will ask, because the command runs through its dialogs within the
 * one call; what was asked is then read from dialogs->calls. Texts and file names are handled as
 * ANSI bytes and become QString only for comparison with a dialog or a panel.
 */
#include "EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/ui/Text.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using CodePages::Ansi;
QString U(const char* s) { return QString::fromUtf8(s); }

class SaveCloseTest : public EditorTest {
protected:
    void Type(TMDIChild* child, const std::string& bytes) { child->Memo1->SetSelText(bytes); }
    // The caption is already in ANSI bytes, so only the two literals go through Ansi(); converting
    // the caption as well would treat it as UTF-8. The tail brings its own leading space.
    QString Question(const std::string& caption, const char* tail)
    {
        return ui::FromAnsi(Ansi("Текст в файле ") + caption + Ansi(tail));
    }
};

TEST_F(SaveCloseTest, SaveOfANewUntitledTextGoesStraightToSaveAs)
{
    Frame().FileNewItemClick();
    dialogs->AnswerFile(ui::FromAnsi(File("new")));
    Frame().FileSaveItemClick();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, U("SaveFile"));
    EXPECT_EQ(dialogs->calls[0].file.fileName, U("Untitled"));
    EXPECT_TRUE(dir.Exists("new"));
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), File("new"));
    EXPECT_EQ(ChildWin::CurExt, "EXE");  // a name without extension
}

TEST_F(SaveCloseTest, SaveOfANamedUnmodifiedTextAsks)
{
    TMDIChild* child = Open("a.txt", "abc");
    // The No answer must end the command after the question: a name dialog would show up as a
    // second recorded call.
    dialogs->AnswerButton(ui::IDNO);
    Frame().FileSaveItemClick();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, Question(File("a.txt"), " не был изменен. Сохранить под другим именем?"));
    EXPECT_EQ(dialogs->calls[0].caption, U("Внимание !"));
    EXPECT_EQ(dialogs->calls[0].flags, unsigned(ui::MB_YESNO | ui::MB_ICONEXCLAMATION));
    dialogs->AnswerButton(ui::IDYES);
    dialogs->AnswerFile(ui::FromAnsi(File("b.asm")));
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("b.asm"), "abc");
    EXPECT_EQ(child->Caption(), File("b.asm"));
    EXPECT_EQ(ChildWin::CurExt, ".ASM");
    // Saving under another name leaves a.txt where it was, so there is nothing to back up.
    EXPECT_FALSE(dir.Exists("a.BAK"));
}

TEST_F(SaveCloseTest, SaveOfAModifiedTextKeepsABackupUnlessSwitchedOff)
{
    TMDIChild* child = Open("PROG.ASM", "old");
    // A backup is already there, so the save has to replace it: PROG.BAK goes from "older" to
    // "old", the contents PROG.ASM had before this save.
    dir.Write("PROG.BAK", "older");
    child->Memo1->SelectAll();
    Type(child, "new");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("PROG.ASM"), "new");
    EXPECT_EQ(dir.Read("PROG.BAK"), "old");
    EXPECT_FALSE(child->Memo1->Modified());
    EXPECT_TRUE(dialogs->calls.empty());

    // PROG.TXT shares PROG.BAK.
    TMDIChild* txt = Open("PROG.TXT", "text");
    Type(txt, "more ");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("PROG.BAK"), "text");

    // A checked BAK1 means no backup. PROG.TXT holds "more text" by now, so a backup made here
    // would show that instead of "text".
    Item("BAK1")->setChecked(true);
    Type(txt, "x");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("PROG.BAK"), "text");
}

TEST_F(SaveCloseTest, ATargetThatCannotBeCreatedKeepsTheTextModified)
{
    std::filesystem::create_directories(File("gone"));
    TMDIChild* child = Open("gone/t.txt", "old");
    Type(child, "x");
    // The document stays open while its directory disappears, so the save fails at creating the
    // target and not earlier.
    std::filesystem::remove_all(File("gone"));
    ui::RunCommand([&] { Frame().FileSaveItemClick(); });
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, ui::FromAnsi("Cannot create file " + File("gone/t.txt") + "."));
    EXPECT_TRUE(child->Memo1->Modified());
    // The panel is read only after Settle(), which gives the frame its chance to refresh the "*"
    // that marks a modified text.
    Settle();
    EXPECT_EQ(child->Panel2->text(), U("*"));
}

TEST_F(SaveCloseTest, SaveInTheDosAndKoi8ViewsWritesThoseBytesAndKeepsTheShownText)
{
    const std::string oem = "\x8F\xE0\xA8\xA2\xA5\xE2";      // "Привет" in 866
    const std::string koi = "\xF0\xD2\xC9\xD7\xC5\xD4";      // "Привет" in KOI8-R
    const std::string win = "\xCF\xF0\xE8\xE2\xE5\xF2";
    TMDIChild* d = Open("dos.txt", oem);
    // The view button turns the 866 bytes into Windows-1251 in the memo; the save has to convert
    // them back while the memo keeps the Windows form. The "!" is typed at the start and is the
    // same byte in these character sets.
    Frame().SpeedButton15Click();
    EXPECT_EQ(d->Memo1->Model().Text(), win);
    Type(d, "!");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("dos.txt"), "!" + oem);
    EXPECT_EQ(d->Memo1->Model().Text(), "!" + win);

    // The button is a toggle and the view belongs to the frame's shared state, so it is switched
    // off before the KOI8-R half begins.
    Frame().SpeedButton15Click();  // back to plain
    TMDIChild* k = Open("koi.txt", koi);
    Frame().SpeedButton16Click();
    EXPECT_EQ(k->Memo1->Model().Text(), win);
    Type(k, "!");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("koi.txt"), "!" + koi);
    EXPECT_EQ(k->Memo1->Model().Text(), "!" + win);
    EXPECT_FALSE(std::filesystem::exists("Prom"));
}

TEST_F(SaveCloseTest, CloseAsksAboutAModifiedText)
{
    struct Case { int answer; bool closes; bool written; } cases[] = {
        {ui::IDYES, true, true}, {ui::IDNO, true, false}, {ui::IDCANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each round starts again from "old" on disk; otherwise the "xold" written by the Yes
        // round would still be there when the No round checks the file.
        TMDIChild* child = Open("c.txt", "old");
        Type(child, "x");
        dialogs->calls.clear();
        dialogs->AnswerButton(c.answer);
        Frame().FileCloseItemClick();
        // Pending events are processed before the windows are counted, so a window that is removed
        // with a delay is gone by then.
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs->calls.size(), 1u);
        EXPECT_EQ(dialogs->calls[0].text, Question(File("c.txt"), " был изменен. Сохранить?"));
        EXPECT_EQ(dialogs->calls[0].flags, unsigned(ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION));
        EXPECT_EQ(Frame().MDIChildCount(), c.closes ? 0 : 1);
        EXPECT_EQ(dir.Read("c.txt"), c.written ? "xold" : "old");
        // Cancel leaves the window open, so the test has to release it itself.
        if (!c.closes) child->Release();
        QCoreApplication::processEvents();
    }
}

TEST_F(SaveCloseTest, CloseWithYesAndACancelledNameDialogKeepsTheText)
{
    Frame().FileNewItemClick();
    Type(Frame().ActiveMDIChild(), "precious");
    // The answers are used in order: Yes to the question, then Cancel in the name dialog an
    // untitled text needs. The second one has to stop the close as well, or the text would be
    // lost.
    dialogs->AnswerButton(ui::IDYES);
    dialogs->AnswerCancel();
    Frame().FileCloseItemClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(Frame().MDIChildCount(), 1);
    EXPECT_TRUE(Frame().ActiveMDIChild()->Memo1->Modified());
}

TEST_F(SaveCloseTest, CloseOfAnUnmodifiedTextAsksNothing)
{
    Open("u.txt", "u");
    Frame().FileCloseItemClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame().MDIChildCount(), 0);
    EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(SaveCloseTest, ExitAsksEveryWindowInListOrderAndStopsAtCancel)
{
    TMDIChild* first = Open("1.txt", "one");
    TMDIChild* second = Open("2.txt", "two");
    Type(first, "a");
    Type(second, "b");
    // Yes for 1.txt, then Cancel for 2.txt. The first file is therefore saved and its window no
    // longer modified, yet both windows and the frame stay open.
    dialogs->AnswerButton(ui::IDYES);
    dialogs->AnswerButton(ui::IDCANCEL);
    Frame().show();
    Frame().FileExitItemClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(dialogs->calls[0].text, Question(File("1.txt"), " был изменен. Сохранить?"));
    EXPECT_EQ(dialogs->calls[1].text, Question(File("2.txt"), " был изменен. Сохранить?"));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(dir.Read("1.txt"), "aone");
    EXPECT_EQ(Frame().MDIChildCount(), 2);
    EXPECT_FALSE(first->Memo1->Modified());
    EXPECT_TRUE(second->Memo1->Modified());
}

TEST_F(SaveCloseTest, ExitWithNoWindowClosesAtOnce)
{
    // The frame is shown first, since a frame that had not been visible would pass the check below
    // without having been closed.
    Frame().show();
    Frame().FileExitItemClick();
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_TRUE(dialogs->calls.empty());
}

TEST_F(SaveCloseTest, AWindowsOwnSaveWritesItsViewsCharacterSet)
{
    const std::string oem = "\x8F\xE0\xA8\xA2\xA5\xE2";
    TMDIChild* d = Open("own.txt", oem);
    Frame().SpeedButton15Click();
    Type(d, "!");
    dialogs->AnswerButton(ui::IDYES);
    // The window is asked directly, without a command of the frame, and must still convert back to
    // 866 when it saves. True means it may close.
    EXPECT_TRUE(d->FormCloseQuery());
    EXPECT_EQ(dir.Read("own.txt"), "!" + oem);
    EXPECT_EQ(dir.Read("own.BAK"), oem);
}

TEST_F(SaveCloseTest, ViewSwitchesRestoreTheBytesAndKeepModified)
{
    std::string all;
    // All 128 upper bytes are used, so that a conversion mapping two of them to one would fail the
    // round trip.
    for (int b = 0x80; b < 0x100; ++b) all += char(b);
    TMDIChild* d = Open("k.txt", all);
    Frame().SpeedButton16Click();
    EXPECT_EQ(d->Memo1->Model().Text().substr(0, 64), all.substr(0, 64));  // 0x80..0xBF untouched
    EXPECT_FALSE(d->Memo1->Modified());
    // A view switch changes every letter in the memo but is no edit: it leaves neither a modified
    // mark nor an undo step.
    EXPECT_FALSE(d->Memo1->UndoAvailable());
    EXPECT_TRUE(ChildWin::ActiveKoi8);
    Frame().SpeedButton16Click();
    EXPECT_EQ(d->Memo1->Model().Text(), all);
    EXPECT_FALSE(ChildWin::ActiveKoi8);

    Type(d, "x");
    Frame().SpeedButton15Click();
    EXPECT_TRUE(d->Memo1->Modified());
    EXPECT_TRUE(d->DosMode);
    EXPECT_TRUE(ChildWin::ActiveDos);
}

} // namespace
