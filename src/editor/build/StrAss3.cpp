/*
 * Lets the user edit the build settings in a modal dialog. The caller fills the Dlg strings before
 * exec(); each showing copies them into the edits through Activ(), and Button1Click() copies the
 * edits back before the dialog closes. Cancelling leaves the strings untouched, so the caller may
 * read them back whatever the result. TEdit supplies the two things the fields need beyond
 * QLineEdit: forced upper case and a length limit that does not cut texts set by the program.
 */
#include "editor/build/StrAss3.h"

#include "common/platform/CodePages.h"
#include "common/ui/Application.h"
#include "common/ui/Fonts.h"
#include "common/ui/Text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

#include <algorithm>

namespace StrAss3 {
namespace {

// Upper-cases in place, so typing, pasting and the program's own texts all pass through it.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Never rejects input, it only rewrites it: "asm" becomes "ASM". A character with no
    // Windows-1251 counterpart gives a negative code and stays as it is.
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input) {
            const int ansi = CodePages::UnicodeToAnsi(c.unicode());
            if (ansi >= 0) c = QChar(CodePages::AnsiToUnicode(CodePages::AnsiUpperChar(static_cast<unsigned char>(ansi))));
        }
        return Acceptable;
    }
};

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // textChanged also fires for changes made by the program, so the limit follows those as well
    // as typing.
    connect(this, &QLineEdit::textChanged, this, &TEdit::FollowLength);
}

void TEdit::SetUpperCase(bool upper)
{
    if (upper == upper_) return;
    upper_ = upper;
    // setValidator takes no ownership; the edit is made the validator's parent so that it is freed
    // with the edit.
    setValidator(upper ? new UpperCaseValidator(this) : nullptr);
    // Text already in the edit has not met the new validator, so it is put in once more.
    if (upper) SetText(text());
}

// Stores the wanted limit apart from Qt's maximum, which may stand higher for a while when the
// text is longer.
void TEdit::SetMaxLength(int length)
{
    limit_ = length;
    FollowLength(text());
}

void TEdit::SetText(const QString& text)
{
    // Qt's limit is raised to the text's length first, so nothing is cut; typing then cannot add to it.
    if (text.size() > maxLength()) setMaxLength(int(text.size()));
    setText(text);
}

// With a limit of 4 and a text of 6 characters the maximum is 6. Deleting one lowers it to 5, so
// the deleted room cannot be typed full again; from 4 characters down it stays at 4.
void TEdit::FollowLength(const QString& text)
{
    // The editing limit is the set one, or the current length while a longer text stands in the edit.
    const int wanted = std::max(limit_, int(text.size()));
    if (wanted == maxLength()) return;
    // Changing the maximum makes Qt set the text again, which moves the cursor to the end; without
    // restoring it, deleting in the middle of a long text would make the cursor jump.
    const int pos = cursorPosition();
    setMaxLength(wanted);
    setCursorPosition(pos);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base class goes first, so the usual word selection is done before a slot opens a dialog.
    QLineEdit::mouseDoubleClickEvent(e);
    emit DblClick();
}

} // namespace StrAss3

namespace {

// Results of exec(). The cancel value is 2, not QDialog::Rejected, which is 0, so compare with
// these numbers.
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

QFont ControlFont() { return ui::ProgramFont(QStringLiteral("System"), -11, true); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, top, width, height);
    l->setFont(ControlFont());
    return l;
}

StrAss3::TEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width, int height, int maxLength,
                         bool upper)
{
    auto* e = new StrAss3::TEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(left, top, width, height);
    e->setFont(ControlFont());
    e->SetMaxLength(maxLength);
    e->SetUpperCase(upper);
    return e;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, 75, 25);
    b->setFont(ControlFont());
    return b;
}

// The edit limits typing only: a longer value read from the settings comes back whole.
std::string Take(const StrAss3::TEdit* edit) { return ui::ToAnsi(edit->text()); }

} // namespace

TPathAss::TPathAss(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PathAss"));
    setWindowTitle(QStringLiteral("Редактор рабочих установок"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // The controls below have fixed coordinates and no layout, so the size is fixed too.
    setFixedSize(424, 350);
    setFont(ui::ProgramFont(QStringLiteral("MS Sans Serif"), -11));

    // The command edits keep the letter case typed: a Linux program path is case-sensitive. The extension
    // edits are upper case, as the build commands compare them with the upper-cased document extension.
    Label1 = MakeLabel(this, "Label1", "Путь и командный файл асссемблера", 8, 8, 253, 16);
    // The edits' numbers do not follow their order on screen: Edit6, the run program, stands
    // third.
    Edit1 = MakeEdit(this, "Edit1", 8, 32, 409, 24, 255, false);
    Label2 = MakeLabel(this, "Label2", "Путь и командный файл линкера", 8, 64, 222, 16);
    Edit2 = MakeEdit(this, "Edit2", 8, 88, 409, 24, 255, false);
    Label5 = MakeLabel(this, "Label5", "Путь и командный файл запуска программы", 8, 120, 299, 16);
    Edit6 = MakeEdit(this, "Edit6", 8, 144, 409, 24, 255, false);
    Label3 = MakeLabel(this, "Label3", "Расширение ассемблерного файла", 8, 176, 237, 16);
    // Four characters hold a dot and three letters. "HTML" typed without a dot comes back from the
    // frame as ".HTML", and SetText then shows all five.
    Edit3 = MakeEdit(this, "Edit3", 288, 176, 73, 24, 4, true);
    Label4 = MakeLabel(this, "Label4", "Расширение объектного файла", 8, 208, 211, 16);
    Edit4 = MakeEdit(this, "Edit4", 288, 208, 73, 24, 4, true);
    Label6 = MakeLabel(this, "Label6", "Расширение скомпилированного файла", 8, 240, 269, 16);
    Edit5 = MakeEdit(this, "Edit5", 288, 240, 73, 24, 4, true);
    Label7 = MakeLabel(this, "Label7", "Расширение файла листинга", 8, 272, 195, 16);
    Edit7 = MakeEdit(this, "Edit7", 288, 272, 73, 24, 4, true);
    Button1 = MakeButton(this, "Button1", "&Ввод", 104, 312);
    Button1->setDefault(true);
    Button2 = MakeButton(this, "Button2", "&Отмена", 256, 312);

    const QList<QWidget*> order{Edit1, Edit2, Button1, Button2, Edit3, Edit4, Edit5, Edit6, Edit7};
    // Each call places one widget after its predecessor, so the chain has to be built from front
    // to back.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // The values are stored before done(), so they are ready when exec() returns.
    connect(Button1, &QPushButton::clicked, this, [this] {
        ui::RunCommand([this] { Button1Click(); });
        done(mrOk);
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        ui::RunCommand([this] { Button2Click(); });
        done(mrCancel);
    });
    connect(Edit1, &StrAss3::TEdit::DblClick, this, [this] { ui::RunCommand([this] { Edit1DblClick(); }); });
    connect(Edit2, &StrAss3::TEdit::DblClick, this, [this] { ui::RunCommand([this] { Edit2DblClick(); }); });
    connect(Edit6, &StrAss3::TEdit::DblClick, this, [this] { ui::RunCommand([this] { Edit6DblClick(); }); });
}

void TPathAss::Activ()
{
    Edit1->SetText(ui::FromAnsi(StrAss3::DlgAsmProgram));
    Edit2->SetText(ui::FromAnsi(StrAss3::DlgLinkProgram));
    Edit3->SetText(ui::FromAnsi(StrAss3::DlgAsmExt));
    Edit4->SetText(ui::FromAnsi(StrAss3::DlgObjExt));
    Edit5->SetText(ui::FromAnsi(StrAss3::DlgExeExt));
    Edit6->SetText(ui::FromAnsi(StrAss3::DlgRunProgram));
    Edit7->SetText(ui::FromAnsi(StrAss3::DlgLstExt));
}

// Extensions go back as they stand in the edits; the frame adds a missing leading dot.
void TPathAss::Button1Click()
{
    StrAss3::DlgAsmProgram = Take(Edit1);
    StrAss3::DlgLinkProgram = Take(Edit2);
    StrAss3::DlgAsmExt = Take(Edit3);
    StrAss3::DlgObjExt = Take(Edit4);
    StrAss3::DlgExeExt = Take(Edit5);
    StrAss3::DlgRunProgram = Take(Edit6);
    StrAss3::DlgLstExt = Take(Edit7);
}

// Does nothing on purpose of the protocol: leaving the Dlg strings alone is what makes Cancel keep
// the old values.
void TPathAss::Button2Click() {}

void TPathAss::Edit1DblClick() { ChooseProgram(Edit1); }
void TPathAss::Edit2DblClick() { ChooseProgram(Edit2); }
void TPathAss::Edit6DblClick() { ChooseProgram(Edit6); }

// Leaves the edit alone when the chooser is cancelled.
void TPathAss::ChooseProgram(StrAss3::TEdit* edit)
{
    OpenDialog1.filter = QStringLiteral("Программы (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|");
    if (!ui::Dialogs().OpenFile(this, OpenDialog1)) return;
    // The chosen path replaces the whole field, options included.
    edit->SetText(OpenDialog1.fileName);
}

// QDialog's own reject() would end with 0 instead of mrCancel.
void TPathAss::reject() { done(mrCancel); }

void TPathAss::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centres the dialog on its screen's free area: rect().center() is (211,174) for 424 by 350,
    // so a centre at (959,519) puts the top left at (748,345).
    if (auto* s = screen()) move(s->availableGeometry().center() - rect().center());
    // Filled on each showing only: closing the file chooser brings the dialog back without refilling it.
    ui::RunCommand([this] { Activ(); });
    Edit1->setFocus();
}

void TPathAss::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Goes through the button, so plain Esc takes the same path as a click on it.
        Button2->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
