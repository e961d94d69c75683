#pragma once
// A call made once on the main thread some seconds from now, by the
// director's scheduler, so on the clock the director reads. At most one
// call is pending: asking again while one waits changes nothing, so a run
// of failures cannot multiply the retries that follow them.

#include <functional>

#include "basalt/base/CCObject.h"
#include "basalt/base/CCSelectors.h"

class DelayedCall : public basalt::CCObject
{
public:
    explicit DelayedCall(std::function<void()> call);
    ~DelayedCall() override;

    // Runs the call once, seconds from now. False when a call is already
    // pending (it keeps its own time).
    bool runAfter(float seconds);
    bool isPending() const { return m_bPending; }
    // Drops the pending call, if any.
    void cancel();

private:
    // Two timer slots: a call that asks for the next one while it runs gets
    // the other slot, since the scheduler drops the running one-shot's timer
    // (by target and selector) after the call returns.
    void fire0(float dt);
    void fire1(float dt);
    void fire();
    basalt::SEL_SCHEDULE slot(int index) const;

    std::function<void()> m_call;
    bool m_bPending = false;
    bool m_bFiring = false;
    int m_nSlot = 0;
};
