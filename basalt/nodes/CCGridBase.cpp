/*
 * Redirects a node's drawing into an off-screen texture and then draws that texture as a mesh.
 * CCNode::visit calls beforeDraw ahead of the subtree and afterDraw behind it; the two must come
 * as a pair, since the first saves the projection and switches the render target and the second
 * puts both back. The mesh itself is left to overrides of calculateVertexPoints, blit and reuse,
 * which are empty here. An initWithSize call has to succeed before drawing, which needs the
 * texture and grabber it sets up.
 */
#include "basalt/nodes/CCGridBase.h"

#include <cstdlib>
#include <cstring>

#include "basalt/nodes/CCCamera.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/support/ccUtils.h"
#include "basalt/textures/CCGrabber.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

namespace {

// Indices are 16-bit: the tiled grid's four vertices per cell must stay
// addressable, which bounds the cell count.
const long kMaxGridCells = 65536 / 4;

// Both sides must be whole numbers of at least 1, with a product of at most 65536 / 4 = 16384. So
// 128 x 128 passes, 129 x 128 = 16512 does not, and a side of 2.5 fails because the cast gives 2.
bool validGridSize(const CCSize& gridSize)
{
    long w = static_cast<long>(gridSize.width);
    long h = static_cast<long>(gridSize.height);
    return w >= 1 && h >= 1 && static_cast<float>(w) == gridSize.width && static_cast<float>(h) == gridSize.height &&
           w * h <= kMaxGridCells;
}

}  // namespace

// ============================================================ CCGridBase

CCGridBase::CCGridBase()
    : m_bActive(false)
    , m_nReuseGrid(0)
    , m_pTexture(nullptr)
    , m_pGrabber(nullptr)
    , m_bIsTextureFlipped(false)
    , m_pShaderProgram(nullptr)
    , m_directorProjection(kCCDirectorProjectionDefault)
{
}

CCGridBase::~CCGridBase(void)
{
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pGrabber);
    CC_SAFE_RELEASE(m_pShaderProgram);
}

bool CCGridBase::initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    if (!pTexture || !validGridSize(gridSize)) {
        return false;
    }

    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;

    // Retaining before releasing keeps the texture alive when the same one is passed again.
    CC_SAFE_RETAIN(pTexture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = pTexture;
    m_bIsTextureFlipped = bFlipped;

    CCSize texSize = m_pTexture->getContentSize();
    // Size of one cell in the texture's content units: a width of 480 over 10 columns gives a step
    // of 48.
    m_obStep.x = texSize.width / m_sGridSize.width;
    m_obStep.y = texSize.height / m_sGridSize.height;

    CC_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = new CCGrabber();
    if (!m_pGrabber->grab(m_pTexture)) {
        return false;
    }

    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;

    calculateVertexPoints();
    // A mesh whose buffers could not be had is left 0 x 0.
    return m_sGridSize.width > 0 && m_sGridSize.height > 0;
}

bool CCGridBase::initWithSize(const CCSize& gridSize)
{
    if (!validGridSize(gridSize)) {
        return false;
    }
    CCStage* stage = CCStage::current();
    CCSize s = stage->getWinSizeInPixels();

    // Rounded up to powers of two: a 480 x 320 window gives 512 x 512, thus 512 * 512 * 4 =
    // 1048576 zeroed bytes, while s stays the content size.
    unsigned long POTWide = ccNextPOT(static_cast<unsigned long>(s.width));
    unsigned long POTHigh = ccNextPOT(static_cast<unsigned long>(s.height));
    if (POTWide == 0 || POTHigh == 0) {
        return false;
    }

    // A transparent texture of power-of-two size covering the window.
    void* data = calloc(POTWide * POTHigh, 4);
    if (!data) {
        return false;
    }

    CCTexture2D* pTexture = new CCTexture2D();
    bool ok = pTexture->initWithData(data, kCCTexture2DPixelFormat_RGBA8888, static_cast<unsigned int>(POTWide),
                                     static_cast<unsigned int>(POTHigh), s);
    free(data);

    if (ok) {
        ok = initWithSize(gridSize, pTexture, false);
    }
    // Drops the reference taken by new; when the other overload has succeeded, the grid holds one
    // of its own.
    pTexture->release();
    return ok;
}

void CCGridBase::setActive(bool bActive)
{
    m_bActive = bActive;
    if (!bActive) {
        CCStage* stage = CCStage::current();
        stage->setProjection(stage->getProjection());
    }
}

void CCGridBase::setTextureFlipped(bool bFlipped)
{
    if (m_bIsTextureFlipped != bFlipped) {
        m_bIsTextureFlipped = bFlipped;
        calculateVertexPoints();
    }
}

void CCGridBase::set2DProjection()
{
    CCStage* stage = CCStage::current();
    CCSize size = stage->getWinSizeInPixels();

    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();

    kmMat4 orthoMatrix;
    kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1, 1);
    kmGLMultMatrix(&orthoMatrix);

    // The model-view matrix stays the current one, so transforms that follow land there. Loading
    // the identity wipes the ancestors' transforms, which CCNode::visit has saved with a push
    // beforehand.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();

    ccSetProjectionMatrixDirty();
}

void CCGridBase::beforeDraw(void)
{
    CCStage* stage = CCStage::current();
    m_directorProjection = stage->getProjection();

    set2DProjection();
    m_pGrabber->beforeRender(m_pTexture);
}

void CCGridBase::afterDraw(CCNode* pTarget)
{
    // The render target goes back first, so that the mesh is not drawn into the very texture it
    // reads from.
    m_pGrabber->afterRender(m_pTexture);

    CCStage* stage = CCStage::current();
    stage->setProjection(m_directorProjection);

    if (pTarget->getCamera()->isDirty()) {
        const CCPoint& offset = pTarget->getAnchorPointInPoints();

        // The camera turns the grid about the target's anchor point.
        kmGLTranslatef(offset.x, offset.y, 0);
        pTarget->getCamera()->locate();
        kmGLTranslatef(-offset.x, -offset.y, 0);
    }

    ccGLBindTexture2D(m_pTexture->getName());

    blit();
}

void CCGridBase::blit(void) {}

void CCGridBase::reuse(void) {}

void CCGridBase::calculateVertexPoints(void) {}

}  // namespace basalt
