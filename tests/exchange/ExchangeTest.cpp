// FindWindow and SendMessage between two real processes.
#include "PeerProcess.h"
#include "common/Messages.h"
#include "common/platform/WinMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <atomic>
#include <climits>
#include <filesystem>
#include <thread>

namespace {

using exchangetest::LogLines;
using exchangetest::Peer;
namespace fs = std::filesystem;

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Exchange : public ::testing::Test {
protected:
    testutil::TempDir tmp;
    std::string runDir = tmp.File("run");
    std::string log = tmp.File("peer.log");
    exchangetest::RunDirScope scope{runDir};

    // A window of this process, logging what it gets.
    std::vector<std::string> got;
    WinMessages::Handler Recorder()
    {
        return [this](unsigned msg, int wParam, long lParam) {
            got.push_back(std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        };
    }
};

TEST_F(Exchange, FindsByClassAndCaption)
{
    Peer peer({"--class", SearchToolWindowClass, "--caption", SearchToolCaption, "--log", log});
    std::string name = peer.WaitRegistered();
    ASSERT_FALSE(name.empty());
    const std::string caption = SearchToolCaption;
    struct Case { std::string cls; std::optional<std::string> caption; bool found; } cases[] = {
        {SearchToolWindowClass, caption, true},
        {SearchToolWindowClass, std::nullopt, true},
        {SearchToolWindowClass, caption + " ", false},
        {SearchToolWindowClass, caption.substr(0, caption.size() - 1), false},
        {SearchToolWindowClass, caption.substr(0, caption.size() - 2) + "1" + "7", false},
        {SearchToolWindowClass, "", false},
        {"TGre", std::nullopt, false},
        {EditorWindowClass, std::nullopt, false},
        {EditorWindowClass, caption, false},
    };
    for (const auto& c : cases) {
        auto w = c.caption ? WinMessages::FindWindow(c.cls, *c.caption) : WinMessages::FindWindow(c.cls);
        EXPECT_EQ(bool(w), c.found) << c.cls << " / " << c.caption.value_or("(any)");
        if (w) {
            EXPECT_EQ(w.Name(), name);
        }
    }
    WinMessages::SendMessage(WinMessages::FindWindow(SearchToolWindowClass, caption), WM_PROBESEARCHTOOL,
                             MessageWParam, MessageLParam);
    EXPECT_EQ(LogLines(log), std::vector<std::string>{"recv 1088 10 30"});

    // A program that ends takes its window with it.
    peer.Stop();
    EXPECT_FALSE(WinMessages::FindWindow(SearchToolWindowClass));
    EXPECT_TRUE(Entries(runDir).empty());
}

TEST_F(Exchange, ParametersArriveAsSent)
{
    Peer peer({"--class", EditorWindowClass, "--caption", "", "--log", log});
    ASSERT_FALSE(peer.WaitRegistered().empty());
    struct Case { unsigned msg; int w; long l; } cases[] = {
        {WM_LOADFOUNDFILE, 10, 30}, {WM_SEARCHTOOLCLOSED, 0, 0}, {2000, -1, -1}, {UINT_MAX, INT_MIN, LONG_MAX},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), c.msg, c.w, c.l);
        expected.push_back("recv " + std::to_string(c.msg) + " " + std::to_string(c.w) + " " + std::to_string(c.l));
        // Synchronous: the receiver has handled it when the send returns.
        EXPECT_EQ(LogLines(log), expected);
    }
}

TEST_F(Exchange, SendToNoWindowDoesNothing)
{
    WinMessages::SendMessage(WinMessages::Window(), WM_LOADFOUNDFILE, 10, 30);
    EXPECT_FALSE(WinMessages::FindWindow(EditorWindowClass));
    EXPECT_FALSE(fs::exists(runDir));  // a lookup makes no directory
    WinMessages::Registration own("TOther", "", Recorder());
    ASSERT_TRUE(own.Registered());
    EXPECT_FALSE(WinMessages::FindWindow(EditorWindowClass));
}

TEST_F(Exchange, AnswerSentBackIsHandledInsideTheSend)
{
    bool editorPresent = false;
    WinMessages::Registration tool(SearchToolWindowClass, SearchToolCaption, [&](unsigned msg, int, long) {
        if (msg == WM_EDITORHERE) editorPresent = true;
    });
    Peer editor({"--class", EditorWindowClass, "--caption", "Velmora16", "--log", log, "--on", "1087", "send",
                 SearchToolWindowClass, SearchToolCaption, "1086"});
    ASSERT_FALSE(editor.WaitRegistered().empty());
    WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), WM_SEARCHTOOLHERE, 10, 30);
    EXPECT_TRUE(editorPresent);
    EXPECT_EQ(LogLines(log), (std::vector<std::string>{"recv 1087 10 30", "done 1087"}));

    // A caption that differs: the answer goes nowhere, the send still returns.
    editorPresent = false;
    WinMessages::Registration other(SearchToolWindowClass, "Another caption", [&](unsigned, int, long) {
        editorPresent = true;
    });
    tool.Unregister();
    WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), WM_SEARCHTOOLHERE, 10, 30);
    EXPECT_FALSE(editorPresent);
    EXPECT_EQ(LogLines(log).size(), 4u);
}

TEST_F(Exchange, ThreeLevelsOfNesting)
{
    // 1 to the peer; within it 2 to us; within that 3 to the peer; within that 4 to us.
    std::vector<std::string> order;
    WinMessages::Registration self("TTest", "T", [&](unsigned msg, int, long) {
        order.push_back("got " + std::to_string(msg));
        if (msg == 2) {
            WinMessages::SendMessage(WinMessages::FindWindow("TPeer", "P"), 3, 0, 0);
            order.push_back("back in 2");
        }
    });
    Peer peer({"--class", "TPeer", "--caption", "P", "--log", log, "--on", "1", "send", "TTest", "T", "2", "--on",
               "3", "send", "TTest", "-", "4"});
    ASSERT_FALSE(peer.WaitRegistered().empty());
    WinMessages::SendMessage(WinMessages::FindWindow("TPeer", "P"), 1, 0, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"got 2", "got 4", "back in 2"}));
    EXPECT_EQ(LogLines(log), (std::vector<std::string>{"recv 1 0 0", "recv 3 0 0", "done 3", "done 1"}));
}

TEST_F(Exchange, ServeHandlesWhatArrivesWhileIdle)
{
    // The peer sends to us at its start, while we only serve; then we send to it.
    WinMessages::Registration self("TTest", "T", Recorder());
    Peer peer({"--class", "TPeer", "--caption", "P", "--log", log, "--send", "TTest", "T", "7"});
    std::string ready = peer.WaitRegistered([&] { self.Serve(); });
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(got, std::vector<std::string>{"7 10 30"});
    WinMessages::SendMessage(WinMessages::FindWindow("TPeer"), 8, 1, 2);
    EXPECT_EQ(LogLines(log), (std::vector<std::string>{"sent 7", "recv 8 1 2"}));
}

TEST_F(Exchange, ReceiverThatGoesAwayDuringASendReleasesTheSender)
{
    struct Case { const char* how; bool killFromOutside; } cases[] = {
        {"hang", true},   // killed while its handler runs
        {"exit", false},  // its program ends inside the handler
    };
    for (const auto& c : cases) {
        fs::remove(log);
        Peer peer({"--class", "TPeer", "--caption", "P", "--log", log, "--on", "5", c.how});
        ASSERT_FALSE(peer.WaitRegistered().empty()) << c.how;
        std::atomic<bool> done{false};
        std::thread killer;
        if (c.killFromOutside) {
            killer = std::thread([&] {
                while (!done && LogLines(log).empty()) ::usleep(2000);
                ::kill(peer.Pid(), SIGKILL);
            });
        }
        WinMessages::SendMessage(WinMessages::FindWindow("TPeer"), 5, 10, 30);
        done = true;
        if (killer.joinable()) killer.join();
        EXPECT_EQ(LogLines(log), std::vector<std::string>{"recv 5 10 30"}) << c.how;
        ::waitpid(peer.Pid(), nullptr, 0);
        // Never found again; the lookup removes what the crash left.
        EXPECT_FALSE(WinMessages::FindWindow("TPeer")) << c.how;
        EXPECT_TRUE(Entries(runDir).empty()) << c.how;
    }
}

TEST_F(Exchange, StaleRegistrationsAreIgnoredAndRemoved)
{
    // A live window, registered first.
    Peer live({"--class", "TPeer", "--caption", "P", "--log", log});
    std::string liveName = live.WaitRegistered();
    ASSERT_FALSE(liveName.empty());

    // A window whose program was killed, registered later.
    Peer dead({"--class", "TPeer", "--caption", "P"});
    std::string deadName = dead.WaitRegistered();
    ASSERT_FALSE(deadName.empty());
    WinMessages::Window before = WinMessages::FindWindow("TPeer");
    EXPECT_EQ(before.Name(), deadName);  // the last registered
    dead.Kill();

    // A socket nobody listens on under the newest possible name, a half-made registration of a process
    // that is gone, a regular file and names that are no registration.
    const std::string staleName = Hex("TPeer") + "." + Hex("P") + ".ffffffffffffffff.1";
    {
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = runDir + "/" + staleName;
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        std::strcpy(addr.sun_path, path.c_str());
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
        ::close(s);
    }
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string halfMade = "t." + std::to_string(gone) + ".0";
    testutil::WriteFile(runDir + "/" + halfMade, "");
    const std::string plainFile = Hex("TPeer") + "." + Hex("P") + ".fffffffffffffffe.1";
    testutil::WriteFile(runDir + "/" + plainFile, "not a socket");
    testutil::WriteFile(runDir + "/zz.not.hex.1", "");
    testutil::WriteFile(runDir + "/garbage", "");

    // The send to the window looked up before the crash returns at once.
    WinMessages::SendMessage(before, 1, 10, 30);
    auto w = WinMessages::FindWindow("TPeer", "P");
    EXPECT_EQ(w.Name(), liveName);
    WinMessages::SendMessage(w, 2, 10, 30);
    EXPECT_EQ(LogLines(log), std::vector<std::string>{"recv 2 10 30"});
    std::vector<std::string> left{"garbage", liveName, plainFile, "zz.not.hex.1"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(runDir), left);
}

TEST_F(Exchange, EveryLookupFindsTheNewestLiveWindow)
{
    std::string log2 = tmp.File("peer2.log");
    Peer first({"--class", EditorWindowClass, "--caption", "", "--log", log});
    ASSERT_FALSE(first.WaitRegistered().empty());
    auto second = std::make_unique<Peer>(std::vector<std::string>{"--class", EditorWindowClass, "--caption", "",
                                                                   "--log", log2});
    ASSERT_FALSE(second->WaitRegistered().empty());
    WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), 1, 0, 0);
    second.reset();
    WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), 2, 0, 0);
    EXPECT_EQ(LogLines(log2), std::vector<std::string>{"recv 1 0 0"});
    EXPECT_EQ(LogLines(log), std::vector<std::string>{"recv 2 0 0"});
}

TEST_F(Exchange, OwnWindowsAreFoundAndReachedDirectly)
{
    WinMessages::Registration self(EditorWindowClass, "Velmora16", Recorder());
    ASSERT_TRUE(self.Registered());
    auto w = WinMessages::FindWindow(EditorWindowClass);
    EXPECT_EQ(w, self.Self());
    WinMessages::SendMessage(w, WM_SEARCHTOOLHERE, 10, 30);
    EXPECT_EQ(got, std::vector<std::string>{"1087 10 30"});
    self.Unregister();
    EXPECT_FALSE(WinMessages::FindWindow(EditorWindowClass));
    WinMessages::SendMessage(w, WM_SEARCHTOOLHERE, 10, 30);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(Entries(runDir).empty());
}

TEST_F(Exchange, DirectoryIsPrivateToTheUser)
{
    {
        WinMessages::Registration w("TTest", "", Recorder());
        ASSERT_TRUE(w.Registered());
        struct stat st;
        ASSERT_EQ(::stat(runDir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
    // Opened up by someone: closed again before use.
    ::chmod(runDir.c_str(), 0755);
    {
        WinMessages::Registration w("TTest", "", Recorder());
        EXPECT_TRUE(w.Registered());
        struct stat st;
        ASSERT_EQ(::stat(runDir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // A symbolic link in its place is not used.
    fs::remove_all(runDir);
    fs::create_directory(tmp.File("elsewhere"));
    fs::create_directory_symlink(tmp.File("elsewhere"), runDir);
    WinMessages::Registration w("TTest", "", Recorder());
    EXPECT_FALSE(w.Registered());
    EXPECT_TRUE(Entries(tmp.File("elsewhere")).empty());
    EXPECT_FALSE(WinMessages::FindWindow("TTest"));
}

// Serves our windows until the peer says something.
std::string ReadServing(Peer& peer, WinMessages::Registration& reg)
{
    return peer.ReadLine([&] { reg.Serve(); });
}

TEST_F(Exchange, PeerOfAnotherUserIsRefused)
{
    auto other = exchangetest::OtherUser();
    if (!other) GTEST_SKIP() << "needs the superuser, to run a peer as another user";
    std::string tmpl = (fs::temp_directory_path() / "velmora16-other-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string otherDir = tmpl;
    ASSERT_EQ(::chown(otherDir.c_str(), other->uid, other->gid), 0);
    struct Cleanup { std::string d; ~Cleanup() { fs::remove_all(d); } } cleanup{otherDir};

    // Our window, reached through a link in a place the other user can get to: the connection gets
    // through, and the receiver drops it unheard when it sees whose it is.
    WinMessages::Registration self(EditorWindowClass, "", Recorder());
    ASSERT_TRUE(self.Registered());
    const std::string link = otherDir + "/w";
    ASSERT_EQ(::link((runDir + "/" + self.Self().Name()).c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), other->uid, other->gid), 0);
    {
        Peer stranger({"--rawsend", link, "1087"}, other);
        if (stranger.StartErrno() == EACCES) GTEST_SKIP() << "the peer program is out of the other user's reach";
        EXPECT_EQ(ReadServing(stranger, self), "closed");
        EXPECT_TRUE(got.empty());
    }
    {
        // The same bytes from our own user are heard.
        Peer friendly({"--rawsend", link, "1087"});
        EXPECT_EQ(ReadServing(friendly, self), "replied");
        EXPECT_EQ(got, std::vector<std::string>{"1087 10 30"});
    }

    // The other user's window: its directory is not ours, and its socket moved into ours is still not
    // reached, even when the file is made to look like ours.
    const std::string otherLog = otherDir + "/peer.log";
    Peer stranger({"--class", EditorWindowClass, "--caption", "x", "--log", otherLog}, other, otherDir);
    std::string name = stranger.WaitRegistered();
    ASSERT_FALSE(name.empty());
    {
        exchangetest::RunDirScope theirs(otherDir);
        EXPECT_FALSE(WinMessages::FindWindow(EditorWindowClass, "x"));
    }
    self.Unregister();
    const std::string moved = runDir + "/" + name;
    ASSERT_EQ(::rename((otherDir + "/" + name).c_str(), moved.c_str()), 0);
    EXPECT_FALSE(WinMessages::FindWindow(EditorWindowClass, "x"));
    ASSERT_EQ(::lchown(moved.c_str(), ::geteuid(), ::getegid()), 0);
    EXPECT_FALSE(WinMessages::FindWindow(EditorWindowClass, "x"));
    EXPECT_TRUE(LogLines(otherLog).empty());
}

// A connection straight to a registration, as any program of this user could make.
int Dial(const std::string& path)
{
    int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

std::string RequestBytes(unsigned msg)
{
    std::string req = "V16M";
    for (int i = 0; i < 4; ++i) req += char((msg >> (8 * i)) & 0xFF);
    req += std::string("\x0A\0\0\0\x1E\0\0\0\0\0\0\0", 12);
    return req;
}

// What the receiver did with a connection so far: "open" (still waiting), "closed", or "replied".
std::string Fate(int sock)
{
    char buf[8];
    ssize_t n = ::recv(sock, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return "open";
    if (n == 4 && std::memcmp(buf, "V16R", 4) == 0) return "replied";
    return "closed";
}

// Requests are read without waiting: one that arrives in pieces is handled once whole, and a silent
// connection costs the receiver nothing until its time is up.
TEST_F(Exchange, RequestsArriveInPiecesWithoutBlocking)
{
    WinMessages::Registration self("TTest", "T", Recorder());
    const std::string path = runDir + "/" + self.Self().Name();
    int silent = Dial(path), slow = Dial(path);
    ASSERT_GE(silent, 0);
    ASSERT_GE(slow, 0);
    const std::string req = RequestBytes(7);
    ASSERT_EQ(::send(slow, req.data(), 3, 0), 3);
    self.Serve();
    ASSERT_EQ(::send(slow, req.data() + 3, 12, 0), 12);
    self.Serve();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(Fate(slow), "open");
    ASSERT_EQ(::send(slow, req.data() + 15, 5, 0), 5);
    self.Serve();
    EXPECT_EQ(got, std::vector<std::string>{"7 10 30"});
    EXPECT_EQ(Fate(slow), "replied");
    EXPECT_EQ(Fate(silent), "open");

    // Bytes that are no request are dropped at once.
    int junk = Dial(path);
    ASSERT_EQ(::send(junk, "GET /", 5, 0), 5);
    self.Serve();
    EXPECT_EQ(Fate(junk), "closed");

    // The silent one has 2 s in all: the registration's descriptor wakes the loop when they are up.
    pollfd p{self.Fd(), POLLIN, 0};
    auto start = std::chrono::steady_clock::now();
    while (Fate(silent) == "open" && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        ASSERT_GE(::poll(&p, 1, 5000), 0);
        self.Serve();
    }
    EXPECT_EQ(Fate(silent), "closed");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    for (int fd : {silent, slow, junk}) ::close(fd);
}

// At most 16 connections wait for their requests; a newcomer pushes the oldest out, so silent
// connections can never keep a real request from being answered.
TEST_F(Exchange, AtMostSixteenWaitAndTheOldestGoesFirst)
{
    WinMessages::Registration self("TTest", "T", Recorder());
    const std::string path = runDir + "/" + self.Self().Name();
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(Dial(path));
        ASSERT_GE(silent.back(), 0);
    }
    self.Serve();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Fate(silent[i]), i < 4 ? "closed" : "open") << i;
    int real = Dial(path);
    const std::string req = RequestBytes(9);
    ASSERT_EQ(::send(real, req.data(), req.size(), 0), ssize_t(req.size()));
    self.Serve();
    EXPECT_EQ(got, std::vector<std::string>{"9 10 30"});
    EXPECT_EQ(Fate(real), "replied");
    EXPECT_EQ(Fate(silent[4]), "closed");
    EXPECT_EQ(Fate(silent[5]), "open");
    for (int fd : silent) ::close(fd);
    ::close(real);
}

} // namespace
