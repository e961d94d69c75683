// The rate-to-unlock dialog over a running scene: where it stands, that it
// takes every touch from what is below it, and what go and cancel do.

#include <gtest/gtest.h>

#include <string>

#include "app/AppFixture.h"
#include "app/bridge/UnlockLayer.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

// A full-screen layer below the dialog that counts the touches it gets.
class TouchCounter : public CCLayer
{
public:
    static TouchCounter* create()
    {
        TouchCounter* layer = new TouchCounter();
        layer->init();
        layer->autorelease();
        // Enabling touches is what leads to registerWithTouchDispatcher; without it the counter
        // would stay at 0 and the tests could not tell a blocked touch from an unheard one.
        layer->setTouchEnabled(true);
        return layer;
    }
    void registerWithTouchDispatcher() override
    {
        // Registered at priority 0 and swallowing touches, so the dialog has to be asked before
        // this layer for the count to stand still.
        CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        // Counted when a touch begins, so one tap adds one however it moves or ends.
        ++touches;
        return true;
    }
    int touches = 0;
};

class UnlockLayerTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // A fixed design size gives the touch points a known meaning: (320, 480) is the middle of
        // 640 by 960.
        view->setDesignResolutionSize(640, 960, kResolutionNoBorder);
        scene = CCScene::create();
        below = TouchCounter::create();
        scene->addChild(below);
        director->replaceScene(scene);
        // replaceScene takes effect on the next frame, and the dialog attaches to the running
        // scene, so a frame must pass first.
        tick();
        AppConfig.appStoreId = "123123123";
    }
    CCScene* scene = nullptr;
    TouchCounter* below = nullptr;
};

TEST_F(UnlockLayerTest, ItStandsOverTheSceneAndTakesEveryTouchFromBelow)
{
    tapWorld(CCPoint(320, 480));
    tick();
    // This tap shows that the layer does receive touches, which gives the unchanged count further
    // down its meaning.
    ASSERT_EQ(1, below->touches);

    UnlockLayer* dialog = UnlockLayer::show("test", nullptr, nullptr, nullptr, kUnlockLayerTag);
    ASSERT_NE(nullptr, dialog);
    tick();
    // The literal 1000 pins the value of kUnlockLayerTag, not just its use.
    EXPECT_EQ(dialog, scene->getChildByTag(1000));
    EXPECT_EQ(200, dialog->getZOrder());
    EXPECT_EQ(1000, dialog->getTag());
    ASSERT_NE(nullptr, dialog->goItem());
    ASSERT_NE(nullptr, dialog->cancelItem());
    // Go on the right of the centre, cancel on the left, both near the bottom.
    CCPoint go = dialog->goItem()->getParent()->convertToWorldSpace(dialog->goItem()->getPosition());
    // An item's position is relative to its parent, so it is converted before being compared with
    // the visible area.
    CCPoint cancel = dialog->cancelItem()->getParent()->convertToWorldSpace(dialog->cancelItem()->getPosition());
    CCPoint origin = director->getVisibleOrigin();
    CCSize size = director->getVisibleSize();
    EXPECT_FLOAT_EQ(origin.x + size.width / 2 + 130, go.x);
    EXPECT_FLOAT_EQ(origin.x + size.width / 2 - 130, cancel.x);
    EXPECT_FLOAT_EQ(origin.y + 180, go.y);

    // The middle and two opposite corners, all away from the buttons: the dialog must take these
    // touches without closing or opening a link.
    for (CCPoint p : {CCPoint(320, 480), CCPoint(20, 20), CCPoint(620, 940)}) {
        tapWorld(p);
        tick();
    }
    EXPECT_EQ(1, below->touches);
    EXPECT_EQ(dialog, scene->getChildByTag(1000));
    EXPECT_TRUE(platform->starting("openURL").empty());
}

TEST_F(UnlockLayerTest, GoRatesAndClosesCancelOnlyCloses)
{
    CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", false);
    UnlockLayer* dialog = UnlockLayer::show("test", nullptr, nullptr, nullptr, kUnlockLayerTag);
    ASSERT_NE(nullptr, dialog);
    tick();
    // Cancel is tried first because go sets the stored flag, after which the check that cancel
    // leaves it false would fail.
    tapNode(dialog->cancelItem());
    tick();
    EXPECT_EQ(nullptr, scene->getChildByTag(1000));
    EXPECT_FALSE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
    EXPECT_TRUE(platform->starting("openURL").empty());

    dialog = UnlockLayer::show("test", nullptr, nullptr, nullptr, kUnlockLayerTag);
    ASSERT_NE(nullptr, dialog);
    tick();
    tapNode(dialog->goItem());
    tick();
    EXPECT_EQ(nullptr, scene->getChildByTag(1000));
    ASSERT_EQ(1u, platform->starting("openURL").size());
    EXPECT_NE(std::string::npos,
              platform->starting("openURL")[0].find(
                  "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=123123123"));
    // On disk at once: a fresh read of the preferences sees it.
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
    // The touches below work again.
    tapWorld(CCPoint(320, 480));
    tick();
    // The count started at 0, so 1 also shows that neither button tap reached the layer.
    EXPECT_EQ(1, below->touches);
}

TEST_F(UnlockLayerTest, WithoutARunningSceneItIsRefused)
{
    // end only asks for the shutdown, and the next mainLoop carries it out. The fixture's pointer
    // is then fetched again, as the old director must not be used further.
    director->end();
    director->mainLoop();
    director = CCDirector::sharedDirector();
    EXPECT_EQ(nullptr, UnlockLayer::show("test", nullptr, nullptr, nullptr, kUnlockLayerTag));
}

}  // namespace
