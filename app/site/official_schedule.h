// The window's schedule of official rest and working days: the built-in rows
// merged with holidays.csv in the data folder, and each show's download of
// that file from the product's web site. Plain C++, no Qt.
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

// The schedule a downloaded holidays.csv brings, when `body` passes the
// whole-file validation and differs from the local file; null otherwise (the
// local file must then stay as it is).
[[nodiscard]] std::shared_ptr<const OfficialSchedule> ScheduleUpdate(std::string_view body);

// Downloads SiteBaseAddress() + "holidays.csv" (the download limits and the
// http/https rule of every download) and, when ScheduleUpdate accepts it,
// replaces the local file in one atomic step and returns the new merged
// schedule. Anything else (no site, no file there, a fault in the file, an
// unchanged file) leaves the local file as it was and returns null. Never throws and never asks the
// user: a broken site must not bother anyone. Blocking; touches no Qt object, so it may run on a
// worker thread and hand its result to the month view on the user-interface thread.
[[nodiscard]] std::shared_ptr<const OfficialSchedule> FetchOfficialSchedule();

} // namespace tarnel
