#pragma once
// TPathAss: the modal dialog that edits the seven build settings. The frame's settings command fills the
// dialog values, shows the dialog and takes the values back; the dialog itself touches no file.
#include "common/ui/Dialogs.h"

#include <QDialog>
#include <QLineEdit>

#include <string>

class QLabel;
class QPushButton;

namespace StrAss3 {

// The values carried into and out of the dialog (Windows-1251, at most 255 bytes each).
inline std::string DlgAsmProgram;
inline std::string DlgLinkProgram;
inline std::string DlgRunProgram;
inline std::string DlgAsmExt;
inline std::string DlgObjExt;
inline std::string DlgExeExt;
inline std::string DlgLstExt;

inline void ResetState()
{
    DlgAsmProgram.clear();
    DlgLinkProgram.clear();
    DlgRunProgram.clear();
    DlgAsmExt.clear();
    DlgObjExt.clear();
    DlgExeExt.clear();
    DlgLstExt.clear();
}

// A one-line edit with the class library's letter case and length limit: in upper case it shows and
// returns its text upper-cased (Windows-1251 rules) however the text arrived; the length limit stops
// typing and pasting only, so a longer text put in by the program is kept whole.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    void SetUpperCase(bool upper);
    bool UpperCase() const { return upper_; }
    void SetMaxLength(int length);
    int MaxLength() const { return limit_; }
    // Use this rather than setText: Qt's own limit would cut the text.
    void SetText(const QString& text);

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void FollowLength(const QString& text);

    bool upper_ = false;
    int limit_ = 32767;
};

} // namespace StrAss3

class TPathAss : public QDialog {
    Q_OBJECT
public:
    explicit TPathAss(QWidget* parent);

    QLabel* Label1 = nullptr;
    StrAss3::TEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    StrAss3::TEdit* Edit2 = nullptr;
    QLabel* Label5 = nullptr;
    StrAss3::TEdit* Edit6 = nullptr;
    QLabel* Label3 = nullptr;
    StrAss3::TEdit* Edit3 = nullptr;
    QLabel* Label4 = nullptr;
    StrAss3::TEdit* Edit4 = nullptr;
    QLabel* Label6 = nullptr;
    StrAss3::TEdit* Edit5 = nullptr;
    QLabel* Label7 = nullptr;
    StrAss3::TEdit* Edit7 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // The file chooser of the three command edits; keeps the last chosen name for its next use.
    ui::FileDialogRequest OpenDialog1;

    void Activ();
    void Button1Click();
    void Button2Click();
    void Edit1DblClick();
    void Edit2DblClick();
    void Edit6DblClick();

    // The close box and Esc end the dialog with Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ChooseProgram(StrAss3::TEdit* edit);
};
