#pragma once
// Reading the two PVR container layouts (version 2 and version 3) into a
// list of mipmap levels. Pure functions over a byte buffer: every length and
// offset taken from a header is checked against the buffer before use, so a
// hostile or truncated file is refused instead of read past its end.

#include <cstdint>

namespace basalt {

// One supported pixel layout of a PVR file and how GL uploads it.
struct ccPVRTexturePixelFormatInfo
{
    unsigned int internalFormat;
    unsigned int format;
    unsigned int type;
    unsigned int bpp;
    bool compressed;
    bool alpha;
    int ccPixelFormat;
};

struct ccPVRMipmap
{
    const unsigned char* address;
    unsigned int len;
};

enum {
    CC_PVRMIPMAP_MAX = 16
};

// What the GL implementation offers, as far as PVR loading cares.
struct ccPVRCapabilities
{
    bool supportsPVRTC;
    bool supportsNPOT;
    bool supportsBGRA8888;
};

// The outcome of a successful parse. Level addresses point into the buffer
// that was parsed, which must outlive their use.
struct ccPVRParseResult
{
    ccPVRMipmap mipmaps[CC_PVRMIPMAP_MAX];
    unsigned int numberOfMipmaps;
    unsigned int width;
    unsigned int height;
    bool hasAlpha;
    bool hasPremultipliedAlpha;
    bool forcePremultipliedAlpha;
    int format;  // engine pixel format
    const ccPVRTexturePixelFormatInfo* pixelFormatInfo;
};

// The table of supported layouts, 13 rows (see ccPVRFormat.cpp).
const ccPVRTexturePixelFormatInfo* ccPVRPixelFormatInfoTable();
unsigned int ccPVRPixelFormatInfoCount();

// Header sizes and the fields tests and tools write.
enum {
    kCCPVRv2HeaderSize = 52,
    kCCPVRv3HeaderSize = 52,
    kCCPVRv3PremultipliedFlag = 2,
};
static const uint32_t kCCPVRv3Version = 0x03525650;  // 'P','V','R',3 little-endian

// Largest width or height accepted from a header (no GL implementation
// offers textures this large; the bound keeps size arithmetic exact).
static const uint32_t kCCPVRMaxDimension = 1u << 16;

// Each returns false, leaving the result unspecified, for data that is not
// a well-formed file of that version, uses a format the capabilities lack,
// declares no level, more than CC_PVRMIPMAP_MAX levels, or a level of which
// the data holds fewer bytes than its upload reads. A level is as long as
// its block size, or as what is left of the data when that is less.
bool ccPVRParseV2(const unsigned char* data, unsigned long length, const ccPVRCapabilities& caps,
                  ccPVRParseResult* result);
bool ccPVRParseV3(const unsigned char* data, unsigned long length, const ccPVRCapabilities& caps,
                  ccPVRParseResult* result);

}  // namespace basalt
