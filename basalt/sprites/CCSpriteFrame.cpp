/*
 * Converts a picture's measurements between pixels and points by the stage's content scale factor
 * and stores both forms, so getters need no arithmetic. The factories allocate a frame and pass it
 * to an init method; the short init overloads take points, turn them into pixels and call the full
 * overloads, which work in pixels. A frame either holds a retained texture or keeps a file name
 * that getTexture resolves through the texture cache. Because the converted values are stored, a
 * later change of the scale factor does not reach frames already set up.
 */
#include "basalt/sprites/CCSpriteFrame.h"

#include <new>

#include "basalt/stage/CCStage.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

namespace {

float scale()
{
    return CCStage::current()->getContentScaleFactor();
}

// With a scale factor of 2, a rectangle 64 pixels wide becomes 32 points wide; the origin is
// divided as well as the size.
CCRect toPoints(const CCRect& r)
{
    float s = scale();
    return CCRectMake(r.origin.x / s, r.origin.y / s, r.size.width / s, r.size.height / s);
}

CCRect toPixels(const CCRect& r)
{
    float s = scale();
    return CCRectMake(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

CCPoint toPoints(const CCPoint& p)
{
    return CCPointMake(p.x / scale(), p.y / scale());
}
CCPoint toPixels(const CCPoint& p)
{
    return CCPointMake(p.x * scale(), p.y * scale());
}
CCSize toPoints(const CCSize& s)
{
    return CCSizeMake(s.width / scale(), s.height / scale());
}

}  // namespace

CCSpriteFrame::CCSpriteFrame()
    : m_bRotated(false)
    , m_pobTexture(nullptr)
{
}

CCSpriteFrame::~CCSpriteFrame()
{
    CC_SAFE_RELEASE(m_pobTexture);
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    CCSpriteFrame* frame = new (std::nothrow) CCSpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTexture(texture, rect);
    // The new frame's own reference goes to the autorelease pool, so a caller that wants to keep
    // the frame must retain it.
    frame->autorelease();
    return frame;
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated,
                                                const CCPoint& offset, const CCSize& originalSize)
{
    CCSpriteFrame* frame = new (std::nothrow) CCSpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect)
{
    CCSpriteFrame* frame = new (std::nothrow) CCSpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTextureFilename(filename, rect);
    frame->autorelease();
    return frame;
}

CCSpriteFrame* CCSpriteFrame::create(const char* filename, const CCRect& rect, bool rotated, const CCPoint& offset,
                                     const CCSize& originalSize)
{
    CCSpriteFrame* frame = new (std::nothrow) CCSpriteFrame();
    if (!frame) return nullptr;
    frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    // With a scale factor of 2, a rect of (10, 20, 30, 40) points becomes (20, 40, 60, 80) pixels.
    // The untrimmed size is then 60 x 80 with a zero offset, meaning nothing was trimmed.
    CCRect rectInPixels = toPixels(rect);
    return initWithTexture(texture, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rect, bool rotated, const CCPoint& offset,
                                    const CCSize& originalSize)
{
    // Retaining before releasing keeps the texture alive when the frame is set up again with the
    // one it already holds.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;

    m_obRectInPixels = rect;
    m_obRect = toPoints(rect);
    m_obOffsetInPixels = offset;
    m_obOffset = toPoints(offset);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = toPoints(originalSize);
    m_bRotated = rotated;
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect)
{
    CCRect rectInPixels = toPixels(rect);
    return initWithTextureFilename(filename, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize)
{
    // A held texture takes precedence in getTexture, so it has to go before the new file name can
    // have any effect. No image is loaded here; that waits for the first getTexture call.
    CC_SAFE_RELEASE_NULL(m_pobTexture);
    // A std::string must not be built from a null pointer, hence the substitution.
    m_strTextureFilename = filename ? filename : "";
    m_obRectInPixels = rect;
    m_obRect = toPoints(rect);
    m_obOffsetInPixels = offset;
    m_obOffset = toPoints(offset);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = toPoints(originalSize);
    m_bRotated = rotated;
    return true;
}

void CCSpriteFrame::setRect(const CCRect& rect)
{
    m_obRect = rect;
    m_obRectInPixels = toPixels(rect);
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = toPoints(rectInPixels);
}

void CCSpriteFrame::setOffset(const CCPoint& offsets)
{
    m_obOffset = offsets;
    m_obOffsetInPixels = toPixels(offsets);
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels)
{
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = toPoints(offsetInPixels);
}

CCTexture2D* CCSpriteFrame::getTexture()
{
    // The held texture is returned without an extra reference, and the cache's result is not
    // stored in m_pobTexture.
    if (m_pobTexture) return m_pobTexture;
    if (!m_strTextureFilename.empty()) {
        return CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* texture)
{
    // Setting null drops the held texture, after which getTexture falls back to the file name if
    // there is one.
    if (m_pobTexture == texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
}

CCObject* CCSpriteFrame::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    CCSpriteFrame* copy = new (std::nothrow) CCSpriteFrame();
    if (!copy) return nullptr;
    // The full overload expects pixels, so the pixel members are passed and the point values are
    // worked out afresh.
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                  m_obOriginalSizeInPixels);
    // This must follow the init call, which clears the held texture. The copy shares the texture
    // and takes its own reference to it.
    copy->setTexture(m_pobTexture);
    // Not autoreleased, unlike the factories' results: the caller owns the reference.
    return copy;
}

}  // namespace basalt
