#pragma once
// A decoded bitmap in memory: 8 bits per component, 4 bytes per pixel
// (R, G, B, A), rows top to bottom. Filled once, from an image file's bytes,
// from raw RGBA pixels or by rendering a text with a system font; it can be
// written back as PNG or JPEG. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basalt/base/CCInstalledDriver.h"
#include "basalt/base/CCObject.h"

namespace basalt {

// Largest bitmap we decode: the image keeps 16-bit sizes, and a total cap
// keeps a hostile header from asking for gigabytes.
constexpr int kMaxImageSide = 65535;
constexpr long long kMaxImagePixels = 1LL << 27;
// Largest image file read, from a file or embedded in another: 4 bytes a
// pixel at the pixel limit plus 1/64 for its container (520 MiB). Any file
// of a picture the decoder takes fits: even stored without compression, PNG
// adds only a filter byte a row and a few bytes a block and chunk, and the
// other formats less. A larger file is refused by its size, unread.
constexpr unsigned long long kMaxImageFileBytes = kMaxImagePixels * 4 + kMaxImagePixels * 4 / 64;
// A progressive JPEG is sent in scans, and every scan walks the whole
// picture's coefficients again. Encoders write at most 18 (libjpeg's
// standard script for four components; 10 for colour photos, 6 for grey):
// more than this is a file made to cost a pass per scan.
constexpr int kMaxJpegScans = 64;
// The widest and tallest JPEG the decoder reads: below the engine's own side
// limit (kMaxImageSide), so a JPEG within the pixel limit can still be one
// the decoder refuses.
constexpr int kMaxJpegSide = 65500;

// The file formats the decoder reads, told apart by their leading bytes,
// never by a file name.
enum class CCImageKind {
    Unknown,
    Png,
    Jpeg,
    Tiff,
    Webp
};

// Recognises the format from the leading bytes.
CCImageKind ccDetectImageKind(const unsigned char* data, size_t length);

// Why a decoder refused bytes of a format it reads, when it knows better
// than "damaged": the rule that refused them.
enum class CCImageRefusal {
    None,
    TooManyScans,  // a progressive JPEG of more than kMaxJpegScans scans
    TiffOfJpeg,    // a TIFF whose data is JPEG-compressed
    Stopped,       // not refused: its caller gave the decoding up
};
// The refusal as the engine's log says it, after "the file " (None: the
// bytes are no image this build decodes, or damaged).
const char* ccImageRefusalText(CCImageRefusal refusal);

// A decoded bitmap: width x height pixels of R, G, B, A bytes, rows top to
// bottom.
struct CCDecodedBitmap
{
    int width = 0;
    int height = 0;
    // Colour components are multiplied by alpha (sources with alpha only).
    bool premultiplied = false;
    std::unique_ptr<unsigned char[]> pixels;
    // Why the decoder refused the bytes, when it knows better than
    // "damaged".
    CCImageRefusal refusal = CCImageRefusal::None;
};

// How a picture is decoded; the default decodes the whole picture at its
// own size.
struct CCImageDecodeOptions
{
    // The box the picture is shown fitted in (both sides positive; 0: no
    // box). A JPEG is decoded at the smallest of the decoder's scales (1/8
    // to 8/8) at which it still reaches the box's width or its height, so
    // fitted in the box it is never enlarged. PNG, TIFF and WebP have no
    // scaled decoding: they come out whole, for their caller to shrink.
    int boxWidth = 0;
    int boxHeight = 0;
    // Asked as the picture is decoded, between its rows (a PNG's row of
    // every pass, a JPEG's row of blocks of every scan and row put out, a
    // TIFF's strip or row of tiles, the next piece of a WebP's data fed to
    // its decoder); empty: never. Once it says true the decoding is given
    // up there: no picture, false returned, the bitmap's refusal Stopped,
    // and nothing logged, as its caller asked for it.
    std::function<bool()> stopRequested;
};

// The image service's driver: one decoder, which tells the format by the
// bytes and hands every picture back in the one form CCDecodedBitmap
// describes; the size a header gives; and encoding.
struct CCImageDriver
{
    bool (*decodeImage)(const unsigned char* data, size_t length, const CCImageDecodeOptions& options,
                        CCDecodedBitmap& out) = nullptr;
    // The size a PNG, TIFF or WebP file's header gives, without decoding
    // it; false when the header cannot be read or the bytes are none of
    // these (a JPEG's is read with ccReadJpegSize, CCJpegSegments.h).
    bool (*readImageSize)(const unsigned char* data, size_t length, int& width, int& height) = nullptr;
    bool (*encodePng)(const unsigned char* pixels, int width, int height, int channels,
                      std::vector<unsigned char>& out) = nullptr;
    bool (*encodeJpeg)(const unsigned char* rgb, int width, int height, int quality,
                       std::vector<unsigned char>& out) = nullptr;
};

// The driver installed (empty until a backend installs one: an image then
// logs one line and refuses to decode or encode).
inline const CCImageDriver& ccImageDriver()
{
    return CCInstalledDriver<CCImageDriver>::get();
}
// Replaces the driver; the backend's install calls it.
inline void ccInstallImageDriver(const CCImageDriver& driver)
{
    CCInstalledDriver<CCImageDriver>::install(driver);
}

// The image face's decoding, for code that wants a bitmap without a CCImage
// (off the main thread too): the installed driver's decoder with the
// options given. Without a driver it says so in one line and fails.
bool ccDecodeImage(const unsigned char* data, size_t length, CCDecodedBitmap& out,
                   const CCImageDecodeOptions& options = {});
// The installed driver's readImageSize; false without a driver.
bool ccReadImageSize(const unsigned char* data, size_t length, int& width, int& height);

class CCImage : public CCObject
{
public:
    CCImage();
    ~CCImage() override;

    // What initWithImageData is handed: raw pixels, or a file's bytes. The
    // file formats do not choose a decoder (the bytes do); they stay for
    // the callers that name what they expect.
    typedef enum {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnknown
    } EImageFormat;

    // Low nibble horizontal (1 left, 2 right, 3 centre), high nibble
    // vertical (1 top, 2 bottom, 3 centre).
    typedef enum {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    } ETextAlign;

    // Reads the file (resolved through the file utilities) and decodes it.
    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);
    // The same for a path resolved already (as the texture cache resolves a
    // name once, for its key): read as it is, not looked up again.
    bool initWithImageFullPath(const std::string& fullPath, EImageFormat imageType = kFmtPng);

    // Decodes nDataLen bytes. Raw data is copied (nWidth x nHeight x 4
    // bytes, which nDataLen must cover); any other format names no more than
    // "a file's bytes": the platform decoder tells PNG, JPEG, TIFF and WebP
    // apart by their content and gives every one in the same form
    // (premultiplied when the source has alpha).
    bool initWithImageData(const void* pData, int nDataLen, EImageFormat eFmt = kFmtUnknown, int nWidth = 0,
                           int nHeight = 0, int nBitsPerComponent = 8);

    // Renders the text with a system font. Width and height 0 mean as large
    // as the text needs; the alignment is an ETextAlign mask; colours are 0
    // to 1; shadowOpacity is not used.
    bool initWithString(const char* pText, int nWidth = 0, int nHeight = 0, int eAlignMask = kAlignCenter,
                        const char* pFontName = nullptr, int nSize = 0, float textTintR = 1, float textTintG = 1,
                        float textTintB = 1, bool shadow = false, float shadowOffsetX = 0.0f,
                        float shadowOffsetY = 0.0f, float shadowOpacity = 0.0f, float shadowBlur = 0.0f,
                        bool stroke = false, float strokeR = 1, float strokeG = 1, float strokeB = 1,
                        float strokeSize = 1);

    // The width and height in pixels of the picture initWithString would
    // draw for the text, found without drawing it; false where it would
    // refuse the text.
    static bool measureString(const char* pText, int nWidth, int nHeight, const char* pFontName, int nSize, bool shadow,
                              float shadowOffsetX, float shadowOffsetY, bool stroke, float strokeSize, int* width,
                              int* height);

    // Writes PNG when the path contains ".png" (case-sensitive), else JPEG.
    // bIsToRGB drops alpha from a PNG; JPEG never has it. The file is
    // replaced only by a complete new one. Returns whether it was written.
    bool saveToFile(const char* pszFilePath, bool bIsToRGB = true);

    unsigned char* getData() { return m_pData; }
    // width x height x 4.
    int getDataLen() { return m_nWidth * m_nHeight * 4; }
    bool hasAlpha() { return m_bHasAlpha; }
    bool isPremultipliedAlpha() { return m_bPreMulti; }

    unsigned short getWidth() const { return m_nWidth; }
    unsigned short getHeight() const { return m_nHeight; }
    int getBitsPerComponent() const { return m_nBitsPerComponent; }

protected:
    bool _initWithRawData(const void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent);
    bool _initWithPlatformData(const void* pData, int nDataLen);

    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;
    // Why the last decoding was refused, when the decoder said.
    CCImageRefusal m_refusal;

private:
    // Reads and decodes the file at fullPath; the name as asked is what the
    // report of a failure looks up the resource folder for.
    bool initWithFileAt(const std::string& fullPath, const char* asked, EImageFormat imageType);

    CCImage(const CCImage&) = delete;
    CCImage& operator=(const CCImage&) = delete;
};

}  // namespace basalt
