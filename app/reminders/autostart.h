// Starting with the desktop session: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/org.tarnel.calendar.desktop (~/.config when the
// variable is unset or not absolute), which desktops run at login. The entry
// starts the program hidden in the tray, so that its reminders come without
// a window opening. Plain C++.
#pragma once

#include <string>

namespace tarnel
{

// The command-line option that starts the window hidden in the tray.
inline constexpr const char* kTrayOption = "--tray";

// The entry's path.
[[nodiscard]] std::string AutostartEntryPath();

// The entry's text for the program at `program` (an absolute path).
[[nodiscard]] std::string AutostartEntryText(const std::string& program);

// True when the entry exists.
[[nodiscard]] bool AutostartEnabled();

// Writes the entry (through the atomic replacement, creating the folder) or
// removes it. False with the reason in `error` when that fails.
[[nodiscard]] bool SetAutostart(bool enabled, const std::string& program,
                                std::string* error = nullptr);

} // namespace tarnel
