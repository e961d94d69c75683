// The text widgets: how each fits its label to the widget size, where the
// text is drawn, the press scale, fonts loaded late, and clones.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basalt/labels/CCLabelTTF.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/LabelBMFont.h"
#include "GUITestSupport.h"
#include "labels/BMFontTestSupport.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

class LabelWidgetTest : public BMFontTest
{
protected:
    void SetUp() override
    {
        BMFontTest::SetUp();
        // Ten white 16 x 24 cells, "0" to "9".
        mapPath = fonts.path("digits.png");
        ASSERT_TRUE(writePNG(mapPath, 160, 24, solid(160, 24, 255, 255, 255, 255)));
    }
    FontFolder fonts;
    std::string mapPath;
};

}  // namespace

TEST_F(LabelWidgetTest, SystemFontLabelFitsItsText)
{
    Label* label = Label::create();
    label->setText("Hello");
    CCLabelTTF* renderer = static_cast<CCLabelTTF*>(label->getVirtualRenderer());
    EXPECT_STREQ(renderer->getFontName(), "Helvetica") << "the renderer's own defaults until set";
    EXPECT_FLOAT_EQ(renderer->getFontSize(), 12);
    EXPECT_EQ(label->getFontName(), "Thonburi");

    // Content adaptation: every change resizes the widget to the text.
    CCSize small = label->getSize();
    EXPECT_TRUE(small.equals(renderer->getContentSize()));
    label->setFontSize(40);
    EXPECT_GT(label->getSize().height, small.height);
    EXPECT_TRUE(label->getSize().equals(renderer->getContentSize()));
    label->setText("Hello, world");
    EXPECT_TRUE(label->getSize().equals(renderer->getContentSize()));
    EXPECT_TRUE(scaleIs(renderer, 1, 1));

    // A fixed size lays the text out in a box of that size.
    label->ignoreContentAdaptWithSize(false);
    label->setSize(CCSizeMake(300, 100));
    EXPECT_TRUE(renderer->getDimensions().equals(CCSizeMake(300, 100)));
    EXPECT_TRUE(renderer->getContentSize().equals(CCSizeMake(300, 100)));
    EXPECT_TRUE(scaleIs(renderer, 1, 1));

    // The clone takes the widget's font name, not the one drawn.
    Label* plain = Label::create();
    plain->setText("x");
    Label* copy = static_cast<Label*>(plain->clone());
    EXPECT_STREQ(static_cast<CCLabelTTF*>(copy->getVirtualRenderer())->getFontName(), "Thonburi");
    EXPECT_STREQ(copy->getStringValue(), "x");
}

TEST_F(LabelWidgetTest, PressedTextGrowsOnlyWhenAsked)
{
    Label* label = Label::create();
    label->setText("Tap");
    CCNode* renderer = label->getVirtualRenderer();
    label->setFocused(true);
    EXPECT_TRUE(scaleIs(renderer, 1, 1));
    label->setFocused(false);

    label->setTouchScaleChangeEnabled(true);
    label->setFocused(true);
    EXPECT_TRUE(scaleIs(renderer, 1.5f, 1.5f));
    label->setFocused(false);
    EXPECT_TRUE(scaleIs(renderer, 1, 1));
}

// Where the text lands for a few anchors and boxes.
TEST_F(LabelWidgetTest, SystemFontTextPlacement)
{
    struct Case
    {
        const char* what;
        CCPoint anchor;
        CCSize box;  // zero: adapt to the text
        CCTextAlignment align;
        // Expected ink: centre x (or edge), centre y, within a tolerance.
        float x, y, tolerance;
        bool rightEdge;
    };
    const std::vector<Case> cases = {
        {"centred", ccp(0.5f, 0.5f), CCSizeZero, kCCTextAlignmentLeft, 320, 480, 6, false},
        {"anchored at its bottom left", CCPointZero, CCSizeZero, kCCTextAlignmentLeft, -1, -1, 0, false},
        {"right aligned in a box", ccp(0.5f, 0.5f), CCSizeMake(400, 60), kCCTextAlignmentRight, 520, 480, 6, true},
    };
    for (const Case& c : cases) {
        Label* label = Label::create();
        label->setFontName("DejaVu Sans");
        label->setFontSize(40);
        label->setText("Label");
        label->setAnchorPoint(c.anchor);
        if (!c.box.equals(CCSizeZero)) {
            label->ignoreContentAdaptWithSize(false);
            label->setSize(c.box);
            label->setTextHorizontalAlignment(c.align);
            label->setTextVerticalAlignment(kCCVerticalTextAlignmentCenter);
        }
        label->setPosition(ccp(320, 480));
        InkBox ink = drawAndFindInk(label);
        ASSERT_FALSE(ink.empty()) << c.what;
        const CCSize size = label->getSize();
        if (c.x < 0) {
            // The ink lies inside the widget's box, near its left edge.
            EXPECT_GE(ink.left, 320) << c.what << ": " << ink;
            EXPECT_LE(ink.left, 326) << c.what << ": " << ink;
            EXPECT_GE(ink.bottom, 480) << c.what << ": " << ink;
            EXPECT_LE(ink.top, 480 + size.height) << c.what << ": " << ink;
        } else if (c.rightEdge) {
            EXPECT_NEAR(ink.right, c.x, c.tolerance) << c.what << ": " << ink;
            EXPECT_NEAR(ink.centerY(), c.y, c.tolerance) << c.what << ": " << ink;
        } else {
            EXPECT_NEAR(ink.centerX(), c.x, c.tolerance) << c.what << ": " << ink;
            EXPECT_NEAR(ink.centerY(), c.y, c.tolerance) << c.what << ": " << ink;
        }
    }
}

TEST_F(LabelWidgetTest, CharacterMapLabelTakesItsSizeOrIsStretched)
{
    LabelAtlas* atlas = LabelAtlas::create();
    atlas->setProperty("012", mapPath, 16, 24, "0");
    EXPECT_TRUE(atlas->getSize().equals(CCSizeMake(48, 24)));
    EXPECT_TRUE(scaleIs(atlas->getVirtualRenderer(), 1, 1));
    atlas->setPosition(ccp(200, 200));
    InkBox ink = drawAndFindInk(atlas);
    EXPECT_EQ(ink.width(), 48) << ink;
    EXPECT_EQ(ink.height(), 24) << ink;
    EXPECT_NEAR(ink.centerX(), 200, 1) << ink;
    EXPECT_NEAR(ink.centerY(), 200, 1) << ink;

    atlas->ignoreContentAdaptWithSize(false);
    atlas->setSize(CCSizeMake(96, 48));
    EXPECT_TRUE(scaleIs(atlas->getVirtualRenderer(), 2, 2));
    ink = drawAndFindInk(atlas);
    EXPECT_EQ(ink.width(), 96) << ink;
    EXPECT_EQ(ink.height(), 48) << ink;

    LabelAtlas* copy = static_cast<LabelAtlas*>(atlas->clone());
    EXPECT_STREQ(copy->getStringValue(), "012");
    EXPECT_TRUE(scaleIs(copy->getVirtualRenderer(), 2, 2));

    // Before it has a map it draws nothing, whatever its opacity.
    LabelAtlas* empty = LabelAtlas::create();
    empty->setOpacity(100);
    EXPECT_TRUE(drawAndFindInk(empty).empty());
}

TEST_F(LabelWidgetTest, BitmapFontLabelShowsTextSetBeforeItsFont)
{
    LabelBMFont* label = LabelBMFont::create();
    label->setText("AV");
    EXPECT_TRUE(label->getSize().equals(CCSizeZero));
    EXPECT_FALSE(label->isFntFileLoaded());

    CCNode* first = label->getVirtualRenderer();
    label->setFntFile(fonts.font().c_str());
    EXPECT_TRUE(label->isFntFileLoaded());
    EXPECT_NE(label->getVirtualRenderer(), first) << "a fresh renderer";
    EXPECT_STREQ(static_cast<CCLabelBMFont*>(label->getVirtualRenderer())->getString(), "AV");
    EXPECT_TRUE(label->getSize().equals(label->getVirtualRenderer()->getContentSize()));
    EXPECT_GT(label->getSize().width, 0);

    // The glyphs land where the layout puts them: "A" at x 0..10, "V" from
    // 10 (advance 12, kerning -2), y 2..18 above the bottom-left corner.
    label->setAnchorPoint(CCPointZero);
    label->setPosition(ccp(300, 300));
    InkBox ink = drawAndFindInk(label);
    EXPECT_EQ(ink.left, 300) << ink;
    EXPECT_EQ(ink.right, 319) << ink;
    EXPECT_EQ(ink.bottom, 302) << ink;
    EXPECT_EQ(ink.top, 317) << ink;

    CCNode* second = label->getVirtualRenderer();
    label->setFntFile(fonts.font().c_str());
    EXPECT_NE(label->getVirtualRenderer(), second);
    EXPECT_EQ(second->getParent(), nullptr);

    LabelBMFont* copy = static_cast<LabelBMFont*>(label->clone());
    EXPECT_TRUE(copy->isFntFileLoaded());
    EXPECT_STREQ(copy->getStringValue(), "AV");

    // A font that does not load leaves the text waiting.
    LabelBMFont* broken = LabelBMFont::create();
    broken->setText("A");
    broken->setFntFile(fonts.path("missing.fnt").c_str());
    EXPECT_FALSE(broken->isFntFileLoaded());
    EXPECT_STREQ(broken->getStringValue(), "A");
}
