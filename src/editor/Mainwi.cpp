#include "editor/Mainwi.h"

#include "common/platform/WinExec.h"
#include "common/ui/Application.h"
#include "common/ui/Fonts.h"
#include "common/ui/MdiWindows.h"
#include "common/ui/MenuShortcuts.h"
#include "editor/Aboutv16.h"
#include "editor/ChildWin.h"
#include "editor/MainwiState.h"
#include "editor/ToolGlyphs.h"
#include "editor/build/MainwiBuild.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QSignalBlocker>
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

QAction* AddItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {},
                 const char* hint = nullptr, bool enabled = true, bool checked = false)
{
    auto* a = new QAction(QString::fromUtf8(caption), menu);
    a->setObjectName(QString::fromLatin1(name));
    menu->addAction(a);
    ui::SetShortCut(a, key);
    if (hint) ui::SetHint(a, QString::fromUtf8(hint));
    a->setEnabled(enabled);
    if (checked) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    return a;
}

QAction* AddSeparator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption, const char* hint = nullptr)
{
    auto* m = bar->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    if (hint) ui::SetHint(m->menuAction(), QString::fromUtf8(hint));
    return m;
}

QKeySequence Key(Qt::KeyboardModifiers m, Qt::Key k) { return QKeySequence(QKeyCombination(m, k)); }
QKeySequence Key(Qt::Key k) { return QKeySequence(k); }

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Alt = Qt::AltModifier;

} // namespace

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

    File1 = AddMenu(MainMenu1, "File1", "&1 Файлы", "Файловое меню");
    FileNewItem = AddItem(File1, "FileNewItem", "&1 Новый", Key(Shift, Qt::Key_F3), "Открыть новое пустое окно");
    FileOpenItem = AddItem(File1, "FileOpenItem", "&2 Открыть", Key(Qt::Key_F3), "Открыть текстовый файл в новое окно");
    FileCloseItem = AddItem(File1, "FileCloseItem", "&4 Закрыть", Key(Ctrl, Qt::Key_F3), "Закрыть текущее окно", false);
    FileSaveItem = AddItem(File1, "FileSaveItem", "&5 Сохранить", Key(Qt::Key_F2),
                           "Сохранить в файле содержимое текущего окна", false);
    FileSaveAsItem = AddItem(File1, "FileSaveAsItem", "&6 Записать как...", Key(Ctrl, Qt::Key_F2),
                             "Записать содержимое текущего окна в файл с именем ...", false);
    N1 = AddSeparator(File1, "N1");
    N7 = AddItem(File1, "N7", "&7 Печать", Key(Ctrl, Qt::Key_P), "Печатать содержимое текущего окна", false);
    N3 = AddItem(File1, "N3", "&8 Свойства принтера", Key(Ctrl, Qt::Key_S), "Свойства принтера");
    N8 = AddItem(File1, "N8", "&9 Шрифт принтера", Key(Ctrl, Qt::Key_Q), "Выбор шрифта принтера");
    N6 = AddSeparator(File1, "N6");
    FileExitItem = AddItem(File1, "FileExitItem", "&0 Выход", Key(Qt::Key_Escape), "Выход из программы");

    Edit1 = AddMenu(MainMenu1, "Edit1", "&2 Редактор");
    N12 = AddItem(Edit1, "N12", "&1 Отменить", Key(Alt, Qt::Key_Backspace), nullptr, false);
    Redo1 = AddItem(Edit1, "Redo1", "&2 Вернуть", Key(Shift | Alt, Qt::Key_Backspace), nullptr, false);
    CutItem = AddItem(Edit1, "CutItem", "&3 Вырезать", Key(Ctrl, Qt::Key_X), "Cut to clipboard", false);
    CopyItem = AddItem(Edit1, "CopyItem", "&4 Копировать", Key(Ctrl, Qt::Key_C), "Copy to clipboard", false);
    PasteItem = AddItem(Edit1, "PasteItem", "&5 Вставить", Key(Ctrl, Qt::Key_V), "Paste from clipboard", false);
    N4 = AddItem(Edit1, "N4", "&6 Выделить все", Key(Ctrl, Qt::Key_A), nullptr, false);
    OEM1 = AddItem(Edit1, "OEM1", "DOS - Символы", Key(Ctrl, Qt::Key_D), nullptr, false);
    Ansi1 = AddItem(Edit1, "Ansi1", "KOI8 - Символы", Key(Ctrl, Qt::Key_K), nullptr, false);
    N2 = AddSeparator(Edit1, "N2");
    Fonts1 = AddItem(Edit1, "Fonts1", "&Шрифт...", Key(Ctrl, Qt::Key_H), nullptr, false);
    N9 = AddItem(Edit1, "N9", "&Фиксированный шрифт", Key(Ctrl, Qt::Key_W), nullptr, false, true);
    N36 = AddItem(Edit1, "N36", "Ввод псевдогра&фики", Key(Ctrl, Qt::Key_T), nullptr, false);
    N23 = AddItem(Edit1, "N23", "&Полужирный", Key(Ctrl, Qt::Key_B), nullptr, false);
    N24 = AddItem(Edit1, "N24", "&Наклонный", Key(Ctrl, Qt::Key_I), nullptr, false);
    N22 = AddItem(Edit1, "N22", "Под&черкнутый", Key(Ctrl, Qt::Key_U), nullptr, false);
    N261 = AddSeparator(Edit1, "N261");
    BAK1 = AddItem(Edit1, "BAK1", "&7 Не создавать BAK файл", Key(Ctrl, Qt::Key_N));
    N11 = AddItem(Edit1, "N11", "&8 Автоотступ", {}, nullptr, false, true);
    // Items whose check mark their commands set.
    for (QAction* a : {OEM1, Ansi1, N36, BAK1, N23, N24, N22, lst1}) if (a) a->setCheckable(true);

    N171 = AddMenu(MainMenu1, "N171", "&4 Работа с программой");
    N14 = AddItem(N171, "N14", "&1 Ассемблирование", Key(Qt::Key_F4), nullptr, false);
    N16 = AddItem(N171, "N16", "&2 Линкование", Key(Qt::Key_F5), nullptr, false);
    N19 = AddItem(N171, "N19", "&3 Запуск на выполнение", Key(Qt::Key_F9), nullptr, false);
    DOS1 = AddItem(N171, "DOS1", "&4 Выполнить файл", Key(Ctrl, Qt::Key_F9));
    N15 = AddItem(N171, "N15", "&5 Рабочие установки", Key(Qt::Key_F10));
    N32 = AddSeparator(N171, "N32");
    lst1 = AddItem(N171, "lst1", "&6 Загружать файл .lst", Key(Ctrl, Qt::Key_L));
    lst1->setCheckable(true);
    N331 = AddSeparator(N171, "N331");
    N26 = AddItem(N171, "N26", "&7 Калькулятор", Key(Qt::Key_F6));

    Window1 = AddMenu(MainMenu1, "Window1", "&5 Окна", "Window related commands such as Tile and Cascade");
    WindowCascadeItem = AddItem(Window1, "WindowCascadeItem", "&Каскад", Key(Ctrl, Qt::Key_F5), nullptr, false);
    WindowTileItem = AddItem(Window1, "WindowTileItem", "&Черепица", Key(Shift, Qt::Key_F5), nullptr, false);
    WindowArrangeItem = AddItem(Window1, "WindowArrangeItem", "&Аранжировать значки", Key(Ctrl, Qt::Key_F10),
                                nullptr, false);
    WindowMinimizeItem = AddItem(Window1, "WindowMinimizeItem", "&Минимизировать все", Key(Shift, Qt::Key_F10),
                                 nullptr, false);
    N21 = AddSeparator(Window1, "N21");
    N18 = AddItem(Window1, "N18", "&Цвет фона", Key(Ctrl, Qt::Key_C), nullptr, false);
    connect(Window1, &QMenu::aboutToShow, this, &TMainFormVelmora16::FillWindowMenu);

    N5 = AddMenu(MainMenu1, "N5", "&6 Поиск");
    Search1 = AddItem(N5, "Search1", "&1 Найти", Key(Qt::Key_F7), nullptr, false);
    SearchAgain2 = AddItem(N5, "SearchAgain2", "&2 Найти еще раз", Key(Qt::Key_F8), nullptr, false);
    Replace2 = AddItem(N5, "Replace2", "&3 Найти и заменить", Key(Ctrl, Qt::Key_F7), nullptr, false);
    N28 = AddItem(N5, "N28", "&4 Поиск в файлах", Key(Ctrl, Qt::Key_F8));

    Help1 = AddMenu(MainMenu1, "Help1", "&7 Помощь", "Help topics");
    N20 = AddItem(Help1, "N20", "&1 Справка", Key(Qt::Key_F1));
    HelpAboutItem = AddItem(Help1, "HelpAboutItem", "&2 Информация", Key(Ctrl, Qt::Key_F1));
    N27 = AddItem(Help1, "N27", "Удаление строки", Key(Ctrl, Qt::Key_Y));
    N27->setVisible(false);
}

void TMainFormVelmora16::BuildSpeedPanel()
{
    SpeedPanel = new QFrame;
    SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
    SpeedPanel->setFixedHeight(25);
    SpeedPanel->installEventFilter(this);  // its double click

    struct ButtonRow {
        QToolButton** button;
        const char* name;
        int x;
        ToolGlyphs::Face face;  // None: a caption
        const char* caption;
        const char* hint;
        int group;
        bool enabled, down;
    };
    using F = ToolGlyphs::Face;
    const ButtonRow rows[] = {
        {&SpeedButton13, "SpeedButton13", 0, F::New, nullptr, "Новый|Открыть новое пустое окно", 0, true, false},
        {&OpenBtn, "OpenBtn", 23, F::Open, nullptr, "Открыть|Открыть текстовый файл в новое окно", 0, true, false},
        {&SaveBtn, "SaveBtn", 47, F::Save, nullptr, "Сохранить|Сохранить в файле содержимое текущего окна", 0, false, false},
        {&SpeedButton1, "SpeedButton1", 72, F::Print, nullptr, "Печать|Печатать содержимое текущего окна", 0, false, false},
        {&SpeedButton7, "SpeedButton7", 104, F::SelectAll, nullptr, "Выделить все|Выделить все", 0, false, false},
        {&SpeedButton6, "SpeedButton6", 128, F::Font, nullptr, "Шрифт|Шрифт", 0, false, false},
        {&SpeedButton11, "SpeedButton11", 152, F::Color, nullptr, "Цвет фона|Цвет фона", 0, false, false},
        {&CutBtn, "CutBtn", 184, F::Cut, nullptr, "Вырезать|Вырезать", 0, false, false},
        {&CopyBtn, "CopyBtn", 208, F::Copy, nullptr, "Копировать|Копировать", 0, false, false},
        {&PasteBtn, "PasteBtn", 232, F::Paste, nullptr, "Вставить|Вставить", 0, false, false},
        {&SpeedButton14, "SpeedButton14", 256, F::NoBak, nullptr, "Не создавать BAK файл|Не создавать BAK файл", 2, true, false},
        {&SpeedButton2, "SpeedButton2", 288, F::Find, nullptr, "Найти|Найти", 0, false, false},
        {&SpeedButton4, "SpeedButton4", 312, F::FindAgain, nullptr, "Найти еще раз|Найти еще раз", 0, false, false},
        {&SpeedButton5, "SpeedButton5", 336, F::Replace, nullptr, "Заменить|Заменить", 0, false, false},
        {&SpeedButton9, "SpeedButton9", 368, F::Assemble, nullptr, "Ассемблировать|Ассемблировать", 0, false, false},
        {&SpeedButton10, "SpeedButton10", 392, F::Link, nullptr, "Линковать|Линковать", 0, false, false},
        {&SpeedButton12, "SpeedButton12", 416, F::Run, nullptr, "Запуск на выполнение|Запуск на выполнение", 0, false, false},
        {&SpeedButton15, "SpeedButton15", 448, F::None, "DOS", "DOS символы|DOS символы", 3, false, false},
        {&SpeedButton16, "SpeedButton16", 472, F::None, "KOI8", "KOI8 символы|KOI8 символы", 4, false, false},
        {&SpeedBtnBold, "SpeedBtnBold", 504, F::None, "B", "Полужирный|Полужирный", 6, false, false},
        {&SpeedBtnItalic, "SpeedBtnItalic", 520, F::None, "I", "Наклонный|Наклонный", 7, false, false},
        {&SpeedBtnUn, "SpeedBtnUn", 536, F::None, "U", "Подчеркнутый|Подчеркнутый", 8, false, false},
        {&SpeedButton3, "SpeedButton3", 552, F::None, "F", "Фиксированный шрифт|Фиксированный шрифт", 1, false, true},
        {&SpeedButton8, "SpeedButton8", 576, F::CloseWindow, nullptr, "Закрыть окно|Закрыть текущее окно", 0, true, false},
        {&ExitBtn, "ExitBtn", 600, F::Exit, nullptr, "Выход|Выход из программы", 0, true, false},
    };
    for (const ButtonRow& s : rows) {
        auto* b = new QToolButton(SpeedPanel);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setAutoRaise(false);
        bool styleButton = s.x >= 504 && s.x <= 536;
        b->setGeometry(s.x, 0, styleButton ? 17 : 25, 25);
        if (s.face != F::None) {
            b->setIcon(ToolGlyphs::Icon(s.face));
            b->setIconSize(QSize(16, 16));
        } else {
            b->setText(QString::fromUtf8(s.caption));
            QFont f = s.x >= 504 ? ui::ProgramFont(QStringLiteral("System"), -16, true)
                                 : ui::ProgramFont(QStringLiteral("Impact"), -11);
            if (b->text() == QLatin1String("I")) f.setItalic(true);
            if (b->text() == QLatin1String("U")) f.setUnderline(true);
            b->setFont(f);
            b->setStyleSheet(QStringLiteral("QToolButton { color: black; padding: 0px; }"
                                            "QToolButton:disabled { color: gray; }"));
        }
        ui::SetHint(b, QString::fromUtf8(s.hint));
        if (s.group != 0) {
            b->setCheckable(true);
            b->setProperty("GroupIndex", s.group);
            b->setChecked(s.down);
        }
        b->setEnabled(s.enabled);
        b->setFocusPolicy(Qt::NoFocus);
        *s.button = b;
    }
}

void TMainFormVelmora16::BindCommands()
{
    auto bind = [this](QAction* a, void (TMainFormVelmora16::*handler)()) {
        connect(a, &QAction::triggered, this, [this, a, handler] {
            // A menu item's check mark is its command's to set: undo Qt's own toggle first.
            if (a->isCheckable()) {
                QSignalBlocker block(a);
                a->setChecked(!a->isChecked());
            }
            ui::RunCommand([&] { (this->*handler)(); });
        });
    };
    auto bindButton = [this](QToolButton* b, void (TMainFormVelmora16::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { ui::RunCommand([&] { (this->*handler)(); }); });
    };
    bind(WindowCascadeItem, &TMainFormVelmora16::WindowCascadeItemClick);
    bind(WindowTileItem, &TMainFormVelmora16::WindowTileItemClick);
    bind(WindowArrangeItem, &TMainFormVelmora16::WindowArrangeItemClick);
    bind(WindowMinimizeItem, &TMainFormVelmora16::WindowMinimizeItemClick);
    bind(N20, &TMainFormVelmora16::N20Click);
    bind(HelpAboutItem, &TMainFormVelmora16::HelpAboutItemClick);

    bind(FileNewItem, &TMainFormVelmora16::FileNewItemClick);
    bindButton(SpeedButton13, &TMainFormVelmora16::FileNewItemClick);
    bind(FileOpenItem, &TMainFormVelmora16::FileOpenItemClick);
    bindButton(OpenBtn, &TMainFormVelmora16::FileOpenItemClick);
    bind(FileSaveItem, &TMainFormVelmora16::FileSaveItemClick);
    bindButton(SaveBtn, &TMainFormVelmora16::FileSaveItemClick);
    bind(FileSaveAsItem, &TMainFormVelmora16::FileSaveAsItemClick);
    bind(FileCloseItem, &TMainFormVelmora16::FileCloseItemClick);
    bindButton(SpeedButton8, &TMainFormVelmora16::SpeedButton8Click);
    bind(FileExitItem, &TMainFormVelmora16::FileExitItemClick);
    bindButton(ExitBtn, &TMainFormVelmora16::FileExitItemClick);

    bind(OEM1, &TMainFormVelmora16::OEM1Click);
    bindButton(SpeedButton15, &TMainFormVelmora16::SpeedButton15Click);
    bind(Ansi1, &TMainFormVelmora16::Ansi1Click);
    bindButton(SpeedButton16, &TMainFormVelmora16::SpeedButton16Click);

    bind(N12, &TMainFormVelmora16::N12Click);
    bind(Redo1, &TMainFormVelmora16::Redo1Click);
    bind(CutItem, &TMainFormVelmora16::CutItemClick);
    bindButton(CutBtn, &TMainFormVelmora16::CutBtnClick);
    bind(CopyItem, &TMainFormVelmora16::CopyItemClick);
    bindButton(CopyBtn, &TMainFormVelmora16::CopyBtnClick);
    bind(PasteItem, &TMainFormVelmora16::PasteItemClick);
    bindButton(PasteBtn, &TMainFormVelmora16::PasteBtnClick);
    bind(N4, &TMainFormVelmora16::N4Click);
    bindButton(SpeedButton7, &TMainFormVelmora16::SpeedButton7Click);
    bind(N23, &TMainFormVelmora16::N23Click);
    bindButton(SpeedBtnBold, &TMainFormVelmora16::SpeedBtnBoldClick);
    bind(N24, &TMainFormVelmora16::N24Click);
    bindButton(SpeedBtnItalic, &TMainFormVelmora16::SpeedBtnItalicClick);
    bind(N22, &TMainFormVelmora16::N22Click);
    bindButton(SpeedBtnUn, &TMainFormVelmora16::SpeedBtnUnClick);
    bind(N9, &TMainFormVelmora16::N9Click);
    bindButton(SpeedButton3, &TMainFormVelmora16::SpeedButton3Click);
    bind(N11, &TMainFormVelmora16::N11Click);
    bind(N36, &TMainFormVelmora16::N36Click);
    bind(N27, &TMainFormVelmora16::N27Click);

    bind(Search1, &TMainFormVelmora16::Search1Click);
    bindButton(SpeedButton2, &TMainFormVelmora16::SpeedButton2Click);
    bind(SearchAgain2, &TMainFormVelmora16::SearchAgain2Click);
    bindButton(SpeedButton4, &TMainFormVelmora16::SpeedButton4Click);
    bind(Replace2, &TMainFormVelmora16::Replace2Click);
    bindButton(SpeedButton5, &TMainFormVelmora16::SpeedButton5Click);

    bind(Fonts1, &TMainFormVelmora16::Fonts1Click);
    bindButton(SpeedButton6, &TMainFormVelmora16::SpeedButton6Click);
    bind(N18, &TMainFormVelmora16::N18Click);
    bindButton(SpeedButton11, &TMainFormVelmora16::SpeedButton11Click);
    bind(BAK1, &TMainFormVelmora16::BAK1Click);
    bindButton(SpeedButton14, &TMainFormVelmora16::SpeedButton14Click);
    bind(N7, &TMainFormVelmora16::N7Click);
    bindButton(SpeedButton1, &TMainFormVelmora16::SpeedButton1Click);
    bind(N3, &TMainFormVelmora16::N3Click);
    bind(N8, &TMainFormVelmora16::N8Click);

    bind(N26, &TMainFormVelmora16::N26Click);
    bind(N28, &TMainFormVelmora16::N28Click);
    BindBuildCommands(*this);

    // A document window that becomes active publishes its view and extension.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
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
    connect(app, &ui::Application::ActiveFormChange, this, &TMainFormVelmora16::UpdateMenuItems,
            Qt::UniqueConnection);
}

void TMainFormVelmora16::MyAppIdle() { UpdateMenuItems(); }

void TMainFormVelmora16::FormDestroy()
{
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
        w->move(x, h - w->height());
        x += w->width();
    }
}

void TMainFormVelmora16::WindowMinimizeItemClick()
{
    const auto list = mdiArea_->subWindowList();
    for (int i = int(list.size()) - 1; i >= 0; --i) list[i]->showMinimized();
}

void TMainFormVelmora16::N20Click() { Platform::WinExec("WinHelp Velmo16.hlp", Platform::SW_SHOWNORMAL); }

void TMainFormVelmora16::HelpAboutItemClick()
{
    if (Mainwi::AboutBox) Mainwi::AboutBox->exec();
}

void TMainFormVelmora16::SpeedPanelClick() {}

void TMainFormVelmora16::FillWindowMenu()
{
    for (QAction* a : windowListActions_) {
        Window1->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const auto list = mdiArea_->subWindowList();
    if (list.isEmpty()) return;
    windowListActions_ << Window1->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : list) {
        auto* a = Window1->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdiArea_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdiArea_->setActiveSubWindow(w); });
        windowListActions_ << a;
    }
}

QPrinter& TMainFormVelmora16::Printer() { return *printer_; }

namespace {
// The frame lost the focus to a modal dialog of its own: its return is no new activation.
bool g_lostToModal = false;
} // namespace

void TMainFormVelmora16::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) {
        g_lostToModal = QApplication::activeModalWidget() != nullptr;
        return;
    }
    const bool back = g_lostToModal;
    g_lostToModal = false;
    if (!back) ui::RunCommand([this] { AboutBoxCr(); });
}

void TMainFormVelmora16::closeEvent(QCloseEvent* e)
{
    // Every document window's own close query first, in list order; the first refusal ends the close.
    bool allowed = false;
    ui::RunCommand([&] {
        for (int i = 0; i < MDIChildCount(); ++i)
            if (!MDIChildren(i)->FormCloseQuery()) return;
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
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
