// The command refresh: every idle moment and every change of the active form, each control's state is
// assigned anew from the active document's published state. Assigning a state a control already has
// changes nothing (Qt checks), so an idle editor does not repaint.
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QToolButton>

void TMainFormVelmora16::UpdateMenuItems()
{
    using namespace ChildWin;
    const int n = MDIChildCount();
    const bool documents = n > 0;

    // Step 1: views and copies (TerminalFont as the previous refresh left it).
    if (TerminalFont) {
        OEM1->setEnabled(false);
        Ansi1->setEnabled(false);
        SpeedButton15->setEnabled(false);
        SpeedButton16->setEnabled(false);
    } else {
        NoBakCopy = BAK1->isChecked();
        AsmExtCopy = Mainwi::AsmExt;
        Mainwi::DosShown = ActiveDos;
        Mainwi::Koi8Shown = ActiveKoi8;
        if (documents) {
            SpeedButton15->setEnabled(!Mainwi::Koi8Shown);
            SpeedButton16->setEnabled(!Mainwi::DosShown);
            OEM1->setEnabled(!Mainwi::Koi8Shown);
            Ansi1->setEnabled(!Mainwi::DosShown);
            SpeedButton15->setChecked(Mainwi::DosShown);
            SpeedButton16->setChecked(Mainwi::Koi8Shown);
            OEM1->setChecked(Mainwi::DosShown);
            Ansi1->setChecked(Mainwi::Koi8Shown);
            SpeedButton14->setChecked(BAK1->isChecked());
            SpeedButton3->setChecked(N9->isChecked());
        }
    }

    // Step 2: no documents.
    if (n == 0) {
        SpeedButton15->setChecked(false);
        SpeedButton16->setChecked(false);
        OEM1->setChecked(false);
        Ansi1->setChecked(false);
        SpeedButton15->setEnabled(false);
        SpeedButton16->setEnabled(false);
        OEM1->setEnabled(false);
        Ansi1->setEnabled(false);
        SpeedButton3->setChecked(false);
    }

    // Step 3: the active document publishes its state.
    TMDIChild* active = documents ? ActiveMDIChild() : nullptr;
    if (active) active->Timer1Timer();

    // Step 4: enabling.
    const bool selection = active && !active->Memo1->SelText().empty();
    auto buildRule = [&](const std::string& program) {
        return !program.empty() && documents && CurExt == Mainwi::AsmExt;
    };
    FileCloseItem->setEnabled(documents);
    N12->setEnabled(documents && CanUndo);
    Redo1->setEnabled(documents && CanRedo);
    N14->setEnabled(buildRule(Mainwi::AsmProgram));
    N16->setEnabled(buildRule(Mainwi::LinkProgram));
    SpeedButton9->setEnabled(buildRule(Mainwi::AsmProgram));
    SpeedButton10->setEnabled(buildRule(Mainwi::LinkProgram));
    SpeedButton12->setEnabled(buildRule(Mainwi::RunProgram));
    N19->setEnabled(buildRule(Mainwi::RunProgram));
    N36->setEnabled(documents && TerminalFont);
    if (!N36->isEnabled()) N36->setChecked(false);
    SpeedButton3->setEnabled(documents);
    SpeedBtnBold->setEnabled(documents);
    SpeedBtnItalic->setEnabled(documents);
    SpeedBtnUn->setEnabled(documents);
    FileSaveItem->setEnabled(documents);
    FileSaveAsItem->setEnabled(documents);
    CutItem->setEnabled(documents && selection);
    CopyItem->setEnabled(documents && selection);
    PasteItem->setEnabled(documents && ClipHasText);
    SaveBtn->setEnabled(documents);
    CutBtn->setEnabled(documents && selection);
    Search1->setEnabled(documents);
    Replace2->setEnabled(documents);
    Fonts1->setEnabled(documents);
    CopyBtn->setEnabled(documents && selection);
    N28->setEnabled(Mainwi::SearchToolAbsent);
    N4->setEnabled(documents);
    N7->setEnabled(documents);
    N18->setEnabled(documents);
    N11->setEnabled(documents);
    N9->setEnabled(documents);
    N22->setEnabled(documents);
    N23->setEnabled(documents);
    N24->setEnabled(documents);
    PasteBtn->setEnabled(documents && ClipHasText);
    WindowCascadeItem->setEnabled(n >= 2);
    WindowTileItem->setEnabled(n >= 2);
    WindowArrangeItem->setEnabled(documents);
    WindowMinimizeItem->setEnabled(documents);
    SpeedButton1->setEnabled(documents);
    SpeedButton11->setEnabled(documents);
    SpeedButton2->setEnabled(documents);
    SpeedButton4->setEnabled(SearchAgain2->isEnabled());
    SpeedButton5->setEnabled(documents);
    SpeedButton6->setEnabled(documents);
    SpeedButton7->setEnabled(documents);
    SpeedButton8->setEnabled(documents);
}
