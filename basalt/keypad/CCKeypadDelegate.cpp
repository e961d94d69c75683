/*
 * Holds one keypad delegate and keeps it alive by retaining the CCObject that a dynamic_cast finds
 * behind it, as the delegate interface has no reference count.
 */
#include "basalt/keypad/CCKeypadDelegate.h"

namespace basalt {

namespace {

CCObject* asObject(CCKeypadDelegate* pDelegate)
{
    return pDelegate ? dynamic_cast<CCObject*>(pDelegate) : nullptr;
}

}  // namespace

CCKeypadHandler::CCKeypadHandler()
    : m_pDelegate(nullptr)
{
}

CCKeypadHandler::~CCKeypadHandler()
{
    CCObject* pObject = asObject(m_pDelegate);
    m_pDelegate = nullptr;
    CC_SAFE_RELEASE(pObject);
}

void CCKeypadHandler::setDelegate(CCKeypadDelegate* pDelegate)
{
    CCObject* pNew = asObject(pDelegate);
    CCObject* pOld = asObject(m_pDelegate);
    // Retain comes before release, so setting the same delegate again cannot destroy it in
    // between.
    CC_SAFE_RETAIN(pNew);
    m_pDelegate = pDelegate;
    CC_SAFE_RELEASE(pOld);
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate)
{
    // A null delegate, or one that is not a CCObject, is refused because it could not be retained.
    if (!asObject(pDelegate)) {
        return false;
    }
    setDelegate(pDelegate);
    return true;
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate)
{
    CCKeypadHandler* pHandler = new CCKeypadHandler();
    if (pHandler->initWithDelegate(pDelegate)) {
        pHandler->autorelease();
        return pHandler;
    }
    pHandler->release();
    return nullptr;
}

}  // namespace basalt
