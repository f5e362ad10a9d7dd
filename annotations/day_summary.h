// The one-line summary of a day that tarnel-cal prints for today and the
// window's tray icon shows as its tooltip. Plain C++, no Qt.
#pragma once

#include "annotations/official_days.h"

#include <string>

namespace tarnel
{

// "2000年2月5日 星期六  农历正月初一  庚辰年 戊寅月 癸巳日  属龙  春节", without a
// line end: the date and weekday, the lunar date (闰 marked), the stem-branch
// names of the year (from 立春), month (from each 节) and day, the animal of
// the lunar year, then its festivals and solar term, 休 or 班 with its holiday
// as `schedule` says, and before 1949 its era text, each group after two
// blanks. The date must exist in the calendar of its time (DaysInMonth: Julian
// before the reform).
[[nodiscard]] std::string DaySummary(int year, int month, int day,
                                     const OfficialSchedule& schedule);

} // namespace tarnel
