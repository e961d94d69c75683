/*
 * Gives the action classes their inert defaults: a plain action ignores time and counts as done at
 * once, and subclasses override what they need.
 */
#include "basalt/actions/CCAction.h"

namespace basalt {

CCAction::CCAction()
    : m_pOriginalTarget(nullptr)
    , m_pTarget(nullptr)
    , m_nTag(kCCActionTagInvalid)
{
}

CCAction::~CCAction() {}

CCAction* CCAction::create()
{
    CCAction* pRet = new CCAction();
    pRet->autorelease();
    return pRet;
}

CCObject* CCAction::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCAction> copy(pZone);
    copy.object()->m_nTag = m_nTag;
    // Not autoreleased here: a newly made copy belongs to the caller.
    return copy.object();
}

void CCAction::startWithTarget(CCNode* aTarget)
{
    m_pOriginalTarget = m_pTarget = aTarget;
}

void CCAction::stop()
{
    m_pTarget = nullptr;
}

bool CCAction::isDone()
{
    return true;
}

void CCAction::step(float dt)
{
    (void)dt;
}

void CCAction::update(float time)
{
    (void)time;
}

CCFiniteTimeAction* CCFiniteTimeAction::reverse()
{
    // No opposite by default, so callers must expect null.
    return nullptr;
}

}  // namespace basalt
