// What a date change and a save cost with a well-filled notes file: the
// window loads a note on every date change and writes the file on every save.
#include "app/notes/day_notes.h"
#include "app/notes/stored_values.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarnel
{
namespace
{

// A notes file with one note a day over `count` days (about ten years for
// 3650), each note a couple of lines.
class NotesFile
{
  public:
    explicit NotesFile(int count)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarnel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern;
        std::string text = "[data]\r\n";
        for (int i = 0; i < count; ++i)
            text += NoteKey(1900 + i / 365, 1 + i / 28 % 12, 1 + i % 28) + "=" +
                    ToStoredNote("今天开会，记得带上文件。\nMeeting notes " + std::to_string(i)) +
                    "\r\n";
        std::ofstream(File(), std::ios::binary) << text;
    }
    ~NotesFile() { std::filesystem::remove_all(folder_); }
    std::string File() const { return (folder_ / "config.ini").string(); }

  private:
    std::filesystem::path folder_;
};

void LoadNote(benchmark::State& state)
{
    const NotesFile file(int(state.range(0)));
    const DayNotes notes(file.File());
    for (auto _ : state)
        benchmark::DoNotOptimize(notes.Load(1905, 6, 10));
}
BENCHMARK(LoadNote)->Arg(365)->Arg(3650)->Unit(benchmark::kMicrosecond);

// Includes the lock, the re-read, the copy, fsync and the rename.
void SaveNote(benchmark::State& state)
{
    const NotesFile file(int(state.range(0)));
    const DayNotes notes(file.File());
    int n = 0;
    for (auto _ : state)
        notes.Save(1905, 6, 10, "改过的记事 " + std::to_string(n++));
}
BENCHMARK(SaveNote)->Arg(365)->Arg(3650)->Unit(benchmark::kMillisecond);

void ScrambleKilobyte(benchmark::State& state)
{
    const std::string text(1024, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(UnscrambleValue(ScrambleValue(text, kScrambleKey), kScrambleKey));
    state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(ScrambleKilobyte);

} // namespace
} // namespace tarnel
