// The search tool's half of the exchange with the editor, against a stand-in editor window registered in
// this process: what reaches the editor, in which order, what the hand-off key holds meanwhile, and what
// the tool starts when no editor answers.
#include "GrepFixture.h"
#include "search/Tarvikmf.h"

#include "common/Messages.h"
#include "common/platform/IniFile.h"
#include "common/platform/WinExec.h"
#include "common/platform/WinMessages.h"
#include "common/ui/Dialogs.h"
#include "common/ui/Text.h"
#include "search/About16.h"
#include "search/SearchControls.h"
#include "search/SearchEngine.h"
#include "support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Ansi(const char* utf8) { return ui::ToAnsi(QString::fromUtf8(utf8)); }

std::string HandOffValue()
{
    return Platform::IniFile(HandOffIniName).ReadString(HandOffSection, HandOffKey, "<absent>");
}

// A stand-in for the editor's frame: registered under its class, it answers as the editor does (its
// answer reaches the tool while the tool still waits in its send), takes and empties the key on
// WM_LOADFOUNDFILE, and records each message with the key's value at the moment it arrived.
struct FakeEditor {
    struct Received {
        unsigned msg;
        int wParam;
        long lParam;
        std::string key;
        bool operator==(const Received&) const = default;
    };
    bool answers = true;
    std::vector<Received> received;
    std::function<void(unsigned)> during;  // runs inside the handler, while the tool waits

    WinMessages::Registration reg{EditorWindowClass, "", [this](unsigned msg, int w, long l) {
        received.push_back({msg, w, l, HandOffValue()});
        if (answers && (msg == WM_SEARCHTOOLHERE || msg == WM_LOADFOUNDFILE))
            WinMessages::SendMessage(WinMessages::FindWindow(SearchToolWindowClass, SearchToolCaption),
                                     WM_EDITORHERE, MessageWParam, MessageLParam);
        if (msg == WM_LOADFOUNDFILE) Platform::IniFile(HandOffIniName).WriteString(HandOffSection, HandOffKey, "");
        if (during) during(msg);
    }};

    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> out;
        for (const auto& r : received) out.push_back(r.msg);
        return out;
    }
};

FakeEditor::Received Here(const std::string& key) { return {WM_SEARCHTOOLHERE, 10, 30, key}; }
FakeEditor::Received Load(const std::string& key) { return {WM_LOADFOUNDFILE, 10, 30, key}; }

class HandOff : public GrepTest {
protected:
    void SetUp() override
    {
        GrepTest::SetUp();
        if (const char* d = std::getenv("VELMORA16_RUNDIR")) savedRunDir = d;
        ::setenv("VELMORA16_RUNDIR", (run.Path() + "/windows").c_str(), 1);
        // Never the real editor: a start is only recorded.
        Platform::SetWinExecHook([this](const std::vector<std::string>& args) {
            started.push_back(args);
            return 33u;
        });
    }
    void TearDown() override
    {
        GrepTest::TearDown();
        Platform::SetWinExecHook({});
        if (savedRunDir.empty()) ::unsetenv("VELMORA16_RUNDIR");
        else ::setenv("VELMORA16_RUNDIR", savedRunDir.c_str(), 1);
    }


    // Searches the data directory for "needle"; every file written with it is listed.
    void Search()
    {
        grep->Edit1->SetText(data.Path());
        grep->Edit3->SetText("needle");
        grep->Edit2->SetText("*.*");
        grep->Button1Click();
    }
    // The listed path of a found file, as the list shows it.
    std::string Listed(const std::string& name) const { return data.Path() + "/" + name; }

    void DoubleClick(const std::string& listed)
    {
        auto found = grep->ListBox1->findItems(ui::FromAnsi(listed), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << listed;
        QRect r = grep->ListBox1->visualItemRect(found[0]);
        QTest::mouseClick(grep->ListBox1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grep->ListBox1->viewport(), Qt::LeftButton, {}, r.center());
    }

    static bool ToolFound() { return bool(WinMessages::FindWindow(SearchToolWindowClass, SearchToolCaption)); }

    testutil::TempDir run;
    std::string savedRunDir;
    std::vector<std::vector<std::string>> started;
};

TEST_F(HandOff, TheWindowIsFoundByClassAndExactCaptionUntilItCloses)
{
    EXPECT_FALSE(ToolFound());
    TGrep& g = Start();
    EXPECT_EQ(g.windowTitle(), QString::fromUtf8(SearchToolCaptionUtf8));
    EXPECT_EQ(ui::ToAnsi(g.windowTitle()), SearchToolCaption);
    EXPECT_TRUE(ToolFound());
    EXPECT_TRUE(WinMessages::FindWindow(SearchToolWindowClass));
    EXPECT_FALSE(WinMessages::FindWindow(SearchToolWindowClass, Ansi("Поиск слов и фраз для работы с Velmora")));
    EXPECT_FALSE(WinMessages::FindWindow(EditorWindowClass));
    g.close();
    EXPECT_FALSE(ToolFound());
}

TEST_F(HandOff, AnnouncesItselfOnceAfterTheSettingsAreRead)
{
    win.Write("TARVIK16.INI", "[" + Tarvikmf::SettingsSection() + "]\r\nExpression=stored\r\n");
    FakeEditor editor;
    QString phraseThen, directoryThen;
    editor.during = [&](unsigned msg) {
        if (msg != WM_SEARCHTOOLHERE) return;
        phraseThen = grep->Edit3->text();
        directoryThen = grep->Edit1->text();
    };
    Start();
    EXPECT_EQ(editor.received, std::vector<FakeEditor::Received>{Here("<absent>")});
    EXPECT_TRUE(Tarvikmf::EditorPresent);
    // The settings were in place, the search directory not yet.
    EXPECT_EQ(phraseThen, QStringLiteral("stored"));
    EXPECT_EQ(directoryThen, QStringLiteral("Edit1"));
    EXPECT_NE(grep->Edit1->text(), QStringLiteral("Edit1"));

    // Coming back from another window is no new announcement.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    grep->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grep.get()));
    EXPECT_EQ(editor.received.size(), 1u);
}

TEST_F(HandOff, AnEditorStartedLaterLearnsOfTheToolThroughItsProbe)
{
    Start();
    EXPECT_FALSE(Tarvikmf::EditorPresent);  // the announcement reached nobody
    FakeEditor editor;
    const WinMessages::Window tool = WinMessages::FindWindow(SearchToolWindowClass, SearchToolCaption);
    ASSERT_TRUE(tool);
    WinMessages::SendMessage(tool, WM_PROBESEARCHTOOL, MessageWParam, MessageLParam);
    EXPECT_EQ(editor.received, std::vector<FakeEditor::Received>{Here("<absent>")});
    EXPECT_TRUE(Tarvikmf::EditorPresent);

    // WM_EDITORHERE alone sets the flag; numbers nobody handles change nothing.
    Tarvikmf::EditorPresent = false;
    WinMessages::SendMessage(tool, 1099, MessageWParam, MessageLParam);
    WinMessages::SendMessage(tool, WM_LOADFOUNDFILE, MessageWParam, MessageLParam);
    EXPECT_FALSE(Tarvikmf::EditorPresent);
    WinMessages::SendMessage(tool, WM_EDITORHERE, MessageWParam, MessageLParam);
    EXPECT_TRUE(Tarvikmf::EditorPresent);
    EXPECT_EQ(editor.received.size(), 1u);
}

TEST_F(HandOff, ADoubleClickHandsTheFileToTheRunningEditor)
{
    data.Write("found.txt", "a needle here\r\n");
    data.Write("другой.txt", "and a needle\r\n");
    FakeEditor editor;
    Start();
    Search();
    ASSERT_EQ(grep->ListBox1->count(), 2);
    editor.received.clear();

    DoubleClick(Listed("found.txt"));
    // The key was written only after the editor answered the probe, and emptied by the editor.
    EXPECT_EQ(editor.received,
              (std::vector<FakeEditor::Received>{Here("<absent>"), Load(Listed("found.txt"))}));
    EXPECT_EQ(HandOffValue(), "");
    EXPECT_TRUE(started.empty());

    // The same file twice is handed twice; the next one its own path.
    DoubleClick(Listed("found.txt"));
    DoubleClick(Listed(Ansi("другой.txt")));
    EXPECT_EQ(editor.received,
              (std::vector<FakeEditor::Received>{Here("<absent>"), Load(Listed("found.txt")), Here(""),
                                                 Load(Listed("found.txt")), Here(""), Load(Listed(Ansi("другой.txt")))}));
    EXPECT_TRUE(started.empty());
}

// Started in "abc" with its twin "ABC" beside it: the directory, the list and the handed path are those
// of "abc" as the disk spells it, for the running editor and for one that is started.
TEST_F(HandOff, TwinDirectoriesAreHandedOffAsThemselves)
{
    ASSERT_EQ(::mkdir(data.File("coll").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(data.File("coll/abc").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(data.File("coll/ABC").c_str(), 0755), 0);
    data.Write("coll/abc/lower_only.txt", "a needle\r\n");
    data.Write("coll/ABC/upper_only.txt", "a needle\r\n");
    const std::string abc = data.Path() + "/coll/abc";
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(abc.c_str()), 0);
    FakeEditor editor;
    Start();
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_EQ(grep->Edit1->Text(), abc);
    grep->Edit3->SetText("needle");
    grep->Button1Click();
    ASSERT_EQ(grep->ListBox1->count(), 1);
    EXPECT_EQ(ui::ToAnsi(grep->ListBox1->item(0)->text()), abc + "/lower_only.txt");
    editor.received.clear();
    DoubleClick(abc + "/lower_only.txt");
    EXPECT_EQ(editor.received,
              (std::vector<FakeEditor::Received>{Here("<absent>"), Load(abc + "/lower_only.txt")}));
}

TEST_F(HandOff, WithNoEditorTheDoubleClickStartsOneWithTheWholePath)
{
    // Native names (UTF-8); the started editor gets each as one argument, its letter case as on disk.
    const char* names[] = {"plain.txt", "Mixed Case.TXT", "два слова.txt", "quote\"d;$HOME & more.txt"};
    for (const char* n : names) data.Write(n, "needle\r\n");
    Start();
    Search();
    ASSERT_EQ(grep->ListBox1->count(), 4);
    for (const char* n : names) {
        SCOPED_TRACE(n);
        started.clear();
        DoubleClick(Listed(Ansi(n)));
        EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"VELMO16.EXE", Ansi((data.Path() + "/" + n).c_str())}}));
    }
    EXPECT_EQ(HandOffValue(), "<absent>");
}

TEST_F(HandOff, AnEditorWindowThatStopsAnsweringGetsANewEditorStarted)
{
    data.Write("found.txt", "needle\r\n");
    FakeEditor editor;
    Start();
    ASSERT_TRUE(Tarvikmf::EditorPresent);  // it answered the announcement
    Search();
    editor.answers = false;
    editor.received.clear();
    DoubleClick(Listed("found.txt"));
    EXPECT_EQ(editor.received, std::vector<FakeEditor::Received>{Here("<absent>")});
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"VELMO16.EXE", data.File("found.txt")}}));
    EXPECT_EQ(HandOffValue(), "<absent>");
    EXPECT_FALSE(Tarvikmf::EditorPresent);
}

TEST_F(HandOff, WithNoEntrySelectedTheProbeGoesOutAndTheListsErrorEndsIt)
{
    for (bool withEditor : {true, false}) {
        SCOPED_TRACE(withEditor);
        auto editor = withEditor ? std::make_unique<FakeEditor>() : nullptr;
        ui::ScriptedDialogs dialogs;
        if (!grep) Start();
        if (editor) editor->received.clear();
        QTest::mouseDClick(grep->ListBox1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("List index out of bounds."));
        EXPECT_EQ(dialogs.calls[0].flags, unsigned(ui::MB_OK | ui::MB_ICONSTOP));
        if (editor) {
            EXPECT_EQ(editor->received, std::vector<FakeEditor::Received>{Here("<absent>")});
        }
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(HandOffValue(), "<absent>");
    }
}

TEST_F(HandOff, AKeyThatCannotBeWrittenEndsTheHandOffBeforeTheLoadMessage)
{
    data.Write("found.txt", "needle\r\n");
    ::mkdir(win.File("TARVIK16.INI").c_str(), 0755);  // a directory where the file would be
    FakeEditor editor;
    Start();
    Search();
    editor.received.clear();
    ui::ScriptedDialogs dialogs;
    DoubleClick(Listed("found.txt"));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_TRUE(dialogs.calls[0].text.startsWith(QStringLiteral("Unable to write to "))) << dialogs.calls[0].text.toStdString();
    EXPECT_EQ(editor.Messages(), std::vector<unsigned>{WM_SEARCHTOOLHERE});
    EXPECT_TRUE(started.empty());
    grep->close();  // its error box too while the dialogs are scripted
    grep.reset();
}

TEST_F(HandOff, ClosingSendsOneNoticeAfterAllSettingsAreWritten)
{
    FakeEditor editor;
    std::vector<std::string> settingsThen;
    editor.during = [&](unsigned msg) {
        if (msg != WM_SEARCHTOOLCLOSED) return;
        Platform::IniFile ini("TARVIK16.INI");
        for (const char* key : {"Expression", "FileMask", "CaseSensitive", "SubDirs", "TabEnab", "Codir", "CaseEnter"})
            settingsThen.push_back(ini.ReadString(Tarvikmf::SettingsSection(), key, "<absent>"));
    };
    TGrep& g = Start();
    g.Edit3->SetText("changed");
    g.RadioGroup1->SetItemIndex(0);
    editor.received.clear();
    g.close();
    EXPECT_EQ(editor.received, (std::vector<FakeEditor::Received>{{WM_SEARCHTOOLCLOSED, 0, 0, "<absent>"}}));
    EXPECT_EQ(settingsThen, (std::vector<std::string>{"changed", "*.*", "1", "1", "1", "0", "0"}));
    // The closed window answers no probe.
    EXPECT_FALSE(ToolFound());
}

TEST_F(HandOff, SettingsThatCannotBeWrittenSendNoNotice)
{
    ::mkdir(win.File("TARVIK16.INI").c_str(), 0755);
    FakeEditor editor;
    ui::ScriptedDialogs dialogs;
    Start().close();
    grep.reset();
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(editor.Messages(), std::vector<unsigned>{WM_SEARCHTOOLHERE});
}

} // namespace
