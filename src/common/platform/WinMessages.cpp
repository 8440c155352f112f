#include "common/platform/WinMessages.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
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

struct Registration::State {
    int fd = -1;      // listening socket, non-blocking
    int dirFd = -1;   // the directory the registration lives in
    std::string dir;  // its path, as Window keeps it
    std::string name;
    Handler handler;
};

namespace {

constexpr std::size_t kRequestSize = 20;
constexpr char kRequestMagic[4] = {'V', '1', '6', 'M'};
constexpr char kReplyMagic[4] = {'V', '1', '6', 'R'};
constexpr int kReadTimeoutMs = 2000;   // a request follows its connect at once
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

bool ReadAll(int fd, char* data, std::size_t size, int timeoutMs)
{
    while (size > 0) {
        pollfd p{fd, POLLIN, 0};
        int rc = ::poll(&p, 1, timeoutMs);
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return false;
        ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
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

// One connection to one of our windows: the request, the handler, then the reply that ends the sender's
// wait. A peer of another user, or bytes that are no request, are dropped unanswered.
void HandleConnection(const std::shared_ptr<Registration::State>& state, int rawConn)
{
    UniqueFd conn(rawConn);
    if (!SameUser(conn.Get())) return;
    char req[kRequestSize];
    if (!ReadAll(conn.Get(), req, sizeof req, kReadTimeoutMs)) return;  // a lookup's probe sends nothing
    if (std::memcmp(req, kRequestMagic, 4) != 0) return;
    auto msg = static_cast<unsigned>(GetLE(req + 4, 4));
    auto wParam = static_cast<int>(static_cast<std::int32_t>(GetLE(req + 8, 4)));
    auto lParam = static_cast<long>(static_cast<std::int64_t>(GetLE(req + 12, 8)));
    if (IsLive(state)) {
        Handler handler = state->handler;  // the window may unregister while its handler runs
        if (handler) handler(msg, wParam, lParam);
    }
    SendAll(conn.Get(), kReplyMagic, sizeof kReplyMagic);
}

// Accepts one waiting connection; false when none waits.
bool ServeOne(const std::shared_ptr<Registration::State>& state)
{
    if (!IsLive(state)) return false;
    int conn = ::accept4(state->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) return errno == EINTR;
    HandleConnection(state, conn);
    return true;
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
            fds.push_back({s->fd, POLLIN, 0});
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
            if (fds[i].revents & POLLIN) ServeOne(own[i - 1]);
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
    state_->name = std::move(name);
    state_->fd = sock.Release();
    state_->dirFd = dirFd.Release();
    Live().push_back(state_);
}

Registration::~Registration() { Unregister(); }

bool Registration::Registered() const { return IsLive(state_); }

int Registration::Fd() const { return state_->fd; }

void Registration::Serve()
{
    auto keep = state_;
    while (ServeOne(keep)) {
    }
}

void Registration::Unregister()
{
    if (!IsLive(state_)) return;
    ::unlinkat(state_->dirFd, state_->name.c_str(), 0);
    ::close(state_->dirFd);
    ::close(state_->fd);
    state_->fd = state_->dirFd = -1;
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), state_), live.end());
}

Window Registration::Self() const
{
    return IsLive(state_) ? Registry::Make(state_->dir, state_->name) : Window();
}

} // namespace WinMessages
