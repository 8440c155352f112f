// The build settings dialog on real widgets: its layout, the letter case and length of its edits, the
// two ends of the dialog and the file chooser of the command edits.
#include "common/platform/CodePages.h"
#include "common/ui/Dialogs.h"
#include "common/ui/Fonts.h"
#include "common/ui/Text.h"
#include "editor/build/StrAss3.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using StrAss3::TEdit;

// Drives a real TPathAss through its edits and buttons and checks the Dlg strings of StrAss3, the
// state that the dialog and the tests share. Values go from those strings into the edits when
// Activ runs or the dialog is shown, and come back when it is confirmed by Button1 or Enter. Tests
// either call the handlers on the hidden dialog or open it with RunModal, whose argument plays the
// user inside the modal loop. File choosers are recorded and answered by the scripted dialogs, so
// an answer has to be prepared before the double click that needs it.
class PathAssTest : public ::testing::Test {
protected:
    // Runs after dlg has been built, since members are constructed with the fixture. A test that
    // sets the Dlg strings therefore has to call Activ or show the dialog before the edits hold
    // them.
    void SetUp() override { StrAss3::ResetState(); }
    // The strings are not members of the dialog, so a value left here would reach the next test of
    // the process.
    void TearDown() override { StrAss3::ResetState(); }

    // Shows the dialog modally and runs the user's part once it is up; the modal result.
    int RunModal(const std::function<void()>& user)
    {
        // Queued before exec, which blocks: the modal loop itself then runs the user's part.
        QTimer::singleShot(0, &dlg, [&] {
            user();
            // A user who did not end the dialog: the test ends it, so nothing waits.
            if (dlg.isVisible()) dlg.done(99);
        });
        // Gives 1 after a confirmation and 2 after Esc, Cancel or the close box. 99 matches
        // neither, so a test whose user forgot to end the dialog fails on its result instead of
        // hanging.
        return dlg.exec();
    }

    // Typed characters as the keyboard delivers them, Cyrillic ones included.
    static void Type(QWidget* w, const QString& text)
    {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts; that way letters without a Qt key constant work too. sendEvent is
        // synchronous and ignores the focus, so the text is complete when Type returns.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }

    // Declared before dlg, so it is built first and destroyed last and covers the dialog's whole
    // life.
    ui::ScriptedDialogs dialogs;
    TPathAss dlg{nullptr};
};

struct ControlRow {
    const char* name;
    const char* caption;  // labels and buttons; "" for edits
    int left, top, width, height;
    int maxLength;        // edits only
    bool upper;           // edits only
};

// Names are the object names that findChild looks up. An extension edit takes 4 characters, room
// for a dot and three letters as in ".ASM".
const ControlRow kControls[] = {
    {"Label1", "Путь и командный файл асссемблера", 8, 8, 253, 16, 0, false},
    {"Edit1", "", 8, 32, 409, 24, 255, false},
    {"Label2", "Путь и командный файл линкера", 8, 64, 222, 16, 0, false},
    {"Edit2", "", 8, 88, 409, 24, 255, false},
    {"Label5", "Путь и командный файл запуска программы", 8, 120, 299, 16, 0, false},
    {"Edit6", "", 8, 144, 409, 24, 255, false},
    {"Label3", "Расширение ассемблерного файла", 8, 176, 237, 16, 0, false},
    {"Edit3", "", 288, 176, 73, 24, 4, true},
    {"Label4", "Расширение объектного файла", 8, 208, 211, 16, 0, false},
    {"Edit4", "", 288, 208, 73, 24, 4, true},
    {"Label6", "Расширение скомпилированного файла", 8, 240, 269, 16, 0, false},
    {"Edit5", "", 288, 240, 73, 24, 4, true},
    {"Label7", "Расширение файла листинга", 8, 272, 195, 16, 0, false},
    {"Edit7", "", 288, 272, 73, 24, 4, true},
    {"Button1", "&Ввод", 104, 312, 75, 25, 0, false},
    {"Button2", "&Отмена", 256, 312, 75, 25, 0, false},
};

TEST_F(PathAssTest, FormAndControlsStandWhereTheFormPutsThem)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Редактор рабочих установок"));
    EXPECT_EQ(dlg.size(), QSize(424, 350));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "a fixed dialog frame";
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg.font().family(), ui::InstalledFamily(QStringLiteral("MS Sans Serif")));
    EXPECT_EQ(dlg.font().pixelSize(), 11);

    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        auto* w = dlg.findChild<QWidget*>(QString::fromLatin1(row.name));
        // Ends the test at the first missing control, because the next lines dereference w.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(row.left, row.top, row.width, row.height));
        // The controls do not inherit the dialog's font family; they share only its size of 11
        // pixels.
        EXPECT_EQ(w->font().family(), ui::InstalledFamily(QStringLiteral("System")));
        EXPECT_TRUE(w->font().bold());
        EXPECT_EQ(w->font().pixelSize(), 11);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->text(), QString::fromUtf8(row.caption));
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->text(), QString::fromUtf8(row.caption));
        }
        if (auto* e = qobject_cast<TEdit*>(w)) {
            EXPECT_EQ(e->MaxLength(), row.maxLength);
            EXPECT_EQ(e->UpperCase(), row.upper);
        }
    }
    // QDialog presses the default button when Enter is typed in an edit.
    EXPECT_TRUE(dlg.Button1->isDefault());
    EXPECT_FALSE(dlg.Button2->isDefault());
}

TEST_F(PathAssTest, TabGoesThroughTheEditsAndButtonsInTheFormsOrder)
{
    // The order is not the one seen from top to bottom: the buttons follow Edit2, and Edit6, which
    // stands third among the edits on the form, comes next to last.
    const QList<QWidget*> expected{dlg.Edit1, dlg.Edit2, dlg.Button1, dlg.Button2, dlg.Edit3,
                                   dlg.Edit4, dlg.Edit5, dlg.Edit6,   dlg.Edit7};
    QList<QWidget*> order;
    QWidget* w = dlg.Edit1;
    // The chain is a ring that starts and ends at Edit1, so the body has to run before the test
    // for the end. Labels are in the ring as well and drop out by their focus policy. The bound of
    // 20 stops a ring that does not come back to Edit1.
    do {
        if (w->focusPolicy() & Qt::TabFocus) order << w;
        w = w->nextInFocusChain();
    } while (w != dlg.Edit1 && order.size() < 20);
    EXPECT_EQ(order, expected);
}

TEST_F(PathAssTest, ActivFillsTheEditsExtensionsUpperCasedCommandsAsStored)
{
    StrAss3::DlgAsmProgram = "/opt/Tasm/bin/tasm /zi";
    StrAss3::DlgLinkProgram = "tlink";
    StrAss3::DlgRunProgram = "run.sh -v";
    StrAss3::DlgAsmExt = ".asm";
    // The strings hold ANSI bytes, hence the conversion. Upper-casing limited to ASCII would leave
    // this letter small and fail at Edit4.
    StrAss3::DlgObjExt = CodePages::Ansi(".оbj");  // a Cyrillic "о"
    StrAss3::DlgExeExt = ".exe";
    StrAss3::DlgLstExt = ".Lstxyz";  // longer than the edit's limit: shown whole
    dlg.Activ();
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("/opt/Tasm/bin/tasm /zi"));
    EXPECT_EQ(dlg.Edit2->text(), QStringLiteral("tlink"));
    EXPECT_EQ(dlg.Edit6->text(), QStringLiteral("run.sh -v"));
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral(".ASM"));
    EXPECT_EQ(dlg.Edit4->text(), QStringLiteral(".ОBJ"));
    EXPECT_EQ(dlg.Edit5->text(), QStringLiteral(".EXE"));
    EXPECT_EQ(dlg.Edit7->text(), QStringLiteral(".LSTXYZ"));

    // The values are the same until the user confirms.
    EXPECT_EQ(StrAss3::DlgAsmExt, ".asm");
    // The upper-casing done for display becomes the stored value here, though nobody typed: ".asm"
    // comes back as ".ASM". ".LSTXYZ" keeps its seven characters, as the limit of 4 does not cut
    // on the way back.
    dlg.Button1Click();
    EXPECT_EQ(StrAss3::DlgAsmProgram, "/opt/Tasm/bin/tasm /zi");
    EXPECT_EQ(StrAss3::DlgLinkProgram, "tlink");
    EXPECT_EQ(StrAss3::DlgRunProgram, "run.sh -v");
    EXPECT_EQ(StrAss3::DlgAsmExt, ".ASM");
    EXPECT_EQ(StrAss3::DlgObjExt, CodePages::Ansi(".ОBJ"));
    EXPECT_EQ(StrAss3::DlgExeExt, ".EXE");
    EXPECT_EQ(StrAss3::DlgLstExt, ".LSTXYZ");
}

TEST_F(PathAssTest, TypingIntoAnExtensionIsUpperCasedAndStopsAtFourCharacters)
{
    // The dot counts as a character: "asm." fills the four places and the "x" is dropped.
    Type(dlg.Edit3, QStringLiteral("asm.x"));
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral("ASM."));
    dlg.Edit4->clear();
    // "ё" lies outside the run from "а" to "я" and is 0x50 from its capital instead of 0x20, so a
    // fixed offset would get it wrong.
    Type(dlg.Edit4, QStringLiteral("ёбъ"));
    EXPECT_EQ(dlg.Edit4->text(), QStringLiteral("ЁБЪ"));

    // Pasted text is upper-cased and cut to what fits.
    QApplication::clipboard()->setText(QStringLiteral("lst123"));
    dlg.Edit7->clear();
    dlg.Edit7->paste();
    EXPECT_EQ(dlg.Edit7->text(), QStringLiteral("LST1"));

    // Typing in the middle keeps the caret where it was.
    dlg.Edit5->SetText(QStringLiteral(".EE"));
    // The caret stands between the two E's. Replacing the whole text to change its case would send
    // it to the end, position 4, instead of 3.
    dlg.Edit5->setCursorPosition(2);
    Type(dlg.Edit5, QStringLiteral("x"));
    EXPECT_EQ(dlg.Edit5->text(), QStringLiteral(".EXE"));
    EXPECT_EQ(dlg.Edit5->cursorPosition(), 3);
}

TEST_F(PathAssTest, ALongerExtensionFromTheSettingsCannotBeLengthenedByTyping)
{
    // SetText passes the limit: six characters in an edit that takes four.
    dlg.Edit3->SetText(QStringLiteral(".ASSEM"));
    // Moves the caret without selecting, so the "X" would be appended and not replace something.
    dlg.Edit3->end(false);
    Type(dlg.Edit3, QStringLiteral("X"));
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral(".ASSEM"));
    // Leaves ".ASSE", five characters and still over the limit, so the next "X" is refused too.
    QTest::keyClick(dlg.Edit3, Qt::Key_Backspace);
    Type(dlg.Edit3, QStringLiteral("X"));
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral(".ASSE"));
    // Two more leave ".AS". Now one character fits: "m" is taken, "x" and "y" are lost.
    QTest::keyClick(dlg.Edit3, Qt::Key_Backspace);
    QTest::keyClick(dlg.Edit3, Qt::Key_Backspace);
    Type(dlg.Edit3, QStringLiteral("mxy"));
    EXPECT_EQ(dlg.Edit3->text(), QStringLiteral(".ASM"));
}

TEST_F(PathAssTest, CommandEditsKeepTheLetterCaseAndLimitTypingTo255Characters)
{
    Type(dlg.Edit1, QStringLiteral("/home/Ann/bin/Nasm -f obj"));
    EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("/home/Ann/bin/Nasm -f obj"));

    const QString longText(300, QLatin1Char('a'));
    dlg.Edit2->clear();
    Type(dlg.Edit2, longText);
    EXPECT_EQ(dlg.Edit2->text().size(), 255);

    // A longer value put in by the program is shown and taken back whole: the limit is on typing.
    dlg.Edit6->SetText(longText);
    EXPECT_EQ(dlg.Edit6->text(), longText);
    dlg.Button1Click();
    // One confirmation takes both edits: the 300 characters set by the program and the 255 left of
    // 300 typed ones.
    EXPECT_EQ(StrAss3::DlgRunProgram, std::string(300, 'a'));
    EXPECT_EQ(StrAss3::DlgLinkProgram, std::string(255, 'a'));
}

TEST_F(PathAssTest, EnterConfirmsWithOkAndTakesTheTypedTexts)
{
    StrAss3::DlgAsmProgram = "tasm";
    StrAss3::DlgAsmExt = ".ASM";
    const int result = RunModal([&] {
        EXPECT_EQ(dlg.Edit1->text(), QStringLiteral("tasm")) << "filled when shown";
        // Asks the dialog and not the application, so the check does not depend on the window
        // being active.
        EXPECT_EQ(dlg.focusWidget(), dlg.Edit1);
        EXPECT_EQ(dlg.Edit1->selectedText(), QStringLiteral("tasm")) << "entered as by Tab";
        // Drops the selection; otherwise " /zi" would replace "tasm" instead of following it.
        QTest::keyClick(dlg.Edit1, Qt::Key_End);
        Type(dlg.Edit1, QStringLiteral(" /zi"));
        // ".ASM" is already at the limit, so typing gets in only by replacing a selection. The
        // result is "A86": no dot is added.
        dlg.Edit3->selectAll();
        Type(dlg.Edit3, QStringLiteral("a86"));
        QTest::keyClick(dlg.Edit3, Qt::Key_Return);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(StrAss3::DlgAsmProgram, "tasm /zi");
    EXPECT_EQ(StrAss3::DlgAsmExt, "A86");
}

TEST_F(PathAssTest, EscCancelAndTheCloseBoxDiscardTheTypedTexts)
{
    struct Row {
        const char* how;
        std::function<void(TPathAss&)> end;
    };
    const Row rows[] = {
        {"Esc", [](TPathAss& d) { QTest::keyClick(d.Edit1, Qt::Key_Escape); }},
        {"Cancel button", [](TPathAss& d) { QTest::mouseClick(d.Button2, Qt::LeftButton); }},
        {"close box", [](TPathAss& d) { d.close(); }},
    };
    // The same dialog serves all three rows, so the strings are set again each time and the
    // showing refills the edits.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        StrAss3::DlgAsmProgram = "tasm";
        StrAss3::DlgObjExt = ".obj";
        const int result = RunModal([&] {
            dlg.Edit1->selectAll();
            Type(dlg.Edit1, QStringLiteral("masm"));
            Type(dlg.Edit4, QStringLiteral("x"));
            row.end(dlg);
        });
        // The close box gives 2 as well, not QDialog::Rejected, which is 0.
        EXPECT_EQ(result, 2);
        EXPECT_EQ(StrAss3::DlgAsmProgram, "tasm");
        // Edit4 showed ".OBJ", so the small letters prove that the upper-cased text was not
        // written back either.
        EXPECT_EQ(StrAss3::DlgObjExt, ".obj");
    }
}

TEST_F(PathAssTest, EachShowingShowsTheValuesNotWhatWasTypedBefore)
{
    StrAss3::DlgLinkProgram = "tlink";
    RunModal([&] {
        dlg.Edit2->selectAll();
        Type(dlg.Edit2, QStringLiteral("wlink"));
        dlg.Button2->click();
    });
    QString shown;
    RunModal([&] {
        // Read while the dialog is up, and compared after it has closed.
        shown = dlg.Edit2->text();
        dlg.Button2->click();
    });
    EXPECT_EQ(shown, QStringLiteral("tlink"));
}

TEST_F(PathAssTest, DoubleClickOnACommandEditChoosesAProgram)
{
    struct Row {
        const char* edit;
        // A pointer to member, so the table can name an edit without an object; dlg supplies it in
        // the loop.
        TEdit* TPathAss::*member;
    };
    const Row rows[] = {{"Edit1", &TPathAss::Edit1}, {"Edit2", &TPathAss::Edit2}, {"Edit6", &TPathAss::Edit6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edit);
        TEdit* edit = dlg.*row.member;
        edit->SetText(QStringLiteral("old /options here"));
        // The recorder is shared by the rows; clearing it makes the indices 0 and 1 below belong
        // to this edit.
        dialogs.calls.clear();
        dialogs.AnswerFile(QStringLiteral("/usr/Local/bin/Tool.exe"));
        QTest::mouseDClick(edit, Qt::LeftButton);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("OpenFile"));
        EXPECT_EQ(dialogs.calls[0].file.filter,
                  QStringLiteral("Программы (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|"));
        EXPECT_EQ(edit->text(), QStringLiteral("/usr/Local/bin/Tool.exe")) << "the whole field, case kept";

        // Cancel changes nothing; the chooser starts with the last chosen name.
        dialogs.AnswerCancel();
        QTest::mouseDClick(edit, Qt::LeftButton);
        ASSERT_EQ(dialogs.calls.size(), 2u);
        EXPECT_EQ(dialogs.calls[1].file.fileName, QStringLiteral("/usr/Local/bin/Tool.exe"));
        EXPECT_EQ(edit->text(), QStringLiteral("/usr/Local/bin/Tool.exe"));
    }
}

TEST_F(PathAssTest, ExtensionEditsOfferNoChooser)
{
    // No answer is prepared, since a chooser that opened would be recorded and fail the check
    // below.
    for (TEdit* e : {dlg.Edit3, dlg.Edit4, dlg.Edit5, dlg.Edit7}) QTest::mouseDClick(e, Qt::LeftButton);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(PathAssTest, AProgramChosenWhileShownIsKeptUntilOk)
{
    StrAss3::DlgAsmProgram = "tasm";
    dialogs.AnswerFile(QStringLiteral("/opt/asm/Nasm"));
    const int result = RunModal([&] {
        QTest::mouseDClick(dlg.Edit1, Qt::LeftButton);
        // Handles events still waiting while the dialog is up. If one of them refilled the edits
        // from the strings, "tasm" would return and the last check would fail.
        QCoreApplication::processEvents();
        dlg.Button1->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(StrAss3::DlgAsmProgram, "/opt/asm/Nasm");
}

} // namespace
