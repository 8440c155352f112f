#pragma once
// The dialog service: every message box and common dialog the programs show goes through it, so that tests
// can script the user's answers (ScriptedDialogs) and never wait on a real modal dialog.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QWidget;
class QPrinter;

namespace ui {

// MessageBox flags and results, with the values Windows gives them.
enum : unsigned {
    MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct FileDialogRequest {
    QString title;
    QString filter;       // "text|pattern|text|pattern", patterns separated by ";"
    int filterIndex = 1;  // 1-based, as the class library counts
    QString fileName;     // in: the preset name; out: the chosen one
    QString defaultExt;   // without the dot
    QString initialDir;
    bool fileMustExist = true;  // an open dialog refuses a name that does not exist
};

struct FontChoice {
    QString name;
    int size = 10;  // points
    bool bold = false, italic = false, underline = false, strikeOut = false;
    QColor color = Qt::black;
};

struct FindRequest {
    QString findText;
    QString replaceText;
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
};

// What the user did in a find or replace dialog.
enum class FindAction { Find, Replace, ReplaceAll };

class DialogService {
public:
    virtual ~DialogService() = default;
    // A caption that is null gives the box the application title.
    virtual int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) = 0;
    // The class library's message dialog: the same flags and results, its title given by its icon
    // ("Warning", "Error", "Information", "Confirm") and its buttons in the library's own words.
    virtual int MessageDlg(QWidget* parent, const QString& text, unsigned flags) = 0;
    virtual bool OpenFile(QWidget* parent, FileDialogRequest& request) = 0;
    virtual bool SaveFile(QWidget* parent, FileDialogRequest& request) = 0;
    virtual bool ChooseFont(QWidget* parent, FontChoice& font) = 0;
    virtual bool ChooseColor(QWidget* parent, QColor& color) = 0;
    virtual bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value) = 0;
    // The print dialog; true when the user chose to print on the (set up) printer.
    virtual bool Print(QWidget* parent, QPrinter& printer) = 0;
    virtual bool PrinterSetup(QWidget* parent, QPrinter& printer) = 0;
    // The modeless find dialog (replace false) and replace dialog (replace true), one of each: shown and
    // left open; each button press calls onAction with the dialog's current state. Showing one that is
    // already shown only brings it to the front, keeping its contents.
    virtual void ShowFind(QWidget* parent, const FindRequest& preset, bool replace,
                          std::function<void(FindAction, const FindRequest&)> onAction) = 0;
    virtual void CloseFind(bool replace) = 0;
    virtual bool FindShown(bool replace) const = 0;
};

DialogService& Dialogs();
// Installs a service (tests install ScriptedDialogs); null puts the real dialogs back.
void SetDialogs(DialogService* service);

// The test double: every call is recorded; answers are taken from the front of the queue. A call with no
// answer queued is recorded as unanswered and behaves as a cancel.
struct DialogCall {
    QString kind;  // "MessageBox", "MessageDlg", "OpenFile", "SaveFile", "ChooseFont", "ChooseColor", "InputQuery", "Print",
                   // "PrinterSetup", "ShowFind", "CloseFind"
    QString text, caption;
    unsigned flags = 0;
    FileDialogRequest file;
    FontChoice font;
    QColor color;
    QString prompt, value;
    FindRequest find;
    bool replace = false;
    bool answered = false;
};

struct DialogAnswer {
    int button = IDCANCEL;  // MessageBox, MessageDlg
    bool accept = false;    // the other dialogs: OK rather than Cancel
    QString fileName;       // OpenFile, SaveFile
    FontChoice font;        // ChooseFont
    QColor color;           // ChooseColor
    QString value;          // InputQuery
    // Print: what the test does with the printer the program handed over (e.g. set a PDF output file).
    std::function<void(QPrinter&)> onPrinter;
};

class ScriptedDialogs : public DialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void Answer(const DialogAnswer& a) { answers.push_back(a); }
    void AnswerButton(int button) { DialogAnswer a; a.button = button; answers.push_back(a); }
    void AnswerFile(const QString& name) { DialogAnswer a; a.accept = true; a.fileName = name; answers.push_back(a); }
    void AnswerCancel() { answers.push_back(DialogAnswer{}); }

    std::vector<DialogCall> calls;
    std::deque<DialogAnswer> answers;
    // The modeless dialogs: tests press their buttons through PressFind.
    struct Modeless {
        std::function<void(FindAction, const FindRequest&)> onAction;
        FindRequest state;
        bool shown = false;
    };
    Modeless find, replace;
    void PressFind(bool replaceDialog, FindAction action, const FindRequest& state);

    int MessageBox(QWidget*, const QString& text, const QString& caption, unsigned flags) override;
    int MessageDlg(QWidget*, const QString& text, unsigned flags) override;
    bool OpenFile(QWidget*, FileDialogRequest& request) override;
    bool SaveFile(QWidget*, FileDialogRequest& request) override;
    bool ChooseFont(QWidget*, FontChoice& font) override;
    bool ChooseColor(QWidget*, QColor& color) override;
    bool InputQuery(QWidget*, const QString& caption, const QString& prompt, QString& value) override;
    bool Print(QWidget*, QPrinter& printer) override;
    bool PrinterSetup(QWidget*, QPrinter& printer) override;
    void ShowFind(QWidget*, const FindRequest& preset, bool replace,
                  std::function<void(FindAction, const FindRequest&)> onAction) override;
    void CloseFind(bool replace) override;
    bool FindShown(bool replace) const override { return (replace ? this->replace : find).shown; }

private:
    int Box(const QString& kind, const QString& text, const QString& caption, unsigned flags);
    bool FileAnswer(const QString& kind, FileDialogRequest& request);
    bool PrinterAnswer(const QString& kind, QPrinter& printer);
    DialogCall& Record(const QString& kind);
    bool Take(DialogCall& call, DialogAnswer& out);
    DialogService* previous_ = nullptr;
};

} // namespace ui
