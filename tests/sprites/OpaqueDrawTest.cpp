#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SpriteTestSupport.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/sprites/CCSpriteBatchNode.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// 8x8 pixels of varied colour, every one opaque; with translucentRow the
// bottom row (never inside the drawn rect) is see-through, which makes the
// texture not opaque while the drawn pixels stay the same.
std::vector<uint8_t> pattern(bool translucentRow)
{
    std::vector<uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(size_t)(y * 8 + x) * 4];
            p[0] = (uint8_t)(x * 31 + 7);
            p[1] = (uint8_t)(y * 29 + 11);
            p[2] = (uint8_t)((x ^ y) * 33);
            p[3] = translucentRow && y == 7 ? 0 : 255;
        }
    return px;
}

const CCRect kDrawn = CCRectMake(0, 0, 8, 7);

// Everything a frame drew over a background that blending would mix in.
std::vector<uint8_t> frame(const std::function<void()>& draw)
{
    glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    const HeadlessGL& gl = HeadlessGL::instance();
    std::vector<uint8_t> px((size_t)gl.width() * gl.height() * 4);
    glReadPixels(0, 0, gl.width(), gl.height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

class OpaqueDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        opaque = rawTexture(8, 8, pattern(false));
        blended = rawTexture(8, 8, pattern(true));
    }
    void TearDown() override { drainAutoreleasePool(); }

    CCTexture2D* opaque = nullptr;
    CCTexture2D* blended = nullptr;
};

// A node drawing the texture: a lone sprite, or a batch of two sprites,
// scaled and turned so that pixels land on uneven spots.
CCNode* scene(CCTexture2D* texture, bool batched, GLubyte opacity, ccBlendFunc blend)
{
    CCNode* root = batched ? static_cast<CCNode*>(CCSpriteBatchNode::createWithTexture(texture, 2)) : CCNode::create();
    for (int i = 0; i < 2; ++i) {
        CCSprite* s = CCSprite::createWithTexture(texture, kDrawn);
        s->setPosition(ccp(30 + 25 * i, 40));
        s->setScale(3.5f);
        s->setRotation(20.0f * i);
        s->setOpacity(i == 1 ? opacity : 255);
        if (!batched) s->setBlendFunc(blend);
        root->addChild(s);
    }
    if (batched) static_cast<CCSpriteBatchNode*>(root)->setBlendFunc(blend);
    return root;
}

}  // namespace

TEST_F(OpaqueDrawTest, TextureLearnsAtLoadWhetherEveryPixelIsOpaque)
{
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(blended->isOpaque());
    // A texture without pixels, as a render target starts, is drawn into
    // later: never taken as opaque.
    CCTexture2D* empty = new CCTexture2D();
    ASSERT_TRUE(empty->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSizeMake(8, 8)));
    EXPECT_FALSE(empty->isOpaque());
    empty->release();
}

// Drawing an opaque texture at full opacity turns blending off, and the
// pixels are exactly those the blended path draws; a translucent sprite,
// or a blend function that is not source-over, keeps blending. The blend
// function read back never changes.
TEST_F(OpaqueDrawTest, OpaqueDrawsMatchTheBlendedPathPixelForPixel)
{
    struct Case
    {
        const char* name;
        bool batched;
        GLubyte opacity;
        ccBlendFunc blend;
        bool blendingOff;
    };
    const Case cases[] = {
        {"sprite, straight alpha", false, 255, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, true},
        {"sprite, premultiplied", false, 255, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true},
        {"sprite, faded", false, 128, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, false},
        {"sprite, additive", false, 255, {GL_SRC_ALPHA, GL_ONE}, false},
        {"batch, straight alpha", true, 255, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, true},
        {"batch, premultiplied", true, 255, {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, true},
        {"batch, one sprite faded", true, 128, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, false},
        {"batch, additive", true, 255, {GL_SRC_ALPHA, GL_ONE}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* fast = scene(opaque, c.batched, c.opacity, c.blend);
        CCNode* reference = scene(blended, c.batched, c.opacity, c.blend);
        bool blendEnabled = true;
        std::vector<uint8_t> drawn = frame([&] {
            fast->visit();
            blendEnabled = glIsEnabled(GL_BLEND) == GL_TRUE;
        });
        std::vector<uint8_t> expected = frame([&] { reference->visit(); });
        EXPECT_EQ(blendEnabled, !c.blendingOff);
        EXPECT_TRUE(drawn == expected);
        CCObject* child = fast->getChildren()->objectAtIndex(0);
        ccBlendFunc readBack = c.batched ? static_cast<CCSpriteBatchNode*>(fast)->getBlendFunc()
                                         : static_cast<CCSprite*>(child)->getBlendFunc();
        EXPECT_EQ(readBack.src, c.blend.src);
        EXPECT_EQ(readBack.dst, c.blend.dst);
    }
    ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
}

// ----------------------------------------------------------------------
// A batch node remembers whether its quads are all opaque (and all plain
// white) instead of reading them at every draw. Each way of changing a quad
// must keep that answer true: a quad turned translucent or tinted after a
// frame drawn unblended has to show in the next frame's pixels.

namespace {

const Pixel kTexel = {200, 100, 50, 255};
const Pixel kBackground = {51, 102, 153, 128};
const ccColor4B kWhiteColour = {255, 255, 255, 255};
const ccColor4B kHalf = {128, 128, 128, 128};  // half opacity, premultiplied
const ccColor4B kRedColour = {255, 0, 0, 255};
// A sprite of a straight-alpha texture fades by its alpha alone.
const ccColor4B kFaded = {255, 255, 255, 128};
const float kSide = 20;

ccV3F_C4B_T2F_Quad square(float x, ccColor4B colour)
{
    ccV3F_C4B_T2F_Quad q = {};
    q.bl.vertices = vertex3(x, 10, 0);
    q.br.vertices = vertex3(x + kSide, 10, 0);
    q.tl.vertices = vertex3(x, 10 + kSide, 0);
    q.tr.vertices = vertex3(x + kSide, 10 + kSide, 0);
    q.bl.texCoords = tex2(0, 1);
    q.br.texCoords = tex2(1, 1);
    q.tl.texCoords = tex2(0, 0);
    q.tr.texCoords = tex2(1, 0);
    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = colour;
    return q;
}

// The texel times the colour, over the background when blended with the
// batch's source-over for a texture of straight alpha.
Pixel shade(ccColor4B c, bool blended)
{
    auto times = [](int a, int b) { return (a * b + 127) / 255; };
    int src[4] = {times(kTexel.r, c.r), times(kTexel.g, c.g), times(kTexel.b, c.b), times(kTexel.a, c.a)};
    int dst[4] = {kBackground.r, kBackground.g, kBackground.b, kBackground.a};
    uint8_t out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = (uint8_t)(blended ? times(src[i], src[3]) + times(dst[i], 255 - src[3]) : src[i]);
    return Pixel{out[0], out[1], out[2], out[3]};
}

struct Drawn
{
    Pixel at;
    bool blending;
};

// Draws the batch over the background and reads the middle of the square
// at x.
Drawn drawBatch(CCSpriteBatchNode* batch, float x)
{
    glClearColor(0.2f, 0.4f, 0.6f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    batch->visit();
    Drawn drawn;
    drawn.blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    drawn.at = HeadlessGL::instance().readPixel((int)(x + kSide / 2), (int)(10 + kSide / 2));
    return drawn;
}

}  // namespace

CCTexture2D* solidTexture()
{
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {kTexel.r, kTexel.g, kTexel.b, kTexel.a});
    return rawTexture(4, 4, px);
}

typedef std::function<void(CCTextureAtlas*)> AtlasEdit;

// Writes the square at x in the colour as quad `index`, by updateQuad or
// by insertQuad.
AtlasEdit update(unsigned int index, float x, ccColor4B colour)
{
    return [=](CCTextureAtlas* a) {
        ccV3F_C4B_T2F_Quad q = square(x, colour);
        a->updateQuad(&q, index);
    };
}
AtlasEdit insert(unsigned int index, float x, ccColor4B colour)
{
    return [=](CCTextureAtlas* a) {
        ccV3F_C4B_T2F_Quad q = square(x, colour);
        a->insertQuad(&q, index);
    };
}

TEST_F(OpaqueDrawTest, EveryQuadEditReachesTheBlendingAndColourOfTheNextDraw)
{
    CCTexture2D* solid = solidTexture();
    ASSERT_TRUE(solid->isOpaque());

    struct Case
    {
        const char* name;
        ccColor4B first, second;  // quads 0 and 1 (at x 10 and 40) before the edit
        AtlasEdit edit;
        float probe;  // the square whose middle is read after the edit
        ccColor4B shown;
        bool blending;
    };
    const Case cases[] = {
        {"update a quad", kWhiteColour, kWhiteColour, update(1, 40, kHalf), 40, kHalf, true},
        {"update the quad after the last", kWhiteColour, kWhiteColour, update(2, 70, kHalf), 70, kHalf, true},
        {"update past the end brings the quads between into use", kWhiteColour, kWhiteColour,
         [](CCTextureAtlas* a) {
             a->getQuads()[2] = square(70, kHalf);
             a->drawsOpaquePixels();  // counted with two quads in use
             update(3, 100, kWhiteColour)(a);
         },
         70, kHalf, true},
        {"insert a quad", kWhiteColour, kWhiteColour, insert(0, 70, kHalf), 70, kHalf, true},
        {"write through the array", kWhiteColour, kWhiteColour,
         [](CCTextureAtlas* a) { a->getQuads()[1] = square(40, kHalf); }, 40, kHalf, true},
        {"write through the array, then grow the count", kWhiteColour, kWhiteColour,
         [](CCTextureAtlas* a) {
             a->getQuads()[2] = square(70, kHalf);
             a->increaseTotalQuadsWith(1);
         },
         70, kHalf, true},
        {"remove the translucent quad", kWhiteColour, kHalf, [](CCTextureAtlas* a) { a->removeQuadAtIndex(1); }, 10,
         kWhiteColour, false},
        {"make the translucent quad opaque", kWhiteColour, kHalf, update(1, 40, kWhiteColour), 40, kWhiteColour, false},
        {"remove every quad, add an opaque one", kHalf, kHalf,
         [](CCTextureAtlas* a) {
             a->removeAllQuads();
             insert(0, 10, kWhiteColour)(a);
         },
         10, kWhiteColour, false},
        {"shrink past the translucent quad", kWhiteColour, kHalf, [](CCTextureAtlas* a) { a->resizeCapacity(1); }, 10,
         kWhiteColour, false},
        {"tint a quad", kWhiteColour, kWhiteColour, update(1, 40, kRedColour), 40, kRedColour, false},
        {"tint through the array", kWhiteColour, kWhiteColour,
         [](CCTextureAtlas* a) { a->getQuads()[0] = square(10, kRedColour); }, 10, kRedColour, false},
        {"insert a tinted quad", kWhiteColour, kWhiteColour, insert(2, 70, kRedColour), 70, kRedColour, false},
        {"remove the tinted quad", kRedColour, kWhiteColour, [](CCTextureAtlas* a) { a->removeQuadAtIndex(0); }, 40,
         kWhiteColour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A batch without sprites: its quads are written straight into its
        // atlas.
        CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(solid, 8);
        CCTextureAtlas* atlas = batch->getTextureAtlas();
        ccV3F_C4B_T2F_Quad q0 = square(10, c.first), q1 = square(40, c.second);
        atlas->insertQuad(&q0, 0);
        atlas->insertQuad(&q1, 1);
        Drawn before = drawBatch(batch, 40);
        EXPECT_TRUE(near(before.at, shade(c.second, before.blending), 3)) << toString(before.at);

        c.edit(atlas);
        Drawn after = drawBatch(batch, c.probe);
        EXPECT_EQ(after.blending, c.blending);
        EXPECT_TRUE(near(after.at, shade(c.shown, c.blending), 3))
            << toString(after.at) << " instead of " << toString(shade(c.shown, c.blending));
    }
    ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
}

// The same through the sprites of a batch: their colour, opacity and order
// reach the atlas by their own paths.
TEST_F(OpaqueDrawTest, SpriteEditsReachTheBlendingAndColourOfTheNextDraw)
{
    CCTexture2D* solid = solidTexture();
    struct Case
    {
        const char* name;
        std::function<void(CCSprite* first, CCSprite* second)> edit;
        float probe;  // the square read after the edit
        ccColor4B shown;
        bool blending;
    };
    const Case cases[] = {
        {"fade a sprite", [](CCSprite*, CCSprite* s) { s->setOpacity(128); }, 40, kFaded, true},
        {"tint a sprite", [](CCSprite*, CCSprite* s) { s->setColor(ccc3(255, 0, 0)); }, 40, kRedColour, false},
        {"fade a sprite, then put it first",
         [](CCSprite*, CCSprite* s) {
             s->setOpacity(128);
             s->getParent()->reorderChild(s, -1);
         },
         40, kFaded, true},
        {"fade a sprite, then take it away",
         [](CCSprite*, CCSprite* s) {
             s->setOpacity(128);
             s->removeFromParent();
         },
         10, kWhiteColour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(solid, 4);
        CCSprite* sprites[2];
        for (int i = 0; i < 2; ++i) {
            sprites[i] = CCSprite::createWithTexture(solid);
            sprites[i]->setAnchorPoint(ccp(0, 0));
            sprites[i]->setScale(kSide / 4);
            sprites[i]->setPosition(ccp(10 + 30 * i, 10));
            batch->addChild(sprites[i]);
        }
        Drawn before = drawBatch(batch, 40);
        EXPECT_FALSE(before.blending);
        EXPECT_TRUE(near(before.at, kTexel, 3)) << toString(before.at);

        c.edit(sprites[0], sprites[1]);
        Drawn after = drawBatch(batch, c.probe);
        EXPECT_EQ(after.blending, c.blending);
        EXPECT_TRUE(near(after.at, shade(c.shown, c.blending), 3))
            << toString(after.at) << " instead of " << toString(shade(c.shown, c.blending));
    }
    ccGLBlendFunc(CC_BLEND_SRC, CC_BLEND_DST);
}
