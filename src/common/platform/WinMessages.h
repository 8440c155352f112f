#pragma once
// FindWindow and SendMessage between the programs of one user. Each top-level window of a known class
// registers itself as a local socket in a per-user directory, named after its class and caption; a send
// is synchronous, and while it waits it handles the messages sent to this program's own windows, so an
// answer sent back during the send is handled before the send returns. The wire format is described in
// docs/exchange.md. One thread: every call is made from the program's main thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace WinMessages {

using Handler = std::function<void(unsigned msg, int wParam, long lParam)>;

// What FindWindow gives; an empty one is "no window" (0). It names a registration, so it stays valid
// only as long as that window lives: every send looks the window up again.
class Window {
public:
    Window() = default;
    explicit operator bool() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }  // the registration's file name
    friend bool operator==(const Window&, const Window&) = default;

private:
    friend class Registry;
    Window(std::string dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) {}
    std::string dir_;
    std::string name_;
};

// The first live window of that class (and caption, matched byte for byte), or no window. Of several,
// the one registered last. Registrations of windows that no longer live are removed on the way.
Window FindWindow(std::string_view className);
Window FindWindow(std::string_view className, std::string_view caption);

// Delivers the message and returns once the receiver's handler has returned, or at once when there is
// no such window any more (its program ended or crashed). No result: the programs never read one.
void SendMessage(const Window& window, unsigned msg, int wParam, long lParam);

// A window of this program, found and reached by the other program while the object lives.
class Registration {
public:
    // Class and caption are Windows-1251 bytes, together at most 100 of them. When the directory
    // cannot be used (owned by another user, not creatable) the window is simply not registered.
    Registration(std::string_view className, std::string_view caption, Handler handler);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    bool Registered() const;
    // Readable when there is something to serve: a new connection, more of a request, or a request
    // whose time is up. -1 when not registered.
    int Fd() const;
    // Handles every request that has arrived whole, without ever waiting for one: a request has 2 s in
    // all to arrive, and at most 16 connections wait for theirs at once.
    void Serve();
    // Removes the registration; no message reaches the handler after this.
    void Unregister();
    // This window as FindWindow would give it.
    Window Self() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The per-user directory of registrations: $VELMORA16_RUNDIR when set (tests), else
// $XDG_RUNTIME_DIR/velmora16, else /tmp/velmora16-<uid>. Native path, without a trailing "/".
std::string Directory();

} // namespace WinMessages
