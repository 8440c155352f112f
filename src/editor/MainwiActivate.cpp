// The frame's activation: the first one opens the command-line file and reads the search tool's hand-off
// key; every one re-reads the ".BAK" switch and the build settings.
#include "common/Messages.h"
#include "common/platform/IniFile.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"

#include <QAction>
#include <QToolButton>

// With no file name on the command line, the first call skips the document and hand-off steps and
// just clears ClosingAll before the common part.
void TMainFormVelmora16::AboutBoxCr()
{
    if (!Mainwi::Activated) {
        // Set before any work, so an activation arriving while the document opens cannot enter
        // this branch again.
        Mainwi::Activated = true;
        std::string name;
        // A path split at spaces is put together again: "my" and "file.asm" give "my file.asm".
        // The first empty argument ends the name.
        for (const std::string& arg : Mainwi::ParamStr) {
            if (arg.empty()) break;
            name += name.empty() ? arg : " " + arg;
        }
        if (!name.empty()) {
            {
                ResolveIniFileName();
                Platform::IniFile ini(Mainwi::IniFileName);
                ReadBuildSettings(ini);
            }
            ChildWin::AsmExtCopy = Mainwi::AsmExt;
            OpenDocumentWindow(name, Opening::CommandLine);
            ChildWin::CurExt = ChildWin::UpperExt(name);
            {
                Platform::IniFile handOff(HandOffIniName);
                // The command-line name is the default here, so N28 is disabled unless the read
                // gives an empty string.
                name = handOff.ReadString(HandOffSection, HandOffKey, name);
                handOff.WriteString(HandOffSection, HandOffKey, "");
            }
            if (!name.empty()) {
                N28->setEnabled(false);
                Mainwi::SearchToolAbsent = false;
            }
        }
        Mainwi::ClosingAll = false;
    }
    ReadSwitchesAndBuildSettings();
    if (Mainwi::NoBak) {
        BAK1->setChecked(true);
        SpeedButton14->setChecked(true);
    } else {
        SpeedButton14->setChecked(false);
        BAK1->setChecked(false);
    }
}
