/*
 * Locates the anniversaries file and the shown-reminders file, and changes both only through
 * UpdateFileLocked. UpdateFileLocked hands each callback the file's current text, or nothing when
 * the file is missing, and writes the text the callback returns; std::nullopt leaves the file as
 * it is. Apply parses the current list, runs the caller's change on it, and writes the formatted
 * list only after it parses again. Claim and Release rewrite the shown file line by line, and
 * Claim also drops old keys. Load and Contains only read.
 */
#include "app/anniversaries/anniversary_store.h"

#include "annotations/lunar_year.h"
#include "platform/core/locked_update.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace tarnel
{
namespace
{

std::string FileName(const std::string& path)
{
    // Splits on '/' only: "a/b/anniversaries.csv" gives "anniversaries.csv", and a path without a
    // slash is returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The occurrence date at the start of a reminder key, as a day number; 0
// when the line does not start with one.
int KeyDay(std::string_view key)
{
    // The first ten characters must read as three numbers in the YYYY-MM-DD layout and form a real
    // calendar date; a shorter line, other text, or a date such as month 13 gives 0.
    int y = 0, m = 0, d = 0;
    if (key.size() < 10 ||
        std::sscanf(std::string(key.substr(0, 10)).c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 ||
        !IsValidCivilDate(y, m, d))
        return 0;
    return SerialDay({y, m, d});
}

// A missing file gives an empty list, and empty lines are skipped, so a blank line never reaches
// the comparisons in Claim or Release.
std::vector<std::string> Lines(const std::optional<std::string>& text)
{
    std::vector<std::string> lines;
    if (!text)
        return lines;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

constexpr std::size_t kMaxShownBytes = 4 * 1024 * 1024;
// Claim writes back only keys whose leading date is at most this many days before today; Release
// and Contains never prune.
constexpr int kKeepShownDays = 400;

} // namespace

std::string AnniversaryFilePath(const std::string& folder)
{
    // An empty folder gives the bare file name with no leading slash.
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + std::string(kAnniversaryFileName);
}

AnniversaryFile AnniversaryStore::Load() const
{
    return ReadAnniversaryFile(path_);
}

bool AnniversaryStore::Apply(const Change& change, std::string* error) const
{
    const std::string name = FileName(path_);
    return UpdateFileLocked(
        path_, kMaxAnniversaryFileBytes,
        [&](const std::optional<std::string>& current,
            std::string& why) -> std::optional<std::string> {
            std::vector<Anniversary> list;
            if (current) {
                AnniversaryParse parse = ParseAnniversaries(*current);
                // A faulty file is never rewritten: returning nothing leaves the text as the
                // person left it.
                if (!parse.ok()) {
                    why = name + " " + parse.fault->Message() + "; mend the file first";
                    return std::nullopt;
                }
                list = std::move(parse.anniversaries);
            }
            // A non-empty reason from the change declines it; the edited list is simply dropped,
            // because nothing is returned.
            if (why = change(list); !why.empty())
                return std::nullopt;
            // The whole new text passes the reader's validation, or nothing
            // is written.
            std::string text = FormatAnniversaries(list);
            // Parsing the formatted text again catches a list the change made invalid, for example
            // two anniversaries with one name, before it reaches the disk.
            const AnniversaryParse check = ParseAnniversaries(text);
            if (!check.ok()) {
                why = check.fault->fault;
                return std::nullopt;
            }
            return text;
        },
        error);
}

bool ShownReminders::Claim(const std::string& key, const CivilDate& today) const
{
    bool fresh = false;
    // With kKeepShownDays at 400, a key dated 400 days before today is kept and one dated 401 days
    // before is dropped. A line without a date scores 0 and is kept only when oldest is 0 or less.
    const int oldest = SerialDay(today) - kKeepShownDays;
    const bool written = UpdateFileLocked(
        path_, kMaxShownBytes,
        [&](const std::optional<std::string>& current, std::string&) -> std::optional<std::string> {
            std::string text;
            for (const std::string& line : Lines(current)) {
                if (line == key)
                    return std::nullopt; // shown before: leave the file alone
                if (KeyDay(line) >= oldest)
                    text += line + '\n';
            }
            // Reached only when no line equals the key; fresh records this, so that Claim's result
            // needs both a new key and a successful write.
            fresh = true;
            return text + key + '\n';
        });
    return written && fresh;
}

void ShownReminders::Release(const std::string& key) const
{
    (void)UpdateFileLocked(
        path_, kMaxShownBytes,
        [&](const std::optional<std::string>& current, std::string&) -> std::optional<std::string> {
            std::string text;
            // Removes every line equal to the key; when none matches, the file is rewritten with
            // the same keys.
            for (const std::string& line : Lines(current))
                if (line != key)
                    text += line + '\n';
            return text;
        });
}

bool ShownReminders::Contains(const std::string& key) const
{
    // Reads without the lock; a missing or unreadable file gives false.
    std::ifstream in(path_, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (line == key)
            return true;
    return false;
}

} // namespace tarnel
