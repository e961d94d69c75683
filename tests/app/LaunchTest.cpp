// What the launch leaves behind: the string table of the device's language,
// the cached animations the games fetch by name, the tables, and the splash
// running under 640 x 960.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/base/AppFonts.h"
#include "app/base/AppUtils.h"
#include "app/base/GameData.h"
#include "app/base/GameRandom.h"
#include "app/launch/GameStart.h"
#include "basalt/base/CCArray.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/text/linux/CCTextRendererLinux.h"
#include "basalt/sprites/CCAnimation.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class LaunchTest : public AppFixture
{
protected:
    void TearDown() override
    {
        unsetenv("LANGUAGE");
        AppFixture::TearDown();
    }
};

TEST_F(LaunchTest, StringTableFollowsTheLanguage)
{
    const struct
    {
        const char* language;
        const char* appname;
    } cases[] = {{"zh_CN", "凯尔莫小游戏"}, {"en_US", "Kelmor Mini Games"}, {"sv_SE", "Kelmor Mini Games"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setenv("LANGUAGE", c.language, 1);
        AppDelegate::loadSharedResources();
        EXPECT_STREQ(c.appname, localizedString("appname"));
    }
}

// The particle systems draw from the C generator, which a process starts
// in the same state every time: each launch seeds it, from the clock or from
// the seed given. Here a launch is that fresh state and the launch's
// seeding, then the cars' explosion sprayed for a few frames: the quads it
// draws differ between two launches without a seed and are the same, to
// the byte, between two launches with one.
TEST_F(LaunchTest, EachLaunchSpraysItsOwnParticlesAndASeedRepeatsThem)
{
    auto spray = [](bool seedGiven, unsigned int seed) {
        std::srand(1);  // as a new process starts
        seedLaunchRandom(seedGiven, seed);
        CCParticleSystemQuad* burst = CCParticleSystemQuad::create("particle-car-red-explode.plist");
        EXPECT_NE(nullptr, burst);
        std::vector<unsigned char> drawn;
        if (!burst) return drawn;
        for (int i = 0; i < 6; ++i) burst->update(1.0f / 60);
        EXPECT_GT(burst->getParticleCount(), 0u);
        const unsigned char* quads = reinterpret_cast<const unsigned char*>(burst->getQuads());
        drawn.assign(quads, quads + burst->getParticleCount() * sizeof(ccV3F_C4B_T2F_Quad));
        return drawn;
    };
    EXPECT_NE(spray(false, 0), spray(false, 0));
    EXPECT_EQ(spray(true, 20260101), spray(true, 20260101));
    EXPECT_NE(spray(true, 20260101), spray(true, 20260102));
    unfixGameSeed();
}

TEST_F(LaunchTest, CachesTablesAndTheSplash)
{
    // The program's earlier launches filled the cache: this one must fill it again.
    CCAnimationCache::purgeSharedAnimationCache();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    frame();
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    const struct
    {
        const char* name;
        unsigned int frames;
    } animations[] = {{"run1", 6},           {"run6", 6},  {"idle", 1}, {"attack", 4},
                      {"wheelAnimation", 4}, {"bird1", 9}, {"bird4", 9}};
    for (const auto& a : animations) {
        SCOPED_TRACE(a.name);
        CCAnimation* animation = cache->animationByName(a.name);
        ASSERT_NE(nullptr, animation);
        EXPECT_EQ(a.frames, animation->getFrames()->count());
    }
    EXPECT_EQ(6u, formulas2.size());
    EXPECT_FALSE(resInfos.empty());
    EXPECT_GE(aaLevels.size(), 150u);
    EXPECT_STREQ("aa_maxlevel", maxLevelKeys[18]);
    EXPECT_NE(nullptr, dynamic_cast<GameStart*>(director->getRunningScene()->getChildren()->objectAtIndex(0)));
    const CCSize& design = view->getDesignResolutionSize();
    EXPECT_EQ(640, design.width);
    EXPECT_EQ(960, design.height);
    // Going to the background stops the frames; coming back starts them.
    CCDisplayLinkDirector* link = dynamic_cast<CCDisplayLinkDirector*>(director);
    ASSERT_NE(nullptr, link);
    app->applicationDidEnterBackground();
    EXPECT_TRUE(link->isInvalid());
    app->applicationWillEnterForeground();
    EXPECT_FALSE(link->isInvalid());
}

// The launch makes the faces in the resources' fonts/ the app's font set:
// every family name its screens and games ask for is drawn with a shipped
// face (the machine's fonts are never asked), Chinese with the shipped
// Chinese face.
TEST_F(LaunchTest, TheAppDrawsWithTheFacesItShips)
{
    AppDelegate::loadSharedResources();
    const std::string fonts = std::string(basalt::test::sourceResources()) + "/fonts/";
    const struct
    {
        const char* name;
        const char* latin;  // the face of 'A'
    } cases[] = {{"Arial", "DejaVuSans.ttf"},
                 {"Verdana", "DejaVuSans.ttf"},
                 {"Futura", "DejaVuSans.ttf"},
                 {"Anton", "DejaVuSans.ttf"},
                 {"Helvetica", "DejaVuSans.ttf"},
                 {"Thonburi", "DejaVuSans.ttf"},
                 {"DejaVu Sans", "DejaVuSans.ttf"},
                 {"Verdana-Bold", "DejaVuSans-Bold.ttf"},
                 {"Arial-BoldMT", "DejaVuSans-Bold.ttf"},
                 {"Marker Felt", "DejaVuSans.ttf"}};
    CCTextRendererLinux& renderer = CCTextRendererLinux::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fonts + c.latin, renderer.fontFileForCharacter(c.name, 'A'));
        EXPECT_EQ(fonts + "wqy-microhei.ttc", renderer.fontFileForCharacter(c.name, 0x4E2D));  // 中
    }
    // Each entry of the table stands for a shipped family.
    for (const CCFontAlias& alias : appFontTable()) {
        SCOPED_TRACE(alias.name);
        EXPECT_EQ(fonts + "DejaVuSans.ttf", renderer.fontFileForCharacter(alias.name.c_str(), 'A'));
    }
}

}  // namespace
