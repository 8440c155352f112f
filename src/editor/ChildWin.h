#pragma once
// The document window: one text in its text area, a status line and the modified mark under it, and the
// window's view flags. The frame owns every command; the window publishes the active document's state.
#include "common/ui/Dialogs.h"
#include "editor/DocumentFile.h"

#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class QMdiSubWindow;
class TVelmoMemo;

namespace ChildWin {

inline bool PseudoGraph = false;
inline bool TerminalFont = false;
inline bool ActiveDos = false;
inline bool ActiveKoi8 = false;
inline bool CanUndo = false;
inline bool CanRedo = false;
inline bool ClipHasText = false;
inline bool NoBakCopy = false;
inline std::string ExtPreset;   // "True" or "False"
inline std::string CurExt;
inline std::string AsmExtCopy;

inline void ResetState()
{
    PseudoGraph = TerminalFont = ActiveDos = ActiveKoi8 = CanUndo = CanRedo = ClipHasText = NoBakCopy = false;
    ExtPreset.clear();
    CurExt.clear();
    AsmExtCopy.clear();
}

// The caption of a document that has no file yet.
inline constexpr char kUntitled[] = "Untitled";

// The extension of a name, dot included, from its last "." after the last "/"; Latin letters upper-cased.
std::string UpperExt(const std::string& name);

} // namespace ChildWin

class TMDIChild : public QWidget {
    Q_OBJECT
public:
    // Creates the window inside the frame's client area, shown maximised.
    explicit TMDIChild(class QMdiArea* frameClient);
    ~TMDIChild() override;

    TVelmoMemo* Memo1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* StatusBar1 = nullptr;
    ui::FileDialogRequest SaveDialog1;
    QLabel* Panel2 = nullptr;
    bool DosMode = false;
    bool Koi8Mode = false;
    std::string DocFileName;

    // The window caption (Windows-1251), the document's name or "Untitled".
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    QMdiSubWindow* SubWindow() const { return sub_; }

    void FormCreate();
    void FormActivate();
    bool FormCloseQuery();
    void Timer1Timer();
    void FileSaveItem();
    void FileSaveAsItem();
    void Memo1KeyPress(char& key);
    void Memo1KeyDown() {}
    void Memo1MouseMove() {}

    // The character set its text is written in: that of its view.
    DocumentFile::View ShownView() const;

    // The text area's font gets fixed pitch (true) or variable pitch.
    void SetFixedPitch(bool fixed);

    // Closes the window without asking (the frame's close command asks its own question).
    void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiSubWindow* sub_ = nullptr;
    std::string caption_;
    bool released_ = false;
};
