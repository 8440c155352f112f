#pragma once
// A fresh editor for each test: the frame and the about box created as at start, the unit-level state at
// its start values, the Windows directory and a scratch directory of the test's own, dialogs scripted.
#include "common/ui/Application.h"
#include "common/ui/Dialogs.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class QAction;
class QToolButton;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TMainFormVelmora16& Frame() { return *frame; }
    // Runs the first activation (and every later one) as showing the frame does.
    void Activate();
    // Lets the event loop run, so that idle and activation handlers see what happened.
    void Settle();
    // Shows the frame active with the keyboard focus in the text area of child.
    void FocusMemo(TMDIChild* child);
    QAction* Item(const char* name);
    QToolButton* Button(const char* name);
    // The Windows directory of this test (VELMO16.INI and TARVIK16.INI live there).
    std::string WinDir() const { return winDir->Path(); }
    void WriteIni(const std::string& name, const std::string& bytes);
    std::string ReadIni(const std::string& name) const;
    std::string File(const std::string& name) const { return dir.File(name); }
    // A choice of the font dialog.
    static ui::FontChoice Font(const char* utf8Name, int size, QColor color = Qt::black, bool bold = false,
                               bool italic = false, bool underline = false, bool strikeOut = false);
    // The scratch directory's file name written with bytes and opened in a document window.
    TMDIChild* Open(const std::string& name, const std::string& bytes);
    // As Open, for "doc.txt" of any size, the keyboard focus in its text area.
    TMDIChild* OpenDocument(const std::string& bytes);
    // A new window holding bytes (at most 255), the caret behind them, the keyboard focus in it.
    TMDIChild* NewDocument(const std::string& bytes = {});

    testutil::TempDir dir;
    std::unique_ptr<testutil::TempDir> winDir;
    std::unique_ptr<ui::ScriptedDialogs> dialogs;
    TMainFormVelmora16* frame = nullptr;
};
