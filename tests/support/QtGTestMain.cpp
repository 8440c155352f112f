/*
 * Runs GoogleTest under one ui::Application, offscreen unless QT_QPA_PLATFORM is already set.
 */
#include "common/ui/Application.h"
#include "support/OwnDirectories.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testutil::UseOwnDirectories();
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its flags out of argv.
    ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
