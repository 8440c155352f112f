// The build commands on a real frame: the tools are small recording programs of the test's own, so what a
// command started is read back from their log.
#include "editor/EditorFixture.h"

#include "common/platform/CodePages.h"
#include "common/platform/IniFile.h"
#include "common/platform/WinExec.h"
#include "common/ui/Application.h"
#include "common/ui/Text.h"
#include "editor/MainwiForms.h"
#include "editor/MainwiState.h"
#include "editor/SettingsKeys.h"
#include "editor/build/MainwiBuild.h"
#include "editor/build/StrAss3.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CodePages::Ansi;

// The input dialog confirmed with this text.
ui::DialogAnswer Typed(const QString& text)
{
    ui::DialogAnswer a;
    a.accept = true;
    a.value = text;
    return a;
}

// Tests put scripts made by Tool() into the program settings of Mainwi, open a document, give the
// command through Run() and compare what Runs() reads back. The settings are plain variables
// shared with the frame, so they can be set directly without a settings file.
class BuildTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The state of StrAss3 outlives a test, so it is reset on both sides: here against
        // whatever ran earlier, and in TearDown() after the base has finished, for whatever runs
        // next.
        StrAss3::ResetState();
        log = dir.File("runs.log");
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        StrAss3::ResetState();
    }

    // A tool that appends one line to the log: its name, then each argument in brackets. The line goes out
    // in one write, since detached tools run at the same time.
    std::string Tool(const std::string& name)
    {
        const std::string path = dir.File(name);
        // The log's path is written into the script, so log must be set before the first tool is
        // made. Started with /zi and A.ASM, the tool "asm" writes "asm [/zi] [A.ASM]"; the
        // brackets show where one argument ends and the next begins. The name stands between
        // single quotes in the script and so must not contain one.
        testutil::WriteFile(path, "#!/bin/sh\n"
                                  "line='" + name + "'; for a in \"$@\"; do line=\"$line [$a]\"; done;"
                                  " printf '%s\\n' \"$line\" >> '" + log + "'\n");
        ::chmod(path.c_str(), 0755);
        // The path is returned without quotes. A tool with a space in its name has to be quoted by
        // the caller before it goes into a program setting.
        return path;
    }

    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        // The first tool to run creates the log, so a missing file simply means that nothing has
        // started.
        if (!std::filesystem::exists(log)) return lines;
        std::istringstream in(testutil::ReadFile(log));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Everything started so far, sorted: the tools run detached and write in any order. A marker tool is
    // started last and awaited, so earlier starts have had their time to write.
    std::vector<std::string> Runs()
    {
        // The counter is static so that each call waits for a marker of its own. With a fixed
        // name, a second call in the same test would find the line of the first one and return
        // without waiting.
        static int markers = 0;
        const std::string marker = "marker" + std::to_string(++markers);
        Platform::WinExec(Tool(marker));
        auto hasMarker = [&] {
            for (const auto& l : LogLines())
                if (l == marker) return true;
            return false;
        };
        // qWaitFor() keeps processing events while it polls, and gives up after ten seconds
        // instead of hanging the test run.
        EXPECT_TRUE(QTest::qWaitFor(hasMarker, 10000)) << "the marker tool did not run";
        // An earlier tool can still be overtaken by the marker, so it gets a little longer to
        // write its line.
        QTest::qWait(100);
        std::vector<std::string> runs;
        // Lines beginning with "marker" are dropped, so a tool under test must not have such a
        // name. The log itself is not emptied: a later call returns the earlier starts again,
        // unless the test removes the file in between.
        for (const auto& l : LogLines())
            if (l.rfind("marker", 0) != 0) runs.push_back(l);
        std::sort(runs.begin(), runs.end());
        return runs;
    }

    TMDIChild* OpenDocument(const std::string& name, const std::string& bytes)
    {
        // Settle() lets the frame catch up with the new document before a command is given or an
        // enabled state is read.
        TMDIChild* child = Open(name, bytes);
        Settle();
        return child;
    }

    // Commands as the user gives them: an exception ends up in the error box.
    void Run(void (TMainFormVelmora16::*handler)())
    {
        // The handler is called directly, so it runs even when its menu item or button is
        // disabled. Tests that care about enabling go through trigger() or click() instead.
        ui::RunCommand([&] { (Frame().*handler)(); });
    }

    std::string ReadKey(const std::string& section, const std::string& key, const std::string& def = "<none>")
    {
        return Platform::IniFile("VELMO16.INI").ReadString(section, key, def);
    }

    std::string log;
};

// --- assemble ---

TEST_F(BuildTest, AssembleANamedUnmodifiedTextStartsTheAssemblerWithoutSaving)
{
    Mainwi::AsmProgram = Tool("asm");
    Mainwi::AsmExt = ".ASM";
    OpenDocument("PROG.ASM", "mov ax,1\r\n");
    Run(&TMainFormVelmora16::SpeedButton9Click);
    EXPECT_EQ(Runs(), std::vector<std::string>{"asm [" + File("PROG.ASM") + "]"});
    EXPECT_TRUE(dialogs->calls.empty());
    // A save would have left a backup, so its absence shows that the unmodified text was not
    // written again.
    EXPECT_FALSE(dir.Exists("PROG.BAK"));
    EXPECT_EQ(dir.Read("PROG.ASM"), "mov ax,1\r\n");
}

TEST_F(BuildTest, AssembleAModifiedNamedTextSavesItWithItsBakFirst)
{
    // The program setting may carry switches. They must reach the tool as separate arguments,
    // ahead of the file name.
    Mainwi::AsmProgram = Tool("asm") + " /zi /m2";
    Mainwi::AsmExt = ".ASM";
    TMDIChild* child = OpenDocument("PROG.ASM", "old");
    // The insertion goes in at the start of the text, giving "new old". The assembler reads the
    // file and not the memo, which is why the text must be saved before the start.
    child->Memo1->SetSelText("new ");
    Run(&TMainFormVelmora16::SpeedButton9Click);
    EXPECT_EQ(Runs(), std::vector<std::string>{"asm [/zi] [/m2] [" + File("PROG.ASM") + "]"});
    EXPECT_TRUE(dialogs->calls.empty()) << "a named text is saved without a question";
    EXPECT_EQ(dir.Read("PROG.BAK"), "old");
    EXPECT_EQ(dir.Read("PROG.ASM").substr(0, 7), "new old");
    EXPECT_FALSE(child->Memo1->Modified());
    EXPECT_EQ(ui::ToAnsi(Frame().OpenDialog.fileName), File("PROG.ASM"));
}

TEST_F(BuildTest, AssembleAModifiedUntitledTextAsksBeforeChoosingAName)
{
    // Only the Yes rows reach Save As, so saveAs has three meanings: a name to choose, nullptr for
    // a cancelled dialog, and "" where no second dialog may appear. The last must queue no answer,
    // since it would be left over for the next row.
    struct Row {
        const char* what;
        int button;
        const char* saveAs;  // the name chosen in Save As, nullptr: cancelled; "": not shown
        bool started;
    };
    const Row rows[] = {
        {"Yes, a name chosen", ui::IDYES, "WORK.TXT", true},
        {"Yes, Save As cancelled", ui::IDYES, nullptr, false},
        {"No", ui::IDNO, "", false},
        {"Cancel", ui::IDCANCEL, "", false},
    };
    Mainwi::AsmProgram = Tool("asm");
    Mainwi::AsmExt = "";  // an untitled text has no extension: only then can it be assembled
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this, Runs() would still report the assembler started in the first row, and the
        // rows that must start nothing would fail.
        std::filesystem::remove(log);
        dialogs->calls.clear();
        Frame().FileNewItemClick();
        TMDIChild* child = Frame().ActiveMDIChild();
        child->Memo1->SetSelText("text");
        dialogs->AnswerButton(row.button);
        if (row.saveAs && *row.saveAs) dialogs->AnswerFile(ui::FromAnsi(File(row.saveAs)));
        if (!row.saveAs) dialogs->AnswerCancel();
        Run(&TMainFormVelmora16::SpeedButton9Click);

        ASSERT_GE(dialogs->calls.size(), 1u);
        const ui::DialogCall& ask = dialogs->calls[0];
        EXPECT_EQ(ask.kind, QStringLiteral("MessageDlg"));
        EXPECT_EQ(ask.text, QStringLiteral("Текст в файле без имени нельзя ассемблировать. Выбрать имя и сохранить?"));
        EXPECT_EQ(ask.caption, QStringLiteral("Warning"));
        EXPECT_EQ(ask.flags, unsigned(ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION));
        // Yes brings the name dialog as a second call; No and Cancel must end the command after
        // the question.
        EXPECT_EQ(dialogs->calls.size(), row.button == ui::IDYES ? 2u : 1u);
        if (row.button == ui::IDYES) {
            EXPECT_EQ(dialogs->calls[1].kind, QStringLiteral("SaveFile"));
        }
        if (row.started) {
            // The caption is read after the save: the text's new name, its extension replaced by the
            // (empty) assembler extension.
            EXPECT_EQ(Runs(), std::vector<std::string>{"asm [" + dir.File("WORK") + "]"});
            EXPECT_EQ(dir.Read("WORK.TXT"), "text");
            EXPECT_FALSE(child->Memo1->Modified());
        } else {
            EXPECT_TRUE(Runs().empty());
            EXPECT_TRUE(child->Memo1->Modified());
            EXPECT_EQ(child->Caption(), "Untitled");
            EXPECT_EQ(ui::ToAnsi(Frame().OpenDialog.fileName), row.saveAs ? Ansi("без имени") : "")
                << "the stored name, or the one Save emptied for its name dialog";
        }
        // The window stays open while the next row runs. Clearing the mark keeps its unsaved text
        // from mattering any further.
        child->Memo1->SetModified(false);
    }
}

TEST_F(BuildTest, AssembleAnUnmodifiedUntitledTextGivesTheToolItsCaption)
{
    Mainwi::AsmProgram = Tool("asm");
    Frame().FileNewItemClick();
    // With nothing typed there is nothing to save, so no question comes and the caption is used as
    // a name. It has no extension to replace and AsmExt is not set, which leaves plain "Untitled".
    Run(&TMainFormVelmora16::SpeedButton9Click);
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_EQ(Runs(), std::vector<std::string>{"asm [Untitled]"});
    EXPECT_EQ(ui::ToAnsi(Frame().OpenDialog.fileName), Ansi("без имени"));
}

TEST_F(BuildTest, AFailedSaveStartsNothing)
{
    Mainwi::AsmProgram = Tool("asm");
    Mainwi::AsmExt = ".ASM";
    TMDIChild* child = OpenDocument("PROG.ASM", "old");
    child->Memo1->SetSelText("x");
    // The document's name now stands for a directory: it cannot be created.
    std::filesystem::remove(File("PROG.ASM"));
    std::filesystem::remove(File("PROG.BAK"));
    // With backups switched off, the save goes straight to creating its target, and that is the
    // step meant to fail here.
    Frame().BAK1->setChecked(true);
    std::filesystem::create_directory(File("PROG.ASM"));
    Run(&TMainFormVelmora16::SpeedButton9Click);
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, ui::FromAnsi("Cannot create file " + File("PROG.ASM") + "."));
    // The failed save has to end the command, or the tool would be started on a name that does not
    // hold the text.
    EXPECT_TRUE(Runs().empty());
}

// --- link and the listing ---

TEST_F(BuildTest, LinkWithoutTheListingSwitchStartsOnlyTheLinker)
{
    Mainwi::LinkProgram = Tool("link");
    Mainwi::AsmExt = ".ASM";
    Mainwi::ObjExt = ".OBJ";
    TMDIChild* child = OpenDocument("PROG.ASM", "x");
    child->Memo1->SetSelText("changed ");
    Run(&TMainFormVelmora16::SpeedButton10Click);
    // The name comes from the caption with its extension replaced, so PROG.ASM becomes PROG.OBJ.
    // That object file does not exist here; the name is passed on all the same.
    EXPECT_EQ(Runs(), std::vector<std::string>{"link [" + File("PROG.OBJ") + "]"});
    EXPECT_EQ(Frame().MDIChildCount(), 1);
    EXPECT_TRUE(dialogs->calls.empty()) << "no save check";
    // The text was changed in the memo, but linking works from the object file, so the source on
    // disk must stay as it was.
    EXPECT_EQ(dir.Read("PROG.ASM"), "x");
}

TEST_F(BuildTest, LinkWithTheListingSwitchOpensTheListingInANewWindowEachTime)
{
    // A stored font lets the test see that a listing window receives the user's settings and not
    // just the defaults.
    WriteIni("VELMO16.INI", Ansi("[FONT]\r\nИмя шрифта=Terminal\r\n"));
    Mainwi::LinkProgram = Tool("link");
    Mainwi::AsmExt = ".ASM";
    Mainwi::ObjExt = ".OBJ";
    Mainwi::LstExt = ".LIS";
    // The two upper bytes show that the listing is loaded byte for byte, whatever follows its line
    // break.
    dir.Write("PROG.LIS", "listing\r\n\xCF\xF0");
    OpenDocument("PROG.ASM", "x");
    Frame().lst1->trigger();
    EXPECT_TRUE(Frame().lst1->isChecked()) << "the command flips the mark once";
    Run(&TMainFormVelmora16::SpeedButton10Click);
    // By now the first listing is the active window. Its caption PROG.LIS gives the same PROG.OBJ
    // and PROG.LIS again, so the second command starts the same link and opens a third window
    // instead of reusing the second.
    Run(&TMainFormVelmora16::SpeedButton10Click);
    Settle();

    ASSERT_EQ(Frame().MDIChildCount(), 3);
    // Index 0 is the source document; the listings follow it in the order they were opened.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        TMDIChild* listing = Frame().MDIChildren(i);
        EXPECT_EQ(listing->Caption(), File("PROG.LIS"));
        // A listing carries its name only in the caption. With no document name it has no current
        // extension either, which is why the assemble command is disabled further down although
        // AsmExt is set.
        EXPECT_TRUE(listing->DocFileName.empty());
        EXPECT_EQ(listing->Memo1->Model().Text(), std::string("listing\r\n\xCF\xF0"));
        EXPECT_FALSE(listing->Memo1->Modified());
        EXPECT_EQ(listing->Panel2->text(), QString());
        EXPECT_EQ(listing->Memo1->Font().Name, "Terminal") << "the stored settings applied";
    }
    EXPECT_EQ(Frame().ActiveMDIChild(), Frame().MDIChildren(2));
    EXPECT_EQ(ChildWin::CurExt, "") << "the listing has no file name of its own";
    EXPECT_FALSE(Frame().N14->isEnabled());
    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_EQ(ui::ToAnsi(Frame().OpenDialog.fileName), File("PROG.ASM")) << "left alone";
}

TEST_F(BuildTest, AnEmptyListingExtensionMeansLstInMemoryOnly)
{
    Mainwi::LinkProgram = Tool("link");
    Mainwi::ObjExt = ".OBJ";
    dir.Write("PROG.LST", "lst");
    OpenDocument("PROG.ASM", "x");
    // LstExt is left unset in this test. The listing step must fill in ".LST" itself and find
    // PROG.LST with it.
    Frame().lst1Click();
    Run(&TMainFormVelmora16::SpeedButton10Click);
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_EQ(Mainwi::LstExt, ".LST");
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), File("PROG.LST"));
    // The filled-in extension belongs to this run only: the key is missing from the settings file,
    // not merely empty.
    EXPECT_EQ(ReadKey(SettingsKeys::AsmSection, SettingsKeys::LstExtKey), "<none>");
}

TEST_F(BuildTest, AListingThatCannotBeOpenedLeavesAnEmptyWindowAfterTheLinkerStarted)
{
    Mainwi::LinkProgram = Tool("link");
    Mainwi::ObjExt = ".OBJ";
    OpenDocument("PROG.ASM", "x");
    // The listing is switched on but no PROG.LST exists, so the load has to fail.
    Frame().lst1Click();
    Run(&TMainFormVelmora16::SpeedButton10Click);
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, ui::FromAnsi("Cannot open file " + File("PROG.LST") + "."));
    // The mask keeps only the icon bits of the flags, so the kind of box is compared and its set
    // of buttons is not.
    EXPECT_EQ(dialogs->calls[0].flags & 0xF0, unsigned(ui::MB_ICONSTOP));
    EXPECT_EQ(Runs(), std::vector<std::string>{"link [" + File("PROG.OBJ") + "]"});
    // The linker is started and the window created before the listing is read, so the failure
    // undoes neither: the source window and an empty one remain.
    ASSERT_EQ(Frame().MDIChildCount(), 2);
    TMDIChild* listing = Frame().ActiveMDIChild();
    EXPECT_EQ(listing->Caption(), "Untitle");
    EXPECT_EQ(listing->Memo1->Model().Text(), "");
    EXPECT_FALSE(listing->Memo1->Modified());
}

TEST_F(BuildTest, LinkWithNoLinkerStillOpensTheListing)
{
    dir.Write("PROG.LST", "lst");
    OpenDocument("PROG.ASM", "x");
    Frame().lst1Click();
    // LinkProgram is not set. The listing does not depend on a linker having been started, so the
    // window opens anyway.
    Run(&TMainFormVelmora16::SpeedButton10Click);
    EXPECT_EQ(Frame().MDIChildCount(), 2);
    EXPECT_TRUE(Runs().empty());
}

// --- run ---

TEST_F(BuildTest, RunStartsTheRunProgramWithTheCompiledNameAndNeverSaves)
{
    Mainwi::RunProgram = Tool("run");
    Mainwi::AsmExt = ".ASM";
    Mainwi::ExeExt = ".EXE";
    TMDIChild* child = OpenDocument("PROG.ASM", "x");
    // The text is modified on purpose: both ways to give the command must leave the mark and the
    // file on disk alone.
    child->Memo1->SetSelText("y");
    Run(&TMainFormVelmora16::N19Click);
    Run(&TMainFormVelmora16::SpeedButton12Click);
    // The two starts write identical lines, and Runs() keeps duplicates, so both are counted.
    EXPECT_EQ(Runs(), (std::vector<std::string>{"run [" + File("PROG.EXE") + "]", "run [" + File("PROG.EXE") + "]"}));
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_EQ(dir.Read("PROG.ASM"), "x");
    EXPECT_TRUE(child->Memo1->Modified());
}

// --- names ---

TEST_F(BuildTest, TheFileNameReachesTheToolAsOneArgumentWhateverItHolds)
{
    // The program's path contains a space and is therefore quoted inside the setting. The quotes
    // must be taken off before the start, and -a must stay an argument of its own.
    Mainwi::AsmProgram = "\"" + Tool("my asm") + "\" -a";
    Mainwi::AsmExt = ".ASM";
    std::filesystem::create_directory(File("a dir"));
    // Spaces, quotes, a semicolon, $HOME and backticks would all mean something to a shell.
    // Finding them unchanged inside one pair of brackets shows that the name was neither split nor
    // expanded.
    const std::string name = "a dir/prog \"1\"; $HOME & `x`.ASM";
    OpenDocument(name, "x");
    Run(&TMainFormVelmora16::SpeedButton9Click);
    EXPECT_EQ(Runs(), std::vector<std::string>{"my asm [-a] [" + File(name) + "]"});
}

TEST_F(BuildTest, ANameBuiltFromTheCaptionFindsTheFileLetterCaseAside)
{
    Mainwi::AsmProgram = Tool("asm");
    Mainwi::LinkProgram = Tool("link");
    Mainwi::AsmExt = ".ASM";
    Mainwi::ObjExt = ".OBJ";
    // An existing file under another spelling changes the result: Prog.OBJ is built, but the tool
    // is given Prog.obj. Where no such file exists, as in the plain link test, the built name is
    // passed unchanged.
    dir.Write("Prog.obj", "");
    OpenDocument("Prog.asm", "x");
    Run(&TMainFormVelmora16::SpeedButton9Click);
    Run(&TMainFormVelmora16::SpeedButton10Click);
    // Prog.ASM is found as Prog.asm, Prog.OBJ as Prog.obj.
    EXPECT_EQ(Runs(), (std::vector<std::string>{"asm [" + File("Prog.asm") + "]", "link [" + File("Prog.obj") + "]"}));
}

TEST_F(BuildTest, BuildFileNameReplacesOnlyTheLastComponentsExtension)
{
    struct Row {
        const char* caption;
        const char* ext;
        const char* expected;
    };
    // The dot in "/work.d/PROG" belongs to the directory, so the extension is appended and nothing
    // is cut. In "a.b.c" only the part after the last dot goes, giving "a.b.X". An empty extension
    // removes the old one together with its dot, and the letter case of the rest is kept.
    const Row rows[] = {
        {"/work/PROG.ASM", ".OBJ", "/work/PROG.OBJ"},
        {"/work.d/PROG", ".OBJ", "/work.d/PROG.OBJ"},
        {"Untitled", ".ASM", "Untitled.ASM"},
        {"/work/PROG.ASM", "", "/work/PROG"},
        {"/work/prog.asm", ".OBJ", "/work/prog.OBJ"},
        {"/work/a.b.c", ".X", "/work/a.b.X"},
    };
    Frame().FileNewItemClick();
    TMDIChild* child = Frame().ActiveMDIChild();
    for (const Row& row : rows) {
        // The caption is the only input for the name, so setting it is enough and the paths need
        // not exist.
        child->SetCaption(row.caption);
        EXPECT_EQ(Frame().BuildFileName(row.ext), row.expected) << row.caption << " " << row.ext;
    }
    // The directory part alone has 300 characters, so any fixed limit of 255 would show up in the
    // result.
    const std::string longPath = "/" + std::string(300, 'd') + "/PROG.ASM";
    child->SetCaption(longPath);
    EXPECT_EQ(Frame().BuildFileName(".OBJ"), "/" + std::string(300, 'd') + "/PROG.OBJ") << "not cut";
}

// --- bad input ---

TEST_F(BuildTest, AToolThatDoesNotExistStartsNothingAndReportsNothing)
{
    Mainwi::AsmProgram = dir.File("no-such-assembler");
    // A setting of nothing but blanks counts as no program, just like the run program that is not
    // set at all.
    Mainwi::LinkProgram = "   ";
    Mainwi::AsmExt = ".ASM";
    OpenDocument("PROG.ASM", "x");
    Run(&TMainFormVelmora16::SpeedButton9Click);
    Run(&TMainFormVelmora16::SpeedButton10Click);
    Run(&TMainFormVelmora16::SpeedButton12Click);  // no run program at all
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_TRUE(Runs().empty());
}

TEST_F(BuildTest, WithoutADocumentTheBuildHandlersDoNothing)
{
    Mainwi::AsmProgram = Tool("asm");
    Mainwi::LinkProgram = Tool("link");
    Mainwi::RunProgram = Tool("run");
    // The listing switch is on, so the link command would also open a window here if it did not
    // stop for want of a document.
    Frame().lst1Click();
    Run(&TMainFormVelmora16::SpeedButton9Click);
    Run(&TMainFormVelmora16::SpeedButton10Click);
    Run(&TMainFormVelmora16::N19Click);
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_EQ(Frame().MDIChildCount(), 0);
    EXPECT_TRUE(Runs().empty());
}

// --- enabling ---

TEST_F(BuildTest, AssembleLinkAndRunAreEnabledOnlyForADocumentWithTheAssemblerExtension)
{
    // The Set fields say which programs are configured, the On fields which commands must then be
    // enabled.
    struct Row {
        const char* what;
        const char* document;  // nullptr: none; "": untitled
        const char* asmExt;
        bool asmSet, linkSet, runSet;
        bool asmOn, linkOn, runOn;
    };
    // A command is enabled when its own program is set and the document's extension equals AsmExt;
    // link and run are held to the assembler extension too. The document's extension is compared
    // in upper case, so prog.asm matches ".ASM". The setting is taken as it stands, so ".asm"
    // matches nothing. Two empty extensions count as equal. The row without a document has to stay
    // first, because the windows of the other rows remain open.
    const Row rows[] = {
        {"no document", nullptr, ".ASM", true, true, true, false, false, false},
        {"matching", "PROG.ASM", ".ASM", true, true, true, true, true, true},
        {"lower-case file", "prog.asm", ".ASM", true, true, true, true, true, true},
        {"other extension", "PROG.TXT", ".ASM", true, true, true, false, false, false},
        {"lower-case setting", "PROG.ASM", ".asm", true, true, true, false, false, false},
        {"only the linker", "PROG.ASM", ".ASM", false, true, false, false, true, false},
        {"untitled, empty extension", "", "", true, true, true, true, true, true},
        {"no extension, empty setting", "PROG", "", true, false, true, true, false, true},
    };
    // Each row opens one more window: the active one counts.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Nothing is started in this test, so any name will do: only whether the setting is empty
        // matters.
        Mainwi::AsmProgram = row.asmSet ? "asm" : "";
        Mainwi::LinkProgram = row.linkSet ? "link" : "";
        Mainwi::RunProgram = row.runSet ? "run" : "";
        Mainwi::AsmExt = row.asmExt;
        if (row.document && *row.document) OpenDocument(row.document, "x");
        if (row.document && !*row.document) Frame().FileNewItemClick();
        Settle();
        EXPECT_EQ(Frame().N14->isEnabled(), row.asmOn);
        EXPECT_EQ(Frame().SpeedButton9->isEnabled(), row.asmOn);
        EXPECT_EQ(Frame().N16->isEnabled(), row.linkOn);
        EXPECT_EQ(Frame().SpeedButton10->isEnabled(), row.linkOn);
        EXPECT_EQ(Frame().N19->isEnabled(), row.runOn);
        EXPECT_EQ(Frame().SpeedButton12->isEnabled(), row.runOn);
        // Executing a file, the settings and the listing switch do not depend on a document and
        // stay enabled in each row, even in the one without a window.
        EXPECT_TRUE(Frame().DOS1->isEnabled());
        EXPECT_TRUE(Frame().N15->isEnabled());
        EXPECT_TRUE(Frame().lst1->isEnabled());
    }
}

TEST_F(BuildTest, TheMenuItemsAndButtonsRunTheirCommands)
{
    Mainwi::AsmProgram = Tool("asm");
    Mainwi::LinkProgram = Tool("link");
    Mainwi::RunProgram = Tool("run");
    Mainwi::AsmExt = ".ASM";
    Mainwi::ObjExt = ".OBJ";
    Mainwi::ExeExt = ".EXE";
    OpenDocument("PROG.ASM", "x");
    // A disabled action or button ignores trigger() and click(). The programs and the extension
    // are therefore set before the document is opened, so that the commands are enabled by now.
    Frame().N14->trigger();
    Frame().N16->trigger();
    Frame().N19->trigger();
    Frame().SpeedButton9->click();
    Frame().SpeedButton10->click();
    Frame().SpeedButton12->click();
    auto runs = Runs();
    std::sort(runs.begin(), runs.end());
    const std::string a = "asm [" + File("PROG.ASM") + "]", l = "link [" + File("PROG.OBJ") + "]",
                      r = "run [" + File("PROG.EXE") + "]";
    // Each tool appears twice, once from its menu item and once from its button. A command
    // connected twice would add a third line.
    EXPECT_EQ(runs, (std::vector<std::string>{a, a, l, l, r, r}));

    // The listing switch: off at start, each trigger flips it once.
    ASSERT_TRUE(Frame().lst1->isCheckable());
    Frame().lst1->setChecked(false);
    Frame().lst1->trigger();
    EXPECT_TRUE(Frame().lst1->isChecked());
    Frame().lst1->trigger();
    EXPECT_FALSE(Frame().lst1->isChecked());
}

// --- execute a file ---

TEST_F(BuildTest, ExecuteAFileStartsWhatWasTypedAndRemembersItAcrossARestart)
{
    // The quoted part must arrive as one argument, while the stored command keeps its quotes
    // exactly as typed.
    const std::string command = Tool("prog") + " one \"two words\"";
    dialogs->Answer(Typed(ui::FromAnsi(command)));
    Run(&TMainFormVelmora16::DOS1Click);
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].kind, QStringLiteral("InputQuery"));
    EXPECT_EQ(dialogs->calls[0].caption, QStringLiteral("Выполнение файла"));
    EXPECT_EQ(dialogs->calls[0].prompt, QStringLiteral("Введите имя и путь (если нужно) файла"));
    EXPECT_EQ(dialogs->calls[0].value, QString()) << "no command stored yet";
    EXPECT_EQ(Runs(), std::vector<std::string>{"prog [one] [two words]"});
    EXPECT_EQ(ReadKey(SettingsKeys::RunExeSection, SettingsKeys::RunExeKey), command);

    // A new run of the editor offers the command again; Cancel starts and stores nothing.
    DestroyEditorForms();
    Mainwi::ResetState();
    ChildWin::ResetState();
    CreateEditorForms();
    // The fixture's pointer still refers to the destroyed frame, so it has to be replaced before
    // Frame() is used again.
    frame = Mainwi::MainFormVelmora16;
    dialogs->calls.clear();
    dialogs->AnswerCancel();
    Frame().DOS1->trigger();
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(ui::ToAnsi(dialogs->calls[0].value), command);
    // The log still holds the first start. One line therefore means that Cancel added none.
    EXPECT_EQ(Runs().size(), 1u);
    EXPECT_EQ(ReadKey(SettingsKeys::RunExeSection, SettingsKeys::RunExeKey), command);
}

TEST_F(BuildTest, ExecuteAFileStoresAnEmptyOrNonsenseCommandAndReportsNothing)
{
    // The empty command comes second, so it has to overwrite the nonsense one stored before it.
    // The default of ReadKey() would reveal a key that had been removed instead.
    for (const char* typed : {"no-such-program-at-all --x", ""}) {
        SCOPED_TRACE(typed);
        dialogs->calls.clear();
        dialogs->Answer(Typed(QString::fromUtf8(typed)));
        Run(&TMainFormVelmora16::DOS1Click);
        EXPECT_EQ(dialogs->calls.size(), 1u) << "only the prompt";
        EXPECT_EQ(ReadKey(SettingsKeys::RunExeSection, SettingsKeys::RunExeKey), typed);
    }
    EXPECT_TRUE(Runs().empty());
}

TEST_F(BuildTest, ExecuteAFileAFailedWriteComesAfterTheStart)
{
    // A directory under the settings file's name makes the write fail whatever rights the tests
    // run with.
    std::filesystem::create_directory(WinDir() + "/VELMO16.INI");  // cannot be written
    dialogs->Answer(Typed(ui::FromAnsi(Tool("prog"))));
    Run(&TMainFormVelmora16::DOS1Click);
    // The first call is the prompt and the second the error box. The program has run by then, so a
    // failed write costs only the remembered command, not the start.
    ASSERT_EQ(dialogs->calls.size(), 2u);
    EXPECT_EQ(dialogs->calls[1].text, QStringLiteral("Unable to write to VELMO16.INI."));
    EXPECT_EQ(Runs(), std::vector<std::string>{"prog"});
}

// --- the settings command ---

class SettingsCommandTest : public BuildTest {
protected:
    // Runs the settings command; user() acts on the shown dialog.
    void RunSettings(const std::function<void(TPathAss&)>& user)
    {
        TPathAss* dlg = Mainwi::PathAss;
        // The command does not return until the dialog is closed, so the actions must be scheduled
        // beforehand; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, dlg, [dlg, user] {
            user(*dlg);
            // Closes a dialog that user() left open, which would otherwise block the test for
            // good. The code 99 is neither Accepted nor Rejected, so it is not taken for a
            // confirmation.
            if (dlg->isVisible()) dlg->done(99);
        });
        Run(&TMainFormVelmora16::N161Click);
    }

    static void Retype(StrAss3::TEdit* edit, const QString& text)
    {
        // Typing over the selection replaces the old value through the field's own key handling,
        // as it would for a user.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // The extensions are stored in mixed forms, "asm" without a dot, ".obj" with one and "" for
    // none, so that the rules for dot and letter case can be told apart.
    void StoreSettings()
    {
        using namespace SettingsKeys;
        Platform::IniFile ini("VELMO16.INI");
        ini.WriteString(AsmSection, AsmProgramKey, "tasm /zi");
        ini.WriteString(AsmSection, LinkProgramKey, "tlink");
        ini.WriteString(AsmSection, AsmExtKey, "asm");
        ini.WriteString(AsmSection, ObjExtKey, ".obj");
        ini.WriteString(AsmSection, RunProgramKey, "td");
        ini.WriteString(AsmSection, ExeExtKey, "");
        ini.WriteString(AsmSection, LstExtKey, "lst");
    }
};

TEST_F(SettingsCommandTest, TheDialogShowsTheStoredValuesAndOkStoresTheTypedOnes)
{
    using namespace SettingsKeys;
    StoreSettings();
    // This value must not appear in the dialog: where the settings file has the key, the file wins
    // over memory.
    Mainwi::AsmProgram = "in memory only";
    QStringList shown;
    RunSettings([&](TPathAss& d) {
        for (auto* e : {d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Edit5, d.Edit6, d.Edit7}) shown << e->text();
        Retype(d.Edit1, QStringLiteral("/opt/Nasm/nasm -f obj"));
        Retype(d.Edit3, QStringLiteral("asm"));
        Retype(d.Edit4, QStringLiteral(".o"));
        d.Edit5->clear();
        Retype(d.Edit7, QStringLiteral("lis"));
        QTest::keyClick(d.Edit7, Qt::Key_Return);
    });
    // The fields follow the dialog's order, with the program extension in Edit5 before the run
    // program in Edit6. Extensions appear in upper case but still without a missing dot; "asm"
    // shows as "ASM" and becomes ".ASM" only on confirmation.
    EXPECT_EQ(shown, (QStringList{"tasm /zi", "tlink", "ASM", ".OBJ", "", "td", "LST"}));
    EXPECT_TRUE(dialogs->calls.empty());

    EXPECT_EQ(Mainwi::AsmProgram, "/opt/Nasm/nasm -f obj");
    EXPECT_EQ(Mainwi::LinkProgram, "tlink");
    EXPECT_EQ(Mainwi::AsmExt, ".ASM");
    EXPECT_EQ(Mainwi::ObjExt, ".O");
    EXPECT_EQ(Mainwi::ExeExt, "");
    EXPECT_EQ(Mainwi::RunProgram, "td");
    EXPECT_EQ(Mainwi::LstExt, ".LIS");
    EXPECT_EQ(ReadKey(AsmSection, AsmProgramKey), "/opt/Nasm/nasm -f obj");
    EXPECT_EQ(ReadKey(AsmSection, LinkProgramKey), "tlink");
    EXPECT_EQ(ReadKey(AsmSection, AsmExtKey), ".ASM");
    EXPECT_EQ(ReadKey(AsmSection, ObjExtKey), ".O");
    EXPECT_EQ(ReadKey(AsmSection, ExeExtKey), "") << "an empty value is written, not left out";
    EXPECT_EQ(ReadKey(AsmSection, RunProgramKey), "td");
    EXPECT_EQ(ReadKey(AsmSection, LstExtKey), ".LIS");
}

TEST_F(SettingsCommandTest, CancelKeepsTheStoredValuesButGivesTheExtensionsTheirDot)
{
    using namespace SettingsKeys;
    StoreSettings();
    RunSettings([&](TPathAss& d) {
        Retype(d.Edit1, QStringLiteral("masm"));
        Retype(d.Edit4, QStringLiteral("xyz"));
        d.Button2->click();
    });
    // The stored values are taken into memory before the dialog is shown, so they are there even
    // though it was cancelled.
    EXPECT_EQ(Mainwi::AsmProgram, "tasm /zi");
    EXPECT_EQ(Mainwi::AsmExt, ".asm") << "the dot added, the letter case as stored";
    EXPECT_EQ(Mainwi::ObjExt, ".obj");
    EXPECT_EQ(Mainwi::LstExt, ".lst");
    EXPECT_EQ(ReadKey(AsmSection, AsmProgramKey), "tasm /zi");
    // The added dot also reaches the file on Cancel: "asm" has become ".asm", while the typed
    // "masm" and "xyz" are dropped.
    EXPECT_EQ(ReadKey(AsmSection, AsmExtKey), ".asm");
    EXPECT_EQ(ReadKey(AsmSection, ObjExtKey), ".obj");
    EXPECT_EQ(ReadKey(AsmSection, ExeExtKey), "");

    // The next showing shows the stored values again, not what was typed and cancelled.
    QString shown;
    // The same dialog object is shown again, so its fields must be filled anew each time or they
    // would still hold "masm".
    RunSettings([&](TPathAss& d) {
        shown = d.Edit1->text();
        QTest::keyClick(d.Edit1, Qt::Key_Escape);
    });
    EXPECT_EQ(shown, QStringLiteral("tasm /zi"));
}

TEST_F(SettingsCommandTest, WithoutASettingsFileTheFirstConfirmationCreatesIt)
{
    using namespace SettingsKeys;
    RunSettings([&](TPathAss& d) {
        Retype(d.Edit2, QStringLiteral("link.sh"));
        d.Button1->click();
    });
    EXPECT_EQ(ReadKey(AsmSection, LinkProgramKey), "link.sh");
    EXPECT_EQ(ReadKey(AsmSection, AsmProgramKey), "");
    EXPECT_EQ(ReadKey(AsmSection, LstExtKey), "");
    // The six in their order, the listing extension last.
    const std::string ini = ReadIni("VELMO16.INI");
    std::size_t at = 0;
    for (const std::string& key : {AsmProgramKey, LinkProgramKey, AsmExtKey, ObjExtKey, RunProgramKey, ExeExtKey,
                                   LstExtKey}) {
        // Each search begins after the previous match, so a key found out of order fails. The
        // leading line break and the "=" make sure that a whole key is matched and not part of a
        // longer one.
        const std::size_t next = ini.find("\n" + key + "=", at);
        ASSERT_NE(next, std::string::npos) << ui::FromAnsi(key).toStdString();
        at = next + 1;
    }
}

TEST_F(SettingsCommandTest, AFailedWriteIsReportedAfterTheValuesWereTaken)
{
    std::filesystem::create_directory(WinDir() + "/VELMO16.INI");
    RunSettings([&](TPathAss& d) {
        Retype(d.Edit1, QStringLiteral("nasm"));
        d.Button1->click();
    });
    ASSERT_EQ(dialogs->calls.size(), 1u);
    EXPECT_EQ(dialogs->calls[0].text, QStringLiteral("Unable to write to VELMO16.INI."));
    // The value is taken into memory before the write is tried, so it holds for this session even
    // though it could not be stored.
    EXPECT_EQ(Mainwi::AsmProgram, "nasm");
}

TEST_F(SettingsCommandTest, AnExtensionTypedHereEnablesTheBuildCommandsForThatFile)
{
    // There is no settings file in this test, so the program set here has to survive the
    // confirmation: the command comes on only with both a program and a matching extension.
    Mainwi::AsmProgram = Tool("asm");
    OpenDocument("PROG.A86", "x");
    EXPECT_FALSE(Frame().N14->isEnabled());
    RunSettings([&](TPathAss& d) {
        // The typed "a86" becomes ".A86", which equals the extension of the open PROG.A86.
        Retype(d.Edit3, QStringLiteral("a86"));
        d.Button1->click();
    });
    Settle();
    EXPECT_TRUE(Frame().N14->isEnabled());
}

// Only the first character decides: a name that already begins with a dot is left alone, and an
// empty one stays empty, since a lone dot would no longer mean "no extension".
TEST(LeadingDotRule, PutsADotBeforeAnyOtherExtension)
{
    using MainwiBuild::WithLeadingDot;
    EXPECT_EQ(WithLeadingDot(""), "");
    EXPECT_EQ(WithLeadingDot("."), ".");
    EXPECT_EQ(WithLeadingDot(".ASM"), ".ASM");
    EXPECT_EQ(WithLeadingDot("ASM"), ".ASM");
    EXPECT_EQ(WithLeadingDot(" asm"), ". asm") << "nothing trimmed";
    EXPECT_EQ(WithLeadingDot("a.b"), ".a.b");
    // The dot would bring the length to 256, but the result is held to 255 characters.
    EXPECT_EQ(WithLeadingDot(std::string(255, 'x')).size(), 255u);
}

} // namespace
