// The render texture: drawing into it between begin and end, showing it
// through its sprite, reading it back and saving it as PNG and JPEG, and
// refusing framebuffers and files that do not work.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "basalt/director/CCDirector.h"
#include "basalt/draw/CCDrawingPrimitives.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/render_texture/CCRenderTexture.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/textures/CCTexture2D.h"
#include "layers/LayerTestSupport.h"
#include "support/TestFiles.h"

using namespace basalt;
using basalt::test::Pixel;
using basalt::test::toString;

namespace {

// Lets a smart pointer give back the one reference that the caller of newCCImage holds, by release
// and not by delete, because a CCImage is reference counted.
struct ImageDeleter
{
    void operator()(CCImage* image) const { image->release(); }
};
typedef std::unique_ptr<CCImage, ImageDeleter> ImagePtr;

// Assumes four bytes a pixel and rows packed without padding, with y counted from the first row in
// memory. For x 2, y 29 in a 64 wide image the offset is (29 * 64 + 2) * 4 = 7432. Nothing checks
// the range, so callers must keep x and y inside the image.
Pixel pixelOf(CCImage* image, int x, int y)
{
    const unsigned char* p = image->getData() + ((size_t)y * image->getWidth() + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

using basalt::test::kBlue;
using basalt::test::kGreen;
using basalt::test::kRed;

// A render texture of any format and depth buffer; null when refused.
CCRenderTexture* makeRenderTexture(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat)
{
    CCRenderTexture* rt = new CCRenderTexture();
    // A refused object has no holder but this function, so it is deleted here and the caller sees
    // null.
    if (!rt->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        delete rt;
        return nullptr;
    }
    // The creation reference goes to the autorelease pool: callers use the result within the test
    // and must not release it.
    rt->autorelease();
    return rt;
}

class RenderTextureTest : public layers_test::DirectorTest
{
protected:
    // Both alphas are set to 0 before the comparison, so colour alone decides. The default
    // tolerance of 3 suits pixels read from the screen; read-back checks pass 0.
    static bool nearRGB(const Pixel& a, const Pixel& b, int tolerance = 3)
    {
        return basalt::test::near(Pixel{a.r, a.g, a.b, 0}, Pixel{b.r, b.g, b.b, 0}, tolerance);
    }

    // A 64 x 32 render texture: red lower half, green upper half, a blue
    // 8 x 8 square at its bottom-left corner. Drawing between begin and end
    // is in window points, one point to one texture pixel.
    CCRenderTexture* paintedTexture()
    {
        // Callers must check for null themselves: a value-returning function cannot use ASSERT, so
        // a failed creation is recorded here and null is passed on.
        CCRenderTexture* rt = CCRenderTexture::create(64, 32);
        EXPECT_NE(rt, nullptr);
        if (!rt) return nullptr;
        rt->begin();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ccDrawSolidRect(ccp(0, 0), ccp(64, 16), ccc4f(1, 0, 0, 1));
        ccDrawSolidRect(ccp(0, 16), ccp(64, 32), ccc4f(0, 1, 0, 1));
        // Painted last because it overlaps the red half; drawn earlier, it would be covered. In an
        // image with the top row first it fills columns 0 to 7 of rows 24 to 31.
        ccDrawSolidRect(ccp(0, 0), ccp(8, 8), ccc4f(0, 0, 1, 1));
        rt->end();
        return rt;
    }
};

}  // namespace

TEST_F(RenderTextureTest, MadeWithATextureOfItsSizeShownByAFlippedSprite)
{
    CCRenderTexture* rt = CCRenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    ASSERT_NE(rt->getSprite(), nullptr);
    CCTexture2D* texture = rt->getSprite()->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 64u);
    EXPECT_EQ(texture->getPixelsHigh(), 32u);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 64);
    // The framebuffer's rows are stored bottom first, so the sprite is mirrored vertically to show
    // the picture upright.
    EXPECT_FLOAT_EQ(rt->getSprite()->getScaleY(), -1);
    EXPECT_EQ(rt->getSprite()->getBlendFunc().src, (GLenum)GL_ONE);
    EXPECT_EQ(rt->getSprite()->getParent(), rt);
    EXPECT_NE(rt->getFBO(), 0u);
    // No depth format was asked for, so no depth buffer may exist. The next test asks for one and
    // expects the opposite.
    EXPECT_EQ(rt->getDepthRenderBuffer(), 0u);
    EXPECT_EQ(rt->getTextureCopy(), nullptr) << "no copy texture without the QCOM extension";
    EXPECT_EQ(rt->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
}

TEST_F(RenderTextureTest, BeginAndEndLeaveTheScreenStateAsTheyFoundIt)
{
    // Width and height differ, so a viewport with the two swapped would fail the checks below.
    CCRenderTexture* rt = makeRenderTexture(100, 50, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    EXPECT_NE(rt->getDepthRenderBuffer(), 0u);

    GLint fboBefore = -1, viewportBefore[4] = {0}, fboAfter = -1, viewportAfter[4] = {0}, fboInside = -1;
    kmMat4 projectionBefore, modelviewBefore, projectionAfter, modelviewAfter;
    // The state is taken before begin and again after end, so the comparison holds for whatever
    // state the fixture set up.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboBefore);
    glGetIntegerv(GL_VIEWPORT, viewportBefore);
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionBefore);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelviewBefore);

    rt->begin();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboInside);
    GLint viewportInside[4] = {0};
    glGetIntegerv(GL_VIEWPORT, viewportInside);
    CCNode* scene = CCNode::create();
    // Visiting a node runs the usual matrix handling inside the pair, so a transform left behind
    // by it would show up in the comparison after end.
    scene->visit();
    rt->end();

    EXPECT_EQ((GLuint)fboInside, rt->getFBO());
    EXPECT_EQ(viewportInside[2], 100);
    EXPECT_EQ(viewportInside[3], 50);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboAfter);
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    kmGLGetMatrix(KM_GL_PROJECTION, &projectionAfter);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelviewAfter);
    EXPECT_EQ(fboAfter, fboBefore);
    EXPECT_EQ(std::memcmp(viewportAfter, viewportBefore, sizeof viewportBefore), 0);
    // Compared bit for bit, without tolerance: end has to bring back the very same matrices, and
    // rounding left by undoing a transform would fail.
    EXPECT_EQ(std::memcmp(&projectionAfter, &projectionBefore, sizeof(kmMat4)), 0);
    EXPECT_EQ(std::memcmp(&modelviewAfter, &modelviewBefore, sizeof(kmMat4)), 0);
}

TEST_F(RenderTextureTest, ReadBackTopRowFirstWhenFlipped)
{
    CCRenderTexture* rt = paintedTexture();
    ASSERT_NE(rt, nullptr);
    // Both images come from the same texture and differ in row order alone: row y of one is row 31
    // - y of the other. The blue square, sampled at row 2 as read, is therefore found at row 29
    // when flipped.
    ImagePtr flipped(rt->newCCImage(true));
    ImagePtr asRead(rt->newCCImage(false));
    ASSERT_TRUE(flipped && asRead);
    EXPECT_EQ(flipped->getWidth(), 64);
    EXPECT_EQ(flipped->getHeight(), 32);
    const struct
    {
        CCImage* image;
        int x, y;
        Pixel expected;
        const char* what;
    } probes[] = {
        {flipped.get(), 32, 0, kGreen, "flipped: the top row first"},
        {flipped.get(), 32, 31, kRed, "flipped: the bottom row last"},
        {flipped.get(), 2, 29, kBlue, "flipped: the square at the bottom left"},
        {asRead.get(), 32, 0, kRed, "as read: the bottom row first"},
        {asRead.get(), 2, 2, kBlue, "as read: the square in the first rows"},
        {asRead.get(), 32, 31, kGreen, "as read: the top row last"},
    };
    for (const auto& p : probes) {
        Pixel got = pixelOf(p.image, p.x, p.y);
        // Tolerance 0, since fully saturated colours should survive the 8-bit round trip
        // unchanged.
        EXPECT_TRUE(nearRGB(got, p.expected, 0)) << p.what << ": " << toString(got);
    }
}

TEST_F(RenderTextureTest, DrawingAccumulatesUntilCleared)
{
    CCRenderTexture* rt = paintedTexture();
    ASSERT_NE(rt, nullptr);
    // No clear follows this begin, so what was painted before has to survive it.
    rt->begin();
    // Covers heights 24 to 31, which are rows 0 to 7 once flipped; the probe at (60, 2) lies
    // inside.
    ccDrawSolidRect(ccp(56, 24), ccp(64, 32), ccc4f(0, 0, 1, 1));
    rt->end();
    ImagePtr image(rt->newCCImage(true));
    EXPECT_TRUE(nearRGB(pixelOf(image.get(), 60, 2), kBlue, 0)) << "the new square";
    EXPECT_TRUE(nearRGB(pixelOf(image.get(), 2, 29), kBlue, 0)) << "the earlier square is still there";
    EXPECT_TRUE(nearRGB(pixelOf(image.get(), 32, 0), kGreen, 0));
}

TEST_F(RenderTextureTest, ItsSpriteShowsTheTextureUprightInTheScene)
{
    CCRenderTexture* rt = paintedTexture();
    ASSERT_NE(rt, nullptr);
    CCNode* root = CCNode::create();
    // Half the size on each side gives the span: 320 - 32 = 288 and 480 - 16 = 464. The blue probe
    // at (291, 467) is three pixels in from that corner, and the one at y 500 is four above the
    // top edge at 496.
    rt->setPosition(ccp(320, 480));
    root->addChild(rt);
    drawFrame(root);
    // The sprite is centred on the node: the texture spans x 288..352 and
    // y 464..496, its green half on top.
    const struct
    {
        int x, y;
        Pixel expected;
        const char* what;
    } probes[] = {
        {320, 488, kGreen, "upper half"},
        {320, 472, kRed, "lower half"},
        {291, 467, kBlue, "bottom-left square"},
        {320, 500, Pixel{0, 0, 0, 255}, "above it"},
    };
    for (const auto& p : probes) {
        Pixel got = pixel(p.x, p.y);
        EXPECT_TRUE(nearRGB(got, p.expected)) << p.what << ": " << toString(got);
    }
}

TEST_F(RenderTextureTest, SavedFilesDecodeBackToTheSamePixels)
{
    CCRenderTexture* rt = paintedTexture();
    ASSERT_NE(rt, nullptr);
    // Read with the flip, because the decoded files are expected to have their top row first.
    ImagePtr expected(rt->newCCImage(true));
    const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath();
    struct Case
    {
        const char* name;
        tCCImageFormat format;
        int tolerance;
    };
    // The name decides the format, whatever the argument says.
    const Case cases[] = {
        {"screenshot.png", kCCImageFormatJPEG, 0},
        {"rt-exact.png", kCCImageFormatPNG, 0},
        {"rt-lossy.jpg", kCCImageFormatJPEG, 12},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rt->saveToFile(c.name, c.format)) << c.name;
        // saveToFile takes a bare name and puts the file in the writable folder, so the test joins
        // the same path to read it back.
        const std::string path = folder + c.name;
        const std::vector<unsigned char> bytes = basalt::test::readBytes(path);
        // Stops the test on a missing or tiny file before the first two bytes are looked at.
        ASSERT_GT(bytes.size(), 4u) << path;
        // A PNG file starts with the byte 0x89 followed by the letters PNG; two bytes are enough
        // to tell it from a JPEG. The first case asks for JPEG under a .png name and must still
        // give a PNG.
        const bool isPNG = bytes[0] == 0x89 && bytes[1] == 'P';
        EXPECT_EQ(isPNG, std::string(c.name).find(".png") != std::string::npos) << c.name;
        CCImage decoded;
        ASSERT_TRUE(decoded.initWithImageData(bytes.data(), (int)bytes.size())) << c.name;
        ASSERT_EQ(decoded.getWidth(), 64) << c.name;
        ASSERT_EQ(decoded.getHeight(), 32) << c.name;
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const Pixel a = pixelOf(&decoded, x, y), b = pixelOf(expected.get(), x, y);
                // Keeps the largest difference of a colour channel over all 2048 pixels; alpha is
                // left out.
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        // JPEG blurs across the colour edges; away from them it stays close.
        if (c.tolerance == 0) {
            EXPECT_EQ(worst, 0) << c.name;
        } else {
            // Rows 4 and 28 lie well away from the red and green border at row 16, and column 40
            // is clear of the blue square.
            EXPECT_TRUE(nearRGB(pixelOf(&decoded, 40, 4), kGreen, c.tolerance)) << c.name;
            EXPECT_TRUE(nearRGB(pixelOf(&decoded, 40, 28), kRed, c.tolerance)) << c.name;
            // The square is just 8 pixels wide, so the blur of its edges reaches the middle; the
            // allowance grows to 12 + 10 = 22.
            EXPECT_TRUE(nearRGB(pixelOf(&decoded, 3, 28), kBlue, c.tolerance + 10)) << c.name;
        }
    }
}

// A save that cannot be written reports it instead of claiming success.
TEST_F(RenderTextureTest, FailedSaveIsReported)
{
    CCRenderTexture* rt = paintedTexture();
    ASSERT_NE(rt, nullptr);
    EXPECT_FALSE(rt->saveToFile("no-such-folder/inside.png"));
    EXPECT_FALSE(rt->saveToFile(""));
    EXPECT_FALSE(rt->saveToFile(nullptr));
    const std::string blocker = CCFileUtils::sharedFileUtils()->getWritablePath() + "taken.png";
    // The name must be free for this to succeed, which is why the folder is removed at the end:
    // left in place, it would stop the next run here.
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    EXPECT_FALSE(rt->saveToFile("taken.png")) << "a folder stands where the file would go";
    ::rmdir(blocker.c_str());
}

// A framebuffer that cannot be rendered into is refused at creation, not
// discovered later as an empty picture.
TEST_F(RenderTextureTest, IncompleteFramebufferIsRefused)
{
    struct Case
    {
        const char* what;
        int w, h;
        CCTexture2DPixelFormat format;
        GLuint depth;
    };
    // The first two formats cannot be colour targets in plain OpenGL ES 2, the third case fails on
    // its depth buffer, and the last two on their size.
    const Case cases[] = {
        {"a texture of alpha only", 16, 16, kCCTexture2DPixelFormat_A8, 0},
        {"a luminance texture", 16, 16, kCCTexture2DPixelFormat_I8, 0},
        {"a depth format that is no depth format", 16, 16, kCCTexture2DPixelFormat_RGBA8888, GL_RGBA4 + 0x1000},
        {"no pixels at all", 0, 16, kCCTexture2DPixelFormat_RGBA8888, 0},
        {"a negative size", -4, 16, kCCTexture2DPixelFormat_RGBA8888, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeRenderTexture(c.w, c.h, c.format, c.depth), nullptr) << c.what;
        // Other GL errors are tolerated, as a refused format may well raise one. Running out of
        // memory is not, since it would mean that a bad size or format reached an allocation.
        EXPECT_EQ(glGetError() == GL_OUT_OF_MEMORY, false) << c.what;
    }
    // The screen framebuffer is bound again after a refusal.
    GLint fbo = -1;
    // The variable starts at -1, so a query that wrote nothing could not pass for framebuffer 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(fbo, 0);
}
