#pragma once
// Each test runs as a process of its own, many side by side: this gives the process a Windows directory
// and a registration directory that no other run shares (and never the user's), removed at exit.

namespace testutil {

void UseOwnDirectories();

} // namespace testutil
