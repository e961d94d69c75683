// The launch's game tables: the formula tables in their loop order, the
// atlas rectangles and the pin-circle levels with their faster copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/GameData.h"
#include "support/TestFiles.h"

using namespace basalt::test;

namespace {

// Checks the loaders and builders that fill the global tables formulas2 to formulas4, resInfos and
// aaLevels. A loader test either writes a small input into the temporary directory or loads a real
// file by its bare name, then compares the table's size and chosen entries. The tables outlive a
// test, so TearDown empties them, and a test that loads more than once clears them itself where a
// count depends on it.
class GameDataTest : public ::testing::Test
{
protected:
    void TearDown() override { clearGameData(); }
    TempDir dir;
};

// The signs are plain factors applied from left to right: the first four-term row is 1 - 1 - 1 + 2
// = 1. Shorter formulas go through the same sum, so their unused terms must add up to zero for the
// result check to hold.
int value(const COneFormula* f)
{
    return f->term1 + f->sign1 * f->term2 + f->sign2 * f->term3 + f->sign3 * f->term4;
}

TEST_F(GameDataTest, FormulaTablesHoldTheirCountsInLoopOrder)
{
    buildFormulaTables();
    ASSERT_EQ(6u, formulas2.size());
    ASSERT_EQ(40u, formulas3.size());
    ASSERT_EQ(180u, formulas4.size());
    // Each row is first term, sign, second term. Results outside 1 to 3 are left out: 1 - 1 = 0
    // and 1 + 3 = 4 are missing, while 3 - 2 = 1 is in. The first term changes slowest and minus
    // comes before plus, so reordering the builder's loops breaks this check.
    const int two[6][3] = {{1, 1, 1}, {1, 1, 2}, {2, -1, 1}, {2, 1, 1}, {3, -1, 1}, {3, -1, 2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(two[i][0], formulas2[i]->term1);
        EXPECT_EQ(two[i][1], formulas2[i]->sign1);
        EXPECT_EQ(two[i][2], formulas2[i]->term2);
        EXPECT_EQ(2, formulas2[i]->termCount);
    }
    // 1-1+1, 1-1+2, 1-1+3 open the three-term table; 1-1-1+2 the four-term.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i + 1, formulas3[i]->result);
        EXPECT_EQ(i + 1, formulas3[i]->term3);
    }
    EXPECT_EQ(1, formulas4[0]->result);
    EXPECT_EQ(2, formulas4[0]->term4);
    EXPECT_EQ(-1, formulas4[0]->sign2);
    for (auto* table : {&formulas2, &formulas3, &formulas4}) {
        for (const COneFormula* f : *table) {
            EXPECT_EQ(value(f), f->result);
            EXPECT_GE(f->result, 1);
            EXPECT_LE(f->result, 3);
        }
    }
    EXPECT_EQ(3, formulas4[0]->termCount);
    // Building again replaces, never appends.
    buildFormulaTables();
    EXPECT_EQ(6u, formulas2.size());
}

TEST_F(GameDataTest, SplitKeepsInnerEmptySegmentsButNotAnEmptyLastOne)
{
    EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), splitString("a,,b", ","));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), splitString("a,b,", ","));
    EXPECT_EQ((std::vector<std::string>{"", "a"}), splitString(",a", ","));
    // Empty text is nothing but an empty last segment, so it gives no segments at all rather than
    // one empty string.
    EXPECT_TRUE(splitString("", ",").empty());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), splitString("a::b", "::"));
    EXPECT_STREQ("+", signText(1));
    EXPECT_STREQ("-", signText(0));
}

TEST_F(GameDataTest, AtlasLinesBecomeRectanglesScaledToTheSheet)
{
    std::string path = dir.file("atlas.txt");
    ASSERT_TRUE(writeText(path,
                          "wheels_0 40 40 0.5 0.25\n"
                          "short 1 2\n"  // too few fields: skipped
                          "land 100 20 0 0.75\n"
                          "wheels_0 10 10 0.125 0.125\n"  // a later line replaces
                          "last 3 4 1 1"));               // no final newline
    ASSERT_TRUE(loadAtlasInfo(path.c_str()));
    ASSERT_EQ(3u, resInfos.size());
    const ResInfo* w = resInfos["wheels_0"];
    // The width is taken as written, but positions are fractions of a 2048 sheet: x is 0.125 *
    // 2048 = 256 from the later line, where the first one would have given 1024.
    EXPECT_FLOAT_EQ(10, w->width);
    EXPECT_FLOAT_EQ(256, w->x);
    const ResInfo* land = resInfos["land"];
    EXPECT_FLOAT_EQ(1536, land->y);
    EXPECT_FLOAT_EQ(2048, resInfos["last"]->x);
    EXPECT_FALSE(loadAtlasInfo(dir.file("none.txt").c_str()));
}

TEST_F(GameDataTest, AnOverlongAtlasLineEndsTheReading)
{
    std::string path = dir.file("atlas.txt");
    ASSERT_TRUE(writeText(path, "a 1 1 0 0\n" + std::string(3000, 'x') + " 1 1 0 0\nb 1 1 0 0\n"));
    // The load still reports success: the entry before the long line stays, and the good line
    // after it is not reached.
    ASSERT_TRUE(loadAtlasInfo(path.c_str()));
    EXPECT_EQ(1u, resInfos.size());
    EXPECT_EQ(1u, resInfos.count("a"));
}

// A line is read when it fits the line's room of 1022 bytes and its end,
// whether it ends the file or not; one byte more ends the reading there.
TEST_F(GameDataTest, AtlasLinesAtTheRoomsEdge)
{
    std::string path = dir.file("atlas.txt");
    const std::string fields = " 1 1 0 0";
    for (size_t size : {1022u, 1023u}) {
        std::string name(size - fields.size(), 'n');
        for (const char* end : {"\n", ""}) {
            clearGameData();
            ASSERT_TRUE(writeText(path, "a 1 1 0 0\n" + name + fields + end + (*end ? "b 1 1 0 0\n" : "")));
            ASSERT_TRUE(loadAtlasInfo(path.c_str()));
            // At 1022 bytes the long line is read: with a newline, a, the long name and b make 3,
            // and at the end of the file, where no b follows, 2. At 1023 bytes only a remains.
            size_t expected = size < 1023 ? (*end ? 3u : 2u) : 1u;
            EXPECT_EQ(expected, resInfos.size()) << size << (*end ? " with its newline" : " at the end");
        }
    }
}

TEST_F(GameDataTest, TheRealAtlasHasTheWheelFrames)
{
    ASSERT_TRUE(loadAtlasInfo("atlas.txt"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(1u, resInfos.count("wheels_" + std::to_string(i))) << i;
    }
}

std::string levelsPlist(const std::vector<std::string>& levels)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>levels</key><array>";
    for (const std::string& l : levels) s += "<string>" + l + "</string>";
    return s + "</array></dict></plist>";
}

TEST_F(GameDataTest, TenLevelsGrowToOneHundredSixtyWithTheBlockSpeeds)
{
    std::vector<std::string> levels;
    for (int i = 0; i < 10; ++i) levels.push_back(std::to_string(i) + "," + std::to_string(i + 5) + ",70.5,1,0");
    levels.push_back("1,2,3");  // fewer than five values: skipped
    std::string path = dir.file("levels.plist");
    ASSERT_TRUE(writeText(path, levelsPlist(levels)));
    ASSERT_TRUE(loadAALevels(path.c_str()));
    ASSERT_EQ(160u, aaLevels.size());
    EXPECT_FLOAT_EQ(70.5f, aaLevels[0]->speed);
    EXPECT_EQ(5, aaLevels[0]->pinsToShoot);
    // Block one starts at 10: each copies position j, which repeats the file.
    for (size_t i = 10; i < 160; ++i) {
        SCOPED_TRACE(i);
        // The source of a copy may itself be a copy: entry 25 is 10 + 15 and takes position 15,
        // which took position 5, so it has 5 fixed pins. The speeds go by blocks of 50 entries, at
        // 120, 160 and 200.
        EXPECT_EQ(static_cast<int>(i % 10), aaLevels[i]->fixedPins);
        float speed = i < 60 ? 120 : i < 110 ? 160 : 200;
        EXPECT_FLOAT_EQ(speed, aaLevels[i]->speed);
    }
}

TEST_F(GameDataTest, FiftyLevelsGiveTwoHundredAndNoFileGivesNone)
{
    std::vector<std::string> levels;
    for (int i = 0; i < 60; ++i) levels.push_back(std::to_string(i) + ",1,90,0,1");
    std::string path = dir.file("levels.plist");
    ASSERT_TRUE(writeText(path, levelsPlist(levels)));
    ASSERT_TRUE(loadAALevels(path.c_str()));
    // Levels 50 to 59 of the file run at 120 already.
    ASSERT_EQ(210u, aaLevels.size());
    EXPECT_FLOAT_EQ(90, aaLevels[49]->speed);
    EXPECT_FLOAT_EQ(120, aaLevels[50]->speed);
    // Entry 60 is the first one added and copies the file's first level, hence 0, while the file's
    // own entries count up to 59. Entry 209 ends the third added block of 50.
    EXPECT_EQ(0, aaLevels[60]->fixedPins);
    EXPECT_FLOAT_EQ(200, aaLevels[209]->speed);
    // The 210 entries just loaded would otherwise hide whether a failed load leaves the table
    // empty.
    clearGameData();

    EXPECT_FALSE(loadAALevels(dir.file("missing.plist").c_str()));
    EXPECT_TRUE(aaLevels.empty());
    ASSERT_TRUE(writeText(path, "<plist version=\"1.0\"><dict><key>other</key><string>x</string></dict></plist>"));
    EXPECT_FALSE(loadAALevels(path.c_str()));
    EXPECT_TRUE(aaLevels.empty());
}

TEST_F(GameDataTest, TheRealLevelListLoads)
{
    ASSERT_TRUE(loadAALevels("aalevels.plist"));
    EXPECT_GE(aaLevels.size(), 150u);
}

}  // namespace
