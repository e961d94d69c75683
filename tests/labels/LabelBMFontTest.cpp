// Bitmap-font labels over the box font: glyph placement with offsets,
// advances, kerning and line height; wrapping at a width; alignment; glyph
// reuse; characters the font lacks; and where the ink of a drawn label lies.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BMFontTestSupport.h"
#include "basalt/layers/CCLayer.h"

using namespace basalt;
using namespace basalt::test;

namespace {

using LabelBMFontTest = BMFontTest;

// One expected glyph: its index in the displayed text and its bottom-left
// corner in the label's space.
struct Glyph
{
    int index;
    float left, bottom;
};

void expectGlyphs(CCLabelBMFont* label, const std::vector<Glyph>& glyphs, const char* what)
{
    for (const Glyph& g : glyphs) {
        ASSERT_TRUE(BMFontTest::shownGlyph(label, g.index)) << what << ": no glyph at " << g.index;
        CCSprite* s = static_cast<CCSprite*>(label->getChildByTag(g.index));
        const float left = s->getPositionX() - s->getContentSize().width / 2;
        const float bottom = s->getPositionY() - s->getContentSize().height / 2;
        EXPECT_FLOAT_EQ(left, g.left) << what << ", glyph " << g.index;
        EXPECT_FLOAT_EQ(bottom, g.bottom) << what << ", glyph " << g.index;
    }
}

}  // namespace

// Placement of one-line, two-line and kerned texts, and the content size
// each gives.
TEST_F(LabelBMFontTest, LaysOutGlyphsWithOffsetsAdvancesKerningAndLineHeight)
{
    struct Case
    {
        const char* text;
        std::vector<Glyph> glyphs;
        CCSize size;
    };
    const std::vector<Case> cases = {
        // Advance 12, y offset 2 under a 20-pixel line.
        {"AB", {{0, 0, 2}, {1, 12, 2}}, CCSizeMake(24, 20)},
        // The pair A, V is 2 pixels tighter; V's own advance is kept.
        {"AV", {{0, 0, 2}, {1, 10, 2}}, CCSizeMake(22, 20)},
        {"AVB", {{0, 0, 2}, {1, 10, 2}, {2, 22, 2}}, CCSizeMake(34, 20)},
        // The first line is one line height above the second.
        {"A\nB", {{0, 0, 22}, {2, 0, 2}}, CCSizeMake(12, 40)},
        // A trailing newline adds no line.
        {"A\n", {{0, 0, 2}}, CCSizeMake(12, 20)},
        // The space advances without a visible glyph.
        {"A B", {{0, 0, 2}, {2, 18, 2}}, CCSizeMake(30, 20)},
        // A character the font lacks is skipped without advancing.
        {"AxB", {{0, 0, 2}, {2, 12, 2}}, CCSizeMake(24, 20)},
    };
    for (const Case& c : cases) {
        CCLabelBMFont* label = boxLabel(c.text);
        ASSERT_NE(label, nullptr);
        expectGlyphs(label, c.glyphs, c.text);
        EXPECT_TRUE(label->getContentSize().equals(c.size))
            << c.text << ": " << label->getContentSize().width << " x " << label->getContentSize().height;
    }
    CCLabelBMFont* missing = boxLabel("AxB");
    EXPECT_FALSE(shownGlyph(missing, 1));
}

TEST_F(LabelBMFontTest, EmptyTextHasNoSizeAndNoGlyphs)
{
    CCLabelBMFont* label = CCLabelBMFont::create("", fonts.font().c_str());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_STREQ(label->getString(), "");

    // A label made without a font shows nothing and stays usable.
    CCLabelBMFont* fontless = CCLabelBMFont::create();
    ASSERT_NE(fontless, nullptr);
    fontless->setString("AB");
    EXPECT_STREQ(fontless->getString(), "AB");
    EXPECT_EQ(fontless->getChildrenCount(), 0u);
}

// Wrapping at spaces moves the word that crosses the width to a new line
// and drops the space before it; breaking inside words cuts at the glyph
// that crosses.
TEST_F(LabelBMFontTest, WrapsAtTheWidth)
{
    CCLabelBMFont* words = boxLabel("AB AB");
    words->setWidth(30);
    // "AB\nAB": the second word's glyphs sit one line lower, at the left.
    expectGlyphs(words, {{0, 0, 22}, {1, 12, 22}, {3, 0, 2}, {4, 12, 2}}, "two words");
    EXPECT_FLOAT_EQ(words->getContentSize().height, 40);
    EXPECT_FLOAT_EQ(words->getContentSize().width, 24);

    CCLabelBMFont* long_word = boxLabel("AAAAA");
    long_word->setWidth(30);
    // Without breaking inside words a word longer than the width stays whole.
    EXPECT_FLOAT_EQ(long_word->getContentSize().height, 20);
    long_word->setLineBreakWithoutSpace(true);
    // "AA\nAA\nA"
    expectGlyphs(long_word, {{0, 0, 42}, {1, 12, 42}, {3, 0, 22}, {4, 12, 22}, {6, 0, 2}}, "broken word");
    EXPECT_FLOAT_EQ(long_word->getContentSize().height, 60);

    // A width of 0 or less means no wrapping.
    long_word->setWidth(0);
    EXPECT_FLOAT_EQ(long_word->getContentSize().height, 20);
}

// A glyph wider than the whole width, with breaking inside words, used to
// be broken before again and again without end; it now keeps its line.
TEST_F(LabelBMFontTest, GlyphWiderThanTheWidthEndsTheWrap)
{
    CCLabelBMFont* label = boxLabel("AB");
    label->setLineBreakWithoutSpace(true);
    label->setWidth(4);
    // "A\nB": one glyph per line.
    expectGlyphs(label, {{0, 0, 22}, {2, 0, 2}}, "narrow width");
}

// Characters the font lacks keep their place in the text: the words and
// lines after them wrap at the right glyphs.
TEST_F(LabelBMFontTest, MissingCharactersStayInStepWhenWrapping)
{
    CCLabelBMFont* label = boxLabel("AxA AA");
    label->setWidth(30);
    // "AxA\nAA": the first line holds A, (nothing), A; the second both A's.
    expectGlyphs(label, {{0, 0, 22}, {2, 12, 22}, {4, 0, 2}, {5, 12, 2}}, "with a missing character");
    EXPECT_FALSE(shownGlyph(label, 1));
    EXPECT_FLOAT_EQ(label->getContentSize().height, 40);
}

TEST_F(LabelBMFontTest, AlignsEachLine)
{
    // "AAA" is 36 wide (its last glyph ends at 34), "A" ends at 10.
    CCLabelBMFont* centre = boxLabel("AAA\nA");
    centre->setAlignment(kCCTextAlignmentCenter);
    // Each line's middle moves to the label's middle (18).
    expectGlyphs(centre, {{0, 1, 22}, {1, 13, 22}, {2, 25, 22}, {4, 13, 2}}, "centre");

    CCLabelBMFont* right = boxLabel("AAA\nA");
    right->setAlignment(kCCTextAlignmentRight);
    expectGlyphs(right, {{0, 2, 22}, {4, 26, 2}}, "right");

    // Back to the left: laid out as at first.
    right->setAlignment(kCCTextAlignmentLeft);
    expectGlyphs(right, {{0, 0, 22}, {4, 0, 2}}, "left again");
}

// A line whose last character the font lacks is measured to its last
// drawn glyph, and the lines after it are aligned with their own glyphs.
TEST_F(LabelBMFontTest, MissingCharactersStayInStepWhenAligning)
{
    CCLabelBMFont* label = boxLabel("AAx\nA\nAB");
    label->setAlignment(kCCTextAlignmentRight);
    // Label width 24: every line's last glyph ends there.
    expectGlyphs(label, {{0, 2, 42}, {1, 14, 42}, {4, 14, 22}, {6, 2, 2}, {7, 14, 2}}, "right with a gap");
}

// A long text of many lines, wrapped and aligned, puts every glyph where
// the rules put it: each character's sprite is the one of its index,
// whether the label made it now, made it for an earlier text, or made it
// again after a program took it away.
TEST_F(LabelBMFontTest, ManyGlyphsWrappedAndAlignedEachWhereItsIndexSays)
{
    // 2,000 A's broken inside words at 120 pixels: ten glyphs a line (an A
    // advances 12 and is 10 wide), 200 lines, a line break after each ten
    // in the displayed text; the label is as wide as a full line (120), a
    // line's ink ends at 118.
    const int n = 2000, perLine = 10, lines = n / perLine;
    struct Case
    {
        const char* name;
        CCTextAlignment alignment;
        float shift;
        // Before the long text: a shorter text, or a glyph taken away.
        std::function<void(CCLabelBMFont*)> before;
    };
    const std::vector<Case> cases = {
        {"left", kCCTextAlignmentLeft, 0, nullptr},
        {"centre", kCCTextAlignmentCenter, 1, nullptr},
        {"right", kCCTextAlignmentRight, 2, nullptr},
        {"after a shorter text", kCCTextAlignmentCenter, 1,
         [](CCLabelBMFont* label) { label->setString(std::string(700, 'B').c_str()); }},
        {"after glyphs taken away", kCCTextAlignmentCenter, 1,
         [](CCLabelBMFont* label) {
             label->setString(std::string(n, 'B').c_str());
             label->removeChildByTag(5);
             label->removeChildByTag(1500);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLabelBMFont* label = boxLabel("");
        ASSERT_NE(label, nullptr);
        label->setLineBreakWithoutSpace(true);
        label->setWidth(120);
        label->setAlignment(c.alignment);
        if (c.before) c.before(label);
        label->setString(std::string(n, 'A').c_str());
        EXPECT_FLOAT_EQ(label->getContentSize().height, 20.0f * lines);
        for (int line = 0; line < lines; ++line) {
            for (int k = 0; k < perLine; ++k) {
                const int index = line * (perLine + 1) + k;
                CCNode* glyph = label->getChildByTag(index);
                ASSERT_TRUE(glyph && glyph->isVisible()) << index;
                ASSERT_FLOAT_EQ(glyph->getPositionX() - 5, 12.0f * k + c.shift) << index;
                ASSERT_FLOAT_EQ(glyph->getPositionY() - 8, 2.0f + 20.0f * (lines - 1 - line)) << index;
            }
            if (line + 1 < lines) {
                EXPECT_FALSE(shownGlyph(label, line * (perLine + 1) + perLine));
            }
        }
    }
}

// Glyph sprites are reused by index across texts; those a shorter text
// does not use are hidden, never removed.
TEST_F(LabelBMFontTest, ReusesGlyphSprites)
{
    CCLabelBMFont* label = boxLabel("1000");
    ASSERT_EQ(label->getChildrenCount(), 4u);
    CCNode* first = label->getChildByTag(0);
    label->setString("7");
    EXPECT_EQ(label->getChildrenCount(), 4u);
    EXPECT_EQ(label->getChildByTag(0), first);
    EXPECT_TRUE(shownGlyph(label, 0));
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(shownGlyph(label, i)) << i;
    EXPECT_FLOAT_EQ(label->getContentSize().width, 8);
    EXPECT_STREQ(label->getString(), "7");
}

// Laying out again is seen by moving a glyph aside: a new layout puts it
// back. The text it already has, and the anchor it already has, lay out
// nothing; the same width, alignment or scale again do.
TEST_F(LabelBMFontTest, LaysOutAgainOnlyWhenAsked)
{
    CCLabelBMFont* label = boxLabel("AB");
    CCNode* a = label->getChildByTag(0);
    const CCPoint home = a->getPosition();
    const CCPoint aside = ccp(-50, -50);

    struct Step
    {
        const char* what;
        std::function<void()> run;
        bool laysOut;
    };
    const std::vector<Step> steps = {
        {"same text", [&] { label->setString("AB"); }, false},
        {"same text, other buffer",
         [&] {
             std::string t = "AB";
             label->setString(t.c_str());
         },
         false},
        {"same anchor", [&] { label->setAnchorPoint(CCPointZero); }, false},
        {"same width", [&] { label->setWidth(label->getWidth()); }, true},
        {"same alignment", [&] { label->setAlignment(label->getAlignment()); }, true},
        {"same scale", [&] { label->setScale(1); }, true},
        {"new text", [&] { label->setString("AV"); }, true},
    };
    for (const Step& step : steps) {
        a->setPosition(aside);
        step.run();
        if (step.laysOut) {
            EXPECT_TRUE(a->getPosition().equals(home)) << step.what;
        } else {
            EXPECT_TRUE(a->getPosition().equals(aside)) << step.what;
        }
    }
}

TEST_F(LabelBMFontTest, ColourAndOpacityReachTheGlyphs)
{
    CCLabelBMFont* label = boxLabel("AB");
    label->setCascadeColorEnabled(true);
    EXPECT_FALSE(label->isCascadeColorEnabled());
    EXPECT_FALSE(label->isCascadeOpacityEnabled());

    label->setColor(ccc3(255, 0, 0));
    label->setOpacity(128);
    CCSprite* a = static_cast<CCSprite*>(label->getChildByTag(0));
    EXPECT_EQ(a->getDisplayedColor().r, 255);
    EXPECT_EQ(a->getDisplayedColor().g, 0);
    EXPECT_EQ(a->getDisplayedOpacity(), 128);

    // New glyphs get the label's colour as they are made.
    label->setString("AB17");
    CCSprite* seven = static_cast<CCSprite*>(label->getChildByTag(3));
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->getDisplayedColor().g, 0);
    EXPECT_EQ(seven->getDisplayedOpacity(), 128);

    // Under a cascading parent the displayed colour is the product.
    CCLayerRGBA* parent = CCLayerRGBA::create();
    parent->setCascadeColorEnabled(true);
    parent->setColor(ccc3(128, 128, 128));
    parent->addChild(label);
    label->setColor(ccc3(255, 255, 255));
    EXPECT_EQ(label->getDisplayedColor().r, 128);
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(a->getDisplayedColor().r, 128);
}

// The ink of a drawn label: one white box per glyph, placed by the anchor
// and the position, and redrawn when the text changes.
TEST_F(LabelBMFontTest, InkLiesWhereAnchorAndAlignmentPutIt)
{
    CCLabelBMFont* label = boxLabel("AB", 100, 100);
    InkBox ink = drawAndFindInk(label);
    // A at x 100..110, B at 112..122; y 102..118 (inclusive pixel rows end one lower).
    EXPECT_EQ(ink.left, 100) << ink;
    EXPECT_EQ(ink.right, 121) << ink;
    EXPECT_EQ(ink.bottom, 102) << ink;
    EXPECT_EQ(ink.top, 117) << ink;
    EXPECT_EQ(HeadlessGL::instance().readPixel(111, 110).r, 0) << "gap between A and B";

    // Centred anchor: the 24 x 20 label is centred on its position.
    label->setAnchorPoint(ccp(0.5f, 0.5f));
    ink = drawAndFindInk(label);
    EXPECT_EQ(ink.left, 88) << ink;
    EXPECT_EQ(ink.bottom, 92) << ink;

    // A new text draws anew: one glyph more.
    label->setAnchorPoint(CCPointZero);
    label->setString("ABA");
    ink = drawAndFindInk(label);
    EXPECT_EQ(ink.right, 133) << ink;

    // Right alignment of two lines: the short line ends under the long one.
    label->setString("ABA\nB");
    label->setAlignment(kCCTextAlignmentRight);
    drawAndFindInk(label);
    HeadlessGL& gl = HeadlessGL::instance();
    EXPECT_GT(gl.readPixel(130, 110).r, 200) << "B of the second line, at the right";
    EXPECT_EQ(gl.readPixel(105, 110).r, 0) << "nothing at the left of the second line";
    EXPECT_GT(gl.readPixel(105, 130).r, 200) << "A of the first line";
}

// Every label draws with one call, whatever its length, and counts it.
TEST_F(LabelBMFontTest, EachLabelIsOneDrawCall)
{
    CCLabelBMFont* label = boxLabel("AB AB AB AB AB AB AB AB AB AB");
    ASSERT_NE(label, nullptr);
    g_uNumberOfDraws = 0;
    drawAndFindInk(label);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    // Hidden glyphs keep their quads but show nothing.
    label->setString("");
    EXPECT_TRUE(drawAndFindInk(label).empty());
}
