#pragma once
// The frame's build commands: assemble, link, run, execute a file, the listing switch and the build
// settings. Their handlers are frame methods; this connects them to the menu items and tool buttons.
#include <string>
#include <string_view>

class TMainFormVelmora16;

void BindBuildCommands(TMainFormVelmora16& frame);

namespace MainwiBuild {

// An extension as the settings keep it: "" or one that starts with "." unchanged, any other with a "."
// put in front.
std::string WithLeadingDot(std::string_view ext);

} // namespace MainwiBuild
