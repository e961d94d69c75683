/*
 * Turns a node by writing start plus difference times the action's time, separately for the X and
 * Y rotation. CCRotateTo derives the difference from the node's angle when it starts, while
 * CCRotateBy is given it and reads just the start. In both, startWithTarget has to run before
 * update. The angles written are absolute, so a rotation set by other code during the action is
 * overwritten at the next update.
 */
#include "basalt/actions/CCRotateTo.h"

#include <cmath>

#include "basalt/nodes/CCNode.h"

namespace basalt {

namespace {

// The start angle reduced into (-360, 360) with the rotation's sign, and
// the turn from it to the destination the short way round.
void ccShortTurn(float rotation, float destination, float* start, float* diff)
{
    *start = rotation > 0 ? fmodf(rotation, 360.0f) : fmodf(rotation, -360.0f);
    *diff = destination - *start;
    // From 10 to 350 the difference is 340, which becomes -20. A difference of exactly 180 is
    // kept, with its sign.
    if (*diff > 180) {
        *diff -= 360;
    }
    // From 350 to 10 the difference is -340, which becomes 20.
    if (*diff < -180) {
        *diff += 360;
    }
}

}  // namespace

// --------------------------------------------------------------- rotate to

CCRotateTo::CCRotateTo()
    : m_fDstAngleX(0)
    , m_fStartAngleX(0)
    , m_fDiffAngleX(0)
    , m_fDstAngleY(0)
    , m_fStartAngleY(0)
    , m_fDiffAngleY(0)
{
}

CCRotateTo::~CCRotateTo() {}

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngle)
{
    return ccIntervalCreate<CCRotateTo>(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCActionInterval::initWithDuration(fDuration);
    m_fDstAngleX = fDeltaAngleX;
    m_fDstAngleY = fDeltaAngleY;
    return true;
}

CCObject* CCRotateTo::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCRotateTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // Only the destinations are handed over; start and difference belong to a run and are computed
    // when the copy starts.
    copy.object()->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    return copy.object();
}

void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget) {
        return;
    }
    ccShortTurn(pTarget->getRotationX(), m_fDstAngleX, &m_fStartAngleX, &m_fDiffAngleX);
    ccShortTurn(pTarget->getRotationY(), m_fDstAngleY, &m_fStartAngleY, &m_fDiffAngleY);
}

// The final angle may differ from the destination by a full turn: from 350 to 10 the node ends at
// 370, which looks the same. Since the start was reduced, a node at 730 continues from 10.
void CCRotateTo::update(float time)
{
    if (m_pTarget) {
        m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
    }
}

// --------------------------------------------------------------- rotate by

CCRotateBy::CCRotateBy()
    : m_fAngleX(0)
    , m_fStartAngleX(0)
    , m_fAngleY(0)
    , m_fStartAngleY(0)
{
}

CCRotateBy::~CCRotateBy() {}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngle)
{
    return create(fDuration, fDeltaAngle, fDeltaAngle);
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    return ccIntervalCreate<CCRotateBy>(fDuration, fDeltaAngleX, fDeltaAngleY);
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    CCActionInterval::initWithDuration(fDuration);
    m_fAngleX = fDeltaAngleX;
    m_fAngleY = fDeltaAngleY;
    return true;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCRotateBy> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    copy.object()->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy.object();
}

void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget) {
        return;
    }
    // Not reduced to one turn, and neither is the given angle, so 720 makes two full turns.
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void CCRotateBy::update(float time)
{
    if (m_pTarget) {
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
    }
}

// Negating both angles undoes the turn from wherever the node stands when the new action starts.
CCActionInterval* CCRotateBy::reverse()
{
    return CCRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

}  // namespace basalt
