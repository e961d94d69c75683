// System-font labels: what they hand to text rendering, when they render
// again, and where their ink lands for each alignment, box and anchor.

#include <gtest/gtest.h>

#include <string>

#include "LabelTestSupport.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"

using namespace basalt;
using namespace basalt::test;

namespace {

const char* const kFont = "DejaVu Sans";

using LabelTTFTest = LabelTest;

// Holds a texture so that a new one can never take its address.
struct HeldTexture
{
    explicit HeldTexture(CCTexture2D* t)
        : texture(t)
    {
        texture->retain();
    }
    ~HeldTexture() { texture->release(); }
    CCTexture2D* texture;
};

}  // namespace

TEST_F(LabelTTFTest, EmptyLabelRendersNothingAndKeepsTheWhiteTexture)
{
    CCLabelTTF* label = CCLabelTTF::create("", kFont, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("cc_2x2_white_image"));
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
    EXPECT_STREQ(label->getString(), "");
    EXPECT_TRUE(drawAndFindInk(label).empty());

    CCLabelTTF* plain = CCLabelTTF::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->getFontName(), "Helvetica");
    EXPECT_EQ(plain->getFontSize(), 12);
    EXPECT_EQ(plain->getHorizontalAlignment(), kCCTextAlignmentLeft);
    EXPECT_EQ(plain->getVerticalAlignment(), kCCVerticalTextAlignmentTop);

    // Three-argument create centres; the three-argument init aligns left.
    EXPECT_EQ(label->getHorizontalAlignment(), kCCTextAlignmentCenter);
    CCLabelTTF* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("x", kFont, 20));
    EXPECT_EQ(initialised->getHorizontalAlignment(), kCCTextAlignmentLeft);
    initialised->release();
}

// The label renders again exactly when what it shows changes, and a null
// text counts as the empty one.
TEST_F(LabelTTFTest, RendersAgainOnlyWhenTextOrFontChanges)
{
    CCLabelTTF* label = CCLabelTTF::create("Score 10", kFont, 20);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(CCPointZero);
    label->setPosition(ccp(10, 10));

    HeldTexture first(label->getTexture());
    const InkBox before = drawAndFindInk(label);
    ASSERT_FALSE(before.empty());

    // The same text, and a copy of it in another buffer: nothing happens.
    label->setString("Score 10");
    std::string copy = "Score 10";
    label->setString(copy.c_str());
    EXPECT_EQ(label->getTexture(), first.texture);

    // Same values for every setting: nothing happens either.
    label->setFontName(kFont);
    label->setFontSize(20);
    label->setDimensions(CCSizeZero);
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setVerticalAlignment(kCCVerticalTextAlignmentTop);
    EXPECT_EQ(label->getTexture(), first.texture);

    // A longer text renders again and its ink grows.
    label->setString("Score 10000");
    EXPECT_NE(label->getTexture(), first.texture);
    const InkBox longer = drawAndFindInk(label);
    EXPECT_GT(longer.width(), before.width() + 10) << before << " -> " << longer;

    // A larger font renders again, taller.
    HeldTexture second(label->getTexture());
    label->setFontSize(40);
    EXPECT_NE(label->getTexture(), second.texture);
    const InkBox bigger = drawAndFindInk(label);
    EXPECT_GT(bigger.height(), longer.height() + 8) << longer << " -> " << bigger;

    // Another font name renders again.
    HeldTexture third(label->getTexture());
    label->setFontName("DejaVu Serif");
    EXPECT_NE(label->getTexture(), third.texture);
    EXPECT_STREQ(label->getFontName(), "DejaVu Serif");

    // Null is the empty text: rendered once, to nothing.
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_TRUE(label->getContentSize().equals(CCSizeZero));
    EXPECT_TRUE(drawAndFindInk(label).empty());
}

TEST_F(LabelTTFTest, SettingsOfAnEmptyLabelWaitForItsText)
{
    CCLabelTTF* label = CCLabelTTF::create("", kFont, 12);
    ASSERT_NE(label, nullptr);
    HeldTexture white(label->getTexture());
    label->setFontSize(40);
    label->setDimensions(CCSizeMake(300, 100));
    label->setFontName("DejaVu Serif");
    EXPECT_EQ(label->getTexture(), white.texture);
    EXPECT_EQ(label->getFontSize(), 40);

    label->setString("Wait");
    EXPECT_NE(label->getTexture(), white.texture);
    // Rendered into the box that was set while empty.
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(300, 100)));
}

// The content size follows the rendered texture, the box when one is set.
TEST_F(LabelTTFTest, ContentSizeIsTheRenderedSize)
{
    CCLabelTTF* free = CCLabelTTF::create("Hello", kFont, 24);
    ASSERT_NE(free, nullptr);
    const CCSize size = free->getContentSize();
    EXPECT_GT(size.width, 40);
    EXPECT_GT(size.height, 20);
    EXPECT_TRUE(size.equals(free->getTexture()->getContentSize()));

    CCLabelTTF* boxed = CCLabelTTF::create("Hello", kFont, 24, CCSizeMake(200, 80), kCCTextAlignmentCenter,
                                           kCCVerticalTextAlignmentCenter);
    ASSERT_NE(boxed, nullptr);
    EXPECT_TRUE(boxed->getContentSize().equals(CCSizeMake(200, 80)));
}

// What text rendering is handed: sizes in pixels, the integer part of the
// font size, the label's alignments, white text without shadow or stroke.
TEST_F(LabelTTFTest, FontDefinitionFollowsTheContentScale)
{
    CCDirector* director = CCDirector::sharedDirector();
    const float previous = director->getContentScaleFactor();
    CCLabelTTF* label = CCLabelTTF::create("", kFont, 15.3f, CCSizeMake(100, 40), kCCTextAlignmentRight,
                                           kCCVerticalTextAlignmentBottom);
    ASSERT_NE(label, nullptr);

    ccFontDefinition plain = label->_prepareTextDefinition(false);
    EXPECT_EQ(plain.m_fontSize, 15);
    EXPECT_EQ(plain.m_fontName, kFont);
    EXPECT_EQ(plain.m_alignment, kCCTextAlignmentRight);
    EXPECT_EQ(plain.m_vertAlignment, kCCVerticalTextAlignmentBottom);
    EXPECT_TRUE(plain.m_dimensions.equals(CCSizeMake(100, 40)));
    EXPECT_FALSE(plain.m_shadow.m_shadowEnabled);
    EXPECT_FALSE(plain.m_stroke.m_strokeEnabled);
    EXPECT_EQ(plain.m_fontFillColor.r, 255);
    EXPECT_EQ(plain.m_fontFillColor.g, 255);
    EXPECT_EQ(plain.m_fontFillColor.b, 255);

    director->setContentScaleFactor(2);
    ccFontDefinition doubled = label->_prepareTextDefinition(true);
    EXPECT_EQ(doubled.m_fontSize, 30);
    EXPECT_TRUE(doubled.m_dimensions.equals(CCSizeMake(200, 80)));

    // Rendered at twice the pixels, the label still measures its box in points.
    label->setString("Twice");
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 200u);
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), 80u);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(100, 40)));
    director->setContentScaleFactor(previous);
}

// A 200 x 100 box placed with its bottom-left corner at (100, 300): the ink
// lies in the corner or middle the alignments name, and the anchor moves
// the whole box.
TEST_F(LabelTTFTest, InkLiesWhereAlignmentBoxAndAnchorPutIt)
{
    struct Case
    {
        CCTextAlignment h;
        CCVerticalTextAlignment v;
        // Where the ink's centre must fall, as fractions of the box.
        float fx, fy;
    };
    const Case cases[] = {
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop, 0.0f, 1.0f},
        {kCCTextAlignmentCenter, kCCVerticalTextAlignmentTop, 0.5f, 1.0f},
        {kCCTextAlignmentRight, kCCVerticalTextAlignmentTop, 1.0f, 1.0f},
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentCenter, 0.0f, 0.5f},
        {kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter, 0.5f, 0.5f},
        {kCCTextAlignmentRight, kCCVerticalTextAlignmentBottom, 1.0f, 0.0f},
        {kCCTextAlignmentLeft, kCCVerticalTextAlignmentBottom, 0.0f, 0.0f},
    };
    const float boxW = 200, boxH = 100, left = 100, bottom = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.h << ", vertical " << c.v);
        CCLabelTTF* label = CCLabelTTF::create("MW", kFont, 24, CCSizeMake(boxW, boxH), c.h, c.v);
        ASSERT_NE(label, nullptr);
        label->setAnchorPoint(CCPointZero);
        label->setPosition(ccp(left, bottom));
        const InkBox ink = drawAndFindInk(label);
        ASSERT_FALSE(ink.empty());
        // Inside the box.
        EXPECT_GE(ink.left, left);
        EXPECT_LE(ink.right, left + boxW);
        EXPECT_GE(ink.bottom, bottom);
        EXPECT_LE(ink.top, bottom + boxH);
        // Against the named side, or centred within a few pixels.
        const float slackX = boxW - ink.width(), slackY = boxH - ink.height();
        const float expectX = left + ink.width() / 2.0f + slackX * c.fx;
        const float expectY = bottom + ink.height() / 2.0f + slackY * c.fy;
        EXPECT_NEAR(ink.centerX(), expectX, 6) << ink;
        EXPECT_NEAR(ink.centerY(), expectY, 8) << ink;

        // The default anchor is the centre: the box is centred on the
        // position, so the ink moves by half the box.
        label->setAnchorPoint(ccp(0.5f, 0.5f));
        const InkBox centred = drawAndFindInk(label);
        EXPECT_EQ(centred.left, ink.left - (int)(boxW / 2)) << centred;
        EXPECT_EQ(centred.bottom, ink.bottom - (int)(boxH / 2)) << centred;
    }
}

TEST_F(LabelTTFTest, OneDrawCallCounted)
{
    CCLabelTTF* label = CCLabelTTF::create("Draw me", kFont, 20);
    ASSERT_NE(label, nullptr);
    g_uNumberOfDraws = 0;
    drawAndFindInk(label);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
}

// A measure is the size the text takes once drawn, found without drawing:
// on one line and in a box, wrapped, on lines of its own, in either script,
// with a stroke or a shadow making room, at twice the pixels, refused for
// a line wider than any texture or than any image, and for no text.
TEST_F(LabelTTFTest, AMeasureIsTheSizeTheTextTakesOnceDrawn)
{
    struct Case
    {
        const char* what;
        std::string text;
        CCSize dimensions;
        float strokeSize;     // 0: no stroke
        CCSize shadowOffset;  // zero: no shadow
        int size;
        bool refused;
    };
    // A W at size 40 is about 40 pixels wide: a line of one W for every 30
    // pixels of the largest texture the GL allows is wider than that
    // texture, and narrower than the largest image.
    const int maxTextureSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    const std::string overTexture(static_cast<size_t>(maxTextureSize / 30), 'W');
    const std::string sentence = "A sentence long enough to be wrapped over several lines in a narrow box";
    const Case cases[] = {
        {"one line", "Hello", CCSizeZero, 0, CCSizeZero, 24, false},
        {"in a box", "Hello", CCSizeMake(200, 80), 0, CCSizeZero, 24, false},
        {"wrapped", sentence, CCSizeMake(120, 0), 0, CCSizeZero, 18, false},
        {"wrapped, cut to the box's height", sentence, CCSizeMake(120, 30), 0, CCSizeZero, 18, false},
        {"lines of its own", "line one\nline two\n", CCSizeZero, 0, CCSizeZero, 20, false},
        {"ideographs wrapped", "二零二六年夏天全家在海边度假的照片", CCSizeMake(90, 0), 0, CCSizeZero, 20, false},
        {"stroke", "Hello", CCSizeZero, 3.5f, CCSizeZero, 24, false},
        {"shadow left and down", "Hello", CCSizeZero, 0, CCSizeMake(-4, -7), 24, false},
        {"stroke and shadow up in a box", "Hello", CCSizeMake(150, 60), 2, CCSizeMake(9, 5), 24, false},
        {"wider than any texture", overTexture, CCSizeZero, 0, CCSizeZero, 40, true},
        {"wider than any image", std::string(4000, 'W'), CCSizeZero, 0, CCSizeZero, 40, true},
        {"no text", "", CCSizeZero, 0, CCSizeZero, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ccFontDefinition definition;
        definition.m_fontName = kFont;
        definition.m_fontSize = c.size;
        definition.m_dimensions = c.dimensions;
        definition.m_alignment = kCCTextAlignmentCenter;
        definition.m_vertAlignment = kCCVerticalTextAlignmentCenter;
        definition.m_stroke.m_strokeEnabled = c.strokeSize > 0;
        definition.m_stroke.m_strokeSize = c.strokeSize;
        definition.m_shadow.m_shadowEnabled = !c.shadowOffset.equals(CCSizeZero);
        definition.m_shadow.m_shadowOffset = c.shadowOffset;
        const CCSize measured = CCTexture2D::sizeOfString(c.text.c_str(), definition);
        CCTexture2D* texture = new CCTexture2D();
        const bool drawn = texture->initWithString(c.text.c_str(), &definition);
        EXPECT_EQ(drawn, !c.refused);
        EXPECT_EQ(drawn, measured.width > 0) << measured.width << " x " << measured.height;
        EXPECT_TRUE(measured.equals(drawn ? texture->getContentSize() : CCSizeZero))
            << measured.width << " x " << measured.height << " measured, " << texture->getContentSize().width << " x "
            << texture->getContentSize().height << " drawn";
        texture->release();
    }
    // The line too wide for a texture, wrapped in a box, measures again.
    ccFontDefinition boxed;
    boxed.m_fontName = kFont;
    boxed.m_fontSize = 40;
    boxed.m_dimensions = CCSizeMake(400, 0);
    EXPECT_GT(CCTexture2D::sizeOfString(overTexture.c_str(), boxed).height, 40);

    // A label measures with its own font and size at the content scale, in
    // points, and draws nothing while it measures: its texture and size stay.
    CCDirector* director = CCDirector::sharedDirector();
    const float previous = director->getContentScaleFactor();
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        director->setContentScaleFactor(scale);
        CCLabelTTF* label = CCLabelTTF::create("Held", kFont, 21);
        ASSERT_NE(label, nullptr);
        HeldTexture held(label->getTexture());
        const CCSize before = label->getContentSize();
        for (const CCSize& dimensions : {CCSizeZero, CCSizeMake(120, 0), CCSizeMake(100, 40)}) {
            const CCSize measured = label->measureString(sentence.c_str(), dimensions);
            EXPECT_EQ(label->getTexture(), held.texture);
            EXPECT_TRUE(label->getContentSize().equals(before));
            CCLabelTTF* drawn = CCLabelTTF::create(sentence.c_str(), kFont, 21, dimensions, kCCTextAlignmentLeft,
                                                   kCCVerticalTextAlignmentTop);
            ASSERT_NE(drawn, nullptr);
            EXPECT_TRUE(measured.equals(drawn->getContentSize()))
                << measured.width << " x " << measured.height << " measured, " << drawn->getContentSize().width << " x "
                << drawn->getContentSize().height << " drawn";
        }
    }
    director->setContentScaleFactor(previous);
}
