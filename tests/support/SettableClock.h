#pragma once
// Installs a clock that only moves when the test (or a paced frame loop)
// moves it, for the lifetime of the object.

#include "basalt/platform/CCTime.h"

namespace basalt {
namespace test {

class ScopedSettableClock
{
public:
    explicit ScopedSettableClock(double startSeconds = 1000.0)
        : m_clock(ccTimevalFromSeconds(startSeconds))
        , m_previous(CCTime::getClock())
    {
        CCTime::setClock(&m_clock);
    }
    ~ScopedSettableClock() { CCTime::setClock(m_previous == &m_clock ? nullptr : m_previous); }

    CCSettableClock& clock() { return m_clock; }
    void advance(double seconds) { m_clock.advance(seconds); }
    double seconds() { return ccTimevalToSeconds(m_clock.now()); }

private:
    ScopedSettableClock(const ScopedSettableClock&) = delete;
    ScopedSettableClock& operator=(const ScopedSettableClock&) = delete;
    CCSettableClock m_clock;
    CCClock* m_previous;
};

}  // namespace test
}  // namespace basalt
