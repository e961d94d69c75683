// The app's own preferences (the total score, the rated and shared flags, a
// hint counter, a game's best level) outlive a store of any shape at the
// program's bound: the app declares them to the store, which trims them last
// and makes room for their settings. Two launches of a run that ends and
// adds to the score.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/base/AppConfig.h"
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
};

}  // namespace

TEST_F(PreferenceKeysTest, TheAppsValuesOutliveEveryShapeOfStore)
{
    const std::string path = CCPreferencesStoreLinux::defaultPath();
    const std::string hint = std::string("duet") + AppConfig.hintTimesKey;
    for (const basalt::test::StoreShapeCase& c : basalt::test::storeShapes()) {
        SCOPED_TRACE(c.name);
        for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(path)) basalt::test::removeTree(copy);
        ASSERT_TRUE(basalt::test::writeBytes(path, basalt::test::storeOfShape(c.shape, kMaxPreferencesFileBytes)));
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            const std::vector<std::string> lines = launchAndEndARun();
            EXPECT_LE(lines.size(), 1u);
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
    }
}

// The keys the app declares: the ones it writes and reads, and no other.
TEST_F(PreferenceKeysTest, TheAppDeclaresItsOwnKeys)
{
    for (const char* key : {"vorkeshkey", "hasrate100", "isSharedKey100", "goRecommend_100", "goRecommend2_100",
                            "timbermanhintTimes105", "hintTimes105onepixel", "aa_maxlevel", "num", "configrate"}) {
        EXPECT_TRUE(isAppPreferenceKey(key)) << key;
    }
    for (const char* key : {"k00001", "maxlevel", "vorkeshkey2", "hasrate", "", "cached"}) {
        EXPECT_FALSE(isAppPreferenceKey(key)) << key;
    }
    EXPECT_FALSE(isAppPreferenceKey(nullptr));
}
