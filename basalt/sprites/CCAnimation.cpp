/*
 * Holds the data of a frame animation and keeps its length in delay units as frames come in. Two
 * routes fill it: sprite frames are wrapped one by one at one unit each, while ready-made
 * animation frames arrive as an array with their own units. Both routes first reset the loop
 * count, the seconds per unit and the running total, and put a new frame array in place. The
 * length in seconds is worked out on request. Setters for shared objects retain what they store,
 * and the destructors release it.
 */
#include "basalt/sprites/CCAnimation.h"

#include <new>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

// ------------------------------------------------------------ frame

CCAnimationFrame::CCAnimationFrame()
    : m_pSpriteFrame(nullptr)
    , m_fDelayUnits(0.0f)
    , m_pUserInfo(nullptr)
{
}

CCAnimationFrame::~CCAnimationFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
    CC_SAFE_RELEASE(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo)
{
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

CCSpriteFrame* CCAnimationFrame::getSpriteFrame()
{
    return m_pSpriteFrame;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* frame)
{
    if (frame == m_pSpriteFrame) return;
    // The new frame is retained before the old one is released, so an object kept alive only
    // through the old one survives the swap. Null is allowed and clears the field.
    CC_SAFE_RETAIN(frame);
    CC_SAFE_RELEASE(m_pSpriteFrame);
    m_pSpriteFrame = frame;
}

float CCAnimationFrame::getDelayUnits()
{
    return m_fDelayUnits;
}
void CCAnimationFrame::setDelayUnits(float delayUnits)
{
    m_fDelayUnits = delayUnits;
}
CCDictionary* CCAnimationFrame::getUserInfo()
{
    return m_pUserInfo;
}

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo)
{
    if (userInfo == m_pUserInfo) return;
    CC_SAFE_RETAIN(userInfo);
    CC_SAFE_RELEASE(m_pUserInfo);
    m_pUserInfo = userInfo;
}

CCObject* CCAnimationFrame::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    CCAnimationFrame* copy = new (std::nothrow) CCAnimationFrame();
    if (!copy) return nullptr;
    // The sprite frame and the user data are copied too, so changing them through the copy leaves
    // this frame's own objects alone. A null member stays null.
    CCSpriteFrame* frame = m_pSpriteFrame ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    CCDictionary* info = m_pUserInfo ? static_cast<CCDictionary*>(m_pUserInfo->copy()) : nullptr;
    copy->initWithSpriteFrame(frame, m_fDelayUnits, info);
    // The setters inside the init call took their own references, so the ones returned by copy()
    // are given back here; otherwise both objects would leak.
    CC_SAFE_RELEASE(frame);
    CC_SAFE_RELEASE(info);
    return copy;
}

// -------------------------------------------------------- animation

CCAnimation::CCAnimation()
    : m_fTotalDelayUnits(0.0f)
    , m_fDelayPerUnit(0.0f)
    , m_pFrames(nullptr)
    , m_bRestoreOriginalFrame(false)
    , m_uLoops(1)
{
}

CCAnimation::~CCAnimation()
{
    CC_SAFE_RELEASE(m_pFrames);
}

CCAnimation* CCAnimation::create()
{
    CCAnimation* animation = new (std::nothrow) CCAnimation();
    if (!animation) return nullptr;
    // The result is not checked because the init methods here return true on every path.
    animation->init();
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    CCAnimation* animation = new (std::nothrow) CCAnimation();
    if (!animation) return nullptr;
    animation->initWithAnimationFrames(arrayOfAnimationFrames, delayPerUnit, loops);
    animation->autorelease();
    return animation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* arrayOfSpriteFrames, float delay)
{
    CCAnimation* animation = new (std::nothrow) CCAnimation();
    if (!animation) return nullptr;
    animation->initWithSpriteFrames(arrayOfSpriteFrames, delay);
    animation->autorelease();
    return animation;
}

bool CCAnimation::init()
{
    // Goes through the sprite frame route with no frames, which leaves an empty array rather than
    // a null one.
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool CCAnimation::initWithSpriteFrames(CCArray* arrayOfSpriteFrames, float delay)
{
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    m_fTotalDelayUnits = 0.0f;
    m_bRestoreOriginalFrame = false;
    CCArray* frames = CCArray::create();
    setFrames(frames);
    if (arrayOfSpriteFrames) {
        CCObject* item = nullptr;
        CCARRAY_FOREACH(arrayOfSpriteFrames, item)
        {
            CCSpriteFrame* spriteFrame = dynamic_cast<CCSpriteFrame*>(item);
            // Entries of another type are skipped and add nothing to the total. Three sprite
            // frames with a delay of 0.2 give 3 units and a duration of 0.6 seconds.
            if (spriteFrame) addSpriteFrame(spriteFrame);
        }
    }
    return true;
}

bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;
    m_bRestoreOriginalFrame = false;
    m_fTotalDelayUnits = 0.0f;
    // Deep copy: later changes to the caller's frames do not reach us.
    CCArray* frames = arrayOfAnimationFrames ? CCArray::createWithArray(arrayOfAnimationFrames) : CCArray::create();
    setFrames(frames);
    CCObject* item = nullptr;
    CCARRAY_FOREACH(m_pFrames, item)
    {
        CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(item);
        // The total is summed from the frames' own units, so frames of 1, 2 and 1 units give 4.
        if (frame) m_fTotalDelayUnits += frame->getDelayUnits();
    }
    return true;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* spriteFrame)
{
    // The array is missing on an object that was constructed but not initialised, or after
    // setFrames was given null.
    if (!m_pFrames) setFrames(CCArray::create());
    CCAnimationFrame* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
    m_pFrames->addObject(frame);
    // The array holds its own reference, so dropping this one leaves the array as the owner of the
    // frame.
    frame->release();
    m_fTotalDelayUnits++;
}

void CCAnimation::addSpriteFrameWithFileName(const char* fileName)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileName);
    if (!texture) return;
    CCRect rect = CCRectZero;
    // The rectangle starts at the origin and takes the texture's full content size, so the whole
    // image becomes the frame.
    rect.size = texture->getContentSize();
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect)
{
    addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

float CCAnimation::getTotalDelayUnits()
{
    // A stored sum, written by the init methods and raised by addSpriteFrame; it is not recounted
    // here.
    return m_fTotalDelayUnits;
}
float CCAnimation::getDelayPerUnit()
{
    return m_fDelayPerUnit;
}
void CCAnimation::setDelayPerUnit(float delayPerUnit)
{
    m_fDelayPerUnit = delayPerUnit;
}
float CCAnimation::getDuration()
{
    // Covers one pass through the frames; the loop count is not included. 4 units at 0.25 seconds
    // each give 1 second.
    return m_fTotalDelayUnits * m_fDelayPerUnit;
}
CCArray* CCAnimation::getFrames()
{
    return m_pFrames;
}

void CCAnimation::setFrames(CCArray* frames)
{
    if (frames == m_pFrames) return;
    CC_SAFE_RETAIN(frames);
    CC_SAFE_RELEASE(m_pFrames);
    m_pFrames = frames;
}

bool CCAnimation::getRestoreOriginalFrame()
{
    return m_bRestoreOriginalFrame;
}
void CCAnimation::setRestoreOriginalFrame(bool restore)
{
    m_bRestoreOriginalFrame = restore;
}
unsigned int CCAnimation::getLoops()
{
    return m_uLoops;
}
void CCAnimation::setLoops(unsigned int loops)
{
    m_uLoops = loops;
}

CCObject* CCAnimation::copyWithZone(CCZone* pZone)
{
    (void)pZone;
    CCAnimation* copy = new (std::nothrow) CCAnimation();
    if (!copy) return nullptr;
    // The copy's total is added up again from the frames rather than copied across.
    copy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    // Has to follow the init call, which sets this flag to false.
    copy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return copy;
}

}  // namespace basalt
