// The button: how its images are fitted to its size, which image shows in
// which state, its zoom on press, its caption, failed images, and clones.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GUITestSupport.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// Draws buttons made from small solid-colour PNGs and checks them in two ways: by the size, scale
// and class of their renderers, and by the pixels left after drawing on black. The fixture writes
// the images afresh before each test, and placed() builds a button at (200, 200), where the state
// test samples the screen. Since each state's image has its own colour, one pixel tells which
// renderer was shown. Table-driven tests hold a setup function beside the expected result, and the
// loop under each table applies the steps in the order the button needs them.
class ButtonTest : public LabelTest
{
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        normal = images.solidImage("normal.png", 40, 40, 255, 0, 0);
        pressed = images.solidImage("pressed.png", 40, 40, 0, 255, 0);
        disabled = images.solidImage("disabled.png", 40, 40, 0, 0, 255);
        wide = images.solidImage("wide.png", 100, 50, 255, 0, 0);
    }
    void TearDown() override
    {
        LabelTest::TearDown();
        // The purge follows the base teardown, so textures whose last user goes there are dropped
        // from the shared cache too.
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    // Builds a button from three image paths, one for each state. A 40 pixel image centred at
    // (200, 200) covers 180 to 220 on both axes, so the sampled centre stays inside it at any
    // zoom.
    Button* placed(const std::string& n, const std::string& p, const std::string& d)
    {
        Button* b = Button::create();
        b->loadTextures(n.c_str(), p.c_str(), d.c_str());
        b->setPosition(ccp(200, 200));
        return b;
    }
    ImageFolder images;
    // Paths of the written files. The first three are 40 x 40 in red, green and blue; wide is 100
    // x 50, so a mix-up of width and height would show in the size checks.
    std::string normal, pressed, disabled, wide;
};

}  // namespace

// What size the button takes and how its three images are scaled into it.
TEST_F(ButtonTest, ImagesAreFittedToTheSize)
{
    struct Case
    {
        const char* what;
        std::function<void(Button*)> setUp;
        CCSize size;
        // Custom size over image size: 200 / 100 = 2 and 50 / 100 = 0.5. A nine-slice image stays
        // at 1 because it stretches through its preferred size instead.
        float imageScale;  // of every state's image
        bool scale9;
    };
    const std::vector<Case> cases = {
        {"adapts to the normal image", [](Button*) {}, CCSizeMake(100, 50), 1, false},
        {"stretched to a custom size",
         [](Button* b) {
             b->ignoreContentAdaptWithSize(false);
             b->setSize(CCSizeMake(200, 100));
         },
         CCSizeMake(200, 100), 2, false},
        {"custom size before the images",
         [](Button* b) {
             // No image is loaded yet, so the later load has to fit itself to the size already
             // set: 50 / 100 = 25 / 50 = 0.5.
             b->ignoreContentAdaptWithSize(false);
             b->setSize(CCSizeMake(50, 25));
         },
         CCSizeMake(50, 25), 0.5f, false},
        {"nine-slice at a custom size",
         [](Button* b) {
             // Nine-slice alone makes the custom size hold; adaptation is not switched off here.
             b->setScale9Enabled(true);
             b->setSize(CCSizeMake(200, 100));
         },
         CCSizeMake(200, 100), 1, true},
        {"nine-slice ignores adaptation",
         [](Button* b) {
             b->setScale9Enabled(true);
             b->setSize(CCSizeMake(200, 100));
             // Asking for adaptation while nine-slice is on must leave the 200 x 100 size alone.
             b->ignoreContentAdaptWithSize(true);
         },
         CCSizeMake(200, 100), 1, true},
        {"leaving nine-slice restores adaptation",
         [](Button* b) {
             b->setScale9Enabled(true);
             b->setSize(CCSizeMake(200, 100));
             // The size falls back to the image's 100 x 50 although 200 x 100 was the last size
             // set.
             b->setScale9Enabled(false);
         },
         CCSizeMake(100, 50), 1, false},
    };
    for (const Case& c : cases) {
        Button* b = Button::create();
        // The load order is picked by the case's text. If that text is changed in the table but
        // not here, the case quietly loads its images first and no longer tests a size set
        // beforehand.
        if (std::string(c.what) == "custom size before the images") {
            c.setUp(b);
            b->loadTextures(wide.c_str(), wide.c_str(), wide.c_str());
        } else {
            b->loadTextures(wide.c_str(), wide.c_str(), wide.c_str());
            c.setUp(b);
        }
        EXPECT_TRUE(b->getSize().equals(c.size))
            << c.what << ": " << b->getSize().width << " x " << b->getSize().height;
        EXPECT_EQ(b->isScale9Enabled(), c.scale9) << c.what;
        // Fetched only after the setup has run: nine-slice uses another class of renderer, so
        // switching it replaces the objects.
        CCNode* renderers[] = {b->getNormalRenderer(), b->getPressedRenderer(), b->getDisabledRenderer()};
        for (CCNode* image : renderers) {
            EXPECT_TRUE(scaleIs(image, c.imageScale, c.imageScale)) << c.what << ": " << image->getScaleX();
            if (c.scale9) {
                CCScale9Sprite* nine = dynamic_cast<CCScale9Sprite*>(image);
                // A failed cast ends the whole test here, before the null pointer is used on the
                // next line.
                ASSERT_NE(nine, nullptr) << c.what;
                EXPECT_TRUE(nine->getPreferredSize().equals(c.size)) << c.what;
            } else {
                EXPECT_NE(dynamic_cast<CCSprite*>(image), nullptr) << c.what;
            }
        }
    }
}

// The caption's position is measured from the widget's anchor point: (100, 50), half of 200 x 100,
// with the anchor at the corner, and (0, 0) with the anchor in the middle. The second half draws
// the button to confirm that the caption lands on the button's own position.
TEST_F(ButtonTest, TheCaptionSitsAtTheCentreOfTheBox)
{
    Button* b = Button::create();
    b->ignoreContentAdaptWithSize(false);
    b->setSize(CCSizeMake(200, 100));
    b->setAnchorPoint(CCPointZero);
    EXPECT_TRUE(b->getTitleRenderer()->getPosition().equals(ccp(100, 50)));
    b->setAnchorPoint(ccp(0.5f, 0.5f));
    EXPECT_TRUE(b->getTitleRenderer()->getPosition().equals(CCPointZero));

    b->setTitleText("Go");
    b->setTitleFontSize(30);
    b->setTitleFontName("DejaVu Sans");
    b->setTitleColor(ccc3(0, 255, 0));
    b->setPosition(ccp(320, 480));
    drawOnBlack(b);
    // No image is loaded, so all ink comes from the caption and must be far narrower than the 200
    // wide box.
    InkBox ink = inkBounds();
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.centerX(), 320, 3) << ink;
    // The vertical tolerance is wider because "Go" has no descender, so its ink need not lie in
    // the middle of its text line.
    EXPECT_NEAR(ink.centerY(), 480, 8) << ink;
    EXPECT_LT(ink.width(), 60) << "only the caption is drawn";
    EXPECT_EQ(b->getTitleRenderer()->getDisplayedColor().g, 255);
    // The title colour has red 0, so a red of 255 here shows that it was not written into the
    // label's own colour.
    EXPECT_EQ(b->getTitleRenderer()->getColor().r, 255) << "the caption's own colour stays white";
}

// The image shown in each state, read from the pixels.
TEST_F(ButtonTest, EachStateShowsItsImage)
{
    // The gray is the red image darkened to 166; green and blue stay 0 because the image has none.
    const Pixel red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255}, black = {0, 0, 0, 255},
                gray = {166, 0, 0, 255};
    // Building and changing state are separate functions because the loop calls onEnter() between
    // them; a zoom started by the state change then has a running node to act on.
    struct Case
    {
        const char* what;
        std::function<Button*()> make;
        std::function<void(Button*)> state;
        Pixel centre;
        // An unzoomed image is 40 wide; a zoomed one is 40 * 1.1 = 44.
        int inkWidth;  // 0: nothing drawn
    };
    auto none = [](Button*) {};
    const std::vector<Case> cases = {
        {"normal", [&] { return placed(normal, pressed, disabled); }, none, red, 40},
        {"pressed", [&] { return placed(normal, pressed, disabled); }, [](Button* b) { b->setFocused(true); }, green,
         40},
        {"released", [&] { return placed(normal, pressed, disabled); },
         [](Button* b) {
             b->setFocused(true);
             b->setFocused(false);
         },
         red, 40},
        {"disabled", [&] { return placed(normal, pressed, disabled); }, [](Button* b) { b->setBright(false); }, blue,
         40},
        {"disabled while pressed", [&] { return placed(normal, pressed, disabled); },
         [](Button* b) {
             // The disabled image must win over the pressed one, whose focus is still set.
             b->setFocused(true);
             b->setBright(false);
         },
         blue, 40},
        {"disabled without an image", [&] { return placed(normal, normal, ""); },
         [](Button* b) { b->setBright(false); }, black, 0},
        {"pressed with zoom",
         [&] {
             Button* b = placed(normal, pressed, disabled);
             b->setPressedActionEnabled(true);
             return b;
         },
         [](Button* b) { b->setFocused(true); }, green, 44},
        {"released after zoom",
         [&] {
             Button* b = placed(normal, pressed, disabled);
             b->setPressedActionEnabled(true);
             return b;
         },
         [](Button* b) {
             // Both changes come before the scheduler ticks, so the return to scale 1 must prevail
             // over the zoom begun just before it.
             b->setFocused(true);
             b->setFocused(false);
         },
         red, 40},
        {"pressed without a pressed image grows", [&] { return placed(normal, "", disabled); },
         [](Button* b) { b->setFocused(true); }, red, 44},
        {"pressed without a pressed image, nine-slice, turns gray",
         [&] {
             // Without a pressed image a nine-slice button darkens instead of growing, so the
             // width stays 40. The size equals the image's, which keeps the expected width the
             // same as in the plain cases.
             Button* b = placed(normal, "", disabled);
             b->setScale9Enabled(true);
             b->setSize(CCSizeMake(40, 40));
             return b;
         },
         [](Button* b) { b->setFocused(true); }, gray, 40},
        {"tinted by the widget colour", [&] { return placed(normal, pressed, disabled); },
         [](Button* b) {
             // The tint multiplies the red image: 255 * 128 / 255 = 128. Pressing and releasing
             // afterwards checks that the release does not put the colour back to white.
             b->setColor(ccc3(128, 255, 255));
             b->setFocused(true);
             b->setFocused(false);
         },
         Pixel{128, 0, 0, 255}, 40},
        {"not enabled: not drawn", [&] { return placed(normal, pressed, disabled); },
         [](Button* b) { b->setEnabled(false); }, black, 0},
        {"and back to its colour",
         [&] {
             // The same button as in the gray case, now released: the darkening must be undone,
             // back to a red of 255.
             Button* b = placed(normal, "", disabled);
             b->setScale9Enabled(true);
             b->setSize(CCSizeMake(40, 40));
             return b;
         },
         [](Button* b) {
             b->setFocused(true);
             b->setFocused(false);
         },
         red, 40},
    };
    for (const Case& c : cases) {
        Button* b = c.make();
        b->onEnter();  // as in a running scene, so its actions run
        c.state(b);
        // The press zoom is a 0.05 s scale action; its first frame only
        // starts its clock.
        CCDirector::sharedDirector()->getScheduler()->update(0);
        // 0.1 s is longer than the zoom, so the width is read at its end value and not part way.
        CCDirector::sharedDirector()->getScheduler()->update(0.1f);
        drawOnBlack(b);
        EXPECT_TRUE(near(pixelAt(200, 200), c.centre)) << c.what << ": " << toString(pixelAt(200, 200));
        InkBox ink = inkBounds();
        EXPECT_EQ(ink.width(), c.inkWidth) << c.what << ": " << ink;
        // Cases that draw nothing have no ink box whose centre could be compared.
        if (!ink.empty()) {
            EXPECT_NEAR(ink.centerX(), 200, 1) << c.what;
            EXPECT_NEAR(ink.centerY(), 200, 1) << c.what;
        }
        // Undoes onEnter() and drops the button's actions, so none is still running when the next
        // case ticks the shared scheduler.
        b->onExit();
        b->cleanup();
    }
}

TEST_F(ButtonTest, ADisabledContainerDrawsNoneOfItsWidgets)
{
    Widget* box = Widget::create();
    Button* b = placed(normal, pressed, disabled);
    box->addChild(b);
    // Drawn once while enabled, since an empty picture later would prove nothing if the button had
    // never shown. The button itself is never disabled; it reports so through its container.
    ASSERT_FALSE(drawAndFindInk(box).empty());
    box->setEnabled(false);
    EXPECT_TRUE(drawAndFindInk(box).empty());
    EXPECT_FALSE(b->isEnabled());
}

TEST_F(ButtonTest, TheVirtualRendererFollowsTheState)
{
    Button* b = placed(normal, pressed, disabled);
    EXPECT_EQ(b->getVirtualRenderer(), b->getNormalRenderer());
    b->setFocused(true);
    EXPECT_EQ(b->getVirtualRenderer(), b->getPressedRenderer());
    // Focus is still set here, so the disabled state takes precedence over the pressed one.
    b->setBright(false);
    EXPECT_EQ(b->getVirtualRenderer(), b->getDisabledRenderer());
}

// An image that does not load is not reported loaded, and the button then
// behaves as one without that image.
TEST_F(ButtonTest, FailedImagesAreNotLoaded)
{
    Button* b = Button::create();
    b->loadTextures(images.path("missing.png").c_str(), images.path("missing-too.png").c_str(), "");
    EXPECT_FALSE(b->isNormalTextureLoaded());
    EXPECT_FALSE(b->isPressedTextureLoaded());
    EXPECT_FALSE(b->isDisabledTextureLoaded());
    // With no image loaded there is nothing to take a size from.
    EXPECT_TRUE(b->getContentSize().equals(CCSizeZero));

    b->loadTextureNormal(normal.c_str());
    EXPECT_TRUE(b->isNormalTextureLoaded());
    b->setFocused(true);
    // The scheduler is not ticked in this test, so this growth must be in place as soon as
    // setFocused() returns, unlike the timed press zoom.
    EXPECT_TRUE(scaleIs(b->getNormalRenderer(), 1.1f, 1.1f)) << "no pressed image: the normal one grows";
    EXPECT_TRUE(b->getNormalRenderer()->isVisible());
    b->setFocused(false);

    // A later failure keeps the image already shown.
    b->loadTextureNormal(images.path("missing.png").c_str());
    EXPECT_TRUE(b->isNormalTextureLoaded());
    EXPECT_TRUE(b->getContentSize().equals(CCSizeMake(40, 40)));

    // The same for nine-slice images and sprite-frame names.
    Button* nine = Button::create();
    nine->setScale9Enabled(true);
    nine->loadTextureNormal(images.path("missing.png").c_str());
    // With this texture type the string is looked up as a sprite-frame name and not as a file
    // path.
    nine->loadTexturePressed("no such frame", UI_TEX_TYPE_PLIST);
    EXPECT_FALSE(nine->isNormalTextureLoaded());
    EXPECT_FALSE(nine->isPressedTextureLoaded());
}

TEST_F(ButtonTest, ClonesKeepImagesCaptionAndSettings)
{
    Button* b = Button::create();
    b->setScale9Enabled(true);
    b->loadTextures(normal.c_str(), pressed.c_str(), disabled.c_str());
    // The insets leave equal borders on a 40 pixel image, 5 + 30 + 5 and 6 + 28 + 6. They differ
    // between the two states so that a clone mixing them up is caught.
    b->setCapInsetsNormalRenderer(CCRectMake(5, 5, 30, 30));
    b->setCapInsetsPressedRenderer(CCRectMake(6, 6, 28, 28));
    b->setSize(CCSizeMake(120, 60));
    b->setTitleText("Play");
    b->setTitleFontName("DejaVu Sans");
    b->setTitleFontSize(22);
    b->setTitleColor(ccc3(1, 2, 3));
    b->setPressedActionEnabled(true);

    Button* copy = dynamic_cast<Button*>(b->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(copy->isNormalTextureLoaded());
    EXPECT_TRUE(copy->isPressedTextureLoaded());
    EXPECT_TRUE(copy->isDisabledTextureLoaded());
    EXPECT_TRUE(copy->getCapInsetsNormalRenderer().equals(CCRectMake(5, 5, 30, 30)));
    EXPECT_TRUE(copy->getCapInsetsPressedRenderer().equals(CCRectMake(6, 6, 28, 28)));
    EXPECT_TRUE(copy->getSize().equals(CCSizeMake(120, 60)));
    // The size must have reached the copy's renderer as well, not just the copy's own size.
    EXPECT_TRUE(
        static_cast<CCScale9Sprite*>(copy->getNormalRenderer())->getPreferredSize().equals(CCSizeMake(120, 60)));
    EXPECT_STREQ(copy->getTitleText(), "Play");
    EXPECT_STREQ(copy->getTitleFontName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(copy->getTitleFontSize(), 22);
    EXPECT_EQ(copy->getTitleColor().b, 3);
    EXPECT_TRUE(copy->isPressedActionEnabled());
    // Touch was not set on the original, so this is the setting a button has from the start.
    EXPECT_TRUE(copy->isTouchEnabled());
}
