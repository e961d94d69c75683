/*
 * Ties a delegate to its priority and holds a reference on it for the handler's lifetime.
 * CCTouchDelegate has no reference count of its own, so asObject cross-casts to the CCObject base
 * for each retain and release. The handlerWithDelegate factories return an initialised,
 * autoreleased handler, so a caller that wants to keep it must retain it.
 */
#include "basalt/touch/CCTouchHandler.h"

#include "basalt/base/CCSet.h"

namespace basalt {

namespace {

CCObject* asObject(CCTouchDelegate* pDelegate)
{
    return pDelegate ? dynamic_cast<CCObject*>(pDelegate) : nullptr;
}

}  // namespace

CCTouchHandler::CCTouchHandler()
    : m_pDelegate(nullptr)
    , m_nPriority(0)
{
}

CCTouchHandler::~CCTouchHandler()
{
    CCObject* pObject = asObject(m_pDelegate);
    m_pDelegate = nullptr;
    CC_SAFE_RELEASE(pObject);
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    CCObject* pObject = asObject(pDelegate);
    if (!pObject) {
        // A delegate that is no CCObject could not be kept alive.
        return false;
    }
    // The new delegate is retained before the old one is released, so initialising again with the
    // same delegate cannot destroy it in between.
    pObject->retain();
    CCObject* pOld = asObject(m_pDelegate);
    m_pDelegate = pDelegate;
    CC_SAFE_RELEASE(pOld);
    m_nPriority = nPriority;
    return true;
}

bool CCStandardTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    return CCTouchHandler::initWithDelegate(pDelegate, nPriority);
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    CCStandardTouchHandler* pHandler = new CCStandardTouchHandler();
    if (pHandler->initWithDelegate(pDelegate, nPriority)) {
        pHandler->autorelease();
        return pHandler;
    }
    // Gives up the reference from new, which destroys the half-made handler; its destructor copes
    // with the delegate still being null.
    pHandler->release();
    return nullptr;
}

CCTargetedTouchHandler::CCTargetedTouchHandler()
    : m_bSwallowsTouches(false)
    , m_pClaimedTouches(nullptr)
{
}

CCTargetedTouchHandler::~CCTargetedTouchHandler()
{
    CC_SAFE_RELEASE(m_pClaimedTouches);
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow)
{
    if (!CCTouchHandler::initWithDelegate(pDelegate, nPriority)) {
        return false;
    }
    // Created once and owned until the destructor, so a repeated initialisation keeps the claims
    // already recorded.
    if (!m_pClaimedTouches) {
        m_pClaimedTouches = new CCSet();
    }
    m_bSwallowsTouches = bSwallow;
    return true;
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow)
{
    CCTargetedTouchHandler* pHandler = new CCTargetedTouchHandler();
    if (pHandler->initWithDelegate(pDelegate, nPriority, bSwallow)) {
        pHandler->autorelease();
        return pHandler;
    }
    pHandler->release();
    return nullptr;
}

}  // namespace basalt
