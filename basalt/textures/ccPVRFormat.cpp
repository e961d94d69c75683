#include "basalt/textures/ccPVRFormat.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "basalt/textures/ccTexturePixelFormat.h"

namespace basalt {

namespace {

const ccPVRTexturePixelFormatInfo kFormatInfo[] = {
    // 0: BGRA 8888
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    // 1: RGBA 8888
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    // 2: RGBA 4444
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kCCTexture2DPixelFormat_RGBA4444},
    // 3: RGBA 5551
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kCCTexture2DPixelFormat_RGB5A1},
    // 4: RGB 565
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kCCTexture2DPixelFormat_RGB565},
    // 5: RGB 888
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kCCTexture2DPixelFormat_RGB888},
    // 6: A 8
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_A8},
    // 7: L 8
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_I8},
    // 8: LA 88
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kCCTexture2DPixelFormat_AI88},
    // 9: PVRTC 2 bpp RGB
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, false, kCCTexture2DPixelFormat_PVRTC2},
    // 10: PVRTC 2 bpp RGBA
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, true, kCCTexture2DPixelFormat_PVRTC2},
    // 11: PVRTC 4 bpp RGB
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false, kCCTexture2DPixelFormat_PVRTC4},
    // 12: PVRTC 4 bpp RGBA
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, true, kCCTexture2DPixelFormat_PVRTC4},
};

const unsigned kBGRARow = 0;

// Version 2 format codes and their rows; the PVRTC codes come last and are
// only searched when the GL has PVRTC.
struct V2Code
{
    uint32_t code;
    unsigned row;
};
const V2Code kV2Codes[] = {
    {0x1A, 0}, {0x12, 1}, {0x10, 2}, {0x11, 3},  {0x13, 4},  {0x15, 5},
    {0x1B, 6}, {0x16, 7}, {0x17, 8}, {0x18, 10}, {0x19, 12},
};
const unsigned kV2CodesWithoutPVRTC = 9;
const uint32_t kV2CodePVRTC2 = 0x18;
const uint32_t kV2CodePVRTC4 = 0x19;

struct V3Code
{
    uint64_t code;
    unsigned row;
};
const V3Code kV3Codes[] = {
    {0x0808080861726762ULL, 0},
    {0x0808080861626772ULL, 1},
    {0x0404040461626772ULL, 2},
    {0x0105050561626772ULL, 3},
    {0x0005060500626772ULL, 4},
    {0x0008080800626772ULL, 5},
    {0x0000000800000061ULL, 6},
    {0x000000080000006CULL, 7},
    {0x000008080000616CULL, 8},
    {0, 9},
    {1, 10},
    {2, 11},
    {3, 12},
};
const unsigned kV3CodesWithoutPVRTC = 9;

uint32_t readU32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

uint64_t readU64(const unsigned char* p)
{
    return (uint64_t)readU32(p) | ((uint64_t)readU32(p + 4) << 32);
}

bool isPowerOfTwo(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

enum BlockKind {
    kBlockPlain,
    kBlockPVRTC2,
    kBlockPVRTC4
};

// Bytes of one level: blocks across and down (at least 2 each) times the
// bytes of a block. Dimensions are bounded, so 64 bits cannot overflow.
uint64_t levelSize(BlockKind kind, uint32_t width, uint32_t height, unsigned bpp)
{
    uint64_t blockSize = 1, wb = width, hb = height;
    if (kind == kBlockPVRTC2) {
        blockSize = 32;
        wb = width / 8;
        hb = height / 4;
    } else if (kind == kBlockPVRTC4) {
        blockSize = 16;
        wb = width / 4;
        hb = height / 4;
    }
    if (wb < 2) wb = 2;
    if (hb < 2) hb = 2;
    return wb * hb * (blockSize * bpp / 8);
}

// Bytes the GL reads for one level of w x h pixels. Uncompressed rows are
// read tightly packed (unpack alignment 1); a compressed level is read
// whole, at its block size.
uint64_t bytesReadByUpload(const ccPVRTexturePixelFormatInfo* info, uint64_t blockedSize, uint32_t w, uint32_t h)
{
    if (info->compressed) return blockedSize;
    return (uint64_t)w * h * info->bpp / 8;
}

// Records one level that starts at `offset` into `data` (whose usable end is
// `end`). Its length is its block size, cut to what is left of the data:
// the smallest levels of a plain format are stored at their true size,
// smaller than the two-by-two blocks they are counted as. False when even
// the cut level holds less than the upload will read (`needed`), or the
// level table is full.
bool addLevel(ccPVRParseResult* r, const unsigned char* data, uint64_t offset, uint64_t end, uint64_t size,
              uint64_t needed)
{
    if (r->numberOfMipmaps >= CC_PVRMIPMAP_MAX) return false;
    if (offset >= end) return false;
    uint64_t len = size < end - offset ? size : end - offset;
    if (len == 0 || len < needed) return false;
    r->mipmaps[r->numberOfMipmaps].address = data + offset;
    r->mipmaps[r->numberOfMipmaps].len = (unsigned int)len;
    r->numberOfMipmaps++;
    return true;
}

void resetResult(ccPVRParseResult* r)
{
    std::memset(r, 0, sizeof(*r));
    r->format = kCCTexture2DPixelFormat_RGBA8888;
}

}  // namespace

const ccPVRTexturePixelFormatInfo* ccPVRPixelFormatInfoTable()
{
    return kFormatInfo;
}
unsigned int ccPVRPixelFormatInfoCount()
{
    return sizeof(kFormatInfo) / sizeof(kFormatInfo[0]);
}

bool ccPVRParseV2(const unsigned char* data, unsigned long length, const ccPVRCapabilities& caps, ccPVRParseResult* r)
{
    if (!data || !r || length < kCCPVRv2HeaderSize) return false;
    if (std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    resetResult(r);

    uint32_t height = readU32(data + 4);
    uint32_t width = readU32(data + 8);
    uint32_t flags = readU32(data + 16);
    uint32_t dataLength = readU32(data + 20);
    uint32_t alphaMask = readU32(data + 40);

    if (!caps.supportsNPOT && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) return false;

    uint32_t code = flags & 0xFF;
    unsigned searched = caps.supportsPVRTC ? sizeof(kV2Codes) / sizeof(kV2Codes[0]) : kV2CodesWithoutPVRTC;
    const ccPVRTexturePixelFormatInfo* info = nullptr;
    for (unsigned i = 0; i < searched; ++i) {
        if (kV2Codes[i].code == code) {
            info = &kFormatInfo[kV2Codes[i].row];
            break;
        }
    }
    if (!info) return false;
    if (info == &kFormatInfo[kBGRARow] && !caps.supportsBGRA8888) return false;

    // The header's claims are checked against the file before any level is
    // taken: a data length past the end of the file, or a zero or absurd
    // size, refuses the file.
    if (width == 0 || height == 0 || width > kCCPVRMaxDimension || height > kCCPVRMaxDimension) return false;
    if ((uint64_t)dataLength > (uint64_t)length - kCCPVRv2HeaderSize) return false;
    if (dataLength == 0) return false;

    r->width = width;
    r->height = height;
    r->hasAlpha = alphaMask != 0;
    r->format = info->ccPixelFormat;
    r->pixelFormatInfo = info;

    BlockKind kind = code == kV2CodePVRTC2 ? kBlockPVRTC2 : code == kV2CodePVRTC4 ? kBlockPVRTC4 : kBlockPlain;
    const unsigned char* pixels = data + kCCPVRv2HeaderSize;
    uint64_t offset = 0;
    uint32_t w = width, h = height;
    while (offset < dataLength) {
        uint64_t size = levelSize(kind, w, h, info->bpp);
        if (!addLevel(r, pixels, offset, dataLength, size, bytesReadByUpload(info, size, w, h))) return false;
        offset += r->mipmaps[r->numberOfMipmaps - 1].len;
        w = w / 2 > 1 ? w / 2 : 1;
        h = h / 2 > 1 ? h / 2 : 1;
    }
    return true;
}

bool ccPVRParseV3(const unsigned char* data, unsigned long length, const ccPVRCapabilities& caps, ccPVRParseResult* r)
{
    if (!data || !r || length < kCCPVRv3HeaderSize) return false;
    if (readU32(data) != kCCPVRv3Version) return false;
    resetResult(r);

    uint32_t flags = readU32(data + 4);
    uint64_t pixelFormat = readU64(data + 8);
    uint32_t height = readU32(data + 24);
    uint32_t width = readU32(data + 28);
    uint32_t mipmaps = readU32(data + 44);
    uint32_t metadataLength = readU32(data + 48);

    unsigned searched = caps.supportsPVRTC ? sizeof(kV3Codes) / sizeof(kV3Codes[0]) : kV3CodesWithoutPVRTC;
    const ccPVRTexturePixelFormatInfo* info = nullptr;
    for (unsigned i = 0; i < searched; ++i) {
        if (kV3Codes[i].code == pixelFormat) {
            info = &kFormatInfo[kV3Codes[i].row];
            break;
        }
    }
    if (!info) return false;
    if (info == &kFormatInfo[kBGRARow] && !caps.supportsBGRA8888) return false;

    if (width == 0 || height == 0 || width > kCCPVRMaxDimension || height > kCCPVRMaxDimension) return false;
    if (mipmaps == 0 || mipmaps > CC_PVRMIPMAP_MAX) return false;
    uint64_t offset = (uint64_t)kCCPVRv3HeaderSize + metadataLength;
    if (offset > length) return false;

    r->hasAlpha = info->alpha;
    r->forcePremultipliedAlpha = true;
    r->hasPremultipliedAlpha = (flags & kCCPVRv3PremultipliedFlag) != 0;
    r->width = width;
    r->height = height;
    r->format = info->ccPixelFormat;
    r->pixelFormatInfo = info;

    BlockKind kind = kBlockPlain;
    if (pixelFormat == 0 || pixelFormat == 1)
        kind = kBlockPVRTC2;
    else if (pixelFormat == 2 || pixelFormat == 3)
        kind = kBlockPVRTC4;

    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < mipmaps; ++i) {
        uint64_t size = levelSize(kind, w, h, info->bpp);
        if (!addLevel(r, data, offset, length, size, bytesReadByUpload(info, size, w, h))) return false;
        offset += r->mipmaps[r->numberOfMipmaps - 1].len;
        w = w / 2 > 1 ? w / 2 : 1;
        h = h / 2 > 1 ? h / 2 : 1;
    }
    return true;
}

}  // namespace basalt
