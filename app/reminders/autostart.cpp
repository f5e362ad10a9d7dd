#include "app/reminders/autostart.h"

#include "platform/core/atomic_file.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarnel
{
namespace
{

// The XDG base directory rule: $XDG_CONFIG_HOME when set to an
// absolute path, else $HOME/.config.
std::string ConfigHome()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

// An Exec argument quoted as desktop entries require: inside
// double quotes '"', '`', '$' and '\' take a backslash, and since a string
// value's own escapes are undone first, each backslash is written twice (a
// literal backslash becomes four); '%' is doubled, as in any Exec value.
std::string QuotedArgument(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            out += std::string("\\\\") + c;
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

std::string AutostartEntryPath()
{
    return ConfigHome() + "/autostart/org.tarnel.calendar.desktop";
}

std::string AutostartEntryText(const std::string& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tarnel 万年历\n"
           "Comment=在托盘中提醒纪念日\n"
           "Exec=" +
           QuotedArgument(program) + " " + kTrayOption +
           "\n"
           "Icon=org.tarnel.calendar\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled()
{
    std::error_code error;
    return std::filesystem::is_regular_file(AutostartEntryPath(), error);
}

bool SetAutostart(bool enabled, const std::string& program, std::string* error)
{
    const std::string path = AutostartEntryPath();
    std::error_code code;
    if (!enabled) {
        std::filesystem::remove(path, code);
        if (code && error)
            *error = "Cannot remove " + path + ": " + code.message();
        return !code;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    if (code) {
        if (error)
            *error = "Cannot create " + std::filesystem::path(path).parent_path().string() + ": " +
                     code.message();
        return false;
    }
    return ReplaceFileAtomically(path, AutostartEntryText(program), error);
}

} // namespace tarnel
