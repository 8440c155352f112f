/*
 * Plays the search tool's side of the conversation with the editor: messages go to the editor's
 * registered window, file names pass through TARVIK16.INI, and the tests check windows, menu state
 * and the messages sent back. SendToEditor delivers a message and FakeSearchTool collects the
 * replies. An ini file that a test needs is written before the message that makes the editor read
 * it.
 */
#include "EditorFixture.h"

#include "common/Messages.h"
#include "common/platform/CodePages.h"
#include "common/platform/WinExec.h"
#include "common/platform/WinMessages.h"
#include "common/ui/Text.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QStatusTipEvent>
#include <QToolButton>

#include <vector>

namespace {

// A stand-in for the search tool's window: registered under its class and caption, it records what
// reaches it.
struct FakeSearchTool {
    std::vector<unsigned> received;
    // Declared after received, so the vector exists before the callback can fill it and outlives
    // the registration. The callback holds this, so the object must stay where it was built.
    WinMessages::Registration reg{SearchToolWindowClass, SearchToolCaption,
                                  [this](unsigned msg, int, long) { received.push_back(msg); }};
};

class ExchangeTest : public EditorTest {
protected:
    void SendToEditor(unsigned msg)
    {
        WinMessages::Window editor = WinMessages::FindWindow(EditorWindowClass);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(editor);
        WinMessages::SendMessage(editor, msg, MessageWParam, MessageLParam);
    }
};

TEST_F(ExchangeTest, HandOffOpensExactlyOneWindowAndEmptiesTheKey)
{
    FakeSearchTool tool;
    dir.Write("found.txt", "found");
    WriteIni("TARVIK16.INI", "[Load]\r\nFileName=" + File("found.txt") + "\r\n");
    SendToEditor(WM_SEARCHTOOLHERE);
    EXPECT_FALSE(Mainwi::SearchToolAbsent);
    EXPECT_FALSE(Item("N28")->isEnabled());
    SendToEditor(WM_LOADFOUNDFILE);
    ASSERT_EQ(Frame().MDIChildCount(), 1);
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), File("found.txt"));
    EXPECT_EQ(Frame().ActiveMDIChild()->Memo1->Model().Text(), "found");
    EXPECT_EQ(ReadIni("TARVIK16.INI"), "[Load]\r\nFileName=\r\n");
    // One answer for each message sent; the next test gets a single one for WM_LOADFOUNDFILE
    // alone.
    EXPECT_EQ(tool.received, (std::vector<unsigned>{WM_EDITORHERE, WM_EDITORHERE}));
}

TEST_F(ExchangeTest, LoadFoundFileWithTheKeyAbsentOpensNothing)
{
    FakeSearchTool tool;
    WriteIni("VELMO16.INI", "[NOBAK]\r\n" + std::string(CodePages::Ansi("Не создавать .BAK файл")) + "=1\r\n");
    Mainwi::NoBak = true;
    SendToEditor(WM_LOADFOUNDFILE);
    EXPECT_EQ(Frame().MDIChildCount(), 0);
    // No such file existed before: emptying the key creates it.
    EXPECT_EQ(ReadIni("TARVIK16.INI"), "[Load]\r\nFileName=\r\n");
    EXPECT_TRUE(Item("BAK1")->isChecked());
    EXPECT_TRUE(Button("SpeedButton14")->isChecked());
    EXPECT_EQ(tool.received, std::vector<unsigned>{WM_EDITORHERE});
}

TEST_F(ExchangeTest, AFileThatCannotBeLoadedShowsTheErrorWithTheKeyAlreadyEmpty)
{
    WriteIni("TARVIK16.INI", "[Load]\r\nFileName=" + File("gone.txt") + "\r\n");
    SendToEditor(WM_LOADFOUNDFILE);
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, ui::FromAnsi("Cannot open file " + File("gone.txt") + "."));
    EXPECT_EQ(ReadIni("TARVIK16.INI"), "[Load]\r\nFileName=\r\n");
    EXPECT_EQ(Frame().MDIChildCount(), 1);
}

TEST_F(ExchangeTest, ClosedNoticeAndProbes)
{
    FakeSearchTool tool;
    std::vector<std::vector<std::string>> started;
    // WinExec counts results above 31 as success, so 33 lets the editor take the tool as started.
    Platform::SetWinExecHook([&](const std::vector<std::string>& args) {
        started.push_back(args);
        return 33u;
    });
    Frame().N28Click();
    // The hook refers to the local vector, so it must be gone before the test returns.
    Platform::SetWinExecHook({});
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"TARVIK16.EXE"}}));
    EXPECT_FALSE(Mainwi::SearchToolAbsent);
    EXPECT_FALSE(Item("N28")->isEnabled());
    QStatusTipEvent hint(QStringLiteral("a"));
    QCoreApplication::sendEvent(&Frame(), &hint);
    EXPECT_TRUE(tool.received.empty());  // no probe while the tool is taken to run

    SendToEditor(WM_SEARCHTOOLCLOSED);
    EXPECT_TRUE(Mainwi::SearchToolAbsent);
    EXPECT_TRUE(Item("N28")->isEnabled());
    QStatusTipEvent other(QStringLiteral("b"));
    QCoreApplication::sendEvent(&Frame(), &other);
    // With the tool marked absent, a hint sends one probe and still reaches the status line.
    EXPECT_EQ(tool.received, std::vector<unsigned>{WM_PROBESEARCHTOOL});
    EXPECT_EQ(Frame().StatusLine->text(), QStringLiteral("b"));
}

TEST_F(ExchangeTest, MessagesNobodyHandlesAreIgnored)
{
    SendToEditor(1099);
    // The editor itself sends this one to the tool; arriving here it must not count as a sign that
    // the tool runs.
    SendToEditor(WM_EDITORHERE);
    EXPECT_EQ(Frame().MDIChildCount(), 0);
    EXPECT_TRUE(Mainwi::SearchToolAbsent);
}

} // namespace
