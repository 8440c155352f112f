/*
 * Builds the program's main window from tables and connects it to its commands. Each row of
 * Menus() and Buttons() holds a pointer to the member that receives the created object, and may
 * name a handler; BuildMenus and BuildSpeedPanel fill those members, then BindCommands walks the
 * same rows to attach the handlers. Document windows live in mdiArea_, where the window commands
 * arrange and list them. UpdateMenuItems runs on idle and on a change of active form. Closing asks
 * each document first and the frame last.
 */
#include "editor/Mainwi.h"

#include "common/platform/WinExec.h"
#include "common/ui/Application.h"
#include "common/ui/Commands.h"
#include "common/ui/Fonts.h"
#include "common/ui/MdiWindows.h"
#include "common/ui/MenuShortcuts.h"
#include "editor/Aboutv16.h"
#include "editor/ChildWin.h"
#include "editor/MainwiCommands.h"
#include "editor/MainwiState.h"
#include "editor/ToolGlyphs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace MainwiCommands;

// Turns one table row into a menu item; the bits of start give its first state.
QAction* AddItem(QMenu* menu, const ItemRow& r)
{
    auto* a = new QAction(QString::fromUtf8(r.caption), menu);
    a->setObjectName(QString::fromLatin1(r.name));
    menu->addAction(a);
    // Qt::Key_unknown in the row stands for no shortcut and becomes an empty key sequence.
    ui::SetShortCut(a, r.key.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(r.key));
    if (r.hint) ui::SetHint(a, QString::fromUtf8(r.hint));
    a->setEnabled(!(r.start & Off));
    a->setCheckable(r.start & Checkable);
    // Compared against the whole mask, so a row that has just some of the bits of Checked stays
    // unchecked. It must follow setCheckable, since Qt ignores the check on an item that is not
    // checkable.
    a->setChecked((r.start & Checked) == Checked);
    a->setVisible(!(r.start & Hidden));
    return a;
}

QAction* AddSeparator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu* AddMenu(QMenuBar* bar, const MenuRow& m)
{
    auto* menu = bar->addMenu(QString::fromUtf8(m.caption));
    menu->setObjectName(QString::fromLatin1(m.name));
    // The menu and its entry in the bar are separate objects; both carry the name, and the hint
    // goes to the entry.
    menu->menuAction()->setObjectName(QString::fromLatin1(m.name));
    if (m.hint) ui::SetHint(menu->menuAction(), QString::fromUtf8(m.hint));
    return menu;
}

QToolButton* AddButton(QWidget* panel, const ButtonRow& s)
{
    using F = ToolGlyphs::Face;
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(s.name));
    b->setAutoRaise(false);
    // The position decides the width: a button at x = 520 is 17 pixels wide, one at x = 480 is 25.
    // Moving a button in the table can therefore change its size, and its font as well.
    bool styleButton = s.x >= 504 && s.x <= 536;
    b->setGeometry(s.x, 0, styleButton ? 17 : 25, 25);
    if (s.face != F::None) {
        b->setIcon(ToolGlyphs::Icon(s.face));
        b->setIconSize(QSize(16, 16));
    } else {
        b->setText(QString::fromUtf8(s.caption));
        QFont f = s.x >= 504 ? ui::ProgramFont(QStringLiteral("System"), -16, true)
                             : ui::ProgramFont(QStringLiteral("Impact"), -11);
        // The letters show the style they stand for, recognised by the caption alone.
        if (b->text() == QLatin1String("I")) f.setItalic(true);
        if (b->text() == QLatin1String("U")) f.setUnderline(true);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QToolButton { color: black; padding: 0px; }"
                                        "QToolButton:disabled { color: gray; }"));
    }
    ui::SetHint(b, QString::fromUtf8(s.hint));
    // Group 0 is a plain push button. Any other number makes the button stay down when clicked,
    // with the number kept as a property.
    if (s.group != 0) {
        b->setCheckable(true);
        b->setProperty("GroupIndex", s.group);
        b->setChecked(s.down);
    }
    b->setEnabled(s.enabled);
    // A click must not take the keyboard focus away from the text being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The order matters: MenuShortcuts takes the finished menu bar, and BindCommands needs every item
// and button to exist. FormCreate comes last, when the window is complete.
TMainFormVelmora16::TMainFormVelmora16(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFormVelmora16"));
    setWindowTitle(QStringLiteral("Текстовый редактор Velmora16"));
    setFont(ui::ProgramFont(QStringLiteral("System"), -13));
    setWindowIcon(ToolGlyphs::ProgramIcon());

    BuildMenus();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildSpeedPanel();
    layout->addWidget(SpeedPanel);
    mdiArea_ = new QMdiArea(client);
    mdiArea_->setObjectName(QStringLiteral("ClientArea"));
    mdiArea_->setBackground(QColor(128, 128, 128));
    layout->addWidget(mdiArea_, 1);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    auto* pl = new QHBoxLayout(Panel1);
    pl->setContentsMargins(1, 1, 1, 1);
    StatusLine = new QLabel(Panel1);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusLine->setLineWidth(1);
    StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusLine->setFont(ui::ProgramFont(QStringLiteral("MS Sans Serif"), -11));
    StatusLine->setStyleSheet(QStringLiteral("color: black"));
    pl->addWidget(StatusLine);
    // One line of the status font must fit.
    Panel1->setFixedHeight(QFontMetrics(StatusLine->font()).height() + 8);
    layout->addWidget(Panel1);
    setCentralWidget(client);

    shortcuts_ = new ui::MenuShortcuts(this, MainMenu1);
    // The font dialog's font at start: "System", yellow, 13 pixels high.
    FontDialog1.name = QStringLiteral("System");
    FontDialog1.size = 10;
    FontDialog1.color = QColor(255, 255, 0);
    // One printer object serves the window for its whole life; Printer() lends it out by
    // reference.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);

    BindCommands();
    RegisterWindowMessages();
    FormCreate();
}

TMainFormVelmora16::~TMainFormVelmora16() { FormDestroy(); }

void TMainFormVelmora16::BuildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuRow& m : Menus()) {
        // The new menu is stored in the member that the row points to and kept locally for its
        // items.
        QMenu* menu = this->*m.menu = AddMenu(MainMenu1, m);
        // A row without a caption is a separator, which still gets a name and a member of its own.
        for (const ItemRow& r : m.items) this->*r.item = r.caption ? AddItem(menu, r) : AddSeparator(menu, r.name);
    }
    // The list of windows is rebuilt each time the menu is about to open, so opening or closing a
    // document needs no update here.
    connect(Window1, &QMenu::aboutToShow, this, &TMainFormVelmora16::FillWindowMenu);
}

void TMainFormVelmora16::BuildSpeedPanel()
{
    // Made without a parent; the layout in the constructor gives it one.
    SpeedPanel = new QFrame;
    SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
    SpeedPanel->setFixedHeight(25);
    SpeedPanel->installEventFilter(this);  // its double click
    for (const ButtonRow& s : Buttons()) this->*s.button = AddButton(SpeedPanel, s);
}

void TMainFormVelmora16::BindCommands()
{
    // Items without a handler are left unbound. The handler is copied into the lambda, since the
    // row variable is gone when the item is chosen.
    for (const MenuRow& m : Menus())
        for (const ItemRow& r : m.items)
            if (r.handler) ui::BindItem(this->*r.item, this, [this, h = r.handler] { (this->*h)(); });
    // Handlers are not tested here as they are for menu items, so every button row must have one.
    for (const ButtonRow& s : Buttons())
        ui::BindCommand(this->*s.button, &QToolButton::clicked, this, [this, h = s.handler] { (this->*h)(); });

    // A document window that becomes active publishes its view and extension.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The signal carries null when no window is active any more; then nothing is published.
        if (auto* child = sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr)
            ui::RunCommand([child] { child->FormActivate(); });
    });
}

void TMainFormVelmora16::FormCreate()
{
    auto* app = ui::Application::Instance();
    connect(app, &ui::Application::HintChanged, this, [this] { AppHint(); });
    connect(app, &ui::Application::Idle, this, [this] { MyAppIdle(); });
    Mainwi::PrnFontSet = false;
    Mainwi::Activated = false;
    Mainwi::CalcValue = 0;
    Mainwi::SearchToolAbsent = true;
    // A unique connection keeps a repeated call from running the update twice per change.
    connect(app, &ui::Application::ActiveFormChange, this, &TMainFormVelmora16::UpdateMenuItems,
            Qt::UniqueConnection);
}

void TMainFormVelmora16::MyAppIdle() { UpdateMenuItems(); }

void TMainFormVelmora16::FormDestroy()
{
    // Breaks the link before the window's members go, so no late change of form reaches a
    // half-destroyed window. The application object may already be gone by then.
    if (auto* app = ui::Application::Instance())
        disconnect(app, &ui::Application::ActiveFormChange, this, &TMainFormVelmora16::UpdateMenuItems);
}

int TMainFormVelmora16::MDIChildCount() const { return int(mdiArea_->subWindowList().size()); }

void TMainFormVelmora16::WindowCascadeItemClick() { mdiArea_->cascadeSubWindows(); }
void TMainFormVelmora16::WindowTileItemClick() { ui::TileHorizontally(mdiArea_); }

void TMainFormVelmora16::WindowArrangeItemClick()
{
    // Minimised windows line up along the bottom of the client area, left to right.
    int x = 0;
    const int h = mdiArea_->viewport()->height();
    for (QMdiSubWindow* w : mdiArea_->subWindowList()) {
        if (!w->isMinimized()) continue;
        // With a client height of 600 and three minimised windows of 160 x 30, they land at x = 0,
        // 160 and 320, all at y = 570. Windows that are not minimised take no place in the row.
        w->move(x, h - w->height());
        x += w->width();
    }
}

void TMainFormVelmora16::WindowMinimizeItemClick()
{
    // The list is a copy, so minimising, which can change the active window, does not disturb the
    // walk from last to first.
    const auto list = mdiArea_->subWindowList();
    for (int i = int(list.size()) - 1; i >= 0; --i) list[i]->showMinimized();
}

void TMainFormVelmora16::N20Click() { Platform::WinExec("WinHelp Velmo16.hlp", Platform::SW_SHOWNORMAL); }

void TMainFormVelmora16::HelpAboutItemClick()
{
    // Does nothing while no box exists; otherwise exec returns only when the box is closed.
    if (Mainwi::AboutBox) Mainwi::AboutBox->exec();
}

void TMainFormVelmora16::SpeedPanelClick() {}

void TMainFormVelmora16::FillWindowMenu()
{
    for (QAction* a : windowListActions_) {
        // Removed from the menu at once but deleted later, from the event loop, in case Qt is
        // still working with the item.
        Window1->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const auto list = mdiArea_->subWindowList();
    // Without documents the menu ends after its fixed items, with no separator left hanging.
    if (list.isEmpty()) return;
    windowListActions_ << Window1->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : list) {
        // The first window reads "&1" and its title, making 1 its access key. The number is filled
        // in before the title, so a "%1" inside a title is not taken for a place marker.
        auto* a = Window1->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdiArea_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdiArea_->setActiveSubWindow(w); });
        windowListActions_ << a;
    }
}

QPrinter& TMainFormVelmora16::Printer() { return *printer_; }

void TMainFormVelmora16::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) {
        // Remembers whether the activation went to a modal dialog of this program or elsewhere.
        Mainwi::LostToModal = QApplication::activeModalWidget() != nullptr;
        return;
    }
    // Coming back from such a dialog is not a fresh activation. AboutBoxCr runs only when the
    // window becomes active in another way, which includes its first showing. The note is cleared
    // first, so it covers one return.
    const bool back = Mainwi::LostToModal;
    Mainwi::LostToModal = false;
    if (!back) ui::RunCommand([this] { AboutBoxCr(); });
}

void TMainFormVelmora16::closeEvent(QCloseEvent* e)
{
    // Every document window's own close query first, in list order; the first refusal ends the close.
    bool allowed = false;
    ui::RunCommand([&] {
        // The count is read anew on each turn. A refusal returns from the lambda with allowed
        // still false, so later windows are not asked and neither is the frame.
        for (int i = 0; i < MDIChildCount(); ++i)
            if (!MDIChildren(i)->FormCloseQuery()) return;
        // The frame's own query comes last and decides once every document has agreed.
        allowed = FileCloseQuery();
    });
    if (allowed)
        e->accept();
    else
        e->ignore();
}

bool TMainFormVelmora16::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SpeedPanel && event->type() == QEvent::MouseButtonDblClick) {
        ui::RunCommand([this] { SpeedPanelClick(); });
        // The double click ends here and is not passed on to the panel.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
