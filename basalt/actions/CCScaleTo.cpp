/*
 * Scales a node from its current X and Y scale to given ones. initWithDuration stores the ends,
 * startWithTarget reads the node and derives the differences, and update writes start plus
 * difference times time, so it depends on a start having happened.
 */
#include "basalt/actions/CCScaleTo.h"

#include "basalt/nodes/CCNode.h"

namespace basalt {

CCScaleTo::CCScaleTo()
    : m_fStartScaleX(0)
    , m_fStartScaleY(0)
    , m_fEndScaleX(0)
    , m_fEndScaleY(0)
    , m_fDeltaX(0)
    , m_fDeltaY(0)
{
}

CCScaleTo::~CCScaleTo() {}

CCScaleTo* CCScaleTo::create(float duration, float s)
{
    return create(duration, s, s);
}

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy)
{
    return ccIntervalCreate<CCScaleTo>(duration, sx, sy);
}

bool CCScaleTo::initWithDuration(float duration, float sx, float sy)
{
    CCActionInterval::initWithDuration(duration);
    m_fEndScaleX = sx;
    m_fEndScaleY = sy;
    return true;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCScaleTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The copy gets the end scales and measures its own start and differences.
    copy.object()->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy.object();
}

void CCScaleTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget) {
        return;
    }
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float time)
{
    if (m_pTarget) {
        // From 2 to 0.5 the difference is -1.5, so time 0.5 gives 1.25. A time above 1 goes past
        // the end scale, as nothing here limits it.
        m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
        m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
    }
}

}  // namespace basalt
