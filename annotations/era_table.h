// The historical era table: which Chinese dynasty, ruler and reign era a year
// before 1949 belongs to, and the year's number within that era.
//
// EraTable holds 529 rows "start,years,offset,dynasty,title,personal name,era"
// in their historical order (mostly ascending by start year; the southern
// dynasties run to 587 before the northern ones start again at 386, and the
// last 南宋 row, 1278, comes before the first 元 row, 1271). Start years use
// astronomical numbering: 1 BC is 0, 2 BC is -1; no row starts at 0.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarnel
{

inline constexpr std::size_t kEraTableRows = 529;

// The rows in table order, as UTF-8 texts without line ends.
[[nodiscard]] const std::array<std::string_view, kEraTableRows>& EraTable();

// "[dynasty]title personal-name era<N>年" for a year from -2069 to 1948
// (astronomical numbering), N being the year of the era counted from its
// first year, 元 (905 is 天佑2年: the era began in 904 and its row in 905
// carries that year as its offset); empty for any other year. A row covers the years from its own
// start up to the year before the next row's start, and the first such row in table order wins, so
// the year in which an era changes belongs to the new era and a row followed by one with the same
// or an earlier start covers no year.
[[nodiscard]] std::string EraYearText(int year);

// Field n (counting from 1) of `text` cut at each occurrence of `separator`,
// with every byte up to and including the space (control characters and
// blanks) removed from both ends. Adjacent separators make an empty field; a
// missing field, n < 1 or an empty separator beyond field 1 gives "".
[[nodiscard]] std::string SplitField(std::string_view text, std::string_view separator, int n);

// `a` when `flag` is set, else `b`.
[[nodiscard]] std::string ChooseStr(bool flag, std::string_view a, std::string_view b);

} // namespace tarnel
