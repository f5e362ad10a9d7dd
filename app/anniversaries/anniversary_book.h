// The anniversaries of the data folder as the window sees them: read from
// anniversaries.csv and read again when the file changes (by the window's
// own dialog, by tarnel-cal anniversaries or by hand), within a second.
// While the file has errors the book is empty and says which line is wrong;
// it never writes over such a file.
#pragma once

#include "annotations/anniversaries.h"
#include "app/anniversaries/anniversary_store.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnel
{

class AnniversaryBook : public QObject
{
    Q_OBJECT
  public:
    // The book of the anniversaries file in `folder` (it need not exist).
    explicit AnniversaryBook(const std::string& folder, QObject* parent = nullptr);

    [[nodiscard]] const std::string& Path() const { return store_.Path(); }
    [[nodiscard]] const std::vector<Anniversary>& List() const { return list_; }
    // The file's first fault while it has one.
    [[nodiscard]] const std::optional<AnniversaryFileFault>& Fault() const { return fault_; }
    // "anniversaries.csv 第 3 行：…", for the window; empty without a fault.
    [[nodiscard]] std::string FaultText() const;

    // Bit d set for each day d of the month with an occurrence.
    [[nodiscard]] std::uint32_t DaysOfMonth(int year, int month) const;
    // The occurrences on a day, as sentences: "妈妈 60 岁生日".
    [[nodiscard]] std::vector<std::string> TitlesOn(int year, int month, int day) const;

    // Changes the file (see AnniversaryStore::Apply) and reads it again.
    bool Apply(const AnniversaryStore::Change& change, std::string* error = nullptr);

    // Reads the file now; emits changed() when what it holds differs.
    void Reload();

  Q_SIGNALS:
    void changed();

  private:
    void Watch();
    const std::vector<AnniversaryOccurrence>& MonthOccurrences(int year, int month) const;

    AnniversaryStore store_;
    std::vector<Anniversary> list_;
    std::optional<AnniversaryFileFault> fault_;
    QFileSystemWatcher watcher_;
    // A write is a new file renamed over the old, a burst of changes: one
    // reload after the burst.
    QTimer settle_;
    // The occurrences of each month asked for, until the list changes.
    mutable std::map<int, std::vector<AnniversaryOccurrence>> months_;
};

} // namespace tarnel
