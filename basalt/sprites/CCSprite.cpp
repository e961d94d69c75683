/*
 * Draws a textured rectangle, either by itself or as one quad in a batch node's atlas, and keeps
 * the quad's positions, texture coordinates and colours up to date. The batch node pointer decides
 * the path. Without it, positions are written in the sprite's own space as soon as the rectangle
 * changes, and draw sends the quad to OpenGL. With it, changes of transform or rectangle only mark
 * the sprite dirty, and updateTransform later computes positions in batch space and copies the
 * quad into the atlas. Parents must be updated before their children, whose transforms build on
 * them.
 */
#include "basalt/sprites/CCSprite.h"

#include <typeinfo>

#include "basalt/nodes/CCNodeTransform.h"
#include "basalt/sprites/CCSpritePool.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <new>

#include "basalt/base/CCArray.h"
#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/sprites/CCAnimation.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

namespace {

const char* const kWhiteTextureKey = "cc_2x2_white_image";

float scale()
{
    return CCStage::current()->getContentScaleFactor();
}

CCRect rectToPixels(const CCRect& r)
{
    // Points become pixels by the content scale: at scale 2, origin (10, 20) and size 30 by 40
    // become (20, 40) and 60 by 80.
    float s = scale();
    return CCRectMake(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

// The shared 2x2 white texture that stands in for a missing one, so colour
// and opacity still show.
CCTexture2D* whiteTexture()
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* texture = cache->textureForKey(kWhiteTextureKey);
    if (texture) return texture;
    // 2 by 2 pixels of four bytes each make 16 bytes; filling them with 0xFF gives opaque white.
    unsigned char white[16];
    std::memset(white, 0xFF, sizeof(white));
    CCImage* image = new (std::nothrow) CCImage();
    if (!image) return nullptr;
    // If the image cannot be set up, the texture stays null and the caller gets null.
    if (image->initWithImageData(white, sizeof(white), CCImage::kFmtRawData, 2, 2, 8)) {
        texture = cache->addUIImage(image, kWhiteTextureKey);
    }
    image->release();
    return texture;
}

}  // namespace

// ---------------------------------------------------------------- factories

CCSprite* CCSprite::create()
{
    CCSprite* sprite = new (std::nothrow) CCSprite();
    if (sprite && sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    // Reached with null after a failed allocation, which delete accepts, or with a sprite whose
    // init failed. It was not yet autoreleased, so it is deleted directly.
    delete sprite;
    return nullptr;
}

CCSprite* CCSprite::create(const char* pszFileName)
{
    CCSprite* sprite = new (std::nothrow) CCSprite();
    if (sprite && sprite->initWithFile(pszFileName)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCSprite* CCSprite::create(const char* pszFileName, const CCRect& rect)
{
    CCSprite* sprite = new (std::nothrow) CCSprite();
    if (sprite && sprite->initWithFile(pszFileName, rect)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture)
{
    CCSprite* sprite = new (std::nothrow) CCSprite();
    if (sprite && sprite->initWithTexture(pTexture)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    CCSprite* sprite = new (std::nothrow) CCSprite();
    if (sprite && sprite->initWithTexture(pTexture, rect)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame) return nullptr;
    CCSprite* sprite = new (std::nothrow) CCSprite();
    if (sprite && sprite->initWithSpriteFrame(pSpriteFrame)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* pszSpriteFrameName)
{
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    // A null frame from the lookup ends as a null sprite through the check in
    // createWithSpriteFrame.
    return createWithSpriteFrame(frame);
}

// -------------------------------------------------------- construction

// ------------------------------------------------------------ allocation

namespace {

CCSpritePool& plainSpritePool()
{
    // The pool is looked up once, on first use, and the reference is kept for later calls.
    static CCSpritePool& pool = CCSpritePool::forSize(sizeof(CCSprite));
    return pool;
}

}  // namespace

void* CCSprite::operator new(size_t size)
{
    // Only objects of exactly this size come from the pool. A subclass with extra fields asks for
    // a larger size and gets memory from the global heap.
    if (size == sizeof(CCSprite)) return plainSpritePool().take();
    return ::operator new(size);
}

void* CCSprite::operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return CCSprite::operator new(size);
    } catch (const std::bad_alloc&) {
        // The factories use the nothrow form and test for null, so the exception has to be turned
        // into a null pointer here.
        return nullptr;
    }
}

void CCSprite::operator delete(void* p) noexcept
{
    if (!p) return;
    // No size is passed in, so the pool is asked whether the block is its own. Giving a heap block
    // to the pool, or a pool block to the global delete, would corrupt memory.
    if (plainSpritePool().owns(p))
        plainSpritePool().give(p);
    else
        ::operator delete(p);
}

void CCSprite::operator delete(void* p, const std::nothrow_t&) noexcept
{
    // The language calls this form when a constructor throws after a nothrow new; the block goes
    // back by the same route as any other.
    CCSprite::operator delete(p);
}

CCSprite::CCSprite(void)
    : m_pobTextureAtlas(nullptr)
    , m_uAtlasIndex(CCSpriteIndexNotInitialized)
    , m_pobBatchNode(nullptr)
    , m_bDirty(false)
    , m_bRecursiveDirty(false)
    , m_bHasChildren(false)
    , m_bShouldBeHidden(false)
    , m_transformToBatch(CCAffineTransformIdentity)
    , m_obRect(CCRectZero)
    , m_obOffsetPosition(CCPointZero)
    , m_pobTexture(nullptr)
    , m_bRectRotated(false)
    , m_obUnflippedOffsetPositionFromCenter(CCPointZero)
    , m_bOpacityModifyRGB(true)
    , m_bFlipX(false)
    , m_bFlipY(false)
{
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    // Zeroing the quad leaves its colours transparent black, so the four corners are set to opaque
    // white.
    ccColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
}

CCSprite::~CCSprite(void)
{
    CC_SAFE_RELEASE(m_pobTexture);
}

bool CCSprite::init(void)
{
    return initWithTexture(nullptr, CCRectZero);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture)
{
    // With no texture the rectangle stays empty and the sprite has zero size.
    CCRect rect = CCRectZero;
    if (pTexture) rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect)
{
    return initWithTexture(pTexture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated)
{
    if (!CCNodeRGBA::init()) return false;

    // Cleared before setTexture is called, because that method returns early for a batched sprite.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_bFlipX = m_bFlipY = false;
    // The call names CCNode to bypass this class's override, which would also mark the sprite
    // dirty.
    CCNode::setAnchorPoint(CCPointMake(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    m_bHasChildren = false;

    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    ccColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // The texture has to be in place before the rectangle is set, since texture coordinates are
    // fractions of the texture's size.
    setTexture(pTexture);
    setTextureRect(rect, rotated, rect.size);
    // Besides clearing the pointer, this resets the atlas index and writes the corner positions
    // from the rectangle just set.
    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initWithFile(const char* pszFilename)
{
    if (!pszFilename) return false;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    // A failed load makes the init fail, so the factories return null instead of a sprite with the
    // white texture.
    if (!texture) return false;
    CCRect rect = CCRectZero;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect)
{
    if (!pszFilename) return false;
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    if (!pSpriteFrame) return false;
    bool ok = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    // The first call treats the rectangle as unrotated and untrimmed. This one then applies the
    // frame's rotation, offset and original size, and must come second because the first resets
    // the sprite.
    setDisplayFrame(pSpriteFrame);
    return ok;
}

bool CCSprite::initWithSpriteFrameName(const char* pszSpriteFrameName)
{
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    return initWithSpriteFrame(frame);
}

// --------------------------------------------------- texture and rectangle

void CCSprite::setTexture(CCTexture2D* texture)
{
    // A batched sprite draws with the batch node's texture.
    if (m_pobBatchNode) return;
    // The white texture may be null as well if it could not be made, which is why later code tests
    // m_pobTexture.
    if (!texture) texture = whiteTexture();
    if (m_pobTexture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        // The blend function follows the new texture's alpha format, so a function set earlier
        // through setBlendFunc is replaced whenever the texture changes.
        updateBlendFunc();
    }
}

CCTexture2D* CCSprite::getTexture(void)
{
    return m_pobTexture;
}

void CCSprite::updateBlendFunc(void)
{
    // The source factor and the vertex colours have to agree. With premultiplied alpha the colours
    // are scaled by opacity beforehand and the factor is one; otherwise the blending does that
    // multiplication.
    if (!m_pobTexture || !m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc.src = GL_SRC_ALPHA;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc.src = GL_ONE;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(true);
    }
}

void CCSprite::setBlendFunc(ccBlendFunc blendFunc)
{
    m_sBlendFunc = blendFunc;
}
ccBlendFunc CCSprite::getBlendFunc(void)
{
    return m_sBlendFunc;
}

void CCSprite::setTextureRect(const CCRect& rect)
{
    // Treats the rectangle as unrotated and makes its size the content size, dropping any earlier
    // trim size.
    setTextureRect(rect, false, rect.size);
}

void CCSprite::setSelfRenderedQuadPositions(void)
{
    // The offset is where the trimmed image starts inside the content box. These are local
    // coordinates, and the node's transform is applied while drawing.
    float x1 = m_obOffsetPosition.x;
    float y1 = m_obOffsetPosition.y;
    float x2 = x1 + m_obRect.size.width;
    float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize)
{
    m_bRectRotated = rotated;
    // The content size is the untrimmed size, so anchor and layout stay put when frames of one
    // animation are trimmed differently.
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    // A flip mirrors the image within its content box, so the offset from the centre changes sign.
    if (m_bFlipX) relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY) relativeOffset.y = -relativeOffset.y;

    // Centres the trimmed rectangle and then adds the offset. With content width 100, rectangle
    // width 60 and offset 5, x is 5 + 20 = 25; flipped it is -5 + 20 = 15, which swaps the left
    // and right margins.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    if (m_pobBatchNode) {
        // Batched positions depend on the transform as well, so they are left to updateTransform.
        setDirty(true);
    } else {
        setSelfRenderedQuadPositions();
    }
}

void CCSprite::setVertexRect(const CCRect& rect)
{
    m_obRect = rect;
}

void CCSprite::setTextureCoords(CCRect rect)
{
    rect = rectToPixels(rect);

    // A batched sprite is measured against the atlas texture, since that is the one bound when it
    // is drawn.
    CCTexture2D* tex = m_pobBatchNode ? m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr : m_pobTexture;
    // Without a usable texture size the old coordinates stay, which also avoids a division by
    // zero.
    if (!tex) return;

    float atlasWidth = (float)tex->getPixelsWide();
    float atlasHeight = (float)tex->getPixelsHigh();
    if (atlasWidth <= 0 || atlasHeight <= 0) return;

    float left, right, top, bottom;
    if (m_bRectRotated) {
        // A rotated frame lies on its side, so its height runs along the texture's width. At scale
        // 1, origin (64, 32) and size 32 by 16 in a 256 by 128 texture give left 0.25, right
        // 80/256 = 0.3125, top 0.25 and bottom 64/128 = 0.5.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The sprite's horizontal axis runs along the texture's vertical one here, so a horizontal
        // flip swaps top and bottom.
        if (m_bFlipX) std::swap(top, bottom);
        if (m_bFlipY) std::swap(left, right);
        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    } else {
        // The same rectangle unrotated gives left 0.25, right 96/256 = 0.375, top 0.25 and bottom
        // 48/128 = 0.375.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) std::swap(left, right);
        if (m_bFlipY) std::swap(top, bottom);
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

void CCSprite::setFlipX(bool bFlipX)
{
    if (m_bFlipX == bFlipX) return;
    m_bFlipX = bFlipX;
    // Passing the stored values through again recomputes both the texture coordinates and the trim
    // offset for the new flip state.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void CCSprite::setFlipY(bool bFlipY)
{
    if (m_bFlipY == bFlipY) return;
    m_bFlipY = bFlipY;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

// ------------------------------------------------------------------ frames

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame)
{
    if (!pNewFrame) return;
    // Stored first because setTextureRect derives the drawing offset from it.
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffset();
    CCTexture2D* newTexture = pNewFrame->getTexture();
    // A batched sprite ignores this call and keeps the batch's texture, so its frames have to be
    // cut from that texture.
    if (newTexture != m_pobTexture) setTexture(newTexture);
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame)
{
    if (!pFrame) return false;
    CCTexture2D* frameTexture = pFrame->getTexture();
    // Textures are compared by OpenGL name, so two objects sharing a name count as equal, and a
    // missing one counts as 0.
    GLuint frameName = frameTexture ? frameTexture->getName() : 0;
    GLuint ownName = m_pobTexture ? m_pobTexture->getName() : 0;
    return pFrame->getRect().equals(m_obRect) && frameName == ownName &&
           pFrame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame(void)
{
    // The rectangle, offset and size are kept in points but passed on in pixels: at scale 2 a 10
    // by 20 rectangle goes out as 20 by 40.
    float s = scale();
    return CCSpriteFrame::createWithTexture(
        m_pobTexture, rectToPixels(m_obRect), m_bRectRotated,
        CCPointMake(m_obUnflippedOffsetPositionFromCenter.x * s, m_obUnflippedOffsetPositionFromCenter.y * s),
        CCSizeMake(m_obContentSize.width * s, m_obContentSize.height * s));
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex)
{
    CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    CCArray* frames = animation ? animation->getFrames() : nullptr;
    // An unknown animation, a null name and an index out of range are all refused and leave the
    // current frame showing. An animation of three frames takes 0 to 2.
    if (!frames || frameIndex < 0 || (unsigned int)frameIndex >= frames->count()) {
        CCLog("CCSprite::setDisplayFrameWithAnimationName refused: no frame %d in animation %s", frameIndex,
              animationName ? animationName : "(null)");
        return;
    }
    CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex((unsigned int)frameIndex));
    setDisplayFrame(frame->getSpriteFrame());
}

// -------------------------------------------------------- batch membership

CCSpriteBatchNode* CCSprite::getBatchNode(void)
{
    return m_pobBatchNode;
}

void CCSprite::setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode)
{
    m_pobBatchNode = pobSpriteBatchNode;
    if (!m_pobBatchNode) {
        m_uAtlasIndex = CCSpriteIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        // Positions may still be in batch space from updateTransform, so they are rewritten in
        // local space for drawing alone.
        setSelfRenderedQuadPositions();
    } else {
        m_transformToBatch = CCAffineTransformIdentity;
        // Joining sets neither the atlas index nor the dirty flag; the caller has to see to both.
        m_pobTextureAtlas = m_pobBatchNode->getTextureAtlas();
    }
}

bool CCSprite::isDirty(void)
{
    return m_bDirty;
}
void CCSprite::setDirty(bool bDirty)
{
    m_bDirty = bDirty;
}

void CCSprite::setReorderChildDirtyRecursively(void)
{
    // A set flag also ends the walk early, so marking several children costs little after the
    // first.
    if (m_bReorderChildDirty) return;
    m_bReorderChildDirty = true;
    CCNode* node = m_pParent;
    // Goes up through the parents and stops below the batch node. Without a batch node it runs to
    // the top of the tree.
    while (node && node != (CCNode*)m_pobBatchNode) {
        CCSprite* sprite = dynamic_cast<CCSprite*>(node);
        if (sprite) sprite->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

void CCSprite::setDirtyRecursively(bool bValue)
{
    m_bRecursiveDirty = bValue;
    setDirty(bValue);
    if (m_bHasChildren && m_pChildren) {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCSprite* sprite = dynamic_cast<CCSprite*>(child);
            if (sprite) sprite->setDirtyRecursively(true);
        }
    }
}

void CCSprite::SET_DIRTY_RECURSIVELY(void)
{
    // A sprite that draws itself needs no marking. The flag stays set until updateTransform, so
    // moving, rotating and scaling a sprite between two updates walks its subtree once.
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        m_bDirty = true;
        // The children's batch transforms contain this one, so their quads go stale together with
        // it.
        if (m_bHasChildren) setDirtyRecursively(true);
    }
}

// ------------------------------------------------------- transform setters

void CCSprite::setPosition(const CCPoint& pos)
{
    CCNode::setPosition(pos);
    // The base class stores the value first; the mark then makes a batched quad follow at the next
    // updateTransform. The other transform setters work in the same way.
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setRotation(float fRotation)
{
    CCNode::setRotation(fRotation);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setRotationX(float fRotationX)
{
    CCNode::setRotationX(fRotationX);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setRotationY(float fRotationY)
{
    CCNode::setRotationY(fRotationY);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setSkewX(float sx)
{
    CCNode::setSkewX(sx);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setSkewY(float sy)
{
    CCNode::setSkewY(sy);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setScaleX(float fScaleX)
{
    CCNode::setScaleX(fScaleX);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setScaleY(float fScaleY)
{
    CCNode::setScaleY(fScaleY);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setScale(float fScale)
{
    CCNode::setScale(fScale);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setScale(float fScaleX, float fScaleY)
{
    CCNode::setScale(fScaleX, fScaleY);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setVertexZ(float fVertexZ)
{
    CCNode::setVertexZ(fVertexZ);
    // Depth is written into the corner positions of a batched quad, so it needs a refresh like any
    // other transform change.
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor)
{
    CCNode::setAnchorPoint(anchor);
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::setVisible(bool bVisible)
{
    CCNode::setVisible(bVisible);
    // A hidden batched sprite keeps its atlas slot and has its quad collapsed in updateTransform,
    // so it and its descendants have to be marked.
    SET_DIRTY_RECURSIVELY();
}

void CCSprite::ignoreAnchorPointForPosition(bool value)
{
    CCNode::ignoreAnchorPointForPosition(value);
}

// ---------------------------------------------------------------- children

void CCSprite::addChild(CCNode* pChild)
{
    // A null child is passed on with order 0 instead of being dereferenced; the three-argument
    // form decides what happens to it.
    CCSprite::addChild(pChild, pChild ? pChild->getZOrder() : 0);
}

void CCSprite::addChild(CCNode* pChild, int zOrder)
{
    CCSprite::addChild(pChild, zOrder, pChild ? pChild->getTag() : 0);
}

void CCSprite::addChild(CCNode* pChild, int zOrder, int tag)
{
    if (!acceptsChild(pChild, "CCSprite::addChild")) return;
    if (m_pobBatchNode) {
        // Below a batched sprite only sprites of the batch's texture can be
        // drawn: anything else would get no quad and break the atlas order.
        CCSprite* childSprite = dynamic_cast<CCSprite*>(pChild);
        CCTexture2D* batchTexture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
        // OpenGL names are compared rather than pointers, as the name is what gets bound for the
        // whole batch.
        if (!childSprite || !batchTexture || !childSprite->getTexture() ||
            childSprite->getTexture()->getName() != batchTexture->getName()) {
            CCLog("CCSprite::addChild refused: a batched sprite only takes sprites of its batch node's texture");
            return;
        }
        m_pobBatchNode->appendChild(childSprite);
        // The new quad sits at the end of the atlas whatever its z order, so the sprites up to the
        // batch node are marked for sorting.
        if (!m_bReorderChildDirty) setReorderChildDirtyRecursively();
    }
    CCNode::addChild(pChild, zOrder, tag);
    m_bHasChildren = true;
}

void CCSprite::reorderChild(CCNode* pChild, int zOrder)
{
    if (!pChild || zOrder == pChild->getZOrder()) return;
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        // A new z order can change the atlas order too. The marks only request a sort, which
        // happens later in sortAllChildren.
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    CCNode::reorderChild(pChild, zOrder);
}

void CCSprite::removeChild(CCNode* pChild, bool bCleanup)
{
    if (!pChild || pChild->getParent() != this) return;
    if (m_pobBatchNode) {
        CCSprite* sprite = dynamic_cast<CCSprite*>(pChild);
        // The quad is taken out before the base class lets go of the child, while the child is
        // still attached and alive.
        if (sprite) m_pobBatchNode->removeSpriteFromAtlas(sprite);
    }
    CCNode::removeChild(pChild, bCleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool bCleanup)
{
    if (m_pobBatchNode && m_pChildren) {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCSprite* sprite = dynamic_cast<CCSprite*>(child);
            if (sprite) m_pobBatchNode->removeSpriteFromAtlas(sprite);
        }
    }
    CCNode::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void CCSprite::sortAllChildren()
{
    if (!m_bReorderChildDirty) return;
    if (m_pChildren) {
        sortByZOrderAndArrival(m_pChildren);
        if (m_pobBatchNode) {
            CCObject* child = nullptr;
            CCARRAY_FOREACH(m_pChildren, child)
            {
                // Atlas order follows the drawing order of the whole subtree, so a batched sprite
                // sorts its descendants at once. Children whose own flag is clear return
                // immediately.
                static_cast<CCNode*>(child)->sortAllChildren();
            }
        }
    }
    m_bReorderChildDirty = false;
}

// ------------------------------------------------------------------ colour

void CCSprite::updateColor(void)
{
    ccColor4B color4 = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    if (m_bOpacityModifyRGB) {
        // Scales the colour for premultiplied blending, dropping fractions: red 200 at opacity 128
        // becomes 200 * 128 / 255 = 100.39, stored as 100.
        float f = color4.a / 255.0f;
        color4.r = (GLubyte)(color4.r * f);
        color4.g = (GLubyte)(color4.g * f);
        color4.b = (GLubyte)(color4.b * f);
    }
    m_sQuad.bl.colors = color4;
    m_sQuad.br.colors = color4;
    m_sQuad.tl.colors = color4;
    m_sQuad.tr.colors = color4;

    if (m_pobBatchNode) {
        // With an atlas slot the new colours are copied in straight away. Without one the index is
        // not valid, so the sprite is marked dirty for a later update.
        if (m_uAtlasIndex != CCSpriteIndexNotInitialized && m_pobTextureAtlas) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void CCSprite::setOpacity(GLubyte opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    // The base call comes first because updateColor reads the displayed opacity and colour, not
    // the values passed in.
    updateColor();
}

void CCSprite::setColor(const ccColor3B& color3)
{
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify)
{
    if (m_bOpacityModifyRGB != modify) {
        m_bOpacityModifyRGB = modify;
        // Vertex colours are stored scaled or unscaled depending on this flag, so a change means
        // computing them again.
        updateColor();
    }
}

bool CCSprite::isOpacityModifyRGB(void)
{
    return m_bOpacityModifyRGB;
}

// --------------------------------------------------------------- rendering

void CCSprite::updateTransform(void)
{
    // The flags are read and written directly, not through the virtual
    // accessors: this runs for every sprite of a batch every frame.
    if (m_bDirty) {
        // Directly below the batch node there is no parent sprite, and the node's own transform
        // already leads to batch space.
        CCSprite* parentSprite = (m_pParent && m_pParent != (CCNode*)m_pobBatchNode)
                                     ? dynamic_cast<CCSprite*>(m_pParent)
                                     : nullptr;
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
            // Four equal corners cover no pixels, so the sprite vanishes while its slot and the
            // atlas order stay as they are. The hidden flag passes this on to its child sprites.
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = vertex3(0, 0, 0);
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (!parentSprite) {
                // A plain sprite's transform is the node's own: computed
                // inline. A subclass may compute it otherwise.
                m_transformToBatch = typeid(*this) == typeid(CCSprite) ? refreshParentTransform()
                                                                       : nodeToParentTransform();
            } else {
                // The child's transform applies first and the parent's second. The parent's value
                // is current because a sprite updates itself before its children.
                m_transformToBatch = CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }

            float x1 = m_obOffsetPosition.x;
            float y1 = m_obOffsetPosition.y;
            float x2 = x1 + m_obRect.size.width;
            float y2 = y1 + m_obRect.size.height;
            const CCAffineTransform& t = m_transformToBatch;
            float z = m_fVertexZ;
            // Each corner goes through the transform. For a 10 by 20 rectangle at offset 0, turned
            // by a = 0, b = 1, c = -1, d = 0 and moved by (100, 50), the top right corner lands at
            // (100 - 20, 50 + 10) = (80, 60).
            m_sQuad.bl.vertices = vertex3(x1 * t.a + y1 * t.c + t.tx, x1 * t.b + y1 * t.d + t.ty, z);
            m_sQuad.br.vertices = vertex3(x2 * t.a + y1 * t.c + t.tx, x2 * t.b + y1 * t.d + t.ty, z);
            m_sQuad.tl.vertices = vertex3(x1 * t.a + y2 * t.c + t.tx, x1 * t.b + y2 * t.d + t.ty, z);
            m_sQuad.tr.vertices = vertex3(x2 * t.a + y2 * t.c + t.tx, x2 * t.b + y2 * t.d + t.ty, z);
        }

        if (m_pobTextureAtlas) m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        m_bRecursiveDirty = false;
        m_bDirty = false;
    }
    // Children are visited even when this sprite was unchanged, since a child can be dirty alone.
    if (m_pChildren && m_pChildren->count() > 0) CCNode::updateTransform();
}

void CCSprite::draw(void)
{
    // A batched sprite is drawn by its batch node.
    if (m_pobBatchNode || !m_pShaderProgram) return;

    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    // Needs both an opaque texture and full alpha in all four corners; a faded sprite with an
    // opaque texture still has to blend.
    const bool opaque = m_pobTexture && m_pobTexture->isOpaque() && ccQuadsHaveFullAlpha(&m_sQuad, 1);
    ccGLBlendFuncForSource(m_sBlendFunc.src, m_sBlendFunc.dst, opaque);
    ccGLBindTexture2D(m_pobTexture ? m_pobTexture->getName() : 0);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    const GLsizei stride = sizeof(m_sQuad.bl);
    // The attribute pointers lead into m_sQuad itself, in ordinary memory. This needs no buffer
    // bound to GL_ARRAY_BUFFER, otherwise OpenGL would read the addresses as offsets into that
    // buffer.
    const char* base = reinterpret_cast<const char*>(&m_sQuad);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, texCoords));
    // GL_TRUE maps the colour bytes from 0 to 255 onto 0.0 to 1.0 for the shader.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV3F_C4B_T2F, colors));
    // Four vertices in a strip make two triangles, taken in the order in which the corners lie in
    // m_sQuad.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace basalt
