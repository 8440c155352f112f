#pragma once
// The exchange for a top-level window: registers it under its class and caption while it lives, and
// hands the messages other programs send it to handlers bound by message number, from the event loop
// (and from inside this program's own sends while they wait).
#include "common/platform/WinMessages.h"

#include <QObject>

#include <functional>
#include <map>
#include <string_view>

class QSocketNotifier;
class QWidget;

namespace ui {

class WindowMessages : public QObject {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(int wParam, long lParam)>;
    using AnyHandler = std::function<void(unsigned msg, int wParam, long lParam)>;

    // Class and caption are Windows-1251 bytes. A child of the window: the registration ends when the
    // window is destroyed, or when the application is about to quit.
    WindowMessages(QWidget* window, std::string_view className, std::string_view caption);
    ~WindowMessages() override;

    // Binds a handler to a message number, as a message method of the window; replaces an earlier one.
    void On(unsigned msg, MessageHandler handler);
    // Gets every message without a handler of its own. Without one such messages are ignored.
    void OnOther(AnyHandler handler);

    bool Registered() const { return registration_.Registered(); }
    // The window as the other program finds it.
    WinMessages::Window Self() const { return registration_.Self(); }
    void Unregister();

private:
    void Dispatch(unsigned msg, int wParam, long lParam);

    std::map<unsigned, MessageHandler> handlers_;
    AnyHandler other_;
    WinMessages::Registration registration_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace ui
