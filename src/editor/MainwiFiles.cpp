// The frame's document file commands: new, open, save, save as, close, exit and the close query.
#include "common/platform/CodePages.h"
#include "common/ui/Application.h"
#include "common/ui/Text.h"
#include "editor/DocumentFile.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using ChildWin::kUntitled;

// "*" and the assembler extension with its Latin capitals lower-cased.
std::string WorkingFilesPattern()
{
    // An extension of ".ASM" gives "*.asm". Bytes outside A to Z, Cyrillic letters among them,
    // stay as they are.
    std::string m = "*" + Mainwi::AsmExt;
    for (char& c : m)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return m;
}

std::string WorkingFilesFilter()
{
    // The filter is a row of caption and pattern pairs parted by "|", so each caption must be
    // followed by its pattern. It is built in ANSI bytes, and callers convert it with
    // ui::FromAnsi.
    const std::string m = WorkingFilesPattern();
    return CodePages::Ansi("Рабочие файлы программы(") + m + ")" + "|" + m + "|" +
           CodePages::Ansi("Файлы Delphi и Паскаля(*.pas)|") + "*.pas|" +
           CodePages::Ansi("Текстовые файлы(*.txt)|") + "*.txt|" + CodePages::Ansi("Все файлы (*.*)|") + "*.*";
}

} // namespace

TMDIChild* TMainFormVelmora16::ActiveMDIChild() const
{
    // Tries the active window, then the current one, which Qt still reports while the application
    // is inactive, then the first in the list. The result is null with no window open or when the
    // window found holds something other than a TMDIChild.
    QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    if (!sub) sub = mdiArea_->currentSubWindow();
    if (!sub) {
        const auto list = mdiArea_->subWindowList();
        if (!list.isEmpty()) sub = list.first();
    }
    return sub ? qobject_cast<TMDIChild*>(sub->widget()) : nullptr;
}

TMDIChild* TMainFormVelmora16::MDIChildren(int index) const
{
    // Creation order does not change when another window is activated, so an index stays good
    // while FileCloseQuery walks the windows. An index out of range gives null, which SaveTarget
    // relies on.
    const auto list = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    if (index < 0 || index >= list.size()) return nullptr;
    return qobject_cast<TMDIChild*>(list[index]->widget());
}

TMDIChild* TMainFormVelmora16::NewDocumentWindow()
{
    auto* child = new TMDIChild(mdiArea_);
    // A document window activates at once, before its opener goes on.
    mdiArea_->setActiveSubWindow(child->SubWindow());
    return child;
}

void TMainFormVelmora16::FileNewItemClick()
{
    // Both values are set before the window exists, because NewDocumentWindow activates it at
    // once.
    ChildWin::CurExt.clear();
    ChildWin::ExtPreset = "True";
    TMDIChild* child = NewDocumentWindow();
    child->SetCaption(kUntitled);
    child->Memo1->Clear();
    ApplyDocumentSettings(child);
}

void TMainFormVelmora16::FileOpenItemClick()
{
    OpenDialog.title = QStringLiteral("Открыть файл");
    OpenDialog.defaultExt = QStringLiteral("txt");
    // Any name is taken; one that cannot be opened fails in the load.
    OpenDialog.fileMustExist = false;
    OpenDialog.filter = ui::FromAnsi(WorkingFilesFilter());
    if (!ui::Dialogs().OpenFile(this, OpenDialog)) return;
    OpenDocumentWindow(ui::ToAnsi(OpenDialog.fileName));
}

// The way of opening decides what is shared with the frame. A command line document is not
// activated here and also has the listing extension read; a listing leaves CurExt and the open
// dialog's name alone and gets its settings after the load; other documents are activated first
// and get their settings before the load.
TMDIChild* TMainFormVelmora16::OpenDocumentWindow(const std::string& name, Opening how)
{
    const bool listing = how == Opening::Listing;
    if (!listing) {
        // File names are not cut: a long Linux path must still open its own file.
        OpenDialog.fileName = ui::FromAnsi(name);
        ChildWin::CurExt = ChildWin::UpperExt(name);
        ChildWin::ExtPreset = "True";
    }
    TMDIChild* child = how == Opening::CommandLine ? new TMDIChild(mdiArea_) : NewDocumentWindow();
    if (!listing) {
        child->SetFixedPitch(true);
        ApplyDocumentSettings(child, how == Opening::CommandLine);
    }
    child->Memo1->Lines.LoadFromFile(name);
    child->SetCaption(name);
    // Cleared after the load, so that a freshly read text does not count as edited; the save and
    // close commands decide by this flag.
    child->Memo1->SetModified(false);
    child->Panel2->setText(QString());
    if (listing) {
        // Neither CurExt nor the file name is set: the window's activation finds no extension.
        TMDIChild* active = ActiveMDIChild();
        ApplyDocumentSettings(active ? active : child);
    } else {
        child->DocFileName = name;
    }
    return child;
}

TMDIChild* TMainFormVelmora16::SaveTarget() const
{
    // CloseIndex counts from 1 and MDIChildren from 0: a CloseIndex of 2 takes the second window
    // created. If there is no such window, the active document is used.
    if (Mainwi::ClosingAll)
        if (TMDIChild* c = MDIChildren(int(Mainwi::CloseIndex) - 1)) return c;
    return ActiveMDIChild();
}

void TMainFormVelmora16::FileSaveItemClick()
{
    TMDIChild* active = ActiveMDIChild();
    if (!active) return;
    // An unchanged text that has a name is not written again; the user is offered another name
    // instead. An untitled one passes on to the name dialog below even when unchanged.
    if (!active->Memo1->Modified() && active->Caption() != kUntitled) {
        std::string text = CodePages::Ansi("Текст в файле ") + active->Caption() +
                           CodePages::Ansi(" не был изменен. Сохранить под другим именем?");
        if (ui::Dialogs().MessageBox(nullptr, ui::FromAnsi(text), QStringLiteral("Внимание !"),
                                     ui::MB_YESNO | ui::MB_ICONEXCLAMATION) == ui::IDYES)
            FileSaveAsItemClick();
        return;
    }
    // Cannot be null here: an active document was found above, and SaveTarget falls back on it.
    TMDIChild* target = SaveTarget();
    OpenDialog.fileName = target->Caption() == kUntitled ? QString() : ui::FromAnsi(target->Caption());
    if (OpenDialog.fileName.isEmpty()) {
        FileSaveAsItemClick();
        return;
    }
    const std::string name = ui::ToAnsi(OpenDialog.fileName);
    // The last argument is true only for a changed text with the BAK1 mark off, so it has to be
    // worked out before the modified flag is cleared below.
    DocumentFile::WriteDocumentFile(target->Memo1->Lines, name, target->ShownView(),
                                    target->Memo1->Modified() && !BAK1->isChecked());
    target->Memo1->SetModified(false);
    target->Panel2->setText(QString());
}

// Returns false only when the dialog is cancelled, and then caption, document name and modified
// flag are untouched.
bool TMainFormVelmora16::SaveAs(TMDIChild* target)
{
    target->SaveDialog1.filter = ui::FromAnsi(WorkingFilesFilter());
    target->SaveDialog1.fileName = ui::FromAnsi(target->Caption());
    if (!ui::Dialogs().SaveFile(this, target->SaveDialog1)) return false;
    const std::string name = ui::ToAnsi(target->SaveDialog1.fileName);
    DocumentFile::WriteDocumentFile(target->Memo1->Lines, name, target->ShownView(), false);
    OpenDialog.fileName = ui::FromAnsi(name);
    // From here the window belongs to the new file: caption, DocFileName and CurExt all follow it.
    // CurExt matters beyond the name, as the refresh compares it with the assembler extension to
    // enable commands.
    target->SetCaption(name);
    target->DocFileName = name;
    ChildWin::CurExt = ChildWin::UpperExt(name);
    if (ChildWin::CurExt.empty()) ChildWin::CurExt = "EXE";
    target->Memo1->SetModified(false);
    return true;
}

void TMainFormVelmora16::FileSaveAsItemClick()
{
    if (TMDIChild* target = SaveTarget()) SaveAs(target);
}

// Sets ok to whether the window may go, asking the user only about a changed text. It closes
// nothing itself, and with a null child it leaves ok as the caller set it.
void TMainFormVelmora16::FileCloseWinees(bool& ok, TMDIChild* child)
{
    if (!child) return;
    OpenDialog.fileName = child->Caption() == kUntitled ? QString() : ui::FromAnsi(child->Caption());
    if (!child->Memo1->Modified()) {
        ok = true;
        return;
    }
    std::string text = CodePages::Ansi("Текст в файле ") + child->Caption() + CodePages::Ansi(" был изменен. Сохранить?");
    switch (ui::Dialogs().MessageBox(nullptr, ui::FromAnsi(text), QStringLiteral("Внимание !"),
                                     ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION)) {
    case ui::IDYES:
        // Saves through SaveTarget, which during FileCloseQuery looks the window up by CloseIndex.
        FileSaveItemClick();
        // A text whose name dialog was cancelled is not dropped unsaved.
        ok = !child->Memo1->Modified();
        break;
    case ui::IDNO: ok = true; break;
    default: ok = false; break;
    }
}

void TMainFormVelmora16::FileCloseItemClick()
{
    TMDIChild* active = ActiveMDIChild();
    if (!active) return;
    // Starts as a refusal, so the window is released only after FileCloseWinees has agreed.
    bool ok = false;
    FileCloseWinees(ok, active);
    if (ok) active->Release();
}

void TMainFormVelmora16::SpeedButton8Click() { FileCloseItemClick(); }

void TMainFormVelmora16::FileExitItemClick() { close(); }

bool TMainFormVelmora16::FileCloseQuery()
{
    // These two let SaveTarget find the window being asked about, which need not be the active
    // one.
    Mainwi::ClosingAll = true;
    Mainwi::CloseIndex = 1;
    bool ok = true;
    // No window is released in the loop, so the index moves on by one each time. With three
    // documents and a Cancel at the second, it stops with CloseIndex at 2 and returns false; with
    // none open it returns true.
    while (int(Mainwi::CloseIndex) <= MDIChildCount()) {
        FileCloseWinees(ok, MDIChildren(int(Mainwi::CloseIndex) - 1));
        if (!ok) break;
        ++Mainwi::CloseIndex;
    }
    return ok;
}
