// Name tables and the sexagenary cycle.
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace tarnel
{
namespace
{

TEST(Names, NameTablesAnswerInRangeIndicesAndEmptyTextOtherwise)
{
    EXPECT_EQ(GetStemBranchName(0), "甲子");
    EXPECT_EQ(GetStemBranchName(1), "乙丑");
    // Index 10 brings back the first stem with the eleventh branch, because ten stems and twelve
    // branches advance together: 10 % 10 = 0 gives 甲 and 10 % 12 = 10 gives 戌.
    EXPECT_EQ(GetStemBranchName(10), "甲戌");
    EXPECT_EQ(GetStemBranchName(59), "癸亥");
    EXPECT_EQ(GetAnimalName(0), "鼠");
    EXPECT_EQ(GetAnimalName(4), "龙");
    EXPECT_EQ(GetAnimalName(11), "猪");
    EXPECT_EQ(GetConstellationName(0), "白羊");
    EXPECT_EQ(GetConstellationName(9), "摩羯");
    EXPECT_EQ(GetConstellationName(11), "双鱼");
    EXPECT_EQ(GetSolarTermName(0), "立春");
    EXPECT_EQ(GetSolarTermName(22), "小寒");
    EXPECT_EQ(GetSolarTermName(23), "大寒");

    // Every table answers empty text for out-of-range indices, INT_MIN and INT_MAX included.
    for (int bad : {-1, 60, INT_MIN, INT_MAX})
        EXPECT_EQ(GetStemBranchName(bad), "") << bad;
    for (int bad : {-1, 12, INT_MIN, INT_MAX}) {
        EXPECT_EQ(GetAnimalName(bad), "") << bad;
        EXPECT_EQ(GetConstellationName(bad), "") << bad;
    }
    for (int bad : {-1, 24, INT_MIN, INT_MAX})
        EXPECT_EQ(GetSolarTermName(bad), "") << bad;
}

TEST(Names, SixtyStemBranchNamesAreDistinctTwoCharacterPairs)
{
    std::set<std::string> names;
    for (int i = 0; i < 60; ++i) {
        const std::string name = GetStemBranchName(i);
        EXPECT_EQ(name.size(), 6u) << i; // two CJK characters in UTF-8
        names.insert(name);
    }
    // The set drops duplicates, so sixty entries means no two indices share a name.
    EXPECT_EQ(names.size(), 60u);
}

TEST(Names, LunarDayNames)
{
    // Days outside 1..30 give empty text; 10, 20 and 30 have their own forms, while 21 to 29 use
    // 廿.
    const struct {
        int day;
        const char* name;
    } cases[] = {
        {1, "初一"},  {9, "初九"},  {10, "初十"},  {11, "十一"},  {19, "十九"},
        {20, "二十"}, {21, "廿一"}, {29, "廿九"},  {30, "三十"},  {0, ""},
        {31, ""},     {-1, ""},     {INT_MIN, ""}, {INT_MAX, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLunarDayName(c.day), c.name) << c.day;
}

TEST(Names, StemBranchToCycleAndBack)
{
    EXPECT_EQ(StemBranchToCycle(0, 0), 0);
    EXPECT_EQ(StemBranchToCycle(9, 11), 59);
    EXPECT_EQ(StemBranchToCycle(0, 10), 10); // 甲戌
    // Different parities never pair; out-of-range parts fail, negatives included.
    EXPECT_EQ(StemBranchToCycle(0, 1), -1);
    // Stem 10 lies past the ten stems 0..9, so it fails even though both parts are even.
    EXPECT_EQ(StemBranchToCycle(10, 0), -1);
    EXPECT_EQ(StemBranchToCycle(0, -1), -1);
    EXPECT_EQ(StemBranchToCycle(-1, 0), -1);
    EXPECT_EQ(StemBranchToCycle(INT_MIN, INT_MAX), -1);

    for (int cycle = 0; cycle < 60; ++cycle) {
        // Outputs start at -2, so the round trip only passes if the call really writes a stem and
        // a branch.
        int stem = -2;
        int branch = -2;
        ASSERT_TRUE(CycleToStemBranch(cycle, stem, branch));
        EXPECT_EQ(StemBranchToCycle(stem, branch), cycle);
    }
    int stem = 0;
    int branch = 0;
    EXPECT_TRUE(CycleToStemBranch(59, stem, branch));
    EXPECT_EQ(stem, 9);
    EXPECT_EQ(branch, 11);
    for (int bad : {60, -1, INT_MIN, INT_MAX}) {
        // Outputs are preset to 5, so a refused cycle must overwrite both with -1 rather than
        // leave old values.
        stem = branch = 5;
        EXPECT_FALSE(CycleToStemBranch(bad, stem, branch));
        EXPECT_EQ(stem, -1);
        EXPECT_EQ(branch, -1);
    }
}

} // namespace
} // namespace tarnel
