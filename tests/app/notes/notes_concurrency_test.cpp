// Notes are never lost or broken: a writer killed at any moment leaves the
// old file or the new one, and two programs saving at once keep both sets.
#include "app/notes/day_notes.h"

#include "app/notes/stored_values.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarnel
{
namespace
{

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::string TextOf(int writer, int index)
{
    return "记事 " + std::to_string(writer) + "-" + std::to_string(index) + "\n第二行 😀";
}

// Runs body in a child process; the child's exit status is 0 when body
// returned normally and 1 when it threw.
template <typename Body> pid_t Spawn(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 0;
        try {
            body();
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(NotesConcurrency, TwoProgramsSavingAtOnceKeepEachOthersNotes)
{
    TempFolder folder;
    const std::string file = folder.File("config.ini");
    constexpr int kNotesPerWriter = 500;
    const auto writer = [&](int id) {
        return [&file, id] {
            const DayNotes notes(file);
            for (int i = 0; i < kNotesPerWriter; ++i)
                notes.Save(1000 + id * kNotesPerWriter + i, 1, 1, TextOf(id, i));
        };
    };
    const pid_t first = Spawn(writer(0));
    const pid_t second = Spawn(writer(1));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_EQ(WaitFor(second), 0);

    const DayNotes notes(file);
    EXPECT_EQ(notes.All().size(), 2u * kNotesPerWriter);
    for (int id = 0; id < 2; ++id)
        for (int i = 0; i < kNotesPerWriter; ++i)
            ASSERT_EQ(notes.Load(1000 + id * kNotesPerWriter + i, 1, 1), TextOf(id, i))
                << "writer " << id << ", note " << i;
}

TEST(NotesConcurrency, WriterKilledAtAnyMomentLeavesAWholeFile)
{
    TempFolder folder;
    const std::string file = folder.File("config.ini");

    // Notes that were there before: a file of some size, so that a write
    // takes long enough to be interrupted half-way.
    constexpr int kOldNotes = 300;
    std::string before = "[data]\r\n";
    for (int i = 0; i < kOldNotes; ++i)
        before += NoteKey(1500 + i, 6, 15) + "=" + ToStoredNote(TextOf(9, i)) + "\r\n";
    WriteFile(file, before);

    // A whole file is the section line and then only complete note lines. It is
    // checked line by line: one regex over the whole file recurses per line and
    // overflows the stack on a file of this size.
    const std::regex noteLine(R"(\d{8}=[0-9A-F]*)");
    const auto isWholeFile = [&noteLine](const std::string& text) {
        if (!text.starts_with("[data]\r\n") || !text.ends_with("\r\n"))
            return false;
        std::size_t start = std::string("[data]\r\n").size();
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            if (!std::regex_match(text.begin() + std::ptrdiff_t(start),
                                  text.begin() + std::ptrdiff_t(end), noteLine))
                return false;
            start = end + 2;
        }
        return true;
    };
    const std::regex writerNote(R"(crash \d+\n[^\n]*)");
    std::mt19937 random(4);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    int killsDuringAWrite = 0;

    constexpr int kKills = 40;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Each writer saves notes of its own year, over and over.
        const int year = 3000 + kill;
        const pid_t child = Spawn([&file, year] {
            const DayNotes notes(file);
            for (int n = 0;; ++n)
                notes.Save(year, 1, 1 + n % 28, "crash " + std::to_string(n) + "\n长");
        });
        ASSERT_GT(child, 0);
        // Kill it only once it has saved, at a random moment of a later save.
        const std::string firstKey = NoteKey(year, 1, 1) + "=";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ReadFile(file).find(firstKey) == std::string::npos &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(WaitFor(child), 128 + SIGKILL);

        for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
            if (entry.path().filename().string().starts_with(".config.ini.tmp-"))
                ++killsDuringAWrite;

        const std::string text = ReadFile(file);
        ASSERT_TRUE(isWholeFile(text)) << "broken file:\n" << text.substr(0, 400);
        const DayNotes notes(file);
        for (int i = 0; i < kOldNotes; ++i)
            ASSERT_EQ(notes.Load(1500 + i, 6, 15), TextOf(9, i)) << "old note " << i;
        int savedThisRound = 0;
        for (const DayNote& note : notes.All()) {
            if (note.date.year >= 3000) {
                ASSERT_TRUE(std::regex_match(note.text, writerNote))
                    << note.key << ": " << note.text;
                savedThisRound += note.date.year == year;
            }
        }
        EXPECT_GT(savedThisRound, 0) << "the writer's saves before the kill are kept";
    }
    // Without kills that hit a write in progress this test would prove little.
    EXPECT_GT(killsDuringAWrite, 0);

    // The next save clears the copies the killed writers left behind.
    DayNotes(file).Save(2012, 4, 22, "after");
    for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".config.ini.tmp-"))
            << entry.path();
    EXPECT_EQ(DayNotes(file).Load(2012, 4, 22), "after");
}

} // namespace
} // namespace tarnel
