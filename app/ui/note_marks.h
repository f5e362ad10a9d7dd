// The notes the month view marks: an index of the dates that have a note,
// kept current as the window saves and deletes notes and as another program
// (tarnel-cal notes) changes config.ini while the window is open.
#pragma once

#include "app/notes/day_notes.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnel
{

class NoteMarks : public QObject
{
    Q_OBJECT
  public:
    // Watches the notes file at this path (it need not exist yet, nor its
    // folder).
    explicit NoteMarks(std::string file, QObject* parent = nullptr);
    ~NoteMarks() override; // waits for a read under way

    [[nodiscard]] const DayNoteIndex& Index() const { return index_; }
    // Reads the file again, on the calling thread, and raises OnChange.
    // Throws IniReadError; the index is then unchanged.
    void Reload();
    // The window saved or deleted a note: the index follows at once, without
    // waiting for the file's change to be noticed.
    void Saved(int year, int month, int day, std::string_view text);
    // A read of the changed file is under way or waiting to start.
    [[nodiscard]] bool ReloadPending() const { return reading_ || settle_.isActive() || again_; }

    // After every change of the index.
    std::function<void()> OnChange;
    // After the file, changed on disk, was read again (not after Saved).
    std::function<void()> OnFileReloaded;
    // A file change that cannot be read, called while the error is being
    // handled (the owner reports it).
    std::function<void()> OnReadError;

  private:
    struct Read;
    void Watch();
    void FileChanged();
    void ScheduleRead();
    void StartRead();
    void ReadDone();

    std::string file_;
    DayNoteIndex index_;
    QFileSystemWatcher watcher_;
    // While the notes' folder is missing, the nearest folder above it that
    // exists, watched so that the folder's return is noticed.
    QString above_;
    // Changes come in bursts (a write is a new file renamed over the old):
    // one read after the burst, and reads at most so often that reading a
    // large file leaves the window most of the time (see ScheduleRead).
    QTimer settle_;
    std::unique_ptr<Read> read_; // the read on its worker thread
    bool reading_ = false;
    bool again_ = false; // the file changed during the read
    // Notes the window saved while a read was under way: the read may have
    // seen the file before them.
    std::vector<std::pair<int, std::string>> savedDuringRead_;
    qint64 lastReadMs_ = 0;
    QElapsedTimer sinceRead_;
};

} // namespace tarnel
