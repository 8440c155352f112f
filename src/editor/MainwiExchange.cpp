// The editor's side of the exchange with the search tool.
#include "common/Messages.h"
#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/platform/IniFile.h"
#include "common/platform/WinExec.h"
#include "common/platform/WinMessages.h"
#include "common/ui/Application.h"
#include "common/ui/WindowMessages.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

// The window is looked up by class and caption at each send; no handle is kept, so a search tool
// that was closed and started again is found.
void SendToSearchTool(unsigned msg)
{
    WinMessages::SendMessage(WinMessages::FindWindow(SearchToolWindowClass, SearchToolCaption), msg,
                             MessageWParam, MessageLParam);
}

} // namespace

void TMainFormVelmora16::RegisterWindowMessages()
{
    auto* messages = new ui::WindowMessages(this, EditorWindowClass, CodePages::Ansi("Текстовый редактор Velmora16"));
    // Turns a frame method without parameters into a message handler: the two message values are
    // dropped and the method runs through ui::RunCommand, as the find and replace commands do.
    auto handler = [this](void (TMainFormVelmora16::*h)()) {
        return [this, h](int, long) { ui::RunCommand([&] { (this->*h)(); }); };
    };
    messages->On(WM_SEARCHTOOLHERE, handler(&TMainFormVelmora16::WMSearchToolHere));
    messages->On(WM_LOADFOUNDFILE, handler(&TMainFormVelmora16::WMLoadFoundFile));
    messages->On(WM_SEARCHTOOLCLOSED, handler(&TMainFormVelmora16::WMSearchToolClosed));
}

void TMainFormVelmora16::WMSearchToolHere()
{
    // The search tool is answered before the frame's own state changes. Clearing the flag also
    // stops the probing in AppHint.
    SendToSearchTool(WM_EDITORHERE);
    Mainwi::SearchToolAbsent = false;
    N28->setEnabled(false);
}

void TMainFormVelmora16::WMLoadFoundFile()
{
    SendToSearchTool(WM_EDITORHERE);
    Mainwi::SearchToolAbsent = false;
    std::string name;
    {
        // The name is taken and its key emptied in one go, so a later message without a new name
        // opens nothing. The inner block ends this use of the hand-off file before the document is
        // opened.
        Platform::IniFile handOff(HandOffIniName);
        name = handOff.ReadString(HandOffSection, HandOffKey, "");
        handOff.WriteString(HandOffSection, HandOffKey, "");
    }
    if (!name.empty()) {
        // The caption and the next open dialog name the file as the disk does.
        OpenDocumentWindow(DosFiles::DiskName(name));
        // With the flag down, SaveTarget chooses the active document again and not the one at
        // CloseIndex.
        Mainwi::ClosingAll = false;
        ReadSwitchesAndBuildSettings();
    }
    // Done also when no name was handed over, so the item and the button show NoBak either way.
    BAK1->setChecked(Mainwi::NoBak);
    SpeedButton14->setChecked(Mainwi::NoBak);
}

void TMainFormVelmora16::WMSearchToolClosed()
{
    Mainwi::SearchToolAbsent = true;
    N28->setEnabled(true);
}

void TMainFormVelmora16::AppHint()
{
    // While the tool counts as absent, each hint change sends a probe; WMSearchToolHere,
    // WMLoadFoundFile or N28Click ends that by clearing the flag.
    if (Mainwi::SearchToolAbsent) SendToSearchTool(WM_PROBESEARCHTOOL);
    if (auto* app = ui::Application::Instance()) StatusLine->setText(app->Hint());
}

void TMainFormVelmora16::N28Click()
{
    Platform::WinExec("TARVIK16.EXE", Platform::SW_SHOWNORMAL);
    N28->setEnabled(false);
    // Cleared at the start command itself, without waiting for a message from the tool;
    // WMSearchToolClosed sets it again.
    Mainwi::SearchToolAbsent = false;
}
