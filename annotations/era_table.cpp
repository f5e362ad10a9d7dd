#include "annotations/era_table.h"

#include <cstdint>
#include <limits>

namespace tarnel
{
namespace
{

// The table's source, data/era-facts.csv, embedded at build time.
constexpr std::string_view kEraFacts =
#include "era_facts.inc"
    ;

// Bytes 0..32 (control characters and the space) are trimmed from fields.
// Compared as unsigned: the bytes of multi-byte UTF-8 characters are >= 0x80
// and must never count as blanks.
constexpr bool IsTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

constexpr std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsTrimmed(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back()))
        s.remove_suffix(1);
    return s;
}

constexpr std::string_view FieldView(std::string_view text, std::string_view separator, int n)
{
    if (n < 1)
        return {};
    if (separator.empty())
        return n == 1 ? Trim(text) : std::string_view();
    for (int i = 1;; ++i) {
        const std::size_t at = text.find(separator);
        if (i == n)
            return Trim(text.substr(0, at));
        if (at == std::string_view::npos)
            return {};
        text.remove_prefix(at + separator.size());
    }
}

// A decimal integer with an optional sign; anything else, including a value
// that does not fit, reads as 0.
constexpr int DecimalOrZero(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return 0;
    std::int64_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

constexpr std::size_t CountLines(std::string_view text)
{
    std::size_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!Trim(text.substr(0, end)).empty())
            ++lines;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

constexpr std::array<std::string_view, kEraTableRows> SplitRows(std::string_view text)
{
    std::array<std::string_view, kEraTableRows> rows{};
    std::size_t i = 0;
    while (!text.empty() && i < kEraTableRows) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!Trim(line).empty())
            rows[i++] = line;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return rows;
}

static_assert(CountLines(kEraFacts) == kEraTableRows,
              "data/era-facts.csv must hold exactly one row per era, 529 rows");

constexpr std::array<std::string_view, kEraTableRows> kRows = SplitRows(kEraFacts);

// The start year of each row, read once: the lookup compares a year with the
// start of a row and of the row after it for up to 528 rows.
constexpr std::array<int, kEraTableRows> ParseStarts()
{
    std::array<int, kEraTableRows> starts{};
    for (std::size_t i = 0; i < kEraTableRows; ++i)
        starts[i] = DecimalOrZero(FieldView(kRows[i], ",", 1));
    return starts;
}

constexpr std::array<int, kEraTableRows> kStarts = ParseStarts();

// The years an era had run before a row that continues it: a new ruler who
// kept his predecessor's era (天佑 of 904 under 昭宣帝 from 905), or the era of
// 至元 (1264) under the dynastic name 元 proclaimed in 1271.
constexpr std::array<int, kEraTableRows> ParseOffsets()
{
    std::array<int, kEraTableRows> offsets{};
    for (std::size_t i = 0; i < kEraTableRows; ++i)
        offsets[i] = DecimalOrZero(FieldView(kRows[i], ",", 3));
    return offsets;
}

constexpr std::array<int, kEraTableRows> kOffsets = ParseOffsets();

// The table spans 禹 of 夏 (-2069) to the row of 1949 that closes the last era.
constexpr int kFirstEraYear = kStarts.front();
constexpr int kEndEraYear = kStarts.back();
static_assert(kFirstEraYear == -2069 && kEndEraYear == 1949);

} // namespace

const std::array<std::string_view, kEraTableRows>& EraTable()
{
    return kRows;
}

std::string SplitField(std::string_view text, std::string_view separator, int n)
{
    return std::string(FieldView(text, separator, n));
}

std::string ChooseStr(bool flag, std::string_view a, std::string_view b)
{
    return std::string(flag ? a : b);
}

std::string EraYearText(int year)
{
    if (year < kFirstEraYear || year >= kEndEraYear)
        return {};
    // First row in table order whose span [start, next start) holds the year.
    // The last row starts at kEndEraYear, so a match is always found before it.
    for (std::size_t i = 0; i + 1 < kEraTableRows; ++i) {
        if (kStarts[i] <= year && year < kStarts[i + 1]) {
            const std::string_view row = kRows[i];
            // The era's own count of years, which goes on across the rows of one era.
            const int number = kOffsets[i] + year - kStarts[i] + 1;
            std::string text = "[";
            text += FieldView(row, ",", 4);
            text += "]";
            text += FieldView(row, ",", 5);
            text += " ";
            text += FieldView(row, ",", 6);
            text += " ";
            text += FieldView(row, ",", 7);
            text += ChooseStr(number == 1, "元", std::to_string(number));
            text += "年";
            return text;
        }
    }
    return {};
}

} // namespace tarnel
