/*
 * Shows the frames of an animation on a sprite as time passes. initWithAnimation turns the frames'
 * delay units into start times within one loop. From these, update shows the frames whose start
 * has been reached, going on from m_nNextFrame so that a frame is not set again in the same loop.
 * startWithTarget resets this progress and, if the animation asks for it, keeps the sprite's
 * current frame, which stop puts back.
 */
#include "basalt/actions/CCAnimate.h"

#include <algorithm>
#include <cmath>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/sprites/CCAnimation.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteFrame.h"

namespace basalt {

CCAnimate::CCAnimate()
    : m_pAnimation(nullptr)
    , m_pSplitTimes(new std::vector<float>())
    , m_nNextFrame(0)
    , m_pOrigFrame(nullptr)
    , m_uExecutedLoops(0)
{
}

CCAnimate::~CCAnimate()
{
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
    CC_SAFE_DELETE(m_pSplitTimes);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation)
{
    if (!pAnimation) {
        CCLog("CCAnimate refused: the animation is NULL");
        return nullptr;
    }
    CCAnimate* pRet = new CCAnimate();
    pRet->initWithAnimation(pAnimation);
    pRet->autorelease();
    return pRet;
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    if (!pAnimation) {
        CCLog("CCAnimate refused: the animation is NULL");
        return false;
    }
    float singleDuration = pAnimation->getDuration();
    CCActionInterval::initWithDuration(singleDuration * pAnimation->getLoops());
    m_nNextFrame = 0;
    setAnimation(pAnimation);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    float totalUnits = pAnimation->getTotalDelayUnits();
    float accumUnitsOfTime = 0;
    m_pSplitTimes->clear();
    CCArray* pFrames = pAnimation->getFrames();
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pFrames, pObj)
    {
        CCAnimationFrame* pFrame = static_cast<CCAnimationFrame*>(pObj);
        float value;
        if (singleDuration > 0 && totalUnits > 0) {
            float newUnitOfTimeValue = singleDuration / totalUnits;
            // The duration cancels out and leaves units so far over total units: frames of 1, 2
            // and 1 units start at 0, 0.25 and 0.75.
            value = (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        } else {
            // No time per unit (or no units at all): the share of the units
            // alone places the frame, instead of a division by zero.
            value = totalUnits > 0 ? accumUnitsOfTime / totalUnits : 0;
        }
        m_pSplitTimes->push_back(value);
        // Added after the push, so the entry is the frame's start and not its end.
        accumUnitsOfTime += pFrame->getDelayUnits();
    }
    return true;
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCAnimate> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    if (m_pAnimation) {
        // The copy plays its own copy of the animation, and initWithAnimation builds its split
        // times. The autorelease balances the reference that copy() returned.
        copy.object()->initWithAnimation(static_cast<CCAnimation*>(m_pAnimation->copy()->autorelease()));
    }
    return copy.object();
}

CCAnimation* CCAnimate::getAnimation()
{
    return m_pAnimation;
}

void CCAnimate::setAnimation(CCAnimation* pAnimation)
{
    // Retained before the old one is released, so that setting the animation already held cannot
    // destroy it. Split times and duration stay as initWithAnimation left them.
    CC_SAFE_RETAIN(pAnimation);
    CC_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = pAnimation;
}

void CCAnimate::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    CCSprite* pSprite = dynamic_cast<CCSprite*>(pTarget);
    // The action is started all the same; update and stop then find no sprite and set no frame.
    if (pTarget && !pSprite) {
        CCLog("CCAnimate refused: the target is not a sprite");
    }

    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    if (pSprite && m_pAnimation && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = pSprite->displayFrame();
        m_pOrigFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::stop()
{
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (pSprite && m_pOrigFrame && m_pAnimation && m_pAnimation->getRestoreOriginalFrame()) {
        pSprite->setDisplayFrame(m_pOrigFrame);
    }
    CCActionInterval::stop();
}

void CCAnimate::update(float t)
{
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (!pSprite || !m_pAnimation) {
        return;
    }

    // At t = 1 the loop bookkeeping is skipped, so that the rest of the
    // current loop's frames are shown, ending on the last one.
    if (t < 1.0f) {
        t *= m_pAnimation->getLoops();
        unsigned int loopNumber = static_cast<unsigned int>(t);
        // With 3 loops, a time of 0.5 becomes 1.5: loop 1 is entered, the frames begin again from
        // the first, and the remaining 0.5 is compared with the split times.
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    CCArray* pFrames = m_pAnimation->getFrames();
    // Frames added to the animation after this action was made have no
    // split time: they are not shown.
    unsigned int numberOfFrames = std::min<unsigned int>(pFrames ? pFrames->count() : 0,
                                                         static_cast<unsigned int>(m_pSplitTimes->size()));
    for (unsigned int i = m_nNextFrame; i < numberOfFrames; i++) {
        // Starts are in playing order, so the first one not reached ends the search. A NaN time
        // fails the comparison and shows nothing.
        if (!((*m_pSplitTimes)[i] <= t)) {
            break;
        }
        CCAnimationFrame* pFrame = static_cast<CCAnimationFrame*>(pFrames->objectAtIndex(i));
        if (!pFrame) {
            break;
        }
        // If one update passes several starts, these frames are set in turn and the last one
        // stays.
        pSprite->setDisplayFrame(pFrame->getSpriteFrame());
        m_nNextFrame = i + 1;
    }
}

// The split times cannot just be turned round, so create computes them again: units of 1 and 3
// start at 0 and 0.25, but reversed at 0 and 0.75.
CCActionInterval* CCAnimate::reverse()
{
    if (!m_pAnimation) {
        return nullptr;
    }
    CCArray* pOldArray = m_pAnimation->getFrames();
    CCArray* pNewArray = CCArray::createWithCapacity(pOldArray ? pOldArray->count() : 0);
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH_REVERSE(pOldArray, pObj)
    {
        pNewArray->addObject(pObj->copy()->autorelease());
    }

    CCAnimation* pNewAnim = CCAnimation::create(pNewArray, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    pNewAnim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return CCAnimate::create(pNewAnim);
}

}  // namespace basalt
