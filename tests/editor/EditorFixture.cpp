/*
 * Builds a complete editor around each test and gives the tests the steps a user would take. SetUp
 * points the settings directory at a new temporary one, resets the unit-level state and only then
 * creates the forms; TearDown takes them down while the scripted dialogs still exist. The document
 * helpers stack up: Open writes a scratch file and opens it, while OpenDocument and NewDocument
 * end by focusing the text area and settling the event loop.
 */
#include "EditorFixture.h"

#include "common/ui/Application.h"
#include "editor/MainwiForms.h"
#include "editor/MainwiState.h"
#include "editor/memo/VelmoMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

void EditorTest::SetUp()
{
    winDir = std::make_unique<testutil::TempDir>();
    ::setenv("VELMORA16_WINDIR", winDir->Path().c_str(), 1);
    ui::Application::Instance()->SetTitle(QStringLiteral("Velmora16"));
    Mainwi::ResetState();
    ChildWin::ResetState();
    QApplication::clipboard()->clear();
    dialogs = std::make_unique<ui::ScriptedDialogs>();
    CreateEditorForms();
    frame = Mainwi::MainFormVelmora16;
}

void EditorTest::TearDown()
{
    DestroyEditorForms();
    // The pointer would otherwise outlive the form it names.
    frame = nullptr;
    dialogs.reset();
}

void EditorTest::Activate() { frame->AboutBoxCr(); }

void EditorTest::Settle()
{
    QCoreApplication::processEvents();
    // Runs after the pending events, so that the items reflect what those changed.
    frame->UpdateMenuItems();
}

void EditorTest::FocusMemo(TMDIChild* child)
{
    frame->show();
    QApplication::setActiveWindow(frame);
    child->Memo1->setFocus();
    QCoreApplication::processEvents();
}

TMDIChild* EditorTest::Open(const std::string& name, const std::string& bytes)
{
    dir.Write(name, bytes);
    return frame->OpenDocumentWindow(File(name));
}

TMDIChild* EditorTest::OpenDocument(const std::string& bytes)
{
    TMDIChild* child = Open("doc.txt", bytes);
    FocusMemo(child);
    Settle();
    return child;
}

TMDIChild* EditorTest::NewDocument(const std::string& bytes)
{
    frame->FileNewItemClick();
    TMDIChild* child = frame->ActiveMDIChild();
    // Without bytes there is no insertion at all, so the window stays as FileNewItemClick left it.
    if (!bytes.empty()) child->Memo1->SetSelText(bytes);
    FocusMemo(child);
    Settle();
    return child;
}

ui::FontChoice EditorTest::Font(const char* utf8Name, int size, QColor color, bool bold, bool italic,
                                bool underline, bool strikeOut)
{
    ui::FontChoice f;
    f.name = QString::fromUtf8(utf8Name);
    f.size = size;
    f.color = color;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = strikeOut;
    return f;
}

QAction* EditorTest::Item(const char* name)
{
    auto* a = frame->findChild<QAction*>(QString::fromLatin1(name));
    // A missing name is recorded as a failure but does not end the test, so the caller still gets
    // null.
    EXPECT_NE(a, nullptr) << name;
    return a;
}

QToolButton* EditorTest::Button(const char* name)
{
    auto* b = frame->findChild<QToolButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

void EditorTest::WriteIni(const std::string& name, const std::string& bytes)
{
    testutil::WriteFile(winDir->File(name), bytes);
}

std::string EditorTest::ReadIni(const std::string& name) const { return testutil::ReadFile(winDir->File(name)); }
