// The one-line summary of a day that tarnel-cal prints for today and the
// window's tray icon shows as its tooltip. Plain C++, no Qt.
#pragma once

#include "annotations/official_days.h"

#include <string>

namespace tarnel
{

// "2000年2月5日 星期六  农历正月初一 庚辰龙年  年柱庚辰 月柱戊寅 日柱癸巳  春节",
// without a line end: the date and weekday, the lunar date (闰六月 for a leap
// month) with the lunar year's name and animal (turning at 春节), the pillars
// of the year (turning at 立春), month (at each 节) and day, then its festivals and solar term, 休
// or 班 with its holiday as `schedule` says, and before 1949 its era text, each group after two
// blanks. The date must exist in the calendar of its time (DaysInMonth: Julian
// before the reform).
[[nodiscard]] std::string DaySummary(int year, int month, int day,
                                     const OfficialSchedule& schedule);

} // namespace tarnel
