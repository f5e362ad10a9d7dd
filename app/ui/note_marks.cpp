#include "app/ui/note_marks.h"

#include <QFileInfo>

#include <exception>
#include <utility>

namespace tarnel
{

TNoteMarks::TNoteMarks(std::string file, QObject* parent) : QObject(parent), FFile(std::move(file))
{
    FSettle.setSingleShot(true);
    FSettle.setInterval(50);
    connect(&FSettle, &QTimer::timeout, this, [this] {
        try {
            Reload();
        } catch (...) {
            if (OnReadError)
                OnReadError();
        }
    });
    // The file is replaced by a rename, which ends the watch on the old file:
    // the path is watched again after every change. The folder is watched
    // too, so a file that appears (or reappears) is noticed.
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        Watch();
        FSettle.start();
    });
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        Watch();
        FSettle.start();
    });
    Watch();
}

void TNoteMarks::Watch()
{
    const QString path = QString::fromStdString(FFile);
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!FWatcher.directories().contains(folder) && QFileInfo(folder).isDir())
        FWatcher.addPath(folder);
    if (info.exists() && !FWatcher.files().contains(path))
        FWatcher.addPath(path);
}

void TNoteMarks::Reload()
{
    FIndex.Reload(DayNotes(FFile));
    if (OnChange)
        OnChange();
}

void TNoteMarks::Saved(int year, int month, int day, std::string_view text)
{
    FIndex.Set(year, month, day, text);
    if (OnChange)
        OnChange();
}

} // namespace tarnel
