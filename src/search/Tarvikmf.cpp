/*
 * Runs the search tool's main window: it collects a directory, a file mask, a phrase and options,
 * hands them to SearchEngine and lists the files found, from which one can be sent to the editor.
 * The constructor builds controls and menu; saved settings are loaded only at the first activation
 * and written back on closing. Edit1 holds the directory searched, and the tree, the root list and
 * ComboBox1 all work by writing into it. Handlers share state through the Tarvikmf namespace: the
 * character set flags, DirCount, and EditorPresent, which the editor's answering message sets. A
 * search runs inside Button1Click, so the event loop stands still until it returns.
 */
#include "search/Tarvikmf.h"

#include "common/Messages.h"
#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/platform/Errors.h"
#include "common/platform/IniFile.h"
#include "common/platform/WinExec.h"
#include "common/platform/WinMessages.h"
#include "common/ui/Application.h"
#include "common/ui/Commands.h"
#include "common/ui/Dialogs.h"
#include "common/ui/Fonts.h"
#include "common/ui/MenuShortcuts.h"
#include "common/ui/Text.h"
#include "common/ui/WindowMessages.h"
#include "search/About16.h"
#include "search/SearchControls.h"
#include "search/SearchEngine.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

using SearchControls::CharCase;

namespace Tarvikmf {
// The name goes through ui::ToAnsi like the other text given to IniFile. Changing it leaves
// settings saved under the former name unread, and the controls then start with their built-in
// values.
std::string SettingsSection() { return ui::ToAnsi(QStringLiteral("Поиск в текстовых файлах")); }
} // namespace Tarvikmf

namespace {

// FormActivate reads these keys and FormCloseQuery writes them, so both sides must go on using the
// same constants.
const char* const kExpression = "Expression";
const char* const kFileMask = "FileMask";
const char* const kCaseSensitive = "CaseSensitive";
const char* const kSubDirs = "SubDirs";
const char* const kTabEnab = "TabEnab";
const char* const kCodir = "Codir";
const char* const kCaseEnter = "CaseEnter";

// Appended to a file's path, which gives a hint of the form path|sentence; the fixed hints in
// SetHints have nothing before the bar.
const QString kListHintTail = QStringLiteral("|Двойной щелчок мыши на выбранном файле приведет к загрузке текста в редактор Velmora");

// "System", 13 pixels. The face standing in for it is wider than the one the window was laid out with, so
// it is narrowed until the captions fit their places.
QFont SystemFont()
{
    QFont f = ui::ProgramFont(QStringLiteral("System"), -13);
    // The stretch is a percentage of the normal width, so 80 takes a fifth off each character's
    // width and leaves the height alone.
    f.setStretch(80);
    return f;
}

// Black background, yellow bold "System" text.
void MakeDark(QWidget* w)
{
    QPalette p = w->palette();
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        p.setColor(role, Qt::black);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, Qt::yellow);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, Qt::black);
        p.setColor(group, QPalette::Text, Qt::yellow);
    }
    w->setPalette(p);
    w->setFont(SystemFont());
    w->setAutoFillBackground(true);
    // Scroll bars keep the system's colours.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        QPalette system = QApplication::palette();
        // A widget keeps only those palette roles whose resolve bits are set and takes the rest
        // from its parent. The application palette may carry no such bits, so without this line
        // the scroll bars would inherit the black and yellow set above.
        system.setResolveMask(~QPalette::ResolveMask(0));
        area->horizontalScrollBar()->setPalette(system);
        area->verticalScrollBar()->setPalette(system);
    }
}

// The editor's frame window is looked up anew for every send, by its class alone; with no editor the
// send reaches nobody.
void SendToEditor(unsigned msg, int wParam = MessageWParam, long lParam = MessageLParam)
{
    WinMessages::SendMessage(WinMessages::FindWindow(EditorWindowClass), msg, wParam, lParam);
}

} // namespace

TGrep::TGrep(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Grep"));
    setWindowTitle(QString::fromUtf8(SearchToolCaptionUtf8));
    // CustomizeWindowHint switches off the default title bar set, so the window gets just the
    // title, system menu and close button named here, with no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    CreateComponents();
    CreateMenu();
    // Key preview sees a typed character after the menu has had the key.
    qApp->installEventFilter(this);
    new ui::MenuShortcuts(this, menuBar());
    // The client area has a fixed size, so this constraint keeps the user from resizing the
    // window. adjustSize then gives it its final size, which must be settled before it is centred.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    ui::CentreOnScreen(this);
    Button1->setFocus();
    RegisterWindowMessages();
    FormCreate();
}

void TGrep::RegisterWindowMessages()
{
    // Created as a direct child of the window: the window owns it, and closeEvent finds it by
    // searching the direct children.
    auto* messages = new ui::WindowMessages(this, SearchToolWindowClass, SearchToolCaption);
    messages->On(WM_EDITORHERE, [this](int, long) { WMEditorHere(); });
    messages->On(WM_PROBESEARCHTOOL, [this](int, long) { WMProbeSearchTool(); });
}

// The answer to the WM_SEARCHTOOLHERE that ListBox1DblClick sends; that method clears the flag
// just before the send and tests it just after.
void TGrep::WMEditorHere() { Tarvikmf::EditorPresent = true; }

// A probe gets the same message that Announce sends, so an editor started after this tool can
// still learn of it.
void TGrep::WMProbeSearchTool() { SendToEditor(WM_SEARCHTOOLHERE); }

TGrep::~TGrep()
{
    // qApp is null when the application object has been destroyed before the window.
    if (qApp) qApp->removeEventFilter(this);
    // The global pointer is cleared only if it means this window, so destroying another instance
    // leaves it alone.
    if (Tarvikmf::Grep == this) Tarvikmf::Grep = nullptr;
}

void TGrep::CreateComponents()
{
    auto* client = new QWidget(this);
    // The two bottom panels fill this height exactly: Panel2 covers 370 to 397 and Panel1 the 23
    // pixels from 397 to 420. A change of size has to be carried over to their geometry.
    client->setFixedSize(545, 420);
    client->setFont(SystemFont());
    setCentralWidget(client);
    CreateChoices(client);
    CreateEntries(client);
    CreateBrowsers(client);
    CreatePanels(client);
    SetTabOrder();
    SetHints();
    // Handlers are bound last, after the initial values are set. Were CheckBox3 bound before its
    // setChecked(true), CheckBox3Click would run and use Tab1, which does not exist until
    // CreateMenu.
    BindControls();
}

// The result list and the choices beside and below it.
void TGrep::CreateChoices(QWidget* client)
{
    using namespace SearchControls;
    ListBox1 = new TListBox(client);
    ListBox1->setGeometry(8, 8, 297, 97);
    MakeDark(ListBox1);
    ListBox1->SetItemHeight(16);

    // The order of the captions is a stored format: the index is saved under Codir and switched on
    // in RadioGroup1Click, with 0 for KOI8-R, 1 for OEM and 2 for Windows-1251. RadioGroup2
    // depends on its order in the same way, through CaseEnter.
    RadioGroup1 = new TRadioGroup(QStringLiteral("Искать текст в кодировке..."),
                                  {QStringLiteral("Koi8-r"), QStringLiteral("OEM"), QStringLiteral("Win1251")}, 3, client);
    RadioGroup1->setGeometry(312, 0, 225, 41);
    RadioGroup1->SetItemIndex(2);

    RadioGroup2 = new TRadioGroup(QStringLiteral("Регистр ввода текста"),
                                  {QStringLiteral("Нормальный ввод"), QStringLiteral("В верхнем регистре"),
                                   QStringLiteral("В нижнем регистре")},
                                  1, client);
    RadioGroup2->setGeometry(312, 40, 225, 65);
    RadioGroup2->SetItemIndex(0);

    CheckBox1 = new QCheckBox(QStringLiteral("Учитывать регистр символа"), client);
    CheckBox1->setGeometry(8, 112, 209, 17);
    CheckBox1->setChecked(true);
    CheckBox3 = new QCheckBox(QStringLiteral("Разрешить ввод символа табуляции"), client);
    CheckBox3->setGeometry(272, 112, 265, 17);
    CheckBox3->setChecked(true);
}

// The directory, the mask and the phrase, each with its caption, and the buttons among them.
void TGrep::CreateEntries(QWidget* client)
{
    using namespace SearchControls;
    Label1 = new QLabel(QStringLiteral("Каталог для поиска"), client);
    Label1->setGeometry(8, 136, 132, 16);
    Edit1 = new TEdit(client);
    Edit1->setGeometry(184, 136, 353, 24);
    // Read-only stops typing but not setText, so the path changes only through the handlers that
    // write it. The text set next is a placeholder until FormActivate puts in the tree's
    // directory.
    Edit1->setReadOnly(true);
    Edit1->setText(QStringLiteral("Edit1"));
    MakeDark(Edit1);

    Label2 = new QLabel(QStringLiteral("Маска файла для поиска"), client);
    Label2->setGeometry(8, 168, 169, 16);
    Edit2 = new TEdit(client);
    Edit2->setGeometry(184, 168, 169, 24);
    Edit2->setMaxLength(255);
    Edit2->setText(QStringLiteral("*.*"));
    MakeDark(Edit2);
    Button3 = new QPushButton(QStringLiteral("Показать все файлы"), client);
    Button3->setGeometry(368, 168, 169, 25);

    Label3 = new QLabel(QStringLiteral("Искать в файлах фразу..."), client);
    Label3->setGeometry(8, 200, 173, 16);
    Edit3 = new TEdit(client);
    Edit3->setGeometry(184, 200, 353, 24);
    // Tab1Click builds its text outside the field's own typing and keeps to the same 255
    // characters; change both together.
    Edit3->setMaxLength(255);
    // This holds for every choice in RadioGroup1: the phrase is reduced to the characters of code
    // page 866 even when the files are read as KOI8-R or Windows-1251.
    Edit3->SetOemConvert(true);
    Edit3->setText(QStringLiteral("begin"));
    MakeDark(Edit3);

    Button1 = new QPushButton(QStringLiteral("Начать поиск"), client);
    Button1->setGeometry(8, 232, 153, 25);
    Button1->setDefault(true);
    CheckBox2 = new QCheckBox(QStringLiteral("... и в подкаталогах"), client);
    CheckBox2->setGeometry(184, 232, 153, 17);
    CheckBox2->setChecked(true);
}

// The directory, file and root lists, the exit button, and the two comparison fields between them.
void TGrep::CreateBrowsers(QWidget* client)
{
    using namespace SearchControls;
    DirectoryListBox1 = new TDirectoryListBox(client);
    DirectoryListBox1->setGeometry(8, 264, 177, 97);
    MakeDark(DirectoryListBox1);
    DirectoryListBox1->SetItemHeight(16);

    FileListBox1 = new TFileListBox(client);
    FileListBox1->setGeometry(192, 264, 145, 98);
    MakeDark(FileListBox1);
    FileListBox1->SetItemHeight(16);

    Button2 = new QPushButton(QStringLiteral("Выход"), client);
    Button2->setGeometry(344, 272, 193, 25);

    Edit5 = new TEdit(client);
    Edit5->setGeometry(272, 296, 1, 17);
    Edit5->setText(QStringLiteral("EDIT5"));

    DriveComboBox1 = new TDriveComboBox(client);
    DriveComboBox1->setGeometry(344, 304, 193, 22);
    MakeDark(DriveComboBox1);

    // One pixel wide, the field works as a converter rather than an entry: Button1Click puts the
    // phrase in and reads it back in the letter case that CheckBox1Click has set.
    Edit4 = new TEdit(client);
    Edit4->setGeometry(272, 321, 1, 16);
    Edit4->setText(QStringLiteral("EDIT4"));

    ComboBox1 = new QComboBox(client);
    ComboBox1->setGeometry(344, 336, 193, 24);
    ComboBox1->setEditable(true);
    // A typed directory does not become an entry, so the list keeps showing just the directories
    // of the last search.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Focus comes by mouse click only, which is why the box is missing from the chain in
    // SetTabOrder.
    ComboBox1->setFocusPolicy(Qt::ClickFocus);
    MakeDark(ComboBox1);
}

// The hint and the progress panels at the bottom.
void TGrep::CreatePanels(QWidget* client)
{
    using namespace SearchControls;
    Panel2 = new TPanel(client);
    Panel2->setGeometry(0, 370, 545, 27);
    {
        QPalette p = Panel2->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        Panel2->setPalette(p);
        Panel2->setFont(ui::ProgramFont(QStringLiteral("MS Sans Serif"), -11, false));
    }
    Panel1 = new TPanel(client);
    Panel1->setGeometry(0, 397, 545, 23);

    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2)})
        w->setFocusPolicy(Qt::NoFocus);
}

void TGrep::SetTabOrder()
{
    // Tab order; a radio group is entered at its buttons.
    std::vector<QWidget*> order = {Button1, Edit1, Edit2, Edit3, Button2};
    for (int i = 0; i < RadioGroup1->Count(); ++i) order.push_back(RadioGroup1->Button(i));
    order.insert(order.end(), {ListBox1, CheckBox1, CheckBox2});
    for (int i = 0; i < RadioGroup2->Count(); ++i) order.push_back(RadioGroup2->Button(i));
    order.insert(order.end(), {CheckBox3, DirectoryListBox1, DriveComboBox1, Edit4, Edit5, FileListBox1, Button3});
    // Each call puts the second widget directly behind the first, so the pairs have to be linked
    // from front to back for the chain to come out as listed.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TGrep::SetHints()
{
    ui::SetHint(Button1, QStringLiteral("|Начать поиск слова или фразы в файлах."));
    ui::SetHint(Button2, QStringLiteral("|Выход из программы."));
    ui::SetHint(Button3, QStringLiteral("|Задать маску \"*.*\" и показать список всех файлов в заданном каталоге."));
    ui::SetHint(RadioGroup1, QStringLiteral("|Выбор кодировки текста в файлах поиска."));
    ui::SetHint(RadioGroup2, QStringLiteral("|Выбор текстового режима ввода."));
    // The buttons receive the pointer instead of the group beneath them, so they need the tip
    // themselves. This must follow the two SetHint calls, whose result it copies.
    for (auto* g : {RadioGroup1, RadioGroup2})
        for (int i = 0; i < g->Count(); ++i) g->Button(i)->setStatusTip(g->statusTip());
    ui::SetHint(ListBox1, QStringLiteral("|Двойной щелчок мыши на выбранном файле приведет к загрузке текста в редактор Velmora16."));
    ui::SetHint(CheckBox1, QStringLiteral("|Вкл./Выкл. поиск с различиями в регистре символов."));
    ui::SetHint(CheckBox2, QStringLiteral("|Вкл./Выкл. поиск во всех подкаталогах заданного каталога."));
    ui::SetHint(CheckBox3, QStringLiteral("|Вкл./Выкл. ввод символа табуляции с клавиши \"Tab\"."));
    ui::SetHint(DirectoryListBox1,
                QStringLiteral("|Двойной щелчок мыши на выбранном каталоге приведет к изменению каталога для поиска."));
    ui::SetHint(DriveComboBox1, QStringLiteral("|Выбор дискового устройства для поиска файлов."));
    ui::SetHint(FileListBox1, QStringLiteral("|Двойной щелчок мыши на выбранном файле приведет к изменению маски файла."));
    ui::SetHint(ComboBox1,
                QStringLiteral("|Список каталогов, в которых производился поиск. Можно выбрать каталог для поиска."));
}

void TGrep::BindControls()
{
    using namespace SearchControls;
    ui::BindCommand(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::BindCommand(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    ui::BindCommand(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // toggled also fires when the program changes the state, so a value loaded in FormActivate
    // that differs from the initial tick runs the handler. An unchanged value does not.
    ui::BindCommand(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    ui::BindCommand(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3Click(); });
    // Click comes from the user's clicks alone, so code that calls SetItemIndex has to call the
    // handler itself, as FormActivate does.
    ui::BindCommand(RadioGroup1, &TRadioGroup::Click, this, [this] { RadioGroup1Click(); });
    ui::BindCommand(RadioGroup2, &TRadioGroup::Click, this, [this] { RadioGroup2Click(); });
    ui::BindCommand(DirectoryListBox1, &TListBox::DblClick, this, [this] { DirectoryListBox1DblClick(); });
    ui::BindCommand(DriveComboBox1, &TDriveComboBox::Change, this, [this] { DriveComboBox1Change(); });
    ui::BindCommand(FileListBox1, &TListBox::DblClick, this, [this] { FileListBox1DblClick(); });
    // textActivated and the line edit's textEdited report user actions only. Button1Click can
    // therefore clear and refill the box without ComboBox1Change overwriting Edit1 with an empty
    // path.
    ui::BindCommand(ComboBox1, &QComboBox::textActivated, this, [this] { ComboBox1Change(); });
    ui::BindCommand(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboBox1Change(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no entry is current, so there is no path to make a hint from.
        if (row >= 0) ui::RunCommand([this] { ListBox1Click(); });
    });
    ui::BindCommand(ListBox1, &TListBox::DblClick, this, [this] { ListBox1DblClick(); });
}

namespace {

// The menu: a row per menu and per item, with its designed name, caption, key, hint and handler.
struct MenuItemRow {
    // A pointer to the TGrep member in which CreateMenu stores the action it makes for this row.
    QAction* TGrep::*item;
    const char* name;
    const char* caption;
    QKeyCombination key;
    const char* hint;  // null: none
    void (TGrep::*handler)();
    unsigned flags = 0;
};
// Checked includes the Checkable bit (4 | 2 = 6), so a row that starts ticked needs only the one
// flag.
constexpr unsigned Hidden = 1, Checkable = 2, Checked = 4 | Checkable;

struct MenuRow {
    QMenu* TGrep::*menu;
    const char* name;
    const char* caption;
    const char* hint;
    // An initializer_list does not own its elements, and copying a MenuRow does not copy its rows.
    // They live as long as the object initialised from the braces, here the static kMenus.
    std::initializer_list<MenuItemRow> items;
};

// Yields two initialisers, the member pointer and its name as a string: NAMED(N1) becomes
// &TGrep::N1, "N1". Object name and member thus cannot drift apart.
#define NAMED(member) &TGrep::member, #member

const MenuRow kMenus[] = {
    {NAMED(dwc1), "&Работа с программой", "|Начать поиск или выход из программы.",
     {
         {NAMED(N1), "&Начать поиск", Qt::Key_Return, "|Начать поиск слова или фразы в файлах.", &TGrep::Button1Click},
         {NAMED(N2), "&Выход", Qt::Key_Escape, "|Выход из программы.", &TGrep::Button2Click},
         {NAMED(Tab1), "Tab", Qt::Key_Tab, nullptr, &TGrep::Tab1Click, Hidden},
     }},
    {NAMED(qwdqwd1), "&Язык интерфейса", "|Выбор языка интерфейса.",
     {
         {NAMED(N3), "&English", Qt::ControlModifier | Qt::Key_E, "|English", &TGrep::N3Click, Checkable},
         {NAMED(N4), "&Русский", Qt::ControlModifier | Qt::Key_R, "|Русский", &TGrep::N4Click, Checked},
     }},
    {NAMED(N5), "&Помощь", "|Справка о программе.",
     {
         {NAMED(N7), "&Информация", Qt::Key_F1, "|Информация о программе.", &TGrep::N7Click},
     }},
};

#undef NAMED

} // namespace

void TGrep::CreateMenu()
{
    QMenuBar* bar = menuBar();
    for (const MenuRow& m : kMenus) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        this->*m.menu = menu;
        ui::SetHint(menu->menuAction(), QString::fromUtf8(m.hint));
        for (const MenuItemRow& r : m.items) {
            QAction* item = menu->addAction(QString::fromUtf8(r.caption));
            item->setObjectName(QString::fromLatin1(r.name));
            this->*r.item = item;
            if (r.flags & Hidden) item->setVisible(false);
            if (r.flags & Checkable) item->setCheckable(true);
            // The whole value is compared because a merely checkable row also gives a nonzero
            // result: 2 & 6 is 2, not 6.
            if ((r.flags & Checked) == Checked) item->setChecked(true);
            ui::SetShortCut(item, QKeySequence(r.key));
            if (r.hint) ui::SetHint(item, QString::fromUtf8(r.hint));
            ui::BindItem(item, this, [this, h = r.handler] { (this->*h)(); });
        }
    }
}

void TGrep::FormCreate()
{
    // Without an Application instance the window still works, but no hints reach Panel2 and the
    // file list is not refreshed at idle.
    if (auto* app = ui::Application::Instance()) {
        connect(app, &ui::Application::HintChanged, this, [this](const QString& h) {
            ui::RunCommand([&] { AppHint(h); });
        });
        ui::BindCommand(app, &ui::Application::Idle, this, [this] { AppIdle(); });
    }
    // Wider than the 297 pixels of the box, so that long paths can be scrolled sideways.
    ListBox1->SetHorizontalExtent(1000);
}

bool TGrep::event(QEvent* e)
{
    bool result = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate && !Tarvikmf::Activated) {
        // Set before the call: a message box opened from FormActivate gives the activation back to
        // this window when it closes, and that second event must not start it again.
        Tarvikmf::Activated = true;
        ui::RunCommand([this] { FormActivate(); });
    }
    return result;
}

void TGrep::FormActivate()
{
    const std::string section = Tarvikmf::SettingsSection();
    {
        Platform::IniFile ini(Tarvikmf::kIniFileName);
        // Each control's present value is passed as the default, so a missing key changes nothing:
        // with no FileMask stored, Edit2 stays at *.*.
        Edit3->SetText(ini.ReadString(section, kExpression, Edit3->Text()));
        Edit2->SetText(ini.ReadString(section, kFileMask, Edit2->Text()));
        CheckBox1->setChecked(ini.ReadBool(section, kCaseSensitive, CheckBox1->isChecked()));
        CheckBox2->setChecked(ini.ReadBool(section, kSubDirs, CheckBox2->isChecked()));
        CheckBox3->setChecked(ini.ReadBool(section, kTabEnab, CheckBox3->isChecked()));
        // SetItemIndex copes with odd stored numbers: 7 selects the last item, 2, and a negative
        // number selects none. In the latter case RadioGroup1Click leaves the flags as they were.
        RadioGroup1->SetItemIndex(ini.ReadInteger(section, kCodir, RadioGroup1->ItemIndex()));
        RadioGroup2->SetItemIndex(ini.ReadInteger(section, kCaseEnter, RadioGroup2->ItemIndex()));
    }
    Announce();
    Edit1->SetText(DirectoryListBox1->Directory());
    FileListBox1->SetMask(Edit2->Text());
    // Setting the index emitted no Click, so the flags and the edit fields are brought into line
    // here. The texts were loaded before this, and RadioGroup2Click converts them to the chosen
    // letter case.
    RadioGroup1Click();
    RadioGroup2Click();
}

// Once per run: FormActivate runs only at the first activation. EditorPresent is not cleared first.
void TGrep::Announce() { SendToEditor(WM_SEARCHTOOLHERE); }

void TGrep::closeEvent(QCloseEvent* e)
{
    // A failure to write the settings is shown, and the window still closes.
    ui::RunCommand([this] {
        bool canClose = true;
        FormCloseQuery(canClose);
    });
    e->accept();
    // The closed window is gone for the editor: a probe that arrives while the program ends must not
    // find it and have the tool announced again.
    if (auto* messages = findChild<ui::WindowMessages*>(QString(), Qt::FindDirectChildrenOnly)) messages->Unregister();
}

void TGrep::FormCloseQuery(bool& canClose)
{
    // Closing is never refused; the editor is told of it after the settings have been written.
    canClose = true;
    const std::string section = Tarvikmf::SettingsSection();
    {
        Platform::IniFile ini(Tarvikmf::kIniFileName);
        ini.WriteString(section, kExpression, Edit3->Text());
        ini.WriteString(section, kFileMask, Edit2->Text());
        ini.WriteBool(section, kCaseSensitive, CheckBox1->isChecked());
        ini.WriteBool(section, kSubDirs, CheckBox2->isChecked());
        ini.WriteBool(section, kTabEnab, CheckBox3->isChecked());
        ini.WriteInteger(section, kCodir, RadioGroup1->ItemIndex());
        ini.WriteInteger(section, kCaseEnter, RadioGroup2->ItemIndex());
    }
    ClosingNotice();
}

void TGrep::ClosingNotice() { SendToEditor(WM_SEARCHTOOLCLOSED, ClosedWParam, ClosedLParam); }

bool TGrep::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* k = static_cast<QKeyEvent*>(e);
        // The filter sits on the application and sees the events of all its objects. Comparing
        // window() leaves keys pressed in a message box or the about box to that dialog.
        if (w && w->window() == this && k->text().size() == 1 && k->text()[0].unicode() < 0x80) {
            char c = char(k->text()[0].unicode());
            if (c == 27) {
                FormKeyPress(c);
                // FormKeyPress zeroes a key it has used; returning true then keeps the event from
                // the widget that had the focus.
                return c == 0;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TGrep::FormKeyPress(char& key)
{
    if (key == 27) {
        key = 0;
        close();
    }
}

// Validates the mask and phrase, builds the directory list, searches, and reports in Panel1. An
// empty mask is replaced and the search goes on; an empty phrase returns before the previous
// results are cleared.
void TGrep::Button1Click()
{
    using namespace SearchEngine;
    if (Edit2->text().isEmpty()) {
        ui::Dialogs().MessageBox(nullptr, QStringLiteral("Что же, начинаем шерстить все файлы!"),
                                 QStringLiteral("Вот незадача, масочку-то забыли"), ui::MB_OK);
        Edit2->setText(QStringLiteral("*.*"));
        Edit2->repaint();
    }
    if (Edit3->text().isEmpty()) {
        ui::Dialogs().MessageBox(nullptr, QStringLiteral("Может быть укажете, ЧТО искать-то?"),
                                 QStringLiteral("Ну, я так не играю!"), ui::MB_OK);
        return;
    }
    ComboBox1->clear();
    ComboBox1->addItem(Edit1->text());
    ComboBox1->setEditText(Edit1->text());
    // CollectSearchDirs expects the start directory as entry 0 and a count of 1. Without
    // subdirectories, the two lines are already the complete list.
    std::vector<std::string> dirs = {Edit1->Text()};
    Tarvikmf::DirCount = 1;
    if (CheckBox2->isChecked()) CollectSearchDirs(Edit1->Text(), dirs);
    ListBox1->clear();

    // Edit4 holds the phrase as compared (upper-cased when letter case does not count).
    Edit4->setText(Edit3->text());
    // RadioGroup1Click never leaves both flags set, and neither one set stands for Windows-1251.
    Charset charset = Tarvikmf::Koi8Flag ? Charset::Koi8 : Tarvikmf::OemFlag ? Charset::Oem : Charset::Win1251;
    PhraseMatcher matcher(Edit4->Text(), charset, CheckBox1->isChecked());

    // The current file is painted often enough to follow by eye, not once per file.
    const QString searching = QStringLiteral("Идет поиск в файле: ");
    QElapsedTimer painted;
    std::string current;
    FileEvents events;
    // SearchFiles calls both events on the thread that called it, even though it reads ahead on
    // others, so they may touch widgets.
    events.searching = [&](const std::string& full) {
        current = full;
        // The timer is invalid until first started, so the first file is always painted; after
        // that, files arriving within 30 ms of the last painting are only remembered in current.
        if (painted.isValid() && painted.elapsed() < 30) return;
        Panel1->setText(searching + ui::FromAnsi(full));
        // repaint draws at once, whereas update would wait for the event loop, which does not run
        // during the search.
        Panel1->repaint();
        painted.start();
    };
    events.found = [&](const std::string& full) { ListBox1->addItem(ui::FromAnsi(full)); };
    int foundCount = 0;
    try {
        foundCount = SearchFiles(dirs, Tarvikmf::DirCount, Edit2->Text(), matcher, events);
    } catch (...) {
        // The file that failed may have been skipped by the 30 ms rule, so its path is shown now,
        // before the exception goes on to the caller.
        Panel1->setText(searching + ui::FromAnsi(current));
        throw;
    }
    Panel1->setText(QStringLiteral("В каталогах: ") + QString::number(Tarvikmf::DirCount) +
                    QStringLiteral(".    Найдено файлов: ") + QString::number(foundCount));
    if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(0);
        ui::SetHint(ListBox1, ListBox1->item(0)->text() + kListHintTail);
    }
}

void TGrep::CollectSearchDirs(const std::string& dir, std::vector<std::string>& dirs)
{
    Panel1->setText(QStringLiteral("Идет составление списка каталогов для поиска"));
    Panel1->repaint();
    // The box already holds entry 0 of dirs, so its count is the index of the first directory not
    // shown. If the start directory has 3 subdirectories, the first level adds entries 1 to 3 and
    // the next begins at 4.
    std::size_t shown = ComboBox1->count();
    SearchEngine::CollectSearchDirs(dirs, Tarvikmf::DirCount, dir, CheckBox2->isChecked(), [&] {
        // A level at a time: one insertion into the list costs what many do.
        QStringList level;
        for (; shown < dirs.size(); ++shown) level << ui::FromAnsi(dirs[shown]);
        ComboBox1->addItems(level);
        ComboBox1->repaint();
    });
}

void TGrep::Button2Click() { close(); }

// Only the field changes here; the file list follows at the next AppIdle.
void TGrep::Button3Click() { Edit2->setText(QStringLiteral("*.*")); }

void TGrep::CheckBox1Click()
{
    CharCase mode = CheckBox1->isChecked() ? CharCase::Normal : CharCase::Upper;
    Edit4->SetCase(mode);
    Edit5->SetCase(mode);
}

void TGrep::CheckBox3Click()
{
    Tab1->setEnabled(CheckBox3->isChecked());
    // Qt holds an invisible action disabled whatever it is told, and the menu runs an invisible item's
    // key regardless, so the item carries its key exactly while it is enabled.
    ui::SetShortCut(Tab1, CheckBox3->isChecked() ? QKeySequence(Qt::Key_Tab) : QKeySequence());
}

void TGrep::RadioGroup1Click()
{
    // With no button checked the index is -1, and the last chosen character set stays in force.
    switch (RadioGroup1->ItemIndex()) {
    case 0: Tarvikmf::Koi8Flag = true; Tarvikmf::OemFlag = false; break;
    case 1: Tarvikmf::OemFlag = true; Tarvikmf::Koi8Flag = false; break;
    case 2: Tarvikmf::Koi8Flag = false; Tarvikmf::OemFlag = false; break;
    default: break;
    }
}

// SetCase also converts the text already present, and returning to normal entry does not undo
// that: begin turned into BEGIN stays BEGIN.
void TGrep::RadioGroup2Click()
{
    CharCase mode;
    switch (RadioGroup2->ItemIndex()) {
    case 0: mode = CharCase::Normal; break;
    case 1: mode = CharCase::Upper; break;
    case 2: mode = CharCase::Lower; break;
    default: return;
    }
    // A directory path keeps the letter case of the disk: only what is typed as mask and phrase follows.
    for (auto* e : {Edit2, Edit3}) e->SetCase(mode);
}

void TGrep::Tab1Click()
{
    if (focusWidget() != Edit3) return;
    const bool selected = Edit3->hasSelectedText();
    std::size_t p = std::size_t(selected ? Edit3->selectionStart() : Edit3->cursorPosition());
    std::string s = Edit3->Text().substr(0, 255);
    if (selected) s.clear();
    // The text is Windows-1251, one byte per character, so the field's cursor position serves as
    // an index into s.
    if (p > s.size()) p = s.size();
    s.insert(p, 1, '\t');
    // In a full field the last character gives way to the tab. With the cursor at the very end of
    // 255 characters, the tab itself is what gets cut, and the text stays as it was.
    if (s.size() > 255) s.resize(255);
    Edit3->SetText(s);
    Edit3->setCursorPosition(int(p + 1));
}

void TGrep::DirectoryListBox1DblClick()
{
    FileListBox1->SetMask(Edit2->Text());
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
    // The tree opens the entry only after this handler, so Directory() above still names the old
    // directory, while the row's path is the one about to be opened. AppIdle later moves the file
    // list there.
    Edit1->SetText(DirectoryListBox1->ItemPath(DirectoryListBox1->currentRow()));
}

void TGrep::DriveComboBox1Change()
{
    // This comes first because the two lines below read the directory and current row that the
    // tree has after the change.
    DirectoryListBox1->SetDrive(DriveComboBox1->Drive());
    FileListBox1->SetDirectory(DirectoryListBox1->Directory());
    Edit1->SetText(DirectoryListBox1->ItemPath(DirectoryListBox1->currentRow()));
}

void TGrep::FileListBox1DblClick()
{
    int row = FileListBox1->currentRow();
    // A double click is reported anywhere in the box, so there may be no current row.
    if (row < 0 || row >= FileListBox1->count()) throw Platform::EListError();
    std::string ext = DosFiles::ExtractFileExt(FileListBox1->FileName(row));
    // For readme.txt the mask becomes *.TXT, unless Edit2 is in lower case mode, which turns it
    // into *.txt. The list therefore takes its mask from the field and not from the string built
    // here.
    Edit2->SetText("*" + CodePages::AnsiUpper(ext));
    FileListBox1->SetMask(Edit2->Text());
}

void TGrep::ComboBox1Change() { Edit1->setText(ComboBox1->currentText()); }

void TGrep::ListBox1Click()
{
    if (QListWidgetItem* item = ListBox1->currentItem()) ui::SetHint(ListBox1, item->text() + kListHintTail);
}

// The hand-off: the tool asks first, and the editor's answer arrives within that send; an editor that
// answered takes the path from the shared settings file, otherwise an editor is started with it.
void TGrep::ListBox1DblClick()
{
    // Cleared before the send, because the answer arrives during it. A value left from an earlier
    // answer would hand the path to an editor that has since closed.
    Tarvikmf::EditorPresent = false;
    SendToEditor(WM_SEARCHTOOLHERE);
    const int row = ListBox1->currentRow();
    if (row < 0 || row >= ListBox1->count()) throw Platform::EListError();
    const std::string path = ui::ToAnsi(ListBox1->item(row)->text());
    if (Tarvikmf::EditorPresent) {
        {
            // The inner block ends the IniFile object before the message goes out, so the editor
            // is not told to read while the file is still in use here.
            Platform::IniFile handOff(HandOffIniName);
            handOff.WriteString(HandOffSection, HandOffKey, path);
        }
        SendToEditor(WM_LOADFOUNDFILE);
    } else {
        Platform::WinExecWithFile("VELMO16.EXE", path, Platform::SW_SHOWNORMAL);
    }
}

void TGrep::N3Click()
{
    // A click toggles a checkable action, so choosing the ticked item again would untick it;
    // setting both states keeps exactly one of the pair ticked.
    N3->setChecked(true);
    N4->setChecked(false);
}

void TGrep::N4Click()
{
    N4->setChecked(true);
    N3->setChecked(false);
}

void TGrep::N7Click()
{
    if (About16::AboutBox) About16::AboutBox->exec();
}

void TGrep::AppHint(const QString& hint) { Panel2->setText(hint); }

// Brings the list up to date after typing in Edit2, Button3Click or a newly opened directory. It
// can run at each idle moment because Show reads the disk again only when the directory or mask
// differs.
void TGrep::AppIdle() { FileListBox1->Show(DirectoryListBox1->Directory(), Edit2->Text()); }
