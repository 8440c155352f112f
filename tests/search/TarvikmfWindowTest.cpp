/*
 * Drives a TGrep window the way a user would, by clicks, key events and widget calls, and checks
 * its layout, stored settings, search results, dialogs and menu. A test first writes its settings
 * and data files, then calls Start(), and afterwards reads the outcome from the widgets, the INI
 * file or the recorded dialogs. The order matters because the settings are read at the first
 * activation of the window. The search flags live in Tarvikmf, outside the window, so a test that
 * opens several windows calls ResetState() before each further one.
 */
#include "GrepFixture.h"
#include "search/Tarvikmf.h"

#include "common/platform/IniFile.h"
#include "common/platform/WinDirs.h"
#include "common/ui/Application.h"
#include "common/ui/Dialogs.h"
#include "common/ui/MenuShortcuts.h"
#include "common/ui/Text.h"
#include "search/About16.h"
#include "search/SearchControls.h"
#include "search/SearchEngine.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

using SearchControls::CharCase;

// The literals here are UTF-8, while the INI file and the data files hold single-byte text, so
// expected and written bytes both go through this conversion.
std::string Ansi(const char* utf8) { return ui::ToAnsi(QString::fromUtf8(utf8)); }

// Types text character by character, as a keyboard layout with these letters would.
void Type(QWidget* w, const QString& text)
{
    // The letter travels only in the event's text, with Key_unknown as the key, so non-Latin
    // letters need no key code. Each QChar is sent by itself, which suits characters of one UTF-16
    // unit such as "ё".
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Adds helpers to GrepTest: INI text goes in through win before the window starts, and results
// come out in the same form the window shows them, so tests can compare whole lists.
class TarvikWindow : public GrepTest {
protected:
    void WriteSettings(const std::string& lines)
    {
        // Only the section header is added here; each line passed in must bring its own "\r\n".
        win.Write("TARVIK16.INI", "[" + Tarvikmf::SettingsSection() + "]\r\n" + lines);
    }
    std::string Setting(const char* key) const
    {
        // The file is opened anew for each key. The default "<absent>" equals no value the tests
        // expect, so a key that was never written fails the comparison instead of passing as an
        // empty string.
        Platform::IniFile ini("TARVIK16.INI");
        return ini.ReadString(Tarvikmf::SettingsSection(), key, "<absent>");
    }


    // Points the search at dir.
    void SearchIn(const std::string& dir) { grep->Edit1->SetText(dir); }

    QStringList Results() const
    {
        // Row order is kept, so comparing with an expected list also checks the order in which
        // files were found.
        QStringList out;
        for (int i = 0; i < grep->ListBox1->count(); ++i) out << grep->ListBox1->item(i)->text();
        return out;
    }
    QString Shown(const std::string& rel) const
    {
        // Builds the full path as the result list shows it: the data directory, a slash and the
        // relative name, converted from ANSI to QString.
        return ui::FromAnsi(data.Path() + "/" + rel);
    }

};

TEST_F(TarvikWindow, LayoutTextsAndHints)
{
    TGrep& g = Start();
    EXPECT_EQ(g.windowTitle(), QStringLiteral("Поиск слов и фраз для работы с Velmora16"));
    EXPECT_STREQ(g.metaObject()->className(), "TGrep");
    EXPECT_EQ(g.centralWidget()->size(), QSize(545, 420));
    // An empty text or hint means "not checked", not "must be empty". Edit1, for example, has no
    // text here because it starts with the current directory.
    struct Place {
        QWidget* w;
        QRect rect;
        QString text;
        QString hint;
    };
    const Place places[] = {
        {g.ListBox1, {8, 8, 297, 97}, {}, "Двойной щелчок мыши на выбранном файле приведет к загрузке текста в редактор Velmora16."},
        {g.RadioGroup1, {312, 0, 225, 41}, "Искать текст в кодировке...", "Выбор кодировки текста в файлах поиска."},
        {g.RadioGroup2, {312, 40, 225, 65}, "Регистр ввода текста", "Выбор текстового режима ввода."},
        {g.CheckBox1, {8, 112, 209, 17}, "Учитывать регистр символа", "Вкл./Выкл. поиск с различиями в регистре символов."},
        {g.CheckBox3, {272, 112, 265, 17}, "Разрешить ввод символа табуляции", "Вкл./Выкл. ввод символа табуляции с клавиши \"Tab\"."},
        {g.Label1, {8, 136, 132, 16}, "Каталог для поиска", {}},
        {g.Edit1, {184, 136, 353, 24}, {}, {}},
        {g.Label2, {8, 168, 169, 16}, "Маска файла для поиска", {}},
        {g.Edit2, {184, 168, 169, 24}, "*.*", {}},
        {g.Button3, {368, 168, 169, 25}, "Показать все файлы", "Задать маску \"*.*\" и показать список всех файлов в заданном каталоге."},
        {g.Label3, {8, 200, 173, 16}, "Искать в файлах фразу...", {}},
        {g.Edit3, {184, 200, 353, 24}, "begin", {}},
        {g.Button1, {8, 232, 153, 25}, "Начать поиск", "Начать поиск слова или фразы в файлах."},
        {g.CheckBox2, {184, 232, 153, 17}, "... и в подкаталогах", "Вкл./Выкл. поиск во всех подкаталогах заданного каталога."},
        {g.DirectoryListBox1, {8, 264, 177, 97}, {}, "Двойной щелчок мыши на выбранном каталоге приведет к изменению каталога для поиска."},
        {g.FileListBox1, {192, 264, 145, 98}, {}, "Двойной щелчок мыши на выбранном файле приведет к изменению маски файла."},
        {g.Button2, {344, 272, 193, 25}, "Выход", "Выход из программы."},
        {g.Edit5, {272, 296, 1, 17}, "EDIT5", {}},
        {g.DriveComboBox1, {344, 304, 193, 22}, {}, "Выбор дискового устройства для поиска файлов."},
        {g.Edit4, {272, 321, 1, 16}, "EDIT4", {}},
        {g.ComboBox1, {344, 336, 193, 24}, {}, "Список каталогов, в которых производился поиск. Можно выбрать каталог для поиска."},
        {g.Panel2, {0, 370, 545, 27}, {}, {}},
        {g.Panel1, {0, 397, 545, 23}, {}, {}},
    };
    // The trace names the widget class and text, since a failure inside the loop would otherwise
    // point to the same line for every row.
    for (const auto& p : places) {
        SCOPED_TRACE(p.w->metaObject()->className() + std::string(" ") + p.text.toStdString());
        EXPECT_EQ(p.w->geometry(), p.rect);
        // Hints belong in the status tip alone; a tool tip on the same widget is an error.
        if (!p.hint.isEmpty()) {
            EXPECT_EQ(p.w->statusTip(), p.hint);
            EXPECT_EQ(p.w->toolTip(), QString());
        }
        if (p.text.isEmpty()) continue;
        // Check boxes and push buttons both pass as QAbstractButton, radio groups as QGroupBox. A
        // widget with a text that fits none of the four casts would go through without a text
        // check, so a new kind of widget needs its own branch.
        if (auto* b = qobject_cast<QAbstractButton*>(p.w)) EXPECT_EQ(b->text(), p.text);
        else if (auto* l = qobject_cast<QLabel*>(p.w)) EXPECT_EQ(l->text(), p.text);
        else if (auto* e = qobject_cast<QLineEdit*>(p.w)) EXPECT_EQ(e->text(), p.text);
        else if (auto* box = qobject_cast<QGroupBox*>(p.w)) {
            EXPECT_EQ(box->title(), p.text);
        }
    }
    EXPECT_TRUE(g.Edit1->isReadOnly());
    EXPECT_TRUE(g.Edit3->OemConvert());
    EXPECT_EQ(g.ListBox1->HorizontalExtent(), 1000);
    EXPECT_EQ(g.ComboBox1->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(g.ListBox1->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(g.ListBox1->palette().color(QPalette::Text), QColor(Qt::yellow));
    EXPECT_EQ(g.Panel2->font().pixelSize(), 11);
    EXPECT_EQ(g.focusWidget(), g.Button1);

    // Unlike in the table above, empty fields are compared here: an empty key means the action
    // must have no short cut, an empty hint that it must have no status tip.
    struct Item {
        QAction* a;
        QString caption;
        QString key;
        QString hint;
        bool visible, checked;
    };
    const Item items[] = {
        {g.dwc1->menuAction(), "&Работа с программой", {}, "Начать поиск или выход из программы.", true, false},
        {g.N1, "&Начать поиск", "Return", "Начать поиск слова или фразы в файлах.", true, false},
        {g.N2, "&Выход", "Esc", "Выход из программы.", true, false},
        {g.Tab1, "Tab", "Tab", {}, false, false},
        {g.qwdqwd1->menuAction(), "&Язык интерфейса", {}, "Выбор языка интерфейса.", true, false},
        {g.N3, "&English", "Ctrl+E", "English", true, false},
        {g.N4, "&Русский", "Ctrl+R", "Русский", true, true},
        {g.N5->menuAction(), "&Помощь", {}, "Справка о программе.", true, false},
        {g.N7, "&Информация", "F1", "Информация о программе.", true, false},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.caption.toStdString());
        // The menu text may carry the key after a tab character, so only the part before it is
        // compared with the caption.
        EXPECT_EQ(i.a->text().section(QLatin1Char('\t'), 0, 0), i.caption);
        EXPECT_EQ(ui::ShortCut(i.a).toString(), i.key);
        EXPECT_EQ(i.a->statusTip(), i.hint);
        EXPECT_EQ(i.a->isVisible(), i.visible);
        EXPECT_EQ(i.a->isChecked(), i.checked);
    }
}

// No INI file is written first, so what is checked are the values the window falls back to. The
// stored-settings cases below rely on the same ones, such as item 2 for Codir and "begin" for the
// phrase.
TEST_F(TarvikWindow, WithoutSettingsTheDesignValues)
{
    TGrep& g = Start();
    EXPECT_EQ(g.Edit3->text(), "begin");
    EXPECT_EQ(g.Edit2->text(), "*.*");
    EXPECT_TRUE(g.CheckBox1->isChecked());
    EXPECT_TRUE(g.CheckBox2->isChecked());
    EXPECT_TRUE(g.CheckBox3->isChecked());
    EXPECT_EQ(g.RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(g.RadioGroup2->ItemIndex(), 0);
    EXPECT_FALSE(Tarvikmf::Koi8Flag);
    EXPECT_FALSE(Tarvikmf::OemFlag);
    EXPECT_EQ(ui::ShortCut(g.Tab1), QKeySequence(Qt::Key_Tab));
    EXPECT_EQ(g.Edit4->Case(), CharCase::Normal);
    EXPECT_EQ(g.Edit1->Text(), WinDirs::CurrentDir());
    EXPECT_EQ(g.FileListBox1->Mask(), "*.*");
}

TEST_F(TarvikWindow, StoredSettingsReadAtFirstActivation)
{
    // Each case gives the INI lines and a check that runs on the window opened with them.
    struct Case {
        const char* what;
        std::string lines;
        std::function<void(TGrep&)> check;
    };
    // An index out of range is brought to the nearest end: Codir=7 gives 2, the last item, and
    // Codir=-3 gives -1, no selection.
    const Case cases[] = {
        {"item above the last selects the last", "Codir=7\r\n",
         [](TGrep& g) { EXPECT_EQ(g.RadioGroup1->ItemIndex(), 2); }},
        {"negative item selects none, nothing recoded", "Codir=-3\r\n",
         [](TGrep& g) {
             EXPECT_EQ(g.RadioGroup1->ItemIndex(), -1);
             EXPECT_FALSE(Tarvikmf::Koi8Flag);
             EXPECT_FALSE(Tarvikmf::OemFlag);
         }},
        {"koi8 selected", "Codir=0\r\n",
         [](TGrep& g) {
             EXPECT_EQ(g.RadioGroup1->ItemIndex(), 0);
             EXPECT_TRUE(Tarvikmf::Koi8Flag);
             EXPECT_FALSE(Tarvikmf::OemFlag);
         }},
        {"hexadecimal 866", "Codir=0x1\r\n",
         [](TGrep& g) {
             // Numbers may be written in hexadecimal: "0x1" reads as 1, the item that sets
             // OemFlag.
             EXPECT_EQ(g.RadioGroup1->ItemIndex(), 1);
             EXPECT_TRUE(Tarvikmf::OemFlag);
         }},
        {"no integer keeps the design value", "Codir=two\r\nCaseEnter=\r\n",
         [](TGrep& g) {
             // Both a word and an empty value count as no integer, so each key keeps its own
             // default: 2 for Codir, 0 for CaseEnter.
             EXPECT_EQ(g.RadioGroup1->ItemIndex(), 2);
             EXPECT_EQ(g.RadioGroup2->ItemIndex(), 0);
         }},
        {"letter case does not count", "CaseSensitive=0\r\n",
         [](TGrep& g) {
             // With letter case ignored, Edit4 and Edit5 go to upper case, and the conversion must
             // cover Cyrillic including "ё", which lies outside the run of the other letters in
             // Windows-1251.
             EXPECT_FALSE(g.CheckBox1->isChecked());
             EXPECT_EQ(g.Edit4->Case(), CharCase::Upper);
             EXPECT_EQ(g.Edit5->Case(), CharCase::Upper);
             g.Edit4->setText(QStringLiteral("beg ёж"));
             EXPECT_EQ(g.Edit4->text(), QStringLiteral("BEG ЁЖ"));
         }},
        {"tab switched off", "TabEnab=0\r\nSubDirs=0\r\n",
         [](TGrep& g) {
             // The switch works through the short cut of Tab1: with TabEnab=0 the action has no
             // key left, and Tab is free for moving the focus.
             EXPECT_FALSE(g.CheckBox3->isChecked());
             EXPECT_TRUE(ui::ShortCut(g.Tab1).isEmpty());
             EXPECT_FALSE(g.CheckBox2->isChecked());
         }},
        {"texts, upper-case input", "Expression=" + Ansi("Привет") + "\r\nFileMask=*.ASM\r\nCaseEnter=1\r\n",
         [](TGrep& g) {
             // The input mode also applies to the stored phrase, so "Привет" appears as "ПРИВЕТ".
             // Edit2 follows the mode as well, Edit1 does not.
             EXPECT_EQ(g.Edit3->text(), QStringLiteral("ПРИВЕТ"));
             EXPECT_EQ(g.Edit2->text(), QStringLiteral("*.ASM"));
             EXPECT_EQ(g.FileListBox1->Mask(), "*.ASM");
             EXPECT_EQ(g.RadioGroup2->ItemIndex(), 1);
             EXPECT_EQ(g.Edit2->Case(), CharCase::Upper);
             EXPECT_EQ(g.Edit1->Case(), CharCase::Normal);
         }},
        {"malformed file", "Codir\r\n=1\r\n[\r\nCaseSensitive=zero\r\n\x01\x02\r\n",
         [](TGrep& g) {
             // The result does not depend on whether the lone "[" ends the section: "zero" is no
             // integer, so CaseSensitive keeps its default either way.
             EXPECT_EQ(g.RadioGroup1->ItemIndex(), 2);
             EXPECT_TRUE(g.CheckBox1->isChecked());
             EXPECT_EQ(g.Edit3->text(), "begin");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags left by the previous case would otherwise leak into this one: the koi8 case sets
        // Koi8Flag, and later cases must start without it. Both this and the settings have to be
        // in place before Start().
        Tarvikmf::ResetState();
        WriteSettings(c.lines);
        c.check(Start());
        grep.reset();  // without the close query: the file stays as written for the next case
    }
}

TEST_F(TarvikWindow, CloseWritesAllSevenKeys)
{
    TGrep& g = Start();
    // Closing is what writes the settings; destroying the window with grep.reset() alone leaves
    // the file untouched.
    g.close();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(Setting("Expression"), "begin");
    EXPECT_EQ(Setting("FileMask"), "*.*");
    EXPECT_EQ(Setting("CaseSensitive"), "1");
    EXPECT_EQ(Setting("SubDirs"), "1");
    EXPECT_EQ(Setting("TabEnab"), "1");
    EXPECT_EQ(Setting("Codir"), "2");
    EXPECT_EQ(Setting("CaseEnter"), "0");

    // From here g refers to a destroyed window, so the second half works through h. The new window
    // starts from the file the first one just wrote.
    grep.reset();
    Tarvikmf::ResetState();
    TGrep& h = Start();
    h.Edit3->SetText(Ansi("Ёжик"));
    h.Edit2->setText("*.TXT");
    h.CheckBox1->setChecked(false);
    h.CheckBox2->setChecked(false);
    h.CheckBox3->setChecked(false);
    // No selection is a state of its own and must be stored as -1, not replaced by the default
    // item.
    h.RadioGroup1->SetItemIndex(-1);
    h.RadioGroup2->SetItemIndex(-1);
    h.close();
    // The phrase keeps its mixed case although CheckBox1 is off: ignoring case affects the search
    // copy in Edit4, not what the user typed or what is stored.
    EXPECT_EQ(Setting("Expression"), Ansi("Ёжик"));
    EXPECT_EQ(Setting("FileMask"), "*.TXT");
    EXPECT_EQ(Setting("CaseSensitive"), "0");
    EXPECT_EQ(Setting("SubDirs"), "0");
    EXPECT_EQ(Setting("TabEnab"), "0");
    EXPECT_EQ(Setting("Codir"), "-1");
    EXPECT_EQ(Setting("CaseEnter"), "-1");
}

// A directory blocks the write for every user, while a file without write permission would still
// be writable for root.
TEST_F(TarvikWindow, SettingsThatCannotBeWrittenStillLetTheWindowClose)
{
    ::mkdir(win.File("TARVIK16.INI").c_str(), 0755);  // a directory where the file would be
    // Installed before the window starts, so that a message box is recorded in calls rather than
    // waiting for a click.
    ui::ScriptedDialogs dialogs;
    TGrep& g = Start();
    g.close();
    EXPECT_FALSE(g.isVisible());
    // One message for the whole write, not one for each of the seven keys.
    ASSERT_EQ(dialogs.calls.size(), 1u);
    // Only the beginning is compared, as the rest of the message is not fixed by this test.
    EXPECT_TRUE(dialogs.calls[0].text.startsWith(QStringLiteral("Unable to write to "))) << dialogs.calls[0].text.toStdString();
    EXPECT_EQ(dialogs.calls[0].flags, unsigned(ui::MB_OK | ui::MB_ICONSTOP));
}

TEST_F(TarvikWindow, TabInsertedIntoThePhrase)
{
    // A selStart of -1 means no selection, and only then is cursor used. The caret is the expected
    // cursor position after the key: "abc" with the cursor at 1 becomes "a\tbc" with the caret at
    // 2.
    struct Case {
        const char* text;
        int cursor, selStart, selLength;
        const char* result;
        int caret;
    };
    const Case cases[] = {
        {"abc", 1, -1, 0, "a\tbc", 2},
        {"abc", 0, 1, 2, "\t", 1},
        {"abc", 3, -1, 0, "abc\t", 4},
        {"", 0, -1, 0, "\t", 1},
    };
    TGrep& g = Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g.Edit3->setFocus();
        g.Edit3->setText(c.text);
        if (c.selStart >= 0) g.Edit3->setSelection(c.selStart, c.selLength);
        else g.Edit3->setCursorPosition(c.cursor);
        QTest::keyClick(g.Edit3, Qt::Key_Tab);
        EXPECT_EQ(g.Edit3->Text(), c.result);
        EXPECT_EQ(g.Edit3->cursorPosition(), c.caret);
        // The tab goes into the text, so the focus must not move on as it would by Qt's default.
        EXPECT_EQ(g.focusWidget(), g.Edit3);
    }
    // 255 characters at most.
    g.Edit3->SetText(std::string(255, 'x'));
    g.Edit3->setCursorPosition(0);
    QTest::keyClick(g.Edit3, Qt::Key_Tab);
    // The new character wins over the end of the text: the tab goes in at the front and the last
    // of the 255 x is dropped, which leaves 1 + 254 characters.
    EXPECT_EQ(g.Edit3->Text(), "\t" + std::string(254, 'x'));
}

TEST_F(TarvikWindow, TabMovesTheFocusOnlyWhenSwitchedOff)
{
    TGrep& g = Start();
    g.Button1->setFocus();
    QTest::keyClick(g.Button1, Qt::Key_Tab);
    // While the short cut is active it takes the key even when another widget has the focus: the
    // focus stays, and the phrase gets no tab.
    EXPECT_EQ(g.focusWidget(), g.Button1);
    EXPECT_EQ(g.Edit3->text(), "begin");

    g.Edit1->setFocus();
    QTest::keyClick(g.Edit1, Qt::Key_Tab, Qt::ShiftModifier);  // no short cut: back to Button1
    EXPECT_EQ(g.focusWidget(), g.Button1);

    // This removes the short cut of Tab1, so Qt's own tab order applies again: Button1 to Edit1,
    // and Edit3 to Button2.
    g.CheckBox3->setChecked(false);
    g.Button1->setFocus();
    QTest::keyClick(g.Button1, Qt::Key_Tab);
    EXPECT_EQ(g.focusWidget(), g.Edit1);
    g.Edit3->setFocus();
    QTest::keyClick(g.Edit3, Qt::Key_Tab);
    EXPECT_EQ(g.Edit3->text(), "begin");
    EXPECT_EQ(g.focusWidget(), g.Button2);
}

TEST_F(TarvikWindow, EnterSearchesAndEscCloses)
{
    // Both files are searched for "begin", the default phrase, so the test leaves Edit3 alone.
    data.Write("hit.txt", "program\r\nbegin\r\nend.\r\n");
    data.Write("miss.txt", "nothing here\r\n");
    TGrep& g = Start();
    SearchIn(data.Path());
    // The key is sent to a text field rather than to Button1, which shows that Enter starts the
    // search through the menu's short cut wherever the focus is.
    g.Edit2->setFocus();
    QTest::keyClick(g.Edit2, Qt::Key_Return);
    EXPECT_EQ(Results(), QStringList{Shown("hit.txt")});
    EXPECT_EQ(g.Panel1->text(), QStringLiteral("В каталогах: 1.    Найдено файлов: 1"));
    EXPECT_EQ(g.ListBox1->currentRow(), 0);

    QTest::keyClick(g.Edit2, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    // Esc must take the same way out as close(), including the writing of the settings.
    EXPECT_EQ(Setting("Expression"), "begin");
}

TEST_F(TarvikWindow, SearchThroughTheTreeInKoi8)
{
    ASSERT_EQ(::mkdir(data.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(data.File("sub/deeper").c_str(), 0755), 0);
    const std::string koi = "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2\r\n";  // "Привет, мир" in KOI8-R
    // The same words in the ANSI encoding: with KOI8 selected this file must not be found, which
    // shows that the phrase is recoded before it is compared.
    data.Write("win.txt", Ansi("Привет, мир\r\n"));
    data.Write("sub/koi.txt", koi);
    data.Write("sub/deeper/koi2.txt", "x\r\n" + koi);
    TGrep& g = Start();
    SearchIn(data.Path());
    // A click on the button runs the group's handler, and the handler sets Koi8Flag.
    g.RadioGroup1->Button(0)->click();
    EXPECT_TRUE(Tarvikmf::Koi8Flag);
    // Upper case here and "мир" in the files, so the hits also depend on CheckBox1 being off, with
    // case folding that works on KOI8 text.
    g.Edit3->setText(QStringLiteral("МИР"));
    g.CheckBox1->setChecked(false);
    g.Button1->click();

    // Three directories are counted although the top one has no hit. Files of a directory come
    // before those of its subdirectories.
    EXPECT_EQ(Results(), (QStringList{Shown("sub/koi.txt"), Shown("sub/deeper/koi2.txt")}));
    EXPECT_EQ(g.Panel1->text(), QStringLiteral("В каталогах: 3.    Найдено файлов: 2"));
    EXPECT_EQ(Tarvikmf::DirCount, 3);
    // Each searched directory gets an entry in order of visit, so index 0 is the start, 1 is "sub"
    // and 2 is "sub/deeper".
    ASSERT_EQ(g.ComboBox1->count(), 3);
    EXPECT_EQ(g.ComboBox1->itemText(0), ui::FromAnsi(data.Path()));
    EXPECT_EQ(g.ComboBox1->itemText(2), ui::FromAnsi(data.Path() + "/sub/deeper"));
    EXPECT_EQ(g.Edit4->text(), QStringLiteral("МИР"));
    EXPECT_EQ(g.ListBox1->currentRow(), 0);
    // The tool tip carries the full path of the current row and has to follow when the row
    // changes, as checked below.
    EXPECT_EQ(g.ListBox1->toolTip(), Shown("sub/koi.txt"));
    EXPECT_EQ(g.ListBox1->statusTip(),
              QStringLiteral("Двойной щелчок мыши на выбранном файле приведет к загрузке текста в редактор Velmora"));

    g.ListBox1->setCurrentRow(1);
    EXPECT_EQ(g.ListBox1->toolTip(), Shown("sub/deeper/koi2.txt"));

    // An entry of the directory list becomes the search directory.
    g.ComboBox1->setCurrentIndex(1);
    // Qt emits textActivated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit g.ComboBox1->textActivated(g.ComboBox1->currentText());
    EXPECT_EQ(g.Edit1->Text(), data.Path() + "/sub");

    // Without subdirectories the search directory alone.
    g.CheckBox2->setChecked(false);
    g.Button1->click();
    // A new search replaces the old results and the directory list instead of adding to them: both
    // shrink to one entry.
    EXPECT_EQ(Results(), QStringList{Shown("sub/koi.txt")});
    EXPECT_EQ(g.ComboBox1->count(), 1);
    EXPECT_EQ(g.Panel1->text(), QStringLiteral("В каталогах: 1.    Найдено файлов: 1"));
}

TEST_F(TarvikWindow, MissingDirectoryFindsNothing)
{
    TGrep& g = Start();
    SearchIn(data.Path() + "/none");
    g.Button1->click();
    EXPECT_EQ(g.ListBox1->count(), 0);
    // The start directory is counted before it is known to hold anything, hence 1 directory and 0
    // files.
    EXPECT_EQ(g.Panel1->text(), QStringLiteral("В каталогах: 1.    Найдено файлов: 0"));
}

TEST_F(TarvikWindow, UnreadableFileEndsTheSearch)
{
    data.Write("a.txt", "begin");
    // On Linux this file can be opened, but reading from its start fails because nothing is mapped
    // at address 0. That gives a read error even for root, where permission bits would not.
    ASSERT_EQ(::symlink("/proc/self/mem", data.File("b.txt").c_str()), 0);
    // This file holds the phrase too, so its absence from the results shows that the search
    // stopped at b.txt and did not merely skip it.
    data.Write("c.txt", "begin");
    ui::ScriptedDialogs dialogs;
    TGrep& g = Start();
    SearchIn(data.Path());
    g.Button1->click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Stream read error."));
    EXPECT_EQ(dialogs.calls[0].flags, unsigned(ui::MB_OK | ui::MB_ICONSTOP));
    EXPECT_EQ(Results(), QStringList{Shown("a.txt")});
    // The panel still shows the progress text and no row is selected: the summary and the
    // selection of the first hit belong to a search that ran to its end.
    EXPECT_EQ(g.Panel1->text(), QStringLiteral("Идет поиск в файле: ") + Shown("b.txt"));
    EXPECT_EQ(g.ListBox1->currentRow(), -1);
}

TEST_F(TarvikWindow, EmptyMaskAndEmptyPhrase)
{
    data.Write("a.txt", "x begin");
    ui::ScriptedDialogs dialogs;
    TGrep& g = Start();
    SearchIn(data.Path());
    g.Edit2->setText("");
    g.Button1->click();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "MessageBox");
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Что же, начинаем шерстить все файлы!"));
    EXPECT_EQ(dialogs.calls[0].caption, QStringLiteral("Вот незадача, масочку-то забыли"));
    EXPECT_EQ(dialogs.calls[0].flags, unsigned(ui::MB_OK));
    // An empty mask is no obstacle: after the message it is set to "*.*" and the search goes on.
    EXPECT_EQ(g.Edit2->text(), "*.*");
    EXPECT_EQ(Results(), QStringList{Shown("a.txt")});

    g.Edit2->setText("");
    g.Edit3->setText("");
    g.Button1->click();
    // The calls add up over the test: one from the first search and two from this one. The mask is
    // checked before the phrase, so it is already back at "*.*" when the missing phrase stops the
    // search.
    ASSERT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[1].text, QStringLiteral("Что же, начинаем шерстить все файлы!"));
    EXPECT_EQ(dialogs.calls[2].text, QStringLiteral("Может быть укажете, ЧТО искать-то?"));
    EXPECT_EQ(dialogs.calls[2].caption, QStringLiteral("Ну, я так не играю!"));
    EXPECT_EQ(dialogs.calls[2].flags, unsigned(ui::MB_OK));
    EXPECT_EQ(g.Edit2->text(), "*.*");
    EXPECT_EQ(Results(), QStringList{Shown("a.txt")});  // no search ran
}

TEST_F(TarvikWindow, FileListDoubleClickSetsTheMask)
{
    data.Write("notes.txt", "");
    data.Write("README", "");
    TGrep& g = Start();
    g.DirectoryListBox1->SetDirectory(data.Path());
    // The file list takes over the directory only in an idle pass, so the test runs one by hand
    // before counting entries.
    g.AppIdle();
    ASSERT_EQ(g.FileListBox1->count(), 2);
    // The item rectangle is in viewport coordinates, so the events go to the viewport. The single
    // click comes first to select the entry. A failed ASSERT leaves only this lambda, not the
    // test.
    auto doubleClick = [&](const QString& name) {
        auto found = g.FileListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QRect r = g.FileListBox1->visualItemRect(found[0]);
        QTest::mouseClick(g.FileListBox1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g.FileListBox1->viewport(), Qt::LeftButton, {}, r.center());
    };
    // README has to come first: a name without extension gives "*", which still lists notes.txt,
    // whereas "*.TXT" would remove README from the list.
    doubleClick("README");
    EXPECT_EQ(g.Edit2->text(), "*");
    doubleClick("notes.txt");
    // The mask is written in upper case yet still matches notes.txt, so matching ignores letter
    // case.
    EXPECT_EQ(g.Edit2->text(), "*.TXT");
    EXPECT_EQ(g.FileListBox1->Mask(), "*.TXT");
    EXPECT_EQ(g.FileListBox1->count(), 1);

    // With no entry the list's index error, and nothing changes.
    ui::ScriptedDialogs dialogs;
    g.FileListBox1->SetDirectory(data.Path() + "/none");
    QTest::mouseDClick(g.FileListBox1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("List index out of bounds."));
    EXPECT_EQ(g.Edit2->text(), "*.TXT");
}

TEST_F(TarvikWindow, DirectoryAndDriveLists)
{
    // The mixed-case name shows that the path reaches Edit1 and both lists with its letter case
    // unchanged.
    ASSERT_EQ(::mkdir(data.File("Sub").c_str(), 0755), 0);
    data.Write("Sub/in.txt", "");
    TGrep& g = Start();
    g.DirectoryListBox1->SetDirectory(data.Path());
    g.AppIdle();
    auto found = g.DirectoryListBox1->findItems("Sub", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QRect r = g.DirectoryListBox1->visualItemRect(found[0]);
    QTest::mouseClick(g.DirectoryListBox1->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g.DirectoryListBox1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(g.Edit1->Text(), data.Path() + "/Sub");
    EXPECT_EQ(g.DirectoryListBox1->Directory(), data.Path() + "/Sub");
    EXPECT_EQ(g.FileListBox1->Directory(), data.Path());  // until the next idle pass
    g.AppIdle();
    EXPECT_EQ(g.FileListBox1->Directory(), data.Path() + "/Sub");
    EXPECT_EQ(g.FileListBox1->FileName(0), "in.txt");

    g.DriveComboBox1->SetDrive("/");
    // The handler is called directly after the drive is set. Here both lists and Edit1 move at
    // once, with no idle pass in between.
    g.DriveComboBox1Change();
    EXPECT_EQ(g.DirectoryListBox1->Directory(), "/");
    EXPECT_EQ(g.FileListBox1->Directory(), "/");
    EXPECT_EQ(g.Edit1->Text(), "/");
}

TEST_F(TarvikWindow, LetterCaseModesAndOemConversion)
{
    TGrep& g = Start();
    // Changing the mode converts the text already in the field as well as what is typed later.
    g.RadioGroup2->Button(1)->click();
    EXPECT_EQ(g.Edit3->text(), "BEGIN");
    // The search directory is a path on disk: it keeps its letter case in every mode.
    EXPECT_EQ(g.Edit1->Case(), CharCase::Normal);
    g.Edit1->SetText("/tmp/Coll/abc");
    EXPECT_EQ(g.Edit1->Text(), "/tmp/Coll/abc");
    g.Edit3->setFocus();
    g.Edit3->setText("");
    // Real key events are needed here, since typed letters must be converted as well as text set
    // from code.
    Type(g.Edit3, QStringLiteral("ёж z"));
    EXPECT_EQ(g.Edit3->text(), QStringLiteral("ЁЖ Z"));
    g.RadioGroup2->Button(2)->click();
    EXPECT_EQ(g.Edit3->text(), QStringLiteral("ёж z"));
    EXPECT_EQ(g.Edit2->Case(), CharCase::Lower);
    EXPECT_EQ(g.Edit1->Text(), "/tmp/Coll/abc");
    g.RadioGroup2->Button(0)->click();
    g.Edit3->setText(QStringLiteral("Ab"));
    EXPECT_EQ(g.Edit3->text(), QStringLiteral("Ab"));

    // With no item selected the groups leave the flags and modes as they were.
    g.RadioGroup1->Button(1)->click();
    EXPECT_TRUE(Tarvikmf::OemFlag);
    // Clearing the selection and calling the handler by hand stands for a click with no item
    // chosen; OemFlag from the click before must survive it.
    g.RadioGroup1->SetItemIndex(-1);
    g.RadioGroup1Click();
    EXPECT_TRUE(Tarvikmf::OemFlag);
    EXPECT_FALSE(Tarvikmf::Koi8Flag);
    g.RadioGroup2->Button(1)->click();
    g.RadioGroup2->SetItemIndex(-1);
    g.RadioGroup2Click();
    EXPECT_EQ(g.Edit3->Case(), CharCase::Upper);
    // Back to normal mode, as upper case would otherwise change the letters "a" and "b" in the
    // conversion checks below.
    g.RadioGroup2->Button(0)->click();

    // Only what code page 866 holds stays in the phrase: "€" and "‰" become their DOS look-alikes,
    // a character Windows-1251 lacks becomes "?".
    g.Edit3->setText(QStringLiteral("a€‰中b"));
    EXPECT_EQ(g.Edit3->text(), QStringLiteral("aE%?b"));
    // Only the phrase field converts to code page 866; the mask keeps the "€".
    g.Edit2->setText(QStringLiteral("a€"));
    EXPECT_EQ(g.Edit2->text(), QStringLiteral("a€"));
}

TEST_F(TarvikWindow, MenuKeysAboutBoxAndHints)
{
    TGrep& g = Start();
    // Any text other than "begin" will do: if a later activation read the settings again, this
    // phrase would be overwritten.
    g.Edit3->setText("typed");
    QTest::keyClick(g.Button1, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(g.N3->isChecked());
    EXPECT_FALSE(g.N4->isChecked());
    QTest::keyClick(g.Button1, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(g.N4->isChecked());
    EXPECT_FALSE(g.N3->isChecked());

    bool shown = false;
    // The timer is set before F1 is sent, so that it can fire while the box is open and press OK
    // there. The shown flag also proves that this code ran at all.
    QTimer::singleShot(0, [&] {
        shown = about->isVisible();
        about->OKButton->click();
    });
    QTest::keyClick(g.Button1, Qt::Key_F1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Информация"));
    g.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&g));
    EXPECT_EQ(g.Edit3->text(), "typed");  // the first activation does not run again

    ui::Application::Instance()->SetHint(QStringLiteral("Выход из программы."));
    EXPECT_EQ(g.Panel2->text(), QStringLiteral("Выход из программы."));
    g.Button3->click();
    EXPECT_EQ(g.Edit2->text(), "*.*");
}

} // namespace
