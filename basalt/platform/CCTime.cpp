/*
 * Supplies frame time through one replaceable clock: CCTime reads whichever clock s_pClock points
 * to, the steady one at first. Both clocks build their times with normalise(), which keeps
 * microseconds within one second, and the comparison that decides whether to sleep relies on that.
 */
#include "basalt/platform/CCTime.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace basalt {

namespace {

CCSteadyClock s_steadyClock;
CCClock* s_pClock = &s_steadyClock;

// Division truncates toward zero, so a negative remainder borrows a second: (5, -1) becomes (4,
// 999999).
cc_timeval normalise(int64_t sec, int64_t usec)
{
    sec += usec / 1000000;
    usec %= 1000000;
    if (usec < 0) {
        usec += 1000000;
        sec -= 1;
    }
    cc_timeval t;
    t.tv_sec = sec;
    t.tv_usec = static_cast<int32_t>(usec);
    return t;
}

}  // namespace

cc_timeval ccTimevalFromSeconds(double seconds)
{
    // floor keeps the fraction non-negative: -0.25 becomes -1 s and 750000 us. Rounding can reach
    // a full 1000000, as for 1.9999999, which normalise() carries to (2, 0).
    double whole = std::floor(seconds);
    int64_t usec = static_cast<int64_t>(std::llround((seconds - whole) * 1000000.0));
    return normalise(static_cast<int64_t>(whole), usec);
}

double ccTimevalToSeconds(const cc_timeval& t)
{
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1000000.0;
}

bool ccTimevalLess(const cc_timeval& a, const cc_timeval& b)
{
    // Correct only for normalised values, where the seconds decide unless they are equal.
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_usec < b.tv_usec);
}

cc_timeval CCSteadyClock::now()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    int64_t usec = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    return normalise(0, usec);
}

void CCSteadyClock::sleepUntil(const cc_timeval& when)
{
    cc_timeval current = now();
    if (!ccTimevalLess(current, when)) {
        return;
    }
    int64_t usec = (when.tv_sec - current.tv_sec) * 1000000 + (when.tv_usec - current.tv_usec);
    std::this_thread::sleep_for(std::chrono::microseconds(usec));
}

CCSettableClock::CCSettableClock()
{
    m_tNow.tv_sec = 0;
    m_tNow.tv_usec = 0;
}

CCSettableClock::CCSettableClock(const cc_timeval& start)
    : m_tNow(normalise(start.tv_sec, start.tv_usec))
{
}

cc_timeval CCSettableClock::now()
{
    return m_tNow;
}

void CCSettableClock::sleepUntil(const cc_timeval& when)
{
    // A time already passed leaves the clock alone, so sleeping never moves it back.
    if (ccTimevalLess(m_tNow, when)) {
        m_tNow = when;
    }
}

void CCSettableClock::advance(double seconds)
{
    int64_t usec = static_cast<int64_t>(std::llround(seconds * 1000000.0));
    m_tNow = normalise(m_tNow.tv_sec, m_tNow.tv_usec + usec);
}

int CCTime::gettimeofdayBasalt(cc_timeval* tp, void* tzp)
{
    (void)tzp;
    if (tp) {
        *tp = s_pClock->now();
    }
    return 0;
}

double CCTime::timersubBasalt(const cc_timeval* start, const cc_timeval* end)
{
    // A missing end counts as no elapsed time.
    if (!start || !end) {
        return 0;
    }
    return ((end->tv_sec * 1000.0 + end->tv_usec / 1000.0) - (start->tv_sec * 1000.0 + start->tv_usec / 1000.0));
}

void CCTime::setClock(CCClock* pClock)
{
    // s_pClock is never null, so its users need no check.
    s_pClock = pClock ? pClock : &s_steadyClock;
}

CCClock* CCTime::getClock()
{
    return s_pClock;
}

}  // namespace basalt
