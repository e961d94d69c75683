/*
 * Loads an ETC1 texture from a PKM file into GL. The whole file is read into memory, its header is
 * checked field by field, and the blocks after it go to GL as they are, still compressed. The
 * first check that fails sets a reason, which skips the upload and ends in one log line and false.
 * The object's fields take the new name and sizes only once GL has accepted the data, so a failed
 * load leaves them as they were.
 */
#include "basalt/textures/CCTextureETC.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/shaders/ccGLStateCache.h"

#ifndef GL_ETC1_RGB8_OES
#define GL_ETC1_RGB8_OES 0x8D64
#endif

namespace basalt {

namespace {

// The PKM header: "PKM ", a two-character version, then big-endian 16-bit
// fields: the data type (0 = ETC1 RGB without mipmaps), the stored width and
// height (whole 4 x 4 blocks), and the original width and height.
const size_t kPKMHeaderSize = 16;
// The header and the blocks of a 16384-pixel square, the largest texture a
// GL takes, at half a byte a pixel: a larger file is refused unread.
const unsigned long long kMaxPKMFileBytes = kPKMHeaderSize + 16384ULL * 16384 / 2;

// The high byte comes first whatever the CPU's own order: bytes 0x01 0x02 give 258.
unsigned int readBigEndian16(const unsigned char* p)
{
    return (static_cast<unsigned int>(p[0]) << 8) | p[1];
}

}  // namespace

CCTextureETC::CCTextureETC()
    : _name(0)
    , _width(0)
    , _height(0)
    , _contentWidth(0)
    , _contentHeight(0)
{
}

CCTextureETC::~CCTextureETC() {}

bool CCTextureETC::initWithFile(const char* file)
{
    if (!file) {
        CCLog("CCTextureETC::initWithFile refused: the path is NULL");
        return false;
    }
    CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
    if (!fileUtils) {
        return false;  // no platform backend: said
    }
    std::string path = fileUtils->fullPathForFilename(file);
    unsigned long size = 0;
    unsigned char* data = fileUtils->getFileDataAtFullPath(path, &size, kMaxPKMFileBytes);

    // Static, so that the pointer taken from it for the reason stays valid until it is logged.
    static const std::string tooLarge = "the file holds more than the " + std::to_string(kMaxPKMFileBytes) +
                                        " bytes one may";
    const char* reason = nullptr;
    unsigned int width = 0, height = 0, contentWidth = 0, contentHeight = 0;
    size_t blocksBytes = 0;
    if (!data && errno == EFBIG) {
        reason = tooLarge.c_str();
    } else if (!data) {
        reason = "the file is missing or cannot be read";
    } else if (size < kPKMHeaderSize || std::memcmp(data, "PKM ", 4) != 0 ||
               (std::memcmp(data + 4, "10", 2) != 0 && std::memcmp(data + 4, "20", 2) != 0)) {
        reason = "not a PKM file";
    } else if (readBigEndian16(data + 6) != 0) {
        reason = "not ETC1 data (only ETC1 RGB without mipmaps is read)";
    } else {
        width = readBigEndian16(data + 8);
        height = readBigEndian16(data + 10);
        contentWidth = readBigEndian16(data + 12);
        contentHeight = readBigEndian16(data + 14);
        // Each 4 x 4 block takes 8 bytes: a stored size of 16 x 8 is 4 * 2 blocks, 64 bytes. The
        // divisions are exact only for multiples of 4, which the next test demands before the
        // result is used.
        blocksBytes = static_cast<size_t>(width / 4) * (height / 4) * 8;
        // The stored size must be the original rounded up to whole blocks: 13 x 7 fits 16 x 8, but
        // 13 stored as 20 leaves 7 spare columns and is refused.
        if (width == 0 || height == 0 || width % 4 != 0 || height % 4 != 0 || contentWidth == 0 || contentHeight == 0 ||
            contentWidth > width || contentHeight > height || width - contentWidth >= 4 ||
            height - contentHeight >= 4) {
            reason = "the sizes in its header do not fit together";
        } else if (size - kPKMHeaderSize < blocksBytes) {
            // The subtraction cannot wrap, since files shorter than the header were turned away
            // above. Bytes past the last block are ignored.
            reason = "the file is shorter than its header says";
        } else if (!CCConfiguration::sharedConfiguration()->supportsETC()) {
            reason = "this GL takes no ETC1 textures (GL_OES_compressed_ETC1_RGB8_texture is missing)";
        } else if (width > static_cast<unsigned int>(CCConfiguration::sharedConfiguration()->getMaxTextureSize()) ||
                   height > static_cast<unsigned int>(CCConfiguration::sharedConfiguration()->getMaxTextureSize())) {
            reason = "it is larger than the GL's largest texture";
        }
    }

    GLuint name = 0;
    if (!reason) {
        // Errors left by earlier GL calls are drained first, or the check after the upload would
        // blame this file for them.
        while (glGetError() != GL_NO_ERROR) {
        }
        glGenTextures(1, &name);
        ccGLBindTexture2D(name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, static_cast<GLsizei>(width),
                               static_cast<GLsizei>(height), 0, static_cast<GLsizei>(blocksBytes),
                               data + kPKMHeaderSize);
        // Only level 0 exists, so the minifying filter must not ask for mipmaps, as GL's default
        // does. Clamping lets sizes that are no power of two, such as 12, be sampled in GLES2.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (glGetError() != GL_NO_ERROR) {
            ccGLDeleteTexture(name);
            name = 0;
            reason = "the GL refused its data";
        }
    }
    // GL has its own copy by now, and deleting null after a failed read does nothing.
    delete[] data;

    if (reason) {
        CCLog("cannot load ETC texture %s: %s", path.empty() ? file : path.c_str(), reason);
        return false;
    }
    _name = name;
    _width = width;
    _height = height;
    _contentWidth = contentWidth;
    _contentHeight = contentHeight;
    return true;
}

}  // namespace basalt
