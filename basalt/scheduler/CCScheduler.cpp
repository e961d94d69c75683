#include "basalt/scheduler/CCScheduler.h"

#include <chrono>

#include <cstdlib>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/ccCArray.h"

#include "basalt/base/ccUthash.h"
#include <utlist.h>

namespace basalt {

// One update registration, linked into one of the three priority lists.
typedef struct _listEntry
{
    struct _listEntry* prev;
    struct _listEntry* next;
    CCObject* target;
    int priority;
    bool paused;
    bool markedForDeletion;
} tListEntry;

typedef struct _hashUpdateEntry
{
    tListEntry** list;
    tListEntry* entry;
    CCObject* target;  // retained for the entry's whole life; the key
    UT_hash_handle hh;
} tHashUpdateEntry;

typedef struct _hashSelectorEntry
{
    ccArray* timers;
    CCObject* target;  // retained for the element's whole life; the key
    int timerIndex;
    CCTimer* currentTimer;
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
} tHashTimerEntry;

// The scheduler whose tick is running. A timer that has used up its repeats
// removes itself from it: timers only ever run inside their own scheduler's
// tick, and in the running engine that is the director's scheduler.
static CCScheduler* s_pTickingScheduler = nullptr;

// --- CCTimer ---------------------------------------------------------------

CCTimer::CCTimer()
    : m_pTarget(nullptr)
    , m_fElapsed(-1)
    , m_bRunForever(false)
    , m_bUseDelay(false)
    , m_uTimesExecuted(0)
    , m_uRepeat(0)
    , m_fDelay(0.0f)
    , m_fInterval(0.0f)
    , m_pfnSelector(nullptr)
    , m_nScriptHandler(0)
{
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                             float fDelay)
{
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    m_fElapsed = -1;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = (fDelay > 0.0f);
    m_uRepeat = nRepeat;
    m_bRunForever = (nRepeat == kCCRepeatForever);
    m_nScriptHandler = 0;
    return true;
}

float CCTimer::getInterval() const
{
    return m_fInterval;
}

void CCTimer::setInterval(float fInterval)
{
    m_fInterval = fInterval;
}

SEL_SCHEDULE CCTimer::getSelector() const
{
    return m_pfnSelector;
}

void CCTimer::fire()
{
    if (m_pTarget && m_pfnSelector) {
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
    }
    if (m_nScriptHandler && ccBaseHooks().runTimerScript) {
        ccBaseHooks().runTimerScript(m_nScriptHandler, m_fElapsed);
    }
}

void CCTimer::update(float dt)
{
    if (m_fElapsed == -1) {
        // The first tick only starts the clock.
        m_fElapsed = 0;
        m_uTimesExecuted = 0;
        return;
    }

    // The callback may unschedule this timer; the scheduler keeps it alive
    // until update returns, so reading the fields afterwards is safe.
    if (m_bRunForever && !m_bUseDelay) {
        m_fElapsed += dt;
        if (m_fElapsed >= m_fInterval) {
            fire();
            m_fElapsed = 0;
        }
        return;
    }

    m_fElapsed += dt;
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            fire();
            // Unlike the interval, the delay keeps its overshoot.
            m_fElapsed = m_fElapsed - m_fDelay;
            m_uTimesExecuted += 1;
            m_bUseDelay = false;
        }
    } else {
        if (m_fElapsed >= m_fInterval) {
            fire();
            m_fElapsed = 0;
            m_uTimesExecuted += 1;
        }
    }

    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat) {
        if (s_pTickingScheduler) {
            s_pTickingScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
        }
    }
}

// --- CCScheduler -----------------------------------------------------------

CCScheduler::CCScheduler()
    : m_fTimeScale(1.0f)
    , m_pUpdatesNegList(nullptr)
    , m_pUpdates0List(nullptr)
    , m_pUpdatesPosList(nullptr)
    , m_pHashForUpdates(nullptr)
    , m_pHashForTimers(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
    , m_bUpdateHashLocked(false)
{
}

CCScheduler::~CCScheduler()
{
    unscheduleAll();
}

void CCScheduler::performFunctionInMainThread(std::function<void()> fn)
{
    if (!fn) {
        CCLog("CCScheduler::performFunctionInMainThread refused: the function is empty");
        return;
    }
    std::lock_guard<std::mutex> lock(m_performMutex);
    m_performQueue.push_back(std::move(fn));
    // Under the lock: the scheduler may be gone once it is let go.
    m_performQueued.notify_all();
}

bool CCScheduler::waitForFunctionsInMainThread(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_performMutex);
    return m_performQueued.wait_for(lock, std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0),
                                    [this] { return !m_performQueue.empty(); });
}

void CCScheduler::removeHashElement(tHashTimerEntry* pElement)
{
    CCObject* target = pElement->target;

    ccArrayFree(pElement->timers);
    HASH_DEL(m_pHashForTimers, pElement);
    free(pElement);

    // Released last: a target destroyed here may call back into the
    // scheduler, which must no longer hold the element.
    target->release();
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.0f, bPaused);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                                   float delay, bool bPaused)
{
    if (!pfnSelector || !pTarget) {
        CCLog("CCScheduler::scheduleSelector refused: %s", pTarget ? "the selector is NULL" : "the target is NULL");
        return;
    }
    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);

    if (!pElement) {
        pElement = (tHashTimerEntry*)ccCheckedAlloc(calloc(sizeof(*pElement), 1), sizeof(*pElement),
                                                    "a timer target entry");
        pElement->target = pTarget;
        pTarget->retain();
        HASH_ADD_PTR(m_pHashForTimers, target, pElement);

        // An existing element keeps its paused state.
        pElement->paused = bPaused;
    }

    if (pElement->timers == nullptr) {
        pElement->timers = ccArrayNew(10);
    } else {
        for (unsigned int i = 0; i < pElement->timers->num; ++i) {
            CCTimer* timer = (CCTimer*)pElement->timers->arr[i];
            if (pfnSelector == timer->getSelector()) {
                timer->setInterval(fInterval);
                return;
            }
        }
        ccArrayEnsureExtraCapacity(pElement->timers, 1);
    }

    CCTimer* pTimer = new CCTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    ccArrayAppendObject(pElement->timers, pTimer);
    pTimer->release();
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    if (pTarget == nullptr || pfnSelector == nullptr) {
        return;
    }

    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (!pElement) {
        return;
    }

    for (unsigned int i = 0; i < pElement->timers->num; ++i) {
        CCTimer* pTimer = (CCTimer*)pElement->timers->arr[i];
        if (pfnSelector != pTimer->getSelector()) {
            continue;
        }

        // A timer removing itself from its own callback stays alive until
        // the callback has returned.
        if (pTimer == pElement->currentTimer && !pElement->currentTimerSalvaged) {
            pElement->currentTimer->retain();
            pElement->currentTimerSalvaged = true;
        }

        ccArrayRemoveObjectAtIndex(pElement->timers, i, true);

        // The tick's walk over this array must not skip the next timer.
        if (pElement->timerIndex >= (int)i) {
            pElement->timerIndex--;
        }

        if (pElement->timers->num == 0) {
            if (m_pCurrentTarget == pElement) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(pElement);
            }
        }
        return;
    }
}

// A new, unlinked update entry; the scheduler frees it when it is removed.
static tListEntry* newUpdateEntry(CCObject* pTarget, int nPriority, bool bPaused)
{
    tListEntry* pListElement = (tListEntry*)ccCheckedAlloc(malloc(sizeof(tListEntry)), sizeof(tListEntry),
                                                           "an update entry");
    pListElement->target = pTarget;
    pListElement->priority = nPriority;
    pListElement->paused = bPaused;
    pListElement->next = pListElement->prev = nullptr;
    pListElement->markedForDeletion = false;
    return pListElement;
}

void CCScheduler::addUpdateToHash(tListEntry** ppList, tListEntry* pListElement)
{
    CCObject* pTarget = pListElement->target;
    tHashUpdateEntry* pHashElement = (tHashUpdateEntry*)ccCheckedAlloc(
        calloc(sizeof(tHashUpdateEntry), 1), sizeof(tHashUpdateEntry), "an update target entry");
    pHashElement->target = pTarget;
    pTarget->retain();
    pHashElement->list = ppList;
    pHashElement->entry = pListElement;
    HASH_ADD_PTR(m_pHashForUpdates, target, pHashElement);
}

void CCScheduler::priorityIn(tListEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused)
{
    tListEntry* pListElement = newUpdateEntry(pTarget, nPriority, bPaused);

    if (!*ppList) {
        DL_APPEND(*ppList, pListElement);
    } else {
        bool bAdded = false;
        for (tListEntry* pElement = *ppList; pElement; pElement = pElement->next) {
            // Strictly greater: equal priorities keep registration order.
            if (nPriority < pElement->priority) {
                DL_PREPEND_ELEM(*ppList, pElement, pListElement);
                bAdded = true;
                break;
            }
        }
        if (!bAdded) {
            DL_APPEND(*ppList, pListElement);
        }
    }

    addUpdateToHash(ppList, pListElement);
}

void CCScheduler::appendIn(tListEntry** ppList, CCObject* pTarget, bool bPaused)
{
    tListEntry* pListElement = newUpdateEntry(pTarget, 0, bPaused);

    DL_APPEND(*ppList, pListElement);

    addUpdateToHash(ppList, pListElement);
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused)
{
    if (!pTarget) {
        CCLog("CCScheduler::scheduleUpdateForTarget refused: the target is NULL");
        return;
    }
    tHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement) {
        // Already registered (possibly unscheduled earlier in this tick):
        // keep the place in the lists, take the new paused state.
        pHashElement->entry->markedForDeletion = false;
        pHashElement->entry->paused = bPaused;
        return;
    }

    if (nPriority == 0) {
        appendIn(&m_pUpdates0List, pTarget, bPaused);
    } else if (nPriority < 0) {
        priorityIn(&m_pUpdatesNegList, pTarget, nPriority, bPaused);
    } else {
        priorityIn(&m_pUpdatesPosList, pTarget, nPriority, bPaused);
    }
}

void CCScheduler::removeUpdateFromHash(tListEntry* entry)
{
    tHashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, element);
    if (element) {
        DL_DELETE(*element->list, element->entry);
        free(element->entry);

        CCObject* pTarget = element->target;
        HASH_DEL(m_pHashForUpdates, element);
        free(element);

        // Released last, for the same reason as in removeHashElement.
        pTarget->release();
    }
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }

    tHashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, element);
    if (element) {
        if (m_bUpdateHashLocked) {
            // The tick is walking the lists: remove at its end.
            element->entry->markedForDeletion = true;
        } else {
            removeUpdateFromHash(element->entry);
        }
    }
}

void CCScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    tHashTimerEntry* pElement = nullptr;
    tHashTimerEntry* pNextElement = nullptr;
    for (pElement = m_pHashForTimers; pElement != nullptr; pElement = pNextElement) {
        // Read before the element can go away.
        pNextElement = (tHashTimerEntry*)pElement->hh.next;
        unscheduleAllForTarget(pElement->target);
    }

    tListEntry* pEntry;
    tListEntry* pTmp;
    if (nMinPriority < 0) {
        DL_FOREACH_SAFE(m_pUpdatesNegList, pEntry, pTmp)
        {
            if (pEntry->priority >= nMinPriority) {
                unscheduleUpdateForTarget(pEntry->target);
            }
        }
    }

    if (nMinPriority <= 0) {
        DL_FOREACH_SAFE(m_pUpdates0List, pEntry, pTmp)
        {
            unscheduleUpdateForTarget(pEntry->target);
        }
    }

    DL_FOREACH_SAFE(m_pUpdatesPosList, pEntry, pTmp)
    {
        if (pEntry->priority >= nMinPriority) {
            unscheduleUpdateForTarget(pEntry->target);
        }
    }
}

void CCScheduler::unscheduleAllForTarget(CCObject* pTarget)
{
    if (pTarget == nullptr) {
        return;
    }

    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);

    if (pElement) {
        if (ccArrayContainsObject(pElement->timers, pElement->currentTimer) && !pElement->currentTimerSalvaged) {
            pElement->currentTimer->retain();
            pElement->currentTimerSalvaged = true;
        }
        ccArrayRemoveAllObjects(pElement->timers);

        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(pElement);
        }
    }

    unscheduleUpdateForTarget(pTarget);
}

void CCScheduler::resumeTarget(CCObject* pTarget)
{
    setTargetPaused(pTarget, false);
}

void CCScheduler::pauseTarget(CCObject* pTarget)
{
    setTargetPaused(pTarget, true);
}

void CCScheduler::setTargetPaused(CCObject* pTarget, bool bPaused)
{
    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement) {
        pElement->paused = bPaused;
    }

    tHashUpdateEntry* pElementUpdate = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pElementUpdate);
    if (pElementUpdate) {
        pElementUpdate->entry->paused = bPaused;
    }
}

void CCScheduler::update(float dt)
{
    // Functions handed over by other threads, first. The queue is taken
    // whole under the lock and run outside it, so a function may queue
    // another (it runs next tick) and workers never wait on a callback.
    std::vector<std::function<void()>> handedOver;
    {
        std::lock_guard<std::mutex> lock(m_performMutex);
        handedOver.swap(m_performQueue);
    }
    for (std::function<void()>& fn : handedOver) {
        fn();
    }

    m_bUpdateHashLocked = true;
    CCScheduler* pPreviousTicking = s_pTickingScheduler;
    s_pTickingScheduler = this;

    if (m_fTimeScale != 1.0f) {
        dt *= m_fTimeScale;
    }

    // The update lists in calling order. Each head is read only when its
    // list's turn comes, so entries added by earlier calls are seen.
    tListEntry** const updateLists[] = {&m_pUpdatesNegList, &m_pUpdates0List, &m_pUpdatesPosList};

    // Update entries: each successor is read before the call; removals
    // during the walk are only marked.
    tListEntry* pEntry;
    tListEntry* pTmp;
    for (tListEntry** list : updateLists) {
        DL_FOREACH_SAFE(*list, pEntry, pTmp)
        {
            if (!pEntry->paused && !pEntry->markedForDeletion) {
                pEntry->target->update(dt);
            }
        }
    }

    // Timers, target by target in registration order.
    for (tHashTimerEntry* elt = m_pHashForTimers; elt != nullptr;) {
        m_pCurrentTarget = elt;
        m_bCurrentTargetSalvaged = false;

        if (!m_pCurrentTarget->paused) {
            // The array may shrink or grow during the calls: re-read its count.
            for (elt->timerIndex = 0; elt->timerIndex < (int)elt->timers->num; ++(elt->timerIndex)) {
                elt->currentTimer = (CCTimer*)(elt->timers->arr[elt->timerIndex]);
                elt->currentTimerSalvaged = false;

                elt->currentTimer->update(dt);

                if (elt->currentTimerSalvaged) {
                    // Unscheduled during its own call: its last reference.
                    elt->currentTimer->release();
                }
                elt->currentTimer = nullptr;
            }
        }

        elt = (tHashTimerEntry*)elt->hh.next;

        // Its pass is over. An element emptied from here on, this one
        // included, must go at once: still taken for the one being ticked,
        // it would stay in the table with no timers and keep its target.
        tHashTimerEntry* pDone = m_pCurrentTarget;
        m_pCurrentTarget = nullptr;
        if (m_bCurrentTargetSalvaged && pDone->timers->num == 0) {
            removeHashElement(pDone);
        }
    }

    // Deferred removals of update entries.
    for (tListEntry** list : updateLists) {
        DL_FOREACH_SAFE(*list, pEntry, pTmp)
        {
            if (pEntry->markedForDeletion) {
                removeUpdateFromHash(pEntry);
            }
        }
    }

    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
    s_pTickingScheduler = pPreviousTicking;
}

}  // namespace basalt
