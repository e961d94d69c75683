/*
 * Blends a node's colour towards a fixed one, channel by channel. startWithTarget() reads the
 * starting colour from the node, so it has to run before update(), which computes each colour from
 * that start rather than from the last step.
 */
#include "basalt/actions/CCTintTo.h"

#include "basalt/actions/CCFadeTo.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCProtocols.h"

namespace basalt {

CCTintTo::CCTintTo()
    : m_to(ccc3(0, 0, 0))
    , m_from(ccc3(0, 0, 0))
{
}

CCTintTo::~CCTintTo() {}

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    return ccIntervalCreate<CCTintTo>(duration, red, green, blue);
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    CCActionInterval::initWithDuration(duration);
    m_to = ccc3(red, green, blue);
    return true;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCTintTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The starting colour isn't passed on, because startWithTarget() reads it afresh.
    copy.object()->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    return copy.object();
}

void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(pTarget)) {
        m_from = pRGBA->getColor();
    }
}

void CCTintTo::update(float time)
{
    if (CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(m_pTarget)) {
        // The channel differences are ints and may be negative: from 200 to 100 at time 0.25 gives
        // 175.
        pRGBA->setColor(ccc3(ccActionByte(m_from.r + (m_to.r - m_from.r) * time),
                             ccActionByte(m_from.g + (m_to.g - m_from.g) * time),
                             ccActionByte(m_from.b + (m_to.b - m_from.b) * time)));
    }
}

}  // namespace basalt
