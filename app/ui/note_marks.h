// The notes the month view marks: an index of the dates that have a note,
// kept current as the window saves and deletes notes and as another program
// (tarnel-cal notes) changes config.ini while the window is open.
#pragma once

#include "app/notes/day_notes.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace tarnel
{

class NoteMarks : public QObject
{
    Q_OBJECT
  public:
    // Watches the notes file at this path (it need not exist yet).
    explicit NoteMarks(std::string file, QObject* parent = nullptr);

    [[nodiscard]] const DayNoteIndex& Index() const { return index_; }
    // Reads the file again and raises OnChange. Throws IniReadError; the
    // index is then unchanged.
    void Reload();
    // The window saved or deleted a note: the index follows at once, without
    // waiting for the file's change to be noticed.
    void Saved(int year, int month, int day, std::string_view text);

    // After every change of the index.
    std::function<void()> OnChange;
    // After the file, changed on disk, was read again (not after Saved).
    std::function<void()> OnFileReloaded;
    // A file change that cannot be read, called while the error is being
    // handled (the owner reports it).
    std::function<void()> OnReadError;

  private:
    void Watch();

    std::string file_;
    DayNoteIndex index_;
    QFileSystemWatcher watcher_;
    // Changes come in bursts (a write is a new file renamed over the old):
    // one reload after the burst.
    QTimer settle_;
};

} // namespace tarnel
