#include "support/OwnDirectories.h"

#include "support/TempDir.h"

#include <cstdlib>

namespace testutil {

void UseOwnDirectories()
{
    static const TempDir root;
    // Both are made when first used.
    ::setenv("VELMORA16_WINDIR", root.File("win").c_str(), 1);
    ::setenv("VELMORA16_RUNDIR", root.File("run").c_str(), 1);
}

} // namespace testutil
