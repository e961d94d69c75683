/*
 * Loads PVR files from disk through the texture cache, or straight into a texture, and checks the
 * result by drawing it and reading pixels back. Files are built by the PVR fixtures, given a
 * wrapping by writeVariant() and written to a scratch path whose extension matches it. The payload
 * colours are chosen so that a pixel on screen tells which level or which channel layout was used.
 * The cache is shared by the whole process, so the fixture empties it after every test and then
 * drains the autorelease pool.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PVRFixtures.h"
#include "TextureTestSupport.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/textures/CCTexturePVR.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class PVRTextureTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override
    {
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        drainAutoreleasePool();
    }
};

// 4x4 RGBA levels: level 0 red, level 1 green, level 2 blue, so a draw
// shows which level GL sampled.
const uint8_t kLevelColours[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

// The index counts from the start of the payload, not of the file. Each level's size is a multiple
// of 4, so i % 4 picks the right channel in all of them. With 84 bytes, the last four are one blue
// pixel.
unsigned char levelByte(size_t i)
{
    // Level boundaries of a 4x4 RGBA file: 64 bytes, then 16, then 16.
    int level = i < 64 ? 0 : i < 80 ? 1 : 2;
    return kLevelColours[level][i % 4];
}

// The numeric values appear in the trace messages and in the file names.
enum Wrap {
    kPlain,
    kCCZ,
    kGzip
};

// The wrapping and the extension are chosen together, so the name always says what the file holds.
// A failed write is reported here, and the path is returned all the same.
std::string writeVariant(const std::string& stem, const std::vector<unsigned char>& pvr, Wrap wrap)
{
    std::string path = scratchPath(stem + (wrap == kCCZ ? ".pvr.ccz" : wrap == kGzip ? ".pvr.gz" : ".pvr"));
    bool ok = wrap == kCCZ    ? writeFile(path, wrapCCZ(pvr))
              : wrap == kGzip ? writeGzipFile(path, pvr)
                              : writeFile(path, pvr);
    EXPECT_TRUE(ok) << path;
    return path;
}

}  // namespace

// Version 2 and 3, one level or three, plain, ".ccz" and gzip: each loads
// through the cache and draws; magnified it shows level 0, shrunk to one
// pixel the smallest level. The 1x1 level is stored either padded to the
// 2x2 blocks it is counted as (96 bytes in all) or at its true 4 bytes (84).
TEST_F(PVRTextureTest, EveryContainerVariantLoadsAndDraws)
{
    HeadlessGL& gl = HeadlessGL::instance();
    for (int version : {2, 3})
        for (size_t bytes : {64, 96, 84})
            for (Wrap wrap : {kPlain, kCCZ, kGzip}) {
                // 64 bytes are level 0 alone; 84 and 96 hold three levels. Version 2 has to derive
                // that from the data length, while version 3 is told the count.
                bool mipmaps = bytes > 64;
                SCOPED_TRACE(::testing::Message() << "v" << version << " " << bytes << " bytes of levels"
                                                  << " wrap " << wrap);
                std::vector<unsigned char> pvr;
                if (version == 2) {
                    PVRv2Spec s;
                    s.dataLength = s.payloadBytes = bytes;
                    pvr = makePVRv2(s, levelByte);
                } else {
                    PVRv3Spec s;
                    s.mipmaps = mipmaps ? 3 : 1;
                    // The metadata puts the pixels at offset 60 instead of 52, so a loader that
                    // ignored it would upload shifted data.
                    s.metadataLength = s.metadataBytes = 8;
                    s.payloadBytes = bytes;
                    pvr = makePVRv3(s, levelByte);
                }
                // Every combination gets its own name, such as "v2b84w1", so none is answered with
                // a texture cached for another.
                std::string stem = "v" + std::to_string(version) + "b" + std::to_string(bytes) + "w" +
                                   std::to_string(wrap);
                std::string path = writeVariant(stem, pvr, wrap);

                CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
                ASSERT_NE(texture, nullptr);
                EXPECT_EQ(texture->getPixelsWide(), 4u);
                EXPECT_EQ(texture->getPixelsHigh(), 4u);
                EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
                EXPECT_EQ(texture->hasMipmaps(), mipmaps);
                EXPECT_EQ(texture->getContentSizeInPixels(), CCSizeMake(4, 4));
                EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);

                glClear(GL_COLOR_BUFFER_BIT);
                // The 4x4 texture is magnified ten times here, which samples level 0.
                drawTexture(texture, 0, 0, 40, 40);
                // Four texels fall on one pixel in each direction, and log2(4) = 2 selects level
                // 2, the blue one. Without mipmaps the same draw stays red.
                drawTexture(texture, 100, 100, 1, 1);
                EXPECT_EQ(gl.readPixel(20, 20), (Pixel{255, 0, 0, 255}));
                Pixel smallest = gl.readPixel(100, 100);
                if (mipmaps)
                    EXPECT_EQ(smallest, (Pixel{0, 0, 255, 255})) << toString(smallest);
                else
                    EXPECT_EQ(smallest, (Pixel{255, 0, 0, 255})) << toString(smallest);
            }
}

// Uncompressed layouts other than RGBA: the texture takes the file's format
// and draws the colour stored.
TEST_F(PVRTextureTest, UncompressedFormatsLoadWithTheirFormat)
{
    // Two-byte texels are listed low byte first. For RGBA 4444, 1F F8 is 0xF81F, with channels 15,
    // 8, 1, 15, which scale by 17 to 255, 136, 17, 255. For RGB 565, 02 FC is 0xFC02, with
    // channels 31, 32, 2, which scale to about 255, 130, 16.
    struct Case
    {
        uint64_t code;
        CCTexture2DPixelFormat format;
        std::vector<unsigned char> texel;
        Pixel expected;
    } cases[] = {
        {0x0404040461626772ULL, kCCTexture2DPixelFormat_RGBA4444, {0x1F, 0xF8}, {255, 136, 17, 255}},
        {0x0005060500626772ULL, kCCTexture2DPixelFormat_RGB565, {0x02, 0xFC}, {255, 130, 16, 255}},
        {0x0008080800626772ULL, kCCTexture2DPixelFormat_RGB888, {255, 128, 16}, {255, 128, 16, 255}},
        {0x000000080000006CULL, kCCTexture2DPixelFormat_I8, {77}, {77, 77, 77, 255}},
        {0x000008080000616CULL, kCCTexture2DPixelFormat_AI88, {77, 255}, {77, 77, 77, 255}},
    };
    HeadlessGL& gl = HeadlessGL::instance();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << c.format);
        PVRv3Spec s;
        s.pixelFormat = c.code;
        // One 4x4 level is 16 texels, each a copy of the same bytes, so any sampled point gives
        // the expected colour.
        s.payloadBytes = 16 * c.texel.size();
        std::vector<unsigned char> texel = c.texel;
        std::vector<unsigned char> pvr = makePVRv3(s, [&](size_t i) { return texel[i % texel.size()]; });
        std::string path = writeVariant("fmt" + std::to_string(n++), pvr, kPlain);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // Each case draws over the previous one without a clear; the expected alpha is 255
        // throughout.
        drawTexture(texture, 0, 0, 8, 8);
        // The tolerance of 2 covers the rounding when 5- and 6-bit channels are widened to 8 bits.
        EXPECT_TRUE(near(gl.readPixel(4, 4), c.expected, 2)) << toString(gl.readPixel(4, 4));
    }
}

// The file has its premultiplied flag set, yet the texture reports the process-wide setting, both
// when that is false and when it is true.
TEST_F(PVRTextureTest, PremultipliedFlagComesFromTheProcessSetting)
{
    PVRv3Spec s;
    s.flags = kCCPVRv3PremultipliedFlag;
    s.payloadBytes = 64;
    std::string path = writeVariant("premultiplied", makePVRv3(s), kPlain);
    for (bool setting : {false, true}) {
        CCTexture2D::PVRImagesHavePremultipliedAlpha(setting);
        // A new texture is initialised directly each time, since the cache could hand back the one
        // made under the earlier setting.
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
        EXPECT_EQ(texture->hasPremultipliedAlpha(), setting);
        texture->release();
    }
    // The setting outlives the test, so it is put back for the tests that follow.
    CCTexture2D::PVRImagesHavePremultipliedAlpha(false);

    // The loader itself reports the file's own flags.
    CCTexturePVR* pvr = CCTexturePVR::create(path.c_str());
    ASSERT_NE(pvr, nullptr);
    EXPECT_TRUE(pvr->hasPremultipliedAlpha());
    EXPECT_TRUE(pvr->isForcePremultipliedAlpha());
}

// Formats this GL lacks (PVRTC, BGRA here) and damaged files give no
// texture, cache nothing and read nothing out of bounds.
TEST_F(PVRTextureTest, UnsupportedAndDamagedFilesGiveNoTexture)
{
    // What the GL supports is asked at run time. The PVRTC and BGRA files are well formed, so they
    // join the list only where support is missing; elsewhere they would load.
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    std::vector<std::pair<std::string, std::string>> files;  // what, path
    auto add = [&](const std::string& what, const std::string& path) { files.push_back({what, path}); };

    PVRv2Spec pvrtc2;
    pvrtc2.formatCode = 0x19;
    // A complete 4x4 level: two by two blocks of 8 bytes.
    pvrtc2.dataLength = pvrtc2.payloadBytes = 32;
    PVRv3Spec pvrtc3;
    pvrtc3.pixelFormat = 3;
    pvrtc3.payloadBytes = 32;
    if (!conf->supportsPVRTC()) {
        add("PVRTC v2", writeVariant("pvrtc2", makePVRv2(pvrtc2), kPlain));
        add("PVRTC v3 in ccz", writeVariant("pvrtc3", makePVRv3(pvrtc3), kCCZ));
    }
    PVRv2Spec bgra;
    bgra.formatCode = 0x1A;
    bgra.dataLength = bgra.payloadBytes = 64;
    if (!conf->supportsBGRA8888()) add("BGRA v2", writeVariant("bgra", makePVRv2(bgra), kPlain));

    PVRv2Spec lying;
    lying.dataLength = 4096;
    lying.payloadBytes = 64;
    add("v2 data length past the end", writeVariant("lying", makePVRv2(lying), kPlain));
    // The same mismatch behind gzip: the container unpacks without error, and the PVR header
    // inside is what must be refused.
    add("v2 data length past the end, gzip", writeVariant("lyinggz", makePVRv2(lying), kGzip));
    PVRv3Spec meta;
    meta.metadataLength = 0xFFFFFF00u;
    meta.payloadBytes = 64;
    add("v3 metadata past the end, ccz", writeVariant("meta", makePVRv3(meta), kCCZ));
    PVRv3Spec zero;
    zero.mipmaps = 0;
    zero.payloadBytes = 64;
    add("v3 without levels", writeVariant("nolevels", makePVRv3(zero), kPlain));

    PVRv2Spec good;
    good.dataLength = good.payloadBytes = 64;
    std::vector<unsigned char> ccz = wrapCCZ(makePVRv2(good));
    // The 16-byte container header survives with its true length, but the zlib stream breaks off
    // early.
    std::vector<unsigned char> cczCut(ccz.begin(), ccz.begin() + ccz.size() / 2);
    std::string p = scratchPath("cut.pvr.ccz");
    writeFile(p, cczCut);
    add("ccz cut in half", p);
    std::vector<unsigned char> cczBig = ccz;
    // Byte 12 is the highest byte of the big-endian length, so the claim becomes 0x7F000074 for a
    // body of 116 bytes.
    cczBig[12] = 0x7F;  // claims ~2 GB uncompressed
    p = scratchPath("big.pvr.ccz");
    writeFile(p, cczBig);
    add("ccz claiming a huge length", p);
    std::vector<unsigned char> cczGarbage = ccz;
    // Starting at 16 leaves the container header intact, so the failure has to come from unpacking
    // the body.
    for (size_t i = 16; i < cczGarbage.size(); ++i) cczGarbage[i] ^= 0x5A;
    p = scratchPath("garbage.pvr.ccz");
    writeFile(p, cczGarbage);
    add("ccz with a corrupt body", p);
    p = scratchPath("notgzip.pvr.gz");
    writeFile(p, {1, 2, 3, 4, 5});
    add("gz that is not gzip", p);
    p = scratchPath("empty.pvr");
    writeFile(p, {});
    add("empty file", p);
    add("missing file", scratchPath("nowhere.pvr"));

    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // The count is compared again after the loop, so a failed load that left an entry behind would
    // be noticed.
    unsigned before = cache->count();
    for (const auto& f : files) {
        EXPECT_EQ(cache->addImage(f.second.c_str()), nullptr) << f.first;
        // The same file is also loaded without the cache. A failed init must leave the texture
        // without a GL name, and the caller still owns the object and releases it.
        CCTexture2D* texture = new CCTexture2D();
        EXPECT_FALSE(texture->initWithPVRFile(f.second.c_str())) << f.first;
        EXPECT_EQ(texture->getName(), 0u) << f.first;
        texture->release();
    }
    EXPECT_EQ(cache->count(), before);
}
