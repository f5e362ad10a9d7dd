// tarnel-cal notes: the day notes of the window, from the terminal. It goes
// through the same storage code as the window, so a note set here shows in the
// window and the other way round. On the terminal texts are UTF-8 with "\n"
// line breaks; inside the file they are stored as the window stores them.
#include "command.h"

#include "app/notes/day_notes.h"
#include "data_folder.h"
#include "platform/core/text_encoding.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnel::cli
{
namespace
{

// Printed after each usage error and for --help.
constexpr std::string_view kUsage =
    "usage: tarnel-cal notes list|get DATE|set DATE|delete DATE|search WORD [--file PATH]\n";

// Message, then usage, on standard error, returning status 2.
int UsageError(std::string_view message)
{
    std::fprintf(stderr, "tarnel-cal notes: %.*s\n%.*s", int(message.size()), message.data(),
                 int(kUsage.size()), kUsage.data());
    return 2;
}

// Writes the bytes as they are, so a '%' in a note is never read as a format directive.
void Print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// "yyyymmdd" or "yyyy-mm-dd".
std::optional<CivilDate> ParseDateArgument(std::string_view arg)
{
    std::string digits;
    if (arg.size() == 10 && arg[4] == '-' && arg[7] == '-')
        digits = std::string(arg.substr(0, 4)) + std::string(arg.substr(5, 2)) +
                 std::string(arg.substr(8, 2));
    else
        digits = std::string(arg);
    return ParseNoteKey(digits);
}

// Standard input, up to `limit` bytes; nothing when there is more (an
// endless stream such as /dev/zero is read no further than that).
std::optional<std::string> ReadInputUpTo(size_t limit)
{
    std::string input;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (input.size() + n > limit)
            return std::nullopt;
        input.append(buffer, n);
    }
    return input;
}

// The whole text when there is no line break. A '\r' before the '\n' stays in the result.
std::string_view FirstLine(std::string_view text)
{
    return text.substr(0, text.find('\n'));
}

int RunNotes(std::span<char* const> args)
{
    std::optional<std::string> file;
    std::vector<std::string_view> words;
    // --file may appear anywhere among the words. --help returns at once, wherever it stands.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--file") {
            if (i + 1 >= args.size())
                return UsageError("--file needs a path");
            file = args[++i];
        } else if (arg.substr(0, 7) == "--file=") {
            file = std::string(arg.substr(7));
        } else if (arg == "--help" || arg == "-h") {
            Print(kUsage);
            return 0;
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty())
        return UsageError("no action given");
    // Checked after the loop, so "--file=" with nothing after it is refused before any file is
    // opened.
    if (file && file->empty())
        return UsageError("--file needs a path");

    const DayNotes notes(file ? *file : WindowDataFolder() + std::string(kNotesFileName));
    const std::string_view action = words[0];
    // Counts the words after the action: wantArguments(1) means exactly "ACTION ARG".
    const auto wantArguments = [&](size_t count) { return words.size() == count + 1; };

    try {
        if (action == "list") {
            if (!wantArguments(0))
                return UsageError("list takes no argument");
            // One line per note: key, tab, then the first line only, so a multi-line note still
            // fits one row.
            for (const DayNote& note : notes.All()) {
                Print(note.key);
                Print("\t");
                Print(FirstLine(note.text));
                Print("\n");
            }
            return 0;
        }
        if (action == "search") {
            if (!wantArguments(1))
                return UsageError("search takes one word");
            const std::string_view word = words[1];
            bool found = false;
            for (const DayNote& note : notes.All()) {
                // A plain byte substring match, so it is case-sensitive and matches inside longer
                // words.
                if (note.text.find(word) != std::string::npos) {
                    Print(note.key);
                    Print("\n");
                    found = true;
                }
            }
            // Exit 1 when nothing matches, so scripts can test for "found" without reading the
            // output.
            return found ? 0 : 1;
        }
        if (action == "get" || action == "set" || action == "delete") {
            if (!wantArguments(1))
                return UsageError(std::string(action) + " takes one date");
            const std::optional<CivilDate> date = ParseDateArgument(words[1]);
            if (!date)
                return UsageError("not a date (yyyymmdd, years 1-9999): " + std::string(words[1]));
            if (action == "get") {
                // One line break after the note, which set drops again.
                Print(notes.Load(date->year, date->month, date->day));
                Print("\n");
                return 0;
            }
            if (action == "delete") {
                notes.Delete(date->year, date->month, date->day);
                return 0;
            }
            // The final line break that set drops may come on top of the
            // largest note.
            std::optional<std::string> input = ReadInputUpTo(kMaxNoteBytes + 2);
            if (!input) {
                std::fprintf(stderr,
                             "tarnel-cal notes: the note is longer than a note may be (%zu MiB); "
                             "nothing saved\n",
                             kMaxNoteBytes >> 20);
                return 1;
            }
            std::string text = std::move(*input);
            if (!IsValidUtf8(text)) {
                std::fprintf(stderr,
                             "tarnel-cal notes: the note is not UTF-8 text; nothing saved\n");
                return 1;
            }
            // Only one final line break is removed: "a\n\n" is saved as "a\n", so the "\n" that
            // get adds round-trips exactly.
            if (text.ends_with("\r\n"))
                text.resize(text.size() - 2);
            else if (text.ends_with('\n'))
                text.pop_back();
            // The note is saved first. The editor check afterwards only warns, and the status
            // stays 0.
            notes.Save(date->year, date->month, date->day, text);
            if (!NoteFitsTheEditor(text))
                std::fprintf(stderr,
                             "tarnel-cal notes: warning: the note is saved, but it is too long "
                             "for the window to edit (over %zu bytes, or a line over %zu "
                             "bytes); the window shows only its start, read-only\n",
                             kMaxEditableNoteBytes, kMaxEditableNoteLine);
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnel-cal notes: %s\n", error.what());
        return 1;
    }
    // Reached when the first word is none of the known actions.
    return UsageError("unknown action '" + std::string(action) + "'");
}

const bool registered = RegisterCommand({
    "notes",
    "notes list|get DATE|set DATE|delete DATE|search WORD [--file PATH]",
    "The day notes of the calendar window (default: the config.ini that tarnel-calendar\n"
    "uses when found beside this tool or on the PATH; --file for another file).\n"
    "list: yyyymmdd<TAB>first line of every note; get: the note, then one line break;\n"
    "set: standard input becomes the note (one final line break dropped, so get | set\n"
    "round-trips; empty input deletes); delete: as the window's delete button;\n"
    "search: the dates whose note contains WORD (exit status 1 when none).\n"
    "DATE is yyyymmdd or yyyy-mm-dd. Texts are UTF-8 with LF line breaks.",
    RunNotes,
});

} // namespace
} // namespace tarnel::cli
