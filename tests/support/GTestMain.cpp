/*
 * Points the process at its own directories, then runs GoogleTest.
 */
#include "support/OwnDirectories.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testutil::UseOwnDirectories();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
