/*
 * Turns text datagrams into acceleration samples and carries them over two threads. On the
 * receiver's thread datagramArrived parses a datagram, counts its sample and queues a closure on
 * the scheduler; on the main thread that closure appends the sample to m_pending, and the
 * deliverPending timer empties the queue into the owner. The count m_nUndelivered is shared by
 * both threads under m_countMutex and covers samples in either queue. A run begins with start and
 * ends with stop, which undoes everything start set up.
 */
#include "basalt/view/CCAccelerometerSimulation.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCCommon.h"
#include "basalt/view/CCAccelerometer.h"
#include "basalt/platform/files/CCProgramName.h"
#include "basalt/scheduler/CCScheduler.h"

namespace basalt {

namespace {

// -2: no setting (the environment or the default decides).
int s_nPortSetting = -2;

// The field's leading decimal number, 0 when it has none.
double leadingNumber(const char* begin, const char* end)
{
    // The copy gives strtod a terminated string, since the last field may end where the caller's
    // bytes do. A field longer than 63 characters is cut there.
    char buf[64];
    size_t n = (size_t)(end - begin);
    if (n >= sizeof(buf)) n = sizeof(buf) - 1;
    std::memcpy(buf, begin, n);
    buf[n] = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace

void AccelerometerSimulation::setPort(int port)
{
    // Every negative value is folded into the one "no setting" mark.
    s_nPortSetting = port < 0 ? -2 : port;
}

int AccelerometerSimulation::configuredPort()
{
    if (s_nPortSetting >= 0) return s_nPortSetting;
    const std::string setting = ccProgramSetting("ACCEL_PORT");
    const char* env = std::getenv(setting.c_str());
    if (env && *env) {
        char* end = nullptr;
        long v = std::strtol(env, &end, 10);
        // The whole text must be a number within the port range: "80x" leaves end on the x and
        // "70000" is too large, so both fall through to the default.
        if (end && *end == '\0' && v >= 0 && v <= 65535) return (int)v;
        CCLog("%s \"%s\" is not a port; using %d", setting.c_str(), env, kDefaultPort);
    }
    return kDefaultPort;
}

bool AccelerometerSimulation::parseDatagram(const char* data, size_t len, CCAcceleration* out)
{
    if (!data || !out) return false;
    if (len > kMaxDatagramText) len = kMaxDatagramText;
    const void* nul = std::memchr(data, '\0', len);
    if (nul) len = (size_t)((const char*)nul - data);

    // Field boundaries: only the first five matter.
    const char* fieldStart[5];
    const char* fieldEnd[5];
    int fields = 0;
    const char* p = data;
    const char* end = data + len;
    // For "a,1.5,0,0,-1" the fifth field runs to the end of the text. With a sixth field it stops
    // at the next comma and the rest is ignored; "a,1,2,3" breaks out with four fields and is
    // refused.
    while (fields < 5) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', (size_t)(end - p)));
        fieldStart[fields] = p;
        fieldEnd[fields] = comma ? comma : end;
        ++fields;
        if (!comma) break;
        p = comma + 1;
    }
    if (fields < 5) return false;

    double values[4];
    for (int i = 0; i < 4; ++i) {
        values[i] = leadingNumber(fieldStart[i + 1], fieldEnd[i + 1]);
        // strtod also accepts "nan" and "inf" and overflows on "1e999". Since out is written after
        // all four values pass, a refused datagram leaves it untouched.
        if (!std::isfinite(values[i])) return false;
    }
    out->timestamp = values[0];
    out->x = values[1];
    out->y = values[2];
    out->z = values[3];
    return true;
}

AccelerometerSimulation::AccelerometerSimulation(CCAccelerometer* pOwner)
    : m_pOwner(pOwner)
    , m_pScheduler(nullptr)
    , m_bReportedBadDatagram(false)
    , m_bReportedFull(false)
    , m_nUndelivered(0)
{
}

AccelerometerSimulation::~AccelerometerSimulation()
{
    // Must run before the members go, because the receiver's thread uses the mutex, the count and
    // the scheduler.
    stop();
}

bool AccelerometerSimulation::start(CCScheduler* pScheduler, float interval)
{
    // While running, both arguments are ignored; setInterval changes the pace.
    if (isRunning()) return true;
    const CCAccelerometerDriver& driver = ccAccelerometerDriver();
    if (!driver.openReceiver) {
        ccMissingBackend("the accelerometer's receiver");
        return false;
    }
    if (!pScheduler) {
        CCLog("accelerometer simulation refused: no scheduler to hand the samples to");
        return false;
    }
    // The scheduler is set before the receiver starts: it hands samples to it.
    m_pScheduler = pScheduler;
    m_pScheduler->retain();
    m_bReportedBadDatagram = false;
    m_bReportedFull = false;
    // Made before the receiver opens, because the handler copies the weak pointer and may be
    // called before openReceiver has returned.
    m_self = std::make_shared<AccelerometerSimulation*>(this);
    std::weak_ptr<AccelerometerSimulation*> self(m_self);
    m_pReceiver.reset(
        driver.openReceiver(configuredPort(), kMaxDatagramText,
                            [this, self](const char* data, size_t len) { datagramArrived(data, len, self); }));
    if (!m_pReceiver) {
        // Gives back the scheduler reference and m_self taken above.
        stop();
        return false;
    }
    setInterval(interval);
    return true;
}

int AccelerometerSimulation::getBoundPort() const
{
    return m_pReceiver ? m_pReceiver->getBoundPort() : -1;
}

void AccelerometerSimulation::setInterval(float interval)
{
    if (!m_pScheduler) return;
    // A negative or NaN interval fails the comparison and becomes 0.
    m_pScheduler->scheduleSelector(schedule_selector(AccelerometerSimulation::deliverPending), this,
                                   interval > 0 ? interval : 0.0f, false);
}

void AccelerometerSimulation::stop()
{
    // Deleting the receiver waits for its thread: no datagram arrives after.
    m_pReceiver.reset();
    // Closures still queued hold only the weak pointer and a sample, so they do nothing from here
    // on, even if this object is gone. A later start makes a new pointer, which does not revive
    // them.
    m_self.reset();
    if (m_pScheduler) {
        CCScheduler* scheduler = m_pScheduler;
        m_pScheduler = nullptr;
        scheduler->unscheduleSelector(schedule_selector(AccelerometerSimulation::deliverPending), this);
        scheduler->release();
    }
    m_pending.clear();
    std::lock_guard<std::mutex> lock(m_countMutex);
    // Dropped samples must not count against the next run's bound.
    m_nUndelivered = 0;
}

void AccelerometerSimulation::datagramArrived(const char* data, size_t len,
                                              const std::weak_ptr<AccelerometerSimulation*>& self)
{
    CCAcceleration sample;
    if (!parseDatagram(data, len, &sample)) {
        if (!m_bReportedBadDatagram) {
            m_bReportedBadDatagram = true;
            CCLog("accelerometer simulation: dropped a datagram of %d bytes that is not "
                  "label,timestamp,x,y,z (later ones are dropped silently)",
                  (int)len);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_countMutex);
        if (m_nUndelivered >= kMaxPendingSamples) {
            if (!m_bReportedFull) {
                m_bReportedFull = true;
                CCLog("accelerometer simulation: %d samples wait for the main thread; dropping newer ones "
                      "until it catches up",
                      (int)kMaxPendingSamples);
            }
            return;
        }
        // Accepting a sample rearms the message, so each spell of falling behind is logged once.
        m_bReportedFull = false;
        // Counted and handed over in one step: whoever sees the count (a
        // waiter, the main thread's next tick) finds the sample on its way.
        ++m_nUndelivered;
        m_pScheduler->performFunctionInMainThread([self, sample] {
            if (std::shared_ptr<AccelerometerSimulation*> alive = self.lock()) {
                (*alive)->receive(sample);
            }
        });
    }
    // Signalled after the lock is released, so a woken waiter can take it at once.
    m_arrived.notify_all();
}

void AccelerometerSimulation::receive(const CCAcceleration& sample)
{
    m_pending.push_back(sample);
}

void AccelerometerSimulation::deliverPending(float dt)
{
    (void)dt;
    std::deque<CCAcceleration> samples;
    // Taking the whole queue first keeps the loop below valid if a delivery leads to a change of
    // m_pending.
    samples.swap(m_pending);
    {
        std::lock_guard<std::mutex> lock(m_countMutex);
        // With 5 counted and 3 taken, 2 remain on their way through the scheduler. The clamp keeps
        // the unsigned count from wrapping below zero.
        m_nUndelivered -= samples.size() < m_nUndelivered ? samples.size() : m_nUndelivered;
    }
    for (const CCAcceleration& sample : samples) {
        if (m_pOwner) m_pOwner->deliver(sample);
    }
}

bool AccelerometerSimulation::waitForPending(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_countMutex);
    // The count rises on the receiver's thread, so this can succeed while the main thread itself
    // is the one waiting. A timeout returns whether the count was reached by then.
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_nUndelivered >= count; });
}

size_t AccelerometerSimulation::pendingCount()
{
    std::lock_guard<std::mutex> lock(m_countMutex);
    return m_nUndelivered;
}

}  // namespace basalt
