/*
 * Runs each batch of touches through touches(), which offers them one by one to the targeted
 * handlers and then gives the standard handlers the set without the swallowed ones. A claim made
 * in the began phase is kept in the handler's own set and decides whether it gets that touch's
 * later phases. While a dispatch runs, m_bLocked freezes both handler lists, so registering and
 * removing only queue a change, which the outermost dispatch applies at its end. init() has to run
 * before delegates are registered or touches() is called, because it creates the lists.
 */
#include "basalt/touch/CCTouchDispatcher.h"

#include "basalt/base/CCCommon.h"

#include "basalt/base/CCArray.h"
#include "basalt/base/CCSet.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchHandler.h"

namespace basalt {

CCTouchDispatcher::CCTouchDispatcher()
    : m_pTargetedHandlers(nullptr)
    , m_pStandardHandlers(nullptr)
    , m_bLocked(false)
    , m_bToAdd(false)
    , m_bToRemove(false)
    , m_pHandlersToAdd(nullptr)
    , m_pHandlersToRemove(nullptr)
    , m_bToQuit(false)
    , m_bDispatchEvents(false)
    , m_nDispatchDepth(0)
{
    for (int i = 0; i < ccTouchMax; ++i) {
        m_sHandlerHelperData[i].m_type = i;
    }
}

CCTouchDispatcher::~CCTouchDispatcher()
{
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    CC_SAFE_RELEASE(m_pHandlersToAdd);
    // This is a plain C array rather than a counted object, so it is freed with its own function.
    if (m_pHandlersToRemove) {
        ccCArrayFree(m_pHandlersToRemove);
        m_pHandlersToRemove = nullptr;
    }
}

// Until this has run, m_bDispatchEvents is false and the four phase entry points do nothing. A
// second call starts over: the old lists are released with their registrations, and queued changes
// are forgotten. The new arrays come from a create function, so each is retained to outlive the
// autorelease pool.
bool CCTouchDispatcher::init()
{
    m_bDispatchEvents = true;

    CC_SAFE_RELEASE(m_pTargetedHandlers);
    m_pTargetedHandlers = CCArray::createWithCapacity(8);
    m_pTargetedHandlers->retain();

    CC_SAFE_RELEASE(m_pStandardHandlers);
    m_pStandardHandlers = CCArray::createWithCapacity(4);
    m_pStandardHandlers->retain();

    CC_SAFE_RELEASE(m_pHandlersToAdd);
    m_pHandlersToAdd = CCArray::createWithCapacity(8);
    m_pHandlersToAdd->retain();

    if (m_pHandlersToRemove) {
        ccCArrayFree(m_pHandlersToRemove);
    }
    m_pHandlersToRemove = ccCArrayNew(8);

    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_bLocked = false;
    m_nDispatchDepth = 0;

    for (int i = 0; i < ccTouchMax; ++i) {
        m_sHandlerHelperData[i].m_type = i;
    }
    return true;
}

// Inserts by priority, which relies on the array already being sorted. The index is the number of
// handlers with a strictly lower priority: adding 5 to 0, 5, 9 gives index 1, so the newcomer goes
// in front of the older 5 and is served before it. The duplicate check looks at this array alone,
// so one delegate can be registered both as standard and as targeted. A dropped duplicate leaves
// the old priority and swallow setting as they were.
void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    unsigned int u = 0;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pArray, pObj)
    {
        CCTouchHandler* h = static_cast<CCTouchHandler*>(pObj);
        if (h->getPriority() < pHandler->getPriority()) {
            ++u;
        }
        if (h->getDelegate() == pHandler->getDelegate()) {
            // Registered already: the new handler is dropped.
            return;
        }
    }
    pArray->insertObject(pHandler, u);
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    addHandler(CCStandardTouchHandler::handlerWithDelegate(pDelegate, nPriority), m_pStandardHandlers);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    addHandler(CCTargetedTouchHandler::handlerWithDelegate(pDelegate, nPriority, bSwallowsTouches),
               m_pTargetedHandlers);
}

void CCTouchDispatcher::addHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    if (!pHandler) {
        // No handler is made for a NULL delegate, or for one that is no
        // CCObject and so could not be kept alive.
        CCLog("CCTouchDispatcher: adding a delegate refused: it is NULL or not a CCObject");
        return;
    }
    if (!m_bLocked) {
        forceAddHandler(pHandler, pArray);
        return;
    }
    CCTouchDelegate* pDelegate = pHandler->getDelegate();
    if (ccCArrayContainsValue(m_pHandlersToRemove, pDelegate)) {
        // Re-adding a delegate removed in this dispatch keeps its old registration.
        ccCArrayRemoveValue(m_pHandlersToRemove, pDelegate);
        return;
    }
    // The handler arrives autoreleased, and the queue's reference keeps it until the dispatch
    // ends. Duplicates are not looked for here; forceAddHandler drops them when the queue is
    // applied.
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate)
{
    // The handler is released by the array; it may take the delegate with it,
    // so the delegate is not touched after the first removal.
    CCTouchHandler* pHandler = findHandler(m_pStandardHandlers, pDelegate);
    if (pHandler) {
        m_pStandardHandlers->removeObject(pHandler);
    }
    pHandler = findHandler(m_pTargetedHandlers, pDelegate);
    if (pHandler) {
        m_pTargetedHandlers->removeObject(pHandler);
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (pDelegate == nullptr) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(pDelegate);
        return;
    }
    CCTouchHandler* pHandler = findHandler(m_pHandlersToAdd, pDelegate);
    if (pHandler) {
        m_pHandlersToAdd->removeObject(pHandler);
        return;
    }
    ccCArrayAppendValue(m_pHandlersToRemove, pDelegate);
    m_bToRemove = true;
}

void CCTouchDispatcher::forceRemoveAllDelegates()
{
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void CCTouchDispatcher::removeAllDelegates()
{
    if (!m_bLocked) {
        forceRemoveAllDelegates();
    } else {
        // The lists cannot be emptied here because touches() is still walking them and using their
        // handlers.
        m_bToQuit = true;
    }
}

// Compares addresses and never dereferences the delegate. That lets forceRemoveDelegate search the
// second list even when the first removal destroyed the delegate.
CCTouchHandler* CCTouchDispatcher::findHandler(CCArray* pArray, CCTouchDelegate* pDelegate)
{
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pArray, pObj)
    {
        CCTouchHandler* pHandler = static_cast<CCTouchHandler*>(pObj);
        if (pHandler->getDelegate() == pDelegate) {
            return pHandler;
        }
    }
    return nullptr;
}

void CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    // This exit comes before the depth counter is raised, so a refused call leaves the lock state
    // as it was.
    if (!pTouches || uIndex >= static_cast<unsigned int>(ccTouchMax)) {
        return;
    }

    // A delegate may start a dispatch of its own; the lists stay frozen until
    // the outermost dispatch ends.
    ++m_nDispatchDepth;
    m_bLocked = true;

    const unsigned int uTargetedHandlersCount = m_pTargetedHandlers->count();
    const unsigned int uStandardHandlersCount = m_pStandardHandlers->count();
    // Swallowed touches are taken out of the set meant for the standard handlers. With both kinds
    // of handler present this needs a copy, since the loop below iterates pTouches and the
    // caller's set must stay whole. With one kind only, pMutableTouches is the caller's set itself
    // and nothing is removed from it.
    const bool bNeedsMutableSet = uTargetedHandlersCount && uStandardHandlersCount;

    CCSet* pMutableTouches = bNeedsMutableSet ? pTouches->mutableCopy() : pTouches;
    const int sHelperType = m_sHandlerHelperData[uIndex].m_type;

    // Targeted handlers: one touch at a time.
    if (uTargetedHandlersCount > 0) {
        for (CCSetIterator setIter = pTouches->begin(); setIter != pTouches->end(); ++setIter) {
            CCTouch* pTouch = static_cast<CCTouch*>(*setIter);

            CCObject* pObj = nullptr;
            CCARRAY_FOREACH(m_pTargetedHandlers, pObj)
            {
                CCTargetedTouchHandler* pHandler = static_cast<CCTargetedTouchHandler*>(pObj);
                bool bClaimed = false;
                if (uIndex == CCTOUCHBEGAN) {
                    bClaimed = pHandler->getDelegate()->ccTouchBegan(pTouch, pEvent);
                    if (bClaimed) {
                        // The claim is recorded whether or not the handler swallows. Without this
                        // entry the handler would get no moved, ended or cancelled call for the
                        // touch.
                        pHandler->getClaimedTouches()->addObject(pTouch);
                    }
                } else if (pHandler->getClaimedTouches()->containsObject(pTouch)) {
                    // Set before the switch because ended and cancelled erase the claim, while the
                    // swallow test below still has to know about it. A swallowed touch is thus
                    // hidden from later handlers in its last phase too.
                    bClaimed = true;
                    switch (sHelperType) {
                    case CCTOUCHMOVED: pHandler->getDelegate()->ccTouchMoved(pTouch, pEvent); break;
                    case CCTOUCHENDED:
                        pHandler->getDelegate()->ccTouchEnded(pTouch, pEvent);
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    case CCTOUCHCANCELLED:
                        pHandler->getDelegate()->ccTouchCancelled(pTouch, pEvent);
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    default: break;
                    }
                }

                if (bClaimed && pHandler->isSwallowsTouches()) {
                    if (bNeedsMutableSet) {
                        pMutableTouches->removeObject(pTouch);
                    }
                    // Ends the walk for this touch only; the next touch starts again at the first
                    // targeted handler. A claim without swallowing does not get here, so several
                    // handlers can claim the same touch.
                    break;
                }
            }
        }
    }

    // Standard handlers: the whole set of what is left.
    if (uStandardHandlersCount > 0 && pMutableTouches->count() > 0) {
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(m_pStandardHandlers, pObj)
        {
            CCStandardTouchHandler* pHandler = static_cast<CCStandardTouchHandler*>(pObj);
            switch (sHelperType) {
            case CCTOUCHBEGAN: pHandler->getDelegate()->ccTouchesBegan(pMutableTouches, pEvent); break;
            case CCTOUCHMOVED: pHandler->getDelegate()->ccTouchesMoved(pMutableTouches, pEvent); break;
            case CCTOUCHENDED: pHandler->getDelegate()->ccTouchesEnded(pMutableTouches, pEvent); break;
            case CCTOUCHCANCELLED: pHandler->getDelegate()->ccTouchesCancelled(pMutableTouches, pEvent); break;
            default: break;
            }
        }
    }

    if (bNeedsMutableSet) {
        pMutableTouches->release();
    }

    // A nested dispatch takes the depth from 1 to 2 and returns here at 1, leaving queued changes
    // alone because the outer loops still use the lists. The outer one reaches 0 and goes on.
    if (--m_nDispatchDepth > 0) {
        return;
    }

    // Changes requested by the delegates take effect now, in a fixed order:
    // removals, additions, then remove-all.
    m_bLocked = false;
    if (m_bToRemove) {
        m_bToRemove = false;
        // The lock is already off, so a delegate that calls removeDelegate from its destructor is
        // handled at once and does not lengthen the list being walked.
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<CCTouchDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        ccCArrayRemoveAllValues(m_pHandlersToRemove);
    }

    if (m_bToAdd) {
        m_bToAdd = false;
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(m_pHandlersToAdd, pObj)
        {
            CCTouchHandler* pHandler = static_cast<CCTouchHandler*>(pObj);
            // The queue holds both kinds of handler without noting the intended list, so the
            // handler's type decides.
            if (dynamic_cast<CCTargetedTouchHandler*>(pHandler) != nullptr) {
                forceAddHandler(pHandler, m_pTargetedHandlers);
            } else {
                forceAddHandler(pHandler, m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }

    // Running last, this also clears the handlers that the queue has just added.
    if (m_bToQuit) {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent)
{
    // The switch is read only in these four entry points. Turning it off inside a callback lets
    // the running dispatch finish, and a direct call of touches() ignores it.
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHBEGAN);
    }
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHMOVED);
    }
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHENDED);
    }
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents) {
        this->touches(touches, pEvent, CCTOUCHCANCELLED);
    }
}

}  // namespace basalt
