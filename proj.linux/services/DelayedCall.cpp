#include "proj.linux/services/DelayedCall.h"

#include "basalt/director/CCDirector.h"
#include "basalt/scheduler/CCScheduler.h"

using namespace basalt;

DelayedCall::DelayedCall(std::function<void()> call)
    : m_call(std::move(call))
{
}

DelayedCall::~DelayedCall() {}

SEL_SCHEDULE DelayedCall::slot(int index) const
{
    return index == 0 ? schedule_selector(DelayedCall::fire0) : schedule_selector(DelayedCall::fire1);
}

bool DelayedCall::runAfter(float seconds)
{
    bool wasPending = m_bPending;
    if (m_bFiring && !wasPending) m_nSlot = 1 - m_nSlot;
    m_bPending = true;
    // The scheduler keeps one timer per target and selector: while one
    // waits this leaves it as it is, and after the director dropped every
    // timer (its end) it puts the call back.
    CCDirector::sharedDirector()->getScheduler()->scheduleSelector(slot(m_nSlot), this, 0.0f, 0, seconds, false);
    return !wasPending;
}

void DelayedCall::cancel()
{
    if (!m_bPending) return;
    m_bPending = false;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    scheduler->unscheduleSelector(slot(0), this);
    scheduler->unscheduleSelector(slot(1), this);
}

void DelayedCall::fire0(float)
{
    fire();
}

void DelayedCall::fire1(float)
{
    fire();
}

void DelayedCall::fire()
{
    m_bPending = false;
    m_bFiring = true;
    if (m_call) m_call();
    m_bFiring = false;
}
