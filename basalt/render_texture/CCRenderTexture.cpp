/*
 * Renders scene content into a texture through a framebuffer of its own and shows that texture
 * with a sprite. Initialisation makes the texture, the framebuffer and an optional depth buffer,
 * then hands its reference to the texture over to the sprite. begin() saves the matrices and the
 * framebuffer binding and redirects drawing; end() puts them back, so the two must be called as a
 * pair. Reading pixels back goes through the same pair, and saving to a file builds on the
 * read-back.
 */
#include "basalt/render_texture/CCRenderTexture.h"

#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "basalt/stage/CCStage.h"
#include "basalt/effects/CCGrid.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmMat4.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/ccUtils.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

namespace {

// A texture of the format and size filled from zeroed pixels; null when the
// pixels or the texture cannot be had.
CCTexture2D* newBlankTexture(CCTexture2DPixelFormat format, unsigned int wide, unsigned int high, const CCSize& size)
{
    // Four bytes a pixel are allocated whatever the format, which covers formats of up to 32 bits.
    // Widening to size_t first keeps the product out of 32-bit arithmetic on 64-bit platforms.
    void* data = std::calloc((size_t)wide * high, 4);
    if (!data) {
        CCLog("CCRenderTexture refused: no memory for %u x %u pixels", wide, high);
        return nullptr;
    }
    CCTexture2D* texture = new CCTexture2D();
    const bool made = texture->initWithData(data, format, wide, high, size);
    std::free(data);
    if (!made) {
        CCLog("CCRenderTexture refused: no %u x %u texture of format %d", wide, high, (int)format);
        texture->release();
        return nullptr;
    }
    return texture;
}

}  // namespace

// The result is autoreleased, so a caller that keeps it must retain it or add it to a parent.
CCRenderTexture* CCRenderTexture::create(int w, int h)
{
    CCRenderTexture* texture = new CCRenderTexture();
    if (texture->initWithWidthAndHeight(w, h, kCCTexture2DPixelFormat_RGBA8888, 0)) {
        texture->autorelease();
        return texture;
    }
    delete texture;
    return nullptr;
}

// Zero handles and null pointers mean "not made yet"; the destructor relies on this when
// initialisation stopped halfway.
CCRenderTexture::CCRenderTexture()
    : m_pSprite(nullptr)
    , m_uFBO(0)
    , m_uDepthRenderBuffer(0)
    , m_nOldFBO(0)
    , m_pTexture(nullptr)
    , m_pTextureCopy(nullptr)
    , m_ePixelFormat(kCCTexture2DPixelFormat_RGBA8888)
{
}

// m_pTexture is not released here because initialisation gave that reference to the sprite. The
// copy has no other owner in this class, so it is released directly.
CCRenderTexture::~CCRenderTexture()
{
    CC_SAFE_RELEASE(m_pSprite);
    CC_SAFE_RELEASE(m_pTextureCopy);
    if (m_uFBO) glDeleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBuffer) glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat)
{
    // Points become pixels, with fractions cut off: 33 points at a scale of 1.5 give 49 pixels.
    const float scale = CCStage::current()->getContentScaleFactor();
    const int pixelsW = (int)(w * scale);
    const int pixelsH = (int)(h * scale);
    if (pixelsW <= 0 || pixelsH <= 0) {
        CCLog("CCRenderTexture refused: a size of %d x %d points has no pixels", w, h);
        return false;
    }

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);

    unsigned int powW = (unsigned int)pixelsW;
    unsigned int powH = (unsigned int)pixelsH;
    // Without support for other sizes both sides grow to a power of two, while the content size
    // keeps the requested pixels: 200 x 100 is stored as 256 x 128 and still reports 200 x 100.
    if (!CCConfiguration::sharedConfiguration()->supportsNPOT()) {
        powW = ccNextPOT(powW);
        powH = ccNextPOT(powH);
    }

    m_ePixelFormat = format;
    const CCSize contentSize((float)pixelsW, (float)pixelsH);
    m_pTexture = newBlankTexture(format, powW, powH, contentSize);
    if (!m_pTexture) return false;

    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    if (CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        m_pTextureCopy = newBlankTexture(format, powW, powH, contentSize);
        if (!m_pTextureCopy) {
            // The destructor does not release m_pTexture, so each failure before the sprite takes
            // it over must do so here.
            CC_SAFE_RELEASE_NULL(m_pTexture);
            return false;
        }
    }

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // Uses the enlarged size, not the content size, since OpenGL ES 2 requires all attachments
        // of a framebuffer to have equal dimensions.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, (GLsizei)powW, (GLsizei)powH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
    }

    // A framebuffer that cannot be drawn into would leave every begin/end
    // pair silently drawing nowhere: refuse it here.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Both bindings are restored before the status is examined, so a refusal leaves the caller's
    // bindings in place too.
    glBindRenderbuffer(GL_RENDERBUFFER, (GLuint)oldRBO);
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)m_nOldFBO);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLog("CCRenderTexture refused: the framebuffer of %u x %u pixels, format %d, depth format 0x%x is "
              "incomplete (status 0x%x)",
              powW, powH, (int)format, depthStencilFormat, status);
        // The framebuffer and depth buffer handles stay set; the destructor deletes them.
        CC_SAFE_RELEASE_NULL(m_pTexture);
        CC_SAFE_RELEASE_NULL(m_pTextureCopy);
        return false;
    }

    m_pTexture->setAliasTexParameters();
    CCSprite* sprite = CCSprite::createWithTexture(m_pTexture);
    m_pTexture->release();  // the sprite holds it
    if (!sprite) {
        m_pTexture = nullptr;
        CCLog("CCRenderTexture refused: no sprite for its texture");
        return false;
    }
    setSprite(sprite);
    // GL puts row 0 at the bottom, whereas image textures start with the top row. The negative
    // scale turns the picture upright.
    m_pSprite->setScaleY(-1);
    // GL_ONE takes the texture's colour without multiplying it by alpha again, as premultiplied
    // pixels need.
    ccBlendFunc blend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_pSprite->setBlendFunc(blend);
    addChild(m_pSprite);
    return true;
}

void CCRenderTexture::setSprite(CCSprite* sprite)
{
    if (m_pSprite == sprite) return;
    // Retaining before releasing keeps the new sprite alive even if the old one held its last
    // reference. The child list is not touched here.
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
}

void CCRenderTexture::begin()
{
    // Both stacks are pushed before the projection is set again, so that end() can return to the
    // caller's matrices.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();

    CCStage* stage = CCStage::current();
    stage->setProjection(stage->getProjection());

    const CCSize texSize = m_pTexture ? m_pTexture->getContentSizeInPixels() : CCSizeZero;
    const CCSize winSize = stage->getWinSizeInPixels();
    const float widthRatio = winSize.width / texSize.width;
    const float heightRatio = winSize.height / texSize.height;

    // Covers the content only, so any power-of-two padding stays outside the viewport.
    glViewport(0, 0, (GLsizei)texSize.width, (GLsizei)texSize.height);

    // Cancels the change of viewport size so content keeps its pixel size. With a 960 pixel wide
    // window and a 480 pixel wide texture the ratio is 2, the bounds are -0.5 and 0.5, and x is
    // scaled by 2 in a viewport half as wide.
    kmMat4 orthoMatrix;
    kmMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1, 1);
    kmGLMultMatrix(&orthoMatrix);

    // Read afresh on every call, so end() returns to whatever was bound, another render texture
    // included. There is one slot per object, so begin() must not be nested on the same one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    if (m_pTextureCopy && CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        // Clearing through the copy leaves the real texture's contents.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(), 0);
        // The depth buffer, if there is one, stays attached during the swap, so its contents
        // really are cleared.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

void CCRenderTexture::end()
{
    CCStage* stage = CCStage::current();
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)m_nOldFBO);
    stage->setViewport();
    // The modelview stack is popped last, which leaves it the current one, as visit() expects when
    // it pushes without choosing a mode.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

// Replaces the usual walk over children: only m_pSprite is visited, so other nodes added as
// children are not drawn from here.
void CCRenderTexture::visit()
{
    if (!m_bVisible) return;
    kmGLPushMatrix();
    const bool grid = m_pGrid && m_pGrid->isActive();
    if (grid) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    if (m_pSprite) m_pSprite->visit();
    draw();
    if (grid) m_pGrid->afterDraw(this);
    kmGLPopMatrix();
    m_uOrderOfArrival = 0;
}

void CCRenderTexture::draw() {}

CCImage* CCRenderTexture::newCCImage(bool flipImage)
{
    if (!m_pTexture) return nullptr;
    const CCSize size = m_pTexture->getContentSizeInPixels();
    const int w = (int)size.width;
    const int h = (int)size.height;
    if (w <= 0 || h <= 0) return nullptr;

    const size_t rowBytes = (size_t)w * 4;
    // Both buffers are obtained before begin(), so running out of memory cannot leave the
    // redirection open.
    GLubyte* buffer = static_cast<GLubyte*>(std::malloc(rowBytes * h));
    GLubyte* row = static_cast<GLubyte*>(std::malloc(rowBytes));
    if (!buffer || !row) {
        std::free(buffer);
        std::free(row);
        CCLog("CCRenderTexture::newCCImage refused: no memory for %d x %d pixels", w, h);
        return nullptr;
    }

    // glReadPixels reads the bound framebuffer, hence the begin() and end() around it. RGBA with
    // unsigned bytes is a pair OpenGL ES 2 always accepts, so the result has four bytes a pixel
    // whatever the texture's format.
    begin();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    end();

    if (flipImage) {
        // GL reads the bottom row first; images start with the top row. The
        // rows trade places in the one buffer, through a row's room: a second
        // buffer of the whole picture would be fresh memory to fault in.
        for (int i = 0, j = h - 1; i < j; ++i, --j) {
            // With 5 rows, 0 trades with 4 and 1 with 3; the middle row stays where it is.
            GLubyte* top = buffer + (size_t)i * rowBytes;
            GLubyte* bottom = buffer + (size_t)j * rowBytes;
            std::memcpy(row, top, rowBytes);
            std::memcpy(top, bottom, rowBytes);
            std::memcpy(bottom, row, rowBytes);
        }
    }
    CCImage* image = new CCImage();
    const bool made = image->initWithImageData(buffer, (int)(rowBytes * h), CCImage::kFmtRawData, w, h, 8);
    std::free(buffer);
    std::free(row);
    if (!made) {
        image->release();
        return nullptr;
    }
    return image;
}

bool CCRenderTexture::saveToFile(const char* name, tCCImageFormat format)
{
    CC_UNUSED_PARAM(format);
    if (!name || !*name) {
        CCLog("CCRenderTexture::saveToFile refused: no file name");
        return false;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    CCImage* image = newCCImage(true);
    if (!image) {
        CCLog("CCRenderTexture::saveToFile: %s: no pixels to save", name);
        return false;
    }
    // The name is appended as it stands, with no separator put in between.
    const std::string path = files->getWritablePath() + name;
    const bool saved = image->saveToFile(path.c_str(), true);
    image->release();
    if (!saved) CCLog("CCRenderTexture::saveToFile: %s: cannot be written", path.c_str());
    return saved;
}

}  // namespace basalt
