/*
 * Tests textures against a real GL context, by querying the object and GL state and by drawing the
 * texture and reading pixels back. Images are built from raw RGBA bytes, turned into a CCTexture2D
 * and released by hand, since both are created with new. The default pixel format and the
 * director's scale factor are shared by the whole process, so tests that change them have to put
 * them back. Several checks read the currently bound texture or the unpack alignment, and so
 * depend on the state that the preceding texture call left in GL.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TextureTestSupport.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/image/CCImage.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// Prepares GL before each test and undoes shared changes afterwards.
class Texture2DTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override
    {
        // The default format is static and outlives the test. Without this reset, a test that
        // changed it would alter how later images are uploaded.
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
        drainAutoreleasePool();
    }

    // An image of w x h pixels, from raw RGBA bytes.
    static CCImage* rawImage(int w, int h, const std::vector<uint8_t>& rgba)
    {
        // The caller owns the returned image and has to release it. A failed init is reported with
        // EXPECT because an ASSERT can't be used in a function that returns a value.
        CCImage* image = new CCImage();
        EXPECT_TRUE(image->initWithImageData(rgba.data(), (int)rgba.size(), CCImage::kFmtRawData, w, h, 8));
        return image;
    }
};

}  // namespace

TEST_F(Texture2DTest, ImageBecomesTextureOfExactlyItsSize)
{
    CCImage* image = rawImage(100, 60, solid(100, 60, 1, 2, 3, 4));
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_EQ(texture->getPixelsWide(), 100u);
    EXPECT_EQ(texture->getPixelsHigh(), 60u);
    // The image fills the texture completely, with no padding to a power of two, so the used part
    // reaches 1.0 on both axes.
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_EQ(texture->getContentSizeInPixels(), CCSizeMake(100, 60));
    EXPECT_EQ(texture->hasPremultipliedAlpha(), image->isPremultipliedAlpha());
    EXPECT_NE(texture->getShaderProgram(), nullptr);

    CCDirector* director = CCDirector::sharedDirector();
    float oldScale = director->getContentScaleFactor();
    // The size in points follows the scale factor at the time of the call, not at creation: 100 x
    // 60 pixels at scale 2 give 50 x 30, and the same texture reports 100 x 60 again once the
    // scale is restored.
    director->setContentScaleFactor(2.0f);
    EXPECT_EQ(texture->getContentSize(), CCSizeMake(50, 30));
    director->setContentScaleFactor(oldScale);
    EXPECT_EQ(texture->getContentSize(), CCSizeMake(100, 60));
    texture->release();
    image->release();
}

// The image (0xFF, 0x80, 0x10) is uploaded in each default format and drawn
// over white with straight alpha blending; what reaches the screen is the
// colour the format can hold, widened back to 8 bits by GL.
TEST_F(Texture2DTest, EachDefaultFormatDrawsTheColourItHolds)
{
    // GL widens an n-bit value v to v * 255 / (2^n - 1). Green 0x80 becomes 8 in RGBA4444, so 8 *
    // 255 / 15 = 136; in RGB5A1 it becomes 16, so about 132; in RGB565 it becomes 32, so about
    // 130. An A8 texture samples as black with the stored alpha, which is why it expects 0, 0, 0.
    struct Case
    {
        CCTexture2DPixelFormat format;
        uint8_t alpha;
        Pixel expected;
    } cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, 0xFF, {255, 128, 16, 255}},
        {kCCTexture2DPixelFormat_RGB888, 0xFF, {255, 128, 16, 255}},
        {kCCTexture2DPixelFormat_RGBA4444, 0xFF, {255, 136, 17, 255}},
        {kCCTexture2DPixelFormat_RGB5A1, 0xFF, {255, 132, 16, 255}},
        {kCCTexture2DPixelFormat_RGB5A1, 0x7F, {255, 255, 255, 255}},  // alpha bit 0: nothing shows
        {kCCTexture2DPixelFormat_RGB565, 0xFF, {255, 130, 16, 255}},
        {kCCTexture2DPixelFormat_A8, 0xFF, {0, 0, 0, 255}},
        {kCCTexture2DPixelFormat_I8, 0xFF, {153, 153, 153, 255}},
        {kCCTexture2DPixelFormat_AI88, 0xFF, {153, 153, 153, 255}},
    };
    HeadlessGL& gl = HeadlessGL::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << c.format << " alpha " << int(c.alpha));
        // Has to come before initWithImage, which takes its pixel format from this default.
        CCTexture2D::setDefaultAlphaPixelFormat(c.format);
        CCImage* image = rawImage(2, 2, solid(2, 2, 0xFF, 0x80, 0x10, c.alpha));
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // White makes missing coverage visible: a texture with alpha 0 leaves 255 in each channel.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawTexture(texture, 0, 0, 20, 20, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Pixel p = gl.readPixel(10, 10);
        // The tolerance of 2 leaves room for rounding in the GL's widening and blending.
        EXPECT_TRUE(near(p, c.expected, 2)) << toString(p);
        texture->release();
        image->release();
    }
}

TEST_F(Texture2DTest, ImageLargerThanTheGLAllowsIsRefused)
{
    unsigned max = (unsigned)CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(max, 0u);
    // The loop needs an image of max + 1 pixels, and that width must still fit the image's 16
    // bits. On a GL with a larger limit the test stops here.
    ASSERT_LT(max, 65535u) << "the image's 16-bit width cannot exceed this GL's limit";
    // One pixel over the limit must fail and exactly the limit must pass, which fixes the
    // comparison on both sides. A name of 0 goes with failure.
    for (unsigned w : {max + 1, max}) {
        CCImage* image = rawImage((int)w, 1, solid((int)w, 1, 9, 9, 9, 9));
        CCTexture2D* texture = new CCTexture2D();
        bool ok = texture->initWithImage(image);
        EXPECT_EQ(ok, w <= max) << w;
        EXPECT_EQ(texture->getName() != 0, w <= max) << w;
        texture->release();
        image->release();
    }
}

TEST_F(Texture2DTest, MissingImageOrFailedUploadIsFailure)
{
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_FALSE(texture->initWithImage(nullptr));
    // Never initialised, so it holds no pixels to upload.
    CCImage empty;
    EXPECT_FALSE(texture->initWithImage(&empty));
    // GL refuses a texture wider than its limit: the init must say so.
    unsigned max = (unsigned)CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // The size goes straight to GL here, past any check made for images, so the failure has to
    // come from initWithData itself.
    EXPECT_FALSE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, max + 1, 1, CCSizeMake(1, 1)));
    // After three failed inits the object must still hold no GL texture.
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}

TEST_F(Texture2DTest, CompressedFormatFromDataRecordsSizesWithoutUpload)
{
    CCTexture2D* texture = new CCTexture2D();
    // The content is smaller than the texture, so the used part is a fraction of it: 6 / 8 = 0.75
    // across and 4 / 8 = 0.5 down.
    ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_PVRTC4, 8, 8, CCSizeMake(6, 4)));
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 8u);
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_PVRTC4);
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.75f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.5f);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    texture->release();
}

// Rows of 3 x width bytes are not 4-aligned: the upload must say so or the
// second row would be read from the wrong place.
TEST_F(Texture2DTest, UnalignedRowsUploadIntact)
{
    // The alignment follows from the bytes per row: RGB888 at width 3 has 9 bytes and needs 1,
    // width 2 has 6 and allows 2, width 4 has 12 and allows 4. RGBA8888 at width 2 has 8 bytes and
    // allows 8.
    struct Case
    {
        CCTexture2DPixelFormat format;
        unsigned width;
        int alignment;
    } cases[] = {
        {kCCTexture2DPixelFormat_RGB888, 3, 1},   {kCCTexture2DPixelFormat_RGB888, 2, 2},
        {kCCTexture2DPixelFormat_RGB888, 4, 4},   {kCCTexture2DPixelFormat_RGBA8888, 3, 4},
        {kCCTexture2DPixelFormat_RGBA8888, 2, 8},
    };
    HeadlessGL& gl = HeadlessGL::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << c.format << " width " << c.width);
        unsigned bpp = c.format == kCCTexture2DPixelFormat_RGB888 ? 3 : 4;
        // Top row red, bottom row blue, tightly packed.
        std::vector<uint8_t> data;
        for (unsigned row = 0; row < 2; ++row)
            for (unsigned x = 0; x < c.width; ++x) {
                data.push_back(row == 0 ? 255 : 0);
                data.push_back(0);
                data.push_back(row == 0 ? 0 : 255);
                if (bpp == 4) data.push_back(255);
            }
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithData(data.data(), c.format, c.width, 2, CCSizeMake((float)c.width, 2)));
        GLint alignment = 0;
        // Reads the global value that the upload left behind, so no other upload may come between
        // the init and this query.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
        // Nearest sampling keeps the red and blue rows from blending, so the exact comparisons
        // below can hold.
        texture->setAliasTexParameters();
        drawTexture(texture, 0, 0, 30, 20);
        // Each texture row covers 10 screen pixels, and GL counts y upwards, so y = 15 is the top
        // row. At x = 25 of 30 the sample falls in the last texel for widths 2, 3 and 4, where a
        // wrong row offset would show.
        EXPECT_EQ(gl.readPixel(25, 15), (Pixel{255, 0, 0, 255}));  // top row, right end
        EXPECT_EQ(gl.readPixel(25, 5), (Pixel{0, 0, 255, 255}));   // bottom row, right end
        texture->release();
    }
}

TEST_F(Texture2DTest, AliasParametersSampleNearest)
{
    std::vector<uint8_t> px = solid(2, 2, 1, 2, 3, 4);
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 2, 2, CCSizeMake(2, 2)));
    texture->setAliasTexParameters();
    GLint minFilter = 0, magFilter = 0;
    // The query applies to the bound texture, so this relies on the texture still being bound
    // after the calls above.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);
    texture->release();
}

TEST_F(Texture2DTest, ProcessWideSettingsAreKept)
{
    // Two different values are set in turn, so a getter that returned a constant would fail one of
    // the checks.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
}

// Text becomes a texture of the size the renderer gives the same request,
// in the definition's colour; a box fixes the size; an alignment outside the
// nine is refused before anything is rendered.
TEST_F(Texture2DTest, StringRendersThroughTheDefinition)
{
    ccFontDefinition def;
    def.m_fontName = "DejaVu Sans";
    def.m_fontSize = 40;
    def.m_fontFillColor = ccc3(255, 0, 0);

    // Rendered directly through CCImage to supply the expected size, so no glyph measurements are
    // written into the test.
    CCImage reference;
    ASSERT_TRUE(reference.initWithString("HH", 0, 0, CCImage::kAlignTop, "DejaVu Sans", 40, 1, 0, 0));

    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithString("HH", &def));
    EXPECT_EQ(texture->getContentSizeInPixels(), CCSizeMake(reference.getWidth(), reference.getHeight()));

    // Drawn over black with its own blending, the glyphs' ink is pure red.
    float w = texture->getContentSizeInPixels().width;
    float h = texture->getContentSizeInPixels().height;
    // Premultiplied colours already include alpha, so they are added with GL_ONE; using
    // GL_SRC_ALPHA would apply alpha twice and darken the glyph edges.
    drawTexture(texture, 0, 0, w, h, texture->hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    int reddest = 0;
    for (int y = 0; y < (int)h; ++y) {
        for (int x = 0; x < (int)w; ++x) {
            Pixel p = HeadlessGL::instance().readPixel(x, y);
            EXPECT_EQ(p.g, 0) << "at " << x << "," << y;
            EXPECT_EQ(p.b, 0) << "at " << x << "," << y;
            reddest = std::max(reddest, (int)p.r);
        }
        // Stops after the first bad row, so that a wrong colour doesn't report a failure for each
        // remaining pixel.
        if (HasFailure()) break;
    }
    // Keeps an empty texture from passing: black pixels would satisfy the green and blue checks,
    // but at least one pixel must be almost fully red.
    EXPECT_GE(reddest, 250);
    texture->release();

    // A fractional box is cut to whole pixels, 300.7 x 120.2 to 300 x 120, and no longer depends
    // on the text's own size.
    def.m_dimensions = CCSizeMake(300.7f, 120.2f);
    def.m_alignment = kCCTextAlignmentRight;
    def.m_vertAlignment = kCCVerticalTextAlignmentBottom;
    texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithString("HH", &def));
    EXPECT_EQ(texture->getContentSizeInPixels(), CCSizeMake(300, 120));
    texture->release();

    // Value 3 is cast in to form an alignment with no matching image alignment; the init must fail
    // and create no GL texture.
    def.m_vertAlignment = (CCVerticalTextAlignment)3;
    texture = new CCTexture2D();
    EXPECT_FALSE(texture->initWithString("HH", &def));
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}
