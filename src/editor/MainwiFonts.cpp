// The document font, the background colour and the ".BAK" switch, each stored at once.
#include "common/platform/DosNames.h"
#include "common/platform/IniFile.h"
#include "common/ui/Colors.h"
#include "common/ui/Text.h"
#include "editor/ChildWin.h"
#include "editor/FontChoice.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/SettingsKeys.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QToolButton>

void TMainFormVelmora16::Fonts1Click()
{
    TMDIChild* child = ActiveMDIChild();
    if (!child) return;
    TVelmoMemo* memo = child->Memo1;
    // The dialog's font object keeps its style from its last use; only colour, name and size are preset.
    FontDialog1.color = memo->Font().Color;
    FontDialog1.name = ui::FromAnsi(memo->Font().Name);
    FontDialog1.size = memo->Font().Size();
    if (!ui::Dialogs().ChooseFont(this, FontDialog1)) return;
    TMemoFont font = memo->Font();  // the pitch stays
    AssignFontChoice(font, FontDialog1);
    if (font.Name.size() > 31) font.Name.resize(31);
    const std::string name = font.Name;
    memo->SetFont(font);
    Mainwi::FontColor = ui::ToColorRef(FontDialog1.color);
    ResolveIniFileName();
    Platform::IniFile ini(Mainwi::IniFileName);
    ini.WriteInteger(SettingsKeys::ColorsSection, SettingsKeys::FontColorKey, std::int32_t(Mainwi::FontColor));
    ini.WriteString(SettingsKeys::FontSection, SettingsKeys::FontNameKey, name);
    ini.WriteInteger(SettingsKeys::FontSection, SettingsKeys::FontSizeKey, FontDialog1.size);
}

void TMainFormVelmora16::N18Click()
{
    TMDIChild* child = ActiveMDIChild();
    if (!child) return;
    TVelmoMemo* memo = child->Memo1;
    QColor color = ui::FromColorRef(Mainwi::BackColor);
    if (!ui::Dialogs().ChooseColor(this, color)) return;
    memo->SetColor(color);
    Mainwi::BackColor = ui::ToColorRef(memo->Color());
    Mainwi::FontColor = ui::ToColorRef(memo->Font().Color);
    // The name of the last access when that file exists, else the bare name: no look beside the program.
    if (Mainwi::IniFileName.empty() || !DosFiles::FileExists(Platform::IniFile(Mainwi::IniFileName).Path()))
        Mainwi::IniFileName = "VELMO16.INI";
    Platform::IniFile ini(Mainwi::IniFileName);
    ini.WriteInteger(SettingsKeys::ColorsSection, SettingsKeys::BackColorKey, std::int32_t(Mainwi::BackColor));
}

void TMainFormVelmora16::BAK1Click()
{
    if (BAK1->isChecked()) {
        SpeedButton14->setChecked(false);
        BAK1->setChecked(false);
        Mainwi::NoBak = false;
    } else {
        BAK1->setChecked(true);
        SpeedButton14->setChecked(true);
        Mainwi::NoBak = true;
    }
    ResolveIniFileName();
    Platform::IniFile ini(Mainwi::IniFileName);
    ini.WriteBool(SettingsKeys::NoBakSection, SettingsKeys::NoBakKey, Mainwi::NoBak);
}

void TMainFormVelmora16::SpeedButton14Click() { BAK1Click(); }
void TMainFormVelmora16::SpeedButton6Click() { Fonts1Click(); }
void TMainFormVelmora16::SpeedButton11Click() { N18Click(); }
