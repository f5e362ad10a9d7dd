// The historical era table and the era-year text built from it.
#include "annotations/era_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace tarnel
{
namespace
{

// Years use astronomical numbering (1 BC = 0, 2 BC = -1). The era years follow
// the standard era tables (e.g. 《中国历史纪年表》): an era's years run on
// when a new ruler keeps it.
struct EraCase {
    // Astronomical year. The two int extremes at the end of the table probe the lookup's bounds.
    int year;
    // The expected text is "[dynasty]title name era" followed by the year in the era, or empty
    // when no row covers the year.
    const char* text;
    const char* note;
};

// clang-format off
const EraCase kEraCases[] = {
    {-2070, "",                                        "before 禹"},
    {-2069, "[夏]禹  禹元年",                           "first row; empty personal name leaves two spaces"},
    {-2068, "[夏]禹  禹2年",                            ""},
    {-2025, "[夏]禹  禹45年",                           "last year before the next row"},
    {-440,  "[东周]哀王-思王 姬去疾-姬叔 哀王-思王元年",    "two rulers joined in one row"},
    {-1,    "[西汉]哀帝 刘欣 元寿元年",                   "2 BC"},
    {0,     "[西汉]哀帝 刘欣 元寿2年",                    "1 BC: the table has no row starting at 0"},
    {1,     "[西汉]平帝 刘衍 元始元年",                   ""},
    {465,   "[南朝/宋]明帝 刘彧 泰始元年",                "three rows start in 465: the last one covers it"},
    {586,   "[南朝/陈]后主 陈叔宝 至德4年",               ""},
    {587,   "[隋]文帝 杨坚 开皇7年",                      "祯明 (587) covers no year; 开皇 counts from 581"},
    {600,   "[隋]文帝 杨坚 开皇20年",                     ""},
    {601,   "[隋]文帝 杨坚 仁寿元年",                     ""},
    {904,   "[唐]昭宗 李晔 天佑元年",                     ""},
    {905,   "[唐]昭宣帝 李祝 天佑2年",                    "a new ruler keeps the era: offset 1"},
    {906,   "[唐]昭宣帝 李祝 天佑3年",                    ""},
    {913,   "[五代/梁]末帝 朱友贞 乾化3年",               "乾化 began 911"},
    {942,   "[五代/晋]出帝 石重贵 天福7年",               "天福 began 936"},
    {947,   "[五代/汉]高祖 刘知远 天福12年",              "后汉 kept 后晋's 天福"},
    {959,   "[五代/周]恭帝 郭宗训 显德6年",               "显德 began 954"},
    {1271,  "[南宋]度宗 赵禥 咸淳7年",                    "元 starts 1271 but comes after the 南宋 rows"},
    {1277,  "[南宋]端宗 赵(上“日”下“正”) 景炎2年",        "name spelt out in words"},
    {1278,  "[元]世祖 孛儿只斤·忽必烈 至元15年",           "祥兴 (1278) covers no year; 至元 began 1264"},
    {1294,  "[元]世祖 孛儿只斤·忽必烈 至元31年",           ""},
    {1644,  "[清]世祖 爱新觉罗福临 顺治元年",              ""},
    {1909,  "[清] 爱新觉罗溥仪 宣统元年",                 "empty title"},
    {1910,  "[清] 爱新觉罗溥仪 宣统2年",                  ""},
    {1911,  "[清] 爱新觉罗溥仪 宣统3年",                  "宣统 runs to 1911"},
    {1912,  "[近、现代]中华民国  民国元年",                "the Republic begins in 1912"},
    {1948,  "[近、现代]中华民国  民国37年",                "last year with an era text"},
    {1949,  "",                                        "the closing row is never matched"},
    {2024,  "",                                        ""},
    {-2147483647 - 1, "",                              ""},
    {2147483647, "",                                   ""},
};
// clang-format on

TEST(EraYearText, KnownYears)
{
    // Each year is looked up on its own, so rows are tested in no particular order.
    for (const EraCase& c : kEraCases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.note);
        EXPECT_EQ(EraYearText(c.year), c.text);
    }
}

// Splits "…<era><N>年" into the part before the number and N (1 for "元").
bool SplitEraNumber(const std::string& text, std::string& prefix, int& number)
{
    // Splits on whole UTF-8 strings. Bytes of multi-byte characters are all 0x80 or above, so the
    // ASCII digit test in the loop below never counts them.
    constexpr std::string_view kYear = "年";
    constexpr std::string_view kFirst = "元";
    std::string_view s = text;
    if (!s.ends_with(kYear))
        return false;
    s.remove_suffix(kYear.size());
    std::size_t digits = 0;
    // Counts ASCII digits backwards from the end. For example, "…天佑2年" yields prefix "…天佑" and
    // number 2.
    while (digits < s.size() && s[s.size() - 1 - digits] >= '0' && s[s.size() - 1 - digits] <= '9')
        ++digits;
    if (digits > 0) {
        number = std::stoi(std::string(s.substr(s.size() - digits)));
        prefix = std::string(s.substr(0, s.size() - digits));
        // A written number must be at least 2, since year one is always spelt 元. A text ending in
        // "1年" or "0年" fails the split.
        return number >= 2;
    }
    // With no digits, the text must end in 元. Any other ending fails the split.
    if (!s.ends_with(kFirst))
        return false;
    number = 1;
    prefix = std::string(s.substr(0, s.size() - kFirst.size()));
    return true;
}

// Every year of the table's span gets a text; an era's years count up by one
// from 元年, and a new row starts at 元年 except where it continues an era
// begun earlier: under a new ruler (905, 913, 942, 947, 959) or where rows out
// of order let an era begun earlier take over (587 and 1278). Rows of the northern dynasties
// and of 后梁 repeat years that earlier rows cover, so they never show.
TEST(EraYearText, EveryYearOfTheSpanCountsOnWithinItsEra)
{
    // The prefix starts empty, so the first year, -2069 (禹元年), counts as a new era that starts at
    // 1 and is not a late start.
    std::string previousPrefix;
    int previousNumber = 0;
    std::set<int> lateStarts;
    // The span runs from the first row's start to 1948, the last year that has an era text in the
    // known-years table.
    for (int year = -2069; year <= 1948; ++year) {
        SCOPED_TRACE(year);
        const std::string text = EraYearText(year);
        std::string prefix;
        int number = 0;
        // ASSERT rather than EXPECT: a year with no text would make every later check about it
        // meaningless.
        ASSERT_TRUE(text.starts_with("[")) << text;
        ASSERT_TRUE(SplitEraNumber(text, prefix, number)) << text;
        EXPECT_EQ(text.find("北朝"), std::string::npos) << text;
        EXPECT_EQ(text.find("南朝/后梁"), std::string::npos) << text;
        // The prefix holds dynasty, title and name as well as the era. A new ruler who keeps the
        // era therefore changes the prefix and is recorded as a late start; 905 天佑2年 is one such
        // year.
        if (prefix == previousPrefix)
            EXPECT_EQ(number, previousNumber + 1) << text;
        else if (number != 1)
            lateStarts.insert(year);
        previousPrefix = prefix;
        previousNumber = number;
    }
    // Requires exactly these seven late starts. Any other era that begins past its 元年 would add a
    // year to the set and fail.
    EXPECT_EQ(lateStarts, (std::set<int>{587, 905, 913, 942, 947, 959, 1278}));
}

TEST(EraTable, RowsQuotedInFullAreExact)
{
    struct Row {
        // Row numbers count from 1, hence the index r.number - 1 below.
        std::size_t number; // counting from 1
        const char* text;
    };
    // clang-format off
    const Row rows[] = {
        {1,   "-2069,45,0,夏,禹,,禹"},
        {80,  "-440,1,0,东周,哀王-思王,姬去疾-姬叔,哀王-思王"},
        {135, "-1,2,0,西汉,哀帝,刘欣,元寿"},
        {136, "1,5,0,西汉,平帝,刘衍,元始"},
        {223, "465,1,0,南朝/宋,废帝,刘子业,永光"},
        {224, "465,1,0,南朝/宋,废帝,刘子业,景和"},
        {225, "465,7,0,南朝/宋,明帝,刘彧,泰始"},
        {256, "587,3,0,南朝/陈,后主,陈叔宝,祯明"},
        {257, "555,8,0,南朝/后梁,宣帝,萧詧,大定"},
        {260, "386,11,0,北朝/北魏,道武帝,拓跋圭,登国"},
        {317, "557,1,0,北朝/北周,闵帝,宇文觉,空"},
        {326, "581,1,0,北朝/北周,静帝,宇文衍,大定"},
        {327, "581,20,0,隋,文帝,杨坚,开皇"},
        {407, "905,3,1,唐,昭宣帝,李祝,天佑"},
        {411, "913,3,2,五代/梁,末帝,朱友贞,乾化"},
        {420, "942,2,6,五代/晋,出帝,石重贵,天福"},
        {428, "959,2,5,五代/周,恭帝,郭宗训,显德"},
        {483, "1275,2,0,南宋,恭宗,赵(上“日”下“丝”),德祐"},
        {484, "1276,3,0,南宋,端宗,赵(上“日”下“正”),景炎"},
        {485, "1278,2,0,南宋,帝昺,赵昺,祥兴"},
        {486, "1271,24,7,元,世祖,孛儿只斤·忽必烈,至元"},
        {527, "1909,3,0,清,,爱新觉罗溥仪,宣统"},
        {528, "1912,37,0,近、现代,中华民国,,民国"},
        {529, "1949,9999,1948,当代,中国,,公历"},
    };
    // clang-format on
    ASSERT_EQ(EraTable().size(), 529u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        // The row fields read as: start year, number of years, offset, dynasty, title, name, era.
        // The era year is year minus (start year minus offset) plus 1. Worked example: for 元
        // 1271,24,7, the era starts at 1264, so 1278 is 至元15年 and the row runs to 1294, which is
        // 至元31年.
        EXPECT_EQ(EraTable()[r.number - 1], r.text);
    }
}

// Each row has seven fields, a nonzero decimal start year, and the dynasties
// follow one another in runs, in this order.
TEST(EraTable, RowsAreWellFormedAndDynastiesRunInOrder)
{
    // first and last are row numbers, counted from 1 and inclusive at both ends.
    struct Run {
        std::size_t first, last;
        const char* dynasty;
    };
    // clang-format off
    const Run runs[] = {
        {1, 19, "夏"}, {20, 50, "商"}, {51, 63, "西周"}, {64, 87, "东周"}, {88, 90, "战国-秦"},
        {91, 93, "秦"}, {94, 138, "西汉"}, {139, 141, "新"}, {142, 142, "西汉"}, {143, 177, "东汉"},
        {178, 187, "三国-魏"}, {188, 198, "西晋"}, {199, 217, "东晋"}, {218, 228, "南朝/宋"},
        {229, 236, "南朝/齐"}, {237, 249, "南朝/梁"}, {250, 256, "南朝/陈"}, {257, 259, "南朝/后梁"},
        {260, 299, "北朝/北魏"}, {300, 303, "北朝/东魏"}, {304, 306, "北朝/西魏"},
        {307, 316, "北朝/北齐"}, {317, 326, "北朝/北周"}, {327, 330, "隋"}, {331, 348, "唐"},
        {349, 366, "武周"}, {367, 407, "唐"}, {408, 413, "五代/梁"}, {414, 418, "五代/唐"},
        {419, 421, "五代/晋"}, {422, 424, "五代/汉"}, {425, 428, "五代/周"}, {429, 463, "北宋"},
        {464, 485, "南宋"}, {486, 500, "元"}, {501, 517, "明"}, {518, 527, "清"},
        {528, 528, "近、现代"}, {529, 529, "当代"},
    };
    // clang-format on
    const auto& table = EraTable();
    // Each run must begin right after the previous run's last row, and the final check requires
    // the runs to end at the table's last row. Together the runs must cover the table with no gap
    // and no overlap.
    std::size_t covered = 0;
    for (const Run& run : runs) {
        ASSERT_EQ(run.first, covered + 1) << run.dynasty;
        for (std::size_t i = run.first; i <= run.last; ++i) {
            const std::string_view row = table[i - 1];
            SCOPED_TRACE(testing::Message() << "row " << i << ": " << row);
            // Field 4 is the dynasty, which names the run.
            EXPECT_EQ(SplitField(row, ",", 4), run.dynasty);
            // Field 7 is the era name and must not be empty. Since field 8 must be empty and the
            // row must hold six commas, every row has exactly seven fields.
            EXPECT_FALSE(SplitField(row, ",", 7).empty());
            EXPECT_TRUE(SplitField(row, ",", 8).empty());
            EXPECT_EQ(std::count(row.begin(), row.end(), ','), 6);
            const std::string start = SplitField(row, ",", 1);
            std::size_t used = 0;
            // With &used, std::stoi reports how many characters it parsed. Requiring used to equal
            // the field's length rejects trailing text. A field with no number at all makes stoi
            // throw, which gtest reports as a failure.
            EXPECT_NE(std::stoi(start, &used), 0);
            // The nonzero check above also rules out a start year of 0. The table has no row
            // starting in 1 BC.
            EXPECT_EQ(used, start.size());
        }
        covered = run.last;
    }
    EXPECT_EQ(covered, table.size());
}

TEST(SplitField, CutsAtEverySeparatorAndTrimsBlanksAndControlBytes)
{
    struct Case {
        const char* text;
        const char* separator;
        // Fields count from 1. An n of zero or less, or past the last field, yields an empty
        // field.
        int n;
        const char* field;
        const char* note;
    };
    // clang-format off
    const Case cases[] = {
        {"618,9,0,唐,高祖,李渊,武德", ",", 4, "唐",   ""},
        {"618,9,0,唐,高祖,李渊,武德", ",", 7, "武德", "last field"},
        {"618,9,0,唐,高祖,李渊,武德", ",", 8, "",     "beyond the last field"},
        {"a,,c",                     ",", 2, "",     "empty field between separators"},
        {"a,,c",                     ",", 3, "c",    "the empty field counts"},
        {"a,",                       ",", 2, "",     "empty last field"},
        {"",                         ",", 1, "",     "empty text"},
        {"a,b",                      ",", 0, "",     "fields count from 1"},
        {"a,b",                      ",", -1, "",    ""},
        {" \t a b \r\n,x",           ",", 1, "a b",  "blanks and control bytes trimmed, inner blank kept"},
        {"\x01\x1f" "x" "\x7f",      ",", 1, "x\x7f","only bytes up to the space are trimmed"},
        {"禹",                       ",", 1, "禹",   "UTF-8 bytes are above 0x7f, never trimmed"},
        {" 夏 , 禹 ",                ",", 2, "禹",   ""},
        {"a::b::c",                  "::", 3, "c",   "separator of several bytes"},
        {"a:b::c",                   "::", 1, "a:b", ""},
        {"a b",                      "",  1, "a b",  "no separator: one field"},
        {"a b",                      "",  2, "",     ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The trace shows the text, separator and n, with the first two quoted so that their
        // leading and trailing blanks stay visible.
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" / \"" << c.separator << "\" / "
                                        << c.n << " " << c.note);
        // The result is compared as a string, so trimming is checked byte by byte. For example,
        // "\x7f" survives while the bytes "\x01\x1f" in front of it are cut.
        EXPECT_EQ(SplitField(c.text, c.separator, c.n), c.field);
    }
}

} // namespace
} // namespace tarnel
