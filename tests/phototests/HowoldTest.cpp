// The age test: a picked photo puts the screen into waiting with every
// button dead, the polled result draws a box, an age and a marker per face
// where the face sits on the displayed photo, failures only take the
// overlay down, and the rate and share boxes take the picker's place after
// the third and fifth drawn results.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/base/GameRegistry.h"
#include "app/bridge/MyMessageBox.h"
#include "app/photos/PhotoResults.h"
#include "app/base/RemoteSwitches.h"
#include "app/phototests/HelloWorld_Howold.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/sprites/CCSprite.h"
#include "PhotoTestDriver.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

// Drives the age screen through the harness's platform log and the app's global photo state, with
// no real picker or face service. The fixture starts the screen as game 25; a case then hands over
// a photo, publishes face results or raises a failure flag, and lets the screen find it by a
// direct call to its poll or by stepping time. The outcome is read back from the photo frame's
// children, the markers, the overlay and the logged calls. The analysis count is static and the
// photo flags are global, so the fixture resets them before the screen starts.
class HowoldTest : public GameTest
{
protected:
    void SetUp() override
    {
        // Switches, count and game id are set before start() builds the screen, so that it cannot
        // begin with values from an earlier case. If the screen is missing, the fatal assertion at
        // the end keeps the test body from running on a null pointer.
        GameTest::SetUp();
        resetPhotoState();
        HelloWorld_Howold::s_analyses = 0;
        RemoteSwitches.unlock = 1;
        RemoteSwitches.hintShare = 1;
        currentGameId = 25;
        test = start<HelloWorld_Howold>(25);
        ASSERT_NE(nullptr, test);
    }
    void TearDown() override
    {
        // Photo state is cleared before the harness goes down, so that no result or failure flag
        // is left for the next test to find.
        resetPhotoState();
        GameTest::TearDown();
    }
    // A photo of the given size handed over as the picker does, scaled to fit.
    CCSprite* givePhoto(float width, float height)
    {
        CCSprite* photo = CCSprite::create("facebg3.png");
        if (!photo) return nullptr;
        // The texture rect gives the sprite the wanted size whatever the size of the picture file,
        // and the scale is worked out from the same two numbers.
        photo->setTextureRect(CCRect(0, 0, width, height));
        photo->setPosition(CCPoint(320, 480));
        photo->setScale(pickedPhotoScale(25, width, height));
        // Tag 100 is how drawn() tells the photo from the boxes and ages laid over it in the same
        // frame.
        photo->setTag(100);
        EXPECT_TRUE(handOverPhoto(photo, 25));
        return photo;
    }
    // What the frame shows besides the photo.
    void drawn(std::vector<CCSprite*>& boxes, std::vector<CCLabelTTF*>& ages) const
    {
        // Appends to both lists without clearing them, so a caller that reads the frame twice
        // empties them first. A frame without children adds nothing.
        CCArray* children = test->getPhotoFrame()->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (child->getTag() == 100) continue;
            // Labels are tested before sprites, so a node that is both counts as an age and never
            // as a box.
            if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(child)) {
                ages.push_back(label);
            } else if (CCSprite* box = dynamic_cast<CCSprite*>(child)) {
                boxes.push_back(box);
            }
        }
    }
    HelloWorld_Howold* test = nullptr;
};

TEST_F(HowoldTest, BoxesSitOnTheFacesOfTheDisplayedPhoto)
{
    // Face centres are percentages of the photo, with y counted down from its top. For the 1000 x
    // 1000 photo, scaled by 0.3888, a face at 0,0 lies 194.4 left of and above the centre: (125.6,
    // 674.4). The 400 x 2000 photo, scaled by 0.2025, puts it at (279.5, 682.5), which shows that
    // width and height are handled separately.
    const CCPoint centre(320, 480);
    const struct
    {
        float w, h, cx, cy;
        float x, y;  // where the box's centre must be
    } cases[] = {
        {1000, 1000, 50, 50, centre.x, centre.y},
        {1000, 1000, 0, 0, centre.x - 500 * 0.3888f, centre.y + 500 * 0.3888f},
        {400, 2000, 0, 0, centre.x - 200 * 0.2025f, centre.y + 1000 * 0.2025f},
        {400, 2000, 100, 100, centre.x + 200 * 0.2025f, centre.y - 1000 * 0.2025f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.cx << "," << c.cy);
        CCSprite* photo = givePhoto(c.w, c.h);
        ASSERT_NE(nullptr, photo);
        // The first two arguments are the box's width and height in percent, checked below as 0.2
        // and 0.1 of the displayed photo. The fifth picks the marker, 1 for male and 0 for female,
        // and the last is the age.
        publishFaceResults({MyFaceResult(20, 10, c.cx, c.cy, 1, 33)});
        test->pollFaceResult(1);
        std::vector<CCSprite*> boxes;
        std::vector<CCLabelTTF*> ages;
        drawn(boxes, ages);
        ASSERT_EQ(1u, boxes.size());
        ASSERT_EQ(1u, ages.size());
        const float s = photo->getScale();
        CCSprite* box = boxes[0];
        EXPECT_NEAR(c.x, box->getPositionX(), 0.01f);
        EXPECT_NEAR(c.y, box->getPositionY(), 0.01f);
        EXPECT_NEAR(c.w * s * 0.2f, box->getContentSize().width * box->getScaleX(), 0.01f);
        EXPECT_NEAR(c.h * s * 0.1f, box->getContentSize().height * box->getScaleY(), 0.01f);
        // The age starts at the box's centre line and stands on its top edge.
        const float boxTop = c.y + c.h * s * 0.05f;
        CCLabelTTF* age = ages[0];
        EXPECT_EQ("33", std::string(age->getString()));
        EXPECT_NEAR(c.x, age->getPositionX() - age->getContentSize().width / 2, 0.01f);
        EXPECT_NEAR(boxTop, age->getPositionY() - age->getContentSize().height / 2, 0.01f);
        CCSprite* male = test->getMaleMarker();
        EXPECT_TRUE(male->isVisible());
        // The marker's centre sits a fifth of its own size to the left of the box's centre line
        // and a fifth above its top edge.
        EXPECT_NEAR(c.x, male->getPositionX() + male->getContentSize().width * 0.2f, 0.01f);
        EXPECT_NEAR(boxTop, male->getPositionY() - male->getContentSize().height * 0.2f, 0.01f);
    }
}

TEST_F(HowoldTest, AResultIsWaitedForWithDeadButtonsThenDrawnOnce)
{
    press(test, 1);
    EXPECT_EQ(1u, platform().starting("pickPhoto").size());
    ASSERT_NE(nullptr, givePhoto(1000, 1000));
    EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
    // The earlier press opened the picker once, so while the overlay is up the log must still hold
    // that single pick and no camera or share call.
    for (int tag : {1, 2, 3, 4, 5}) press(test, tag);
    EXPECT_EQ(1u, platform().starting("pickPhoto").size());
    EXPECT_TRUE(platform().starting("takePhoto").empty());
    EXPECT_TRUE(platform().starting("displayShare").empty());
    EXPECT_EQ(test, runningScene()->getChildByTag(10));

    // Two women: two boxes, two ages, one marker over the second face.
    publishFaceResults({MyFaceResult(10, 10, 30, 40, 0, 21), MyFaceResult(10, 10, 70, 40, 0, 64)});
    // The poll is not called by hand here: stepping time must be enough for the screen to find the
    // result.
    stepSeconds(1.1);
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    // Drawing uses the result up, flag and list both, which is why later polls find nothing. The
    // count goes up once per result, not per face: two faces give 1.
    EXPECT_EQ(0, faceResultReady);
    EXPECT_TRUE(faceResults.empty());
    EXPECT_EQ(1, HelloWorld_Howold::s_analyses);
    std::vector<CCSprite*> boxes;
    std::vector<CCLabelTTF*> ages;
    drawn(boxes, ages);
    ASSERT_EQ(2u, boxes.size());
    ASSERT_EQ(2u, ages.size());
    EXPECT_EQ("21", std::string(ages[0]->getString()));
    EXPECT_EQ("64", std::string(ages[1]->getString()));
    EXPECT_FALSE(test->getMaleMarker()->isVisible());
    ASSERT_TRUE(test->getFemaleMarker()->isVisible());
    CCSprite* female = test->getFemaleMarker();
    // Both faces want the same marker, and it ends over the second. On this photo that box is
    // centred at x = 320 + 0.2 * 388.8 = 397.76.
    EXPECT_NEAR(boxes[1]->getPositionX(), female->getPositionX() + female->getContentSize().width * 0.2f, 0.01f);

    // Polled again: nothing more is drawn or counted.
    stepSeconds(2.1);
    EXPECT_EQ(1, HelloWorld_Howold::s_analyses);

    // A new photo takes every box and age away and hides the marker.
    press(test, 2);
    EXPECT_EQ(1u, platform().starting("takePhoto").size());
    ASSERT_NE(nullptr, givePhoto(400, 2000));
    boxes.clear();
    ages.clear();
    drawn(boxes, ages);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(ages.empty());
    EXPECT_FALSE(test->getFemaleMarker()->isVisible());
    EXPECT_NE(nullptr, test->getPhotoFrame()->getChildByTag(100));

    // Share and rate.
    publishFaceResults({MyFaceResult(10, 10, 50, 50, 1, 40)});
    stepSeconds(1.1);
    press(test, 3);
    EXPECT_EQ(1u, platform().starting("displayShare 25").size());
}

TEST_F(HowoldTest, FailuresOnlyTakeTheOverlayDownAndNeverCount)
{
    const struct
    {
        const char* name;
        int* flag;
    } cases[] = {{"no face or service failure", &faceDetectFailed}, {"no photo source", &photoPickerUnavailable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        press(test, 1);
        ASSERT_NE(nullptr, givePhoto(1000, 1000));
        // The list is filled although the analysis fails, so a poll that drew whatever it held
        // would show up as a box.
        faceResults = {MyFaceResult(10, 10, 50, 50, 1, 40)};  // stale, never to be drawn
        *c.flag = 1;
        stepSeconds(1.1);
        EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
        EXPECT_FALSE(test->getMaleMarker()->isVisible());
        EXPECT_EQ(0, HelloWorld_Howold::s_analyses);
        std::vector<CCSprite*> boxes;
        std::vector<CCLabelTTF*> ages;
        drawn(boxes, ages);
        EXPECT_TRUE(boxes.empty());
        // The poll leaves the flag up; the camera press below lowers it. The list is emptied by
        // hand, so the second case starts from the same state as the first.
        EXPECT_EQ(1, *c.flag) << "kept until the next album or camera press";
        press(test, 2);
        EXPECT_EQ(0, *c.flag);
        faceResults.clear();
    }
}

TEST_F(HowoldTest, RateAndShareBoxesTakeThePickersPlaceAtThreeAndFiveResults)
{
    // The rows on either side of three and five show that the counts are matched exactly. The rate
    // box also needs an unrated app and the unlock switch; the share box needs no earlier share
    // and the hintShare switch, whether rated or not.
    const struct
    {
        int results;
        bool rated;
        int shared;
        int unlock, hintShare;
        int box;  // 0: the picker opens
    } cases[] = {
        {2, false, 0, 1, 1, 0},
        {3, false, 0, 1, 1, kMessageBoxRatePrompt},
        {3, true, 0, 1, 1, 0},
        {3, false, 0, 0, 1, 0},
        {4, false, 0, 1, 1, 0},
        {5, true, 0, 1, 1, kMessageBoxShareHint},
        {5, false, 0, 1, 1, kMessageBoxShareHint},
        {5, false, 1, 1, 1, 0},
        {5, false, 0, 1, 0, 0},
        {6, false, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.results << " results, rated " << c.rated << ", shared " << c.shared
                                        << ", unlock " << c.unlock << ", hintShare " << c.hintShare);
        HelloWorld_Howold::s_analyses = c.results;
        setBoolPreference("hasrate100", c.rated);
        setIntPreference("isSharedKey100", c.shared);
        RemoteSwitches.unlock = c.unlock;
        RemoteSwitches.hintShare = c.hintShare;
        for (int tag : {1, 2}) {
            // The platform log grows over all the rows, so the calls are compared before and after
            // the press instead of with a fixed number.
            const size_t picks = platform().starting(tag == 1 ? "pickPhoto" : "takePhoto").size();
            press(test, tag);
            const size_t after = platform().starting(tag == 1 ? "pickPhoto" : "takePhoto").size();
            if (c.box == 0) {
                EXPECT_EQ(picks + 1, after);
                EXPECT_EQ(nullptr, runningScene()->getChildByTag(kMessageBoxRatePrompt));
                EXPECT_EQ(nullptr, runningScene()->getChildByTag(kMessageBoxShareHint));
            } else {
                EXPECT_EQ(picks, after);
                EXPECT_NE(nullptr, runningScene()->getChildByTag(c.box));
                // The box is taken away so that the camera press has to bring up its own, and the
                // next row does not find an old one.
                runningScene()->removeChildByTag(c.box);
            }
        }
    }
}

TEST_F(HowoldTest, BackLeavesAndTheCountOutlivesTheVisit)
{
    press(test, 1);
    ASSERT_NE(nullptr, givePhoto(1000, 1000));
    publishFaceResults({MyFaceResult(10, 10, 50, 50, 1, 40)});
    stepSeconds(1.1);
    EXPECT_EQ(1, HelloWorld_Howold::s_analyses);
    press(test, 5);
    // The scene is compared only after a step has let the change to the menu take place.
    step();
    EXPECT_EQ(menuScene(), runningScene());
    EXPECT_EQ(1, HelloWorld_Howold::s_analyses);
}

}  // namespace
