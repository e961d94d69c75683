// The which-parent test: three photos before an analysis, percentages that
// add up to 100 with the father between 30 and 80, a new child photo that
// leaves the last result, buttons and interstitial untouched by review
// mode, and the poll that only takes the overlay down.

#include <gtest/gtest.h>

#include <string>

#include "app/base/GameRegistry.h"
#include "app/photos/PhotoResults.h"
#include "app/base/RemoteSwitches.h"
#include "app/phototests/HelloWorld_Tovasilken.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/TouchGroup.h"
#include "support/GameHarness.h"
#include "PhotoTestDriver.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

TEST(WhichParentRuleTest, TheFatherTakesThirtyToEighty)
{
    const struct
    {
        float draw;
        int dad;
    } cases[] = {{30, 30}, {30.99f, 30}, {79.99f, 79}, {80, 80}, {29.9f, 30}, {81, 80}};
    for (const auto& c : cases) {
        int dad = HelloWorld_Tovasilken::dadPercent(c.draw);
        EXPECT_EQ(c.dad, dad) << c.draw;
        // The mother's share is what remains of 100, so a father between 30 and 80 leaves her
        // between 20 and 70.
        EXPECT_GE(100 - dad, 20);
        EXPECT_LE(100 - dad, 70);
    }
}

class WhichParentTest : public GameTest
{
protected:
    // The null check is an EXPECT because gtest's ASSERT macros return without a value and so
    // can't be used in a function that returns the test.
    HelloWorld_Tovasilken* startTest()
    {
        currentGameId = 30;
        HelloWorld_Tovasilken* test = start<HelloWorld_Tovasilken>(30);
        EXPECT_NE(nullptr, test);
        return test;
    }
};

TEST_F(WhichParentTest, ThreePhotosGiveTwoPercentagesThatAddUpToAHundred)
{
    // Review mode and a ready ad are both set before the scene starts; one interstitial is still
    // expected at the end of the analysis.
    RemoteSwitches.forReview = 1;
    platform().admobReady = true;
    HelloWorld_Tovasilken* test = startTest();
    EXPECT_TRUE(test->button(3)->isVisible());
    EXPECT_TRUE(test->button(5)->isVisible());
    givePhoto(test, 20);
    givePhoto(test, 21);
    // With only two of the three frames filled, pressing the analysis button must not bring up the
    // waiting overlay.
    press(test, 6);
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    givePhoto(test, 22);
    // Slots count from zero, so the frame behind button 22 fills slot 2.
    EXPECT_TRUE(test->isSlotFilled(2));
    press(test, 6);
    EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
    stepSeconds(2.1);
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    ASSERT_TRUE(test->getDadLabel()->isVisible());
    int dad = 0, mom = 0;
    // sscanf returns how many values it stored, so 1 means the label began with the expected text
    // and a number followed.
    ASSERT_EQ(1, sscanf(test->getDadLabel()->getString(), "Dad:%d%%", &dad));
    ASSERT_EQ(1, sscanf(test->getMomLabel()->getString(), "Mom:%d%%", &mom));
    EXPECT_EQ(100, dad + mom);
    EXPECT_GE(dad, 30);
    EXPECT_LE(dad, 80);
    EXPECT_EQ(1u, platform().starting("showInterstitial").size());

    // A new child photo replaces the old one and leaves the result.
    CCNode* oldChild = test->getChildByTag(102);
    givePhoto(test, 22);
    // The child photo is looked up under tag 102 both times, so a different pointer there means
    // the node itself was replaced.
    EXPECT_NE(oldChild, test->getChildByTag(102));
    EXPECT_TRUE(test->getDadLabel()->isVisible());
    press(test, 3);
    EXPECT_EQ(1u, platform().starting("displayShare 30").size());
    press(test, 4);
    EXPECT_TRUE(boolPreference("hasrate100"));
}

TEST_F(WhichParentTest, TheAnalysisFlagsOnlyTakeTheOverlayDown)
{
    HelloWorld_Tovasilken* test = startTest();
    // The overlay is shown by hand with no analysis started, so its disappearance can be put down
    // to the flag set next.
    test->getWaitingOverlay()->setVisible(true);
    faceDetectFailed = 1;
    stepSeconds(1.1);
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    // Cleared before the second half, or the failure flag could take the overlay down again and
    // hide whether faceResultReady does so.
    faceDetectFailed = 0;
    test->getWaitingOverlay()->setVisible(true);
    faceResultReady = 1;
    stepSeconds(1.1);
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    // The poll resets this flag once it has acted on it.
    EXPECT_EQ(0, faceResultReady);
    EXPECT_EQ(nullptr, test->getChildByTag(110)->getChildByTag(100));
}

// The album and camera a frame opens sit clear of every frame and every
// text button, so nothing they cover is hidden or pressed by mistake.
TEST_F(WhichParentTest, ThePickerOfEachFrameCoversNoOtherButton)
{
    HelloWorld_Tovasilken* test = startTest();
    auto worldBox = [](ui::Button* b) {
        // A widget's transform places its anchor at its position.
        const CCSize size = b->getContentSize();
        const CCPoint anchor = b->getAnchorPoint();
        // The rectangle is laid out around the anchor: a 100 by 40 button anchored at its centre
        // starts at (-50, -20).
        const CCRect local(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
        return CCRectApplyAffineTransform(local, b->nodeToWorldTransform());
    };
    CCDirector* director = CCDirector::sharedDirector();
    // The button boxes are in world coordinates, so the visible area needs its origin as well as
    // its size.
    const CCRect screen(director->getVisibleOrigin().x, director->getVisibleOrigin().y,
                        director->getVisibleSize().width, director->getVisibleSize().height);
    for (int frame : {20, 21, 22}) {
        press(test, frame);
        for (int picker : {1, 2}) {
            ASSERT_NE(nullptr, test->button(picker));
            const CCRect box = worldBox(test->button(picker));
            EXPECT_TRUE(box.getMinX() >= screen.getMinX() && box.getMaxX() <= screen.getMaxX() &&
                        box.getMinY() >= screen.getMinY() && box.getMaxY() <= screen.getMaxY())
                << "picker " << picker << " of frame " << frame << " leaves the screen";
            // The list includes the frame just pressed, so the pickers must keep clear of their
            // own frame too.
            for (int other : {3, 4, 5, 6, 20, 21, 22}) {
                ASSERT_NE(nullptr, test->button(other)) << other;
                EXPECT_FALSE(box.intersectsRect(worldBox(test->button(other))))
                    << "picker " << picker << " of frame " << frame << " covers button " << other;
            }
        }
    }
}

}  // namespace
