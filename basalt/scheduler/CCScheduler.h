#pragma once
// The per-frame heartbeat: update entries called every frame in priority
// order, and timers that call a member function of their target at an
// interval, after an optional delay, a given number of times. Main thread
// only, save performFunctionInMainThread; every callback may schedule or
// unschedule anything, itself included.

#include <climits>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "basalt/base/CCObject.h"
#include "basalt/base/CCSelectors.h"

namespace basalt {

class CCArray;

// The repeat count meaning "until unscheduled". Deliberately UINT_MAX - 1.
#define kCCRepeatForever (UINT_MAX - 1)

// Runs before every other update entry (the action manager uses it).
enum {
    kCCPrioritySystem = INT_MIN,
};

// One scheduled member function of one target. The target is not retained
// by the timer: the scheduler's table holds it.
class CCTimer : public CCObject
{
public:
    CCTimer();

    // repeat 0 runs once, n runs n + 1 times; kCCRepeatForever never stops.
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                        float fDelay);

    float getInterval() const;
    void setInterval(float fInterval);
    SEL_SCHEDULE getSelector() const;

    // Advances the timer by dt and calls the selector when it is due.
    void update(float dt) override;

protected:
    // Calls the selector.
    void fire();

    CCObject* m_pTarget;
    float m_fElapsed;
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
    // The script handler run after the selector; 0 = none. Only an
    // installed script engine hands out handler ids, so without one it
    // stays 0.
    int m_nScriptHandler;
};

struct _listEntry;
struct _hashSelectorEntry;
struct _hashUpdateEntry;

class CCScheduler : public CCObject
{
public:
    CCScheduler();
    ~CCScheduler() override;

    // Scales the dt of every tick: 0.5 runs everything at half speed.
    float getTimeScale() const { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    // The frame tick: update entries (negative, zero, positive priorities),
    // then timers target by target in registration order.
    void update(float dt) override;

    // Schedules sel on pTarget. Scheduling a selector the target already has
    // only changes that timer's interval. bPaused applies only when the
    // target has no timers yet.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                          float delay, bool bPaused);
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);

    // Calls pTarget->update(dt) every frame. Lower priorities run first;
    // equal priorities in registration order. A target already registered
    // keeps its priority and only takes the new paused flag.
    void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);

    void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void unscheduleUpdateForTarget(const CCObject* pTarget);
    void unscheduleAllForTarget(CCObject* pTarget);
    void unscheduleAll();
    // Removes every timer, and every update entry whose priority is at least
    // nMinPriority.
    void unscheduleAllWithMinPriority(int nMinPriority);

    // Pausing stops the target's timers and update entry without moving
    // them; paused timers do not accumulate time.
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);

    // The one hand-off from other threads: queues fn to run on the main
    // thread at the start of this scheduler's next tick, before any update
    // entry or timer. Safe from any thread (the worker must be given the
    // scheduler beforehand: looking it up through the director is main-thread
    // only). Functions run in the order queued; one queued while the queue is
    // drained runs at the tick after. Functions still queued when the
    // scheduler is destroyed are dropped without running. An empty fn is
    // refused.
    void performFunctionInMainThread(std::function<void()> fn);
    // Blocks the calling thread until a function is queued by
    // performFunctionInMainThread (at once when one already is) or until the
    // milliseconds pass; true when one is queued. For a loop that has
    // nothing to do until another thread hands it work, instead of ticking
    // through empty frames.
    bool waitForFunctionsInMainThread(int milliseconds);

private:
    void setTargetPaused(CCObject* pTarget, bool bPaused);
    void removeHashElement(struct _hashSelectorEntry* pElement);
    // Registers an entry just linked into *ppList; the target is retained.
    void addUpdateToHash(struct _listEntry** ppList, struct _listEntry* entry);
    void removeUpdateFromHash(struct _listEntry* entry);
    void priorityIn(struct _listEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused);
    void appendIn(struct _listEntry** ppList, CCObject* pTarget, bool bPaused);

protected:
    float m_fTimeScale;

    struct _listEntry* m_pUpdatesNegList;
    struct _listEntry* m_pUpdates0List;
    struct _listEntry* m_pUpdatesPosList;
    struct _hashUpdateEntry* m_pHashForUpdates;
    struct _hashSelectorEntry* m_pHashForTimers;
    struct _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;

    // Functions queued by performFunctionInMainThread, guarded by the mutex;
    // the condition is signalled at each.
    std::mutex m_performMutex;
    std::condition_variable m_performQueued;
    std::vector<std::function<void()>> m_performQueue;
};

}  // namespace basalt
