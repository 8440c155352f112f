#pragma once
// The exchange tests' other program (ExchangePeer.cpp), started as a real process, optionally as
// another user. It ends when the object goes (its standard input closes).
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace exchangetest {

struct User {
    uid_t uid;
    gid_t gid;
};

// An unprivileged user to run a peer as, when this test runs as the superuser.
inline std::optional<User> OtherUser()
{
    if (::geteuid() != 0) return std::nullopt;
    const passwd* pw = ::getpwnam("nobody");
    if (!pw || pw->pw_uid == 0) return std::nullopt;
    return User{pw->pw_uid, pw->pw_gid};
}

class Peer {
public:
    // runDir: the registrations directory the peer uses (empty: this process's one).
    explicit Peer(const std::vector<std::string>& args, std::optional<User> as = std::nullopt,
                  const std::string& runDir = {})
    {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            if (!runDir.empty()) ::setenv("VELMORA16_RUNDIR", runDir.c_str(), 1);
            if (as && (::setgroups(0, nullptr) != 0 || ::setgid(as->gid) != 0 || ::setuid(as->uid) != 0)) {
                int e = errno;
                (void)!::write(err[1], &e, sizeof e);
                ::_exit(127);
            }
            std::vector<char*> argv{const_cast<char*>(EXCHANGE_PEER)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(EXCHANGE_PEER, argv.data());
            int e = errno;
            (void)!::write(err[1], &e, sizeof e);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        int e = 0;
        if (::read(err[0], &e, sizeof e) == sizeof e) startErrno_ = e;
        ::close(err[0]);
    }

    ~Peer()
    {
        if (stdin_ >= 0) ::close(stdin_);
        if (pid_ > 0) {
            // Give it a moment to unregister, then make sure it is gone.
            for (int i = 0; i < 200 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) ::usleep(10000);
            if (::kill(pid_, 0) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
            }
        }
        if (stdout_ >= 0) ::close(stdout_);
    }

    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    pid_t Pid() const { return pid_; }
    int StartErrno() const { return startErrno_; }

    // The next line of its output; "" after the timeout or at its end. While waiting, pump() runs often
    // (a test that the peer sends to must serve its own windows meanwhile).
    std::string ReadLine(const std::function<void()>& pump = {}, int timeoutMs = 10000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            if (std::chrono::steady_clock::now() > until) return {};
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, pump ? 5 : 100) > 0) {
                char buf[256];
                ssize_t n = ::read(stdout_, buf, sizeof buf);
                if (n <= 0) return {};
                buffer_.append(buf, std::size_t(n));
            }
            if (pump) pump();
        }
    }

    // Waits for "ready NAME": true once it came (NAME, the registration's file name, is empty for a
    // peer without a window).
    bool WaitReady(const std::function<void()>& pump = {}, std::string* name = nullptr)
    {
        std::string line = ReadLine(pump);
        if (line.rfind("ready", 0) != 0) return false;
        if (name) *name = line.size() > 6 ? line.substr(6) : std::string();
        return true;
    }

    // The name of its registration once it is ready; "" when it did not register.
    std::string WaitRegistered(const std::function<void()>& pump = {})
    {
        std::string name;
        return WaitReady(pump, &name) ? name : std::string();
    }

    // Ends it the hard way, leaving whatever it registered behind.
    void Kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // Closes its input and waits for it to end by itself.
    void Stop()
    {
        ::close(stdin_);
        stdin_ = -1;
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int startErrno_ = 0;
    std::string buffer_;
};

// Lines of a peer's log file.
inline std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> lines;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lines;
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, std::size_t(n));
    ::close(fd);
    for (std::size_t pos = 0; pos < all.size();) {
        auto nl = all.find('\n', pos);
        if (nl == std::string::npos) nl = all.size();
        lines.push_back(all.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return lines;
}

// Points the registrations directory at a test's own for its lifetime.
class RunDirScope {
public:
    explicit RunDirScope(const std::string& dir)
    {
        if (const char* old = std::getenv("VELMORA16_RUNDIR")) old_ = old;
        ::setenv("VELMORA16_RUNDIR", dir.c_str(), 1);
    }
    ~RunDirScope()
    {
        if (old_) ::setenv("VELMORA16_RUNDIR", old_->c_str(), 1);
        else ::unsetenv("VELMORA16_RUNDIR");
    }

private:
    std::optional<std::string> old_;
};

} // namespace exchangetest
