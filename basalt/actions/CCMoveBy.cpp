/*
 * Moves a node along a straight line by adding a share of a delta to a start position. CCMoveTo
 * only works out that delta when it starts and leaves the stepping to CCMoveBy::update.
 * startWithTarget must come first, as update compares the node's position with the one last
 * written.
 */
#include "basalt/actions/CCMoveBy.h"

#include "basalt/nodes/CCNode.h"
#include "basalt/support/CCPointExtension.h"

namespace basalt {

// ----------------------------------------------------------------- move by

CCMoveBy::CCMoveBy() {}

CCMoveBy::~CCMoveBy() {}

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    return ccIntervalCreate<CCMoveBy>(duration, deltaPosition);
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    CCActionInterval::initWithDuration(duration);
    m_positionDelta = deltaPosition;
    return true;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCMoveBy> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_positionDelta);
    return copy.object();
}

void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (pTarget) {
        // Both begin equal to the node's position, so the first update sees no outside movement.
        m_previousPosition = m_startPosition = pTarget->getPosition();
    }
}

void CCMoveBy::update(float time)
{
    if (m_pTarget) {
        // Whatever moved the node since the last update moves the start too.
        CCPoint current = m_pTarget->getPosition();
        // With a delta of 100 from 0, time 0.5 writes 50. If something else then moves the node to
        // 60, the start becomes 10 and time 0.6 writes 70.
        m_startPosition = ccpAdd(m_startPosition, ccpSub(current, m_previousPosition));
        CCPoint newPosition = ccpAdd(m_startPosition, ccpMult(m_positionDelta, time));
        m_pTarget->setPosition(newPosition);
        m_previousPosition = newPosition;
    }
}

CCActionInterval* CCMoveBy::reverse()
{
    return CCMoveBy::create(m_fDuration, ccpNeg(m_positionDelta));
}

// ----------------------------------------------------------------- move to

CCMoveTo::CCMoveTo() {}

CCMoveTo::~CCMoveTo() {}

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position)
{
    return ccIntervalCreate<CCMoveTo>(duration, position);
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    CCActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCMoveTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The end position is handed over, not the delta, which depends on where the copy's target
    // stands when it starts.
    copy.object()->initWithDuration(m_fDuration, m_endPosition);
    return copy.object();
}

void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    CCMoveBy::startWithTarget(pTarget);
    if (pTarget) {
        // Fixed once here: a shift from outside during the move is kept by update, so the node
        // then ends that far from m_endPosition.
        m_positionDelta = ccpSub(m_endPosition, pTarget->getPosition());
    }
}

}  // namespace basalt
