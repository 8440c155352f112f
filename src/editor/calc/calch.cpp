/*
 * Runs a modal integer calculator in four bases, with one operation pending at a time. HexEdit1
 * shows the number being entered and is the right-hand operand; the hidden HexEdit2 keeps the
 * left-hand one, and the text of Panel1 is the pending sign, empty when there is none. Button
 * clicks and typed characters meet in the same handlers: the event filter hands each key press to
 * FormKeyPress, which calls Digit or a button's handler. The flag calch::NewNumber, kept outside
 * the form, tells Digit whether to start afresh or append. RunCalculator carries a value in and
 * out.
 */
#include "editor/calc/calch.h"

#include "common/ui/Dialogs.h"
#include "common/ui/Fonts.h"
#include "common/ui/Text.h"
#include "editor/calc/HexEdits.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

using HexEdits::TEditBase;

namespace calch {

// Each button's id in the group is its index in the item list, so ids and indexes can be exchanged
// freely.
TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        items_.push_back(b);
    }
    // A change of choice toggles two buttons, one off and one on; testing for checked emits Click
    // once. The signal also follows a choice made by code, not just by the mouse.
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) emit Click();
    });
}

// The group reports -1 while no item is checked.
int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    // An index out of range is ignored, and choosing the item already checked toggles nothing, so
    // Click is not emitted.
    if (index >= 0 && index < Count()) items_[std::size_t(index)]->setChecked(true);
}

} // namespace calch

namespace {

// The result code for done(); it differs from QDialog::Rejected, which is 0.
constexpr int mrCancel = 2;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, width, height);
    // The form has no default button; a focused button takes Enter (keyPressEvent).
    b->setAutoDefault(false);
    return b;
}

} // namespace

THexCalc::THexCalc(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Калькулятор Hex, Oct, Bin, Dec форматов"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(346, 296);
    setFont(ui::ProgramFont(QStringLiteral("MS Sans Serif"), -11));

    // The order matters: the tab order and the bindings use the controls' pointers, so every
    // control has to exist by then.
    CreateDisplay();
    CreateBaseGroup();
    CreateKeypad();
    CreateOperandStore();
    CreateClipboardButtons();
    SetTabOrder();
    BindHandlers();

    // The form sees every typed character before the focused control.
    installEventFilter(this);
    // The search is recursive but covers only the children that exist now; a control added later
    // would need the filter installed on it separately.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    FormCreate();
}

namespace {

// Both number boxes start in base 16 because the radio group starts on Hex, and that first choice
// runs no handler that would set the base.
void SetUpNumber(THexEdit* edit)
{
    edit->SetNumBase(HexEdits::ebHex);
    edit->SetMaxValue(0);
    edit->SetMinValue(0);
    edit->SetValidate(false);
    edit->SetValue(0);
}

} // namespace

void THexCalc::CreateDisplay()
{
    HexEdit1 = new THexEdit(this);
    HexEdit1->setObjectName(QStringLiteral("HexEdit1"));
    HexEdit1->setGeometry(8, 8, 289, 24);
    HexEdit1->setEnabled(false);
    HexEdit1->setFont(ui::ProgramFont(QStringLiteral("System"), -11, true));
    // The display is disabled only so that it takes no input; its number stays black.
    QPalette palette = HexEdit1->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    HexEdit1->setPalette(palette);
    SetUpNumber(HexEdit1);
}

void THexCalc::CreateBaseGroup()
{
    RadioGroup1 = new calch::TRadioGroup(QStringLiteral("Формат представления числа"),
                                         {QStringLiteral("Hex"), QStringLiteral("Oct"), QStringLiteral("Bin"),
                                          QStringLiteral("Dec")},
                                         this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 56, 329, 33);
    // The frame's top line runs through the caption, and the items stand in four columns below it, as the
    // group arranges them; in 33 pixels nothing else fits.
    const int textHeight = QFontMetrics(RadioGroup1->font()).height();
    RadioGroup1->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: %1px; }"
                                              "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                                              " padding: 0 2px; }")
                                   .arg(textHeight / 2));
    const int columns = 4;
    // (329 - 10) / 4 is 79, so the items start at 8, 87, 166 and 245 and the last ends at 324,
    // inside the frame. The height is what the caption leaves: with a text height of 13 it is 33 -
    // 13 - 5 = 15.
    const int itemWidth = (RadioGroup1->width() - 10) / columns;
    const int itemHeight = RadioGroup1->height() - textHeight - 5;
    for (int i = 0; i < RadioGroup1->Count(); ++i)
        RadioGroup1->Item(i)->setGeometry(8 + i * itemWidth, textHeight + 1, itemWidth, itemHeight);
    // Chosen before BindHandlers connects Click. RadioGroup1Click touches the digit buttons and
    // HexEdit2, which are not created yet at this point.
    RadioGroup1->SetItemIndex(0);
}

void THexCalc::CreateKeypad()
{
    // The member pointer lets one loop both create a button and store it in its field.
    struct Key {
        QPushButton* THexCalc::*button;
        const char* name;
        const char* caption;
        int left, top, width;
    };
    // Button numbers run down the columns while the digits run along the rows, so a name does not
    // tell the digit: Button2 is "5" and Button4 is "2".
    static const Key keys[] = {
        {&THexCalc::Button1, "Button1", "1", 8, 136, 49},      {&THexCalc::Button2, "Button2", "5", 8, 168, 49},
        {&THexCalc::Button3, "Button3", "9", 8, 200, 49},      {&THexCalc::Button4, "Button4", "2", 72, 136, 49},
        {&THexCalc::Button5, "Button5", "6", 72, 168, 49},     {&THexCalc::Button6, "Button6", "0", 72, 200, 49},
        {&THexCalc::Button7, "Button7", "3", 136, 136, 49},    {&THexCalc::Button8, "Button8", "7", 136, 168, 49},
        {&THexCalc::Button9, "Button9", "A", 136, 200, 49},    {&THexCalc::Button10, "Button10", "4", 200, 136, 49},
        {&THexCalc::Button11, "Button11", "8", 200, 168, 49},  {&THexCalc::Button12, "Button12", "B", 200, 200, 49},
        {&THexCalc::Button13, "Button13", "C", 8, 232, 49},    {&THexCalc::Button14, "Button14", "D", 72, 232, 49},
        {&THexCalc::Button15, "Button15", "E", 136, 232, 49},  {&THexCalc::Button16, "Button16", "F", 200, 232, 49},
        {&THexCalc::Button17, "Button17", "+", 264, 136, 75},  {&THexCalc::Button18, "Button18", "-", 264, 168, 75},
        {&THexCalc::Button19, "Button19", "*", 264, 200, 75},  {&THexCalc::Button20, "Button20", "/", 264, 232, 75},
        {&THexCalc::Button21, "Button21", "Сброс", 136, 264, 113},
        {&THexCalc::Button22, "Button22", "=", 264, 264, 73},
        {&THexCalc::Button23, "Button23", "Закрыть", 8, 264, 113},
    };
    for (const Key& k : keys)
        this->*k.button = MakeButton(this, k.name, QString::fromUtf8(k.caption), k.left, k.top, k.width, 25);
}

void THexCalc::CreateOperandStore()
{
    // This label is state as well as display: Operation and Button22Click read its text to learn
    // whether a sign is pending, so it must hold nothing but a sign or an empty text.
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(312, 6, 25, 25);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFont(ui::ProgramFont(QStringLiteral("MS Sans Serif"), -16, true));

    // Never shown; it holds the left-hand operand as text in the chosen base, which is why a
    // change of base has to reach it too.
    HexEdit2 = new THexEdit(this);
    HexEdit2->setObjectName(QStringLiteral("HexEdit2"));
    HexEdit2->setGeometry(144, 8, 153, 20);
    HexEdit2->setVisible(false);
    SetUpNumber(HexEdit2);
}

void THexCalc::CreateClipboardButtons()
{
    Button24 = MakeButton(this, "Button24", QStringLiteral("Результат в окно обмена"), 8, 104, 161, 25);
    Button24->setFont(ui::ProgramFont(QStringLiteral("MS Sans Serif"), -8));
    Button25 = MakeButton(this, "Button25", QStringLiteral("Вставить из окна обмена"), 184, 104, 153, 25);
}

void THexCalc::SetTabOrder()
{
    // Tab order as the form lists its controls.
    QList<QWidget*> order{HexEdit1};
    // The radio buttons themselves go into the chain, as they take the focus, not the box around
    // them.
    for (int i = 0; i < RadioGroup1->Count(); ++i) order << RadioGroup1->Item(i);
    order << Button1 << Button2 << Button3 << Button4 << Button5 << Button6 << Button7 << Button8 << Button9
          << Button10 << Button11 << Button12 << Button13 << Button14 << Button15 << Button16 << Button17
          << Button18 << Button19 << Button20 << Button21 << Button22 << Button23 << Panel1 << HexEdit2
          << Button24 << Button25;
    // Each call places one control right after its predecessor, so the pairs have to be linked
    // from front to back.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void THexCalc::BindHandlers()
{
    struct Binding {
        QPushButton* THexCalc::*button;
        void (THexCalc::*handler)();
    };
    // The handlers hold the digits, so this table only pairs equal numbers. Button23 is absent
    // because it closes the form through the lambda below.
    static const Binding bindings[] = {
        {&THexCalc::Button1, &THexCalc::Button1Click},   {&THexCalc::Button2, &THexCalc::Button2Click},
        {&THexCalc::Button3, &THexCalc::Button3Click},   {&THexCalc::Button4, &THexCalc::Button4Click},
        {&THexCalc::Button5, &THexCalc::Button5Click},   {&THexCalc::Button6, &THexCalc::Button6Click},
        {&THexCalc::Button7, &THexCalc::Button7Click},   {&THexCalc::Button8, &THexCalc::Button8Click},
        {&THexCalc::Button9, &THexCalc::Button9Click},   {&THexCalc::Button10, &THexCalc::Button10Click},
        {&THexCalc::Button11, &THexCalc::Button11Click}, {&THexCalc::Button12, &THexCalc::Button12Click},
        {&THexCalc::Button13, &THexCalc::Button13Click}, {&THexCalc::Button14, &THexCalc::Button14Click},
        {&THexCalc::Button15, &THexCalc::Button15Click}, {&THexCalc::Button16, &THexCalc::Button16Click},
        {&THexCalc::Button17, &THexCalc::Button17Click}, {&THexCalc::Button18, &THexCalc::Button18Click},
        {&THexCalc::Button19, &THexCalc::Button19Click}, {&THexCalc::Button20, &THexCalc::Button20Click},
        {&THexCalc::Button21, &THexCalc::Button21Click}, {&THexCalc::Button22, &THexCalc::Button22Click},
        {&THexCalc::Button24, &THexCalc::Button24Click}, {&THexCalc::Button25, &THexCalc::Button25Click},
    };
    for (const Binding& b : bindings) connect(this->*b.button, &QPushButton::clicked, this, b.handler);
    connect(Button23, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(RadioGroup1, &calch::TRadioGroup::Click, this, &THexCalc::RadioGroup1Click);
}

void THexCalc::FormCreate() { calch::NewNumber = true; }

// A lone "0" is replaced, not extended, so 0 then 7 gives "7", and repeated zeros stay "0". Digits
// past 255 are dropped. The length is not tied to 32 bits: hex "123456789" stays on display as
// typed but reads as 23456789, since only the low 32 bits count.
void THexCalc::Digit(char d)
{
    std::string text = HexEdit1->Text();
    if (text == "0" || calch::NewNumber) text.clear();
    if (text.size() < HexEdits::MaxTextLength) text += d;
    HexEdit1->SetText(text);
    calch::NewNumber = false;
}

void THexCalc::Button1Click() { Digit('1'); }
void THexCalc::Button4Click() { Digit('2'); }
void THexCalc::Button7Click() { Digit('3'); }
void THexCalc::Button10Click() { Digit('4'); }
void THexCalc::Button2Click() { Digit('5'); }
void THexCalc::Button5Click() { Digit('6'); }
void THexCalc::Button8Click() { Digit('7'); }
void THexCalc::Button11Click() { Digit('8'); }
void THexCalc::Button3Click() { Digit('9'); }
void THexCalc::Button6Click() { Digit('0'); }
void THexCalc::Button9Click() { Digit('A'); }
void THexCalc::Button12Click() { Digit('B'); }
void THexCalc::Button13Click() { Digit('C'); }
void THexCalc::Button14Click() { Digit('D'); }
void THexCalc::Button15Click() { Digit('E'); }
void THexCalc::Button16Click() { Digit('F'); }

// Moves the displayed number to the left-hand side and keeps it on display; NewNumber makes the
// next digit replace it. Pressing "=" before any digit therefore uses the same number on both
// sides.
void THexCalc::Operation(const char* op)
{
    // Operations do not chain: while one is pending the others are ignored.
    if (!Panel1->text().isEmpty()) return;
    HexEdit2->SetValue(HexEdit1->GetValue());
    Panel1->setText(QString::fromLatin1(op));
    calch::NewNumber = true;
}

void THexCalc::Button17Click() { Operation("+"); }
void THexCalc::Button18Click() { Operation("-"); }
void THexCalc::Button19Click() { Operation("*"); }
void THexCalc::Button20Click() { Operation("/"); }

// The display is the right-hand operand and HexEdit2 the left-hand one, so 7 - 2 arrives as b = 7
// and a = 2.
void THexCalc::Button22Click()
{
    const std::int32_t a = HexEdit1->GetValue();
    const std::int32_t b = HexEdit2->GetValue();
    // Unsigned arithmetic wraps modulo 2^32, where signed overflow would be undefined: hex 10000 *
    // 10000 comes out as 0. The cast back to signed in the lambda keeps the same 32 bits.
    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    // The result becomes the display through SetValue, so it is clamped. Clearing the sign ends
    // the operation and allows a new one; the next digit starts a new number.
    auto result = [this](std::uint32_t r) {
        HexEdit1->SetValue(static_cast<std::int32_t>(r));
        Panel1->clear();
        calch::NewNumber = true;
    };
    // Each test reads the pending sign again, so at most one acts.
    if (Panel1->text() == QLatin1String("+")) result(ub + ua);
    if (Panel1->text() == QLatin1String("-")) result(ub - ua);
    if (Panel1->text() == QLatin1String("*")) result(ub * ua);
    if (Panel1->text() == QLatin1String("/")) {
        // On a zero divisor the sign and the left-hand operand stay, so another divisor can be
        // entered and "=" pressed again.
        if (a == 0) {
            // No title of its own: the system's default one.
            ui::Dialogs().MessageBox(this, QStringLiteral("На ноль делить нельзя !!!"), QStringLiteral("Ошибка"),
                                     ui::MB_OK | ui::MB_ICONSTOP);
        } else {
            // Wide, so that no quotient can overflow; truncated toward zero.
            result(static_cast<std::uint32_t>(std::int64_t(b) / std::int64_t(a)));
        }
    }
}

// The chosen base stays. NewNumber needs no change, because Digit replaces a lone "0" whatever the
// flag says.
void THexCalc::Button21Click()
{
    HexEdit1->SetText("0");
    HexEdit2->SetText("0");
    Panel1->clear();
}

void THexCalc::RadioGroup1Click()
{
    TEditBase base;
    // The items stand in the order Hex, Oct, Bin, Dec, while TEditBase runs hex, dec, oct, bin, so
    // the index cannot be cast to the base.
    switch (RadioGroup1->ItemIndex()) {
    case 0: base = HexEdits::ebHex; break;
    case 1: base = HexEdits::ebOct; break;
    case 2: base = HexEdits::ebBin; break;
    case 3: base = HexEdits::ebDec; break;
    default: return;
    }
    // The digit buttons in the order of their values.
    QPushButton* const digits[16] = {Button6, Button1, Button4, Button7, Button10, Button2, Button5, Button8,
                                     Button11, Button3, Button9, Button12, Button13, Button14, Button15, Button16};
    // A digit is usable when it is below the radix: octal leaves 0 to 7 enabled, binary just 0 and
    // 1. FormKeyPress relies on these enabled states for typed digits.
    for (int d = 0; d < 16; ++d) digits[d]->setEnabled(d < HexEdits::BaseRadix[base]);
    // Both operands are converted with their values kept, so a pending operation survives the
    // change: hex "FF" becomes "377", "11111111" or "255".
    HexEdit1->SetNumBase(base);
    HexEdit2->SetNumBase(base);
}

// The tests exclude one another, so one character triggers one action at most. The key is left
// unchanged, and the focused control still receives its event.
void THexCalc::FormKeyPress(char& key)
{
    const char k = key;
    if (k == 27) done(mrCancel);
    if (k == '+') Button17Click();
    if (k == '1') Digit('1');
    if (k == '0') Digit('0');
    // Button8 is the "7" key, disabled only in binary, so it answers for 2 to 7. Button3, the "9"
    // key, answers for 8 and 9 in the same way; 0 and 1 exist in every base and need no test.
    if (k >= '2' && k <= '7' && Button8->isEnabled()) Digit(k);
    if ((k == '8' || k == '9') && Button3->isEnabled()) Digit(k);
    // Lower-case letters are raised first, since StrToValue counts "A" as 10 but "a" as 42.
    if (((k >= 'A' && k <= 'F') || (k >= 'a' && k <= 'f')) && RadioGroup1->ItemIndex() == 0 &&
        Button16->isEnabled())
        Digit(static_cast<char>(k >= 'a' ? k - 'a' + 'A' : k));
    if (k == '-') Button18Click();
    if (k == '*') Button19Click();
    if (k == '=') Button22Click();
    if (k == '/') Button20Click();
    // The backslash is the keyboard's way to the reset button.
    if (k == '\\') Button21Click();
}

void THexCalc::Button24Click() { QGuiApplication::clipboard()->setText(ui::FromAnsi(HexEdit1->Text())); }

void THexCalc::Button25Click()
{
    // The text is read in the base chosen at the moment: "10" is sixteen under Hex and two under
    // Bin. It replaces the whole display, cut to the 255 characters an edit holds.
    std::string text = ui::ToAnsi(QGuiApplication::clipboard()->text());
    if (text.size() > HexEdits::MaxTextLength) text.resize(HexEdits::MaxTextLength);
    HexEdit1->SetText(text);
}

// QDialog's own ways out, such as the title bar's close button, come through here, so they end
// with the same code as Button23 and Esc.
void THexCalc::reject() { done(mrCancel); }

bool THexCalc::eventFilter(QObject* watched, QEvent* event)
{
    // A key goes to the focused control first and then up its parents: the form takes it at the first, once,
    // even when a box it opened has moved the focus meanwhile. Every key starts with its short-cut check.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease) seenKey_ = nullptr;
    // The stored address is only compared, never followed. It is cleared above because the next
    // key's event may lie at the same address and would then pass for one already handled.
    if (event->type() == QEvent::KeyPress && event != seenKey_) {
        seenKey_ = event;
        const std::optional<int> typed = HexEdits::TypedChar(*static_cast<QKeyEvent*>(event));
        if (typed && *typed >= 0) {
            char key = static_cast<char>(*typed);
            FormKeyPress(key);
        }
    }
    // The event goes on to the focused control, so Tab, the arrows and Space keep working.
    return QDialog::eventFilter(watched, event);
}

void THexCalc::keyPressEvent(QKeyEvent* e)
{
    // Esc closes through the form's own key handling. Enter presses the focused button; with the focus
    // elsewhere it does nothing, as the form has no default button.
    switch (e->key()) {
    // The filter has already closed the form for this key; passing it to QDialog would call
    // reject() a second time.
    case Qt::Key_Escape: e->accept(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
            // The focus may be in another window, so the button has to belong to this form. A
            // radio button is no QPushButton and ignores Enter.
            if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()); b && b->window() == this)
                b->click();
        }
        e->accept();
        return;
    default: QDialog::keyPressEvent(e);
    }
}

void THexCalc::showEvent(QShowEvent* e)
{
    // Centred on the screen when first shown; where the user moves it, it stays.
    if (!testAttribute(Qt::WA_Moved)) {
        // rect() starts at 0,0, so the difference is the top-left corner: on a free area of 1920
        // by 1040 it is (959 - 172, 519 - 147) = (787, 372). move() sets WA_Moved itself, so later
        // showings skip this.
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(e);
}

namespace calch {

// CalcValue is both input and output, and is written back however the form was closed. An
// operation still pending is not carried out: the caller gets the number on display.
void RunCalculator(THexCalc& calc, std::int32_t& CalcValue)
{
    // Written in whatever base the form has at the moment; a form used again keeps its last
    // choice.
    calc.HexEdit1->SetValue(CalcValue);
    calc.exec();
    // The text is read in the base chosen by then, so switching bases in the form does not change
    // the number returned.
    CalcValue = calc.HexEdit1->GetValue();
}

} // namespace calch
