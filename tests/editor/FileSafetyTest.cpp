// Saves and view switches that fail, odd targets, and the bytes that must survive a view.
#include "EditorFixture.h"

#include "common/Koi8Tables.h"
#include "common/platform/CodePages.h"
#include "common/platform/Errors.h"
#include "common/platform/IniFile.h"
#include "common/ui/Text.h"
#include "editor/MainwiState.h"
#include "common/Messages.h"
#include "editor/SettingsKeys.h"
#include "editor/memo/MemoStream.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;
using CodePages::Ansi;

// Lists one level only, by bare file name, so comparing the whole set also catches a leftover
// scratch file whose name is not known.
std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// The file calls fail on cue: writes after `writeLimit` bytes (ENOSPC, as a full disk), fsync or the rename.
struct Faults {
    // Static, since the three replacement calls have no object to carry state. SIZE_MAX stands for
    // no limit, and written adds up over all files written since Install, not per file.
    static inline std::size_t writeLimit = SIZE_MAX;
    static inline std::size_t written = 0;
    static inline bool failFsync = false;
    static inline bool failRename = false;

    static ssize_t Write(int fd, const void* buffer, std::size_t count)
    {
        if (written >= writeLimit) {
            errno = ENOSPC;
            return -1;
        }
        // Passes on what still fits and reports the short count, as a filling disk does. With a
        // limit of 2600, a call for 5000 bytes writes 2600 and returns that; the call for the
        // remaining 2400 finds written at the limit and fails with ENOSPC.
        const std::size_t n = std::min(count, writeLimit - written);
        const ssize_t done = ::write(fd, buffer, n);
        if (done > 0) written += std::size_t(done);
        return done;
    }
    static int Fsync(int fd)
    {
        if (failFsync) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    }
    static int Rename(const char* from, const char* to)
    {
        if (failRename) {
            errno = EXDEV;
            return -1;
        }
        return ::rename(from, to);
    }
    static void Install(std::size_t limit, bool fsync, bool rename)
    {
        writeLimit = limit;
        written = 0;
        failFsync = fsync;
        failRename = rename;
        MemoFileCalls() = TMemoFileCalls{Write, Fsync, Rename};
    }
};

class FileSafetyTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Copied into a string, because a later setenv may invalidate the pointer. An empty
        // optional means the variable was not set, which TearDown restores with unsetenv instead
        // of an empty value.
        if (const char* t = std::getenv("TMPDIR")) oldTmp = t;
    }
    void TearDown() override
    {
        // Comes first, so that the forms are destroyed with the real file calls in place even if
        // the test ended with faults installed.
        ResetMemoFileCalls();
        if (oldTmp)
            ::setenv("TMPDIR", oldTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        EditorTest::TearDown();
    }
    void SetTmpDir(const std::string& native) { ::setenv("TMPDIR", native.c_str(), 1); }
    // Each button toggles its view, so a second call with the same argument returns to the plain
    // view.
    void Switch(bool dos) { dos ? Frame().SpeedButton15Click() : Frame().SpeedButton16Click(); }
    // As the user's own edit would, without changing the text.
    static void MarkModified(TMDIChild* child) { child->Memo1->SetModified(true); }
    // Looks at the last dialog only and gives an empty string when none was shown, so an error
    // that never appears fails the comparison instead of crashing it.
    std::string ErrorShown() const { return dialogs->calls.empty() ? "" : ui::ToAnsi(dialogs->calls.back().text); }

    std::optional<std::string> oldTmp;
};

// Every byte value the text keeps as it is: all but NUL (which ends a loaded text) and 5 (loaded as
// 0xA7); CR and LF stand together as one line end. Orders: ascending, descending, and by group.
std::vector<std::string> AllByteOrders()
{
    std::string up, down;
    for (int b = 0; b < 256; ++b) {
        if (b == 0 || b == 5 || b == '\r' || b == '\n') continue;
        up += char(b);
        down.insert(down.begin(), char(b));
    }
    // The pair ends the ascending order and opens the descending one, which puts a line end at
    // either edge of the text.
    up += "\r\n";
    down = "\r\n" + down;
    std::string letters, fiftyOne, shared, rest;
    // Sorts the bytes by how Windows-1251 and code page 866 relate. From 0x80 to 0xBF a negative
    // UnicodeToOem result marks a character that code page 866 lacks: 0xB9 (№) exists in both and
    // goes to shared, while 0x80 (Ђ) goes to fiftyOne. CR and LF are below 0x80 and stay together
    // at the end of rest.
    for (unsigned char c : up) {
        if (c >= 0xC0) letters += char(c);
        else if (c >= 0x80 && CodePages::UnicodeToOem(CodePages::AnsiToUnicode(c)) < 0) fiftyOne += char(c);
        else if (c >= 0x80) shared += char(c);
        else rest += char(c);
    }
    // The grouped orders change which kinds of byte are neighbours, and the last one has the line
    // end in the middle instead of at an edge.
    return {up, down, shared + fiftyOne + letters + rest, fiftyOne + rest + letters + shared};
}

// Each case gets a directory and a document of its own, saves under one fault, checks that the
// files are unchanged and the text still counts as modified, then saves again without the fault.
// The second save proves that the failed one left the document usable.
TEST_F(FileSafetyTest, AFailedSaveLeavesTheFileAndItsBackupAsTheyWere)
{
    const std::string old = "old text\r\nsecond line of it";
    // 5014 bytes, so the limit of 2600 strikes about halfway, when far more than the 27 bytes of
    // the old file have been written.
    const std::string text = std::string(5000, 'n') + "\r\nthe new text";
    struct Case {
        const char* what;
        std::size_t writeLimit;
        bool fsync, rename, backupsOff;
        DocumentFile::View view;
        const char* message;  // empty: "Cannot create file" with the name
    } cases[] = {
        {"full at the first byte", 0, false, false, false, DocumentFile::View::Plain, "Stream write error"},
        {"full at the first byte, no backups", 0, false, false, true, DocumentFile::View::Plain, "Stream write error"},
        {"full in the middle", 2600, false, false, false, DocumentFile::View::Plain, "Stream write error"},
        {"full in the middle, no backups", 2600, false, false, true, DocumentFile::View::Plain, "Stream write error"},
        {"sync to disk fails", SIZE_MAX, true, false, false, DocumentFile::View::Plain, "Stream write error"},
        {"rename fails", SIZE_MAX, false, true, false, DocumentFile::View::Plain, ""},
        {"rename fails, no backups", SIZE_MAX, false, true, true, DocumentFile::View::Plain, ""},
        {"DOS view, full in the middle", 2600, false, false, false, DocumentFile::View::Dos, "Stream write error"},
        {"KOI8 view, rename fails", SIZE_MAX, false, true, false, DocumentFile::View::Koi8, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sub = "case" + std::to_string(n++);
        fs::create_directory(File(sub));
        testutil::WriteFile(File(sub + "/doc.BAK"), "the older text");
        TMDIChild* child = Open(sub + "/doc.txt", old);
        if (c.view == DocumentFile::View::Dos) Frame().SpeedButton15Click();
        if (c.view == DocumentFile::View::Koi8) Frame().SpeedButton16Click();
        TMemoBytesStream edited(text);
        child->Memo1->Lines.LoadFromStream(edited);
        Frame().BAK1->setChecked(c.backupsOff);
        dialogs->calls.clear();
        // Installed only now, because a view switch writes its temporary file through the same
        // calls and would already use up the limit.
        Faults::Install(c.writeLimit, c.fsync, c.rename);
        ui::RunCommand([&] { Frame().FileSaveItemClick(); });
        ResetMemoFileCalls();
        // A rename that fails is reported as a file that cannot be created, with the document's
        // full name; failing writes and syncs give the stream error.
        const std::string message = *c.message ? std::string(c.message) : "Cannot create file " + File(sub + "/doc.txt");
        EXPECT_EQ(ErrorShown(), message + ".");
        EXPECT_EQ(testutil::ReadFile(File(sub + "/doc.txt")), old);
        EXPECT_EQ(testutil::ReadFile(File(sub + "/doc.BAK")), "the older text");
        EXPECT_EQ(Names(File(sub)), (std::set<std::string>{"doc.txt", "doc.BAK"})) << "no scratch file left";
        EXPECT_TRUE(child->Memo1->Modified());
        Settle();
        EXPECT_EQ(child->Panel2->text(), QStringLiteral("*"));

        // Once the disk takes it, the same save goes through and the previous file becomes the backup.
        ui::RunCommand([&] { Frame().FileSaveItemClick(); });
        EXPECT_FALSE(child->Memo1->Modified());
        EXPECT_EQ(testutil::ReadFile(File(sub + "/doc.BAK")), c.backupsOff ? "the older text" : old);
        EXPECT_EQ(Names(File(sub)), (std::set<std::string>{"doc.txt", "doc.BAK"}));
        if (c.view != DocumentFile::View::Plain) Switch(c.view == DocumentFile::View::Dos);
        child->Release();
        Settle();
    }
}

TEST_F(FileSafetyTest, AReplacingStreamTouchesNothingUntilItCommits)
{
    dir.Write("t.txt", "old");
    {
        TMemoFileStream out(File("t.txt"), TMemoFileMode::fmReplace);
        out.WriteBuffer("new text", 8);
        // Even flushed bytes must not show under the document's name yet.
        out.Flush();
        EXPECT_EQ(dir.Read("t.txt"), "old");
    }
    EXPECT_EQ(dir.Read("t.txt"), "old") << "gone without Commit";
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"t.txt"}));
    {
        TMemoFileStream out(File("t.txt"), TMemoFileMode::fmReplace);
        out.WriteBuffer("new text", 8);
        // Commit leaves the previous content under the given backup name and the new content under
        // the document's name.
        out.Commit(File("t.BAK"));
    }
    EXPECT_EQ(dir.Read("t.txt"), "new text");
    EXPECT_EQ(dir.Read("t.BAK"), "old");

    // A document whose file has gone meanwhile is written anew; there is no previous file to keep, and
    // the old backup stays.
    TMDIChild* child = Open("gone.txt", "text");
    dir.Write("gone.BAK", "kept");
    fs::remove(File("gone.txt"));
    // The caret of a newly opened document stands at the start, so this gives "new text".
    child->Memo1->SetSelText("new ");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("gone.txt"), "new text");
    EXPECT_EQ(dir.Read("gone.BAK"), "kept");
}

TEST_F(FileSafetyTest, AFileWithoutOwnerWriteBitIsNotReplaced)
{
    // Renaming over a file needs write permission for the directory, not for the file, so a
    // replacing save has to respect the file's own mode on purpose. Both backup settings are
    // tried, and the mode is set back at the end of each round so that the next one can write
    // ro.txt again.
    for (const bool backupsOff : {false, true}) {
        SCOPED_TRACE(backupsOff ? "no backups" : "backups");
        TMDIChild* child = Open("ro.txt", "read only");
        ::chmod(File("ro.txt").c_str(), 0444);
        child->Memo1->SetSelText("x");
        Frame().BAK1->setChecked(backupsOff);
        dialogs->calls.clear();
        ui::RunCommand([&] { Frame().FileSaveItemClick(); });
        EXPECT_EQ(ErrorShown(), "Cannot create file " + File("ro.txt") + ".");
        EXPECT_EQ(dir.Read("ro.txt"), "read only");
        struct stat st {};
        ASSERT_EQ(::stat(File("ro.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_FALSE(dir.Exists("ro.BAK"));
        EXPECT_TRUE(child->Memo1->Modified());
        // The window's own save refuses it the same way.
        dialogs->AnswerButton(ui::IDYES);
        dialogs->calls.clear();
        // Starts false, so an error that leaves FormCloseQuery early also counts as a refusal to
        // close.
        bool closes = false;
        ui::RunCommand([&] { closes = child->FormCloseQuery(); });
        EXPECT_FALSE(closes);
        EXPECT_EQ(ErrorShown(), "Cannot create file " + File("ro.txt") + ".");
        EXPECT_EQ(dir.Read("ro.txt"), "read only");
        child->Release();
        Settle();
        ::chmod(File("ro.txt").c_str(), 0644);
    }
}

TEST_F(FileSafetyTest, ADocumentNamedAsItsOwnBackupIsSavedInPlace)
{
    // The backup name of such a document is the document itself. The lower-case name shows that
    // the extension is compared without regard to case: no y.BAK may appear beside y.bak.
    for (const char* name : {"X.BAK", "y.bak"}) {
        SCOPED_TRACE(name);
        TMDIChild* child = Open(name, "old");
        child->Memo1->SetSelText("new ");
        // A write that fails leaves it whole: it is never removed first.
        Faults::Install(2, false, false);
        ui::RunCommand([&] { Frame().FileSaveItemClick(); });
        ResetMemoFileCalls();
        EXPECT_EQ(dir.Read(name), "old");
        ui::RunCommand([&] { Frame().FileSaveItemClick(); });
        EXPECT_EQ(dir.Read(name), "new old");
        child->Release();
        Settle();
    }
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"X.BAK", "y.bak"}));
}

TEST_F(FileSafetyTest, ALinkStaysALinkAndTheFileKeepsItsModeAndOwner)
{
    fs::create_directory(File("real"));
    testutil::WriteFile(File("real/target.txt"), "old");
    ::chmod(File("real/target.txt").c_str(), 0640);
    // Only root may give a file to another owner, so the ownership part is left out for other
    // users.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(File("real/target.txt").c_str(), 4321, 5432), 0);
    }
    fs::create_symlink("real/target.txt", File("link.txt"));
    TMDIChild* child = Frame().OpenDocumentWindow(File("link.txt"));
    child->Memo1->SetSelText("new ");
    ui::RunCommand([&] { Frame().FileSaveItemClick(); });
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_TRUE(fs::is_symlink(File("link.txt")));
    EXPECT_EQ(fs::read_symlink(File("link.txt")), "real/target.txt");
    EXPECT_EQ(dir.Read("real/target.txt"), "new old");
    EXPECT_EQ(dir.Read("link.BAK"), "old") << "the previous text as the backup beside the name";
    EXPECT_FALSE(fs::is_symlink(File("link.BAK")));
    struct stat st {};
    ASSERT_EQ(::stat(File("real/target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 5432u);
    }
    EXPECT_EQ(Names(File("real")), (std::set<std::string>{"target.txt"}));

    // A new file gets the permission bits the creation mask leaves.
    const mode_t mask = ::umask(022);
    Frame().FileNewItemClick();
    dialogs->AnswerFile(ui::FromAnsi(File("fresh.txt")));
    Frame().FileSaveItemClick();
    ::umask(mask);
    ASSERT_EQ(::stat(File("fresh.txt").c_str(), &st), 0);
    // 0666 without the 022 of the mask leaves 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FileSafetyTest, EveryByteSurvivesTheDosAndKoi8Views)
{
    // Two views times four byte orders make eight rounds. Each saves twice in the view, once by
    // the menu command and once by the close query, then leaves the view and reloads the file.
    for (const bool dos : {true, false}) {
        for (const std::string& bytes : AllByteOrders()) {
            SCOPED_TRACE(dos ? "DOS" : "KOI8");
            TMDIChild* child = Open("all.txt", bytes);
            Switch(dos);
            // Shown: in the DOS view every byte stands for its code page 866 character.
            if (dos) {
                // Many code page 866 characters, ─ among them, have no Windows-1251 code, so the
                // translated text alone could not give the bytes back. The saves below show that
                // the original bytes are recovered all the same.
                EXPECT_EQ(child->Memo1->Model().Text(), CodePages::OemToAnsi(bytes));
                EXPECT_TRUE(child->Memo1->DosView());
            } else {
                std::string win = bytes;
                Koi8::ToWinBuff(win.data(), win.size());
                EXPECT_EQ(child->Memo1->Model().Text(), win);
            }
            MarkModified(child);
            Frame().FileSaveItemClick();
            EXPECT_EQ(dir.Read("all.txt"), bytes) << "saved in the view";
            MarkModified(child);
            dialogs->AnswerButton(ui::IDYES);
            EXPECT_TRUE(child->FormCloseQuery());
            EXPECT_EQ(dir.Read("all.txt"), bytes) << "the window's own save";
            Switch(dos);
            EXPECT_EQ(child->Memo1->Model().Text(), bytes) << "view off again";
            EXPECT_FALSE(child->Memo1->DosView());
            child->Release();
            Settle();
            TMDIChild* again = Frame().OpenDocumentWindow(File("all.txt"));
            EXPECT_EQ(again->Memo1->Model().Text(), bytes) << "reloaded";
            again->Release();
            Settle();
        }
    }
}

TEST_F(FileSafetyTest, AWindows1251TextKeepsItsLettersThroughTheDosViewAndBack)
{
    // The last four bytes have no character in code page 866, so turning the text into that code
    // page and back would lose them.
    const std::string text = Ansi("Сверху ") + "\x80\x98\xA6\xBB";
    TMDIChild* child = Open("w.txt", text);
    Frame().SpeedButton15Click();
    Frame().SpeedButton15Click();
    EXPECT_EQ(child->Memo1->Model().Text(), text);
    EXPECT_FALSE(child->Memo1->Modified());
}

// Tries two ways a switch can fail, for both views, and compares what a switch would change: the
// window's mode flags, the shared flags, menu items, buttons, text and modified flag.
TEST_F(FileSafetyTest, AFailedViewSwitchChangesNothing)
{
    const std::string oem = "\x8F\xE0\xA8\xA2\xA5\xE2 \xC4\xB3";  // "Привет ─│" in 866
    struct Case {
        const char* what;
        std::string tmpDir;  // native
        std::size_t writeLimit;
        std::string message;
    } cases[] = {
        {"no such temporary directory", File("none"), SIZE_MAX, "Cannot create file " + File("none") + "/velmora16-XXXXXX"},
        {"the temporary file refuses the text", dir.Path(), 3, "Stream write error"},
    };
    for (const Case& c : cases) {
        for (const bool dos : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (dos ? ", DOS" : ", KOI8"));
            TMDIChild* child = Open("d.txt", oem);
            Settle();
            const bool enabled[] = {Item("OEM1")->isEnabled(), Item("Ansi1")->isEnabled(),
                                    Button("SpeedButton15")->isEnabled(), Button("SpeedButton16")->isEnabled()};
            SetTmpDir(c.tmpDir);
            // The nine bytes of the text exceed the limit of 3, so the second case fails partway;
            // in the first the limit is off and the missing directory alone causes the error.
            Faults::Install(c.writeLimit, false, false);
            dialogs->calls.clear();
            ui::RunCommand([&] { Switch(dos); });
            ResetMemoFileCalls();
            EXPECT_EQ(ErrorShown(), c.message + ".");
            EXPECT_FALSE(child->DosMode);
            EXPECT_FALSE(child->Koi8Mode);
            EXPECT_FALSE(child->Memo1->DosView());
            EXPECT_FALSE(ChildWin::ActiveDos || ChildWin::ActiveKoi8);
            EXPECT_FALSE(Item("OEM1")->isChecked() || Item("Ansi1")->isChecked());
            EXPECT_FALSE(Button("SpeedButton15")->isChecked() || Button("SpeedButton16")->isChecked());
            const bool after[] = {Item("OEM1")->isEnabled(), Item("Ansi1")->isEnabled(),
                                  Button("SpeedButton15")->isEnabled(), Button("SpeedButton16")->isEnabled()};
            EXPECT_TRUE(std::equal(std::begin(enabled), std::end(enabled), std::begin(after)));
            EXPECT_EQ(child->Memo1->Model().Text(), oem);
            EXPECT_FALSE(child->Memo1->Modified());
            // F2 then writes the text as the unswitched view holds it.
            child->Memo1->SetSelText("!");
            // TMPDIR still names this case's directory, missing in the first case, so the save
            // also shows that it does not depend on it.
            Frame().FileSaveItemClick();
            EXPECT_EQ(dir.Read("d.txt"), "!" + oem);
            child->Release();
            Settle();
        }
    }

    // A temporary directory whose name Windows-1251 cannot hold is used as it stands.
    fs::create_directory(File("\xE4\xB8\xB4\xE6\x99\x82"));  // 臨時
    // Passed as the raw UTF-8 bytes; a detour through Windows-1251 would lose the characters and
    // name another directory.
    SetTmpDir(File("\xE4\xB8\xB4\xE6\x99\x82"));
    TMDIChild* child = Open("d.txt", oem);
    dialogs->calls.clear();
    ui::RunCommand([&] { Frame().SpeedButton15Click(); });
    EXPECT_TRUE(dialogs->calls.empty());
    EXPECT_TRUE(child->DosMode);
    child->Memo1->SetSelText("!");
    Frame().FileSaveItemClick();
    EXPECT_EQ(dir.Read("d.txt"), "!" + oem);
    EXPECT_TRUE(fs::is_empty(File("\xE4\xB8\xB4\xE6\x99\x82")));
}

TEST_F(FileSafetyTest, UnicodeEntersAsQuestionMarksAndTheDosViewCopiesItsOwnCharacters)
{
    TMDIChild* child = Open("p.txt", "");
    QGuiApplication::clipboard()->setText(QStringLiteral("café 中─"));
    child->Memo1->PasteFromClipboard();
    // é, 中 and ─ have no Windows-1251 code, and each becomes one question mark; the space is kept.
    EXPECT_EQ(child->Memo1->Model().Text(), "caf? ??");

    TMDIChild* d = Open("box.txt", "\xDA\xC4\xBF");  // ┌─┐ in 866
    Frame().SpeedButton15Click();
    d->Memo1->SelectAll();
    d->Memo1->CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("┌─┐"));
    d->Memo1->SetSelStart(3);
    QGuiApplication::clipboard()->setText(QStringLiteral("│é"));
    d->Memo1->PasteFromClipboard();
    FocusMemo(d);
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("╬"));
    QCoreApplication::sendEvent(d->Memo1, &typed);
    Frame().FileSaveItemClick();
    // In code page 866 │ is 0xB3 and ╬ is 0xCE, while é has no code there and becomes a question
    // mark.
    EXPECT_EQ(dir.Read("box.txt"), "\xDA\xC4\xBF\xB3?\xCE");
}

TEST_F(FileSafetyTest, LongSettingsComeBackWholeAfterARestart)
{
    using namespace SettingsKeys;
    fs::create_directories(File(std::string(150, 'd')));
    // Brings the path to 300 characters: the directory prefix, 150 d, a slash, and as many f as
    // are left. It is split in two because Linux file systems commonly allow at most 255 bytes for
    // one name. The prefix must stay shorter than 149 characters for any f to remain.
    const std::string path = File(std::string(150, 'd') + "/" + std::string(300 - File("").size() - 151, 'f'));
    ASSERT_EQ(path.size(), 300u);
    testutil::WriteFile(path, "handed over");
    // 11 characters, 280 and 11 more make 302, past the 255 that a single length byte can count.
    const std::string command = "/opt/tools/" + std::string(280, 'a') + " -f obj /zi";
    ASSERT_GT(command.size(), 255u);
    {
        Platform::IniFile tarvik("TARVIK16.INI");
        tarvik.WriteString(HandOffSection, HandOffKey, path);
        Platform::IniFile velmo("VELMO16.INI");
        velmo.WriteString(AsmSection, AsmProgramKey, command);
    }
    // A restart: the state back at its start, the first activation reads the settings anew.
    Mainwi::ResetState();
    Activate();
    Frame().ReadSwitchesAndBuildSettings();
    EXPECT_EQ(Mainwi::AsmProgram, command);
    Frame().WMLoadFoundFile();
    ASSERT_NE(Frame().ActiveMDIChild(), nullptr);
    EXPECT_EQ(Frame().ActiveMDIChild()->Caption(), path);
    EXPECT_EQ(Frame().ActiveMDIChild()->Memo1->Model().Text(), "handed over");
}

} // namespace
