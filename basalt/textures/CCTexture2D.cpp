/*
 * Makes a GL texture from raw pixels, an image, rendered text, or a PVR or ETC file, and records
 * the figures needed to draw it. Text is first rendered to an image, an image is converted to the
 * default alpha format, and both end in initWithData, which uploads the pixels and fills in the
 * fields. The PVR and ETC paths instead take over a GL name made by their loader. A successful
 * init replaces the texture held before and sets the plain position-texture program. The default
 * format and the PVR alpha flag are shared by all textures and read at load time, so changing them
 * affects later loads only.
 */
#include "basalt/textures/CCTexture2D.h"

#include <new>

#include "basalt/stage/CCStage.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTextureETC.h"
#include "basalt/textures/CCTexturePVR.h"

namespace basalt {

namespace {

CCTexture2DPixelFormat g_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
bool PVRHaveAlphaPremultiplied_ = false;

float contentScaleFactor()
{
    return CCStage::current()->getContentScaleFactor();
}

// Drops errors left by earlier GL calls so that the next check sees only
// ours.
void clearGLErrors()
{
    // The bound ends the loop even if GL keeps reporting an error, as it may without a usable
    // context.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

CCTexture2D::CCTexture2D()
    : m_ePixelFormat(kCCTexture2DPixelFormat_Default)
    , m_uPixelsWide(0)
    , m_uPixelsHigh(0)
    , m_uName(0)
    , m_fMaxS(0.0f)
    , m_fMaxT(0.0f)
    , m_tContentSize(CCSizeZero)
    , m_bHasPremultipliedAlpha(false)
    , m_bHasMipmaps(false)
    , m_bOpaque(false)
    , m_pShaderProgram(nullptr)
{
}

CCTexture2D::~CCTexture2D()
{
    CC_SAFE_RELEASE(m_pShaderProgram);
    // A name of 0 means no texture is held.
    if (m_uName) ccGLDeleteTexture(m_uName);
}

CCTexture2DPixelFormat CCTexture2D::getPixelFormat()
{
    return m_ePixelFormat;
}
unsigned int CCTexture2D::getPixelsWide()
{
    return m_uPixelsWide;
}
unsigned int CCTexture2D::getPixelsHigh()
{
    return m_uPixelsHigh;
}
GLuint CCTexture2D::getName()
{
    return m_uName;
}
GLfloat CCTexture2D::getMaxS()
{
    return m_fMaxS;
}
void CCTexture2D::setMaxS(GLfloat maxS)
{
    m_fMaxS = maxS;
}
GLfloat CCTexture2D::getMaxT()
{
    return m_fMaxT;
}
void CCTexture2D::setMaxT(GLfloat maxT)
{
    m_fMaxT = maxT;
}
CCGLProgram* CCTexture2D::getShaderProgram()
{
    return m_pShaderProgram;
}

void CCTexture2D::setShaderProgram(CCGLProgram* program)
{
    // Retained before the old one is released: if the same program is set again and this object
    // holds its last reference, releasing first would destroy it.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

CCSize CCTexture2D::getContentSize()
{
    // Converts pixels to points: a content width of 256 pixels at a scale of 2 gives 128. The
    // scale is read on each call, so the result follows a later change of it.
    float scale = contentScaleFactor();
    return CCSizeMake(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

const CCSize& CCTexture2D::getContentSizeInPixels()
{
    return m_tContentSize;
}

bool CCTexture2D::hasPremultipliedAlpha()
{
    return m_bHasPremultipliedAlpha;
}

bool CCTexture2D::upload(const void* data, CCTexture2DPixelFormat format, unsigned int w, unsigned int h)
{
    int bits = ccBitsPerPixelForFormat(format);
    // Rows are tightly packed, so the unpack alignment has to suit their length. Five pixels of 16
    // bits make 5 * 16 / 8 = 10 bytes, which GL's default alignment of 4 would read as 12, skewing
    // each following row.
    unsigned long bytesPerRow = bits > 0 ? (unsigned long)w * (unsigned long)bits / 8 : 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, ccUnpackAlignmentForRowBytes(bytesPerRow));

    // The old texture goes before the new one is tried, so after a failed upload the object holds
    // no texture at all.
    if (m_uName) {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black. Clamping is what OpenGL ES 2 requires for sizes that are not
    // powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    GLenum glFormat = 0, glType = 0;
    if (!ccGLFormatForPixelFormat(format, &glFormat, &glType)) return true;  // compressed: nothing to send
    clearGLErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, (GLint)glFormat, (GLsizei)w, (GLsizei)h, 0, glFormat, glType, data);
    if (glGetError() != GL_NO_ERROR) {
        // A texture GL refused holds nothing: report it rather than draw
        // an empty texture as if it had loaded.
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
        return false;
    }
    return true;
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize)
{
    if (!upload(data, pixelFormat, pixelsWide, pixelsHigh)) return false;

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // The share of the stored width that the content covers: 100 pixels of content in a texture
    // 128 wide give 0.78125. A zero size gives 0 instead of a division by zero.
    m_fMaxS = pixelsWide ? contentSize.width / (float)pixelsWide : 0.0f;
    m_fMaxT = pixelsHigh ? contentSize.height / (float)pixelsHigh : 0.0f;
    // Raw pixels are taken as not premultiplied; initWithImage overrides this once the upload has
    // succeeded.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    m_bOpaque = ccPixelsAreOpaque(data, (size_t)pixelsWide * pixelsHigh, pixelFormat);

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initWithImage(CCImage* image)
{
    if (!image || !image->getData()) return false;

    unsigned int w = image->getWidth();
    unsigned int h = image->getHeight();
    unsigned int maxTextureSize = (unsigned int)CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // Refused before the conversion, so no buffer is allocated for a picture GL could not take.
    if (w == 0 || h == 0 || w > maxTextureSize || h > maxTextureSize) return false;

    CCTexture2DPixelFormat format = g_defaultAlphaPixelFormat;
    size_t pixels = (size_t)w * h;
    size_t length = 0;
    const unsigned char* rgba = image->getData();
    // Null means there is no converted copy, and the image's own pixels are uploaded. Otherwise
    // the buffer belongs to this method, which frees it after the upload on success and failure
    // alike, GL having copied the pixels by then.
    unsigned char* converted = ccConvertRGBA8888(rgba, pixels, format, &length);
    if (!converted && format != kCCTexture2DPixelFormat_RGBA8888) {
        // Only the uncompressed formats can be made from pixels; any other
        // default uploads the image as it is.
        format = kCCTexture2DPixelFormat_RGBA8888;
    }
    bool ok = initWithData(converted ? converted : rgba, format, w, h, CCSizeMake((float)w, (float)h));
    delete[] converted;
    if (!ok) return false;

    // Must follow initWithData, which resets the flag to false.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

namespace {

// The renderer takes one mask: the row in the high nibble (top 1, bottom 2,
// centre 3), the column in the low one (left 1, right 2, centre 3). False
// for an alignment that is none of these.
bool alignmentMask(const ccFontDefinition& definition, int* mask)
{
    // Indexed by the alignment's numeric value, where 1 is the centre in both tables. Vertical 2
    // with horizontal 0 gives 0x20 | 0x1 = 0x21, bottom left.
    static const int kRow[] = {0x10, 0x30, 0x20};
    static const int kColumn[] = {0x1, 0x3, 0x2};
    int vertical = (int)definition.m_vertAlignment;
    int horizontal = (int)definition.m_alignment;
    // Also keeps the table lookups below in range, since the values are cast from the definition
    // unchecked.
    if (vertical < 0 || vertical > 2 || horizontal < 0 || horizontal > 2) return false;
    *mask = kRow[vertical] | kColumn[horizontal];
    return true;
}

}  // namespace

CCSize CCTexture2D::sizeOfString(const char* text, const ccFontDefinition& definition)
{
    int alignment = 0;
    // The mask is computed only to refuse the same alignments as initWithString; the measuring
    // itself does not use it.
    if (!text || !alignmentMask(definition, &alignment)) return CCSizeZero;
    const ccFontShadow& shadow = definition.m_shadow;
    const ccFontStroke& stroke = definition.m_stroke;
    int width = 0;
    int height = 0;
    if (!CCImage::measureString(text, (int)definition.m_dimensions.width, (int)definition.m_dimensions.height,
                                definition.m_fontName.c_str(), definition.m_fontSize, shadow.m_shadowEnabled,
                                shadow.m_shadowEnabled ? shadow.m_shadowOffset.width : 0.0f,
                                shadow.m_shadowEnabled ? shadow.m_shadowOffset.height : 0.0f, stroke.m_strokeEnabled,
                                stroke.m_strokeEnabled ? stroke.m_strokeSize : 0.0f, &width, &height)) {
        return CCSizeZero;
    }
    // As initWithImage refuses a picture larger than the GL allows.
    const int maxTextureSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    // Compared in pixels, before the division by the scale, because the GL limit is in pixels.
    if (width > maxTextureSize || height > maxTextureSize) return CCSizeZero;
    const float scale = contentScaleFactor();
    return CCSizeMake((float)width / scale, (float)height / scale);
}

bool CCTexture2D::initWithString(const char* text, ccFontDefinition* textDefinition)
{
    if (!text || !textDefinition) return false;

    int alignment = 0;
    if (!alignmentMask(*textDefinition, &alignment)) return false;

    const ccFontShadow& shadow = textDefinition->m_shadow;
    const ccFontStroke& stroke = textDefinition->m_stroke;
    const ccColor3B& fill = textDefinition->m_fontFillColor;
    bool shadowOn = shadow.m_shadowEnabled;
    bool strokeOn = stroke.m_strokeEnabled;

    CCImage* image = new (std::nothrow) CCImage();
    if (!image) return false;
    // Colour bytes are scaled to the range 0 to 1, so 51 becomes 0.2. Settings of a shadow or
    // stroke that is off are passed as zero, so values left in the definition do not reach the
    // renderer.
    bool ok = image->initWithString(
        text, (int)textDefinition->m_dimensions.width, (int)textDefinition->m_dimensions.height, alignment,
        textDefinition->m_fontName.c_str(), textDefinition->m_fontSize, fill.r / 255.0f, fill.g / 255.0f,
        fill.b / 255.0f, shadowOn, shadowOn ? shadow.m_shadowOffset.width : 0.0f,
        shadowOn ? shadow.m_shadowOffset.height : 0.0f, shadowOn ? shadow.m_shadowOpacity : 0.0f,
        shadowOn ? shadow.m_shadowBlur : 0.0f, strokeOn, strokeOn ? stroke.m_strokeColor.r / 255.0f : 0.0f,
        strokeOn ? stroke.m_strokeColor.g / 255.0f : 0.0f, strokeOn ? stroke.m_strokeColor.b / 255.0f : 0.0f,
        strokeOn ? stroke.m_strokeSize : 0.0f);
    if (ok) ok = initWithImage(image);
    // The image is only a carrier for the pixels; it is released whether or not rendering and
    // upload succeeded.
    image->release();
    return ok;
}

bool CCTexture2D::initWithPVRFile(const char* file)
{
    CCTexturePVR* pvr = new (std::nothrow) CCTexturePVR();
    if (!pvr) return false;
    // On failure the loader has already released itself.
    if (!pvr->initWithContentsOfFile(file)) return false;

    // The GL name passes to this object, so the loader has to be told to leave the texture alive
    // before it is released below.
    pvr->setRetainName(true);
    // Deleted only now that the load has succeeded: a file that fails to load leaves the earlier
    // texture and its fields as they were.
    if (m_uName) ccGLDeleteTexture(m_uName);
    m_uName = pvr->getName();
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = CCSizeMake((float)m_uPixelsWide, (float)m_uPixelsHigh);
    // Taken from the shared flag, not from the file, so PVRImagesHavePremultipliedAlpha must be
    // set before the load.
    m_bHasPremultipliedAlpha = PVRHaveAlphaPremultiplied_;
    m_ePixelFormat = pvr->getFormat();
    // Decides whether the filter setters below may choose a mipmap filter; a single level does not
    // count.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    m_bOpaque = false;
    pvr->release();

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initWithETCFile(const char* file)
{
    CCTextureETC* etc = new (std::nothrow) CCTextureETC();
    if (!etc) return false;
    if (!etc->initWithFile(file)) {
        etc->release();
        return false;
    }
    if (m_uName) ccGLDeleteTexture(m_uName);
    m_uName = etc->getName();
    m_uPixelsWide = etc->getWidth();
    m_uPixelsHigh = etc->getHeight();
    // The stored image is padded to whole 4 x 4 blocks; only the original
    // part is shown.
    m_tContentSize = CCSizeMake((float)etc->getContentWidth(), (float)etc->getContentHeight());
    // Limits drawing to the unpadded part: content 5 pixels wide is stored 8 wide, so the extent
    // is 5 / 8 = 0.625.
    m_fMaxS = (float)etc->getContentWidth() / etc->getWidth();
    m_fMaxT = (float)etc->getContentHeight() / etc->getHeight();
    m_bHasPremultipliedAlpha = false;
    m_ePixelFormat = kCCTexture2DPixelFormat_RGB888;
    m_bHasMipmaps = false;
    m_bOpaque = true;  // the format holds no alpha
    etc->release();

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

void CCTexture2D::setAliasTexParameters()
{
    ccGLBindTexture2D(m_uName);
    // A mipmap filter is chosen only when the levels exist, as the texture would otherwise be
    // incomplete. The call changes whichever texture is bound, hence the bind first, and this
    // texture stays bound afterwards.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void CCTexture2D::setAntiAliasTexParameters()
{
    ccGLBindTexture2D(m_uName);
    // With mipmaps this blends texels within the nearest level but does not blend between levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format)
{
    // Read by initWithImage, and so by initWithString too; textures already made keep their
    // format.
    g_defaultAlphaPixelFormat = format;
}
CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat()
{
    return g_defaultAlphaPixelFormat;
}
void CCTexture2D::PVRImagesHavePremultipliedAlpha(bool have)
{
    PVRHaveAlphaPremultiplied_ = have;
}
bool CCTexture2D::PVRImagesHavePremultipliedAlpha()
{
    return PVRHaveAlphaPremultiplied_;
}

unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format)
{
    return (unsigned int)ccBitsPerPixelForFormat(format);
}

unsigned int CCTexture2D::bitsPerPixelForFormat()
{
    // For a texture from an ETC file this is the RGB888 figure, the format recorded at load, not
    // the compressed size.
    return bitsPerPixelForFormat(m_ePixelFormat);
}

}  // namespace basalt
