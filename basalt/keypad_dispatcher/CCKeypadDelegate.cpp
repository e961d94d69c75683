/*
 * Ties a keypad delegate to the lifetime of its handler: the delegate is cast to CCObject,
 * retained when set, and released when replaced or when the handler is destroyed.
 */
#include "basalt/keypad_dispatcher/CCKeypadDelegate.h"

namespace basalt {

namespace {

CCObject* asObject(CCKeypadDelegate* pDelegate)
{
    return pDelegate ? dynamic_cast<CCObject*>(pDelegate) : NULL;
}

}  // namespace

CCKeypadHandler::CCKeypadHandler()
    : m_pDelegate(NULL)
{
}

CCKeypadHandler::~CCKeypadHandler()
{
    CCObject* pObject = asObject(m_pDelegate);
    m_pDelegate = NULL;
    CC_SAFE_RELEASE(pObject);
}

void CCKeypadHandler::setDelegate(CCKeypadDelegate* pDelegate)
{
    CCObject* pNew = asObject(pDelegate);
    CCObject* pOld = asObject(m_pDelegate);
    // The new object is retained first, since it may be the old one with no other owner.
    CC_SAFE_RETAIN(pNew);
    m_pDelegate = pDelegate;
    CC_SAFE_RELEASE(pOld);
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate)
{
    // Without a CCObject side there is nothing to retain, so the handler is not made.
    if (!asObject(pDelegate))
    {
        return false;
    }
    setDelegate(pDelegate);
    return true;
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate)
{
    CCKeypadHandler* pHandler = new CCKeypadHandler();
    if (pHandler->initWithDelegate(pDelegate))
    {
        pHandler->autorelease();
        return pHandler;
    }
    pHandler->release();
    return NULL;
}

}  // namespace basalt
