// The official rest and working days: the built-in table, the merge of a local
// schedule file, and the validation of a schedule text.
#include "annotations/official_days.h"

#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel
{
namespace
{

// clang-format off
// Days as the State Council's notices of the year fixed them.
struct RealDay { int y, m, d; DayKind kind; const char* holiday; const char* note; };
// Each row pairs a date with the kind and holiday name that Lookup must return. The None rows
// expect an empty name, and they cover an ordinary weekday, a plain weekend, a date before the
// table starts and an impossible date. The rows are not in date order, so no lookup here relies on
// the order of the rows.
const RealDay kRealDays[] = {
    {2020,  1, 31, DayKind::Rest, "春节",          "the extension of the 2020 holiday"},
    {2020,  2,  2, DayKind::Rest, "春节",          "last day of the extension, a Sunday"},
    {2013,  4,  7, DayKind::Work, "清明节",        "a Sunday worked for the Friday off"},
    {2015,  9,  3, DayKind::Rest, "抗战胜利纪念日", "the one-off holiday of 2015"},
    {2026,  2, 14, DayKind::Work, "春节",          "a Saturday worked, last built-in year"},
    {2020, 10,  1, DayKind::Rest, "国庆节、中秋节", "the joint arrangement of 2020"},
    {2001, 12, 29, DayKind::Work, "元旦",          "first row: worked for 2002's 元旦"},
    {2024,  3, 15, DayKind::None, "",              "an ordinary Friday"},
    {2024,  3, 16, DayKind::None, "",              "an ordinary Saturday"},
    {2000,  1,  1, DayKind::None, "",              "before the table"},
    {2024,  2, 30, DayKind::None, "",              "no such date"},
};
// clang-format on

TEST(OfficialDays, BuiltInTableKnowsTheRealDays)
{
    // A default-constructed schedule holds only the built-in rows. The merge test below contrasts
    // it with one built from local rows.
    const OfficialSchedule schedule;
    for (const RealDay& day : kRealDays) {
        // The note names the failing row, because several rows share a holiday and some share a
        // kind.
        SCOPED_TRACE(day.note);
        // Lookup takes year, month and day separately, so an impossible date such as 2024-02-30
        // reaches it. It must return None and an empty name rather than fail.
        const OfficialDay found = schedule.Lookup(day.y, day.m, day.d);
        EXPECT_EQ(found.kind, day.kind);
        EXPECT_EQ(found.holiday, day.holiday);
    }
}

// The embedded table passes the same validation as any schedule file, and
// every 班 is a weekend day (the validation checks that).
TEST(OfficialDays, EmbeddedTableIsAValidScheduleOf2001To2026)
{
    // The whole built-in table, so that its size and its first and last rows can be pinned.
    const std::vector<OfficialDayRow>& rows = BuiltInOfficialDays();
    // The exact row count pins the table, so any row added to it or taken from it must change this
    // number.
    ASSERT_EQ(rows.size(), 860u);
    // The formatted row is the date as yyyy-mm-dd, a tab, 休 or 班, a tab and the holiday name. The
    // first row falls in 2001, although it is worked for 2002's 元旦.
    EXPECT_EQ(FormatOfficialDayRow(rows.front()), "2001-12-29\t班\t元旦");
    EXPECT_EQ(FormatOfficialDayRow(rows.back()), "2026-10-10\t班\t国庆节");
    const OfficialSchedule schedule;
    // Each year from 2002 to 2026 must have at least one row.
    for (int year = 2002; year <= 2026; ++year) {
        SCOPED_TRACE(year);
        const std::vector<OfficialDayRow> days = schedule.DaysOfYear(year);
        ASSERT_FALSE(days.empty());
        // Each formatted row starts with a zero-padded date, so string order is date order. Strict
        // less means the rows ascend and no two rows are identical, for example "2015-01-01\t…" <
        // "2015-01-02\t…".
        for (size_t i = 1; i < days.size(); ++i)
            EXPECT_LT(FormatOfficialDayRow(days[i - 1]), FormatOfficialDayRow(days[i]));
        // Once the rows are sorted, checking the first and the last row is enough to show that
        // every row belongs to the year asked for.
        EXPECT_EQ(days.front().year, year);
        EXPECT_EQ(days.back().year, year);
    }
    // A year outside the table gives an empty list, not a fault.
    EXPECT_TRUE(schedule.DaysOfYear(2000).empty());
    EXPECT_TRUE(schedule.DaysOfYear(2027).empty());
}

// A local row for a year drops every built-in row of that year. Years with no local row keep all
// their built-in rows.
TEST(OfficialDays, LocalYearReplacesTheWholeBuiltInYearOnly)
{
    // The header line is required, and rows may fall in years the built-in table does not have.
    const ScheduleParse local = ParseSchedule("date,kind,holiday\n"
                                              "2026-01-01,休,元旦\n"
                                              "2027-02-06,休,春节\n"
                                              "2027-02-07,班,春节\n");
    // When the parse fails, fault holds the reason, and the assertion prints it.
    ASSERT_TRUE(local.ok()) << local.fault->Message();
    // This schedule is built from the local rows merged over the built-in table.
    const OfficialSchedule merged(local.rows);
    const OfficialSchedule builtIn;

    // 2026: only the local row; the built-in 春节 rows are gone.
    ASSERT_EQ(merged.DaysOfYear(2026).size(), 1u);
    // 2026-02-14 is a built-in 班 (see kRealDays). It is gone because the local file lists some
    // 2026 day.
    EXPECT_EQ(merged.Lookup(2026, 2, 14).kind, DayKind::None);
    EXPECT_EQ(merged.Lookup(2026, 1, 1).holiday, "元旦");
    // 2027: new.
    EXPECT_EQ(merged.Lookup(2027, 2, 7).kind, DayKind::Work);
    ASSERT_EQ(merged.DaysOfYear(2027).size(), 2u);
    // Index 0 is the 休 of 2027-02-06, which shows that DaysOfYear returns the year's rows in date
    // order.
    EXPECT_EQ(FormatOfficialDayRow(merged.DaysOfYear(2027)[0]), "2027-02-06\t休\t春节");
    // Every other year is the built-in one, row for row.
    for (int year = 2001; year <= 2025; ++year) {
        // The trace names the year whose rows differ.
        SCOPED_TRACE(year);
        const auto a = merged.DaysOfYear(year);
        const auto b = builtIn.DaysOfYear(year);
        // The sizes are asserted first, so the loop below never indexes past the shorter list.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(FormatOfficialDayRow(a[i]), FormatOfficialDayRow(b[i]));
    }
}

// WithLocalFile reads the schedule file and reports any fault through the out-parameter. A fault
// leaves only the built-in rows, and a missing file is not a fault.
TEST(OfficialDays, LocalFileMergesWhenValidAndIsIgnoredOtherwise)
{
    // A scratch folder. The file at path does not exist until WriteFile creates it.
    testing::TempFolder folder;
    const std::string path = folder.File("holidays.csv");
    // The same optional is reused for all three loads below.
    std::optional<ScheduleFault> fault;

    // No file: the built-in rows, no fault.
    EXPECT_EQ(OfficialSchedule::WithLocalFile(path, &fault).Lookup(2026, 2, 14).kind,
              DayKind::Work);
    EXPECT_FALSE(fault);
    // ReadScheduleFile reports a missing file through its own flag, not as a parse fault.
    EXPECT_TRUE(ReadScheduleFile(path).missing);

    // A valid file, with a byte-order mark and CRLF line ends as spreadsheets
    // write them.
    testing::WriteFile(path, "\xEF\xBB\xBF"
                             "date,kind,holiday\r\n2027-10-01,休,国庆节\r\n\r\n");
    // The byte-order mark, the CRLF line ends and the trailing blank line are all accepted.
    const OfficialSchedule merged = OfficialSchedule::WithLocalFile(path, &fault);
    EXPECT_FALSE(fault);
    EXPECT_EQ(merged.Lookup(2027, 10, 1).holiday, "国庆节");
    // The file lists no 2026 day, so the built-in 2026 班 stays.
    EXPECT_EQ(merged.Lookup(2026, 2, 14).kind, DayKind::Work);

    // A faulty file: the built-in rows, and the fault.
    testing::WriteFile(path, "date,kind,holiday\n2027-10-01,休,国庆节\n2027-10-01,休,国庆节\n");
    // Two rows with the same date make the whole file rejected. None of its rows, including the
    // first valid one, are merged.
    const OfficialSchedule builtIn = OfficialSchedule::WithLocalFile(path, &fault);
    EXPECT_EQ(builtIn.Lookup(2027, 10, 1).kind, DayKind::None);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->Message(), "line 3: the date 2027-10-01 is listed twice (first on line 2)");

    // Not a file, and a file too large to be a schedule.
    EXPECT_EQ(ReadScheduleFile(folder.Folder()).parse.fault->Message(), "not a regular file");
    testing::WriteFile(path, "date,kind,holiday\n" + std::string(kMaxScheduleBytes, '\n'));
    EXPECT_EQ(ReadScheduleFile(path).parse.fault->line, 0);
}

// Each fault, on the line where it is, with its message. Line 1 is the header.
TEST(OfficialDays, ValidationNamesTheFirstBadLineAndItsFault)
{
    struct Case {
        std::string text;
        const char* message;
    };
    // h is the required header, and good is a valid row, so each case fails only on its one
    // deliberate fault.
    const std::string h = "date,kind,holiday\n";
    const std::string good = "2024-02-10,休,春节\n";
    // The character is valid UTF-8, so only the control-character check can refuse it.
    const std::string c1 = "春\xC2\x85节"; // U+0085, a C1 control character
    // clang-format off
    const Case cases[] = {
        {"",                                 "line 1: the first line must be the header date,kind,holiday"},
        {"date,kind\n" + good,               "line 1: the first line must be the header date,kind,holiday"},
        {"\n" + h + good,                    "line 1: the first line must be the header date,kind,holiday"},
        {h + good + "2024-02-11,休,春\xFF\n", "line 3: the text is not UTF-8"},
        {h + "2024-02-11,休,\xE6\x98\n",      "line 2: the text is not UTF-8"},
        {h + "2024-02-11,休\n",              "line 2: expected 3 fields date,kind,holiday, found 2"},
        {h + "2024-02-11,休,春节,x\n",        "line 2: expected 3 fields date,kind,holiday, found 4"},
        {h + good + "2024-2-11,休,春节\n",    "line 3: the date \"2024-2-11\" is not written yyyy-mm-dd"},
        {h + "2024/02/11,休,春节\n",          "line 2: the date \"2024/02/11\" is not written yyyy-mm-dd"},
        {h + " 2024-02-11,休,春节\n",         "line 2: the date \" 2024-02-11\" is not written yyyy-mm-dd"},
        {h + "2023-02-29,休,春节\n",          "line 2: there is no date 2023-02-29"},
        {h + "2024-13-01,休,春节\n",          "line 2: there is no date 2024-13-01"},
        {h + "1900-01-01,休,元旦\n",          "line 2: the date 1900-01-01 is outside the years 1901-2100"},
        {h + "2101-01-01,休,元旦\n",          "line 2: the date 2101-01-01 is outside the years 1901-2100"},
        {h + "2024-02-11,假,春节\n",          "line 2: the kind \"假\" is neither 休 nor 班"},
        {h + "2024-02-11,,春节\n",            "line 2: the kind \"\" is neither 休 nor 班"},
        {h + "2024-02-09,班,春节\n",          "line 2: 班 on 2024-02-09, which is not a Saturday or Sunday "
                                             "(a make-up working day replaces a weekend day)"},
        {h + "2024-02-11,休,\n",              "line 2: the holiday name is empty"},
        {h + "2024-02-11,休,春节春节春节春节春节春节春节春节春节春节春\n",
                                             "line 2: the holiday name has 21 characters (at most 20)"},
        {h + "2024-02-11,休,春\t节\n",        "line 2: the holiday name holds a control character"},
        {h + "2024-02-11,休,春节\x7F\n",      "line 2: the holiday name holds a control character"},
        {h + "2024-02-11,休," + c1 + "\n",    "line 2: the holiday name holds a control character"},
        {h + good + "\n" + good,             "line 4: the date 2024-02-10 is listed twice (first on line 2)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The trace shows the text of the failing case.
        SCOPED_TRACE(c.text);
        const ScheduleParse parse = ParseSchedule(c.text);
        ASSERT_FALSE(parse.ok());
        EXPECT_EQ(parse.fault->Message(), c.message);
        // A refused text yields no rows at all, not the rows before the fault.
        EXPECT_TRUE(parse.rows.empty());
    }
}

// Each check is at its limit: 20 characters, 班 on a Saturday and on a Sunday, the first and last
// allowed years and a final line without a line end.
TEST(OfficialDays, ValidationAcceptsTheLimitsAndRefusesOneRowMore)
{
    // 20 characters exactly, a 班 on a Saturday and on a Sunday, a last line
    // without a line end.
    const ScheduleParse edges =
        ParseSchedule("date,kind,holiday\n"
                      "2024-02-04,班,春节春节春节春节春节春节春节春节春节春节\n"
                      "2024-02-18,班,春节\n"
                      "1901-01-01,休,元旦\n"
                      "2100-12-31,休,元旦");
    ASSERT_TRUE(edges.ok()) << edges.fault->Message();
    // All four rows are kept, although 1901 follows 2024, so the parse needs no date order.
    EXPECT_EQ(edges.rows.size(), 4u);

    // 5,000 distinct days are fine, 5,001 are not.
    std::string text = "date,kind,holiday\n";
    // Only days 1–28 of each month are generated, so every date is valid and distinct. At 12 × 28
    // = 336 rows a year, 5,001 rows end in 1915, well inside 1901–2100. Every row is 休, so no
    // weekend check applies.
    int rows = 0;
    for (int year = 1901; rows < 5001; ++year)
        for (int month = 1; month <= 12 && rows < 5001; ++month)
            for (int day = 1; day <= 28 && rows < 5001; ++day, ++rows) {
                // The longest line, "1915-12-28,休,元旦\n", takes 22 bytes plus the terminator, so 32
                // bytes suffice.
                char line[32];
                std::snprintf(line, sizeof line, "%04d-%02d-%02d,休,元旦\n", year, month, day);
                text += line;
            }
    // The text ends in '\n' at size − 1. Searching back from size − 2 finds the line end before
    // the last row, and + 1 is where that row starts.
    const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    // The header plus exactly 5,000 rows.
    EXPECT_TRUE(ParseSchedule(text.substr(0, lastLine)).ok());
    const ScheduleParse tooMany = ParseSchedule(text);
    ASSERT_FALSE(tooMany.ok());
    EXPECT_EQ(tooMany.fault->Message(), "line 5002: more than 5000 rows");
}

} // namespace
} // namespace tarnel
