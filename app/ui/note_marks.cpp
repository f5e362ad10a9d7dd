#include "app/ui/note_marks.h"

#include <QFileInfo>

#include <exception>
#include <utility>

namespace tarnel
{

NoteMarks::NoteMarks(std::string file, QObject* parent) : QObject(parent), file_(std::move(file))
{
    settle_.setSingleShot(true);
    settle_.setInterval(50);
    connect(&settle_, &QTimer::timeout, this, [this] {
        try {
            Reload();
        } catch (...) {
            if (OnReadError)
                OnReadError();
            return;
        }
        if (OnFileReloaded)
            OnFileReloaded();
    });
    // The file is replaced by a rename, which ends the watch on the old file:
    // the path is watched again after every change. The folder is watched
    // too, so a file that appears (or reappears) is noticed.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        Watch();
        settle_.start();
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        Watch();
        settle_.start();
    });
    Watch();
}

void NoteMarks::Watch()
{
    const QString path = QString::fromStdString(file_);
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_.addPath(folder);
    if (info.exists() && !watcher_.files().contains(path))
        watcher_.addPath(path);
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
    if (OnChange)
        OnChange();
}

} // namespace tarnel
