// The frame's build commands: they compose a command line from the build settings and the active
// document's name and start it without waiting; the link command may open the listing afterwards.
#include "editor/build/MainwiBuild.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/platform/Errors.h"
#include "common/platform/IniFile.h"
#include "common/platform/WinExec.h"
#include "common/ui/Application.h"
#include "common/ui/Dialogs.h"
#include "common/ui/Text.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/MainwiState.h"
#include "editor/SettingsKeys.h"
#include "editor/build/StrAss3.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QLabel>

namespace {

using ChildWin::kUntitled;
constexpr std::size_t kValueLimit = 255;

} // namespace

namespace MainwiBuild {

std::string WithLeadingDot(std::string_view ext)
{
    std::string out = ext.empty() || ext.front() == '.' ? std::string(ext) : "." + std::string(ext);
    if (out.size() > kValueLimit) out.resize(kValueLimit);
    return out;
}

} // namespace MainwiBuild

std::string TMainFormVelmora16::BuildFileName(const std::string& ext)
{
    // Not cut: a long Linux path must still name its own file.
    const TMDIChild* active = ActiveMDIChild();
    return DosFiles::ChangeFileExt(active ? active->Caption() : std::string(), ext);
}

void TMainFormVelmora16::StartBuildTool(const std::string& command, const std::string& fileName)
{
    // The name stays one argument whatever it holds; only the configured command is split at blanks.
    Platform::WinExecWithFile(command, fileName, Platform::SW_SHOWNORMAL);
}

void TMainFormVelmora16::SpeedButton9Click()
{
    TMDIChild* active = ActiveMDIChild();
    if (!active) return;
    bool ok = false;
    FileAssembWinees(ok, active);
    if (!ok) return;
    StartBuildTool(Mainwi::AsmProgram, BuildFileName(Mainwi::AsmExt));
}

void TMainFormVelmora16::FileAssembWinees(bool& ok, TMDIChild* child)
{
    const bool untitled = child->Caption() == kUntitled;
    const std::string name = untitled ? CodePages::Ansi("без имени") : child->Caption();
    OpenDialog.fileName = ui::FromAnsi(name);
    if (!child->Memo1->Modified()) {
        ok = true;
        return;
    }
    if (!untitled) {
        FileSaveItemClick();
        ok = true;
        return;
    }
    const std::string text = Platform::FormatMessage(
        CodePages::Ansi("Текст в файле %s нельзя ассемблировать. Выбрать имя и сохранить?"), name);
    if (ui::Dialogs().MessageDlg(nullptr, ui::FromAnsi(text), ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION) ==
        ui::IDYES) {
        FileSaveItemClick();
        // A cancelled name dialog wrote nothing: the assembler would get a file that does not exist.
        ok = !child->Memo1->Modified();
    } else {
        ok = false;
    }
}

void TMainFormVelmora16::SpeedButton10Click()
{
    if (!ActiveMDIChild()) return;
    const std::string objName = BuildFileName(Mainwi::ObjExt);
    if (!Mainwi::LinkProgram.empty()) StartBuildTool(Mainwi::LinkProgram, objName);
    if (!lst1->isChecked()) return;
    if (Mainwi::LstExt.empty()) Mainwi::LstExt = ".LST";
    OpenDocumentWindow(BuildFileName(Mainwi::LstExt), Opening::Listing);
}

void TMainFormVelmora16::SpeedButton12Click()
{
    if (!ActiveMDIChild()) return;
    StartBuildTool(Mainwi::RunProgram, BuildFileName(Mainwi::ExeExt));
}

void TMainFormVelmora16::N19Click() { SpeedButton12Click(); }

void TMainFormVelmora16::DOS1Click()
{
    using namespace SettingsKeys;
    std::string last;
    {
        ResolveIniFileName();
        const Platform::IniFile ini(Mainwi::IniFileName);
        last = ini.ReadString(RunExeSection, RunExeKey, "");
    }
    QString value = ui::FromAnsi(last);
    if (!ui::Dialogs().InputQuery(this, QStringLiteral("Выполнение файла"),
                                  QStringLiteral("Введите имя и путь (если нужно) файла"), value))
        return;
    const std::string typed = ui::ToAnsi(value);
    Platform::WinExec(typed, Platform::SW_SHOWNORMAL);
    ResolveIniFileName();
    Platform::IniFile ini(Mainwi::IniFileName);
    ini.WriteString(RunExeSection, RunExeKey, typed);
}

void TMainFormVelmora16::lst1Click() { lst1->setChecked(!lst1->isChecked()); }

void TMainFormVelmora16::N161Click()
{
    using namespace SettingsKeys;
    using MainwiBuild::WithLeadingDot;
    {
        ResolveIniFileName();
        const Platform::IniFile ini(Mainwi::IniFileName);
        ReadBuildSettings(ini);
    }
    StrAss3::DlgAsmProgram = Mainwi::AsmProgram;
    StrAss3::DlgLinkProgram = Mainwi::LinkProgram;
    StrAss3::DlgAsmExt = Mainwi::AsmExt;
    StrAss3::DlgObjExt = Mainwi::ObjExt;
    StrAss3::DlgExeExt = Mainwi::ExeExt;
    StrAss3::DlgRunProgram = Mainwi::RunProgram;
    StrAss3::DlgLstExt = Mainwi::LstExt;

    if (Mainwi::PathAss) Mainwi::PathAss->exec();

    // Taken back whatever the result: after Cancel the values are the ones just read.
    Mainwi::AsmProgram = StrAss3::DlgAsmProgram;
    Mainwi::LinkProgram = StrAss3::DlgLinkProgram;
    Mainwi::AsmExt = WithLeadingDot(StrAss3::DlgAsmExt);
    Mainwi::ObjExt = WithLeadingDot(StrAss3::DlgObjExt);
    Mainwi::ExeExt = WithLeadingDot(StrAss3::DlgExeExt);
    Mainwi::RunProgram = StrAss3::DlgRunProgram;
    // The listing field takes effect like the other extensions, so what the user confirms is what links use.
    Mainwi::LstExt = WithLeadingDot(StrAss3::DlgLstExt);

    ResolveIniFileName();
    Platform::IniFile ini(Mainwi::IniFileName);
    ini.WriteString(AsmSection, AsmProgramKey, Mainwi::AsmProgram);
    ini.WriteString(AsmSection, LinkProgramKey, Mainwi::LinkProgram);
    ini.WriteString(AsmSection, AsmExtKey, Mainwi::AsmExt);
    ini.WriteString(AsmSection, ObjExtKey, Mainwi::ObjExt);
    ini.WriteString(AsmSection, RunProgramKey, Mainwi::RunProgram);
    ini.WriteString(AsmSection, ExeExtKey, Mainwi::ExeExt);
    ini.WriteString(AsmSection, LstExtKey, Mainwi::LstExt);
}
