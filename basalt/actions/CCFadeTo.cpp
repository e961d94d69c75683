/*
 * Computes an opacity from the action's time and writes it to the target through CCRGBAProtocol.
 * The fades in and out use fixed ends and reverse into each other, while CCFadeTo reads its first
 * value from the node in startWithTarget, which must therefore come before update.
 */
#include "basalt/actions/CCFadeTo.h"

#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCProtocols.h"

namespace basalt {

namespace {

// Gives null for a null target as well as for a node without the protocol, so callers need just
// one test.
CCRGBAProtocol* ccColoured(CCNode* pTarget)
{
    return dynamic_cast<CCRGBAProtocol*>(pTarget);
}

}  // namespace

// ----------------------------------------------------------------- fade in

CCFadeIn::~CCFadeIn() {}

CCFadeIn* CCFadeIn::create(float d)
{
    return ccIntervalCreate<CCFadeIn>(d);
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCFadeIn> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    return copy.object();
}

void CCFadeIn::update(float time)
{
    if (CCRGBAProtocol* pRGBA = ccColoured(m_pTarget)) {
        // The node's own opacity plays no part: a half transparent node jumps to 0 first. Time 0.5
        // gives 127.5, stored as 127.
        pRGBA->setOpacity(ccActionByte(255 * time));
    }
}

CCActionInterval* CCFadeIn::reverse()
{
    return CCFadeOut::create(m_fDuration);
}

// ---------------------------------------------------------------- fade out

CCFadeOut::~CCFadeOut() {}

CCFadeOut* CCFadeOut::create(float d)
{
    return ccIntervalCreate<CCFadeOut>(d);
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCFadeOut> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    return copy.object();
}

void CCFadeOut::update(float time)
{
    if (CCRGBAProtocol* pRGBA = ccColoured(m_pTarget)) {
        pRGBA->setOpacity(ccActionByte(255 * (1 - time)));
    }
}

CCActionInterval* CCFadeOut::reverse()
{
    return CCFadeIn::create(m_fDuration);
}

// ----------------------------------------------------------------- fade to

CCFadeTo::CCFadeTo()
    : m_toOpacity(0)
    , m_fromOpacity(0)
{
}

CCFadeTo::~CCFadeTo() {}

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity)
{
    return ccIntervalCreate<CCFadeTo>(duration, opacity);
}

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    CCActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCFadeTo> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // The starting opacity is not passed on; the copy reads it from its own target when started.
    copy.object()->initWithDuration(m_fDuration, m_toOpacity);
    return copy.object();
}

void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBA = ccColoured(pTarget)) {
        m_fromOpacity = pRGBA->getOpacity();
    }
}

void CCFadeTo::update(float time)
{
    if (CCRGBAProtocol* pRGBA = ccColoured(m_pTarget)) {
        // The bytes are subtracted as int, so fading down gives a negative difference instead of
        // wrapping: from 200 to 100 at time 0.25 gives 175.
        pRGBA->setOpacity(ccActionByte(m_fromOpacity + (m_toOpacity - m_fromOpacity) * time));
    }
}

}  // namespace basalt
