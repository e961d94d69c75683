// ETC1 textures from ".pkm" files: shown where the GL takes them, refused
// with a reason where it does not. CTest runs this program a second time with
// the extension hidden from Mesa (BASALT_EXPECT_NO_ETC1 set), so both paths
// run on one machine.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TextureTestSupport.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/textures/CCTextureETC.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// A PKM header (version "10", ETC1) for a stored and an original size.
std::vector<uint8_t> pkmHeader(int width, int height, int contentWidth, int contentHeight, int type = 0)
{
    std::vector<uint8_t> out = {'P', 'K', 'M', ' ', '1', '0'};
    // Each field is 16 bits, high byte first, so 8 is stored as 0, 8. Six bytes of magic and
    // version plus five fields make the 16-byte header, and the low byte of the type lands at
    // offset 7.
    for (int v : {type, width, height, contentWidth, contentHeight}) {
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// One ETC1 block of one colour: individual mode, both halves the 4-bit
// colour (r, g, b), table 0, every pixel at modifier +2.
std::vector<uint8_t> solidBlock(int r, int g, int b)
{
    // Both halves use the same 4-bit value, so each colour byte repeats it: 15 gives 0xFF, 0 gives
    // 0x00.
    return {static_cast<uint8_t>(r << 4 | r),
            static_cast<uint8_t>(g << 4 | g),
            static_cast<uint8_t>(b << 4 | b),
            0,
            0,
            0,
            0,
            0};
}

// 8 x 4 stored, 7 x 3 shown: a red block beside a blue one.
std::vector<uint8_t> redBlueFile()
{
    std::vector<uint8_t> file = pkmHeader(8, 4, 7, 3);
    // The blocks are 4 x 4 and stored left to right, so red covers columns 0 to 3 and blue 4 to 7.
    // The file is 16 + 2 * 8 = 32 bytes.
    for (const std::vector<uint8_t>& block : {solidBlock(15, 0, 0), solidBlock(0, 0, 15)}) {
        file.insert(file.end(), block.begin(), block.end());
    }
    return file;
}

std::string writeScratchFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = scratchPath(name);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // loader opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

bool etcExpected()
{
    // Only the variable's presence counts; set to "0" or to nothing it still means no ETC1.
    return std::getenv("BASALT_EXPECT_NO_ETC1") == nullptr;
}

class TextureETCTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override
    {
        // Textures cached by one test must not reach the next, which may check the cache's count.
        CCTextureCache::purgeSharedTextureCache();
        drainAutoreleasePool();
    }
};

}  // namespace

TEST_F(TextureETCTest, TheGLsExtensionDecides)
{
    // Ties the run's expectation to what the GL reports. Without it, a run whose extension was not
    // really hidden would pass the next test by its other branch.
    EXPECT_EQ(etcExpected(), CCConfiguration::sharedConfiguration()->supportsETC());
}

TEST_F(TextureETCTest, LoadsWhereTheGLTakesETC1AndIsRefusedCleanlyElsewhere)
{
    std::string path = writeScratchFile("red-blue.pkm", redBlueFile());
    ::testing::internal::CaptureStderr();
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    std::string log = ::testing::internal::GetCapturedStderr();

    if (!CCConfiguration::sharedConfiguration()->supportsETC()) {
        EXPECT_EQ(nullptr, texture);
        // The whole log is compared, so a second line would fail the test too.
        EXPECT_EQ("Basalt: cannot load ETC texture " + path +
                      ": this GL takes no ETC1 textures (GL_OES_compressed_ETC1_RGB8_texture is missing)\n",
                  log);
        EXPECT_EQ(0u, CCTextureCache::sharedTextureCache()->count());
        return;
    }
    ASSERT_NE(nullptr, texture) << log;
    EXPECT_EQ("", log);
    EXPECT_EQ(8u, texture->getPixelsWide());
    EXPECT_EQ(4u, texture->getPixelsHigh());
    EXPECT_EQ(CCSizeMake(7, 3), texture->getContentSizeInPixels());
    // The shown part is smaller than the stored one, so the texture coordinates end at 7/8 and 3/4
    // instead of 1.
    EXPECT_FLOAT_EQ(7.0f / 8, texture->getMaxS());
    EXPECT_FLOAT_EQ(3.0f / 4, texture->getMaxT());

    texture->setAliasTexParameters();
    // The quad takes the whole stored texture, the unshown column and row included: 8 x 4 texels
    // over 80 x 40 pixels, 10 pixels a texel. Pixel x = 20 falls in the red block, x = 60 in the
    // blue one.
    drawTexture(texture, 0, 0, 80, 40);
    HeadlessGL& gl = HeadlessGL::instance();
    // The +2 modifier is added to every channel: 255 stays clamped at 255, and 0 becomes 2.
    EXPECT_TRUE(near(gl.readPixel(20, 20), Pixel{255, 2, 2, 255}, 1)) << toString(gl.readPixel(20, 20));
    EXPECT_TRUE(near(gl.readPixel(60, 20), Pixel{2, 2, 255, 255}, 1)) << toString(gl.readPixel(60, 20));
}

TEST_F(TextureETCTest, DamagedFilesAreRefusedWithTheirReason)
{
    std::vector<uint8_t> good = redBlueFile();
    // 31 of the 32 bytes the header calls for.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<uint8_t> etc2 = good;
    // The low byte of the type field: 0 becomes 1.
    etc2[7] = 1;
    // 6 is not a multiple of the block width 4. The shown size equals the stored one, so only the
    // block rule is broken.
    std::vector<uint8_t> notBlocks = pkmHeader(6, 4, 6, 4);
    // Header and two full blocks, so that the file's length cannot be the reason for the refusal.
    notBlocks.resize(16 + 16);
    // Shown 9 wide, but only 8 are stored.
    std::vector<uint8_t> contentTooLarge = pkmHeader(8, 4, 9, 4);
    contentTooLarge.resize(16 + 16);
    std::vector<uint8_t> zero = pkmHeader(0, 0, 0, 0);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"short.pkm", {'P', 'K', 'M'}, "not a PKM file"},
        {"magic.pkm", badMagic, "not a PKM file"},
        {"etc2.pkm", etc2, "not ETC1 data"},
        {"odd.pkm", notBlocks, "the sizes in its header do not fit together"},
        {"larger.pkm", contentTooLarge, "the sizes in its header do not fit together"},
        {"zero.pkm", zero, "the sizes in its header do not fit together"},
        {"truncated.pkm", truncated, "the file is shorter than its header says"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeScratchFile(c.name, c.bytes);
        CCTexture2D* texture = new CCTexture2D();
        ::testing::internal::CaptureStderr();
        // Nothing here depends on supportsETC(), so the damage must be the reason given even where
        // the GL takes no ETC1.
        EXPECT_FALSE(texture->initWithETCFile(path.c_str()));
        std::string log = ::testing::internal::GetCapturedStderr();
        // Position 0 means the log starts with this text; more may follow the reason.
        EXPECT_EQ(0u, log.find("Basalt: cannot load ETC texture " + path + ": " + c.reason)) << log;
        // A refused file must leave the texture without a GL name.
        EXPECT_EQ(0u, texture->getName());
        texture->release();
    }

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, CCTextureCache::sharedTextureCache()->addImage(scratchPath("absent.pkm").c_str()));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("missing"));
}
