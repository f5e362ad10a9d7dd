// The anniversaries file of a data folder, read and changed by the window and
// the terminal tool alike. Every change is made on the list as the file holds
// it at that moment (under the file's lock, so two programs changing it at
// once both keep their change) and written through the atomic replacement.
// A file with errors is never written over: a change is refused with the
// file's first faulty line, so nothing a person typed into it is lost.
// Plain C++, no Qt.
#pragma once

#include "annotations/anniversaries.h"

#include <functional>
#include <string>
#include <vector>

namespace tarnel
{

// "<folder>/anniversaries.csv"; `folder` may end in "/" or not.
[[nodiscard]] std::string AnniversaryFilePath(const std::string& folder);

class AnniversaryStore
{
  public:
    explicit AnniversaryStore(std::string path) : path_(std::move(path)) {}
    [[nodiscard]] const std::string& Path() const { return path_; }

    // The file now: missing (an empty list), faulty, or its anniversaries.
    [[nodiscard]] AnniversaryFile Load() const;

    // Runs `change` on the current list; it returns empty to keep its change
    // or a reason to drop it. The changed list must be valid as a whole (each
    // anniversary, no name twice). False with the reason in `error` when the
    // file is faulty ("anniversaries.csv line 3: …"), the change declines or
    // the list is not valid, or the file cannot be written.
    using Change = std::function<std::string(std::vector<Anniversary>& list)>;
    [[nodiscard]] bool Apply(const Change& change, std::string* error = nullptr) const;

  private:
    std::string path_;
};

// The reminders already shown, one ReminderKey a line in
// "reminders-shown.txt" beside the anniversaries, so that each occurrence
// and reminder day notifies once, also across restarts and with two
// programs running. Lines of occurrences more than a year past are dropped
// as the file is written.
class ShownReminders
{
  public:
    explicit ShownReminders(std::string path) : path_(std::move(path)) {}

    // Records `key` as shown. True when it was not yet recorded (the caller
    // shows it now); false when it was, or when the record cannot be written
    // (then nothing is shown twice at the price of one not shown).
    [[nodiscard]] bool Claim(const std::string& key, const CivilDate& today) const;
    // Takes a claim back (the notification could not be shown after all).
    void Release(const std::string& key) const;
    [[nodiscard]] bool Contains(const std::string& key) const;

  private:
    std::string path_;
};

inline constexpr std::string_view kShownRemindersFileName = "reminders-shown.txt";

} // namespace tarnel
