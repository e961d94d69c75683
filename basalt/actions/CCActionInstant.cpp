/*
 * Runs actions that finish within a single update. A step ignores its delta time and calls
 * update(1), and the call-backs turn update() into execute(), which calls the stored member
 * function if ccCanCall() lets it. The target stays retained until the action is destroyed. Since
 * isDone() is true from the beginning, an owner that drives these through update() has to keep
 * track itself of whether they have already run, or the call is made again on each update.
 */
#include "basalt/actions/CCActionInstant.h"

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

// ----------------------------------------------------------------- instant

CCActionInstant::CCActionInstant() {}

CCActionInstant::~CCActionInstant() {}

CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCActionInstant> copy(pZone);
    CCFiniteTimeAction::copyWithZone(copy.zone());
    return copy.object();
}

bool CCActionInstant::isDone()
{
    return true;
}

void CCActionInstant::step(float dt)
{
    (void)dt;
    update(1);
}

void CCActionInstant::update(float time)
{
    (void)time;
}

CCFiniteTimeAction* CCActionInstant::reverse()
{
    // A copy rather than NULL lets a sequence that holds an instant action be reversed; the
    // call-back then runs at the mirrored place.
    return static_cast<CCFiniteTimeAction*>(copy()->autorelease());
}

// --------------------------------------------------------------- call-back

CCCallFunc::CCCallFunc()
    : m_pSelectorTarget(nullptr)
    , m_pCallFunc(nullptr)
{
}

CCCallFunc::~CCCallFunc()
{
    CC_SAFE_RELEASE(m_pSelectorTarget);
}

CCCallFunc* CCCallFunc::create(CCObject* pSelectorTarget, SEL_CallFunc selector)
{
    CCCallFunc* pRet = new CCCallFunc();
    pRet->initWithTarget(pSelectorTarget);
    pRet->m_pCallFunc = selector;
    pRet->autorelease();
    return pRet;
}

bool CCCallFunc::initWithTarget(CCObject* pSelectorTarget)
{
    // Retain comes before release, so setting the target already held never drops its last
    // reference. NULL is accepted here and caught later, in execute().
    CC_SAFE_RETAIN(pSelectorTarget);
    CC_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = pSelectorTarget;
    return true;
}

// A selector without an object to call it on is the caller's mistake.
static bool ccCanCall(bool hasSelector, CCObject* pSelectorTarget)
{
    // A call-back without a selector is skipped silently; only a selector with no target is
    // logged.
    if (hasSelector && !pSelectorTarget) {
        CCLog("call-back refused: a selector without a target");
    }
    return hasSelector && pSelectorTarget;
}

void CCCallFunc::execute()
{
    if (ccCanCall(m_pCallFunc != nullptr, m_pSelectorTarget)) {
        // Both members are copied to locals because the called function may release this action.
        CCObject* pSelectorTarget = m_pSelectorTarget;
        SEL_CallFunc selector = m_pCallFunc;
        (pSelectorTarget->*selector)();
    }
}

void CCCallFunc::update(float time)
{
    (void)time;
    execute();
}

CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCCallFunc> copy(pZone);
    CCActionInstant::copyWithZone(copy.zone());
    copy.object()->initWithTarget(m_pSelectorTarget);
    copy.object()->m_pCallFunc = m_pCallFunc;
    return copy.object();
}

// ------------------------------------------------------ call-back for node

CCCallFuncN::CCCallFuncN()
    : m_pCallFuncN(nullptr)
{
}

CCCallFuncN::~CCCallFuncN() {}

CCCallFuncN* CCCallFuncN::create(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    CCCallFuncN* pRet = new CCCallFuncN();
    pRet->initWithTarget(pSelectorTarget, selector);
    pRet->autorelease();
    return pRet;
}

bool CCCallFuncN::initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector)
{
    CCCallFunc::initWithTarget(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

void CCCallFuncN::execute()
{
    if (ccCanCall(m_pCallFuncN != nullptr, m_pSelectorTarget)) {
        // Everything the call needs is read first: the member function may
        // stop or release this action.
        CCObject* pSelectorTarget = m_pSelectorTarget;
        SEL_CallFuncN selector = m_pCallFuncN;
        CCNode* pNode = m_pTarget;
        (pSelectorTarget->*selector)(pNode);
    }
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone)
{
    CCZoneCopy<CCCallFuncN> copy(pZone);
    // The base copy has already set the target; setting it again below leaves the retain count
    // balanced.
    CCCallFunc::copyWithZone(copy.zone());
    copy.object()->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return copy.object();
}

long CCCallFuncN::getClassTypeInfo()
{
    // Computed once, from the plain call-back's type name: code that
    // compares type ids sees both call-backs as one kind.
    static const unsigned int id = getHashCodeByString("N6basalt10CCCallFuncE");
    return id;
}

}  // namespace basalt
