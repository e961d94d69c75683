/*
 * Describes the engine's pixel formats to the rest of the code and converts RGBA 8888 pixels into
 * the smaller uncompressed ones. ccConvertRGBA8888 is the general way in: it sizes the output from
 * the bits table, allocates it and picks the loop for the format, which in turn uses the packing
 * and luminance helpers. Nothing is shared between calls. The loops check neither pointers nor
 * sizes, so the caller must supply buffers that hold pixelCount pixels.
 */
#include "basalt/textures/ccTexturePixelFormat.h"

#include <GLES2/gl2.h>

#include <new>

namespace basalt {

// Gives -1 for an unknown format. The PVRTC formats take less than a byte a pixel, so dividing
// their result by 8 gives 0; test for a value below 8 first, as ccConvertRGBA8888 does.
int ccBitsPerPixelForFormat(int format)
{
    switch (format) {
    case kCCTexture2DPixelFormat_RGBA8888: return 32;
    case kCCTexture2DPixelFormat_RGB888: return 24;
    case kCCTexture2DPixelFormat_RGB565: return 16;
    case kCCTexture2DPixelFormat_A8: return 8;
    case kCCTexture2DPixelFormat_I8: return 8;
    case kCCTexture2DPixelFormat_AI88: return 16;
    case kCCTexture2DPixelFormat_RGBA4444: return 16;
    case kCCTexture2DPixelFormat_RGB5A1: return 16;
    case kCCTexture2DPixelFormat_PVRTC4: return 4;
    case kCCTexture2DPixelFormat_PVRTC2: return 2;
    default: return -1;
    }
}

// Either output may be null, and neither is written when the answer is false. PVRTC gets false
// because compressed uploads have no format and type pair. Core OpenGL ES 2.0 wants the internal
// format equal to the format, so one value serves for both.
bool ccGLFormatForPixelFormat(int format, unsigned int* glFormat, unsigned int* glType)
{
    GLenum f = 0, t = 0;
    switch (format) {
    case kCCTexture2DPixelFormat_RGBA8888:
        f = GL_RGBA;
        t = GL_UNSIGNED_BYTE;
        break;
    case kCCTexture2DPixelFormat_RGB888:
        f = GL_RGB;
        t = GL_UNSIGNED_BYTE;
        break;
    case kCCTexture2DPixelFormat_RGB565:
        f = GL_RGB;
        t = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case kCCTexture2DPixelFormat_A8:
        f = GL_ALPHA;
        t = GL_UNSIGNED_BYTE;
        break;
    // Luminance samples as grey with alpha 1, while GL_ALPHA samples as black with the stored
    // alpha. The two 8-bit formats are therefore not interchangeable, though their data has the
    // same size.
    case kCCTexture2DPixelFormat_I8:
        f = GL_LUMINANCE;
        t = GL_UNSIGNED_BYTE;
        break;
    case kCCTexture2DPixelFormat_AI88:
        f = GL_LUMINANCE_ALPHA;
        t = GL_UNSIGNED_BYTE;
        break;
    case kCCTexture2DPixelFormat_RGBA4444:
        f = GL_RGBA;
        t = GL_UNSIGNED_SHORT_4_4_4_4;
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        f = GL_RGBA;
        t = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    default: return false;
    }
    if (glFormat) *glFormat = f;
    if (glType) *glType = t;
    return true;
}

// Picks the largest alignment GL accepts that divides the row, so that GL assumes no padding
// between rows. Larger values are tested first because a multiple of 8 also passes the smaller
// tests. Rows of 20 bytes give 4, 18 give 2 and 9 give 1.
int ccUnpackAlignmentForRowBytes(unsigned long bytesPerRow)
{
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

// Keeps the top bits of each channel, with red highest, as GL_UNSIGNED_SHORT_5_6_5 expects. (255,
// 128, 0) becomes 31, 32 and 0, packed as 0xFC00.
uint16_t ccPackRGB565(uint8_t r, uint8_t g, uint8_t b)
{
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Four bits a channel with alpha lowest: (255, 128, 0, 255) packs to 0xF80F. ccPixelsAreOpaque
// relies on alpha being in the low bits.
uint16_t ccPackRGBA4444(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return (uint16_t)(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
}

// Alpha shrinks to a single bit: 128 and above count as opaque, 127 and below as transparent.
// (255, 128, 0, 255) packs to 0xFC01.
uint16_t ccPackRGB5A1(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return (uint16_t)(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
}

// The weights add up to 1000, so white stays 255, and the added 500 rounds to nearest. Pure red
// gives (76245 + 500) / 1000 = 76.
uint8_t ccLuminance(uint8_t r, uint8_t g, uint8_t b)
{
    return (uint8_t)((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

void ccConvertRGBA8888ToRGB888(const uint8_t* in, size_t pixelCount, uint8_t* out)
{
    for (size_t i = 0; i < pixelCount; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

// GL reads packed 16-bit pixels in the machine's own byte order, so the values are stored as they
// are, without swapping bytes.
void ccConvertRGBA8888ToRGB565(const uint8_t* in, size_t pixelCount, uint16_t* out)
{
    for (size_t i = 0; i < pixelCount; ++i, in += 4) out[i] = ccPackRGB565(in[0], in[1], in[2]);
}

void ccConvertRGBA8888ToRGBA4444(const uint8_t* in, size_t pixelCount, uint16_t* out)
{
    for (size_t i = 0; i < pixelCount; ++i, in += 4) out[i] = ccPackRGBA4444(in[0], in[1], in[2], in[3]);
}

void ccConvertRGBA8888ToRGB5A1(const uint8_t* in, size_t pixelCount, uint16_t* out)
{
    for (size_t i = 0; i < pixelCount; ++i, in += 4) out[i] = ccPackRGB5A1(in[0], in[1], in[2], in[3]);
}

void ccConvertRGBA8888ToA8(const uint8_t* in, size_t pixelCount, uint8_t* out)
{
    for (size_t i = 0; i < pixelCount; ++i, in += 4) out[i] = in[3];
}

void ccConvertRGBA8888ToI8(const uint8_t* in, size_t pixelCount, uint8_t* out)
{
    for (size_t i = 0; i < pixelCount; ++i, in += 4) out[i] = ccLuminance(in[0], in[1], in[2]);
}

// Two separate bytes, luminance then alpha, in the order GL_LUMINANCE_ALPHA reads them, so byte
// order plays no part here.
void ccConvertRGBA8888ToAI88(const uint8_t* in, size_t pixelCount, uint8_t* out)
{
    for (size_t i = 0; i < pixelCount; ++i, in += 4, out += 2) {
        out[0] = ccLuminance(in[0], in[1], in[2]);
        out[1] = in[3];
    }
}

// The caller owns the returned array and frees it with delete[]. Null comes back for null input,
// for RGBA 8888 (nothing to convert), for PVRTC and unknown formats, and when memory runs out;
// outLength is then 0.
uint8_t* ccConvertRGBA8888(const uint8_t* in, size_t pixelCount, int format, size_t* outLength)
{
    if (outLength) *outLength = 0;
    int bits = ccBitsPerPixelForFormat(format);
    if (!in || format == kCCTexture2DPixelFormat_RGBA8888 || bits < 8) return nullptr;
    // The test above must come first: an unknown format's -1 would otherwise give a wrong size.
    // Ten RGB 888 pixels give 10 * 3 = 30 bytes.
    size_t bytes = pixelCount * (size_t)(bits / 8);
    // The 16-bit formats are written through uint16_t pointers; new[] of
    // bytes is suitably aligned for them.
    uint8_t* out = new (std::nothrow) uint8_t[bytes ? bytes : 1];
    if (!out) return nullptr;
    switch (format) {
    case kCCTexture2DPixelFormat_RGB888: ccConvertRGBA8888ToRGB888(in, pixelCount, out); break;
    case kCCTexture2DPixelFormat_RGB565:
        ccConvertRGBA8888ToRGB565(in, pixelCount, reinterpret_cast<uint16_t*>(out));
        break;
    case kCCTexture2DPixelFormat_RGBA4444:
        ccConvertRGBA8888ToRGBA4444(in, pixelCount, reinterpret_cast<uint16_t*>(out));
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        ccConvertRGBA8888ToRGB5A1(in, pixelCount, reinterpret_cast<uint16_t*>(out));
        break;
    case kCCTexture2DPixelFormat_A8: ccConvertRGBA8888ToA8(in, pixelCount, out); break;
    case kCCTexture2DPixelFormat_I8: ccConvertRGBA8888ToI8(in, pixelCount, out); break;
    case kCCTexture2DPixelFormat_AI88: ccConvertRGBA8888ToAI88(in, pixelCount, out); break;
    // Catches a format that has gained an entry of 8 bits or more in the bits table but no case
    // here.
    default: delete[] out; return nullptr;
    }
    // With no pixels the length is 0 but the pointer is not null, so null still means failure.
    if (outLength) *outLength = bytes;
    return out;
}

// Works in place, and adding 127 rounds to nearest. Alpha 255 leaves a colour unchanged and alpha
// 0 clears it. It must run once per image: at alpha 128 a channel of 200 becomes 100, and a second
// run would make it 50.
void ccPremultiplyRGBA8888(uint8_t* pixels, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i, pixels += 4) {
        unsigned a = pixels[3];
        for (int c = 0; c < 3; ++c) pixels[c] = (uint8_t)((pixels[c] * a + 127u) / 255u);
    }
}

// False also covers null data and formats it cannot judge, PVRTC among them. With no pixels, a
// format that has alpha counts as opaque. The 16-bit formats are read through uint16_t, so their
// data must be aligned for it.
bool ccPixelsAreOpaque(const void* data, size_t pixelCount, int format)
{
    if (!data) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint16_t* shorts = static_cast<const uint16_t*>(data);
    // Every opaque alpha ANDed together stays all ones; one transparent
    // pixel clears a bit. No early exit: the loops stay simple enough to
    // vectorise, and a whole image is read once at load anyway.
    switch (format) {
    case kCCTexture2DPixelFormat_RGB888:
    case kCCTexture2DPixelFormat_RGB565:
    case kCCTexture2DPixelFormat_I8: return true;
    case kCCTexture2DPixelFormat_RGBA8888:
    case kCCTexture2DPixelFormat_AI88:
    case kCCTexture2DPixelFormat_A8: {
        const size_t step = format == kCCTexture2DPixelFormat_RGBA8888 ? 4
                            : format == kCCTexture2DPixelFormat_AI88   ? 2
                                                                       : 1;
        // Alpha is the last byte of a pixel in all three formats: index 3, 1 or 0. Only 255 counts
        // as opaque; a single 0x80 leaves 0x80 in the running AND.
        const size_t first = step - 1;
        uint8_t all = 0xff;
        for (size_t i = 0; i < pixelCount; ++i) all &= bytes[i * step + first];
        return all == 0xff;
    }
    case kCCTexture2DPixelFormat_RGBA4444:
    case kCCTexture2DPixelFormat_RGB5A1: {
        const uint16_t alphaBits = format == kCCTexture2DPixelFormat_RGBA4444 ? 0x000f : 0x0001;
        // Starting from the mask drops the colour bits at the first AND. For RGBA 4444, 0xF80F
        // keeps 0x000f, while 0xF80E leaves 0x000e and the image is not opaque.
        uint16_t all = alphaBits;
        for (size_t i = 0; i < pixelCount; ++i) all &= shorts[i];
        return (all & alphaBits) == alphaBits;
    }
    default: return false;
    }
}

}  // namespace basalt
