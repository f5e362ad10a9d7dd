// The folder where the window program keeps its files (config.ini with the
// notes, holidays.csv with the local holiday schedule), seen from the tool.
#pragma once

#include <string>

namespace tarnel::cli
{

// The window's data folder with a trailing "/": $TARNEL_DATA_DIR when set and
// not empty (as for the window); else the folder that tarnel-calendar uses
// when it is found beside this tool, where the build tree puts it, or on the
// PATH; else the tool's own folder by the same rule.
[[nodiscard]] std::string WindowDataFolder();

} // namespace tarnel::cli
