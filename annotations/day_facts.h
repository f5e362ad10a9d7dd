// Everything the calendar knows of one day, one fact a line, for the month
// view's tooltip and the terminal tool's "day" command, which show the same
// lines. Texts are UTF-8.
#pragma once

#include "annotations/official_days.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnel
{

// The facts of a civil date of the years 1..2100 (Julian up to 1582-10-04,
// Gregorian from 1582-10-15), in this order, each line present only when the
// day has the fact:
//   2000年2月5日 星期六
//   农历正月初一 庚辰龙年          (the lunar year, turning at 春节; 闰六月 for a leap month)
//   年柱庚辰 月柱戊寅 日柱癸巳      (the pillars: year from 立春, month from each 节)
//   星座：水瓶座
//   公历节日：… / 农历节日：…      (both when the day has both)
//   节气：立春 20:40               (Beijing time)
//   三伏：初伏第1天 / 数九：一九第1天
//   休：春节 / 班：春节            (the official schedule given)
//   [近、现代]中华民国  民国37年     (the era text, before 1949)
//   宜：祭祀 祈福 … / 忌：…        (the day almanac's lists, 无 for none)
//   记事：…                        (noteLine, when not empty)
// An invalid date or one outside the years 1..2100 gives no lines.
[[nodiscard]] std::vector<std::string> DayFactLines(int year, int month, int day,
                                                    const OfficialSchedule& schedule,
                                                    std::string_view noteLine = {});

// The first line of a note for a one-line fact: its first line with text,
// at most maxCharacters characters (UTF-8), "…" marking a cut.
[[nodiscard]] std::string NoteFirstLine(std::string_view note, std::size_t maxCharacters = 60);

} // namespace tarnel
