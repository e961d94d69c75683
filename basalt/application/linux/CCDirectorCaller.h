#pragma once
// The display link: ticks at a whole number of 60 Hz refreshes and runs one
// director main-loop tick per tick. Vsync does not pace frames offscreen or
// under a virtual display, so the link paces itself on the engine clock
// (CCTime), which tests can replace to run frame loops deterministically.

namespace basalt {

class CCDirectorCaller
{
public:
    // The instance, created on first call.
    static CCDirectorCaller* sharedDirectorCaller();
    // The instance, or NULL when none exists.
    static CCDirectorCaller* currentDirectorCaller();
    // Deletes the instance (after the tick when called from inside one).
    static void destroy();

    // Refreshes per second of the display the link stands in for.
    static const int kRefreshRate = 60;

    // Restarts the link at seconds x 60 refreshes per tick, truncated, and at
    // least one refresh: an interval shorter than a refresh still ticks.
    void setAnimationInterval(double seconds);
    // Restarts the link with the current interval.
    void startMainLoop();
    // Stops the link.
    void invalidate();

    // One tick: makes the GL context current and runs the director's main
    // loop; without drawing, the frame's updates, scene switch and pool run
    // and nothing is drawn or presented.
    void doCaller(bool draw = true);

    int getInterval() const { return m_nInterval; }
    void setInterval(int interval);
    // Seconds between ticks.
    double getFramePeriod() const;
    // The same in whole microseconds, the unit the link counts in.
    long long getFramePeriodMicroseconds() const;

    // Whether a link is running.
    bool isRunning() const { return m_bLinkActive; }
    // Whether the next tick is due on the engine clock.
    bool isDue() const;
    // Microseconds on the engine clock at which the next tick is due.
    long long getNextTickTime() const { return m_llNextTick; }
    // Waits on the engine clock until the next tick is due, or at most
    // maxWaitSeconds.
    void waitForNextTick(double maxWaitSeconds);

private:
    CCDirectorCaller();
    ~CCDirectorCaller();
    void createLink();

    bool m_bLinkActive;
    int m_nInterval;
    long long m_llNextTick;
    int m_nCallDepth;
    bool m_bDestroyPending;
};

}  // namespace basalt
