// The other program of the exchange tests: registers one window, logs what it receives and acts on it as
// told, and ends when its standard input closes.
//
//   exchange_peer [--class C --caption X] [--log FILE]
//                 [--on N send CLASS CAPTION M | --on N sleep MS | --on N hang | --on N exit]...
//                 [--send CLASS CAPTION M]...          (after registering; CAPTION "-" finds by class)
//   exchange_peer --rawsend PATH M                    (speaks the wire format to PATH directly)
//   exchange_peer --silent PATH                       (connects and says nothing)
//   exchange_peer --trickle PATH M MS                 (sends the request a byte every MS milliseconds)
//
// Standard output: "ready" once registered and the start-up sends are done; "replied" or "closed" for
// --rawsend and --trickle; "connected", then "closed" when the receiver gives the connection up, for
// --silent. Log lines: "recv N wParam lParam", "done N" after a handler's own send, "sent M".
#include "common/platform/WinMessages.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Action {
    std::string kind;  // send, sleep, hang, exit
    std::string cls, caption;
    unsigned msg = 0;
    unsigned ms = 0;
};

std::string logFile;

void Log(const std::string& line)
{
    if (logFile.empty()) return;
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::string l = line + "\n";
    (void)!::write(fd, l.data(), l.size());
    ::close(fd);
}

void Send(const std::string& cls, const std::string& caption, unsigned msg)
{
    auto w = caption == "-" ? WinMessages::FindWindow(cls) : WinMessages::FindWindow(cls, caption);
    WinMessages::SendMessage(w, msg, 10, 30);
}

// A connection to the registration at path, bypassing the sender's checks; -1 when unreachable.
int RawConnect(const char* path)
{
    int pathFd = ::open(path, O_PATH | O_CLOEXEC);
    int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "/proc/self/fd/%d", pathFd);
    if (pathFd < 0 || ::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    return sock;
}

void Request(unsigned char (&req)[20], unsigned msg)
{
    std::memset(req, 0, sizeof req);
    std::memcpy(req, "V16M", 4);
    for (int i = 0; i < 4; ++i) req[4 + i] = (msg >> (8 * i)) & 0xFF;
    req[8] = 10;
    req[12] = 30;
}

int AwaitReply(int sock)
{
    char reply[4];
    std::size_t got = 0;
    while (got < sizeof reply) {
        ssize_t n = ::recv(sock, reply + got, sizeof reply - got, 0);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    std::printf(got == sizeof reply && std::memcmp(reply, "V16R", 4) == 0 ? "replied\n" : "closed\n");
    return 0;
}

// The raw form of a send, without any of the sender's checks, to show what the receiver accepts.
int RawSend(const char* path, unsigned msg)
{
    int sock = RawConnect(path);
    if (sock < 0) {
        std::printf("unreachable\n");
        return 1;
    }
    unsigned char req[20];
    Request(req, msg);
    (void)!::send(sock, req, sizeof req, MSG_NOSIGNAL);
    return AwaitReply(sock);
}

int Trickle(const char* path, unsigned msg, unsigned ms)
{
    int sock = RawConnect(path);
    if (sock < 0) {
        std::printf("unreachable\n");
        return 1;
    }
    unsigned char req[20];
    Request(req, msg);
    for (unsigned char b : req) {
        if (::send(sock, &b, 1, MSG_NOSIGNAL) != 1) break;
        ::usleep(ms * 1000);
    }
    return AwaitReply(sock);
}

// Holds a connection open without a word until the receiver drops it or the input closes.
int Silent(const char* path)
{
    int sock = RawConnect(path);
    if (sock < 0) {
        std::printf("unreachable\n");
        return 1;
    }
    std::printf("connected\n");
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sock, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        char buf[64];
        if (fds[1].revents && ::recv(sock, buf, sizeof buf, 0) <= 0) {
            std::printf("closed\n");
            break;
        }
        if (fds[0].revents && ::read(STDIN_FILENO, buf, sizeof buf) <= 0) break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::string cls, caption;
    std::map<unsigned, Action> actions;
    std::vector<Action> sends;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--class") cls = next();
        else if (a == "--caption") caption = next();
        else if (a == "--log") logFile = next();
        else if (a == "--rawsend") {
            std::string path = next();
            return RawSend(path.c_str(), unsigned(std::stoul(next())));
        } else if (a == "--silent") {
            return Silent(next().c_str());
        } else if (a == "--trickle") {
            std::string path = next();
            unsigned msg = unsigned(std::stoul(next()));
            return Trickle(path.c_str(), msg, unsigned(std::stoul(next())));
        } else if (a == "--on") {
            unsigned n = unsigned(std::stoul(next()));
            Action act;
            act.kind = next();
            if (act.kind == "send") {
                act.cls = next();
                act.caption = next();
                act.msg = unsigned(std::stoul(next()));
            } else if (act.kind == "sleep") {
                act.ms = unsigned(std::stoul(next()));
            }
            actions[n] = act;
        } else if (a == "--send") {
            Action act;
            act.kind = "send";
            act.cls = next();
            act.caption = next();
            act.msg = unsigned(std::stoul(next()));
            sends.push_back(act);
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }

    WinMessages::Registration reg(cls.empty() ? std::string_view() : std::string_view(cls), caption,
                                  [&](unsigned msg, int wParam, long lParam) {
        Log("recv " + std::to_string(msg) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        auto it = actions.find(msg);
        if (it == actions.end()) return;
        const Action& act = it->second;
        if (act.kind == "sleep") {
            ::usleep(act.ms * 1000);
        } else if (act.kind == "hang") {
            for (;;) ::pause();
        } else if (act.kind == "exit") {
            ::_exit(3);  // ends without unregistering, as a crash does
        } else if (act.kind == "send") {
            Send(act.cls, act.caption, act.msg);
            Log("done " + std::to_string(msg));
        }
    });
    if (!cls.empty() && !reg.Registered()) {
        std::printf("unregistered\n");
    }
    for (const auto& s : sends) {
        Send(s.cls, s.caption, s.msg);
        Log("sent " + std::to_string(s.msg));
    }
    std::printf("ready %s\n", reg.Self().Name().c_str());

    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {reg.Fd(), POLLIN, 0}};
        int n = ::poll(fds, reg.Registered() ? 2 : 1, -1);
        if (n < 0) continue;
        if (fds[0].revents) {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) break;
        }
        if (reg.Registered() && fds[1].revents) reg.Serve();
    }
    return 0;
}
