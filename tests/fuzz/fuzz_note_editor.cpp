// A note's round trip through the window's editor: any bytes stored as a
// note's text are shown in the memo, and then
//   - nothing typed: nothing is written, the file keeps every byte;
//   - a key typed and taken back: what a save would store is the note as it
//     was read, character for character (no-break spaces, line and
//     paragraph separators included).
#include "app/notes/day_notes.h"
#include "app/notes/stored_values.h"
#include "app/ui/note_editor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Fontconfig's pattern caches, filled when the editor lays out text, belong to
// the font database of the application above, which is never destroyed; they
// are not the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Kept alive until the process ends and never destroyed: libFuzzer leaves
    // through exit(), and a static QApplication torn down there outlives the
    // key events' input device registry, which Qt has already destroyed.
    static QApplication* const app = new QApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarnel;
    static QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("config.ini")).toStdString();
    // The input is the note's stored bytes (GB18030 with CR LF line breaks),
    // written as the Windows program would, so every byte sequence is tried.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "[data]\r\n20240305="
            << ScrambleValue(std::string(reinterpret_cast<const char*>(data), size), kScrambleKey)
            << "\r\n";
    }
    const std::string before = ReadAll(file);
    const std::string note = DayNotes(file).Load(2024, 3, 5);

    QPlainTextEdit edit;
    NoteEditor editor(&edit, file);
    editor.Show({2024, 3, 5});
    if (!editor.SaveIfModified() || ReadAll(file) != before)
        std::abort(); // an untouched memo was written
    if (editor.ShownInPart())
        return 0; // read-only: nothing can be typed
    if (editor.TextToSave() != note)
        std::abort();

    // A key typed at the end and taken back with Backspace.
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    edit.setTextCursor(end);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &press);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&edit, &back);
    if (!editor.Modified() || editor.TextToSave() != note)
        std::abort();
    return 0;
}
