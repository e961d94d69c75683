/*
 * Checks the PVR header parsers on files built in memory, without creating any texture. Each test
 * fills a spec, has it turned into bytes and hands them to parse(), which runs the version 2 or 3
 * parser on a heap copy of exactly that length. After a successful parse the level addresses in
 * the result are offsets into the file, which offsetOf() reads back. The tests cover level sizes,
 * format codes, flags and metadata, short last levels, refused files, and close relatives of those
 * that must load.
 */
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PVRFixtures.h"
#include "basalt/textures/ccPVRFormat.h"
#include "basalt/textures/ccTexturePixelFormat.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// The middle flag is support for sizes that are not powers of two: the 3x4 file further down loads
// with kMesa and is refused with kNoNPOT. With the other two flags off, as in kMesa, PVRTC and
// BGRA files are refused.
const ccPVRCapabilities kMesa = {false, true, false};
const ccPVRCapabilities kAll = {true, true, true};
const ccPVRCapabilities kNoNPOT = {true, false, true};

// Parses a copy that is exactly as long as the file, so any read past the
// end is seen by the address sanitizer.
bool parse(bool v3, const std::vector<unsigned char>& file, const ccPVRCapabilities& caps, ccPVRParseResult* r)
{
    std::vector<unsigned char> exact(file);
    // A plain array of the exact size has no spare capacity behind it, as a vector might. An empty
    // file is passed as a null pointer with length 0.
    unsigned char* data = exact.empty() ? nullptr : new unsigned char[exact.size()];
    if (data) std::copy(exact.begin(), exact.end(), data);
    bool ok = v3 ? ccPVRParseV3(data, exact.size(), caps, r) : ccPVRParseV2(data, exact.size(), caps, r);
    // Level addresses must lie inside the buffer; turn them into offsets
    // before the buffer goes.
    if (ok) {
        for (unsigned i = 0; i < r->numberOfMipmaps; ++i) {
            EXPECT_GE(r->mipmaps[i].address, data);
            // Equality is allowed, since the last level may end exactly at the end of the file.
            EXPECT_LE(r->mipmaps[i].address + r->mipmaps[i].len, data + exact.size());
            // The pointer now carries a plain offset and must not be dereferenced; read it through
            // offsetOf().
            r->mipmaps[i].address = (const unsigned char*)(uintptr_t)(r->mipmaps[i].address - data);
        }
    }
    delete[] data;
    return ok;
}

// Valid only for a result that came from a successful parse() above, which replaced the addresses.
size_t offsetOf(const ccPVRMipmap& m)
{
    return (size_t)(uintptr_t)m.address;
}

}  // namespace

// The version 2 fixture writes no level count, so the parser has to find three levels by using up
// the 96 bytes of data. Offsets start after the 52-byte header: 52, 52 + 64 = 116, 116 + 16 = 132.
TEST(PVRFormat, Version2LevelsCountedFromDataLength)
{
    // 4x4 RGBA: 64 bytes, then 2x2 and 1x1, each counted as 2x2 blocks.
    PVRv2Spec s;
    s.dataLength = s.payloadBytes = 64 + 16 + 16;
    ccPVRParseResult r;
    ASSERT_TRUE(parse(false, makePVRv2(s), kMesa, &r));
    ASSERT_EQ(r.numberOfMipmaps, 3u);
    size_t offsets[] = {52, 116, 132};
    unsigned lengths[] = {64, 16, 16};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(offsetOf(r.mipmaps[i]), offsets[i]) << i;
        EXPECT_EQ(r.mipmaps[i].len, lengths[i]) << i;
    }
    EXPECT_EQ(r.width, 4u);
    EXPECT_EQ(r.height, 4u);
    EXPECT_EQ(r.format, kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(r.hasAlpha);
    EXPECT_FALSE(r.hasPremultipliedAlpha);
    EXPECT_FALSE(r.forcePremultipliedAlpha);
}

// Each code is parsed twice, once with PVRTC unavailable and once with everything available. The
// payload is exactly one level, so a wrong bit count would show up as a refusal or as a different
// number of levels.
TEST(PVRFormat, Version2FormatCodes)
{
    struct Case
    {
        uint32_t code;
        int format;
        unsigned bpp;
        GLenum glFormat;
        bool needsPVRTC;
    } cases[] = {
        {0x12, kCCTexture2DPixelFormat_RGBA8888, 32, GL_RGBA, false},
        {0x10, kCCTexture2DPixelFormat_RGBA4444, 16, GL_RGBA, false},
        {0x11, kCCTexture2DPixelFormat_RGB5A1, 16, GL_RGBA, false},
        {0x13, kCCTexture2DPixelFormat_RGB565, 16, GL_RGB, false},
        {0x15, kCCTexture2DPixelFormat_RGB888, 24, GL_RGB, false},
        {0x1B, kCCTexture2DPixelFormat_A8, 8, GL_ALPHA, false},
        {0x16, kCCTexture2DPixelFormat_I8, 8, GL_LUMINANCE, false},
        {0x17, kCCTexture2DPixelFormat_AI88, 16, GL_LUMINANCE_ALPHA, false},
        {0x18, kCCTexture2DPixelFormat_PVRTC2, 2, 0, true},
        {0x19, kCCTexture2DPixelFormat_PVRTC4, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << c.code);
        PVRv2Spec s;
        s.width = s.height = 8;
        s.formatCode = c.code;
        // Level 0 of 8x8 at these bits: plain formats 8*8*bpp/8; PVRTC 2 bpp
        // 2x2 blocks of 32 pixels, PVRTC 4 bpp 2x2 blocks of 16 pixels.
        s.dataLength = s.payloadBytes = c.code == 0x18 ? 32 : c.code == 0x19 ? 32 : 8 * 8 * c.bpp / 8;
        ccPVRParseResult r;
        // Without PVRTC the compressed codes are not even looked up.
        EXPECT_EQ(parse(false, makePVRv2(s), kMesa, &r), !c.needsPVRTC);
        ASSERT_TRUE(parse(false, makePVRv2(s), kAll, &r));
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.pixelFormatInfo->bpp, c.bpp);
        EXPECT_EQ(r.pixelFormatInfo->compressed, c.needsPVRTC);
        // The table's GL format is compared for plain formats only; the 0 in the PVRTC rows is a
        // filler and not an expected value.
        if (!c.needsPVRTC) {
            EXPECT_EQ(r.pixelFormatInfo->format, c.glFormat);
        }
        EXPECT_EQ(r.numberOfMipmaps, 1u);
    }
}

// The levels are 8x8, 4x4, 2x2 and 1x1. By area a 4x4 level would need a single 8-byte block, but
// the minimum of two by two makes it four blocks, so every level takes 32 bytes and 128 bytes hold
// four levels.
TEST(PVRFormat, PVRTCLevelsNeverBelowTwoByTwoBlocks)
{
    // 8x8 at 4 bpp: 2x2 blocks of 16 pixels = 32 bytes; 4x4 still 32.
    PVRv2Spec s;
    s.width = s.height = 8;
    s.formatCode = 0x19;
    s.dataLength = s.payloadBytes = 32 + 32 + 32 + 32;
    ccPVRParseResult r;
    ASSERT_TRUE(parse(false, makePVRv2(s), kAll, &r));
    ASSERT_EQ(r.numberOfMipmaps, 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(r.mipmaps[i].len, 32u) << i;
}

// Premultiplied alpha follows the bit of value 2: flags 2 and 3 set it, 0 and 1 do not. The
// "force" result is true for version 3 whatever the flags, whereas the version 2 test above
// expects false.
TEST(PVRFormat, Version3HeaderAndMetadata)
{
    struct Case
    {
        uint32_t flags;
        uint32_t metadata;
        bool premultiplied;
    } cases[] = {
        {0, 0, false},
        {2, 0, true},
        {3, 12, true},
        {1, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " metadata " << c.metadata);
        PVRv3Spec s;
        s.flags = c.flags;
        s.metadataLength = c.metadata;
        s.metadataBytes = c.metadata;
        s.mipmaps = 3;
        s.payloadBytes = 64 + 16 + 16;
        ccPVRParseResult r;
        ASSERT_TRUE(parse(true, makePVRv3(s), kMesa, &r));
        EXPECT_EQ(r.hasPremultipliedAlpha, c.premultiplied);
        EXPECT_TRUE(r.forcePremultipliedAlpha);
        ASSERT_EQ(r.numberOfMipmaps, 3u);
        // The pixels start right after the metadata, with no rounding: 7 bytes of metadata put
        // level 0 at 59 and level 1 at 123.
        EXPECT_EQ(offsetOf(r.mipmaps[0]), 52u + c.metadata);
        EXPECT_EQ(offsetOf(r.mipmaps[1]), 52u + c.metadata + 64);
        EXPECT_EQ(r.mipmaps[2].len, 16u);
    }
}

// Alpha is reported for layouts that hold it beside colour; the alpha-only A8 counts as having
// none. The PVRTC codes are the small numbers 0 to 3, where the odd ones have alpha.
TEST(PVRFormat, Version3FormatCodesAndAlpha)
{
    struct Case
    {
        uint64_t code;
        int format;
        bool alpha;
        bool needsPVRTC;
    } cases[] = {
        {0x0808080861626772ULL, kCCTexture2DPixelFormat_RGBA8888, true, false},
        {0x0404040461626772ULL, kCCTexture2DPixelFormat_RGBA4444, true, false},
        {0x0105050561626772ULL, kCCTexture2DPixelFormat_RGB5A1, true, false},
        {0x0005060500626772ULL, kCCTexture2DPixelFormat_RGB565, false, false},
        {0x0008080800626772ULL, kCCTexture2DPixelFormat_RGB888, false, false},
        {0x0000000800000061ULL, kCCTexture2DPixelFormat_A8, false, false},
        {0x000000080000006CULL, kCCTexture2DPixelFormat_I8, false, false},
        {0x000008080000616CULL, kCCTexture2DPixelFormat_AI88, true, false},
        {0, kCCTexture2DPixelFormat_PVRTC2, false, true},
        {1, kCCTexture2DPixelFormat_PVRTC2, true, true},
        {2, kCCTexture2DPixelFormat_PVRTC4, false, true},
        {3, kCCTexture2DPixelFormat_PVRTC4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << c.code);
        PVRv3Spec s;
        s.pixelFormat = c.code;
        // Enough for one 4x4 level in every listed format: 64 bytes for RGBA 8888, 48 for RGB 888,
        // 32 for PVRTC. The formats that need less also show that bytes left over after the last
        // level are accepted.
        s.payloadBytes = 64;
        ccPVRParseResult r;
        EXPECT_EQ(parse(true, makePVRv3(s), kMesa, &r), !c.needsPVRTC);
        ASSERT_TRUE(parse(true, makePVRv3(s), kAll, &r));
        EXPECT_EQ(r.format, c.format);
        EXPECT_EQ(r.hasAlpha, c.alpha);
    }
}

// The smallest levels of a plain format are stored at their true size,
// which is less than the two-by-two blocks they are counted as: the last
// level is cut to what the data holds, as long as that is all the upload
// reads. One byte fewer is refused.
TEST(PVRFormat, MipmapTailsAtTheirTrueSizeAreCutToTheData)
{
    // In the first case 84 bytes are 64 + 16 + 4: the 1x1 level is counted as 16 bytes, but the 4
    // that remain cover its single pixel, so its length becomes 4. With 83 bytes only 3 remain and
    // the file is refused. A 2x2 level has no such slack: it needs all 16 bytes, and 15 are too
    // few.
    const uint64_t kRGBA8888 = 0x0808080861626772ULL, kA8 = 0x0000000800000061ULL;
    struct Case
    {
        const char* what;
        bool v3;
        uint32_t code;   // version 2 format code
        uint64_t code3;  // version 3 format code
        uint32_t width, height, levels;
        size_t payload;
        std::vector<unsigned> lengths;  // empty: refused
    } cases[] = {
        {"v2 RGBA 4x4 ending in a 4-byte 1x1", false, 0x12, 0, 4, 4, 0, 64 + 16 + 4, {64, 16, 4}},
        {"v2 RGB565 8x8 ending in a 2-byte 1x1", false, 0x13, 0, 8, 8, 0, 128 + 32 + 8 + 2, {128, 32, 8, 2}},
        {"v2 RGBA 1x1 level one byte short", false, 0x12, 0, 4, 4, 0, 64 + 16 + 3, {}},
        {"v2 RGBA 2x2 level cut below its pixels", false, 0x12, 0, 4, 4, 0, 64 + 15, {}},
        {"v3 RGBA 4x4 ending in a 4-byte 1x1", true, 0, kRGBA8888, 4, 4, 3, 64 + 16 + 4, {64, 16, 4}},
        {"v3 A8 4x4 ending in a 1-byte 1x1", true, 0, kA8, 4, 4, 3, 16 + 4 + 1, {16, 4, 1}},
        {"v3 RGBA 1x1 level one byte short", true, 0, kRGBA8888, 4, 4, 3, 64 + 16 + 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> file;
        if (c.v3) {
            PVRv3Spec s;
            s.pixelFormat = c.code3;
            s.width = c.width;
            s.height = c.height;
            // The version 3 header states the number of levels. The version 2 rows leave it at 0,
            // since there the count comes from the data length.
            s.mipmaps = c.levels;
            s.payloadBytes = c.payload;
            file = makePVRv3(s);
        } else {
            PVRv2Spec s;
            s.formatCode = c.code;
            s.width = c.width;
            s.height = c.height;
            s.dataLength = s.payloadBytes = c.payload;
            file = makePVRv2(s);
        }
        ccPVRParseResult r;
        bool ok = parse(c.v3, file, kMesa, &r);
        ASSERT_EQ(ok, !c.lengths.empty());
        // After a refusal the result is not looked at.
        if (!ok) continue;
        ASSERT_EQ(r.numberOfMipmaps, c.lengths.size());
        // Levels are packed without gaps, so each one begins where the previous one's length ends.
        size_t offset = 52;
        for (unsigned i = 0; i < r.numberOfMipmaps; ++i) {
            EXPECT_EQ(offsetOf(r.mipmaps[i]), offset) << i;
            EXPECT_EQ(r.mipmaps[i].len, c.lengths[i]) << i;
            offset += c.lengths[i];
        }
    }
}

// Files whose headers lie about their sizes, or that use what the GL lacks,
// are refused; nothing is read outside the buffer (the sanitizer watches
// the exact-size copies that parse() hands over).
TEST(PVRFormat, HostileAndUnsupportedFilesAreRefused)
{
    struct Case
    {
        const char* what;
        bool v3;
        std::vector<unsigned char> file;
        ccPVRCapabilities caps;
    };
    std::vector<Case> cases;
    // Starts from a well-formed 4x4 RGBA file with one level and lets the case change it. Keeping
    // the rest honest ties the refusal to the field that was edited.
    auto v2 = [](auto edit) {
        PVRv2Spec s;
        s.dataLength = s.payloadBytes = 64;
        edit(s);
        return makePVRv2(s);
    };
    // The version 3 counterpart, with the spec's default of one level.
    auto v3 = [](auto edit) {
        PVRv3Spec s;
        s.payloadBytes = 64;
        edit(s);
        return makePVRv3(s);
    };

    cases.push_back({"empty", false, {}, kAll});
    cases.push_back({"v2 header cut short", false,
                     [&] {
                         auto f = v2([](PVRv2Spec&) {});
                         // One byte less than the 52-byte header.
                         f.resize(51);
                         return f;
                     }(),
                     kAll});
    cases.push_back({"v2 bad tag", false, v2([](PVRv2Spec& s) { s.tag = "PVR?"; }), kAll});
    cases.push_back({"v2 data length past the end", false, v2([](PVRv2Spec& s) { s.dataLength = 65; }), kAll});
    // The claimed 80 bytes end exactly on a level boundary, so the level sizes alone look
    // consistent; the claim has to be compared with the real file length.
    cases.push_back({"v2 data length claiming a whole level more than the file has", false,
                     v2([](PVRv2Spec& s) { s.dataLength = 64 + 16; }), kAll});
    // In 32-bit arithmetic this length plus the 52-byte header wraps round to 51, which would look
    // as if it fits.
    cases.push_back({"v2 data length huge", false, v2([](PVRv2Spec& s) { s.dataLength = 0xFFFFFFFF; }), kAll});
    // Level 0 is complete, but the 2x2 level has 8 of its 16 bytes.
    cases.push_back(
        {"v2 level cut short", false, v2([](PVRv2Spec& s) { s.dataLength = s.payloadBytes = 64 + 8; }), kAll});
    cases.push_back({"v2 no data", false, v2([](PVRv2Spec& s) { s.dataLength = s.payloadBytes = 0; }), kAll});
    cases.push_back({"v2 zero width", false, v2([](PVRv2Spec& s) { s.width = 0; }), kAll});
    // Width times height times 4 bytes is 2^64, which wraps to 0 even in 64 bits, so a size check
    // done after the multiplication would see an empty level.
    cases.push_back({"v2 absurd size", false, v2([](PVRv2Spec& s) {
                         s.width = s.height = 0x80000000u;
                         s.dataLength = 64;
                     }),
                     kAll});
    // All the data is there, 17 levels of 16 bytes each, so the number of levels is the reason for
    // the refusal. Sixteen load, as the next test shows.
    cases.push_back({"v2 seventeen levels", false, v2([](PVRv2Spec& s) {
                         s.width = s.height = 1;
                         s.dataLength = s.payloadBytes = 17 * 16;
                     }),
                     kAll});
    cases.push_back({"v2 unknown format", false, v2([](PVRv2Spec& s) { s.formatCode = 0x42; }), kAll});
    cases.push_back({"v2 BGRA without support", false, v2([](PVRv2Spec& s) { s.formatCode = 0x1A; }), kMesa});
    cases.push_back({"v2 PVRTC without support", false, v2([](PVRv2Spec& s) { s.formatCode = 0x19; }), kMesa});
    // The 48 bytes are right for 3x4 pixels; the capabilities are what rule the file out.
    cases.push_back({"v2 NPOT without support", false, v2([](PVRv2Spec& s) {
                         s.width = 3;
                         s.dataLength = s.payloadBytes = 3 * 4 * 4;
                     }),
                     kNoNPOT});

    cases.push_back({"v3 header cut short", true, std::vector<unsigned char>(51, 0), kAll});
    cases.push_back({"v3 bad version", true,
                     [&] {
                         auto f = v3([](PVRv3Spec&) {});
                         // Byte 3 is the highest byte of the little-endian version word, so this
                         // turns 0x03525650 into 0x02525650.
                         f[3] = 2;
                         return f;
                     }(),
                     kAll});
    // 64 bytes follow the header, fewer than the 200 claimed as metadata.
    cases.push_back({"v3 metadata past the end", true, v3([](PVRv3Spec& s) { s.metadataLength = 200; }), kAll});
    // Added to the 52-byte header in 32 bits, this also wraps to 51.
    cases.push_back({"v3 metadata huge", true, v3([](PVRv3Spec& s) { s.metadataLength = 0xFFFFFFFF; }), kAll});
    // The 64 bytes are used up by level 0, leaving nothing for the second level.
    cases.push_back({"v3 more levels than data", true, v3([](PVRv3Spec& s) { s.mipmaps = 3; }), kAll});
    // Level 0 is 4x4, larger than two by two, so the allowance for short small levels does not
    // cover the missing byte.
    cases.push_back({"v3 level cut short", true, v3([](PVRv3Spec& s) { s.payloadBytes = 63; }), kAll});
    // As in version 2, the payload is complete and the level count alone is too high.
    cases.push_back({"v3 seventeen levels", true, v3([](PVRv3Spec& s) {
                         s.width = s.height = 1;
                         s.mipmaps = 17;
                         s.payloadBytes = 17 * 16;
                     }),
                     kAll});
    cases.push_back({"v3 zero levels", true, v3([](PVRv3Spec& s) { s.mipmaps = 0; }), kAll});
    cases.push_back({"v3 zero height", true, v3([](PVRv3Spec& s) { s.height = 0; }), kAll});
    cases.push_back({"v3 absurd size", true, v3([](PVRv3Spec& s) { s.width = 0xFFFFFFFFu; }), kAll});
    cases.push_back({"v3 unknown format", true, v3([](PVRv3Spec& s) { s.pixelFormat = 0x1234; }), kAll});
    cases.push_back(
        {"v3 BGRA without support", true, v3([](PVRv3Spec& s) { s.pixelFormat = 0x0808080861726762ULL; }), kMesa});
    cases.push_back({"v3 PVRTC without support", true, v3([](PVRv3Spec& s) { s.pixelFormat = 3; }), kMesa});

    for (const Case& c : cases) {
        ccPVRParseResult r;
        EXPECT_FALSE(parse(c.v3, c.file, c.caps, &r)) << c.what;
    }
}

// The same files with honest headers load, so the refusals above are about
// the lies and not the layouts.
TEST(PVRFormat, SupportedVariantsOfTheRefusedShapesLoad)
{
    // The result is reused by the three parses below, so each check on it belongs to the parse
    // just before it.
    ccPVRParseResult r;
    PVRv2Spec bgra;
    bgra.formatCode = 0x1A;
    bgra.dataLength = bgra.payloadBytes = 64;
    EXPECT_TRUE(parse(false, makePVRv2(bgra), kAll, &r));
    EXPECT_EQ(r.pixelFormatInfo->format, (unsigned)GL_BGRA_EXT);

    PVRv2Spec npot;
    npot.width = 3;
    npot.dataLength = npot.payloadBytes = 3 * 4 * 4;
    EXPECT_TRUE(parse(false, makePVRv2(npot), kMesa, &r));

    // A level never gets smaller than 1x1, so all sixteen are 1x1 and each is counted as 16 bytes,
    // 256 in total. This is the highest count accepted.
    PVRv3Spec sixteen;
    sixteen.width = sixteen.height = 1;
    sixteen.mipmaps = 16;
    sixteen.payloadBytes = 16 * 16;
    EXPECT_TRUE(parse(true, makePVRv3(sixteen), kAll, &r));
    EXPECT_EQ(r.numberOfMipmaps, 16u);
}
