// Where the program is and where it may keep its files.
#pragma once

#include <string>

namespace tarnel
{

// The folder of the running executable with a trailing "/", from
// /proc/self/exe; "" when it cannot be determined.
[[nodiscard]] std::string ExecutableFolder();

// True when the folder exists and this process may create files in it.
[[nodiscard]] bool IsWritableFolder(const std::string& folder);

// The per-user data folder of the program with a trailing "/":
// $XDG_DATA_HOME (when set to an absolute path) or ~/.local/share, followed by
// "Tarnel/tarnel-calendar/" -- the folder the Qt side knows as the
// application data location for organisation "Tarnel" and application
// "tarnel-calendar". It is not created here.
[[nodiscard]] std::string UserDataFolder();

// Creates the folder and any missing parents (mode 0777 less the umask).
// True when the folder exists afterwards.
[[nodiscard]] bool MakeFolders(const std::string& folder);

} // namespace tarnel
