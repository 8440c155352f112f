// The command refresh: every idle moment and every change of the active form, each control's state is
// assigned anew from the active document's published state. Assigning a state a control already has
// changes nothing (Qt checks), so an idle editor does not repaint.
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiCommands.h"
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

    // Step 4: enabling, by each control's rule in the command table.
    MainwiCommands::Facts facts;
    facts.documents = n;
    facts.selection = active && !active->Memo1->SelText().empty();
    facts.clipboardText = ClipHasText;
    facts.canUndo = CanUndo;
    facts.canRedo = CanRedo;
    facts.terminalFont = TerminalFont;
    facts.assemblerFile = CurExt == Mainwi::AsmExt;
    facts.assemblerSet = !Mainwi::AsmProgram.empty();
    facts.linkerSet = !Mainwi::LinkProgram.empty();
    facts.runProgramSet = !Mainwi::RunProgram.empty();
    facts.searchToolAbsent = Mainwi::SearchToolAbsent;
    facts.findAgain = SearchAgain2->isEnabled();
    using MainwiCommands::Enabling;
    auto ruled = [](Enabling rule) { return rule != Enabling::Own && rule != Enabling::Views; };
    for (const MainwiCommands::MenuRow& m : MainwiCommands::Menus())
        for (const MainwiCommands::ItemRow& r : m.items)
            if (ruled(r.enabling)) (this->*r.item)->setEnabled(IsEnabled(r.enabling, facts));
    for (const MainwiCommands::ButtonRow& b : MainwiCommands::Buttons())
        if (ruled(b.enabling)) (this->*b.button)->setEnabled(IsEnabled(b.enabling, facts));
    if (!N36->isEnabled()) N36->setChecked(false);
}
