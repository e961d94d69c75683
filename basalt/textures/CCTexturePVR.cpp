/*
 * Loads a PVR file, plain or wrapped, and uploads its mipmap levels as one GL texture. The path
 * decides how the bytes are read into a single heap buffer; the version 2 parser tries them, then
 * the version 3 parser, and the accepted result is copied into the members that createGLTexture
 * uploads from. The copied level table still points into the buffer, so the upload must finish
 * before the buffer is freed. A failed load ends in release(), and the destructor then deletes a
 * half-uploaded texture.
 */
#include "basalt/textures/CCTexturePVR.h"

#include <GLES2/gl2ext.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/support/ZipUtils.h"

namespace basalt {

namespace {

// Largest PVR file a ".ccz" or ".gz" wrapper may inflate to: a texture at
// the image pixel limit in the widest format (4 bytes a pixel) with every
// mipmap level (a third more), plus a header and 1 MiB of metadata (real
// files carry a few dozen bytes). A real texture file is a few megabytes.
constexpr unsigned int kMaxPVRFileBytes = (unsigned int)(kMaxImagePixels * 4 / 3 * 4 + (1 << 20));

// Asked afresh for each parse and passed in as plain flags, so the parsers themselves need no GL
// or configuration.
ccPVRCapabilities currentCapabilities()
{
    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    ccPVRCapabilities caps;
    caps.supportsPVRTC = conf->supportsPVRTC();
    caps.supportsNPOT = conf->supportsNPOT();
    caps.supportsBGRA8888 = conf->supportsBGRA8888();
    return caps;
}

// glGetError hands out one recorded error per call, so it is called until none is left. The bound
// of 32 ends the loop even when the GL keeps reporting an error, as it can without a current
// context.
void clearGLErrors()
{
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

CCTexturePVR::CCTexturePVR()
    : m_uNumberOfMipmaps(0)
    , m_uWidth(0)
    , m_uHeight(0)
    , m_uName(0)
    , m_bHasAlpha(false)
    , m_bHasPremultipliedAlpha(false)
    , m_bForcePremultipliedAlpha(false)
    , m_bRetainName(false)
    , m_eFormat(kCCTexture2DPixelFormat_RGBA8888)
    , m_pPixelFormatInfo(nullptr)
{
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
}

CCTexturePVR::~CCTexturePVR()
{
    // A name of 0 means nothing was uploaded. A load that failed halfway through its levels still
    // has its name here, so that texture goes too.
    if (m_uName != 0 && !m_bRetainName) ccGLDeleteTexture(m_uName);
}

CCTexturePVR* CCTexturePVR::create(const char* path)
{
    CCTexturePVR* pvr = new (std::nothrow) CCTexturePVR();
    if (!pvr) return nullptr;
    if (!pvr->initWithContentsOfFile(path)) return nullptr;  // released itself
    // The texture lives only as long as this loader unless retain-name is set, so a caller that
    // wants just the name must set it before the loader goes.
    pvr->autorelease();
    return pvr;
}

// Copies level addresses, not pixels, so the parsed buffer must stay alive until the upload is
// done. The format info points into a constant table and stays valid after that.
void CCTexturePVR::takeParseResult(const ccPVRParseResult& parsed)
{
    std::memcpy(m_asMipmaps, parsed.mipmaps, sizeof(m_asMipmaps));
    m_uNumberOfMipmaps = parsed.numberOfMipmaps;
    m_uWidth = parsed.width;
    m_uHeight = parsed.height;
    m_bHasAlpha = parsed.hasAlpha;
    m_bHasPremultipliedAlpha = parsed.hasPremultipliedAlpha;
    m_bForcePremultipliedAlpha = parsed.forcePremultipliedAlpha;
    m_eFormat = parsed.format;
    m_pPixelFormatInfo = parsed.pixelFormatInfo;
}

// Parses into a local result because a failed parse leaves it half filled. The members change only
// on success, so the version 3 attempt starts clean.
bool CCTexturePVR::unpackPVRv2Data(unsigned char* data, unsigned int len)
{
    ccPVRParseResult parsed;
    if (!ccPVRParseV2(data, len, currentCapabilities(), &parsed)) return false;
    takeParseResult(parsed);
    return true;
}

bool CCTexturePVR::unpackPVRv3Data(unsigned char* data, unsigned int len)
{
    ccPVRParseResult parsed;
    if (!ccPVRParseV3(data, len, currentCapabilities(), &parsed)) return false;
    takeParseResult(parsed);
    return true;
}

bool CCTexturePVR::createGLTexture()
{
    // A file without levels has nothing to show; it is not a loaded texture.
    if (m_uNumberOfMipmaps == 0 || !m_pPixelFormatInfo) return false;

    if (m_uName != 0) {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // PVR rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    // With a single level larger than one pixel, a mipmap filter would make the texture
    // incomplete, and it would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Core OpenGL ES 2.0 samples a texture whose sides are not powers of two only with clamped
    // edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    const ccPVRTexturePixelFormatInfo* info = m_pPixelFormatInfo;
    bool pvrtc = CCConfiguration::sharedConfiguration()->supportsPVRTC();
    unsigned int width = m_uWidth, height = m_uHeight;
    // Errors left by earlier GL calls would otherwise be taken for a failed upload of the first
    // level.
    clearGLErrors();
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        if (info->compressed && !pvrtc) return false;
        const ccPVRMipmap& level = m_asMipmaps[i];
        if (info->compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, (GLint)i, info->internalFormat, (GLsizei)width, (GLsizei)height, 0,
                                   (GLsizei)level.len, level.address);
        } else {
            // No length is passed here: the parser has already checked that the level holds width
            // x height pixels without row padding. That check relies on the alignment of 1 set
            // above. A row of three RGB 888 pixels is 9 bytes, but an alignment of 4 would step 12
            // bytes from row to row.
            glTexImage2D(GL_TEXTURE_2D, (GLint)i, (GLint)info->internalFormat, (GLsizei)width, (GLsizei)height, 0,
                         info->format, info->type, level.address);
        }
        if (glGetError() != GL_NO_ERROR) return false;
        // Halves as the parsers do, rounding down and stopping at 1, so each size matches the
        // length checked for that level: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = width / 2 > 1 ? width / 2 : 1;
        height = height / 2 > 1 ? height / 2 : 1;
    }
    return true;
}

bool CCTexturePVR::initWithContentsOfFile(const char* path)
{
    unsigned char* data = nullptr;
    long length = 0;
    bool fromZip = false;  // the inflaters' buffers are freed with free()
    // Lower case makes the suffix tests ignore case, and the empty string stands in for a null
    // path, which std::string cannot be built from.
    std::string lower = path ? path : "";
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);

    const bool ccz = lower.find(".ccz") != std::string::npos;
    if (!path) {
        length = -1;
    } else if (ccz || lower.find(".gz") != std::string::npos) {
        // The inflaters read the path they are given: the file utilities
        // find the name among the resources first, as for a plain file.
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        const std::string full = files ? files->fullPathForFilename(path) : std::string();
        // An empty full path means the name was not found; -1 sends it down the same failure path
        // as an inflater error.
        length = full.empty() ? -1
                 : ccz        ? ZipUtils::ccInflateCCZFile(full.c_str(), &data, kMaxPVRFileBytes)
                              : ZipUtils::ccInflateGZipFile(full.c_str(), &data, kMaxPVRFileBytes);
        fromZip = true;
    } else {
        unsigned long size = 0;
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        data = files ? files->getFileDataAtFullPath(files->fullPathForFilename(path), &size, kMaxPVRFileBytes)
                     : nullptr;
        if (!data && errno == EFBIG) {
            CCLog("PVR texture %s refused: the file holds more than the %u bytes one may", path, kMaxPVRFileBytes);
        }
        // A plain read reports failure through null data, not through a negative length, which is
        // why the test below looks at both.
        length = (long)size;
    }

    if (length < 0 || !data) {
        if (data) {
            if (fromZip)
                std::free(data);
            else
                delete[] data;
        }
        release();
        return false;
    }

    m_uNumberOfMipmaps = 0;
    m_uName = 0;
    m_uWidth = m_uHeight = 0;
    m_pPixelFormatInfo = nullptr;
    // Retain-name is cleared as well, so setRetainName(true) has an effect only when called after
    // loading.
    m_bHasAlpha = m_bHasPremultipliedAlpha = m_bForcePremultipliedAlpha = m_bRetainName = false;

    unsigned int len = (unsigned int)length;
    // The order costs little: version 2 looks for its tag at byte 44 and version 3 for its version
    // word at byte 0, so the wrong parser gives up early. The upload runs only once one of them
    // has filled the members.
    bool ok = (unpackPVRv2Data(data, len) || unpackPVRv3Data(data, len)) && createGLTexture();

    if (fromZip)
        std::free(data);
    else
        delete[] data;
    // Level addresses pointed into the file data, which is gone now.
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));

    if (!ok) {
        release();
        return false;
    }
    return true;
}

}  // namespace basalt
