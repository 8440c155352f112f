// The DOS and KOI8 views: the active text converted in memory and back.
#include "editor/CharsetStreams.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QToolButton>

void TMainFormVelmora16::SwitchView(bool dos)
{
    TMDIChild* d = ActiveMDIChild();
    if (!d) return;
    QAction* item = dos ? OEM1 : Ansi1;
    QToolButton* button = dos ? SpeedButton15 : SpeedButton16;
    QAction* otherItem = dos ? Ansi1 : OEM1;
    QToolButton* otherButton = dos ? SpeedButton16 : SpeedButton15;
    using CharsetStreams::Conversion;
    const bool on = !item->isChecked();
    const Conversion conversion = dos ? (on ? Conversion::OemToWin : Conversion::WinToOem)
                                      : (on ? Conversion::Koi8ToWin : Conversion::WinToKoi8);
    // All or nothing: the view's flags and controls change only once the text has been converted.
    const bool modified = d->Memo1->Modified();
    CharsetStreams::Reload(*d->Memo1, conversion);
    d->Memo1->SetModified(modified);
    d->DosMode = on && dos;
    d->Koi8Mode = on && !dos;
    otherButton->setEnabled(!on);
    otherItem->setEnabled(!on);
    button->setChecked(on);
    item->setChecked(on);
    ChildWin::ActiveDos = d->DosMode;
    ChildWin::ActiveKoi8 = d->Koi8Mode;
}

void TMainFormVelmora16::SpeedButton15Click() { SwitchView(true); }
void TMainFormVelmora16::SpeedButton16Click() { SwitchView(false); }
void TMainFormVelmora16::OEM1Click() { SpeedButton15Click(); }
void TMainFormVelmora16::Ansi1Click() { SpeedButton16Click(); }
