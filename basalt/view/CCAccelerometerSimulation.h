#pragma once
// The accelerometer of this platform: samples arrive as UDP text datagrams
// on 127.0.0.1 (port 10552 unless the setting says otherwise), one sample per
// datagram: "label,timestamp,x,y,z". The installed receiver
// (CCAccelerometerReceiver.h) takes them in on a thread of its own; this
// reads each there and hands it to the main thread through the scheduler's
// hand-off queue, and a timer on the same scheduler gives them to the
// accelerometer, in arrival order, at the accelerometer's interval.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "basalt/base/CCObject.h"
#include "basalt/view/CCAccelerometerDelegate.h"
#include "basalt/view/CCAccelerometerReceiver.h"

namespace basalt {

class CCAccelerometer;
class CCScheduler;

class AccelerometerSimulation : public CCObject
{
public:
    static const int kDefaultPort = 10552;
    // Longest datagram text read; the rest of a longer one is cut off.
    static const size_t kMaxDatagramText = 1023;
    // Samples received and not yet given to the accelerometer, at most;
    // the receiver drops what comes beyond, until the main thread catches
    // up.
    static const size_t kMaxPendingSamples = 1024;

    // The port later simulations bind: the setting if given, else
    // $NAME_ACCEL_PORT (NAME: the program's name, CCProgramName.h; kelmor
    // reads $KELMOR_ACCEL_PORT), else 10552. 0 lets the system choose one
    // (getBoundPort tells which). A negative value clears the setting.
    static void setPort(int port);
    static int configuredPort();

    // Reads one datagram: at least five comma-separated fields, field 0
    // ignored, then timestamp, x, y and z, each the field's leading decimal
    // number (0 when it has none). False for fewer fields or a value that is
    // not finite. Text after a NUL byte or past kMaxDatagramText is ignored.
    static bool parseDatagram(const char* data, size_t len, CCAcceleration* out);

    // Delivers to the owner; the receiver is not started yet.
    explicit AccelerometerSimulation(CCAccelerometer* pOwner);
    ~AccelerometerSimulation() override;

    // Opens the installed receiver on the configured port and starts the
    // delivery timer. False (logged) without a receiver driver (a program
    // without a backend), when the receiver cannot bind its port, or without
    // a scheduler to hand the samples to; nothing then runs.
    bool start(CCScheduler* pScheduler, float interval);
    // Ends the receiver (waiting for its thread) and stops the timer. Safe
    // to call twice.
    void stop();
    bool isRunning() const { return m_pReceiver != nullptr; }
    // The receiver's port; -1 when none runs.
    int getBoundPort() const;

    // Delivery interval in seconds (0: every frame).
    void setInterval(float interval);

    // Main thread: hands every pending sample to the owner.
    void deliverPending(float dt);

    // Samples received and not yet given to the accelerometer (handed over
    // or still on their way through the scheduler). Waits until at least
    // count are, or timeoutMs passes.
    bool waitForPending(size_t count, int timeoutMs);
    size_t pendingCount();

private:
    // The receiver's thread: reads one datagram and hands its sample over.
    void datagramArrived(const char* data, size_t len, const std::weak_ptr<AccelerometerSimulation*>& self);
    // Main thread: a received sample arrives through the hand-off.
    void receive(const CCAcceleration& sample);

    CCAccelerometer* m_pOwner;
    CCScheduler* m_pScheduler;
    std::unique_ptr<CCAccelerometerReceiver> m_pReceiver;
    // Lives while the receiver runs: a hand-off that comes after stop()
    // finds it expired and drops its sample.
    std::shared_ptr<AccelerometerSimulation*> m_self;
    // Said once per run each: a sender of bad datagrams or a main thread
    // that falls behind must not flood the log. The receiver's thread only.
    bool m_bReportedBadDatagram;
    bool m_bReportedFull;
    // Handed over, waiting for the timer; main thread only.
    std::deque<CCAcceleration> m_pending;
    // Received and not yet given to the accelerometer (or dropped), with its
    // signal; the count only, for the receiver's bound and for waiters. A
    // sample is counted and handed to the scheduler under this lock (the
    // scheduler's own lock inside it; the scheduler runs what was handed
    // over outside its lock, so the two are never taken the other way).
    std::mutex m_countMutex;
    std::condition_variable m_arrived;
    size_t m_nUndelivered;
};

}  // namespace basalt
