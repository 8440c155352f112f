// The DOS and KOI8 views: the active text converted in memory and back.
#include "editor/CharsetStreams.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QToolButton>

void TMainFormVelmora16::SpeedButton15Click()
{
    TMDIChild* d = ActiveMDIChild();
    if (!d) return;
    const bool modified = d->Memo1->Modified();
    if (OEM1->isChecked()) {
        d->DosMode = false;
        d->Koi8Mode = false;
        SpeedButton16->setEnabled(true);
        Ansi1->setEnabled(true);
        SpeedButton15->setChecked(false);
        OEM1->setChecked(false);
        CharsetStreams::Reload(*d->Memo1, CharsetStreams::Conversion::WinToOem);
    } else {
        d->DosMode = true;
        d->Koi8Mode = false;
        SpeedButton16->setEnabled(false);
        Ansi1->setEnabled(false);
        SpeedButton15->setChecked(true);
        OEM1->setChecked(true);
        CharsetStreams::Reload(*d->Memo1, CharsetStreams::Conversion::OemToWin);
    }
    d->Memo1->SetModified(modified);
    ChildWin::ActiveDos = d->DosMode;
    ChildWin::ActiveKoi8 = d->Koi8Mode;
}

void TMainFormVelmora16::SpeedButton16Click()
{
    TMDIChild* d = ActiveMDIChild();
    if (!d) return;
    const bool modified = d->Memo1->Modified();
    if (Ansi1->isChecked()) {
        d->DosMode = false;
        d->Koi8Mode = false;
        SpeedButton15->setEnabled(true);
        OEM1->setEnabled(true);
        SpeedButton16->setChecked(false);
        Ansi1->setChecked(false);
        CharsetStreams::Reload(*d->Memo1, CharsetStreams::Conversion::WinToKoi8);
    } else {
        d->DosMode = false;
        d->Koi8Mode = true;
        SpeedButton15->setEnabled(false);
        OEM1->setEnabled(false);
        SpeedButton16->setChecked(true);
        Ansi1->setChecked(true);
        CharsetStreams::Reload(*d->Memo1, CharsetStreams::Conversion::Koi8ToWin);
    }
    d->Memo1->SetModified(modified);
    ChildWin::ActiveDos = d->DosMode;
    ChildWin::ActiveKoi8 = d->Koi8Mode;
}

void TMainFormVelmora16::OEM1Click() { SpeedButton15Click(); }
void TMainFormVelmora16::Ansi1Click() { SpeedButton16Click(); }
