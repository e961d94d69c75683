#include "basalt/nodes/CCActionManager.h"

#include <climits>
#include <cstdlib>

#include "basalt/actions/CCAction.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/base/ccCArray.h"
#include "basalt/base/CCCommon.h"

#include "basalt/base/ccUthash.h"

namespace basalt {

struct _hashElement
{
    struct _ccArray* actions;
    CCObject* target;
    unsigned int actionIndex;
    CCAction* currentAction;
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

CCActionManager::CCActionManager()
    : m_pTargets(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
{
}

CCActionManager::~CCActionManager()
{
    removeAllActions();
}

void CCActionManager::deleteHashElement(tHashElement* pElement)
{
    ccArrayFree(pElement->actions);
    HASH_DEL(m_pTargets, pElement);
    // The target goes last: its destruction may call back into the manager.
    CCObject* pTarget = pElement->target;
    free(pElement);
    pTarget->release();
}

void CCActionManager::actionAllocWithHashElement(tHashElement* pElement)
{
    if (pElement->actions == nullptr) {
        pElement->actions = ccArrayNew(4);
    } else if (pElement->actions->num == pElement->actions->max) {
        ccArrayDoubleCapacity(pElement->actions);
    }
}

void CCActionManager::removeActionAtIndex(unsigned int uIndex, tHashElement* pElement)
{
    CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[uIndex]);

    if (pAction == pElement->currentAction && !pElement->currentActionSalvaged) {
        // Removed during its own step: kept alive until the step returns.
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    ccArrayRemoveObjectAtIndex(pElement->actions, uIndex, true);

    // The pass continues with the action that moved into the freed place
    // (from 0 the index wraps, and the pass's increment brings it back).
    if (pElement->actionIndex >= uIndex) {
        pElement->actionIndex--;
    }

    if (pElement->actions->num == 0) {
        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteHashElement(pElement);
        }
    }
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement) {
        pElement->paused = true;
    }
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement) {
        pElement->paused = false;
    }
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!pAction || !pTarget) {
        CCLog("CCActionManager::addAction refused: the %s is NULL", pAction ? "target" : "action");
        return;
    }
    // Running already (it would be stepped twice a frame): it is in the list
    // of the node it was last started on.
    CCObject* pRunningOn = pAction->getOriginalTarget();
    tHashElement* pRunning = nullptr;
    HASH_FIND_PTR(m_pTargets, &pRunningOn, pRunning);
    if (pRunning && pRunning->actions && ccArrayContainsObject(pRunning->actions, pAction)) {
        CCLog("CCActionManager::addAction refused: the action is running already");
        return;
    }

    CCObject* pTargetObject = pTarget;
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTargetObject, pElement);
    if (!pElement) {
        pElement = static_cast<tHashElement*>(
            ccCheckedAlloc(calloc(sizeof(*pElement), 1), sizeof(*pElement), "an action target entry"));
        pElement->paused = paused;
        pTarget->retain();
        pElement->target = pTargetObject;
        HASH_ADD_PTR(m_pTargets, target, pElement);
    }

    actionAllocWithHashElement(pElement);

    ccArrayAppendObject(pElement->actions, pAction);

    pAction->startWithTarget(pTarget);
}

void CCActionManager::removeAllActions()
{
    for (tHashElement* pElement = m_pTargets; pElement != nullptr;) {
        CCObject* pTarget = pElement->target;
        pElement = static_cast<tHashElement*>(pElement->hh.next);
        removeAllActionsFromTarget(pTarget);
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }

    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement) {
        return;
    }

    if (pElement->actions && ccArrayContainsObject(pElement->actions, pElement->currentAction) &&
        !pElement->currentActionSalvaged) {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    if (pElement->actions) {
        ccArrayRemoveAllObjects(pElement->actions);
    }
    if (m_pCurrentTarget == pElement) {
        // During the element's own pass: the pass goes on from the first
        // place (the index wraps and the pass's increment brings it to 0),
        // so that an action added after the removal, in the same step, is
        // stepped in this pass like any other added action.
        pElement->actionIndex = UINT_MAX;
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteHashElement(pElement);
    }
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (pAction == nullptr) {
        return;
    }

    CCObject* pTarget = pAction->getOriginalTarget();
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement && pElement->actions) {
        unsigned int i = ccArrayGetIndexOfObject(pElement->actions, pAction);
        if (i != CC_INVALID_INDEX) {
            removeActionAtIndex(i, pElement);
        }
    }
}

void CCActionManager::removeActionByTag(int tag, CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement || !pElement->actions) {
        return;
    }

    unsigned int limit = pElement->actions->num;
    for (unsigned int i = 0; i < limit; ++i) {
        CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[i]);
        if (pAction->getTag() == tag && pAction->getOriginalTarget() == pTarget) {
            removeActionAtIndex(i, pElement);
            break;
        }
    }
}

CCAction* CCActionManager::getActionByTag(int tag, CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement || !pElement->actions) {
        return nullptr;
    }

    unsigned int limit = pElement->actions->num;
    for (unsigned int i = 0; i < limit; ++i) {
        CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[i]);
        if (pAction->getTag() == tag) {
            return pAction;
        }
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement) {
        return pElement->actions ? pElement->actions->num : 0;
    }
    return 0;
}

void CCActionManager::update(float dt)
{
    for (tHashElement* elt = m_pTargets; elt != nullptr;) {
        m_pCurrentTarget = elt;
        m_bCurrentTargetSalvaged = false;

        if (!m_pCurrentTarget->paused && m_pCurrentTarget->actions) {
            // The count is read again before every action: actions added
            // during a step are stepped in the same pass.
            for (m_pCurrentTarget->actionIndex = 0;
                 m_pCurrentTarget->actions && m_pCurrentTarget->actionIndex < m_pCurrentTarget->actions->num;
                 m_pCurrentTarget->actionIndex++) {
                m_pCurrentTarget->currentAction = static_cast<CCAction*>(
                    m_pCurrentTarget->actions->arr[m_pCurrentTarget->actionIndex]);
                if (m_pCurrentTarget->currentAction == nullptr) {
                    continue;
                }

                m_pCurrentTarget->currentActionSalvaged = false;

                m_pCurrentTarget->currentAction->step(dt);

                if (m_pCurrentTarget->currentActionSalvaged) {
                    // Removed during its own step: the extra reference goes now.
                    m_pCurrentTarget->currentAction->release();
                } else if (m_pCurrentTarget->currentAction->isDone()) {
                    m_pCurrentTarget->currentAction->stop();

                    CCAction* pAction = m_pCurrentTarget->currentAction;
                    // Not the current action any more, so the removal does
                    // not salvage it.
                    m_pCurrentTarget->currentAction = nullptr;
                    if (m_pCurrentTarget->currentActionSalvaged) {
                        // stop() removed it already, salvaging it: only the
                        // extra reference is left to drop.
                        pAction->release();
                    } else {
                        removeAction(pAction);
                    }
                }

                m_pCurrentTarget->currentAction = nullptr;
            }
        }

        // Read only now: the steps may have added or deleted elements.
        elt = static_cast<tHashElement*>(elt->hh.next);

        if (m_bCurrentTargetSalvaged && m_pCurrentTarget->actions->num == 0) {
            deleteHashElement(m_pCurrentTarget);
        }
    }

    m_pCurrentTarget = nullptr;
}

}  // namespace basalt
