#pragma once
// The engine's clock. Everything that measures frame time reads it through
// CCTime, so a test can install a clock of its own and make frame loops
// deterministic.

#include <cstdint>

namespace basalt {

struct cc_timeval
{
    int64_t tv_sec;
    int32_t tv_usec;
};

// A source of time and a way to wait for it.
class CCClock
{
public:
    virtual ~CCClock() {}
    virtual cc_timeval now() = 0;
    // Returns once now() has reached the given time (at once when it has).
    virtual void sleepUntil(const cc_timeval& when) = 0;
};

// Monotonic time since an arbitrary start; sleeps for real.
class CCSteadyClock : public CCClock
{
public:
    cc_timeval now() override;
    void sleepUntil(const cc_timeval& when) override;
};

// Time that moves only when told to: sleeping jumps straight to the wake-up
// time, so a paced frame loop runs at once and every frame sees exactly the
// interval it asked for.
class CCSettableClock : public CCClock
{
public:
    CCSettableClock();
    explicit CCSettableClock(const cc_timeval& start);

    cc_timeval now() override;
    void sleepUntil(const cc_timeval& when) override;

    void set(const cc_timeval& t) { m_tNow = t; }
    // Moves by the given seconds; negative values move it back.
    void advance(double seconds);

private:
    cc_timeval m_tNow;
};

class CCTime
{
public:
    // Fills tp with the current time of the installed clock; always 0.
    static int gettimeofdayBasalt(cc_timeval* tp, void* tzp);
    // Milliseconds from start to end.
    static double timersubBasalt(const cc_timeval* start, const cc_timeval* end);

    // Installs a clock (not owned); NULL goes back to the steady clock.
    static void setClock(CCClock* pClock);
    static CCClock* getClock();
};

// Seconds to a time value and back (normalised: 0 <= tv_usec < 1000000).
cc_timeval ccTimevalFromSeconds(double seconds);
double ccTimevalToSeconds(const cc_timeval& t);
// a < b.
bool ccTimevalLess(const cc_timeval& a, const cc_timeval& b);

}  // namespace basalt
