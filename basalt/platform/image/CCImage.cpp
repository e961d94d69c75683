#include "basalt/platform/image/CCImage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/text/CCTextRenderer.h"

namespace basalt {

namespace {

// Keeps the image's fields consistent: sizes that fit its 16-bit fields and
// a buffer of width x height x 4 bytes.
bool storableSize(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// A file that fails to load fails again on every later attempt (each
// sprite of it, each scene that shows it): it is reported the first time
// only, with its reason. Loads run on the texture cache's thread too.
// The app's resource folder holds about 310 files; past this many failures
// every further one is reported each time rather than remembered.
const size_t kMaxRememberedImageFailures = 1024;

const char kDoesNotExist[] = "does not exist";
static_assert(kMaxImageFileBytes <= static_cast<unsigned long long>(INT_MAX), "an image file's size is an int");

bool firstReportOf(const std::string& path, const char* reason)
{
    static std::mutex s_lock;
    static std::set<std::string> s_reported;
    std::lock_guard<std::mutex> hold(s_lock);
    std::string key = path + '\n' + reason;
    if (s_reported.count(key)) {
        return false;
    }
    if (s_reported.size() < kMaxRememberedImageFailures) {
        s_reported.insert(key);
    }
    return true;
}

}  // namespace

CCImageKind ccDetectImageKind(const unsigned char* data, size_t length)
{
    if (!data) {
        return CCImageKind::Unknown;
    }
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (length >= 8 && std::memcmp(data, pngSignature, 8) == 0) {
        return CCImageKind::Png;
    }
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return CCImageKind::Jpeg;
    }
    if (length >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                        (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42))) {
        return CCImageKind::Tiff;
    }
    if (length >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        return CCImageKind::Webp;
    }
    return CCImageKind::Unknown;
}

bool ccDecodeImage(const unsigned char* data, size_t length, CCDecodedBitmap& out, const CCImageDecodeOptions& options)
{
    if (!ccImageDriver().decodeImage) {
        ccMissingBackend("image decoding");
        return false;
    }
    return ccImageDriver().decodeImage(data, length, options, out);
}

bool ccReadImageSize(const unsigned char* data, size_t length, int& width, int& height)
{
    if (!ccImageDriver().readImageSize) {
        ccMissingBackend("image decoding");
        return false;
    }
    return ccImageDriver().readImageSize(data, length, width, height);
}

CCImage::CCImage()
    : m_nWidth(0)
    , m_nHeight(0)
    , m_nBitsPerComponent(0)
    , m_pData(nullptr)
    , m_bHasAlpha(false)
    , m_bPreMulti(false)
    , m_refusal(CCImageRefusal::None)
{
}

CCImage::~CCImage()
{
    delete[] m_pData;
}

bool CCImage::initWithImageFile(const char* strPath, EImageFormat imageType)
{
    if (!strPath) {
        CCLog("CCImage::initWithImageFile refused: the path is NULL");
        return false;
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    if (!fileUtils) {
        return false;  // no platform backend: said
    }
    return initWithFileAt(fileUtils->fullPathForFilename(strPath), strPath, imageType);
}

const char* ccImageRefusalText(CCImageRefusal refusal)
{
    switch (refusal) {
    case CCImageRefusal::TooManyScans: {
        static const std::string text = "is a progressive JPEG of more than " + std::to_string(kMaxJpegScans) +
                                        " scans, which is refused";
        return text.c_str();
    }
    case CCImageRefusal::TiffOfJpeg: return "is a TIFF of JPEG-compressed data, which is refused";
    case CCImageRefusal::Stopped: return "was given up before it was decoded";
    case CCImageRefusal::None: break;
    }
    return "is not an image this build can decode, or is damaged";
}

bool CCImage::initWithImageFullPath(const std::string& fullPath, EImageFormat imageType)
{
    return initWithFileAt(fullPath, fullPath.c_str(), imageType);
}

bool CCImage::initWithFileAt(const std::string& fullPath, const char* asked, EImageFormat imageType)
{
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    if (!fileUtils) {
        return false;  // no platform backend: said
    }
    unsigned long size = 0;
    unsigned char* buffer = fileUtils->getFileDataAtFullPath(fullPath, &size, kMaxImageFileBytes);
    // The one report of a failed image load, once per file and reason: the
    // texture cache and the other loaders above this one stay silent about
    // it.
    const char* reason = nullptr;
    if (!buffer && errno == EFBIG) {
        static const std::string tooLarge = "is too large: it holds more than the " +
                                            std::to_string(kMaxImageFileBytes) + " bytes an image file may";
        reason = tooLarge.c_str();
    } else if (!buffer) {
        reason = fileUtils->isFileExist(fullPath) ? "cannot be read" : kDoesNotExist;
    } else if (size == 0) {
        reason = "is empty";
    } else if (!initWithImageData(buffer, static_cast<int>(size), imageType, 0, 0, 8)) {
        reason = ccImageRefusalText(m_refusal);
    }
    delete[] buffer;
    if (reason) {
        const std::string shown = fullPath.empty() ? std::string(asked) : fullPath;
        if (firstReportOf(shown, reason)) {
            // A name looked up in the resource folder: which folder, and
            // the setting that chose it, which the game's user can change.
            std::string where;
            if (reason == kDoesNotExist && !fileUtils->isAbsolutePath(asked)) {
                where = fileUtils->describeResourceFolder();
            }
            CCLog("cannot load image %s: the file %s%s%s", shown.c_str(), reason, where.empty() ? "" : " in ",
                  where.c_str());
        }
        return false;
    }
    return true;
}

bool CCImage::initWithImageData(const void* pData, int nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent)
{
    // Whatever the outcome, the image no longer shows what it held before.
    delete[] m_pData;
    m_pData = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBitsPerComponent = 0;
    m_bHasAlpha = false;
    m_bPreMulti = false;
    m_refusal = CCImageRefusal::None;

    if (!pData || nDataLen <= 0) {
        return false;
    }
    if (eFmt == kFmtRawData) {
        return _initWithRawData(pData, nDataLen, nWidth, nHeight, nBitsPerComponent);
    }
    return _initWithPlatformData(pData, nDataLen);
}

bool CCImage::_initWithPlatformData(const void* pData, int nDataLen)
{
    CCDecodedBitmap bitmap;
    if (!ccDecodeImage(static_cast<const unsigned char*>(pData), static_cast<size_t>(nDataLen), bitmap) ||
        !storableSize(bitmap.width, bitmap.height)) {
        m_refusal = bitmap.refusal;
        return false;
    }
    m_nWidth = static_cast<unsigned short>(bitmap.width);
    m_nHeight = static_cast<unsigned short>(bitmap.height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = bitmap.premultiplied;
    m_pData = bitmap.pixels.release();
    return true;
}

bool CCImage::_initWithRawData(const void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent)
{
    if (!storableSize(nWidth, nHeight)) {
        return false;
    }
    // The caller's buffer is trusted only as far as the length it gave.
    size_t needed = static_cast<size_t>(nWidth) * nHeight * 4;
    if (nDataLen <= 0 || static_cast<size_t>(nDataLen) < needed) {
        return false;
    }
    unsigned char* pixels = new (std::nothrow) unsigned char[needed];
    if (!pixels) {
        return false;
    }
    std::memcpy(pixels, pData, needed);
    m_nBitsPerComponent = nBitsPerComponent;
    m_nWidth = static_cast<unsigned short>(nWidth);
    m_nHeight = static_cast<unsigned short>(nHeight);
    m_bHasAlpha = true;
    m_pData = pixels;
    return true;
}

namespace {

// Where the text goes in the picture a string is drawn into, and that
// picture's size: the text's own size, the box asked for around it, and
// room for the stroke and the shadow.
struct TextBox
{
    int startH = 0;
    int padX = 0;
    int padY = 0;
    int width = 0;
    int height = 0;
};

// False where no picture can be drawn: no renderer, a font it lacks, a text
// it cannot measure, or a box no image may have.
bool layOutText(const char* text, int width, int height, int alignMask, const char* fontName, int size, bool shadow,
                float shadowOffsetX, float shadowOffsetY, bool stroke, float strokeSize, TextBox& box)
{
    if (!text) {
        return false;
    }
    const CCTextDriver& renderer = ccTextDriver();
    if (!renderer.hasFont || !renderer.calculateStringSize || !renderer.drawString) {
        ccMissingBackend("text drawing");
        return false;
    }
    if (!renderer.hasFont(fontName, size)) {
        return false;
    }

    int textWidth = 0;
    int textHeight = 0;
    if (!renderer.calculateStringSize(text, fontName, size, width, height, &textWidth, &textHeight)) {
        return false;
    }

    box.startH = 0;
    if (height > textHeight) {
        int vertical = (alignMask >> 4) & 0x0F;
        if (vertical == 1) {
            box.startH = 0;
        } else if (vertical == 3) {
            box.startH = static_cast<int>((height - textHeight) * 0.5f);
        } else {
            box.startH = height - textHeight;
        }
    }

    box.width = (width != 0 && width > textWidth) ? width : textWidth;
    box.height = (height != 0 && height > textHeight) ? height : textHeight;

    box.padX = 0;
    box.padY = 0;
    if (stroke) {
        box.padX = box.padY = static_cast<int>(std::ceil(strokeSize));
    }
    if (shadow) {
        box.padX = std::max(box.padX, std::abs(static_cast<int>(shadowOffsetX)));
        box.padY = std::max(box.padY, std::abs(static_cast<int>(shadowOffsetY)));
    }
    box.width += box.padX;
    box.height += box.padY;
    // No drawing surface for an empty or oversized box.
    return storableSize(box.width, box.height);
}

}  // namespace

bool CCImage::measureString(const char* pText, int nWidth, int nHeight, const char* pFontName, int nSize, bool shadow,
                            float shadowOffsetX, float shadowOffsetY, bool stroke, float strokeSize, int* width,
                            int* height)
{
    TextBox box;
    // The alignment moves the text inside the picture, never its size.
    if (!layOutText(pText, nWidth, nHeight, kAlignCenter, pFontName, nSize, shadow, shadowOffsetX, shadowOffsetY,
                    stroke, strokeSize, box)) {
        return false;
    }
    if (width) *width = box.width;
    if (height) *height = box.height;
    return true;
}

bool CCImage::initWithString(const char* pText, int nWidth, int nHeight, int eAlignMask, const char* pFontName,
                             int nSize, float textTintR, float textTintG, float textTintB, bool shadow,
                             float shadowOffsetX, float shadowOffsetY, float shadowOpacity, float shadowBlur,
                             bool stroke, float strokeR, float strokeG, float strokeB, float strokeSize)
{
    (void)shadowOpacity;
    delete[] m_pData;
    m_pData = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBitsPerComponent = 0;
    m_bHasAlpha = false;

    TextBox box;
    if (!layOutText(pText, nWidth, nHeight, eAlignMask, pFontName, nSize, shadow, shadowOffsetX, shadowOffsetY, stroke,
                    strokeSize, box)) {
        return false;
    }
    const CCTextDriver& renderer = ccTextDriver();

    size_t bytes = static_cast<size_t>(box.width) * box.height * 4;
    unsigned char* pixels = new (std::nothrow) unsigned char[bytes];
    if (!pixels) {
        return false;
    }
    std::memset(pixels, 0, bytes);

    int horizontal = eAlignMask & 0x0F;
    int alignment = horizontal == 2 ? 2 : (horizontal == 3 ? 1 : 0);

    CCTextDrawStyle style;
    style.fillR = textTintR;
    style.fillG = textTintG;
    style.fillB = textTintB;
    style.shadow = shadow;
    style.shadowOffsetX = shadowOffsetX;
    style.shadowOffsetY = shadowOffsetY;
    style.shadowBlur = shadowBlur;
    style.stroke = stroke;
    style.strokeR = strokeR;
    style.strokeG = strokeG;
    style.strokeB = strokeB;
    style.strokeSize = strokeSize;

    // The padding makes room on the side the shadow falls to: left for a
    // negative x offset, above for a positive (upward) y offset.
    float rectX = shadowOffsetX < 0 ? static_cast<float>(box.padX) : 0.0f;
    float rectY = shadowOffsetY > 0 ? static_cast<float>(box.padY + box.startH) : static_cast<float>(box.startH);
    if (!renderer.drawString(pText, pFontName, nSize, pixels, box.width, box.height, rectX, rectY,
                             static_cast<float>(box.width - box.padX), static_cast<float>(box.height - box.padY),
                             alignment, style)) {
        delete[] pixels;
        return false;
    }

    m_nWidth = static_cast<unsigned short>(box.width);
    m_nHeight = static_cast<unsigned short>(box.height);
    m_nBitsPerComponent = 8;
    m_bHasAlpha = true;
    m_bPreMulti = true;
    m_pData = pixels;
    return true;
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB)
{
    if (!pszFilePath || !m_pData || m_nWidth == 0 || m_nHeight == 0) {
        return false;
    }
    const bool png = std::strstr(pszFilePath, ".png") != nullptr;
    const CCImageDriver& backend = ccImageDriver();
    if (!backend.encodePng || !backend.encodeJpeg) {
        ccMissingBackend("image encoding");
        return false;
    }
    const size_t count = static_cast<size_t>(m_nWidth) * m_nHeight;
    std::vector<unsigned char> encoded;
    bool ok = false;

    if (png && !bIsToRGB) {
        // PNG stores straight alpha: undo the premultiplication, in a copy.
        // Pixels that are straight already (or wholly opaque or clear,
        // where both are the same) are encoded as they are: a photo or a
        // screenshot is megabytes, and copying it costs as much again.
        bool partial = false;
        for (size_t i = 0; m_bPreMulti && i < count && !partial; ++i) {
            partial = m_pData[i * 4 + 3] != 0 && m_pData[i * 4 + 3] != 255;
        }
        if (!partial) {
            ok = backend.encodePng(m_pData, m_nWidth, m_nHeight, 4, encoded);
        } else {
            std::vector<unsigned char> straight(m_pData, m_pData + count * 4);
            for (size_t i = 0; i < count; ++i) {
                unsigned char* p = &straight[i * 4];
                unsigned int a = p[3];
                if (a != 0 && a != 255) {
                    for (int c = 0; c < 3; ++c) {
                        unsigned int v = (p[c] * 255u + a / 2) / a;
                        p[c] = static_cast<unsigned char>(v > 255 ? 255 : v);
                    }
                }
            }
            ok = backend.encodePng(straight.data(), m_nWidth, m_nHeight, 4, encoded);
        }
    } else {
        // Every byte is written below: no zero-fill first.
        std::unique_ptr<unsigned char[]> rgb(new (std::nothrow) unsigned char[count * 3]);
        if (!rgb) {
            CCLog("CCImage::saveToFile refused: no memory for %u x %u pixels", (unsigned)m_nWidth, (unsigned)m_nHeight);
            return false;
        }
        unsigned char* to = rgb.get();
        const unsigned char* from = m_pData;
        for (size_t i = 0; i < count; ++i, to += 3, from += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
        ok = png ? backend.encodePng(rgb.get(), m_nWidth, m_nHeight, 3, encoded)
                 : backend.encodeJpeg(rgb.get(), m_nWidth, m_nHeight, 100, encoded);
    }
    if (!ok) {
        return false;
    }
    return ccWriteFileAtomically(pszFilePath, encoded.data(), encoded.size());
}

}  // namespace basalt
