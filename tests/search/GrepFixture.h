#pragma once
// The search window as the program makes it, for one test: a Windows directory of the test's own, the
// unit state at its start values, and the window closed (writing its settings there) afterwards.
#include "search/About16.h"
#include "search/Tarvikmf.h"
#include "support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class GrepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VELMORA16_WINDIR", win.Path().c_str(), 1);
        Tarvikmf::ResetState();
        About16::ResetState();
    }
    void TearDown() override
    {
        if (grep) {
            grep->close();
            grep.reset();
        }
        about.reset();
        Tarvikmf::ResetState();
        About16::ResetState();
    }

    // Creates the window as the program does and activates it (the first activation reads the settings).
    TGrep& Start()
    {
        grep = std::make_unique<TGrep>();
        Tarvikmf::Grep = grep.get();
        about = std::make_unique<TAboutBox>();
        About16::AboutBox = about.get();
        grep->show();
        grep->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(grep.get()));
        EXPECT_TRUE(Tarvikmf::Activated);
        return *grep;
    }

    testutil::TempDir win, data;
    std::unique_ptr<TGrep> grep;
    std::unique_ptr<TAboutBox> about;
};
