// A widget window in the exchange: registered while it lives, its messages dispatched by number from the
// event loop and from inside this program's own sends.
#include "PeerProcess.h"
#include "common/Messages.h"
#include "common/platform/Errors.h"
#include "common/ui/Dialogs.h"
#include "common/ui/WindowMessages.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using exchangetest::LogLines;
using exchangetest::Peer;

void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

class WindowMessagesTest : public ::testing::Test {
protected:
    testutil::TempDir tmp;
    std::string runDir = tmp.File("run");
    std::string log = tmp.File("peer.log");
    exchangetest::RunDirScope scope{runDir};
};

TEST_F(WindowMessagesTest, DispatchesByNumberAndIgnoresTheRest)
{
    QWidget window;
    auto* messages = new ui::WindowMessages(&window, SearchToolWindowClass, SearchToolCaption);
    ASSERT_TRUE(messages->Registered());
    std::vector<std::string> got;
    messages->On(WM_EDITORHERE, [&](int w, long l) { got.push_back("here " + std::to_string(w) + " " + std::to_string(l)); });
    messages->On(WM_PROBESEARCHTOOL, [&](int, long) { got.push_back("probe"); });

    // 1090 has no handler: ignored, and its send returns like the others.
    Peer editor({"--log", log, "--send", SearchToolWindowClass, SearchToolCaption, "1086", "--send",
                 SearchToolWindowClass, SearchToolCaption, "1090", "--send", SearchToolWindowClass,
                 SearchToolCaption, "1088"});
    EXPECT_TRUE(editor.WaitReady(Pump));
    EXPECT_EQ(got, (std::vector<std::string>{"here 10 30", "probe"}));
    EXPECT_EQ(LogLines(log), (std::vector<std::string>{"sent 1086", "sent 1090", "sent 1088"}));

    std::vector<unsigned> other;
    messages->OnOther([&](unsigned msg, int, long) { other.push_back(msg); });
    Peer again({"--send", SearchToolWindowClass, "-", "1090"});
    EXPECT_TRUE(again.WaitReady(Pump));
    EXPECT_EQ(other, std::vector<unsigned>{1090});
}

TEST_F(WindowMessagesTest, AnswerReachesTheWindowWhileItsSendWaits)
{
    QWidget window;
    auto* messages = new ui::WindowMessages(&window, SearchToolWindowClass, SearchToolCaption);
    bool editorPresent = false;
    messages->On(WM_EDITORHERE, [&](int, long) { editorPresent = true; });
    Peer editor({"--class", EditorWindowClass, "--caption", "", "--on", "1087", "send", SearchToolWindowClass,
                 SearchToolCaption, "1086"});
    ASSERT_FALSE(editor.WaitRegistered().empty());
    WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), WM_SEARCHTOOLHERE, MessageWParam,
                             MessageLParam);
    EXPECT_TRUE(editorPresent);
}

TEST_F(WindowMessagesTest, WaitingSendHandlesNoOtherEvents)
{
    QWidget window;
    new ui::WindowMessages(&window, SearchToolWindowClass, SearchToolCaption);
    Peer editor({"--class", EditorWindowClass, "--caption", "", "--on", "7", "sleep", "300"});
    ASSERT_FALSE(editor.WaitRegistered().empty());
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), 7, 0, 0);
    EXPECT_FALSE(timerRan);
    for (int i = 0; i < 100 && !timerRan; ++i) Pump();
    EXPECT_TRUE(timerRan);
}

// The error box of a failing handler is shown while the sender still waits.
class BoxWatcher : public ui::ScriptedDialogs {
public:
    std::string log;
    std::vector<std::string> logAtBox;
    int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) override
    {
        logAtBox = LogLines(log).empty() ? std::vector<std::string>{} : LogLines(log);
        return ScriptedDialogs::MessageBox(parent, text, caption, flags);
    }
};

TEST_F(WindowMessagesTest, HandlerErrorShowsTheBoxBeforeTheSendReturns)
{
    BoxWatcher dialogs;
    dialogs.log = log;
    dialogs.AnswerButton(ui::IDOK);
    QWidget window;
    auto* messages = new ui::WindowMessages(&window, EditorWindowClass, "Velmora16");
    messages->On(WM_LOADFOUNDFILE, [](int, long) { throw Platform::EFOpenError("/nowhere/A.TXT"); });
    bool after = false;
    messages->On(WM_SEARCHTOOLHERE, [&](int, long) { after = true; });
    Peer tool({"--log", log, "--send", EditorWindowClass, "-", "1084", "--send", EditorWindowClass, "-", "1087"});
    EXPECT_TRUE(tool.WaitReady(Pump));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Cannot open file /nowhere/A.TXT."));
    EXPECT_TRUE(dialogs.logAtBox.empty());  // the sender had not returned yet
    EXPECT_EQ(LogLines(log), (std::vector<std::string>{"sent 1084", "sent 1087"}));
    EXPECT_TRUE(after);  // the program goes on
}

TEST_F(WindowMessagesTest, WindowThatGoesIsNotFoundAgain)
{
    auto* window = new QWidget;
    new ui::WindowMessages(window, SearchToolWindowClass, SearchToolCaption);
    EXPECT_TRUE(WinMessages::FindWindow(SearchToolWindowClass, SearchToolCaption));
    delete window;
    EXPECT_FALSE(WinMessages::FindWindow(SearchToolWindowClass, SearchToolCaption));
    EXPECT_TRUE(std::filesystem::is_empty(runDir));

    QWidget next;
    auto* messages = new ui::WindowMessages(&next, SearchToolWindowClass, SearchToolCaption);
    EXPECT_EQ(WinMessages::FindWindow(SearchToolWindowClass, SearchToolCaption), messages->Self());
    messages->Unregister();
    EXPECT_FALSE(WinMessages::FindWindow(SearchToolWindowClass));
}

// Peers that connect and say nothing, or trickle their request in, never hold the window's event loop:
// with twenty of them waiting at once, a request of the other program is answered within its 2 s.
TEST_F(WindowMessagesTest, SilentAndTricklingPeersNeverFreezeTheWindow)
{
    QWidget window;
    auto* messages = new ui::WindowMessages(&window, SearchToolWindowClass, SearchToolCaption);
    std::vector<std::string> got;
    messages->On(WM_EDITORHERE, [&](int, long) { got.push_back("here"); });
    messages->On(WM_PROBESEARCHTOOL, [&](int, long) { got.push_back("probe"); });
    const std::string path = runDir + "/" + messages->Self().Name();

    std::vector<std::unique_ptr<Peer>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_unique<Peer>(std::vector<std::string>{"--silent", path}));
        ASSERT_EQ(silent.back()->ReadLine(Pump), "connected") << i;
    }
    // A byte every 300 ms: the request would be whole after 6 s.
    Peer trickling({"--trickle", path, "1088", "300"});

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    auto start = std::chrono::steady_clock::now();
    Peer editor({"--log", log, "--send", SearchToolWindowClass, SearchToolCaption, "1086"});
    EXPECT_TRUE(editor.WaitReady(Pump));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(got, std::vector<std::string>{"here"});
    EXPECT_EQ(LogLines(log), std::vector<std::string>{"sent 1086"});

    // The trickling request runs out of time unanswered; meanwhile the loop goes on.
    EXPECT_EQ(trickling.ReadLine(Pump), "closed");
    EXPECT_EQ(got, std::vector<std::string>{"here"});
    EXPECT_GT(ticks, 20);
    // Every silent peer is given up in the end.
    for (auto& p : silent) EXPECT_EQ(p->ReadLine(Pump), "closed");

    // A request that trickles in within its time is answered.
    Peer quick({"--trickle", path, "1088", "20"});
    EXPECT_EQ(quick.ReadLine(Pump), "replied");
    EXPECT_EQ(got, (std::vector<std::string>{"here", "probe"}));
}

} // namespace
