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
