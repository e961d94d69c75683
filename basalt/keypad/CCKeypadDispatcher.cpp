/*
 * Keeps a list of handlers, one per registration, each of which retains its delegate. While the
 * dispatcher is not locked, adding and removing act on that list at once through the force
 * methods.
 */
#include "basalt/keypad/CCKeypadDispatcher.h"

#include "basalt/base/CCArray.h"

namespace basalt {

CCKeypadDispatcher::CCKeypadDispatcher()
    : m_bLocked(false)
    , m_bToAdd(false)
    , m_bToRemove(false)
{
    // create returns an autoreleased array, so it is retained here to outlive the pool; the
    // destructor gives that reference back.
    m_pDelegates = CCArray::create();
    m_pDelegates->retain();

    m_pHandlersToAdd = ccCArrayNew(8);
    m_pHandlersToRemove = ccCArrayNew(8);
}

CCKeypadDispatcher::~CCKeypadDispatcher()
{
    CC_SAFE_RELEASE(m_pDelegates);
    if (m_pHandlersToAdd) {
        ccCArrayFree(m_pHandlersToAdd);
    }
    if (m_pHandlersToRemove) {
        ccCArrayFree(m_pHandlersToRemove);
    }
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate) {
        return;
    }
    if (!m_bLocked) {
        forceAddDelegate(pDelegate);
    } else {
        ccCArrayAppendValue(m_pHandlersToAdd, pDelegate);
        m_bToAdd = true;
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(pDelegate);
    } else {
        ccCArrayAppendValue(m_pHandlersToRemove, pDelegate);
        m_bToRemove = true;
    }
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* pDelegate)
{
    CCKeypadHandler* pHandler = CCKeypadHandler::handlerWithDelegate(pDelegate);
    // No handler comes back for a delegate that is not a CCObject, and the request then ends
    // without registering anything.
    if (pHandler) {
        m_pDelegates->addObject(pHandler);
    }
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* pDelegate)
{
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pDelegates, pObj)
    {
        CCKeypadHandler* pHandler = static_cast<CCKeypadHandler*>(pObj);
        if (pHandler->getDelegate() == pDelegate) {
            m_pDelegates->removeObject(pHandler);
            // The loop must stop here: the array has just changed under the iteration, and the
            // handler may be gone. It also leaves a second registration of the same delegate in
            // place.
            break;
        }
    }
}

}  // namespace basalt
