// The picture photo tests on their shared screen: the rate box on analyse
// (old age before the first analysis, our child before the second), the
// unlock dialog in place of a result while unrated, the two seconds of
// waiting that block every button, results that replace each other, the
// picture sets by language, the first-use hints and review mode; and, read
// off the frame, photos and the placeholder figure inside their frames'
// white borders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/base/GameRegistry.h"
#include "app/alerts/AlertBox.h"
#include "app/base/AppStrings.h"
#include "app/base/AppUtils.h"
#include "app/bridge/MyMessageBox.h"
#include "app/photos/PhotoResults.h"
#include "app/base/RemoteSwitches.h"
#include "app/bridge/UnlockLayer.h"
#include "app/phototests/HelloWorld_Howold.h"
#include "app/phototests/HelloWorld_NoGirlfriend.h"
#include "app/phototests/HelloWorld_Tovasilken.h"
#include "app/phototests/PictureTests.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "basalt/touch/CCTouchHandler.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/TouchGroup.h"
#include "basalt/labels/CCLabelTTF.h"
#include "support/GameHarness.h"
#include "support/LoggedLines.h"
#include "PhotoTestDriver.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class PictureTestsTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        RemoteSwitches.unlock = 1;
        platform().admobReady = true;
        for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
            setIntPreference(key, 2);
        }
        HelloWorld_YouOld::s_analyses = 0;
        HelloWorld_YouChild::s_analyses = 0;
        HelloWorld_YouAncestor::s_analyses = 0;
        HelloWorld_Kelmor::s_analyses = 0;
        HelloWorld_OurChild::s_analyses = 0;
    }
    void TearDown() override
    {
        unsetenv("LANGUAGE");
        GameTest::TearDown();
    }
    PhotoTestLayer* startTest(int id)
    {
        PhotoTestLayer* test = start<PhotoTestLayer>(id);
        EXPECT_NE(nullptr, test);
        return test;
    }
    bool boxShown(int tag) { return runningScene()->getChildByTag(tag) != nullptr; }
    int resultCount(PhotoTestLayer* test)
    {
        int n = 0;
        CCObject* child;
        CCARRAY_FOREACH(test->getChildren(), child)
        {
            n += static_cast<CCNode*>(child)->getTag() == 102;
        }
        return n;
    }
};

TEST(PictureIndexTest, StaysInsideItsSet)
{
    struct Case
    {
        float draw;
        int n, index;
    } cases[] = {{0, 7, 0}, {6.99f, 7, 6}, {7.0f, 7, 6}, {3.98f, 4, 3}, {-0.5f, 5, 0}, {8.99f, 9, 8}};
    for (const Case& c : cases) EXPECT_EQ(c.index, PhotoTestLayer::pictureIndex(c.draw, c.n)) << c.draw;
}

TEST_F(PictureTestsTest, OldAgeRunFromRateBoxToReplacedResults)
{
    PhotoTestLayer* test = startTest(31);
    EXPECT_EQ(31, currentGameId);
    // Unrated, before the first analysis: the rate box and nothing else.
    press(test, 3);
    EXPECT_TRUE(boxShown(kMessageBoxRatePrompt));
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    EXPECT_EQ(0, HelloWorld_YouOld::s_analyses);
    runningScene()->removeChildByTag(kMessageBoxRatePrompt);
    setBoolPreference("hasrate100", true);

    press(test, 3);  // no photo: nothing
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    press(test, 22);  // the result frame opens nothing
    EXPECT_FALSE(test->getPickerGroup()->isVisible());
    press(test, 20);
    EXPECT_TRUE(test->getPickerGroup()->isVisible());
    press(test, 1);
    EXPECT_EQ(1u, platform().starting("pickPhoto").size());
    test->setPickedPhoto(CCSprite::create("facebg3.png"));
    EXPECT_TRUE(test->isSlotFilled(0));
    EXPECT_FALSE(test->getPickerGroup()->isVisible());

    press(test, 3);
    EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
    EXPECT_EQ(1, HelloWorld_YouOld::s_analyses);
    // Waiting: back, share and analyse do nothing.
    CCScene* scene = runningScene();
    press(test, 5);
    press(test, 6);
    press(test, 3);
    step();
    EXPECT_EQ(scene, runningScene());
    EXPECT_TRUE(platform().starting("displayShare").empty());
    EXPECT_EQ(1, HelloWorld_YouOld::s_analyses);
    stepSeconds(1.9);
    EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
    stepSeconds(0.2);
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    EXPECT_EQ(1, resultCount(test));
    EXPECT_EQ(1u, platform().starting("showInterstitial").size());
    std::string first = test->lastPicture();
    EXPECT_EQ(0u, first.rfind("old", 0));

    press(test, 3);  // rated: no box, a new result in place of the first
    stepSeconds(2.1);
    EXPECT_EQ(1, resultCount(test));
    EXPECT_FALSE(boxShown(kMessageBoxRatePrompt));
    press(test, 6);
    EXPECT_EQ(1u, platform().starting("displayShare 31").size());
}

TEST_F(PictureTestsTest, PictureSetsFollowTheLanguage)
{
    struct Case
    {
        int id;
        const char* language;
        std::set<std::string> allowed;
    } cases[] = {
        {32,
         "zh_CN",
         {"child1.png", "child2.png", "child3.png", "child4.png", "child5.png", "child6.png", "child11.png"}},
        {32, "en_US", {"child7.png", "child8.png", "child9.png", "child10.png"}},
        {31, "en_US", {"old1.png", "old2.png", "old3.png", "old4.png", "old5.png"}},
        {34, "en_US", {"fatboy20.png", "fatboy21.png", "fatboy22.png", "fatboy23.png", "fatboy24.png"}},
    };
    setBoolPreference("hasrate100", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.language);
        setenv("LANGUAGE", c.language, 1);
        PhotoTestLayer* test = startTest(c.id);
        givePhoto(test, 20);
        std::set<std::string> seen;
        for (int i = 0; i < 40; ++i) {
            test->showResult(0);
            EXPECT_EQ(1u, c.allowed.count(test->lastPicture())) << test->lastPicture();
            seen.insert(test->lastPicture());
        }
        EXPECT_EQ(1, resultCount(test));
        EXPECT_EQ(c.allowed.size(), seen.size());
        leave();
    }
}

TEST_F(PictureTestsTest, UnratedResultsOfChildAncestorAndFatterShowTheUnlockDialog)
{
    for (int id : {32, 33, 34}) {
        SCOPED_TRACE(id);
        PhotoTestLayer* test = startTest(id);
        givePhoto(test, 20);
        press(test, 3);
        EXPECT_FALSE(boxShown(kMessageBoxRatePrompt));
        stepSeconds(2.1);
        EXPECT_TRUE(boxShown(kUnlockLayerTag));
        EXPECT_EQ(0, resultCount(test));
        leave();
    }
}

TEST_F(PictureTestsTest, ReviewModeHidesShareAndBackExceptInTheAncestorTestAndSkipsTheInterstitial)
{
    RemoteSwitches.forReview = 1;
    setBoolPreference("hasrate100", true);
    for (int id : {31, 32, 33, 34, 35}) {
        SCOPED_TRACE(id);
        PhotoTestLayer* test = startTest(id);
        EXPECT_EQ(id == 33, test->button(6)->isVisible());
        EXPECT_EQ(id == 33, test->button(5)->isVisible());
        givePhoto(test, 20);
        if (id == 35) givePhoto(test, 21);
        press(test, 3);
        stepSeconds(2.1);
        EXPECT_EQ(1, resultCount(test));
        EXPECT_TRUE(platform().starting("showInterstitial").empty());
        leave();
    }
}

// Each test's Share goes out under its own id, so that one test's share
// never overwrites another's.
TEST_F(PictureTestsTest, EachTestSharesUnderItsOwnId)
{
    setBoolPreference("hasrate100", true);
    for (int id : {31, 32, 33, 34, 35}) {
        SCOPED_TRACE(id);
        PhotoTestLayer* test = startTest(id);
        platform().log.clear();
        press(test, 6);
        EXPECT_EQ(std::vector<std::string>{"displayShare " + std::to_string(id)}, platform().starting("displayShare"));
        leave();
    }
}

TEST_F(PictureTestsTest, HintsShowOnTwoVisitsAndAncestorAndFatterShareOneCounter)
{
    setIntPreference("kelmorhintTimes105", 0);
    const struct
    {
        int id;
        bool hint;
    } visits[] = {{33, true}, {34, true}, {33, false}, {34, false}};
    for (const auto& v : visits) {
        PhotoTestLayer* test = startTest(v.id);
        EXPECT_EQ(v.hint, test->getIntroHint() != nullptr) << v.id;
        if (v.hint) {
            press(test, 22);  // any button removes it
            EXPECT_EQ(nullptr, test->getIntroHint());
        }
        leave();
    }
    EXPECT_EQ(2, intPreference("kelmorhintTimes105"));
}

// A handler of something that outlives the photo test (the app's, or the
// next screen's when it enters before the test has gone), counting the
// touches it is handed.
class OtherListener : public CCLayer
{
public:
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++touches;
        return false;
    }
    int touches = 0;
};

// While its hint is up the screen hears touches after the handlers at
// priority 0 and leaves them to the handlers after it (the hint goes at any
// touch, a button's press still counts); leaving takes its own handler away
// and no one else's.
TEST_F(PictureTestsTest, HintHearsTouchesWithoutKeepingThemAndLeavingRemovesOnlyItsOwnHandler)
{
    setIntPreference("youchildhintTimes105", 0);
    CCTouchDispatcher* dispatcher = director()->getTouchDispatcher();
    OtherListener* other = new OtherListener();
    dispatcher->addTargetedDelegate(other, 2, false);

    PhotoTestLayer* test = startTest(32);
    ASSERT_NE(nullptr, test);
    test->retain();
    ASSERT_NE(nullptr, test->getIntroHint());
    auto* own = dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(dispatcher->getTargetedHandlers(), test));
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(1, own->getPriority());
    EXPECT_FALSE(own->isSwallowsTouches());
    EXPECT_EQ(nullptr, dispatcher->findHandler(dispatcher->getStandardHandlers(), test));
    tap(CCPoint(test->screenCenter.x, test->visibleOrigin.y + 40));  // clear of every button
    EXPECT_EQ(nullptr, test->getIntroHint());
    EXPECT_EQ(1, other->touches);

    leave();
    EXPECT_EQ(nullptr, dispatcher->findHandler(dispatcher->getTargetedHandlers(), test));
    test->release();
    EXPECT_NE(nullptr, dispatcher->findHandler(dispatcher->getTargetedHandlers(), other));
    tap(CCPoint(320, 480));
    EXPECT_EQ(2, other->touches);
    dispatcher->removeDelegate(other);
    other->release();

    // Without a hint due the screen hears no touch of its own.
    setIntPreference("youchildhintTimes105", 2);
    PhotoTestLayer* hintless = startTest(32);
    ASSERT_NE(nullptr, hintless);
    EXPECT_EQ(nullptr, hintless->getIntroHint());
    EXPECT_EQ(nullptr, dispatcher->findHandler(dispatcher->getTargetedHandlers(), hintless));
    leave();
}

TEST_F(PictureTestsTest, OurChildNeedsBothParentsAndAsksForARatingBeforeItsSecondAnalysis)
{
    setenv("LANGUAGE", "en_US", 1);
    PhotoTestLayer* test = startTest(35);
    givePhoto(test, 20);
    press(test, 3);
    press(test, 4);
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    givePhoto(test, 21);
    EXPECT_TRUE(test->isSlotFilled(1));
    press(test, 4);  // son
    EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
    stepSeconds(2.1);
    EXPECT_EQ(0u, test->lastPicture().rfind("us_boy", 0));

    press(test, 3);  // the second analysis meets the rate box
    EXPECT_TRUE(boxShown(kMessageBoxRatePrompt));
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    EXPECT_EQ(1, HelloWorld_OurChild::s_analyses);
    runningScene()->removeChildByTag(kMessageBoxRatePrompt);
    setBoolPreference("hasrate100", true);
    press(test, 3);  // daughter
    stepSeconds(2.1);
    EXPECT_EQ(0u, test->lastPicture().rfind("us_girl", 0));
    EXPECT_EQ(1, resultCount(test));
}

// Keeps the frame as drawn for a look by eye, under the name, in the folder
// KELMOR_TEST_PICTURES names; nothing when it is unset.
void keepPicture(GameTest& harness, const std::string& name)
{
    if (const char* folder = getenv("KELMOR_TEST_PICTURES")) harness.savePicture(std::string(folder) + "/" + name);
}

// The alert boxes over the running scene.
int alertBoxesShown()
{
    int n = 0;
    CCArray* children = CCDirector::sharedDirector()->getRunningScene()->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        n += dynamic_cast<AlertBox*>(children->objectAtIndex(i)) != nullptr;
    }
    return n;
}

// Loads the English table again as a case that switched tables ends.
struct EnglishTableAtTheEnd
{
    ~EnglishTableAtTheEnd() { useStringTable("localstr.plist"); }
};

// The white border of a frame, read off the frame: points just inside each
// edge, along its middle (clear of the rounded corners), must be white.
class PhotoFrameTest : public GameTest
{
protected:
    // The one notice shown answered with its OK, then the read ends with a
    // photo: no notice is left, and none comes.
    void answerNoticeThenEndRead(int id, const CCSize& shape)
    {
        AlertBox* box = AlertBox::topmost();
        ASSERT_NE(nullptr, box);
        tapNode(box->buttons().at(0));
        step(1);
        EXPECT_EQ(0, alertBoxesShown());
        photoBeingRead = 0;
        CCSprite* photo = redPhoto(id, shape);
        ASSERT_NE(nullptr, photo);
        ASSERT_TRUE(handOverPhoto(photo, id));
        stepSeconds(0.5);
        EXPECT_EQ(0, alertBoxesShown());
    }
    // The first-use hints seen already, so that none stands over the frames.
    void hintsSeen()
    {
        for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
            setIntPreference(key, 2);
        }
    }
    // A portrait and a landscape photo, painted red, as the picker scales
    // them for the test.
    static CCSprite* redPhoto(int id, const CCSize& shape)
    {
        CCSprite* photo = CCSprite::create("facebg3.png");
        if (!photo) return nullptr;
        photo->setTextureRect(CCRect(0, 0, shape.width, shape.height));
        photo->setColor(ccc3(255, 0, 0));
        photo->setScale(pickedPhotoScale(id, shape.width, shape.height));
        return photo;
    }
    const CCSize shapes[2] = {CCSize(120, 200), CCSize(200, 120)};

    void expectWhiteBorder(const CCRect& frame, float border)
    {
        const float in = border / 2;
        for (float along : {-0.25f, 0.0f, 0.25f}) {
            const float x = (frame.getMinX() + frame.getMaxX()) / 2 + along * frame.size.width;
            const float y = (frame.getMinY() + frame.getMaxY()) / 2 + along * frame.size.height;
            const CCPoint points[4] = {CCPoint(x, frame.getMaxY() - in), CCPoint(x, frame.getMinY() + in),
                                       CCPoint(frame.getMinX() + in, y), CCPoint(frame.getMaxX() - in, y)};
            for (const CCPoint& p : points) {
                basalt::test::Pixel seen = pixelAt(p);
                EXPECT_TRUE(seen.r > 235 && seen.g > 235 && seen.b > 235)
                    << "(" << p.x << ", " << p.y << ") " << basalt::test::toString(seen);
            }
        }
    }
};

TEST_F(PhotoFrameTest, PhotosStayInsideTheFramesWhiteBorder)
{
    for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
        setIntPreference(key, 2);
    }
    // The frames given a photo; our child's analysis then draws its result
    // picture in the lower frame.
    const struct
    {
        int id;
        std::vector<int> frames;
        int analyse;
    } cases[] = {{30, {20, 21, 22}, 0}, {35, {20, 21}, 3}, {31, {20}, 0}};
    for (const auto& c : cases) {
        for (const CCSize& shape : shapes) {
            SCOPED_TRACE(c.id);
            SCOPED_TRACE(shape.width);
            currentGameId = c.id;
            PhotoTestLayer* test = start<PhotoTestLayer>(c.id);
            ASSERT_NE(nullptr, test);
            for (int frame : c.frames) {
                press(test, frame);
                press(test, 1);
                CCSprite* photo = redPhoto(c.id, shape);
                ASSERT_NE(nullptr, photo);
                ASSERT_TRUE(handOverPhoto(photo, c.id));
            }
            std::vector<int> checked = c.frames;
            if (c.analyse) {
                press(test, c.analyse);
                stepSeconds(2.1);
                ASSERT_FALSE(test->lastPicture().empty());
                checked.push_back(22);
            }
            step(1);
            for (int frame : checked) {
                SCOPED_TRACE(frame);
                expectWhiteBorder(worldBox(test->button(frame)), 10);
            }
            leave();
        }
    }
}

// From the pick until the photo or the album's alert, the frame being
// filled says that its photo is being read: a dark line, readable, inside
// the frame in place of its caption; then the photo, or the caption again.
TEST_F(PhotoFrameTest, WhileAPickedPhotoIsReadItsFrameSaysSo)
{
    for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
        setIntPreference(key, 2);
    }
    for (int id = 29; id <= 35; ++id) {
        for (bool photoComes : {true, false}) {
            SCOPED_TRACE(id);
            SCOPED_TRACE(photoComes ? "photo" : "alert");
            currentGameId = id;
            PhotoTestLayer* test = start<PhotoTestLayer>(id);
            ASSERT_NE(nullptr, test);
            press(test, 20);
            press(test, 1);
            step(1);
            CCLabelTTF* line = test->getReadingLine();
            ASSERT_NE(nullptr, line);
            EXPECT_EQ(0, pixelsDrawnBy(line));
            // The frame's caption, where the test has one.
            std::vector<CCNode*> captions;
            const CCRect frameBox = worldBox(test->button(20));
            CCArray* children = test->getChildren();
            for (unsigned int i = 0; i < children->count(); ++i) {
                auto* label = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i));
                if (label && label != line && label->isVisible() &&
                    frameBox.containsPoint(label->convertToWorldSpace(CCPoint(0, 0)))) {
                    captions.push_back(label);
                }
            }
            // The platform has begun to read the photo.
            photoBeingRead = 1;
            step(1);
            EXPECT_STREQ(localizedString("readingphoto"), line->getString());
            EXPECT_GT(pixelsDrawnBy(line), 0);
            EXPECT_GE(inkContrast(line), 4.5);
            const CCRect frame = worldBox(test->button(20)), box = worldBox(line);
            EXPECT_TRUE(frame.containsPoint(box.origin) && frame.containsPoint(CCPoint(box.getMaxX(), box.getMaxY())))
                << box.origin.x << ", " << box.origin.y << " " << box.size.width << " x " << box.size.height;
            for (CCNode* caption : captions) EXPECT_FALSE(caption->isVisible());
            // Read: the photo, or the alert (no photo).
            photoBeingRead = 0;
            if (photoComes) {
                CCSprite* photo = redPhoto(id, shapes[0]);
                ASSERT_NE(nullptr, photo);
                ASSERT_TRUE(handOverPhoto(photo, id));
            }
            step(1);
            EXPECT_EQ(0, pixelsDrawnBy(line));
            for (CCNode* caption : captions) EXPECT_EQ(!photoComes, caption->isVisible());
            leave();
        }
    }
}

// A photo goes to the frame it was picked for, whatever frame is tapped
// while it is read, read off the drawn frames: the reading line stays in
// the frame picked for; then that frame shows the photo (or, when the read
// gives none, its name again) and the frame tapped meanwhile stays empty
// with its name, its album and camera still open over it.
TEST_F(PhotoFrameTest, APhotoGoesToTheFrameItWasPickedForWhateverIsTappedWhileItIsRead)
{
    for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
        setIntPreference(key, 2);
    }
    const char* const names[3] = {"Dad", "Mom", "Child"};
    const struct
    {
        int id, picked, tapped;
    } cases[] = {{30, 20, 21}, {30, 21, 20}, {30, 20, 22}, {30, 22, 21}, {35, 20, 21}, {35, 21, 20}};
    for (const auto& c : cases) {
        for (bool photoComes : {true, false}) {
            SCOPED_TRACE(std::to_string(c.id) + ": picked for " + std::to_string(c.picked) + ", " +
                         std::to_string(c.tapped) + " tapped, " + (photoComes ? "photo" : "alert"));
            currentGameId = c.id;
            PhotoTestLayer* test = start<PhotoTestLayer>(c.id);
            ASSERT_NE(nullptr, test);
            auto frameName = [&](int frame) {
                return findNode([&](CCNode* n) {
                    auto* label = dynamic_cast<CCLabelTTF*>(n);
                    return label && n->getParent() == test && std::string(label->getString()) == names[frame - 20];
                });
            };
            CCNode* pickedName = frameName(c.picked);
            CCNode* tappedName = frameName(c.tapped);
            ASSERT_NE(nullptr, pickedName);
            ASSERT_NE(nullptr, tappedName);
            press(test, c.picked);
            press(test, 1);
            photoBeingRead = 1;  // the platform has begun to read it
            step(1);
            press(test, c.tapped);
            step(1);
            const CCRect pickedFrame = worldBox(test->button(c.picked));
            const CCRect tappedFrame = worldBox(test->button(c.tapped));
            const CCRect line = worldBox(test->getReadingLine());
            EXPECT_GT(pixelsDrawnBy(test->getReadingLine()), 0);
            EXPECT_TRUE(pickedFrame.containsPoint(
                CCPoint((line.getMinX() + line.getMaxX()) / 2, (line.getMinY() + line.getMaxY()) / 2)));
            EXPECT_FALSE(pickedName->isVisible());
            EXPECT_TRUE(tappedName->isVisible());

            photoBeingRead = 0;
            if (photoComes) {
                CCSprite* photo = redPhoto(c.id, shapes[0]);
                ASSERT_NE(nullptr, photo);
                ASSERT_TRUE(handOverPhoto(photo, c.id));
            }
            step(1);
            auto red = [&](const CCRect& frame) {
                const basalt::test::Pixel p = pixelDrawnAt(
                    CCPoint((frame.getMinX() + frame.getMaxX()) / 2, (frame.getMinY() + frame.getMaxY()) / 2));
                return p.r > 150 && p.g < 90 && p.b < 90;
            };
            EXPECT_EQ(photoComes, red(pickedFrame));
            EXPECT_FALSE(red(tappedFrame));
            EXPECT_EQ(photoComes, test->isSlotFilled(c.picked - 20));
            EXPECT_FALSE(test->isSlotFilled(c.tapped - 20));
            EXPECT_EQ(!photoComes, pickedName->isVisible());
            EXPECT_TRUE(tappedName->isVisible());
            EXPECT_EQ(0, pixelsDrawnBy(test->getReadingLine()));
            EXPECT_TRUE(test->getPickerGroup()->isVisible());

            // The next photo goes to the frame tapped last.
            press(test, 1);
            CCSprite* next = redPhoto(c.id, shapes[1]);
            ASSERT_NE(nullptr, next);
            ASSERT_TRUE(handOverPhoto(next, c.id));
            step(1);
            EXPECT_TRUE(red(tappedFrame));
            EXPECT_TRUE(test->isSlotFilled(c.tapped - 20));
            leave();
        }
    }
}

// While a picked photo is read, another pick (album or camera) is refused
// on screen, in the table's language, and in one line of the log; the
// platform is not asked, and the photo being read still comes.
TEST_F(PhotoFrameTest, APickWhileAPhotoIsReadIsRefusedOnScreen)
{
    for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
        setIntPreference(key, 2);
    }
    struct EnglishAtTheEnd
    {
        ~EnglishAtTheEnd() { useStringTable("localstr.plist"); }
    } english;
    for (const char* file : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(file)) << file;
        const bool chinese = std::string(file) == "localstr_ch_s.plist";
        for (int id : {30, 35, 32}) {
            for (int pick : {1, 2}) {
                SCOPED_TRACE(std::string(file) + " " + std::to_string(id) + (pick == 1 ? " album" : " camera"));
                currentGameId = id;
                PhotoTestLayer* test = start<PhotoTestLayer>(id);
                ASSERT_NE(nullptr, test);
                press(test, 20);
                press(test, 1);
                photoBeingRead = 1;
                step(1);
                if (id != 32) press(test, 21);
                platform().log.clear();
                std::vector<std::string> log = basalt::test::loggedLines([&] { press(test, pick); });
                ASSERT_EQ(1u, log.size());
                EXPECT_NE(std::string::npos, log[0].find("still being read")) << log[0];
                EXPECT_TRUE(platform().starting("pickPhoto").empty());
                EXPECT_TRUE(platform().starting("takePhoto").empty());
                AlertBox* box = AlertBox::topmost();
                ASSERT_NE(nullptr, box);
                EXPECT_EQ(chinese ? "还在读取照片" : "Still reading a photo", box->title());
                EXPECT_EQ(chinese ? "请等上一张照片显示出来，再选下一张。"
                                  : "Wait until the photo picked before shows, then choose the next one.",
                          box->message());
                step(1);
                EXPECT_GT(pixelsDrawnBy(box->titleLabel()), 0);
                tapNode(box->buttons().at(0));
                step(1);
                EXPECT_EQ(nullptr, AlertBox::topmost());
                photoBeingRead = 0;
                CCSprite* photo = redPhoto(id, shapes[0]);
                ASSERT_NE(nullptr, photo);
                ASSERT_TRUE(handOverPhoto(photo, id));
                EXPECT_TRUE(test->isSlotFilled(0));
                leave();
            }
        }
    }
}

// Analyse while a picked photo is read, pressed as a player does: the
// frame the photo goes to is not empty. One notice, in the table's
// language, and one log line say that the photo is still being read; no
// frame is outlined and nothing is analysed. Answered once, the notice is
// gone for good: no notice comes when the read ends. Then Analyse analyses
// (or, with another frame still empty, names that one).
TEST_F(PhotoFrameTest, AnalyseWhileAPhotoIsReadSaysItIsStillReadAndAnalysesOnceItCame)
{
    hintsSeen();
    setBoolPreference("hasrate100", true);
    EnglishTableAtTheEnd english;
    const struct
    {
        int id;
        int analyse;              // the tag of the analyse button pressed
        std::vector<int> frames;  // the frames the analysis needs
        int read;                 // the frame whose photo is being read
    } cases[] = {
        {29, 6, {20}, 20}, {30, 6, {20, 21, 22}, 20}, {30, 6, {20, 21, 22}, 22},
        {31, 3, {20}, 20}, {32, 3, {20}, 20},         {33, 3, {20}, 20},
        {34, 3, {20}, 20}, {35, 3, {20, 21}, 20},     {35, 4, {20, 21}, 21},
    };
    for (const char* file : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(file)) << file;
        const bool chinese = std::string(file) == "localstr_ch_s.plist";
        for (const auto& c : cases) {
            for (bool othersFilled : {false, true}) {
                SCOPED_TRACE(std::string(file) + " " + std::to_string(c.id) + ": frame " + std::to_string(c.read) +
                             " read, analyse " + std::to_string(c.analyse) +
                             (othersFilled ? ", the other frames filled" : ", the other frames empty"));
                currentGameId = c.id;
                PhotoTestLayer* test = start<PhotoTestLayer>(c.id);
                ASSERT_NE(nullptr, test);
                auto pickFor = [&](int frame) {
                    if (test->rules().pickerFromFrame) {
                        tapNode(test->button(frame));
                        step(1);
                    }
                    tapNode(test->button(kAlbumButtonTag));
                    step(1);
                };
                auto fill = [&](int frame) {
                    pickFor(frame);
                    CCSprite* photo = redPhoto(c.id, shapes[0]);
                    ASSERT_NE(nullptr, photo);
                    ASSERT_TRUE(handOverPhoto(photo, c.id));
                    step(1);
                };
                if (othersFilled) {
                    for (int frame : c.frames) {
                        if (frame != c.read) fill(frame);
                    }
                }
                const int analysed = test->analysisCount();
                pickFor(c.read);
                photoBeingRead = 1;  // the platform has begun to read it
                step(1);
                ASSERT_GT(pixelsDrawnBy(test->getReadingLine()), 0);

                std::vector<std::string> log = basalt::test::loggedLines([&] { tapNode(test->button(c.analyse)); });
                ASSERT_EQ(1u, log.size());
                EXPECT_NE(std::string::npos, log[0].find("still being read")) << log[0];
                EXPECT_EQ(1, alertBoxesShown());
                AlertBox* box = AlertBox::topmost();
                ASSERT_NE(nullptr, box);
                EXPECT_EQ(chinese ? "还在读取照片" : "Still reading a photo", box->title());
                EXPECT_EQ(chinese ? "请等照片显示在相框里，再试一次。"
                                  : "Wait until the photo being read shows in its frame, then try again.",
                          box->message());
                step(1);
                EXPECT_GT(pixelsDrawnBy(box->messageLabel()), 0);
                keepPicture(*this, "analyse-while-read-" + std::to_string(c.id) + "-" + std::to_string(c.read) +
                                       (chinese ? "-zh" : "-en") + ".png");
                EXPECT_EQ(nullptr, test->getNeededFrameMark());
                EXPECT_EQ(-1, test->getNeededSlot());
                EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
                EXPECT_EQ(analysed, test->analysisCount());

                // The read ends: the photo fills its frame, and the notice
                // answered stays closed.
                answerNoticeThenEndRead(c.id, shapes[1]);
                EXPECT_TRUE(test->isSlotFilled(c.read - 20));
                EXPECT_EQ(0, pixelsDrawnBy(test->getReadingLine()));

                tapNode(test->button(c.analyse));
                step(1);
                if (othersFilled || c.frames.size() == 1) {
                    EXPECT_EQ(0, alertBoxesShown());
                    EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
                    EXPECT_EQ(analysed + 1, test->analysisCount());
                } else {
                    // Another frame is still empty: that one is named.
                    EXPECT_EQ(1, alertBoxesShown());
                    EXPECT_NE(-1, test->getNeededSlot());
                    EXPECT_NE(c.read - 20, test->getNeededSlot());
                    EXPECT_EQ(analysed, test->analysisCount());
                }
                stepSeconds(2.1);
                leave();
            }
        }
    }
}

// Two presses that reach the screen in one touch report while a photo is
// read (two fingers at once: the first press's notice takes the touches
// only from the next report) bring one notice that the photo is still
// being read, not one under the other: one OK closes it, and no notice
// comes when the read ends.
TEST_F(PhotoFrameTest, PressesInOneReportWhileAPhotoIsReadBringOneNotice)
{
    hintsSeen();
    setBoolPreference("hasrate100", true);
    EnglishTableAtTheEnd english;
    const struct
    {
        int id;
        int first, second;  // the buttons pressed together
    } cases[] = {
        {30, kAlbumButtonTag, kAlbumButtonTag},
        {30, kAlbumButtonTag, kCameraButtonTag},
        {30, 6, kAlbumButtonTag},
        {30, 6, 6},
        {35, kAlbumButtonTag, kCameraButtonTag},
        {35, 3, 4},
        {32, 3, kAlbumButtonTag},
    };
    for (const char* file : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(file)) << file;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(c.id) + ": " + std::to_string(c.first) + " and " +
                         std::to_string(c.second));
            currentGameId = c.id;
            PhotoTestLayer* test = start<PhotoTestLayer>(c.id);
            ASSERT_NE(nullptr, test);
            tapNode(test->button(20));
            tapNode(test->button(kAlbumButtonTag));
            photoBeingRead = 1;
            step(1);
            auto centre = [](CCNode* node) {
                const CCRect box = worldBox(node);
                return CCPoint((box.getMinX() + box.getMaxX()) / 2, (box.getMinY() + box.getMaxY()) / 2);
            };
            tap(std::vector<Touch>{{0, centre(test->button(c.first))}, {1, centre(test->button(c.second))}});
            step(1);
            EXPECT_EQ(1, alertBoxesShown());
            AlertBox* box = AlertBox::topmost();
            ASSERT_NE(nullptr, box);
            EXPECT_EQ(std::string(localizedString("photobusy")), box->title());
            answerNoticeThenEndRead(c.id, shapes[0]);
            EXPECT_TRUE(test->isSlotFilled(0));
            leave();
        }
    }
}

// The notice that a photo is still being read goes when the read ends,
// whether the notice is answered or not: Album, Camera or Analyse pressed
// while a photo is read, the notice left open, then the read ends with the
// photo shown, or refused with the album's alert over the notice; once
// that alert is answered nothing is left on screen, in both languages: no
// alert box, and the screen drawn as it was before the notice (the dimmed
// backdrop of any box covers its corners).
TEST_F(PhotoFrameTest, TheBusyNoticeGoesWithTheReadItSpokeOf)
{
    hintsSeen();
    setBoolPreference("hasrate100", true);
    EnglishTableAtTheEnd english;
    const struct
    {
        int id;
        int pressed;  // the button pressed while the photo is read
    } cases[] = {{30, kAlbumButtonTag}, {30, 6}, {35, kCameraButtonTag}, {35, 3}};
    for (const char* file : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(file)) << file;
        const bool chinese = std::string(file) == "localstr_ch_s.plist";
        for (const auto& c : cases) {
            for (bool shown : {true, false}) {
                const std::string name = std::to_string(c.id) + "-" + std::to_string(c.pressed) +
                                         (shown ? "-shown" : "-refused") + (chinese ? "-zh" : "-en");
                SCOPED_TRACE(file + std::string(" ") + name);
                currentGameId = c.id;
                PhotoTestLayer* test = start<PhotoTestLayer>(c.id);
                ASSERT_NE(nullptr, test);
                tapNode(test->button(20));
                step(1);
                tapNode(test->button(kAlbumButtonTag));
                photoBeingRead = 1;  // the platform has begun to read it
                step(1);
                const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
                const CCPoint origin = CCDirector::sharedDirector()->getVisibleOrigin();
                const CCPoint corners[4] = {origin + CCPoint(4, 4), origin + CCPoint(visible.width - 4, 4),
                                            origin + CCPoint(4, visible.height - 4),
                                            origin + CCPoint(visible.width - 4, visible.height - 4)};
                std::vector<basalt::test::Pixel> before;
                for (const CCPoint& p : corners) before.push_back(pixelDrawnAt(p));

                tapNode(test->button(c.pressed));
                step(1);
                ASSERT_EQ(1, alertBoxesShown());
                AlertBox* notice = AlertBox::topmost();
                ASSERT_NE(nullptr, notice);
                EXPECT_EQ(std::string(localizedString("photobusy")), notice->title());
                EXPECT_NE(basalt::test::toString(before[0]), basalt::test::toString(pixelDrawnAt(corners[0])));
                keepPicture(*this, "busy-notice-" + name + "-1-notice.png");

                // The read ends as the platform ends it: the flag down, then
                // the photo handed over, or the album's alert shown.
                photoBeingRead = 0;
                if (shown) {
                    CCSprite* photo = redPhoto(c.id, shapes[0]);
                    ASSERT_NE(nullptr, photo);
                    ASSERT_TRUE(handOverPhoto(photo, c.id));
                } else {
                    AlertBox::show(localizedString("photounusable"),
                                   "photo.png: " + std::string(localizedString("reasonunreadable")),
                                   {localizedString("alertok")}, nullptr);
                }
                step(1);
                keepPicture(*this, "busy-notice-" + name + "-2-read-ended.png");
                if (!shown) {
                    AlertBox* refusal = AlertBox::topmost();
                    ASSERT_NE(nullptr, refusal);
                    EXPECT_EQ(std::string(localizedString("photounusable")), refusal->title());
                    tapNode(refusal->buttons().at(0));
                    step(1);
                }
                keepPicture(*this, "busy-notice-" + name + "-3-after-ok.png");
                EXPECT_EQ(0, alertBoxesShown());
                EXPECT_EQ(nullptr, AlertBox::topmost());
                for (size_t i = 0; i < 4; ++i) {
                    EXPECT_EQ(basalt::test::toString(before[i]), basalt::test::toString(pixelDrawnAt(corners[i])))
                        << "corner " << i;
                }
                EXPECT_EQ(shown, test->isSlotFilled(0));
                // And none comes later.
                stepSeconds(0.5);
                EXPECT_EQ(0, alertBoxesShown());
                leave();
            }
        }
    }
}

// The age test says in its frame that a picked photo is being read, as the
// other photo tests do: the same words, dark and readable, inside the
// portrait frame's white border, from the pick until the photo comes or
// the read gives none. A second pick meanwhile is refused with one notice,
// which, answered once, stays closed when the read ends.
TEST_F(PhotoFrameTest, TheAgeTestsFrameSaysThatItsPhotoIsBeingRead)
{
    setBoolPreference("hasrate100", true);
    EnglishTableAtTheEnd english;
    for (const char* file : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(file)) << file;
        const bool chinese = std::string(file) == "localstr_ch_s.plist";
        for (bool photoComes : {true, false}) {
            SCOPED_TRACE(std::string(file) + (photoComes ? ", photo" : ", no photo"));
            HelloWorld_Howold::s_analyses = 0;
            currentGameId = 25;
            HelloWorld_Howold* test = start<HelloWorld_Howold>(25);
            ASSERT_NE(nullptr, test);
            ASSERT_NE(nullptr, test->getPortraitFrame());
            CCLabelTTF* line = test->getReadingLine();
            ASSERT_NE(nullptr, line);
            platform().log.clear();
            tapNode(test->button(kAlbumButtonTag));
            step(1);
            EXPECT_EQ(1u, platform().starting("pickPhoto").size());
            EXPECT_EQ(0, pixelsDrawnBy(line));

            photoBeingRead = 1;  // the platform has begun to read it
            step(1);
            EXPECT_EQ(chinese ? "读取照片……" : "Reading photo...", std::string(line->getString()));
            EXPECT_GT(pixelsDrawnBy(line), 0);
            EXPECT_GE(inkContrast(line), 4.5);
            keepPicture(*this, std::string("age-test-reading-") + (chinese ? "zh" : "en") + ".png");
            // Inside the frame's white border (14 points and its inner
            // outline).
            const CCRect outer = worldBox(test->getPortraitFrame());
            const CCRect inside(outer.origin.x + kPortraitFrameInside, outer.origin.y + kPortraitFrameInside,
                                outer.size.width - 2 * kPortraitFrameInside,
                                outer.size.height - 2 * kPortraitFrameInside);
            const CCRect box = worldBox(line);
            EXPECT_TRUE(inside.containsPoint(box.origin) && inside.containsPoint(CCPoint(box.getMaxX(), box.getMaxY())))
                << box.origin.x << ", " << box.origin.y << " " << box.size.width << " x " << box.size.height;

            tapNode(test->button(kAlbumButtonTag));
            step(1);
            EXPECT_EQ(1u, platform().starting("pickPhoto").size());
            EXPECT_EQ(1, alertBoxesShown());
            AlertBox* box2 = AlertBox::topmost();
            ASSERT_NE(nullptr, box2);
            EXPECT_EQ(chinese ? "还在读取照片" : "Still reading a photo", box2->title());
            tapNode(box2->buttons().at(0));
            step(1);
            EXPECT_EQ(0, alertBoxesShown());

            photoBeingRead = 0;
            if (photoComes) {
                CCSprite* photo = redPhoto(25, shapes[0]);
                ASSERT_NE(nullptr, photo);
                photo->setPosition(test->screenCenter);
                ASSERT_TRUE(handOverPhoto(photo, 25));
            }
            stepSeconds(0.5);
            EXPECT_EQ(0, pixelsDrawnBy(line));
            EXPECT_EQ(0, alertBoxesShown());
            leave();
        }
    }
}

TEST_F(PhotoFrameTest, PlaceholderFigureStaysInsideItsFrame)
{
    {
        currentGameId = 25;
        HelloWorld_Howold* test = start<HelloWorld_Howold>(25);
        ASSERT_NE(nullptr, test);
        step(1);
        // The frame picture, 420 wide.
        CCNode* frame = findNode(
            [](CCNode* n) { return dynamic_cast<CCSprite*>(n) && n->getContentSize().width == 420; });
        ASSERT_NE(nullptr, frame);
        expectWhiteBorder(worldBox(frame), 14);
        leave();
    }
    {
        currentGameId = 29;
        HelloWorld_NoGirlfriend* test = start<HelloWorld_NoGirlfriend>(29);
        ASSERT_NE(nullptr, test);
        step(1);
        ui::Button* frame = test->button(20);
        ASSERT_NE(nullptr, frame);
        expectWhiteBorder(worldBox(frame), 14 * frame->getScale());
        leave();
    }
}

// Around a photo (or result picture) that does not fill its frame, the
// frame shows only its plain inside, read off the drawn frame: none of the
// placeholder figure, the "+", the caption or the frame's name.
TEST_F(PhotoFrameTest, AroundAPhotoTheFrameShowsOnlyItsPlainInside)
{
    for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
        setIntPreference(key, 2);
    }
    struct Shown
    {
        CCRect frame;
        float border, corner;  // of the frame picture, scaled as shown
        CCNode* picture;
    };
    const struct
    {
        int id;
        std::vector<int> frames;  // slot frames given a photo
        int analyse;
    } cases[] = {{25, {}, 0}, {29, {}, 0}, {30, {20, 21, 22}, 0}, {32, {20}, 0}, {35, {20, 21}, 3}};
    for (const auto& c : cases) {
        for (const CCSize& shape : shapes) {
            SCOPED_TRACE(c.id);
            SCOPED_TRACE(shape.width);
            currentGameId = c.id;
            auto photo = [&] { return redPhoto(c.id, shape); };
            std::vector<Shown> shown;
            if (c.id == 25) {
                HelloWorld_Howold* test = start<HelloWorld_Howold>(25);
                ASSERT_NE(nullptr, test);
                ASSERT_NE(nullptr, test->getPortraitFrame());
                CCSprite* p = photo();
                ASSERT_NE(nullptr, p);
                p->setPosition(test->screenCenter);
                ASSERT_TRUE(handOverPhoto(p, 25));
                // As when the analysis has answered: no overlay over the frame.
                test->getWaitingOverlay()->setVisible(false);
                shown.push_back({worldBox(test->getPortraitFrame()), 15.5f, 20, p});
            } else if (c.id == 29) {
                HelloWorld_NoGirlfriend* test = start<HelloWorld_NoGirlfriend>(29);
                ASSERT_NE(nullptr, test);
                CCSprite* p = photo();
                ASSERT_TRUE(handOverPhoto(p, 29));
                ui::Button* frame = test->button(20);
                ASSERT_NE(nullptr, frame);
                shown.push_back({worldBox(frame), 15.5f * frame->getScale(), 20 * frame->getScale(), p});
            } else {
                PhotoTestLayer* test = start<PhotoTestLayer>(c.id);
                ASSERT_NE(nullptr, test);
                for (int frame : c.frames) {
                    press(test, frame);
                    press(test, 1);
                    CCSprite* p = photo();
                    ASSERT_TRUE(handOverPhoto(p, c.id));
                    shown.push_back({worldBox(test->button(frame)), 10, 16, p});
                }
                if (c.analyse) {
                    press(test, c.analyse);
                    stepSeconds(2.1);
                    ASSERT_FALSE(test->lastPicture().empty());
                    shown.push_back({worldBox(test->button(22)), 10, 16, test->getChildByTag(102)});
                }
            }
            step(1);
            pixelAt(CCPoint(0, 0));  // draws the frame
            const std::vector<uint8_t> drawn = basalt::test::HeadlessGL::instance().readAll();
            const int width = basalt::test::HeadlessGL::instance().width();
            const int height = basalt::test::HeadlessGL::instance().height();
            auto at = [&](float x, float y) {
                const CCPoint f = toFramePixel(CCPoint(x, y));
                const int px = std::max(0, std::min(width - 1, static_cast<int>(f.x)));
                const int py = std::max(0, std::min(height - 1, static_cast<int>(f.y)));
                const uint8_t* p = &drawn[(static_cast<size_t>(py) * width + px) * 4];
                return basalt::test::Pixel{p[0], p[1], p[2], 255};
            };
            for (const Shown& s : shown) {
                ASSERT_NE(nullptr, s.picture);
                const CCRect& f = s.frame;
                // The plain inside, just inside the top left corner's curve.
                const basalt::test::Pixel inside = at(f.getMinX() + s.border + s.corner / 2,
                                                      f.getMaxY() - s.border - s.corner / 2);
                CCRect picture = worldBox(s.picture);
                picture = CCRect(picture.getMinX() - 2, picture.getMinY() - 2, picture.size.width + 4,
                                 picture.size.height + 4);
                int marks = 0;
                std::string first;
                // Across the inside, clear of the border and the corners.
                for (float y = f.getMinY() + s.border + 2; y < f.getMaxY() - s.border - 2; y += 1) {
                    for (float x = f.getMinX() + s.border + s.corner; x < f.getMaxX() - s.border - s.corner; x += 1) {
                        if (picture.containsPoint(CCPoint(x, y))) continue;
                        const basalt::test::Pixel p = at(x, y);
                        if (std::abs(p.r - inside.r) <= 4 && std::abs(p.g - inside.g) <= 4 &&
                            std::abs(p.b - inside.b) <= 4) {
                            continue;
                        }
                        if (marks++ == 0) {
                            first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                                    basalt::test::toString(p) + " on " + basalt::test::toString(inside);
                        }
                    }
                }
                EXPECT_EQ(0, marks) << "first at " << first;
            }
            leave();
        }
    }
}

// The first-use hint's line lies between the frames, touching none.
TEST_F(PhotoFrameTest, IntroHintKeepsOffTheFrames)
{
    for (int id : {32, 35}) {
        SCOPED_TRACE(id);
        for (const char* key : {"youchildhintTimes105", "ourchildhintTimes105"}) setIntPreference(key, 0);
        currentGameId = id;
        PhotoTestLayer* test = start<PhotoTestLayer>(id);
        ASSERT_NE(nullptr, test);
        ASSERT_NE(nullptr, test->getIntroHint());
        CCLayerColor* overlay = test->getIntroHint();
        CCNode* line = findNode(
            [overlay](CCNode* n) { return n->getParent() == overlay && dynamic_cast<CCLabelTTF*>(n); });
        ASSERT_NE(nullptr, line);
        const CCRect hint = worldBox(line);
        for (int frame : {20, 21, 22}) {
            if (ui::Button* b = test->button(frame)) {
                EXPECT_FALSE(hint.intersectsRect(worldBox(b))) << frame;
            }
        }
        leave();
    }
}

// Analyse with a frame still empty tells the player which photo is still
// needed, in the language of the string table and in one line of the log,
// and outlines that frame, read off the drawn screen, until a photo fills
// it; nothing is analysed meanwhile.
TEST_F(PhotoFrameTest, AnalyseWithAFrameStillEmptyNamesThePhotoNeededAndMarksItsFrame)
{
    for (const char* key : {"youchildhintTimes105", "kelmorhintTimes105", "ourchildhintTimes105"}) {
        setIntPreference(key, 2);
    }
    setBoolPreference("hasrate100", true);
    HelloWorld_NoGirlfriend::s_analyses = 0;
    // The table the app launched with comes back whatever happens here.
    struct EnglishAtTheEnd
    {
        ~EnglishAtTheEnd() { useStringTable("localstr.plist"); }
    } english;
    const struct
    {
        int id;
        std::vector<int> filled;
        int analyse;
        int empty;
        const char* english;
        const char* chinese;
    } cases[] = {
        {30,
         {20, 21},
         6,
         22,
         "The \"Child\" frame has no photo yet: tap it to choose one.",
         "\"Child\"相框还没有照片：请点它选一张。"},
        {32,
         {},
         3,
         20,
         "Your photo frame is still empty: tap it to choose a photo.",
         "相框里还没有你的照片：请点它选一张。"},
        {35,
         {20},
         4,
         21,
         "The \"Mom\" frame has no photo yet: tap it to choose one.",
         "\"Mom\"相框还没有照片：请点它选一张。"},
        {29,
         {},
         6,
         20,
         "Choose your photo first, with the album or the camera.",
         "请先用相册或相机按钮选一张你的照片。"},
    };
    for (const char* file : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(file)) << file;
        const bool chinese = std::string(file) == "localstr_ch_s.plist";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(c.id));
            currentGameId = c.id;
            PhotoTestLayer* test = start<PhotoTestLayer>(c.id);
            ASSERT_NE(nullptr, test);
            auto fill = [&](int frame) {
                press(test, frame);
                press(test, 1);
                CCSprite* photo = redPhoto(c.id, shapes[0]);
                ASSERT_NE(nullptr, photo);
                ASSERT_TRUE(handOverPhoto(photo, c.id));
            };
            for (int frame : c.filled) fill(frame);
            // The middle of the empty frame's top and left edges, just
            // outside them.
            const CCRect frame = worldBox(test->button(c.empty));
            const CCPoint edges[2] = {CCPoint((frame.getMinX() + frame.getMaxX()) / 2, frame.getMaxY() + 6),
                                      CCPoint(frame.getMinX() - 6, (frame.getMinY() + frame.getMaxY()) / 2)};
            basalt::test::Pixel before[2] = {pixelAt(edges[0]), pixelAt(edges[1])};

            std::vector<std::string> log = basalt::test::loggedLines([&] { press(test, c.analyse); });
            EXPECT_EQ(1u, log.size());
            EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
            AlertBox* box = AlertBox::topmost();
            ASSERT_NE(nullptr, box);
            EXPECT_EQ(chinese ? "还缺一张照片" : "A photo is missing", box->title());
            EXPECT_EQ(chinese ? c.chinese : c.english, box->message());
            tapNode(box->buttons().at(0));
            step(1);
            EXPECT_EQ(nullptr, AlertBox::topmost());
            EXPECT_EQ(c.empty - 20, test->getNeededSlot());
            for (const CCPoint& edge : edges) {
                basalt::test::Pixel marked = pixelAt(edge);
                EXPECT_TRUE(marked.r > 180 && marked.g < 90 && marked.b < 90)
                    << "(" << edge.x << ", " << edge.y << ") " << basalt::test::toString(marked);
            }

            fill(c.empty);
            step(1);
            EXPECT_EQ(nullptr, test->getNeededFrameMark());
            for (int i = 0; i < 2; ++i) {
                basalt::test::Pixel after = pixelAt(edges[i]);
                EXPECT_EQ(basalt::test::toString(before[i]), basalt::test::toString(after));
            }
            press(test, c.analyse);
            EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
            stepSeconds(2.1);
            leave();
        }
    }
}

}  // namespace
