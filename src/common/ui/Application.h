#pragma once
// The application object: its title, the error box for exceptions that leave a command, the idle event,
// the active-form change and the hint.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <exception>
#include <utility>

class QAction;

namespace ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;
    static Application* Instance();

    QString Title() const { return title_; }
    void SetTitle(const QString& title);

    // The error box: stop icon, the application title, the message followed by ".".
    void ShowException(const std::exception& e);

    // The long part of the current hint (the status text).
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);

    bool notify(QObject* receiver, QEvent* event) override;

signals:
    // Each time the event queue has run empty.
    void Idle();
    // The program's focused window changed.
    void ActiveFormChange();
    // The hint text changed; the new long part.
    void HintChanged(const QString& hint);

private:
    void OnAboutToBlock();
    QString title_;
    QString hint_;
    bool inIdle_ = false;
    QPointer<QWidget> lastForm_;
};

// Runs a command; an exception that leaves it shows the error box and ends that command only.
template <class F>
void RunCommand(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        if (auto* app = Application::Instance()) app->ShowException(e);
    }
}

// Stores a "short|long" hint on a widget or an action: the short part as its tip, the long part as the
// status text shown while the mouse is over it. A hint without "|" is both.
void SetHint(QWidget* widget, const QString& hint);
void SetHint(QAction* action, const QString& hint);

// Places a window that is not shown yet so that its client area is centred on its screen.
void CentreOnScreen(QWidget* window);

} // namespace ui
