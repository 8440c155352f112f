/*
 * Checks how the application object and its helpers turn exceptions, idle time, hints and text
 * bytes into what the user sees. Most error and dialog tests put a ScriptedDialogs in place first;
 * calls to ui::Dialogs() then land in its record instead of opening a window. The application
 * object is shared by the tests, so handlers connected to it are disconnected before the locals
 * they capture go away.
 */
#include "common/platform/Errors.h"
#include "common/ui/Application.h"
#include "common/ui/Dialogs.h"
#include "common/ui/FindDialog.h"
#include "common/platform/CodePages.h"
#include "common/ui/Text.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Instance() must not be null here, since the result is dereferenced unchecked.
ui::Application& App() { return *ui::Application::Instance(); }

TEST(Application, ExceptionLeavingACommandShowsTheErrorBoxAndTheNextCommandRuns)
{
    App().SetTitle(QStringLiteral("Velmora16"));
    ui::ScriptedDialogs dialogs;
    QAction failing, working;
    int worked = 0;
    QObject::connect(&failing, &QAction::triggered, [] {
        // The file name is in code page 1251, where CF F0 EE E1 E0 spells "Проба"; the box must
        // show it as Unicode.
        ui::RunCommand([] { throw Platform::EFOpenError("/tmp/\xCF\xF0\xEE\xE1\xE0.txt"); });
    });
    QObject::connect(&working, &QAction::triggered, [&] { ui::RunCommand([&] { ++worked; }); });
    failing.trigger();
    working.trigger();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(dialogs.calls[0].caption, QStringLiteral("Velmora16"));
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Cannot open file /tmp/Проба.txt."));
    // The bits under 0xF0 hold the icon of a Windows message box; the button bits are left out of
    // the comparison.
    EXPECT_EQ(dialogs.calls[0].flags & 0xF0, unsigned(ui::MB_ICONSTOP));
    EXPECT_EQ(worked, 1);
}

// A widget whose event handler throws, as a command bound to a key would.
class Thrower : public QWidget {
protected:
    // No RunCommand surrounds this handler, so the exception has to be caught where events are
    // delivered.
    void keyPressEvent(QKeyEvent*) override { throw Platform::EWriteError(); }
};

TEST(Application, ExceptionFromAnEventHandlerIsShownToo)
{
    ui::ScriptedDialogs dialogs;
    Thrower w;
    // A click is a press and a release, and only the press throws, hence exactly one box.
    QTest::keyClick(&w, Qt::Key_A);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, QStringLiteral("Stream write error."));
}

class Counter : public QObject {
public:
    int events = 0;
    // Stays -1 until the first idle, so a run without any idle cannot pass for one that saw
    // events.
    int eventsAtLastIdle = -1;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            ++events;
            return true;
        }
        return QObject::event(e);
    }
};

TEST(Application, IdleRunsAfterABurstOfEventsAndNotInABusyLoop)
{
    Counter counter;
    int idles = 0;
    auto conn = QObject::connect(&App(), &ui::Application::Idle, [&] {
        ++idles;
        counter.eventsAtLastIdle = counter.events;
    });
    // Posting only queues the events, and Qt deletes them after delivery. Nothing arrives until
    // the loop below runs.
    for (int i = 0; i < 200; ++i) QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(conn);
    EXPECT_EQ(counter.events, 200);
    EXPECT_EQ(counter.eventsAtLastIdle, 200);  // an idle came after the whole burst
    // 300 ms with nothing to do: a handful of wake-ups, not a spinning loop.
    EXPECT_GE(idles, 1);
    EXPECT_LT(idles, 20);
}

TEST(Application, HintSplitsIntoTipAndStatusText)
{
    QWidget w;
    // The part before the bar becomes the tool tip, the part after it the status text. Without a
    // bar the whole hint serves as status text.
    ui::SetHint(&w, QStringLiteral("Новый|Открыть новое пустое окно"));
    EXPECT_EQ(w.toolTip(), QStringLiteral("Новый"));
    EXPECT_EQ(w.statusTip(), QStringLiteral("Открыть новое пустое окно"));
    QAction a;
    ui::SetHint(&a, QStringLiteral("Файловое меню"));
    EXPECT_EQ(a.statusTip(), QStringLiteral("Файловое меню"));

    QStringList seen;
    auto conn = QObject::connect(&App(), &ui::Application::HintChanged, [&](const QString& h) { seen << h; });
    QStatusTipEvent tip(w.statusTip());
    QCoreApplication::sendEvent(&w, &tip);
    QStatusTipEvent again(w.statusTip());
    QCoreApplication::sendEvent(&w, &again);  // the same hint is no change
    // Braces are needed: with round brackets the line would declare a function.
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(&w, &none);
    QObject::disconnect(conn);
    // Three events give two signals, because the repeated hint is dropped and the empty one clears
    // it.
    EXPECT_EQ(seen, QStringList({QStringLiteral("Открыть новое пустое окно"), QString()}));
}

TEST(Text, BytesMeetUnicodeThroughTheTables)
{
    EXPECT_EQ(ui::FromAnsi("\xCF\xF0\xE8\xE2\xE5\xF2"), QStringLiteral("Привет"));
    EXPECT_EQ(ui::FromOem("\x8F\xE0\xA8\xA2\xA5\xE2\xC4"), QStringLiteral("Привет─"));
    // A character the code page lacks becomes "?", one for each, also outside the basic plane.
    EXPECT_EQ(ui::ToAnsi(QStringLiteral("Ёж café 中\U0001F600")), std::string("\xA8\xE6 caf? ??"));
    EXPECT_EQ(ui::ToOem(QStringLiteral("Ж─€")), std::string("\x86\xC4?"));
    // DOS text is held as its 866 bytes mapped through OemToAnsi. FromDosView undoes that mapping,
    // so box drawing comes back as itself.
    const std::string held = CodePages::OemToAnsi("\xC4\xB3\x91");  // ─ │ С
    EXPECT_EQ(ui::FromDosView(held), QStringLiteral("─│С"));
    EXPECT_EQ(ui::ToDosView(QStringLiteral("─│С€")), held + "?");
}

TEST(FindDialog, ButtonsWaitForAText)
{
    int presses = 0;
    ui::FindDialog dlg(nullptr, ui::FindRequest{}, true, [&](ui::FindAction, const ui::FindRequest&) { ++presses; });
    auto buttons = dlg.findChildren<QPushButton*>();
    auto* edit = dlg.findChildren<QLineEdit*>().first();
    for (QPushButton* b : buttons) {
        if (b->text() != QStringLiteral("Cancel")) {
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
    }
    edit->setText(QStringLiteral("abc"));
    for (QPushButton* b : buttons) EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    // Relies on the first button found being one that calls back, not Cancel.
    buttons.first()->click();
    EXPECT_EQ(presses, 1);
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryCall)
{
    ui::ScriptedDialogs d;
    // Answers are queued up front and used up by the calls in turn: the message box takes IDNO,
    // the open dialog the file name.
    d.AnswerButton(ui::IDNO);
    d.AnswerFile(QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(ui::Dialogs().MessageBox(nullptr, QStringLiteral("q"), QStringLiteral("Внимание !"),
                                       ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION),
              ui::IDNO);
    ui::FileDialogRequest r;
    EXPECT_TRUE(ui::Dialogs().OpenFile(nullptr, r));
    EXPECT_EQ(r.fileName, QStringLiteral("/tmp/a.txt"));
    // Nothing queued: a cancel.
    EXPECT_FALSE(ui::Dialogs().SaveFile(nullptr, r));
    ASSERT_EQ(d.calls.size(), 3u);
    EXPECT_TRUE(d.calls[1].answered);
    EXPECT_FALSE(d.calls[2].answered);
}

} // namespace
