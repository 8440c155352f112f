#include "common/platform/WinMessages.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace WinMessages {

// A connection whose request has not arrived whole yet.
struct PendingRequest {
    int fd = -1;
    std::uint64_t deadline = 0;  // monotonic nanoseconds
    std::size_t got = 0;
    char bytes[20];
};

struct Registration::State {
    int fd = -1;       // listening socket, non-blocking
    int pollFd = -1;   // readable when a connection waits, a request has bytes, or a deadline passed
    int timerFd = -1;  // the nearest deadline of the waiting requests
    int dirFd = -1;    // the directory the registration lives in
    std::string dir;   // its path, as Window keeps it
    std::string name;
    Handler handler;
    std::vector<PendingRequest> pending;
};

namespace {

constexpr std::size_t kRequestSize = 20;
constexpr char kRequestMagic[4] = {'V', '1', '6', 'M'};
constexpr char kReplyMagic[4] = {'V', '1', '6', 'R'};
constexpr std::uint64_t kRequestTimeNs = 2000000000;  // a request follows its connect at once
constexpr std::size_t kMaxPending = 16;  // requests waiting to arrive at once; the oldest goes first
constexpr std::size_t kMaxIdentity = 100;

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return fd_; }
    int Release() { int f = fd_; fd_ = -1; return f; }
    void Reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

std::vector<std::shared_ptr<Registration::State>>& Live()
{
    static std::vector<std::shared_ptr<Registration::State>> live;
    return live;
}

std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> Unhex(std::string_view hex)
{
    if (hex.size() % 2) return std::nullopt;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = val(hex[i]), lo = val(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

// A registration's file name: class, caption, creation time, process, fields split by ".".
struct Entry {
    std::string name, className, caption;
    std::uint64_t created = 0;
};

std::optional<Entry> ParseName(const char* name)
{
    std::string_view n(name);
    std::vector<std::string_view> f;
    for (std::size_t pos = 0;;) {
        auto dot = n.find('.', pos);
        f.push_back(n.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos));
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    if (f.size() != 4 || f[0].empty()) return std::nullopt;
    auto cls = Unhex(f[0]);
    auto cap = Unhex(f[1]);
    if (!cls || !cap) return std::nullopt;
    Entry e{std::string(n), *cls, *cap, 0};
    e.created = std::strtoull(std::string(f[2]).c_str(), nullptr, 16);
    return e;
}

bool SameUser(int sock)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(sock, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// The directory, made 0700 when asked to; -1 when it is missing or not ours alone.
int OpenDirectory(const std::string& dir, bool create)
{
    if (create && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return -1;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid()) return -1;
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.Get(), 0700) != 0) return -1;
    return fd.Release();
}

// Long names do not fit a socket address; the descriptor's /proc entry does.
sockaddr_un ProcAddress(int fd, const std::string& rest)
{
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!rest.empty()) path += "/" + rest;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), std::min(path.size() + 1, sizeof addr.sun_path - 1));
    return addr;
}

// A connection to the registration's window, checked to be of this user; -1 with errno set otherwise.
int Connect(int dirFd, const std::string& name)
{
    UniqueFd path(::openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!path) return -1;
    struct stat st;
    if (::fstat(path.Get(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
        errno = EACCES;
        return -1;
    }
    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!sock) return -1;
    sockaddr_un addr = ProcAddress(path.Get(), {});
    int rc;
    do rc = ::connect(sock.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) return -1;
    if (!SameUser(sock.Get())) {
        errno = EACCES;
        return -1;
    }
    return sock.Release();
}

bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void PutLE(char* at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = char((v >> (8 * i)) & 0xFF);
}

std::uint64_t GetLE(const char* at, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(at[i]);
    return v;
}

bool IsLive(const std::shared_ptr<Registration::State>& s) { return s && s->fd >= 0; }

std::uint64_t Monotonic()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000u + std::uint64_t(ts.tv_nsec);
}

void ClosePending(Registration::State& s, std::size_t i)
{
    ::epoll_ctl(s.pollFd, EPOLL_CTL_DEL, s.pending[i].fd, nullptr);
    ::close(s.pending[i].fd);
    s.pending.erase(s.pending.begin() + std::ptrdiff_t(i));
}

// Takes every connection that waits. A peer of another user is dropped at once; when too many requests
// are still arriving, the oldest of them is given up for the newcomer, so no number of silent peers can
// keep a real request out.
void AcceptWaiting(Registration::State& s, std::uint64_t now)
{
    for (;;) {
        int conn = ::accept4(s.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (conn < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!SameUser(conn)) {
            ::close(conn);
            continue;
        }
        if (s.pending.size() >= kMaxPending) ClosePending(s, 0);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = conn;
        if (::epoll_ctl(s.pollFd, EPOLL_CTL_ADD, conn, &ev) != 0) {
            ::close(conn);
            continue;
        }
        PendingRequest p;
        p.fd = conn;
        p.deadline = now + kRequestTimeNs;
        s.pending.push_back(p);
    }
}

struct Request {
    int fd;
    char bytes[20];
};

// Reads what has arrived of each waiting request, without blocking. A request that is whole moves to
// done; one whose peer hung up, sent no request or ran out of time is closed unanswered (a lookup's probe
// sends nothing at all).
void ReadWaiting(Registration::State& s, std::uint64_t now, std::vector<Request>& done)
{
    for (std::size_t i = 0; i < s.pending.size();) {
        PendingRequest& p = s.pending[i];
        bool drop = false;
        for (;;) {
            ssize_t n = ::recv(p.fd, p.bytes + p.got, sizeof p.bytes - p.got, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                drop = errno != EAGAIN && errno != EWOULDBLOCK;
                break;
            }
            if (n == 0) {
                drop = true;
                break;
            }
            p.got += std::size_t(n);
            if (p.got >= 4 && std::memcmp(p.bytes, kRequestMagic, 4) != 0) drop = true;
            if (drop || p.got == sizeof p.bytes) break;
        }
        if (!drop && p.got == sizeof p.bytes) {
            Request r;
            r.fd = p.fd;
            std::memcpy(r.bytes, p.bytes, sizeof r.bytes);
            ::epoll_ctl(s.pollFd, EPOLL_CTL_DEL, p.fd, nullptr);
            s.pending.erase(s.pending.begin() + std::ptrdiff_t(i));
            done.push_back(r);
            continue;
        }
        if (drop || now >= p.deadline) {
            ClosePending(s, i);
            continue;
        }
        ++i;
    }
}

// The timer fires at the nearest deadline, so that a silent peer is closed even when nothing else stirs.
void ArmTimer(Registration::State& s)
{
    std::uint64_t nearest = 0;
    for (const auto& p : s.pending)
        if (nearest == 0 || p.deadline < nearest) nearest = p.deadline;
    itimerspec when{};
    if (nearest != 0) {
        when.it_value.tv_sec = time_t(nearest / 1000000000u);
        when.it_value.tv_nsec = long(nearest % 1000000000u);
    }
    ::timerfd_settime(s.timerFd, TFD_TIMER_ABSTIME, &when, nullptr);
}

void Answer(const std::shared_ptr<Registration::State>& state, const Request& r)
{
    UniqueFd conn(r.fd);
    auto msg = static_cast<unsigned>(GetLE(r.bytes + 4, 4));
    auto wParam = static_cast<int>(static_cast<std::int32_t>(GetLE(r.bytes + 8, 4)));
    auto lParam = static_cast<long>(static_cast<std::int64_t>(GetLE(r.bytes + 12, 8)));
    if (IsLive(state)) {
        Handler handler = state->handler;  // the window may unregister while its handler runs
        if (handler) handler(msg, wParam, lParam);
    }
    // The sender waits for this; a full socket buffer cannot happen for four bytes on a fresh connection.
    SendAll(conn.Get(), kReplyMagic, sizeof kReplyMagic);
}

// Handles every request that has arrived whole, never waiting for one that has not. A handler may send
// and so serve this window again from inside: the requests are taken out of the state before any runs.
void ServeWaiting(const std::shared_ptr<Registration::State>& state)
{
    for (;;) {
        if (!IsLive(state)) return;
        Registration::State& s = *state;
        std::uint64_t expirations;
        while (::read(s.timerFd, &expirations, sizeof expirations) > 0) {
        }
        const std::uint64_t now = Monotonic();
        AcceptWaiting(s, now);
        std::vector<Request> done;
        ReadWaiting(s, now, done);
        ArmTimer(s);
        if (done.empty()) return;
        for (const auto& r : done) Answer(state, r);
    }
}

std::uint64_t Now()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000u + std::uint64_t(ts.tv_nsec);
}

} // namespace

class Registry {
public:
    static Window Make(std::string dir, std::string name) { return Window(std::move(dir), std::move(name)); }
    static const std::string& Dir(const Window& w) { return w.dir_; }
};

std::string Directory()
{
    if (const char* d = std::getenv("VELMORA16_RUNDIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) return std::string(x) + "/velmora16";
    return "/tmp/velmora16-" + std::to_string(::geteuid());
}

namespace {

Window Find(std::string_view className, const std::string_view* caption)
{
    const std::string dir = Directory();
    UniqueFd dirFd(OpenDirectory(dir, false));
    if (!dirFd) return {};
    std::vector<Entry> found;
    {
        DIR* d = ::fdopendir(::dup(dirFd.Get()));
        if (!d) return {};
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == 't' && e->d_name[1] == '.') {
                // A registration that never got its name: its process is gone when kill says so.
                long pid = std::strtol(e->d_name + 2, nullptr, 10);
                if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) ::unlinkat(dirFd.Get(), e->d_name, 0);
                continue;
            }
            auto entry = ParseName(e->d_name);
            if (!entry || entry->className != className) continue;
            if (caption && entry->caption != *caption) continue;
            found.push_back(std::move(*entry));
        }
        ::closedir(d);
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.created != b.created ? a.created > b.created : a.name > b.name;
    });
    for (const auto& e : found) {
        bool own = std::any_of(Live().begin(), Live().end(), [&](const auto& s) {
            return IsLive(s) && s->name == e.name && s->dir == dir;
        });
        if (own) return Registry::Make(dir, e.name);
        int sock = Connect(dirFd.Get(), e.name);
        if (sock >= 0) {
            ::close(sock);  // the window only sees a connection that says nothing
            return Registry::Make(dir, e.name);
        }
        if (errno == ECONNREFUSED) ::unlinkat(dirFd.Get(), e.name.c_str(), 0);  // left by a crash
    }
    return {};
}

} // namespace

Window FindWindow(std::string_view className) { return Find(className, nullptr); }

Window FindWindow(std::string_view className, std::string_view caption) { return Find(className, &caption); }

void SendMessage(const Window& window, unsigned msg, int wParam, long lParam)
{
    if (!window) return;
    const std::string& dir = Registry::Dir(window);
    for (const auto& s : Live()) {
        if (IsLive(s) && s->name == window.Name() && s->dir == dir) {
            Handler handler = s->handler;
            if (handler) handler(msg, wParam, lParam);
            return;
        }
    }
    UniqueFd conn;
    {
        UniqueFd dirFd(OpenDirectory(dir, false));
        if (!dirFd) return;
        conn.Reset(Connect(dirFd.Get(), window.Name()));
        if (!conn) {
            if (errno == ECONNREFUSED) ::unlinkat(dirFd.Get(), window.Name().c_str(), 0);
            return;
        }
    }
    char req[kRequestSize];
    std::memcpy(req, kRequestMagic, 4);
    PutLE(req + 4, msg, 4);
    PutLE(req + 8, static_cast<std::uint32_t>(wParam), 4);
    PutLE(req + 12, static_cast<std::uint64_t>(static_cast<std::int64_t>(lParam)), 8);
    if (!SendAll(conn.Get(), req, sizeof req)) return;

    // Wait for the reply; meanwhile serve messages to our own windows, nothing else.
    char reply[sizeof kReplyMagic];
    std::size_t got = 0;
    for (;;) {
        std::vector<std::shared_ptr<Registration::State>> own;
        std::vector<pollfd> fds{{conn.Get(), POLLIN, 0}};
        for (const auto& s : Live()) {
            if (!IsLive(s)) continue;
            own.push_back(s);
            fds.push_back({s->pollFd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) {
            ssize_t n = ::recv(conn.Get(), reply + got, sizeof reply - got, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // the receiver is gone
            got += std::size_t(n);
            if (got == sizeof reply) return;
            continue;
        }
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) ServeWaiting(own[i - 1]);
    }
}

Registration::Registration(std::string_view className, std::string_view caption, Handler handler)
    : state_(std::make_shared<State>())
{
    state_->handler = std::move(handler);
    if (className.empty() || className.size() + caption.size() > kMaxIdentity) return;
    state_->dir = Directory();
    UniqueFd dirFd(OpenDirectory(state_->dir, true));
    if (!dirFd) return;
    UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!sock) return;
    static unsigned counter = 0;
    const std::string pid = std::to_string(::getpid());
    const std::string tmp = "t." + pid + "." + std::to_string(counter++);
    // Bound and listening under a passing name first, so that no lookup ever takes a window that is not
    // listening yet for one left by a crash.
    sockaddr_un addr = ProcAddress(dirFd.Get(), tmp);
    ::unlinkat(dirFd.Get(), tmp.c_str(), 0);
    if (::bind(sock.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    char created[17];
    std::snprintf(created, sizeof created, "%016llx", static_cast<unsigned long long>(Now()));
    std::string name = Hex(className) + "." + Hex(caption) + "." + created + "." + pid;
    if (::listen(sock.Get(), 64) != 0 || ::renameat(dirFd.Get(), tmp.c_str(), dirFd.Get(), name.c_str()) != 0) {
        ::unlinkat(dirFd.Get(), tmp.c_str(), 0);
        return;
    }
    UniqueFd pollFd(::epoll_create1(EPOLL_CLOEXEC));
    UniqueFd timerFd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
    epoll_event listenEv{}, timerEv{};
    listenEv.events = timerEv.events = EPOLLIN;
    listenEv.data.fd = sock.Get();
    timerEv.data.fd = timerFd.Get();
    if (!pollFd || !timerFd || ::epoll_ctl(pollFd.Get(), EPOLL_CTL_ADD, sock.Get(), &listenEv) != 0 ||
        ::epoll_ctl(pollFd.Get(), EPOLL_CTL_ADD, timerFd.Get(), &timerEv) != 0) {
        ::unlinkat(dirFd.Get(), name.c_str(), 0);
        return;
    }
    state_->name = std::move(name);
    state_->fd = sock.Release();
    state_->pollFd = pollFd.Release();
    state_->timerFd = timerFd.Release();
    state_->dirFd = dirFd.Release();
    Live().push_back(state_);
}

Registration::~Registration() { Unregister(); }

bool Registration::Registered() const { return IsLive(state_); }

int Registration::Fd() const { return state_->pollFd; }

void Registration::Serve()
{
    auto keep = state_;
    ServeWaiting(keep);
}

void Registration::Unregister()
{
    if (!IsLive(state_)) return;
    ::unlinkat(state_->dirFd, state_->name.c_str(), 0);
    for (const auto& p : state_->pending) ::close(p.fd);
    state_->pending.clear();
    ::close(state_->dirFd);
    ::close(state_->fd);
    ::close(state_->pollFd);
    ::close(state_->timerFd);
    state_->fd = state_->dirFd = state_->pollFd = state_->timerFd = -1;
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), state_), live.end());
}

Window Registration::Self() const
{
    return IsLive(state_) ? Registry::Make(state_->dir, state_->name) : Window();
}

} // namespace WinMessages
