/*
 * Keeps one finger's current, previous and start points in view coordinates as setTouchInfo
 * receives them, and converts them through the current stage on each call of a GL getter, so
 * nothing converted is cached.
 */
#include "basalt/touch/CCTouch.h"

#include "basalt/stage/CCStage.h"

namespace basalt {

CCTouch::CCTouch()
    : m_nId(0)
    , m_startPointCaptured(false)
    , m_startPoint(CCPointZero)
    , m_point(CCPointZero)
    , m_prevPoint(CCPointZero)
{
}

CCPoint CCTouch::getLocation() const
{
    return CCStage::current()->convertToGL(m_point);
}

CCPoint CCTouch::getPreviousLocation() const
{
    return CCStage::current()->convertToGL(m_prevPoint);
}

CCPoint CCTouch::getStartLocation() const
{
    return CCStage::current()->convertToGL(m_startPoint);
}

CCPoint CCTouch::getDelta() const
{
    return getLocation() - getPreviousLocation();
}

CCPoint CCTouch::getLocationInView() const
{
    return m_point;
}

CCPoint CCTouch::getPreviousLocationInView() const
{
    return m_prevPoint;
}

CCPoint CCTouch::getStartLocationInView() const
{
    return m_startPoint;
}

void CCTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    m_prevPoint = m_point;
    m_point.x = x;
    m_point.y = y;
    // After calls with (10, 20) and (13, 24), start and previous are both (10, 20); a third call
    // moves previous to (13, 24).
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

}  // namespace basalt
