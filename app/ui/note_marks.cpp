#include "app/ui/note_marks.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

namespace tarnel
{
namespace
{

// The quiet time after a change before the file is read.
constexpr int kSettleMs = 50;
// After a read of N ms, the next starts no sooner than this many times N
// later: reading a file of tens of megabytes rewritten several times a second
// then costs at most a third of a core, on a worker thread.
constexpr int kReadSpacing = 2;

} // namespace

// One read of the file, on its own thread.
struct NoteMarks::Read {
    std::thread thread;
    DayNoteIndex index;
    std::exception_ptr error;
};

NoteMarks::NoteMarks(std::string file, QObject* parent) : QObject(parent), file_(std::move(file))
{
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { StartRead(); });
    // The file is replaced by a rename, which ends the watch on the old file:
    // the path is watched again after every change. The folder is watched
    // too, so a file that appears (or reappears) is noticed.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { FileChanged(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        if (path != above_) {
            FileChanged();
            return;
        }
        // Above a missing notes folder: only the folder's return matters.
        Watch();
        if (above_.isEmpty())
            FileChanged();
    });
    Watch();
}

NoteMarks::~NoteMarks()
{
    if (read_ && read_->thread.joinable())
        read_->thread.join();
}

void NoteMarks::Watch()
{
    const QString path = QString::fromStdString(file_);
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (QFileInfo(folder).isDir()) {
        if (!watcher_.directories().contains(folder))
            watcher_.addPath(folder);
        if (!above_.isEmpty()) {
            watcher_.removePath(above_);
            above_.clear();
        }
        if (info.exists() && !watcher_.files().contains(path))
            watcher_.addPath(path);
        return;
    }
    // The folder was deleted (its watch ended with it): watch the nearest
    // folder above that exists, until the notes folder is made again.
    QString above = folder;
    while (!QFileInfo(above).isDir() && !QDir(above).isRoot())
        above = QFileInfo(above).absolutePath();
    if (above == above_)
        return;
    if (!above_.isEmpty())
        watcher_.removePath(above_);
    above_ = watcher_.addPath(above) ? above : QString();
}

void NoteMarks::FileChanged()
{
    Watch();
    ScheduleRead();
}

void NoteMarks::ScheduleRead()
{
    if (reading_) {
        again_ = true; // one more read when this one is done
        return;
    }
    if (settle_.isActive())
        return; // a read is due already; restarting it could put it off for ever
    qint64 wait = kSettleMs;
    if (sinceRead_.isValid())
        wait = std::max(wait, kReadSpacing * lastReadMs_ - sinceRead_.elapsed());
    settle_.start(static_cast<int>(wait));
}

void NoteMarks::StartRead()
{
    if (reading_)
        return;
    reading_ = true;
    again_ = false;
    savedDuringRead_.clear();
    read_ = std::make_unique<Read>();
    sinceRead_.start();
    Read* read = read_.get();
    read->thread = std::thread([this, read, file = file_] {
        try {
            read->index.Reload(DayNotes(file));
        } catch (...) {
            read->error = std::current_exception();
        }
        // The destructor joins this thread, so `this` is alive here; a
        // result posted to a window being destroyed is dropped with it.
        QMetaObject::invokeMethod(
            this, [this] { ReadDone(); }, Qt::QueuedConnection);
    });
}

void NoteMarks::ReadDone()
{
    if (!read_)
        return;
    read_->thread.join();
    lastReadMs_ = sinceRead_.elapsed();
    sinceRead_.start();
    reading_ = false;
    const std::unique_ptr<Read> read = std::move(read_);
    if (read->error) {
        try {
            std::rethrow_exception(read->error);
        } catch (...) {
            if (OnReadError)
                OnReadError();
        }
    } else {
        index_ = std::move(read->index);
        for (const auto& [key, text] : savedDuringRead_)
            index_.Set(key / 10000, key / 100 % 100, key % 100, text);
        if (OnChange)
            OnChange();
        if (OnFileReloaded)
            OnFileReloaded();
    }
    savedDuringRead_.clear();
    if (again_) {
        again_ = false;
        ScheduleRead();
    }
}

void NoteMarks::Reload()
{
    index_.Reload(DayNotes(file_));
    if (OnChange)
        OnChange();
}

void NoteMarks::Saved(int year, int month, int day, std::string_view text)
{
    index_.Set(year, month, day, text);
    if (reading_)
        savedDuringRead_.emplace_back(year * 10000 + month * 100 + day, std::string(text));
    if (OnChange)
        OnChange();
}

} // namespace tarnel
