// The app's own preferences (the total score, the rated and shared flags, a
// hint counter, a game's best level) outlive a store of any shape: the app
// declares them to the store, which trims them last and makes room for their
// settings. Two launches of a run that ends and adds to the score. The app's
// store is made with the test session's small bound
// (AppSession::kPreferencesBound), so that every shape is a few hundred
// values; the program's bound is tested once, with one shape that fills it.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/base/AppConfig.h"
#include "app/base/GameRegistry.h"
#include "app/play/GameOverLayer.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"
#include "platform/StoreShapes.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class PreferenceKeysTest : public AppFixture
{
protected:
    void TearDown() override
    {
        for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(CCPreferencesStoreLinux::defaultPath())) {
            basalt::test::removeTree(copy);
        }
        AppFixture::TearDown();
    }
    // A launch as the program's: a new store object reads the file; a run of
    // game 9 ends with 7 points.
    std::vector<std::string> launchAndEndARun()
    {
        return basalt::test::loggedLines([&] {
            CCUserDefault::purgeSharedUserDefault();
            GameOverLayer* panel = new GameOverLayer();
            panel->autorelease();
            panel->initWithResult(9, false, 7);
            director->getRunningScene()->addChild(panel, 100);
            director->getRunningScene()->removeAllChildren();
        });
    }
    // Two launches that each end a run, over a store written as `bytes`:
    // the app's values come through both, and its other settings go in.
    // The lines each launch logged, in order.
    std::vector<std::vector<std::string>> twoLaunchesOver(const std::vector<unsigned char>& bytes)
    {
        const std::string path = CCPreferencesStoreLinux::defaultPath();
        const std::string hint = std::string("duet") + AppConfig.hintTimesKey;
        for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(path)) basalt::test::removeTree(copy);
        std::vector<std::vector<std::string>> logged;
        EXPECT_TRUE(basalt::test::writeBytes(path, bytes));
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            logged.push_back(launchAndEndARun());
            EXPECT_LE(logged.back().size(), 1u);
            CCUserDefault* d = CCUserDefault::sharedUserDefault();
            EXPECT_EQ(9999 + 7 * run, d->getIntegerForKey("vorkeshkey"));
            EXPECT_TRUE(d->getBoolForKey("hasrate100"));
            EXPECT_EQ(1, d->getIntegerForKey("isSharedKey100"));
            // The app's other settings go in too.
            const std::vector<std::string> more = basalt::test::loggedLines([&] {
                d->setIntegerForKey(hint.c_str(), run);
                d->setIntegerForKey("duet_maxlevel", run);
            });
            EXPECT_TRUE(more.empty());
            EXPECT_EQ(run, d->getIntegerForKey(hint.c_str()));
        }
        return logged;
    }
};

}  // namespace

TEST_F(PreferenceKeysTest, TheAppsValuesOutliveEveryShapeOfStore)
{
    for (const basalt::test::StoreShapeCase& c : basalt::test::storeShapes()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<std::string>> logged = twoLaunchesOver(
            basalt::test::storeOfShape(c.shape, AppSession::kPreferencesBound));
        // Every shape but the half is trimmed at its first launch, at the
        // bound the app's store was made with.
        const bool trimmed = c.shape != basalt::test::StoreShape::Half;
        ASSERT_EQ(trimmed ? 1u : 0u, logged[0].size());
        if (trimmed) {
            EXPECT_NE(std::string::npos, logged[0][0].find(" 16384 bytes, the most")) << logged[0][0];
        }
        EXPECT_TRUE(logged[1].empty());
    }
}

// The program's app takes the program's bound: a store just over three
// quarters of it is trimmed to half, in one line that names it, and the
// app's values come through.
TEST_F(PreferenceKeysTest, TheProgramsStoreTakesAMegabyte)
{
    struct ProgramBound
    {
        ProgramBound() { declareAppPreferenceKeys(kMaxPreferencesFileBytes); }
        ~ProgramBound() { declareAppPreferenceKeys(AppSession::kPreferencesBound); }
    } program;
    const std::vector<std::vector<std::string>> logged = twoLaunchesOver(
        basalt::test::storeOfShape(basalt::test::StoreShape::OverThreeQuarters, kMaxPreferencesFileBytes));
    ASSERT_EQ(1u, logged[0].size());
    EXPECT_NE(std::string::npos, logged[0][0].find(" 1048576 bytes, the most")) << logged[0][0];
    EXPECT_TRUE(logged[1].empty());
    const std::string path = CCPreferencesStoreLinux::defaultPath();
    const std::vector<unsigned char> kept = basalt::test::readBytes(path);
    EXPECT_GT(kept.size(), kMaxPreferencesFileBytes / 4);
    EXPECT_LT(kept.size(), kMaxPreferencesFileBytes - kMaxPreferencesFileBytes / 4);
}

// The keys the app declares: the ones it writes and reads, each exactly,
// from the tables that name them (every game's best level, every hint
// counter), and no other: a key is never the app's by its shape.
TEST_F(PreferenceKeysTest, TheAppDeclaresItsOwnKeys)
{
    for (const char* key :
         {"vorkeshkey", "hasrate100", "isSharedKey100", "goRecommend_100", "goRecommend2_100", "timbermanhintTimes105",
          "hintTimes105onepixel_keyzen", "hintTimes105", "1introhintTimes105", "4introhintTimes105", "aa_maxlevel",
          "onecar_maxlevel", "hexfrvr_maxlevel", "num", "configrate"}) {
        EXPECT_TRUE(isAppPreferenceKey(key)) << key;
    }
    for (int id = 0; id < kGameIdCount; ++id) {
        if (const char* level = gameLevelKey(id)) {
            EXPECT_TRUE(isAppPreferenceKey(level)) << id;
        }
    }
    for (const char* key :
         {"k00001", "maxlevel", "vorkeshkey2", "hasrate", "", "cached", "12345_maxlevel", "aaa_maxlevel", "_maxlevel",
          "12345hintTimes105", "hintTimes105onepixel", "duethintTimes1055", "5introhintTimes105", "ONECAR_maxlevel",
          "onecar_MAXLEVEL", "Vorkeshkey", "onecar_maxlevel ", "vorkeshkey ", " vorkeshkey"}) {
        EXPECT_FALSE(isAppPreferenceKey(key)) << key;
    }
    EXPECT_FALSE(isAppPreferenceKey(nullptr));
    const std::vector<std::string> keys = appPreferenceKeys();
    EXPECT_EQ(keys.size(), std::set<std::string>(keys.begin(), keys.end()).size());
}

// Keys that look like the app's (a best level's suffix, a hint counter's
// name inside, another case, a trailing space), with small and large
// values, filling a store near or past its bound: they go first, and the
// score, the flags and a real best level survive two launches of a run that
// adds to the score. Taken for the app's by their shape, thousands of
// booleans shorter than the score made it the first value dropped, and a
// store within the bound lost the score at its first launch.
TEST_F(PreferenceKeysTest, LookAlikeKeysGoFirstWhateverTheirShape)
{
    const size_t kSmallBound = AppSession::kPreferencesBound;
    struct Case
    {
        const char* name;
        const char* keyFormat;
        std::function<plist_t()> value;
        size_t target;  // written out, in bytes
        bool binary;
    };
    const auto yes = [] { return plist_new_bool(1); };
    const auto zero = [] { return plist_new_uint(0); };
    const auto largest = [] { return basalt::test::valueFromXml("<integer>18446744073709551615</integer>"); };
    const auto text = [] { return plist_new_string(std::string(300, 't').c_str()); };
    const size_t over = kSmallBound - kSmallBound / 4 + 1;
    const Case cases[] = {
        {"suffix, booleans, past the bound", "%05zu_maxlevel", yes, kSmallBound * 5 / 4, true},
        {"suffix, zeros, within the bound", "a%05zu_maxlevel", zero, kSmallBound * 9 / 10, false},
        {"suffix, largest integers", "%05zu_maxlevel", largest, kSmallBound + 1, true},
        {"suffix, long strings", "%05zu_maxlevel", text, over, false},
        {"infix, booleans", "%05zuhintTimes105", yes, over, false},
        {"infix at the start", "hintTimes105%05zu", zero, kSmallBound * 5 / 4, true},
        {"another case", "%05zu_MAXLEVEL", yes, over, false},
        {"a trailing space", "%05zu_maxlevel ", yes, over, false},
    };
    const std::string path = CCPreferencesStoreLinux::defaultPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(path)) basalt::test::removeTree(copy);
        const std::vector<unsigned char> bytes = basalt::test::storeOfKind(c.value, c.target, c.keyFormat, nullptr,
                                                                           c.binary);
        ASSERT_LT(bytes.size(), kSmallBound);
        ASSERT_TRUE(basalt::test::writeBytes(path, bytes));
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            const std::vector<std::string> lines = launchAndEndARun();
            EXPECT_LE(lines.size(), 1u);
            CCUserDefault* d = CCUserDefault::sharedUserDefault();
            EXPECT_EQ(9999 + 7 * run, d->getIntegerForKey("vorkeshkey"));
            EXPECT_TRUE(d->getBoolForKey("hasrate100"));
            EXPECT_EQ(1, d->getIntegerForKey("isSharedKey100"));
            EXPECT_EQ(77, d->getIntegerForKey("onecar_maxlevel"));
        }
    }
}
