#pragma once
// The frame's build commands: assemble, link, run, execute a file, the listing switch and the build
// settings. Their handlers are frame methods, bound from the frame's command table; this holds their
// helpers.
#include <string>
#include <string_view>

namespace MainwiBuild {

// An extension as the settings keep it: "" or one that starts with "." unchanged, any other with a "."
// put in front.
std::string WithLeadingDot(std::string_view ext);

} // namespace MainwiBuild
