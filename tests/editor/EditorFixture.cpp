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
    frame = nullptr;
    dialogs.reset();
}

void EditorTest::Activate() { frame->AboutBoxCr(); }

void EditorTest::Settle()
{
    QCoreApplication::processEvents();
    frame->UpdateMenuItems();
}

void EditorTest::FocusMemo(TMDIChild* child)
{
    frame->show();
    QApplication::setActiveWindow(frame);
    child->Memo1->setFocus();
    QCoreApplication::processEvents();
}

QAction* EditorTest::Item(const char* name)
{
    auto* a = frame->findChild<QAction*>(QString::fromLatin1(name));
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
