#pragma once
// The frame's unit-level state, shared by its commands and the other windows of the editor.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {
struct FontChoice;
}
class TMainFormVelmora16;
class TAboutBox;
class TPathAss;
class THexCalc;

namespace Mainwi {

inline bool NoBak = false;
inline bool DosShown = false;
inline bool Koi8Shown = false;
inline bool PrnFontSet = false;
inline bool Activated = false;
inline ui::FontChoice* PrnFont = nullptr;  // the font dialog's own font object, not owned
inline std::uint16_t CloseIndex = 0;
inline bool ClosingAll = false;
inline std::string IniFileName;
// Windows colour values (0x00BBGGRR); they start as the platform's window colours, black on white.
inline std::uint32_t BackColor = 0xFFFFFF;
inline std::uint32_t FontColor = 0;
inline std::int32_t CalcValue = 0;
inline bool SearchToolAbsent = true;
// The frame lost the focus to a modal dialog of its own: its return is no new activation.
inline bool LostToModal = false;

// The build settings.
inline std::string AsmProgram;
inline std::string LinkProgram;
inline std::string RunProgram;
inline std::string AsmExt;
inline std::string ObjExt;
inline std::string ExeExt;
inline std::string LstExt;

// The command-line arguments (Windows-1251), argument 1 first.
inline std::vector<std::string> ParamStr;

// The form variables.
inline TMainFormVelmora16* MainFormVelmora16 = nullptr;
inline TAboutBox* AboutBox = nullptr;
inline TPathAss* PathAss = nullptr;
inline THexCalc* HexCalc = nullptr;

// Puts every value back to its start value (for tests); the form variables are left alone.
inline void ResetState()
{
    NoBak = DosShown = Koi8Shown = PrnFontSet = Activated = ClosingAll = LostToModal = false;
    PrnFont = nullptr;
    CloseIndex = 0;
    IniFileName.clear();
    BackColor = 0xFFFFFF;
    FontColor = 0;
    CalcValue = 0;
    SearchToolAbsent = true;
    AsmProgram.clear();
    LinkProgram.clear();
    RunProgram.clear();
    AsmExt.clear();
    ObjExt.clear();
    ExeExt.clear();
    LstExt.clear();
    ParamStr.clear();
}

} // namespace Mainwi
