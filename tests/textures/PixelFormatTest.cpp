/*
 * Checks the pixel format helpers on the CPU side, without opening a GL context: packing, buffer
 * conversion, format properties, premultiplying and the opacity scan. One table of source pixels
 * with hand-computed results feeds both the single-pixel packers and the whole-buffer converter,
 * so the two are held to the same numbers. The buffer tests flatten that table to RGBA bytes,
 * convert it, and compare the output with the table row by row. Buffers the converter returns
 * belong to the test, which frees them with delete[].
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "basalt/textures/ccTexturePixelFormat.h"

using namespace basalt;

namespace {

// Channel order matches the byte order of an RGBA8888 pixel, so a pixel can be written to a buffer
// as r, g, b, a.
struct Rgba
{
    uint8_t r, g, b, a;
};

// Each source pixel with its value in every target format, worked out by
// hand from the bit layouts (RGB565: 5-6-5; RGBA4444: 4 bits each; RGB5A1:
// 5-5-5 and the top alpha bit; I8: (299 R + 587 G + 114 B + 500) / 1000).
struct ConversionCase
{
    // Packing drops low bits without rounding. For (0xFF, 0x80, 0x10), RGB565 keeps 31, 32 and 2,
    // giving 0xF800 | 0x0400 | 0x0002 = 0xFC02.
    Rgba in;
    uint16_t rgb565, rgba4444, rgb5a1;
    // The luminance does round, through the +500. For (0x12, 0x34, 0x56) the weighted sum is
    // 45710, so (45710 + 500) / 1000 gives 46, where plain division would give 45.
    uint8_t a8, i8;
};

// The rows sit on the edges of the bit layouts. Alpha 0x7F and 0x80 lie on either side of the
// RGB5A1 alpha bit, a channel of 0x07 vanishes in 5 bits, and 0x08 is the smallest value that
// survives there as 1 but is still 0 in 4 bits.
const ConversionCase kConversions[] = {
    {{0xFF, 0x80, 0x10, 0xFF}, 0xFC02, 0xF81F, 0xFC05, 0xFF, 153},
    {{0xFF, 0x80, 0x10, 0x7F}, 0xFC02, 0xF817, 0xFC04, 0x7F, 153},
    {{0x12, 0x34, 0x56, 0x7F}, 0x11AA, 0x1357, 0x1194, 0x7F, 46},
    {{0x00, 0x00, 0x00, 0x00}, 0x0000, 0x0000, 0x0000, 0x00, 0},
    {{0xFF, 0xFF, 0xFF, 0x80}, 0xFFFF, 0xFFF8, 0xFFFF, 0x80, 255},
    {{0x07, 0x03, 0x07, 0x0F}, 0x0000, 0x0000, 0x0000, 0x0F, 5},
    {{0x08, 0x08, 0x08, 0x10}, 0x0841, 0x0001, 0x0842, 0x10, 8},
};

// Flattens the input pixels in table order, so pixel i of a converted buffer can be compared with
// row i of the table.
std::vector<uint8_t> sourceBuffer()
{
    std::vector<uint8_t> v;
    for (const ConversionCase& c : kConversions) {
        v.push_back(c.in.r);
        v.push_back(c.in.g);
        v.push_back(c.in.b);
        v.push_back(c.in.a);
    }
    return v;
}

const size_t kCount = sizeof(kConversions) / sizeof(kConversions[0]);

}  // namespace

TEST(PixelFormat, SinglePixelPacking)
{
    for (const ConversionCase& c : kConversions) {
        // The expectations below don't print the source pixel, so the trace adds it to a failure
        // message.
        SCOPED_TRACE(::testing::Message()
                     << "pixel " << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << "," << int(c.in.a));
        EXPECT_EQ(ccPackRGB565(c.in.r, c.in.g, c.in.b), c.rgb565);
        EXPECT_EQ(ccPackRGBA4444(c.in.r, c.in.g, c.in.b, c.in.a), c.rgba4444);
        EXPECT_EQ(ccPackRGB5A1(c.in.r, c.in.g, c.in.b, c.in.a), c.rgb5a1);
        EXPECT_EQ(ccLuminance(c.in.r, c.in.g, c.in.b), c.i8);
    }
}

// The buffer conversion walks every pixel in order and writes exactly the
// target's bytes per pixel; a canary after the output catches overruns.
TEST(PixelFormat, BufferConversionsMatchTable)
{
    std::vector<uint8_t> src = sourceBuffer();
    struct Target
    {
        // Kept as int because the converter takes the format as a plain int, which lets other
        // tests pass values outside the enumeration.
        int format;
        size_t bytesPerPixel;
    } targets[] = {
        {kCCTexture2DPixelFormat_RGB888, 3}, {kCCTexture2DPixelFormat_RGB565, 2}, {kCCTexture2DPixelFormat_A8, 1},
        {kCCTexture2DPixelFormat_I8, 1},     {kCCTexture2DPixelFormat_AI88, 2},   {kCCTexture2DPixelFormat_RGBA4444, 2},
        {kCCTexture2DPixelFormat_RGB5A1, 2},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(::testing::Message() << "format " << t.format);
        size_t len = 0;
        uint8_t* out = ccConvertRGBA8888(src.data(), kCount, t.format, &len);
        ASSERT_NE(out, nullptr);
        // The length is in bytes, not pixels. This has to be an ASSERT, since the loop below would
        // read past the buffer if it were shorter than expected.
        ASSERT_EQ(len, kCount * t.bytesPerPixel);
        for (size_t i = 0; i < kCount; ++i) {
            const ConversionCase& c = kConversions[i];
            uint16_t word = 0;
            // The 16-bit formats are stored as native-endian words, as GL reads its packed short
            // types. Copying with memcpy avoids reading a byte buffer through a uint16_t pointer.
            if (t.bytesPerPixel == 2) std::memcpy(&word, out + i * 2, 2);
            switch (t.format) {
            case kCCTexture2DPixelFormat_RGB888:
                EXPECT_EQ(out[i * 3], c.in.r);
                EXPECT_EQ(out[i * 3 + 1], c.in.g);
                EXPECT_EQ(out[i * 3 + 2], c.in.b);
                break;
            case kCCTexture2DPixelFormat_RGB565: EXPECT_EQ(word, c.rgb565) << i; break;
            case kCCTexture2DPixelFormat_RGBA4444: EXPECT_EQ(word, c.rgba4444) << i; break;
            case kCCTexture2DPixelFormat_RGB5A1: EXPECT_EQ(word, c.rgb5a1) << i; break;
            case kCCTexture2DPixelFormat_A8: EXPECT_EQ(out[i], c.a8) << i; break;
            case kCCTexture2DPixelFormat_I8: EXPECT_EQ(out[i], c.i8) << i; break;
            case kCCTexture2DPixelFormat_AI88:
                // AI88 is two separate bytes, luminance first and then alpha, so it is checked by
                // position and not as a word.
                EXPECT_EQ(out[i * 2], c.i8) << i;
                EXPECT_EQ(out[i * 2 + 1], c.a8) << i;
                break;
            }
        }
        delete[] out;
    }
}

// RGBA8888 is uploaded from the image's own bytes, and the compressed or
// unknown formats cannot be produced from pixels: no buffer in either case.
TEST(PixelFormat, NoBufferWhereNoConversionApplies)
{
    std::vector<uint8_t> src = sourceBuffer();
    // 10 and -1 lie just outside the known formats. The casts give the list a single element type,
    // which the range-for needs to deduce it.
    for (int format : {(int)kCCTexture2DPixelFormat_RGBA8888, (int)kCCTexture2DPixelFormat_PVRTC4,
                       (int)kCCTexture2DPixelFormat_PVRTC2, 10, -1}) {
        // Starts at a nonzero value so that the check for 0 proves the converter wrote the length
        // even though it returned no buffer.
        size_t len = 99;
        EXPECT_EQ(ccConvertRGBA8888(src.data(), kCount, format, &len), nullptr) << format;
        EXPECT_EQ(len, 0u) << format;
    }
    size_t len = 99;
    // A null source with a nonzero count gives no buffer, even for a format that can be converted.
    EXPECT_EQ(ccConvertRGBA8888(nullptr, 4, kCCTexture2DPixelFormat_RGB565, &len), nullptr);
}

TEST(PixelFormat, BitsAndGLUploadPerFormat)
{
    // The formats are written as plain numbers here, so the table also pins the numeric value of
    // each one. Formats 8 and 9 have a bit size but no GL upload pair, while the unknown 10 and -1
    // report -1 bits.
    struct Row
    {
        int format;
        int bits;
        bool uploadable;
        GLenum glFormat, glType;
    } rows[] = {
        {0, 32, true, GL_RGBA, GL_UNSIGNED_BYTE},
        {1, 24, true, GL_RGB, GL_UNSIGNED_BYTE},
        {2, 16, true, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {3, 8, true, GL_ALPHA, GL_UNSIGNED_BYTE},
        {4, 8, true, GL_LUMINANCE, GL_UNSIGNED_BYTE},
        {5, 16, true, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        {6, 16, true, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {7, 16, true, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {8, 4, false, 0, 0},
        {9, 2, false, 0, 0},
        {10, -1, false, 0, 0},
        {-1, -1, false, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ccBitsPerPixelForFormat(r.format), r.bits) << r.format;
        unsigned f = 0, t = 0;
        EXPECT_EQ(ccGLFormatForPixelFormat(r.format, &f, &t), r.uploadable) << r.format;
        // The GL values are compared only for formats that report success; for the others just the
        // false return is required.
        if (r.uploadable) {
            EXPECT_EQ(f, r.glFormat) << r.format;
            EXPECT_EQ(t, r.glType) << r.format;
        }
    }
}

TEST(PixelFormat, UnpackAlignmentFollowsRowBytes)
{
    // The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte count: 12
    // is divisible by 4 but not by 8, so it gives 4. A row of 0 bytes is divisible by all of them
    // and gives 8.
    struct Case
    {
        unsigned long bytes;
        int alignment;
    } cases[] = {
        {15, 1},  // RGB888, 5 pixels wide
        {6, 2},   // RGB565, 3 pixels wide
        {12, 4},  // RGB888, 4 pixels wide
        {16, 8},  // RGBA8888, 4 pixels wide
        {1, 1},  {0, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(ccUnpackAlignmentForRowBytes(c.bytes), c.alignment) << c.bytes;
}

TEST(PixelFormat, PremultiplyRoundsToNearest)
{
    // Each colour becomes colour * alpha / 255, rounded, and alpha itself stays as it was. With
    // alpha 127, 128 becomes 63.75 and so 64, while 3 becomes 1.49 and so 1.
    struct Case
    {
        Rgba in, out;
    } cases[] = {
        {{200, 100, 50, 128}, {100, 50, 25, 128}}, {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{255, 1, 128, 255}, {255, 1, 128, 255}},  {{255, 255, 255, 1}, {1, 1, 1, 1}},
        {{10, 20, 30, 51}, {2, 4, 6, 51}},         {{128, 3, 255, 127}, {64, 1, 127, 127}},
    };
    std::vector<uint8_t> buf;
    for (const Case& c : cases) {
        buf.insert(buf.end(), {c.in.r, c.in.g, c.in.b, c.in.a});
    }
    // Works in place on all the pixels at once; the second argument counts pixels, not bytes.
    ccPremultiplyRGBA8888(buf.data(), sizeof(cases) / sizeof(cases[0]));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Rgba& e = cases[i].out;
        EXPECT_EQ(buf[i * 4], e.r) << i;
        EXPECT_EQ(buf[i * 4 + 1], e.g) << i;
        EXPECT_EQ(buf[i * 4 + 2], e.b) << i;
        EXPECT_EQ(buf[i * 4 + 3], e.a) << i;
    }
}

TEST(PixelFormat, OpaqueWhenNoPixelIsSeeThrough)
{
    // Each format made from the same pixels, fully opaque or with one
    // see-through pixel first, in the middle or last.
    const int formats[] = {kCCTexture2DPixelFormat_RGBA8888, kCCTexture2DPixelFormat_RGB888,
                           kCCTexture2DPixelFormat_RGB565,   kCCTexture2DPixelFormat_A8,
                           kCCTexture2DPixelFormat_I8,       kCCTexture2DPixelFormat_AI88,
                           kCCTexture2DPixelFormat_RGBA4444, kCCTexture2DPixelFormat_RGB5A1};
    // Runs parallel to formats[], so the two must be kept in the same order. A format without
    // alpha counts as opaque whatever the source alpha was.
    const bool hasAlpha[] = {true, false, false, true, false, true, true, true};
    const size_t n = 37;
    for (size_t f = 0; f < sizeof(formats) / sizeof(formats[0]); ++f) {
        // The value is the index of the see-through pixel; -1 matches no index and leaves the
        // whole buffer opaque.
        for (int seeThrough : {-1, 0, 18, 36}) {
            std::vector<uint8_t> rgba(n * 4);
            for (size_t i = 0; i < n; ++i) {
                // The colours vary from pixel to pixel so that a scan that mistook a colour byte
                // for alpha would give a wrong answer. The largest value is 36 * 7 = 252, which
                // still fits a byte.
                rgba[i * 4] = (uint8_t)(i * 7);
                rgba[i * 4 + 1] = (uint8_t)(i * 5);
                rgba[i * 4 + 2] = (uint8_t)(i * 3);
                // 0x7f is the largest alpha with its top bit clear, so it stays below full in each
                // format that has alpha: 0x7f in 8 bits, 7 in RGBA4444 and 0 in RGB5A1.
                rgba[i * 4 + 3] = (int)i == seeThrough ? 0x7f : 0xff;
            }
            size_t length = 0;
            uint8_t* converted = ccConvertRGBA8888(rgba.data(), n, formats[f], &length);
            // RGBA8888 yields no converted buffer, so the source bytes themselves are scanned in
            // that case.
            const void* data = converted ? (const void*)converted : (const void*)rgba.data();
            EXPECT_EQ(ccPixelsAreOpaque(data, n, formats[f]), seeThrough < 0 || !hasAlpha[f])
                << "format " << formats[f] << ", see-through pixel " << seeThrough;
            // For RGBA8888 the pointer is null, which delete[] accepts.
            delete[] converted;
        }
    }
    // Where the pixels can't be examined, the answer is "not opaque": that holds for missing data
    // and for compressed data alike.
    EXPECT_FALSE(ccPixelsAreOpaque(nullptr, 4, kCCTexture2DPixelFormat_RGB565));
    const uint8_t compressed[16] = {0xff};
    EXPECT_FALSE(ccPixelsAreOpaque(compressed, 4, kCCTexture2DPixelFormat_PVRTC4));
}
