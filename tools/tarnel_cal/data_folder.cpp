/*
 * Finds the data folder of the window program so that the terminal tool works on the same files.
 * An explicit TARNEL_DATA_DIR defers to DataFolder; otherwise it looks for an executable
 * tarnel-calendar in fixed places and then along PATH. The first match is resolved to its real
 * path, and that program's folder is passed to DataFolderFor. If nothing is found, the tool's own
 * default applies.
 */
#include "data_folder.h"

#include "app/notes/stored_values.h"
#include "platform/core/paths.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace tarnel::cli
{

// The folder follows the rule of DataFolder for the window program's own folder,
// so the tool reads and writes the files the window reads and writes.
std::string WindowDataFolder()
{
    if (const char* forced = std::getenv("TARNEL_DATA_DIR"); forced != nullptr && forced[0] != '\0')
        return DataFolder();
    const std::string own = ExecutableFolder();
    // Search order is the tool's folder, its sibling "../app/" build folder, then each absolute
    // PATH entry in order, and the first executable match wins.
    std::vector<std::string> candidates = {own, own + "../app/"};
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            // Relative or empty PATH entries are skipped, since they would depend on the current
            // directory.
            if (!entry.empty() && entry.front() == '/')
                candidates.push_back(std::string(entry) + "/");
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const std::string& folder : candidates) {
        const std::string program = folder + "tarnel-calendar";
        if (::access(program.c_str(), X_OK) == 0) {
            char resolved[PATH_MAX];
            // realpath follows symlinks, so a link in /usr/local/bin leads to the real install
            // folder; a candidate that cannot be resolved is passed over.
            if (::realpath(program.c_str(), resolved) == nullptr)
                continue;
            std::string programFolder = resolved;
            // Cuts after the last '/', keeping the trailing slash: "/opt/t/bin/tarnel-calendar"
            // becomes "/opt/t/bin/".
            programFolder.erase(programFolder.rfind('/') + 1);
            return DataFolderFor(programFolder);
        }
    }
    return DataFolder();
}

} // namespace tarnel::cli
