/*
 * Shows message boxes and common dialogs with Qt widgets, or plays them from a script. Callers
 * reach the current service through Dialogs(): the Qt one, unless SetDialogs has installed
 * another. The Qt side turns Windows-style flags, filter strings and 1-based indexes into Qt's
 * terms and the outcome back again. The scripted side opens no window: it logs calls and takes the
 * user's part from a queue of answers. On both sides file, font, colour and text arguments are
 * written back only when the dialog was accepted.
 */
#include "common/ui/Dialogs.h"

#include "common/ui/Application.h"
#include "common/ui/FindDialog.h"
#include "common/ui/FontDialog.h"
#include "common/ui/PrinterSetupDialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace ui {
namespace {

// The class library's titles for its message dialogs, by their icon.
QString MessageDlgTitle(unsigned flags)
{
    // Only the icon bits choose the title: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 0x20
    // and gives "Confirm". MB_ICONEXCLAMATION and no icon at all both end as "Warning".
    switch (flags & 0xF0) {
    case MB_ICONSTOP: return QStringLiteral("Error");
    case MB_ICONQUESTION: return QStringLiteral("Confirm");
    case MB_ICONINFORMATION: return QStringLiteral("Information");
    default: return QStringLiteral("Warning");
    }
}

QString DefaultCaption(const QString& caption)
{
    // The test is for null, not for empty: a caption that is empty but not null is kept.
    if (!caption.isNull()) return caption;
    auto* app = Application::Instance();
    return app ? app->Title() : QString();
}

// "text|pattern|text|pattern" as Qt's name filters; the text is shown as it stands.
QStringList NameFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes whole pairs only, so a last text without a pattern is dropped and an empty filter
    // gives an empty list. For example, "Text|*.txt;*.log" becomes "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return out;
}

// Runs one modal file dialog for opening or saving. r is both the request and the result, and
// stays as it was when the user cancels.
bool RunFileDialog(QWidget* parent, FileDialogRequest& r, bool save)
{
    QFileDialog dlg(parent, r.title);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // Lists each filter by its text alone, without the bracketed patterns that NameFilters
    // appends.
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // fileMustExist counts only when opening; a save dialog has to accept a name that is still
    // new.
    dlg.setFileMode(save || !r.fileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters = NameFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // The index is 1-based, so 2 selects filters[1]. One out of range is ignored and Qt's own
        // first choice stays.
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    }
    if (!r.defaultExt.isEmpty()) dlg.setDefaultSuffix(r.defaultExt);
    if (!r.initialDir.isEmpty()) dlg.setDirectory(r.initialDir);
    // Comes after setDirectory because a name with a full path moves the dialog to its own folder,
    // which then wins over initialDir.
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    r.fileName = dlg.selectedFiles().first();
    // Back to the 1-based count. With no filters indexOf gives -1, so the caller gets 0.
    r.filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
}

// Texts for the buttons that RunMessageBox relabels; an OK button keeps the text Qt gives it.
struct ButtonLabels {
    QString yes, no, cancel;
};

// Builds a modal box from Windows-style flags, whose low four bits choose the buttons and the next
// four the icon, and returns the Windows id of the button pressed.
int RunMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags,
                  const ButtonLabels& labels)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Pairs each Qt button with its Windows id. The order matters: the first becomes the default
    // button, and the last supplies the result when none was matched.
    struct B { QMessageBox::StandardButton qt; int id; };
    std::vector<B> buttons;
    switch (flags & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (auto& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().qt);
    // button() gives null for a button the box does not have, so only those present are
    // relabelled.
    if (auto* b = box.button(QMessageBox::Yes)) b->setText(labels.yes);
    if (auto* b = box.button(QMessageBox::No)) b->setText(labels.no);
    if (auto* b = box.button(QMessageBox::Cancel)) b->setText(labels.cancel);
    int result = box.exec();
    for (auto& b : buttons)
        if (b.qt == result) return b.id;
    // Closing the box counts as its cancel (or its only) button.
    return (flags & 0x0F) == MB_YESNO ? IDNO : buttons.back().id;
}

// The real service. Its dialogs are modal and live for one call, except the find and replace
// dialogs, which stay open between calls.
class QtDialogs : public DialogService {
public:
    int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) override
    {
        // Windows' own labels for the boxes' buttons in a Russian system.
        return RunMessageBox(parent, text, DefaultCaption(caption), flags,
                             {QStringLiteral("&Да"), QStringLiteral("&Нет"), QStringLiteral("Отмена")});
    }

    int MessageDlg(QWidget* parent, const QString& text, unsigned flags) override
    {
        return RunMessageBox(parent, text, MessageDlgTitle(flags), flags,
                             {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")});
    }

    bool OpenFile(QWidget* parent, FileDialogRequest& r) override { return RunFileDialog(parent, r, false); }
    bool SaveFile(QWidget* parent, FileDialogRequest& r) override { return RunFileDialog(parent, r, true); }

    bool ChooseFont(QWidget* parent, FontChoice& f) override
    {
        // The dialog starts from f, and f is replaced only on OK, so a cancelled choice leaves the
        // caller's font alone.
        FontDialog dlg(parent, f);
        if (dlg.exec() != QDialog::Accepted) return false;
        f = dlg.Choice();
        return true;
    }

    bool ChooseColor(QWidget* parent, QColor& color) override
    {
        QColor c = QColorDialog::getColor(color, parent);
        // An invalid colour is how QColorDialog reports a cancel.
        if (!c.isValid()) return false;
        color = c;
        return true;
    }

    bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value) override
    {
        // The flag, not the text, tells OK from Cancel, since the user may accept an empty value.
        bool ok = false;
        QString v = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
        if (ok) value = v;
        return ok;
    }

    bool Print(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dlg(&printer, parent);
        return dlg.exec() == QDialog::Accepted;
    }

    bool PrinterSetup(QWidget* parent, QPrinter& printer) override
    {
        PrinterSetupDialog dlg(printer, QPrinterInfo::availablePrinterNames(), parent);
        return dlg.exec() == QDialog::Accepted;
    }

    void ShowFind(QWidget* parent, const FindRequest& preset, bool replace,
                  std::function<void(FindAction, const FindRequest&)> onAction) override
    {
        QPointer<FindDialog>& dlg = replace ? replace_ : find_;
        // WA_DeleteOnClose destroys a closed dialog and the QPointer then turns null, so the next
        // call builds a new one from its preset. While a dialog exists, the preset and onAction of
        // later calls are ignored.
        if (!dlg) {
            dlg = new FindDialog(parent, preset, replace, std::move(onAction));
            dlg->setAttribute(Qt::WA_DeleteOnClose);
        }
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
    }

    void CloseFind(bool replace) override
    {
        if (QPointer<FindDialog>& dlg = replace ? replace_ : find_) dlg->close();
    }

    bool FindShown(bool replace) const override
    {
        const QPointer<FindDialog>& dlg = replace ? replace_ : find_;
        // close() only schedules the deletion, so a dialog just closed may still exist; visibility
        // settles it.
        return dlg && dlg->isVisible();
    }

private:
    QPointer<FindDialog> find_, replace_;
};

// The installed service, or null for the Qt one. It is not owned: whoever installs a service must
// keep it alive until it is replaced.
DialogService* g_service = nullptr;

} // namespace

DialogService& Dialogs()
{
    static QtDialogs real;
    return g_service ? *g_service : real;
}

void SetDialogs(DialogService* service) { g_service = service; }

// --- the scripted double ---

ScriptedDialogs::ScriptedDialogs() : previous_(g_service) { SetDialogs(this); }
// Doubles can nest, each putting back the service it found, so they must be destroyed in the
// reverse order of their creation.
ScriptedDialogs::~ScriptedDialogs() { SetDialogs(previous_); }

// Appends a call and returns a reference into the vector. The next Record may move the elements,
// so the entry has to be filled in before another call is logged.
DialogCall& ScriptedDialogs::Record(const QString& kind)
{
    calls.push_back(DialogCall{});
    calls.back().kind = kind;
    return calls.back();
}

// Moves the front answer into out and marks the call as answered; with an empty queue both stay
// untouched. One queue serves every kind of dialog, so a test must queue its answers in the order
// the dialogs will appear.
bool ScriptedDialogs::Take(DialogCall& call, DialogAnswer& out)
{
    if (answers.empty()) return false;
    out = answers.front();
    answers.pop_front();
    call.answered = true;
    return true;
}

int ScriptedDialogs::MessageBox(QWidget*, const QString& text, const QString& caption, unsigned flags)
{
    return Box(QStringLiteral("MessageBox"), text, DefaultCaption(caption), flags);
}

int ScriptedDialogs::MessageDlg(QWidget*, const QString& text, unsigned flags)
{
    return Box(QStringLiteral("MessageDlg"), text, MessageDlgTitle(flags), flags);
}

int ScriptedDialogs::Box(const QString& kind, const QString& text, const QString& caption, unsigned flags)
{
    DialogCall& c = Record(kind);
    c.text = text;
    c.caption = caption;
    c.flags = flags;
    DialogAnswer a;
    // A box with only an OK button has no cancel to fall back on. MB_OK | MB_ICONSTOP is 0x10,
    // whose low four bits are 0, so unanswered it gives IDOK.
    if (!Take(c, a)) return (flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    return a.button;
}

bool ScriptedDialogs::OpenFile(QWidget*, FileDialogRequest& r) { return FileAnswer(QStringLiteral("OpenFile"), r); }
bool ScriptedDialogs::SaveFile(QWidget*, FileDialogRequest& r) { return FileAnswer(QStringLiteral("SaveFile"), r); }

bool ScriptedDialogs::FileAnswer(const QString& kind, FileDialogRequest& r)
{
    DialogCall& c = Record(kind);
    // Copied before the answer is applied, so the log keeps what the program asked for. Of the
    // request, only fileName is changed by an answer; filterIndex stays as passed.
    c.file = r;
    DialogAnswer a;
    if (!Take(c, a) || !a.accept) return false;
    r.fileName = a.fileName;
    return true;
}

bool ScriptedDialogs::ChooseFont(QWidget*, FontChoice& f)
{
    DialogCall& c = Record(QStringLiteral("ChooseFont"));
    c.font = f;
    DialogAnswer a;
    if (!Take(c, a) || !a.accept) return false;
    f = a.font;
    return true;
}

bool ScriptedDialogs::ChooseColor(QWidget*, QColor& color)
{
    DialogCall& c = Record(QStringLiteral("ChooseColor"));
    c.color = color;
    DialogAnswer a;
    if (!Take(c, a) || !a.accept) return false;
    color = a.color;
    return true;
}

bool ScriptedDialogs::InputQuery(QWidget*, const QString& caption, const QString& prompt, QString& value)
{
    DialogCall& c = Record(QStringLiteral("InputQuery"));
    c.caption = caption;
    c.prompt = prompt;
    c.value = value;
    DialogAnswer a;
    if (!Take(c, a) || !a.accept) return false;
    value = a.value;
    return true;
}

bool ScriptedDialogs::Print(QWidget*, QPrinter& printer) { return PrinterAnswer(QStringLiteral("Print"), printer); }

bool ScriptedDialogs::PrinterSetup(QWidget*, QPrinter& printer)
{
    return PrinterAnswer(QStringLiteral("PrinterSetup"), printer);
}

bool ScriptedDialogs::PrinterAnswer(const QString& kind, QPrinter& printer)
{
    DialogCall& c = Record(kind);
    DialogAnswer a;
    if (!Take(c, a) || !a.accept) return false;
    // Stands in for the user's work in the dialog, so it runs only for an accepted answer.
    if (a.onPrinter) a.onPrinter(printer);
    return true;
}

// Opening a modeless dialog takes no answer from the queue; the test drives it afterwards through
// PressFind.
void ScriptedDialogs::ShowFind(QWidget*, const FindRequest& preset, bool replaceDialog,
                               std::function<void(FindAction, const FindRequest&)> onAction)
{
    DialogCall& c = Record(QStringLiteral("ShowFind"));
    c.find = preset;
    c.replace = replaceDialog;
    Modeless& m = replaceDialog ? replace : find;
    // A dialog already open keeps its contents, so the preset counts only when it was closed.
    if (!m.shown) m.state = preset;
    m.onAction = std::move(onAction);
    m.shown = true;
}

void ScriptedDialogs::CloseFind(bool replaceDialog)
{
    Modeless& m = replaceDialog ? replace : find;
    // Closing a dialog that is not open leaves no entry in the log.
    if (!m.shown) return;
    DialogCall& c = Record(QStringLiteral("CloseFind"));
    c.replace = replaceDialog;
    m.shown = false;
}

// Plays a button press with the given dialog contents. The contents are stored even while the
// dialog is closed, but the program's callback is reached only while it is shown.
void ScriptedDialogs::PressFind(bool replaceDialog, FindAction action, const FindRequest& state)
{
    Modeless& m = replaceDialog ? replace : find;
    m.state = state;
    if (m.shown && m.onAction) m.onAction(action, state);
}

} // namespace ui
