#pragma once
// Texture pixel formats and the conversions from decoded 32-bit RGBA images
// into them. The conversions are plain functions over byte buffers so they
// can be checked without a GL context.

#include <cstddef>
#include <cstdint>

namespace basalt {

// Pixel formats a texture can hold. The values are stored in files and
// settings, so they never change.
typedef enum {
    kCCTexture2DPixelFormat_RGBA8888 = 0,
    kCCTexture2DPixelFormat_RGB888 = 1,
    kCCTexture2DPixelFormat_RGB565 = 2,
    kCCTexture2DPixelFormat_A8 = 3,
    kCCTexture2DPixelFormat_I8 = 4,
    kCCTexture2DPixelFormat_AI88 = 5,
    kCCTexture2DPixelFormat_RGBA4444 = 6,
    kCCTexture2DPixelFormat_RGB5A1 = 7,
    kCCTexture2DPixelFormat_PVRTC4 = 8,
    kCCTexture2DPixelFormat_PVRTC2 = 9,

    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

// Bits per pixel of an upload in the format (RGB888 counts as 24, the size
// its rows really have); -1 for a value that is not a format.
int ccBitsPerPixelForFormat(int format);

// GL format and type used to upload uncompressed data of the format
// (formats 0 to 7). False for the compressed formats and unknown values.
bool ccGLFormatForPixelFormat(int format, unsigned int* glFormat, unsigned int* glType);

// The largest unpack alignment (8, 4, 2 or 1) that divides a row's bytes.
int ccUnpackAlignmentForRowBytes(unsigned long bytesPerRow);

// Single-pixel conversions from straight bytes, exposed so that tests and
// callers with one colour need not build a buffer.
uint16_t ccPackRGB565(uint8_t r, uint8_t g, uint8_t b);
uint16_t ccPackRGBA4444(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
uint16_t ccPackRGB5A1(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Luminance with integer Rec. 601 weights, rounded to nearest.
uint8_t ccLuminance(uint8_t r, uint8_t g, uint8_t b);

// Buffer conversions of pixelCount pixels laid out R, G, B, A. The output
// must hold pixelCount times the target's bytes per pixel. 16-bit results
// are written in the machine's byte order, as the packed GL types expect.
void ccConvertRGBA8888ToRGB888(const uint8_t* in, size_t pixelCount, uint8_t* out);
void ccConvertRGBA8888ToRGB565(const uint8_t* in, size_t pixelCount, uint16_t* out);
void ccConvertRGBA8888ToRGBA4444(const uint8_t* in, size_t pixelCount, uint16_t* out);
void ccConvertRGBA8888ToRGB5A1(const uint8_t* in, size_t pixelCount, uint16_t* out);
void ccConvertRGBA8888ToA8(const uint8_t* in, size_t pixelCount, uint8_t* out);
void ccConvertRGBA8888ToI8(const uint8_t* in, size_t pixelCount, uint8_t* out);
void ccConvertRGBA8888ToAI88(const uint8_t* in, size_t pixelCount, uint8_t* out);

// Converts RGBA8888 pixels into the target format. Returns a new buffer
// (release with delete[]) and its length, or null with length 0 when no
// conversion is needed (RGBA8888) or possible (compressed or unknown formats),
// in which case the caller uploads its own data or nothing.
uint8_t* ccConvertRGBA8888(const uint8_t* in, size_t pixelCount, int format, size_t* outLength);

// True when every one of pixelCount pixels of the format (laid out as the
// upload takes them, rows packed) is fully opaque: always for the formats
// without alpha, by one pass over the alpha of the others. False for null
// data, compressed and unknown formats, whose alpha is not looked at.
bool ccPixelsAreOpaque(const void* data, size_t pixelCount, int format);

// Multiplies each colour byte by its alpha in place: c * a / 255, rounded
// to nearest.
void ccPremultiplyRGBA8888(uint8_t* pixels, size_t pixelCount);

}  // namespace basalt
