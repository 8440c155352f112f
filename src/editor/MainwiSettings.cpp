// The frame's accesses to its settings file.
#include "common/platform/DosNames.h"
#include "common/platform/IniFile.h"
#include "common/platform/WinDirs.h"
#include "common/ui/Colors.h"
#include "common/ui/Text.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/SettingsKeys.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QToolButton>

namespace {
const char* const kIniName = "VELMO16.INI";
}

void TMainFormVelmora16::ResolveIniFileName()
{
    // Looked up anew every time: a file put beside the program while the editor runs is used next time.
    std::string candidate = WinDirs::ProgramDir() + "/" + kIniName;
    // The answer is kept in the shared name, so this must run before an IniFile is opened from it.
    // The bare name leaves the choice of directory to Platform::IniFile.
    Mainwi::IniFileName = DosFiles::FileExists(candidate) ? candidate : std::string(kIniName);
}

// Each value is its own default, so a key absent from the file leaves the present setting alone.
// The caller resolves and opens the file.
void TMainFormVelmora16::ReadBuildSettings(const Platform::IniFile& ini)
{
    using namespace SettingsKeys;
    Mainwi::AsmProgram = ini.ReadString(AsmSection, AsmProgramKey, Mainwi::AsmProgram);
    Mainwi::LinkProgram = ini.ReadString(AsmSection, LinkProgramKey, Mainwi::LinkProgram);
    Mainwi::AsmExt = ini.ReadString(AsmSection, AsmExtKey, Mainwi::AsmExt);
    Mainwi::ObjExt = ini.ReadString(AsmSection, ObjExtKey, Mainwi::ObjExt);
    Mainwi::RunProgram = ini.ReadString(AsmSection, RunProgramKey, Mainwi::RunProgram);
    Mainwi::ExeExt = ini.ReadString(AsmSection, ExeExtKey, Mainwi::ExeExt);
    Mainwi::LstExt = ini.ReadString(AsmSection, LstExtKey, Mainwi::LstExt);
}

// Reads the stored switches, colours and font anew and applies them to one document. The font
// defaults come from the child's own memo, so keys that are absent keep its present name and size.
void TMainFormVelmora16::ApplyDocumentSettings(TMDIChild* child, bool alsoListingExt)
{
    using namespace SettingsKeys;
    std::string fontName;
    int fontSize = 0;
    {
        ResolveIniFileName();
        Platform::IniFile ini(Mainwi::IniFileName);
        Mainwi::NoBak = ini.ReadBool(NoBakSection, NoBakKey, Mainwi::NoBak);
        // Colours are unsigned in memory but stored as signed integers, and the casts undo each
        // other: 0x80000005 is stored as -2147483643 and reads back as 0x80000005.
        Mainwi::BackColor = std::uint32_t(ini.ReadInteger(ColorsSection, BackColorKey, std::int32_t(Mainwi::BackColor)));
        Mainwi::FontColor = std::uint32_t(ini.ReadInteger(ColorsSection, FontColorKey, std::int32_t(Mainwi::FontColor)));
        fontName = ini.ReadString(FontSection, FontNameKey, child->Memo1->Font().Name);
        // Only the low 16 bits count, as a signed number: a stored 65546 gives 10.
        fontSize = std::int16_t(ini.ReadInteger(FontSection, FontSizeKey, child->Memo1->Font().Size()));
        if (alsoListingExt) Mainwi::LstExt = ini.ReadString(AsmSection, LstExtKey, Mainwi::LstExt);
    }
    BAK1->setChecked(Mainwi::NoBak);
    SpeedButton14->setChecked(Mainwi::NoBak);
    // Starts from the memo's own font, so what is not set below, such as the style, survives. The
    // pitch is not read from the file and becomes fixed each time.
    TMemoFont font = child->Memo1->Font();
    font.Pitch = TFontPitch::fpFixed;
    font.Name = fontName;
    font.SetSize(fontSize);
    font.Color = ui::FromColorRef(Mainwi::FontColor);
    child->Memo1->SetFont(font);
    child->Memo1->SetColor(ui::FromColorRef(Mainwi::BackColor));
}

// Touches no document and no control; a caller that needs the NoBak marks to follow sets them
// itself, as WMLoadFoundFile does.
void TMainFormVelmora16::ReadSwitchesAndBuildSettings()
{
    ResolveIniFileName();
    Platform::IniFile ini(Mainwi::IniFileName);
    Mainwi::NoBak = ini.ReadBool(SettingsKeys::NoBakSection, SettingsKeys::NoBakKey, Mainwi::NoBak);
    ReadBuildSettings(ini);
}
