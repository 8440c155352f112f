#include "common/ui/WindowMessages.h"

#include "common/ui/Application.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

namespace ui {

WindowMessages::WindowMessages(QWidget* window, std::string_view className, std::string_view caption)
    : QObject(window),
      registration_(className, caption, [this](unsigned msg, int wParam, long lParam) { Dispatch(msg, wParam, lParam); })
{
    if (registration_.Registered()) {
        notifier_ = new QSocketNotifier(registration_.Fd(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { registration_.Serve(); });
    }
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &WindowMessages::Unregister);
}

WindowMessages::~WindowMessages() { Unregister(); }

void WindowMessages::On(unsigned msg, MessageHandler handler) { handlers_[msg] = std::move(handler); }

void WindowMessages::OnOther(AnyHandler handler) { other_ = std::move(handler); }

void WindowMessages::Unregister()
{
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    registration_.Unregister();
}

// The handler runs as a command: an error it raises shows the error box here, while the sender still
// waits, as it would inside the window's message handling.
void WindowMessages::Dispatch(unsigned msg, int wParam, long lParam)
{
    if (auto it = handlers_.find(msg); it != handlers_.end()) {
        MessageHandler handler = it->second;  // a handler may rebind or destroy the window
        if (handler) RunCommand([&] { handler(wParam, lParam); });
    } else if (other_) {
        AnyHandler handler = other_;
        RunCommand([&] { handler(msg, wParam, lParam); });
    }
}

} // namespace ui
