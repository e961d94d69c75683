/*
 * Paces the director's main loop by keeping one due time, in microseconds on the engine clock.
 * Starting the link sets that time, isDue() and waitForNextTick() compare the clock with it, and
 * doCaller() moves it forward and runs a tick. The surrounding loop does the waiting: doCaller()
 * checks neither the due time nor whether the link is running.
 */
#include "basalt/application/linux/CCDirectorCaller.h"

#include "basalt/director/CCDirector.h"
#include "basalt/view/linux/CCEGLView.h"
#include "basalt/platform/CCTime.h"

namespace basalt {

namespace {

CCDirectorCaller* s_pSharedDirectorCaller = nullptr;

long long clockMicroseconds()
{
    cc_timeval now;
    CCTime::gettimeofdayBasalt(&now, nullptr);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_usec;
}

cc_timeval timevalFromMicroseconds(long long us)
{
    cc_timeval t;
    t.tv_sec = us / 1000000;
    t.tv_usec = static_cast<int32_t>(us % 1000000);
    // Division truncates toward zero, so a negative time leaves a negative remainder; borrowing a
    // second keeps tv_usec within 0..999999. For us = -1 the result is tv_sec -1 and tv_usec
    // 999999.
    if (t.tv_usec < 0) {
        t.tv_usec += 1000000;
        t.tv_sec -= 1;
    }
    return t;
}

}  // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!s_pSharedDirectorCaller) {
        s_pSharedDirectorCaller = new CCDirectorCaller();
    }
    return s_pSharedDirectorCaller;
}

CCDirectorCaller* CCDirectorCaller::currentDirectorCaller()
{
    return s_pSharedDirectorCaller;
}

void CCDirectorCaller::destroy()
{
    CCDirectorCaller* pCaller = s_pSharedDirectorCaller;
    // Cleared first, so a sharedDirectorCaller() call later in the same tick makes a new instance
    // instead of returning the dying one.
    s_pSharedDirectorCaller = nullptr;
    if (!pCaller) {
        return;
    }
    pCaller->invalidate();
    if (pCaller->m_nCallDepth > 0) {
        // Destroyed from inside its own tick: it goes when the tick returns.
        pCaller->m_bDestroyPending = true;
        return;
    }
    delete pCaller;
}

CCDirectorCaller::CCDirectorCaller()
    : m_bLinkActive(false)
    , m_nInterval(1)
    , m_llNextTick(0)
    , m_nCallDepth(0)
    , m_bDestroyPending(false)
{
}

CCDirectorCaller::~CCDirectorCaller() {}

void CCDirectorCaller::setInterval(int interval)
{
    m_nInterval = interval < 1 ? 1 : interval;
}

double CCDirectorCaller::getFramePeriod() const
{
    return static_cast<double>(m_nInterval) / kRefreshRate;
}

long long CCDirectorCaller::getFramePeriodMicroseconds() const
{
    // Adding half the divisor rounds to the nearest microsecond: interval 1 gives 1000030 / 60 =
    // 16667.
    return (static_cast<long long>(m_nInterval) * 1000000 + kRefreshRate / 2) / kRefreshRate;
}

void CCDirectorCaller::createLink()
{
    // Like a display link, the first tick comes one interval after creation.
    m_bLinkActive = true;
    m_llNextTick = clockMicroseconds() + getFramePeriodMicroseconds();
}

void CCDirectorCaller::invalidate()
{
    m_bLinkActive = false;
}

void CCDirectorCaller::setAnimationInterval(double seconds)
{
    invalidate();
    double refreshes = kRefreshRate * seconds;
    // Truncated, as a display link's frame interval; below one refresh (and
    // for nonsense values) the link still ticks every refresh.
    int interval = (refreshes >= 1.0 && refreshes < 1e9) ? static_cast<int>(refreshes) : 1;
    // Set before createLink(), which derives the first due time from it; 0.04 seconds is 2.4
    // refreshes, so the interval becomes 2.
    setInterval(interval);
    createLink();
}

void CCDirectorCaller::startMainLoop()
{
    invalidate();
    createLink();
}

bool CCDirectorCaller::isDue() const
{
    return m_bLinkActive && clockMicroseconds() >= m_llNextTick;
}

void CCDirectorCaller::waitForNextTick(double maxWaitSeconds)
{
    if (!m_bLinkActive) {
        return;
    }
    long long now = clockMicroseconds();
    long long until = m_llNextTick;
    // A negative limit means the wait is not capped.
    if (maxWaitSeconds >= 0) {
        long long maxWait = static_cast<long long>(maxWaitSeconds * 1000000);
        if (until > now + maxWait) {
            until = now + maxWait;
        }
    }
    if (until > now) {
        CCTime::getClock()->sleepUntil(timevalFromMicroseconds(until));
    }
}

void CCDirectorCaller::doCaller(bool draw)
{
    // The next tick is one period after this one's due time; a loop that fell
    // more than a period behind starts afresh instead of catching up.
    long long now = clockMicroseconds();
    long long period = getFramePeriodMicroseconds();
    // With a period of 16667 and a due time of 100000, a tick at 105000 sets the next to 116667,
    // so small delays do not add up; a tick at 120000 sets 136667.
    m_llNextTick += period;
    if (m_llNextTick <= now) {
        m_llNextTick = now + period;
    }

    // While the depth is above zero, destroy() only marks the instance, which keeps the members
    // used after the main loop valid.
    ++m_nCallDepth;
    CCDirector* pDirector = CCDirector::sharedDirector();
    CCEGLView* pView = pDirector->getOpenGLView();
    if (pView) {
        pView->makeCurrent();
    }
    if (draw) {
        pDirector->mainLoop();
    } else {
        pDirector->mainLoopWithoutDrawing();
    }
    --m_nCallDepth;

    if (m_bDestroyPending && m_nCallDepth == 0) {
        delete this;
    }
}

}  // namespace basalt
