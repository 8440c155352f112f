#include "common/ui/Application.h"

#include "common/platform/Errors.h"
#include "common/platform/IniFile.h"
#include "common/ui/Dialogs.h"
#include "common/ui/Text.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Both programs speak only Russian, so Qt's own dialogs do too, whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* qtRussian = new QTranslator(this);
    if (qtRussian->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtRussian);
    // The queue has run empty when the dispatcher is about to wait for the next event.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::OnAboutToBlock);
    // The focus passing through no widget (a window being shown or closed) is no change of form.
    connect(this, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        QWidget* form = now ? now->window() : nullptr;
        if (!form || form == lastForm_) return;
        lastForm_ = form;
        emit ActiveFormChange();
    });
    // A settings file refused for trust is shown once the command that read it has run.
    Platform::SetDistrustHandler([this](const std::string& message) {
        QTimer::singleShot(0, this, [this, message] { ShowException(Platform::Exception(message)); });
    });
}

Application::~Application() { Platform::SetDistrustHandler(nullptr); }

Application* Application::Instance() { return qobject_cast<Application*>(QCoreApplication::instance()); }

void Application::SetTitle(const QString& title)
{
    title_ = title;
    setApplicationDisplayName(QString());
    setApplicationName(title);
}

void Application::ShowException(const std::exception& e)
{
    // Messages are the programs' own bytes (Windows-1251).
    Dialogs().MessageBox(activeWindow(), FromAnsi(e.what()) + QStringLiteral("."), title_, MB_OK | MB_ICONSTOP);
}

void Application::SetHint(const QString& hint)
{
    if (hint == hint_) return;
    hint_ = hint;
    emit HintChanged(hint_);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::StatusTip)
        SetHint(static_cast<QStatusTipEvent*>(event)->tip());
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
        return true;
    }
}

void Application::OnAboutToBlock()
{
    // A modal dialog opened by an idle handler would start a nested loop that blocks again.
    if (inIdle_) return;
    inIdle_ = true;
    emit Idle();
    inIdle_ = false;
}

namespace {
std::pair<QString, QString> SplitHint(const QString& hint)
{
    qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0) return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}
} // namespace

void SetHint(QWidget* widget, const QString& hint)
{
    auto [tip, status] = SplitHint(hint);
    widget->setToolTip(tip);
    widget->setStatusTip(status);
}

void SetHint(QAction* action, const QString& hint)
{
    auto [tip, status] = SplitHint(hint);
    action->setToolTip(tip);
    action->setStatusTip(status);
}

void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The geometry of a window is its client area; the frame the window manager adds goes round it.
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), screen->availableGeometry()));
}

} // namespace ui
