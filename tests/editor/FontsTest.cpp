/*
 * Checks the font, background colour and backup-switch commands from the queued dialog answer
 * through to the active document, the Mainwi globals and the settings file VELMO16.INI. A test
 * queues an answer first, since the command asks for it as soon as it runs, then triggers the menu
 * item or tool button and compares the results. Settings written to the file are what later
 * documents start from, so tests that need particular values write the file before making a
 * document. The last test examines the font dialog on its own.
 */
#include "EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/ui/Colors.h"
#include "common/ui/FontDialog.h"
#include "common/ui/Text.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>

#include <filesystem>

namespace {

using CodePages::Ansi;

// The helpers queue accepted dialog answers and run menu items by object name; the recorded calls
// then show what each dialog was opened with.
class FontsTest : public EditorTest {
protected:
    // Has to be called before the command that opens the dialog. The accept flag makes the answer
    // count as confirmed; cancelling goes through AnswerCancel instead.
    void AnswerFont(const ui::FontChoice& f)
    {
        ui::DialogAnswer a;
        a.accept = true;
        a.font = f;
        dialogs->Answer(a);
    }
    void AnswerColor(const QColor& c)
    {
        ui::DialogAnswer a;
        a.accept = true;
        a.color = c;
        dialogs->Answer(a);
    }
    // Settles first, because the enabled state checked next is brought up to date by the refresh.
    // A failed ASSERT leaves only this helper, so the calling test goes on.
    void Run(const char* item)
    {
        Settle();
        ASSERT_TRUE(Item(item)->isEnabled()) << item;
        Item(item)->trigger();
        Settle();
    }
    // Needs at least one recorded call; the tests use it after a dialog or box has come up.
    const ui::DialogCall& Last() { return dialogs->calls.back(); }
    // Returns the file's raw bytes, which is why the expected texts pass through Ansi. Comparing
    // the whole file also catches changes in key order or stray lines.
    std::string Ini() { return ReadIni("VELMO16.INI"); }
};

// The file is created by this command, so the order of its sections shows the order of writing:
// colour first, then name and size. Style is not stored at all.
TEST_F(FontsTest, FontCommandPresetsAppliesAndWritesColourNameAndSizeInThisOrder)
{
    TMDIChild* child = NewDocument();
    // A copy taken before the command, so that the pitch can be compared with it afterwards.
    const TMemoFont before = child->Memo1->Font();
    ASSERT_EQ(before.Name, "System");
    // The last arguments are bold, italic, underline and strike-out; here bold and underline are
    // on.
    AnswerFont(Font("Terminal", 12, Qt::red, true, false, true));
    Run("Fonts1");

    ASSERT_EQ(dialogs->calls.size(), 1u);
    ASSERT_EQ(Last().kind, QStringLiteral("ChooseFont"));
    // Preset from the document: colour, name, size; the style is the dialog font's own (none yet).
    EXPECT_EQ(Last().font.name, QStringLiteral("System"));
    EXPECT_EQ(Last().font.size, 10);
    EXPECT_EQ(Last().font.color, QColor(0, 0, 0));
    EXPECT_FALSE(Last().font.bold || Last().font.italic || Last().font.underline || Last().font.strikeOut);

    const TMemoFont& f = child->Memo1->Font();
    EXPECT_EQ(f.Name, "Terminal");
    EXPECT_EQ(f.Size(), 12);
    EXPECT_TRUE(f.Bold);
    EXPECT_FALSE(f.Italic);
    EXPECT_TRUE(f.Underline);
    EXPECT_FALSE(f.StrikeOut);
    EXPECT_EQ(f.Color, QColor(255, 0, 0));
    EXPECT_EQ(f.Pitch, before.Pitch);
    // Colours are stored with red in the lowest byte, so pure red is 0x0000FF and appears in the
    // file as 255.
    EXPECT_EQ(Mainwi::FontColor, 0x0000FFu);
    EXPECT_EQ(Ini(), Ansi("[COLORS]\r\nЦвет шрифта=255\r\n\r\n[FONT]\r\nИмя шрифта=Terminal\r\nРазмер шрифта=12\r\n"));

    // A "Terminal" document: pseudographics input available, the views disabled from the next refresh.
    Settle();
    EXPECT_TRUE(Item("N36")->isEnabled());
    EXPECT_FALSE(Item("OEM1")->isEnabled());
    EXPECT_FALSE(Item("Ansi1")->isEnabled());

    // The next use shows the style the dialog's font last held, with the document's colour, name, size.
    AnswerFont(Font("System", 14, Qt::blue));
    // The tool button runs the same command as the menu item.
    Button("SpeedButton6")->click();
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(Last().font.name, QStringLiteral("Terminal"));
    EXPECT_EQ(Last().font.size, 12);
    EXPECT_EQ(Last().font.color, QColor(255, 0, 0));
    EXPECT_TRUE(Last().font.bold);
    EXPECT_TRUE(Last().font.underline);
    EXPECT_FALSE(child->Memo1->Font().Bold);  // the new choice holds no style
    // Blue sits in the highest of the three bytes: 0xFF0000 is 16711680. The existing keys are
    // overwritten in place, so sections and keys keep their order.
    EXPECT_EQ(Ini(), Ansi("[COLORS]\r\nЦвет шрифта=16711680\r\n\r\n[FONT]\r\nИмя шрифта=System\r\nРазмер шрифта=14\r\n"));
}

// Both the document and the file get the shortened name. Of the 41 characters, the 26 capitals,
// the space and "abcd" make up the 31 that remain.
TEST_F(FontsTest, FontNameIsKeptTo31Characters)
{
    TMDIChild* child = NewDocument();
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmn";  // 41
    AnswerFont(Font(longName.c_str(), 9, Qt::black));
    Run("Fonts1");
    EXPECT_EQ(child->Memo1->Font().Name, longName.substr(0, 31));
    // The line break directly behind the name proves that nothing past the 31st character was
    // written.
    EXPECT_NE(Ini().find(Ansi("Имя шрифта=") + longName.substr(0, 31) + "\r\n"), std::string::npos);
}

// The preset is copied into the frame's font dialog object before the dialog is answered, so
// cancelling does not undo it. Only colour, name and size are preset, which is why the italic mark
// set by hand survives.
TEST_F(FontsTest, CancelLeavesDocumentAndFileButPresetsTheDialogsFont)
{
    const std::string ini = Ansi("[FONT]\r\nИмя шрифта=Terminal\r\nРазмер шрифта=14\r\n[COLORS]\r\nЦвет шрифта=32768\r\n");
    // Written before the document is made, since a new document takes its font from the file.
    WriteIni("VELMO16.INI", ini);
    TMDIChild* child = NewDocument();
    const TMemoFont before = child->Memo1->Font();
    ASSERT_EQ(before.Name, "Terminal");
    Frame().FontDialog1.italic = true;  // as a printer font choice may have left it
    dialogs->AnswerCancel();
    Run("Fonts1");
    EXPECT_EQ(child->Memo1->Font(), before);
    EXPECT_EQ(Ini(), ini);
    // 32768 is 0x008000, a green of 128, which is the QColor(0, 128, 0) expected in the dialog
    // below.
    EXPECT_EQ(Mainwi::FontColor, 32768u);
    EXPECT_EQ(Frame().FontDialog1.name, QStringLiteral("Terminal"));
    EXPECT_EQ(Frame().FontDialog1.size, 14);
    EXPECT_EQ(Frame().FontDialog1.color, QColor(0, 128, 0));
    EXPECT_TRUE(Frame().FontDialog1.italic);
}

// All four styles are chosen here, yet the third document shows none, because a new document gets
// only what the file holds: name, size and colour.
TEST_F(FontsTest, ANewFontReachesOnlyTheActiveDocumentAndLaterOnesGetNameSizeColourWithoutStyle)
{
    TMDIChild* first = NewDocument();
    TMDIChild* second = NewDocument();
    // Copied before the command, to prove that the inactive window's font stays untouched.
    const TMemoFont firstFont = first->Memo1->Font();
    AnswerFont(Font("Terminal", 16, QColor(0, 0, 128), true, true, true, true));
    Run("Fonts1");
    EXPECT_EQ(first->Memo1->Font(), firstFont);
    EXPECT_EQ(second->Memo1->Font().Name, "Terminal");

    TMDIChild* third = NewDocument();
    const TMemoFont& f = third->Memo1->Font();
    EXPECT_EQ(f.Name, "Terminal");
    EXPECT_EQ(f.Size(), 16);
    EXPECT_EQ(f.Color, QColor(0, 0, 128));
    EXPECT_FALSE(f.Bold || f.Italic || f.Underline || f.StrikeOut);
    EXPECT_EQ(f.Pitch, TFontPitch::fpFixed);
}

// The document and FontColor change before the write is tried, and a failed write does not roll
// them back.
TEST_F(FontsTest, ARefusedWriteShowsTheErrorAfterTheDocumentChanged)
{
    TMDIChild* child = NewDocument();
    std::filesystem::create_directory(WinDir() + "/VELMO16.INI");  // the settings file cannot be written
    AnswerFont(Font("Terminal", 12, Qt::red));
    Run("Fonts1");
    // One call is the font dialog, the other the error box.
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(Last().kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(Last().text, QStringLiteral("Unable to write to VELMO16.INI."));
    EXPECT_EQ(Last().flags, unsigned(ui::MB_OK | ui::MB_ICONSTOP));
    EXPECT_EQ(child->Memo1->Font().Name, "Terminal");
    EXPECT_EQ(Mainwi::FontColor, 0x0000FFu);

    // The backup switch likewise: the mark is already set when its write fails.
    Run("BAK1");
    EXPECT_TRUE(Item("BAK1")->isChecked());
    EXPECT_TRUE(Button("SpeedButton14")->isChecked());
    EXPECT_TRUE(Mainwi::NoBak);
    EXPECT_EQ(Last().text, QStringLiteral("Unable to write to VELMO16.INI."));
}

// The file accepts a hexadecimal value: 0x00FF00 has only its middle byte set, which is green. The
// command writes decimal back, so blue, 0xFF0000, becomes 16711680.
TEST_F(FontsTest, ColourDialogOpensOnBackColorNotOnTheActiveDocumentsBackground)
{
    WriteIni("VELMO16.INI", Ansi("[COLORS]\r\nЦвет фона=0x00FF00\r\nЦвет шрифта=255\r\n"));
    TMDIChild* first = NewDocument();
    TMDIChild* second = NewDocument();
    ASSERT_EQ(second->Memo1->Color(), QColor(0, 255, 0));

    AnswerColor(QColor(0, 0, 255));
    Run("N18");
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(Last().kind, QStringLiteral("ChooseColor"));
    EXPECT_EQ(Last().color, QColor(0, 255, 0));
    EXPECT_EQ(second->Memo1->Color(), QColor(0, 0, 255));
    EXPECT_EQ(first->Memo1->Color(), QColor(0, 255, 0));
    EXPECT_EQ(Mainwi::BackColor, 0xFF0000u);
    EXPECT_EQ(Ini(), Ansi("[COLORS]\r\nЦвет фона=16711680\r\nЦвет шрифта=255\r\n"));

    // The first document still has its green background; the dialog opens on BackColor all the same.
    Frame().MdiArea()->setActiveSubWindow(first->SubWindow());
    FocusMemo(first);
    dialogs->AnswerCancel();
    Button("SpeedButton11")->click();
    EXPECT_EQ(Last().color, QColor(0, 0, 255));
    EXPECT_EQ(first->Memo1->Color(), QColor(0, 255, 0));  // cancelled: nothing changes
    EXPECT_EQ(Mainwi::BackColor, 0xFF0000u);
    EXPECT_EQ(Ini(), Ansi("[COLORS]\r\nЦвет фона=16711680\r\nЦвет шрифта=255\r\n"));
}

// Running the colour command copies the active document's font colour into FontColor but leaves
// the stored font colour as it is. A later document therefore starts with the stored red again.
TEST_F(FontsTest, ColourCommandMakesFontColorFollowTheActiveDocumentWithoutStoringIt)
{
    WriteIni("VELMO16.INI", Ansi("[COLORS]\r\nЦвет шрифта=255\r\n"));
    TMDIChild* child = NewDocument();
    // Changes a copy and sets it back, giving the document a font colour that differs from the one
    // in the file.
    TMemoFont f = child->Memo1->Font();
    f.Color = QColor(0, 128, 128);
    child->Memo1->SetFont(f);
    AnswerColor(QColor(255, 255, 255));
    Run("N18");
    // Green and blue are both 128, giving 0x80 in the two upper bytes and 0 in the red one.
    EXPECT_EQ(Mainwi::FontColor, 0x808000u);
    EXPECT_EQ(Ini(), Ansi("[COLORS]\r\nЦвет шрифта=255\r\nЦвет фона=16777215\r\n"));
    TMDIChild* next = NewDocument();
    EXPECT_EQ(next->Memo1->Font().Color, QColor(255, 0, 0));  // the stored value again
    EXPECT_EQ(next->Memo1->Color(), QColor(255, 255, 255));
}

// The switch works without a document, and its three ways in, Ctrl+N, the tool button and the menu
// item, must leave item, button, NoBak and file in agreement. A stored 1 means that no .BAK file
// is made.
TEST_F(FontsTest, BackupSwitchWithNoDocumentWritesOneAndZero)
{
    Settle();
    ASSERT_EQ(Frame().MDIChildCount(), 0);
    ASSERT_TRUE(Item("BAK1")->isEnabled());
    Frame().show();
    QApplication::setActiveWindow(&Frame());
    // There is no memo to hold the focus, so the key is sent to the frame itself.
    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(Item("BAK1")->isChecked());
    EXPECT_TRUE(Button("SpeedButton14")->isChecked());
    EXPECT_TRUE(Mainwi::NoBak);
    EXPECT_EQ(Ini(), Ansi("[NOBAK]\r\nНе создавать .BAK файл=1\r\n"));

    Button("SpeedButton14")->click();  // flips itself first, then the command sets it from the item
    EXPECT_FALSE(Item("BAK1")->isChecked());
    EXPECT_FALSE(Button("SpeedButton14")->isChecked());
    EXPECT_FALSE(Mainwi::NoBak);
    EXPECT_EQ(Ini(), Ansi("[NOBAK]\r\nНе создавать .BAK файл=0\r\n"));

    Run("BAK1");
    EXPECT_TRUE(Item("BAK1")->isChecked());
    EXPECT_TRUE(Button("SpeedButton14")->isChecked());
    EXPECT_EQ(Ini(), Ansi("[NOBAK]\r\nНе создавать .BAK файл=1\r\n"));
    EXPECT_TRUE(dialogs->calls.empty());
}

// The switch is looked at when saving, so turning it affects a document that is already open.
TEST_F(FontsTest, BackupSwitchTakesEffectOnTheNextSave)
{
    TMDIChild* child = Open("a.txt", "old");
    child->Memo1->SetSelText("new ");
    Run("BAK1");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("a.txt"), "new old");
    // The first save replaces "old" without keeping it, since the switch is on.
    EXPECT_FALSE(dir.Exists("a.BAK"));
    Run("BAK1");
    child->Memo1->SetSelText("x");
    Frame().FileSaveItemClick();
    // With the switch off again, the backup holds what the file contained just before this save,
    // not the text first opened.
    EXPECT_EQ(dir.Read("a.BAK"), "new old");
}

// The dialog itself: what it is preset with is what it gives back when confirmed unchanged.
TEST_F(FontsTest, FontDialogOffersTheProgramsFontsAndGivesBackItsPreset)
{
    const ui::FontChoice presets[] = {
        Font("Terminal", 12, QColor(255, 0, 0), true, false, true, false),
        Font("System", 10, QColor(255, 255, 0), false, true, false, true),
        Font("Not Installed Anywhere", 31, QColor(1, 2, 3)),  // kept, also when unknown
    };
    for (const ui::FontChoice& p : presets) {
        SCOPED_TRACE(p.name.toStdString());
        // The dialog is not run; its choice is read straight after construction, so any difference
        // would come from presetting the controls.
        ui::FontDialog dlg(nullptr, p);
        ui::FontChoice c = dlg.Choice();
        EXPECT_EQ(c.name, p.name);
        EXPECT_EQ(c.size, p.size);
        EXPECT_EQ(c.bold, p.bold);
        EXPECT_EQ(c.italic, p.italic);
        EXPECT_EQ(c.underline, p.underline);
        EXPECT_EQ(c.strikeOut, p.strikeOut);
        EXPECT_EQ(c.color, p.color);
    }
    // Starts from the bold, underlined "Terminal" preset, so the choice made below has to clear
    // styles as well as set one.
    ui::FontDialog dlg(nullptr, presets[0]);
    auto* list = dlg.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // Each name has to occur exactly once, so a duplicate entry fails as well as a missing one.
    for (const char* name : {"System", "Terminal", "MS Sans Serif", "Impact"})
        EXPECT_EQ(list->findItems(QString::fromLatin1(name), Qt::MatchExactly).size(), 1) << name;
    // A choice made in the dialog comes back.
    list->setCurrentItem(list->findItems(QStringLiteral("System"), Qt::MatchExactly).first());
    // Ticks the italic box and clears the others in one pass, recognising it by its caption with
    // the accelerator mark included.
    for (QCheckBox* b : dlg.findChildren<QCheckBox*>()) b->setChecked(b->text() == QStringLiteral("&Italic"));
    ui::FontChoice c = dlg.Choice();
    EXPECT_EQ(c.name, QStringLiteral("System"));
    EXPECT_TRUE(c.italic);
    EXPECT_FALSE(c.bold || c.underline || c.strikeOut);
    // The sample shows that choice: italic, and not bold although the captions' "System" is.
    QLabel* sample = nullptr;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("AaBbЯяЁё")) sample = l;
    // The label is found by its sample text; stopping here keeps the lines below from using a null
    // pointer.
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->font().italic());
    EXPECT_FALSE(sample->font().bold());
}

} // namespace
