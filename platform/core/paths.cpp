/*
 * Works out where the program runs from and where its per-user data goes, and creates folders,
 * using POSIX calls only. No result is cached, so each call looks at the environment and the file
 * system anew.
 */
#include "platform/core/paths.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tarnel
{

std::string ExecutableFolder()
{
    // readlink does not say how long the link is; grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // A result that fills the whole buffer may have been cut short, so only a shorter one is
        // trusted. For example, a 300-byte path first fills 256 bytes; the buffer grows to 512 and
        // the next call returns 300.
        if (size_t(n) < buffer.size()) {
            std::string path(buffer.data(), size_t(n));
            const size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool IsWritableFolder(const std::string& folder)
{
    struct stat st {
    };
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Write permission is not enough: without search permission (X_OK) no file can be created
    // inside the folder.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserDataFolder()
{
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG base directory rules and ignored.
    if (dataHome != nullptr && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeFolder = (home != nullptr && home[0] != '\0') ? home : "";
        if (homeFolder.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
                homeFolder = pw->pw_dir;
        }
        // When neither HOME nor the password entry gives a home folder, the base becomes
        // "/.local/share".
        base = homeFolder + "/.local/share";
    }
    // Trailing slashes are trimmed, so "/data//" becomes "/data"; a lone "/" is kept, which gives
    // "//Tarnel/tarnel-calendar/".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Tarnel/tarnel-calendar/";
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string path;
    size_t pos = 0;
    // Each prefix ending at a slash is created in turn, so "a/b/c" tries "a", then "a/b", then
    // "a/b/c". The empty first prefix of an absolute path is skipped, and EEXIST is accepted for
    // parents that already exist.
    while (pos <= folder.size()) {
        const size_t slash = folder.find('/', pos);
        const size_t end = slash == std::string::npos ? folder.size() : slash;
        path = folder.substr(0, end);
        if (!path.empty() && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    struct stat st {
    };
    // EEXIST is also reported when a file rather than a folder has the name, so this final stat
    // decides the result.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace tarnel
