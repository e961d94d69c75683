/*
 * Switches a node's visibility on and off by cutting the action's time into equal slices, one for
 * each blink. startWithTarget must run before stop, because it saves the visibility that stop
 * writes back.
 */
#include "basalt/actions/CCBlink.h"

#include <cmath>

#include "basalt/nodes/CCNode.h"

namespace basalt {

CCBlink::CCBlink()
    : m_nTimes(0)
    , m_bOriginalState(false)
{
}

CCBlink::~CCBlink() {}

CCBlink* CCBlink::create(float duration, unsigned int uBlinks)
{
    return ccIntervalCreate<CCBlink>(duration, uBlinks);
}

bool CCBlink::initWithDuration(float duration, unsigned int uBlinks)
{
    CCActionInterval::initWithDuration(duration);
    m_nTimes = uBlinks;
    return true;
}

CCObject* CCBlink::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCBlink> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_nTimes);
    return copy.object();
}

void CCBlink::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        m_bOriginalState = pTarget->isVisible();
    }
}

void CCBlink::stop()
{
    if (m_pTarget) {
        m_pTarget->setVisible(m_bOriginalState);
    }
    CCActionInterval::stop();
}

void CCBlink::update(float time)
{
    // Once the action is done, visibility is left for stop() to settle.
    if (m_pTarget && !isDone()) {
        // With no blinks the slice is endless: hidden until stop().
        float slice = m_nTimes ? 1.0f / m_nTimes : INFINITY;
        // With 4 blinks a slice is 0.25: time 0.3 lies 0.05 into its slice and hides the node,
        // time 0.4 lies 0.15 in, past 0.125, and shows it.
        float m = fmodf(time, slice);
        m_pTarget->setVisible(m > slice / 2);
    }
}

CCActionInterval* CCBlink::reverse()
{
    return CCBlink::create(m_fDuration, m_nTimes);
}

}  // namespace basalt
