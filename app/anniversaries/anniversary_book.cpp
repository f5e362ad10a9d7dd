/*
 * Holds the parsed list and the first fault of the anniversaries file, loaded through
 * AnniversaryStore. A file watcher restarts a short single-shot timer on each change, and its
 * timeout calls Reload. Reload replaces the list and fault and emits changed() only when they
 * differ, and it drops the per-month cache of occurrences. Apply writes through the store and then
 * reloads. DaysOfMonth and TitlesOn read the cached months.
 */
#include "app/anniversaries/anniversary_book.h"

#include <QFileInfo>

namespace tarnel
{

AnniversaryBook::AnniversaryBook(const std::string& folder, QObject* parent)
    : QObject(parent), store_(AnniversaryFilePath(folder))
{
    // Each event restarts the timer, so a burst of events gives one Reload 100 ms after the last
    // of them.
    settle_.setSingleShot(true);
    settle_.setInterval(100);
    connect(&settle_, &QTimer::timeout, this, &AnniversaryBook::Reload);
    // A rename over the file ends the watch on it, so the path is watched
    // again after every change; the folder is watched so that a file that
    // appears is noticed.
    const auto changedOnDisk = [this] {
        Watch();
        settle_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, changedOnDisk);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, changedOnDisk);
    Watch();
    // The first load emits nothing, since nothing can be connected yet.
    AnniversaryFile file = store_.Load();
    fault_ = file.parse.fault;
    list_ = std::move(file.parse.anniversaries);
}

void AnniversaryBook::Watch()
{
    const QString path = QString::fromStdString(store_.Path());
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // The folder and the file are each added only if they exist and are not watched already.
    // Because every change calls this again, a file created later gets watched.
    if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_.addPath(folder);
    if (info.exists() && !watcher_.files().contains(path))
        watcher_.addPath(path);
}

std::string AnniversaryBook::FaultText() const
{
    if (!fault_)
        return {};
    std::string text(kAnniversaryFileName);
    if (fault_->line > 0)
        text += " 第 " + std::to_string(fault_->line) + " 行";
    return text + "：" + fault_->fault;
}

void AnniversaryBook::Reload()
{
    AnniversaryFile file = store_.Load();
    // The folder also changes with every note saved: only a real change of
    // the list or its fault is news.
    const bool same =
        file.parse.anniversaries == list_ && file.parse.fault.has_value() == fault_.has_value() &&
        (!fault_ ||
         (fault_->line == file.parse.fault->line && fault_->fault == file.parse.fault->fault));
    if (same)
        return;
    fault_ = file.parse.fault;
    list_ = std::move(file.parse.anniversaries);
    // The cached months were built from the old list.
    months_.clear();
    Q_EMIT changed();
}

bool AnniversaryBook::Apply(const AnniversaryStore::Change& change, std::string* error)
{
    const bool ok = store_.Apply(change, error);
    // Reload runs whether or not the write succeeded, so the book follows whatever the file now
    // holds.
    Reload();
    return ok;
}

const std::vector<AnniversaryOccurrence>& AnniversaryBook::MonthOccurrences(int year,
                                                                            int month) const
{
    // One int for each month: March 2024 gives 2024 * 12 + 2 = 24290.
    const int key = year * 12 + month - 1;
    auto at = months_.find(key);
    if (at == months_.end()) {
        if (months_.size() >= 240)
            months_.clear(); // twenty years of months browsed: start afresh
        at = months_
                 .emplace(key, OccurrencesBetween(list_, {year, month, 1},
                                                  {year, month, GregorianDaysInMonth(year, month)}))
                 .first;
    }
    return at->second;
}

std::uint32_t AnniversaryBook::DaysOfMonth(int year, int month) const
{
    // Outside the occurrence years, for bad months or with an empty list, nothing is computed or
    // cached.
    if (list_.empty() || year < kFirstOccurrenceYear || year > kLastOccurrenceYear || month < 1 ||
        month > 12)
        return 0;
    std::uint32_t days = 0;
    for (const AnniversaryOccurrence& o : MonthOccurrences(year, month))
        days |= 1U << o.date.day;
    return days;
}

std::vector<std::string> AnniversaryBook::TitlesOn(int year, int month, int day) const
{
    std::vector<std::string> titles;
    // The bit test skips the scan when the day has no occurrence.
    if (day < 1 || day > 31 || (DaysOfMonth(year, month) >> day & 1U) == 0)
        return titles;
    for (const AnniversaryOccurrence& o : MonthOccurrences(year, month))
        if (o.date.day == day)
            titles.push_back(OccurrenceTitle(list_[o.index], o.count));
    return titles;
}

} // namespace tarnel
