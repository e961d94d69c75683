#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "SpriteTestSupport.h"
#include "basalt/director/CCDirector.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/sprites/CCSpriteFrame.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override { drainAutoreleasePool(); }

    // Draws the sprite alone on black and reads one window pixel.
    static Pixel drawAndRead(CCSprite* sprite, int x, int y)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        sprite->visit();
        return HeadlessGL::instance().readPixel(x, y);
    }
};

// Blending also writes the window's alpha channel, which is not shown:
// colours are compared on red, green and blue.
bool nearRGB(const Pixel& a, const Pixel& b, int tolerance)
{
    return near(Pixel{a.r, a.g, a.b, 0}, Pixel{b.r, b.g, b.b, 0}, tolerance);
}

}  // namespace

TEST_F(SpriteTest, EmptySpriteUsesTheWhiteTextureWithStraightAlpha)
{
    CCSprite* sprite = CCSprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSizeZero));
    EXPECT_EQ(sprite->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("cc_2x2_white_image"));
    EXPECT_EQ(sprite->getBlendFunc().src, (unsigned)GL_SRC_ALPHA);
    EXPECT_EQ(sprite->getBlendFunc().dst, (unsigned)GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(sprite->isOpacityModifyRGB());
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("no such frame"), nullptr);
    EXPECT_EQ(CCSprite::create("no_such_file.png"), nullptr);
}

// One sprite drawn from a sheet region and changed one way at a time; the
// 2x2 red top-left cell of the quadrant texture, shown 40 pixels wide.
TEST_F(SpriteTest, FlippedTintedFadedAndRotatedPixels)
{
    CCTexture2D* texture = rawTexture(4, 4, quadrants());
    struct Case
    {
        const char* what;
        CCRect rect;
        std::function<void(CCSprite*)> change;
        std::vector<std::pair<CCPoint, Pixel>> probes;  // window pixel -> colour
    };
    // The sprite is centred at (100, 100) and scaled 10x: its left column
    // is around x = 90, its right column x = 110.
    std::vector<Case> cases = {
        {"top row as it is", CCRectMake(0, 0, 4, 2), [](CCSprite*) {}, {{ccp(85, 100), kRed}, {ccp(115, 100), kGreen}}},
        {"flipped horizontally",
         CCRectMake(0, 0, 4, 2),
         [](CCSprite* s) { s->setFlipX(true); },
         {{ccp(85, 100), kGreen}, {ccp(115, 100), kRed}}},
        {"flipped vertically",
         CCRectMake(0, 0, 2, 4),
         [](CCSprite* s) { s->setFlipY(true); },
         {{ccp(100, 115), kBlue}, {ccp(100, 85), kRed}}},
        {"tinted",
         CCRectMake(2, 2, 2, 2),
         [](CCSprite* s) { s->setColor(ccc3(255, 0, 255)); },
         {{ccp(100, 100), Pixel{255, 0, 255, 255}}}},
        {"faded over black",
         CCRectMake(2, 2, 2, 2),
         [](CCSprite* s) { s->setOpacity(128); },
         {{ccp(100, 100), Pixel{128, 128, 128, 255}}}},
        {"rotated a quarter turn clockwise",
         CCRectMake(0, 0, 4, 2),
         [](CCSprite* s) { s->setRotation(90); },
         {{ccp(100, 115), kRed}, {ccp(100, 85), kGreen}}},
        {"scaled to nothing", CCRectMake(0, 0, 4, 4), [](CCSprite* s) { s->setScale(0); }, {{ccp(100, 100), kBlack}}},
        {"invisible", CCRectMake(0, 0, 4, 4), [](CCSprite* s) { s->setVisible(false); }, {{ccp(100, 100), kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCSprite* sprite = CCSprite::createWithTexture(texture, c.rect);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(ccp(100, 100));
        sprite->setScale(10);
        c.change(sprite);
        for (const auto& probe : c.probes) {
            Pixel p = drawAndRead(sprite, (int)probe.first.x, (int)probe.first.y);
            EXPECT_TRUE(nearRGB(p, probe.second, 1))
                << "at " << probe.first.x << "," << probe.first.y << " got " << toString(p);
        }
    }
}

// Straight-alpha textures blend with (SRC_ALPHA, 1 - SRC_ALPHA) and keep
// their vertex colour; premultiplied ones blend with (ONE, 1 - SRC_ALPHA)
// and premultiply the vertex colour by the opacity. Half-transparent white
// over black gives half grey either way.
TEST_F(SpriteTest, StraightAndPremultipliedAlphaBlendAlike)
{
    // Straight: (255, 255, 255, 128).
    CCTexture2D* straight = rawTexture(2, 2, solid(2, 2, 255, 255, 255, 128));
    // Premultiplied, loaded from a PNG the decoder premultiplies.
    std::string path = scratchPath("half.png");
    ASSERT_TRUE(writePNG(path, 2, 2, solid(2, 2, 255, 255, 255, 128)));
    CCTexture2D* premultiplied = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());

    struct Case
    {
        CCTexture2D* texture;
        unsigned src;
        bool modifiesRGB;
    } cases[] = {
        {straight, GL_SRC_ALPHA, false},
        {premultiplied, GL_ONE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiesRGB ? "premultiplied" : "straight");
        CCSprite* sprite = CCSprite::createWithTexture(c.texture);
        EXPECT_EQ(sprite->getBlendFunc().src, c.src);
        EXPECT_EQ(sprite->getBlendFunc().dst, (unsigned)GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.modifiesRGB);
        sprite->setPosition(ccp(50, 50));
        sprite->setScale(10);
        EXPECT_TRUE(nearRGB(drawAndRead(sprite, 50, 50), Pixel{128, 128, 128, 255}, 2));
        // Fading by half again: a quarter of white.
        sprite->setOpacity(128);
        EXPECT_TRUE(nearRGB(drawAndRead(sprite, 50, 50), Pixel{64, 64, 64, 255}, 2))
            << toString(drawAndRead(sprite, 50, 50));
    }
    CCTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
}

TEST_F(SpriteTest, VertexColourTruncatesWhenPremultiplying)
{
    struct Case
    {
        ccColor3B colour;
        GLubyte opacity;
        bool modify;
        ccColor4B expected;
    } cases[] = {
        {{255, 255, 255}, 128, true, {128, 128, 128, 128}},
        {{1, 1, 1}, 254, true, {0, 0, 0, 254}},
        {{200, 100, 50}, 51, true, {40, 20, 10, 51}},
        {{200, 100, 50}, 51, false, {200, 100, 50, 51}},
    };
    CCTexture2D* texture = rawTexture(2, 2, solid(2, 2, 255, 255, 255, 255));
    for (const Case& c : cases) {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        sprite->setOpacityModifyRGB(c.modify);
        sprite->setColor(c.colour);
        sprite->setOpacity(c.opacity);
        ccV3F_C4B_T2F_Quad q = sprite->getQuad();
        for (const ccV3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            EXPECT_EQ(v->colors.r, c.expected.r);
            EXPECT_EQ(v->colors.g, c.expected.g);
            EXPECT_EQ(v->colors.b, c.expected.b);
            EXPECT_EQ(v->colors.a, c.expected.a);
        }
    }
}

// A rotated frame of rectangle (x, y, w, h) covers x..x+h across and
// y..y+w down the texture; bl takes (left, top).
TEST_F(SpriteTest, RotatedFrameTextureCoordinates)
{
    CCTexture2D* texture = rawTexture(4, 4, quadrants());
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRectMake(0, 0, 4, 2), true, CCPointZero,
                                                            CCSizeMake(4, 2));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    ccV3F_C4B_T2F_Quad q = sprite->getQuad();
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 1.0f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 1.0f);
    // Shown upright: the texture's left column (red above blue) turned
    // a quarter: red on the left, blue on the right.
    sprite->setPosition(ccp(100, 100));
    sprite->setScale(10);
    EXPECT_EQ(drawAndRead(sprite, 85, 100), kRed);
    EXPECT_EQ(drawAndRead(sprite, 115, 100), kBlue);
}

TEST_F(SpriteTest, TrimmedFrameOffsetsAndFlips)
{
    CCTexture2D* texture = rawTexture(4, 4, quadrants());
    // A 2x2 picture trimmed out of a 10x6 one, 3 pixels right and 1 up of
    // the centre.
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRectMake(2, 2, 2, 2), false, ccp(3, 1),
                                                            CCSizeMake(10, 6));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    EXPECT_TRUE(sprite->getContentSize().equals(CCSizeMake(10, 6)));
    EXPECT_TRUE(sprite->getOffsetPosition().equals(ccp(3 + 4, 1 + 2)));
    sprite->setFlipX(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(ccp(-3 + 4, 1 + 2)));
    sprite->setFlipX(true);  // unchanged: nothing recomputed
    EXPECT_TRUE(sprite->getOffsetPosition().equals(ccp(-3 + 4, 1 + 2)));
    sprite->setFlipY(true);
    EXPECT_TRUE(sprite->getOffsetPosition().equals(ccp(-3 + 4, -1 + 2)));

    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    CCSpriteFrame* shifted = CCSpriteFrame::createWithTexture(texture, CCRectMake(2, 2, 2, 2), false, ccp(0, 1),
                                                              CCSizeMake(10, 6));
    EXPECT_FALSE(sprite->isFrameDisplayed(shifted));
    CCSpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getRect().equals(CCRectMake(2, 2, 2, 2)));
    EXPECT_TRUE(shown->getOffset().equals(ccp(3, 1)));
    EXPECT_TRUE(shown->getOriginalSize().equals(CCSizeMake(10, 6)));
}

// A batched sprite made invisible collapses its quad, and its sprite
// children's, at the next batch draw; a second move before a draw does not
// walk the children again.
TEST_F(SpriteTest, BatchedVisibilityAndDirtyMarking)
{
    CCTexture2D* texture = rawTexture(4, 4, quadrants());
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    CCSprite* parent = CCSprite::createWithTexture(texture, CCRectMake(0, 0, 2, 2));
    CCSprite* child = CCSprite::createWithTexture(texture, CCRectMake(2, 0, 2, 2));
    batch->addChild(parent);
    parent->addChild(child);
    parent->setPosition(ccp(50, 50));
    child->setPosition(ccp(5, 5));
    batch->visit();
    ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_NE(quads[child->getAtlasIndex()].tr.vertices.x, 0.0f);

    parent->setVisible(false);
    EXPECT_TRUE(parent->isRecursiveDirty());
    EXPECT_TRUE(child->isDirty());
    child->setDirty(false);
    parent->setPosition(ccp(60, 60));  // already marked: children not walked again
    EXPECT_FALSE(child->isDirty());
    child->setDirty(true);

    batch->visit();
    quads = batch->getTextureAtlas()->getQuads();
    for (CCSprite* s : {parent, child}) {
        const ccV3F_C4B_T2F_Quad& q = quads[s->getAtlasIndex()];
        for (const ccV3F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            EXPECT_EQ(v->vertices.x, 0.0f);
            EXPECT_EQ(v->vertices.y, 0.0f);
        }
        EXPECT_TRUE(s->isShouldBeHidden());
    }
}

// Texture coordinates of each corner for plain and rotated frames under
// every flip. A rotated frame's horizontal flip swaps top and bottom of the
// texture span and its vertical flip left and right.
TEST_F(SpriteTest, TextureCoordinatesUnderFlipsOfPlainAndRotatedFrames)
{
    CCTexture2D* texture = rawTexture(4, 4, quadrants());
    struct UV
    {
        float u, v;
    };
    struct Case
    {
        bool rotated, flipX, flipY;
        UV bl, br, tl, tr;
    } cases[] = {
        // Rectangle (0, 0, 4, 2): plain spans u 0..1, v 0..0.5.
        {false, false, false, {0, 0.5f}, {1, 0.5f}, {0, 0}, {1, 0}},
        {false, true, false, {1, 0.5f}, {0, 0.5f}, {1, 0}, {0, 0}},
        {false, false, true, {0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}},
        {false, true, true, {1, 0}, {0, 0}, {1, 0.5f}, {0, 0.5f}},
        // Rotated it spans u 0..0.5 (its height) and v 0..1 (its width).
        {true, false, false, {0, 0}, {0, 1}, {0.5f, 0}, {0.5f, 1}},
        {true, true, false, {0, 1}, {0, 0}, {0.5f, 1}, {0.5f, 0}},
        {true, false, true, {0.5f, 0}, {0.5f, 1}, {0, 0}, {0, 1}},
        {true, true, true, {0.5f, 1}, {0.5f, 0}, {0, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.rotated ? "rotated" : "plain") << " flipX " << c.flipX << " flipY " << c.flipY);
        CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRectMake(0, 0, 4, 2), c.rotated, CCPointZero,
                                                                CCSizeMake(4, 2));
        CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        ccV3F_C4B_T2F_Quad q = sprite->getQuad();
        const std::pair<const ccV3F_C4B_T2F*, UV> corners[] = {
            {&q.bl, c.bl}, {&q.br, c.br}, {&q.tl, c.tl}, {&q.tr, c.tr}};
        for (const auto& corner : corners) {
            EXPECT_FLOAT_EQ(corner.first->texCoords.u, corner.second.u);
            EXPECT_FLOAT_EQ(corner.first->texCoords.v, corner.second.v);
        }
        if (c.rotated && c.flipX && !c.flipY) {
            // Upright the frame is red left, blue right; mirrored, the other way.
            sprite->setPosition(ccp(100, 100));
            sprite->setScale(10);
            EXPECT_EQ(drawAndRead(sprite, 85, 100), kBlue);
            EXPECT_EQ(drawAndRead(sprite, 115, 100), kRed);
        }
    }
}
