// The window's schedule of official rest and working days: the built-in rows
// merged with holidays.csv in the data folder, and the check a fresh copy of
// that file from the product's web site must pass. Plain C++, no Qt.
#pragma once

#include "annotations/official_days.h"

#include <memory>
#include <string>
#include <string_view>

namespace tarnel
{

// ScheduleFileIn(DataFolder()): the holidays.csv the window reads and replaces.
[[nodiscard]] std::string LocalSchedulePath();

// The built-in rows with the local file merged in; a missing or faulty local
// file gives the built-in rows.
[[nodiscard]] std::shared_ptr<const OfficialSchedule> LoadOfficialSchedule();

// The schedule a downloaded holidays.csv brings, when `body` is a file the
// local reader accepts (at most kMaxScheduleBytes, valid as a whole), holds at
// least one row and differs from the local file; null otherwise (the local
// file must then stay as it is). A file padded past the reader's size limit or
// holding only its header would otherwise replace a good local copy that the
// reader then refuses, taking the local years with it.
[[nodiscard]] std::shared_ptr<const OfficialSchedule> ScheduleUpdate(std::string_view body);

} // namespace tarnel
