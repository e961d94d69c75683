// Image view, check box, slider and loading bar: how their images fit the
// widget, and what touches and setters do to their state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/GUI/Slider.h"
#include "GUITestSupport.h"
#include "GUITouchFixture.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

using extension::CCScale9Sprite;

// Checks value widgets in two ways: by calling setters and reading the renderer's geometry, and by
// sending touches and reading an ordered event log. The setter tests use images of known size, so
// each expected scale, width or offset can be worked out from the image and the widget size. The
// touch tests build on the touch group fixture, with one listener writing strings into the same
// list its base class uses. Switching nine-slice on or off changes the renderer's type, so a
// renderer has to be fetched again after each switch.
class ValueWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        // Widgets made by create() belong to this pool and go when TearDown pops it, so the tests
        // release nothing themselves.
        CCPoolManager::sharedPoolManager()->push();
        wide = files.solidImage("wide.png", 64, 32, 255, 0, 0);
        bar = files.solidImage("bar.png", 200, 10, 0, 255, 0);
        track = files.solidImage("track.png", 300, 10, 0, 0, 255);
    }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
    ImageFolder files;
    std::string wide, bar, track;
};

TEST_F(ValueWidgetsTest, ImageViewFitsItsImage)
{
    ImageView* view = ImageView::create();
    view->loadTexture(wide.c_str());
    EXPECT_EQ(view->getSize(), CCSizeMake(64, 32)) << "content adaptation takes the image size";
    EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleX(), 1);

    view->ignoreContentAdaptWithSize(false);
    view->setSize(CCSizeMake(128, 128));
    // Each axis is stretched on its own: 128 / 64 = 2 across and 128 / 32 = 4 up, so the image's
    // proportions are not kept.
    EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(view->getVirtualRenderer()->getScaleY(), 4);

    view->ignoreContentAdaptWithSize(true);
    view->setCapInsets(CCRectMake(1, 1, 2, 2));
    view->setScale9Enabled(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize()) << "nine-slice turns content adaptation off";
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize()) << "and keeps it off";
    // Fetched after the switch, because the renderer is now a nine-slice sprite. The cast also
    // proves its type.
    CCScale9Sprite* nine = dynamic_cast<CCScale9Sprite*>(view->getVirtualRenderer());
    ASSERT_NE(nine, nullptr);
    view->setSize(CCSizeMake(128, 128));
    // A nine-slice renderer takes the widget size as its preferred size instead of being scaled.
    EXPECT_EQ(nine->getPreferredSize(), CCSizeMake(128, 128));
    EXPECT_TRUE(nine->getCapInsets().equals(CCRectMake(1, 1, 2, 2)));
    view->setFlipX(true);
    // The nine-slice sprite is mirrored by a negative scale, whereas the plain sprite below
    // carries a flip flag. The flip has to survive the change from one form to the other.
    EXPECT_FLOAT_EQ(nine->getScaleX(), -1);
    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize()) << "the earlier choice comes back";
    CCSprite* sprite = dynamic_cast<CCSprite*>(view->getVirtualRenderer());
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFlipX());
    // With content adaptation back on, the 128 by 128 set above gives way to the image size.
    EXPECT_EQ(view->getSize(), CCSizeMake(64, 32));
}

TEST_F(ValueWidgetsTest, LoadingBarPercentCutsTheImage)
{
    LoadingBar* fresh = LoadingBar::create();
    fresh->setPercent(30);
    EXPECT_EQ(fresh->getPercent(), 100) << "a bar without length ignores the percent";

    LoadingBar* loading = LoadingBar::create();
    loading->loadTexture(bar.c_str());
    CCSprite* sprite = static_cast<CCSprite*>(loading->getVirtualRenderer());
    // Values outside 0 to 100 are ignored and the old percent stays. The slider, by contrast,
    // clamps them.
    for (int bad : {101, -1}) {
        loading->setPercent(bad);
        EXPECT_EQ(loading->getPercent(), 100) << bad;
    }
    loading->setPercent(25);
    // 25 percent of the 200 pixel image is 50. The sprite is anchored at its left edge and placed
    // at -200 / 2 = -100, so it grows rightwards from the bar's left end.
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 50);
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0);
    EXPECT_FLOAT_EQ(sprite->getPosition().x, -100);
    loading->setDirection(LoadingBarTypeRight);
    // The same layout mirrored: anchored at the right edge, placed at +100, with the image
    // flipped.
    EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 1);
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 100);
    EXPECT_TRUE(sprite->isFlipX());
    loading->setPercent(0);
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 0);
    // Loading resets the visible part but not the stored percent, as the clone below still reads
    // 0.
    loading->loadTexture(bar.c_str());
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 200) << "a new image shows whole until set again";

    LoadingBar* nineBar = LoadingBar::create();
    nineBar->setScale9Enabled(true);
    nineBar->loadTexture(bar.c_str());
    nineBar->setSize(CCSizeMake(300, 20));
    nineBar->setPercent(40);
    // Nine-slice resizes instead of cutting: 40 percent of 300 is 120, at the full height of 20.
    EXPECT_EQ(static_cast<CCScale9Sprite*>(nineBar->getVirtualRenderer())->getPreferredSize(), CCSizeMake(120, 20));

    LoadingBar* copy = dynamic_cast<LoadingBar*>(loading->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPercent(), 0);
    EXPECT_EQ(copy->getDirection(), LoadingBarTypeRight);
}

TEST_F(ValueWidgetsTest, SliderPercentPlacesBallAndFill)
{
    Slider* slider = Slider::create();
    slider->loadBarTexture(bar.c_str());
    slider->loadProgressBarTexture(track.c_str());
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    // The ball's x is measured from the slider's centre, so the 200 pixel bar puts it between -100
    // and 100.
    EXPECT_FLOAT_EQ(slider->getBallNode()->getPosition().x, 100);
    slider->setPercent(-5);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_FLOAT_EQ(slider->getBallNode()->getPosition().x, -100);
    slider->setPercent(50);
    // The fill is cut from its own image, not the bar's: half of 300 is 150.
    EXPECT_FLOAT_EQ(static_cast<CCSprite*>(slider->getProgressRenderer())->getTextureRect().size.width, 150);

    slider->setScale9Enabled(true);
    slider->setCapInsetsBarRenderer(CCRectMake(1, 1, 1, 1));
    slider->setSize(CCSizeMake(200, 10));
    slider->setPercent(50);
    CCScale9Sprite* fill = static_cast<CCScale9Sprite*>(slider->getProgressRenderer());
    // With nine-slice on, the fill follows the slider's size instead of its image: half of 200 is
    // 100.
    EXPECT_FLOAT_EQ(fill->getPreferredSize().width, 100);
    EXPECT_FLOAT_EQ(fill->getPreferredSize().height, 10);

    Slider* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPercent(), 50);
}

// Listens to check boxes and sliders, keeping the widget touch events in
// the same list so their order shows.
class ValueListener : public Recorder
{
public:
    void onCheck(CCObject*, CheckBoxEventType type)
    {
        events.push_back(type == CHECKBOX_STATE_EVENT_SELECTED ? "selected" : "unselected");
    }
    void onSlide(CCObject* sender, SliderEventType)
    {
        // Reads the percent while the event is being delivered, so the log keeps the value at each
        // step and not just the last one.
        events.push_back("percent " + std::to_string(static_cast<Slider*>(sender)->getPercent()));
    }
};

// Adds a listener and two plain images to the touch group fixture, for tests that reach the
// widgets by touch.
class ValueWidgetTouchTest : public TouchGroupTest
{
protected:
    void SetUp() override
    {
        TouchGroupTest::SetUp();
        listener = new ValueListener();
        boxImage = files.solidImage("box.png", 40, 40, 255, 255, 255);
        barImage = files.solidImage("slider.png", 200, 20, 255, 255, 255);
    }
    void TearDown() override
    {
        listener->release();
        TouchGroupTest::TearDown();
    }
    ImageFolder files;
    ValueListener* listener = nullptr;
    std::string boxImage, barImage;
};

TEST_F(ValueWidgetTouchTest, CheckBoxToggles)
{
    CheckBox* box = CheckBox::create();
    box->setName("box");
    // The same image in all five places keeps the widget at 40 by 40 whichever renderer is
    // showing.
    box->loadTextures(boxImage.c_str(), boxImage.c_str(), boxImage.c_str(), boxImage.c_str(), boxImage.c_str());
    box->setPosition(ccp(100, 100));
    box->addTouchEventListener(listener, toucheventselector(ValueListener::onTouch));
    box->addEventListenerCheckBox(listener, checkboxselectedeventselector(ValueListener::onCheck));
    group->addWidget(box);
    EXPECT_EQ(box->getSize(), CCSizeMake(40, 40));

    run({{'b', ccp(100, 100)}, {'e', ccp(100, 100)}});
    // The toggle is reported after the touch end, so a touch listener hears of the release before
    // the check box listener hears of the new state.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"box:began", "box:ended", "selected"}));
    EXPECT_TRUE(box->getSelectedState());

    listener->events.clear();
    run({{'b', ccp(100, 100)}, {'m', ccp(300, 300)}, {'e', ccp(300, 300)}});
    EXPECT_EQ(listener->events, (std::vector<std::string>{"box:began", "box:moved"})) << "dragged out: no end";
    EXPECT_TRUE(box->getSelectedState());

    listener->events.clear();
    box->setSelectedState(false);
    EXPECT_TRUE(listener->events.empty()) << "setting the state reports nothing";

    // Selected again first, so that there is a cross to swap for its disabled form.
    box->setSelectedState(true);
    box->setBright(false);
    EXPECT_TRUE(box->renderer(CheckBox::kBoxDisabled)->isVisible());
    EXPECT_TRUE(box->renderer(CheckBox::kCrossDisabled)->isVisible());
    EXPECT_FALSE(box->renderer(CheckBox::kCross)->isVisible());
    box->setBright(true);
    EXPECT_TRUE(box->renderer(CheckBox::kCross)->isVisible());
    EXPECT_FALSE(box->renderer(CheckBox::kBoxDisabled)->isVisible());
}

TEST_F(ValueWidgetTouchTest, SliderFollowsTheTouch)
{
    Slider* slider = Slider::create();
    slider->setName("slider");
    slider->loadBarTexture(barImage.c_str());
    slider->setPosition(ccp(300, 300));  // the track spans x = 200 to 400
    slider->addEventListenerSlider(listener, sliderpercentchangedselector(ValueListener::onSlide));
    group->addWidget(slider);

    run({{'b', ccp(500, 300)}, {'e', ccp(500, 300)}});
    EXPECT_TRUE(listener->events.empty()) << "a touch beginning outside changes nothing";

    // The track starts at 200, so (350 - 200) / 200 gives 75 percent. No end is sent: the next run
    // carries on the same touch.
    run({{'b', ccp(350, 300)}});
    EXPECT_EQ(slider->getPercent(), 75);
    run({{'m', ccp(399.9f, 300)}, {'m', ccp(600, 300)}, {'e', ccp(600, 300)}});
    // 399.9 works out at 99.95 percent and is cut down to 99, not rounded up. 600 lies past the
    // track and is held at 100, and the release adds no further entry.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"percent 75", "percent 99", "percent 100"}));
    EXPECT_FLOAT_EQ(slider->getBallNode()->getPosition().x, 100);
}

}  // namespace
