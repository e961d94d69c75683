// The accelerometer simulation: datagrams read field by field within their
// length, real datagrams over loopback delivered on the main thread at the
// set interval with the axes turned to the screen orientation, bad ones
// dropped, and the receiving thread ended cleanly; the simulation's own part
// over a receiver the test drives (the bound on waiting samples, a counted
// sample already on its way to the main thread) and with none installed.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "basalt/director/CCDirector.h"
#include "basalt/view/CCAccelerometer.h"
#include "basalt/view/CCAccelerometerReceiver.h"
#include "basalt/view/CCAccelerometerSimulation.h"
#include "basalt/scheduler/CCScheduler.h"

using namespace basalt;

namespace {

struct Recorder : public CCAccelerometerDelegate
{
    void didAccelerate(CCAcceleration* a) override { samples.push_back(*a); }
    std::vector<CCAcceleration> samples;
};

// Parses from a heap block of exactly the datagram's size, so that a read
// past its end is caught.
bool parse(const std::string& text, CCAcceleration* out)
{
    std::unique_ptr<char[]> block(new char[text.size() ? text.size() : 1]);
    std::memcpy(block.get(), text.data(), text.size());
    return AccelerometerSimulation::parseDatagram(block.get(), text.size(), out);
}

TEST(AccelerometerDatagram, FieldsAreReadWithinTheDatagram)
{
    CCAcceleration a{};
    ASSERT_TRUE(parse("label,1.5,0.1,-0.2,0.98", &a));
    EXPECT_DOUBLE_EQ(a.timestamp, 1.5);
    EXPECT_DOUBLE_EQ(a.x, 0.1);
    EXPECT_DOUBLE_EQ(a.y, -0.2);
    EXPECT_DOUBLE_EQ(a.z, 0.98);

    // Text that is no number reads as 0; further fields are ignored.
    ASSERT_TRUE(parse(",2,abc,3x,,extra,9", &a));
    EXPECT_DOUBLE_EQ(a.timestamp, 2);
    EXPECT_DOUBLE_EQ(a.x, 0);
    EXPECT_DOUBLE_EQ(a.y, 3);
    EXPECT_DOUBLE_EQ(a.z, 0);

    const char* refused[] = {"", "label", "label,1", "label,1,2,3", ",,,", "a,1,nan,2,3", "a,1,2,inf,3"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse(text, &a));
    }
    // A NUL byte ends the text.
    EXPECT_FALSE(parse(std::string("a,1,2\0,3,4", 10), &a));
    EXPECT_FALSE(AccelerometerSimulation::parseDatagram(nullptr, 4, &a));
}

TEST(AccelerometerDatagram, LongDatagramsAreCutTo1023Bytes)
{
    CCAcceleration a{};
    std::string head(1000, 'x');
    // All five fields inside the first 1023 bytes.
    ASSERT_TRUE(parse(head + ",1,2,3,4" + std::string(1000, ','), &a));
    EXPECT_DOUBLE_EQ(a.z, 4);
    // The last field starts past byte 1023: too few fields remain.
    EXPECT_FALSE(parse(std::string(1020, 'x') + ",1,2,3,4", &a));
    // A number cut at byte 1023 keeps only its digits before the cut.
    ASSERT_TRUE(parse(std::string(1014, 'x') + ",1,2,3,456789", &a));
    EXPECT_DOUBLE_EQ(a.z, 45);
}

class AccelerometerOverLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scheduler = CCDirector::sharedDirector()->getScheduler();
        sender = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(sender, 0);
        accelerometer.reset(new CCAccelerometer());
        accelerometer->setDelegate(&recorder);
        ASSERT_NE(accelerometer->getSimulation(), nullptr);
        port = accelerometer->getSimulation()->getBoundPort();
        ASSERT_GT(port, 0);
        // A new timer starts counting at the scheduler's next tick.
        scheduler->update(0);
    }
    void TearDown() override
    {
        accelerometer.reset();
        if (sender >= 0) close(sender);
    }
    void send(const std::string& text)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons((uint16_t)port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(sendto(sender, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  (ssize_t)text.size());
    }
    bool waitFor(size_t n) { return accelerometer->getSimulation()->waitForPending(n, 5000); }

    CCScheduler* scheduler = nullptr;
    Recorder recorder;
    std::unique_ptr<CCAccelerometer> accelerometer;
    int sender = -1;
    int port = 0;
};

TEST_F(AccelerometerOverLoopback, SamplesArriveOnTheMainThreadInOrderAtTheInterval)
{
    accelerometer->setAccelerometerInterval(0.5f);
    scheduler->update(0);
    send("a,1,0.1,0.2,0.3");
    send("b,2,0.4,0.5,0.6");
    ASSERT_TRUE(waitFor(2));
    // Nothing reaches the delegate before the timer fires on this thread.
    EXPECT_TRUE(recorder.samples.empty());
    scheduler->update(0.2f);
    EXPECT_TRUE(recorder.samples.empty());
    scheduler->update(0.4f);
    ASSERT_EQ(recorder.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder.samples[0].timestamp, 1);
    EXPECT_DOUBLE_EQ(recorder.samples[1].x, 0.4);
    EXPECT_DOUBLE_EQ(recorder.samples[1].z, 0.6);
}

TEST_F(AccelerometerOverLoopback, ShortLongAndMalformedDatagramsAreDropped)
{
    send("x");
    send("a,1,2");
    send("not,a,number,at,all");
    send(std::string(2000, 'z'));
    send(std::string(1020, 'q') + ",1,2,3,4");
    send("good,7,0.25,0.5,0.75");
    ASSERT_TRUE(waitFor(2));
    scheduler->update(0.1f);
    // Only the text-but-no-numbers datagram (read as zeros) and the good one.
    ASSERT_EQ(recorder.samples.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder.samples[0].x, 0);
    EXPECT_DOUBLE_EQ(recorder.samples[1].timestamp, 7);
}

TEST_F(AccelerometerOverLoopback, AxesTurnWithTheScreenOrientation)
{
    struct Case
    {
        CCAccelerometerOrientation orientation;
        double x, y;
    };
    // The sample x 0.1, y -0.2. Landscape right is x' = -y, y' = x.
    const Case cases[] = {
        {kCCAccelerometerOrientationPortrait, 0.1, -0.2},
        {kCCAccelerometerOrientationPortraitUpsideDown, -0.1, 0.2},
        {kCCAccelerometerOrientationLandscapeRight, 0.2, 0.1},
        {kCCAccelerometerOrientationLandscapeLeft, -0.2, -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.orientation);
        recorder.samples.clear();
        accelerometer->setScreenOrientation(c.orientation);
        send("label,1.5,0.1,-0.2,0.98");
        ASSERT_TRUE(waitFor(1));
        scheduler->update(0.1f);
        ASSERT_EQ(recorder.samples.size(), 1u);
        EXPECT_DOUBLE_EQ(recorder.samples[0].x, c.x);
        EXPECT_DOUBLE_EQ(recorder.samples[0].y, c.y);
        EXPECT_DOUBLE_EQ(recorder.samples[0].z, 0.98);
        EXPECT_DOUBLE_EQ(recorder.samples[0].timestamp, 1.5);
    }
}

TEST_F(AccelerometerOverLoopback, NoDelegateNoDeliveryAndTheThreadEndsCleanly)
{
    accelerometer->setDelegate(nullptr);
    send("a,1,2,3,4");
    ASSERT_TRUE(waitFor(1));
    scheduler->update(0.1f);
    EXPECT_TRUE(recorder.samples.empty());

    AccelerometerSimulation* sim = accelerometer->getSimulation();
    EXPECT_TRUE(sim->isRunning());
    sim->stop();
    EXPECT_FALSE(sim->isRunning());
    sim->stop();
    // The timer is gone with the thread.
    scheduler->update(0.1f);
}

// A receiver the test drives: what the test hands it reaches the simulation
// as a real receiver's datagrams do, on a thread other than the main one.
CCDatagramHandler s_testHandler;
size_t s_testMaxBytes = 0;

class TestReceiver : public CCAccelerometerReceiver
{
public:
    ~TestReceiver() override { s_testHandler = nullptr; }
    int getBoundPort() const override { return 4242; }
};

CCAccelerometerReceiver* openTestReceiver(int, size_t maxBytes, CCDatagramHandler handler)
{
    s_testMaxBytes = maxBytes;
    s_testHandler = std::move(handler);
    return new TestReceiver();
}

size_t linesWith(const std::string& log, const std::string& text)
{
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

class AccelerometerOverAnotherReceiver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installed = ccAccelerometerDriver();
        scheduler = CCDirector::sharedDirector()->getScheduler();
    }
    void TearDown() override { ccInstallAccelerometerDriver(installed); }

    CCAccelerometerDriver installed;
    CCScheduler* scheduler = nullptr;
    Recorder recorder;
};

TEST_F(AccelerometerOverAnotherReceiver, SamplesPastThePendingBoundAreDroppedWithOneLineUntilDelivery)
{
    CCAccelerometerDriver driver;
    driver.openReceiver = &openTestReceiver;
    ccInstallAccelerometerDriver(driver);
    CCAccelerometer accelerometer;
    accelerometer.setDelegate(&recorder);
    AccelerometerSimulation* sim = accelerometer.getSimulation();
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->getBoundPort(), 4242);
    EXPECT_EQ(s_testMaxBytes, size_t(AccelerometerSimulation::kMaxDatagramText));
    scheduler->update(0);

    const size_t bound = AccelerometerSimulation::kMaxPendingSamples;
    auto sendFrom = [](size_t first, size_t count) {
        std::thread receiving([first, count] {
            for (size_t i = first; i < first + count; ++i) {
                const std::string text = "s," + std::to_string(i) + ",1,2,3";
                s_testHandler(text.data(), text.size());
            }
        });
        receiving.join();
    };
    testing::internal::CaptureStderr();
    sendFrom(0, bound + 10);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sim->pendingCount(), bound);
    EXPECT_EQ(linesWith(log, "wait for the main thread"), 1u) << log;

    scheduler->update(0.1f);
    ASSERT_EQ(recorder.samples.size(), bound);
    EXPECT_DOUBLE_EQ(recorder.samples.front().timestamp, 0);
    EXPECT_DOUBLE_EQ(recorder.samples.back().timestamp, (double)(bound - 1));
    EXPECT_EQ(sim->pendingCount(), 0u);

    // Delivered, the room is back; a second overflow is said again.
    testing::internal::CaptureStderr();
    sendFrom(5000, bound + 1);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(log, "wait for the main thread"), 1u) << log;
    scheduler->update(0.1f);
    ASSERT_EQ(recorder.samples.size(), 2 * bound);
    EXPECT_DOUBLE_EQ(recorder.samples[bound].timestamp, 5000);

    // Stopping ends the receiver: the driver's receiver is gone.
    sim->stop();
    EXPECT_FALSE(sim->isRunning());
    EXPECT_FALSE(s_testHandler);
    EXPECT_EQ(sim->getBoundPort(), -1);
}

// A sample counted as pending is already on its way to the main thread: the
// tick right after the count shows it delivers it, however soon after the
// receiver's thread counted it the main thread looks. Looked at both ways a
// caller can: polling the count (which sees it the moment it changes) and
// waiting for it.
TEST_F(AccelerometerOverAnotherReceiver, ASampleOnceCountedIsDeliveredByTheNextTick)
{
    CCAccelerometerDriver driver;
    driver.openReceiver = &openTestReceiver;
    ccInstallAccelerometerDriver(driver);
    struct Case
    {
        const char* name;
        bool (*counted)(AccelerometerSimulation*);
    };
    const Case cases[] = {
        {"polled",
         [](AccelerometerSimulation* sim) {
             const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             while (sim->pendingCount() == 0) {
                 if (std::chrono::steady_clock::now() > deadline) return false;
             }
             return true;
         }},
        {"waited for", [](AccelerometerSimulation* sim) { return sim->waitForPending(1, 5000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.samples.clear();
        CCAccelerometer accelerometer;
        accelerometer.setDelegate(&recorder);
        AccelerometerSimulation* sim = accelerometer.getSimulation();
        ASSERT_NE(sim, nullptr);
        scheduler->update(0);

        // Each sample comes from a thread of its own, as the first sample
        // of a receiver does: its first hand-off is the slowest.
        const int kSamples = 50;
        for (int i = 0; i < kSamples; ++i) {
            std::thread receiving([i] {
                const std::string text = "s," + std::to_string(i) + ",1,2,3";
                s_testHandler(text.data(), text.size());
            });
            bool counted = c.counted(sim);
            if (counted) scheduler->update(0.1f);
            receiving.join();
            if (!counted || recorder.samples.size() != (size_t)(i + 1)) {
                FAIL() << "sample " << i << ": " << (counted ? "counted" : "never counted") << ", "
                       << recorder.samples.size() << " delivered";
            }
        }
        EXPECT_EQ(sim->pendingCount(), 0u);
        EXPECT_DOUBLE_EQ(recorder.samples.back().timestamp, kSamples - 1);
    }
}

TEST_F(AccelerometerOverAnotherReceiver, WithoutAReceiverDriverNothingStartsAndOneLineSaysWhy)
{
    ccInstallAccelerometerDriver(CCAccelerometerDriver());
    struct Case
    {
        const char* name;
        void (*use)(CCAccelerometer&, CCAccelerometerDelegate*);
    };
    const Case cases[] = {
        {"a delegate", [](CCAccelerometer& a, CCAccelerometerDelegate* d) { a.setDelegate(d); }},
        {"an interval", [](CCAccelerometer& a, CCAccelerometerDelegate*) { a.setAccelerometerInterval(0.25f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCAccelerometer accelerometer;
        testing::internal::CaptureStderr();
        c.use(accelerometer, &recorder);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(accelerometer.getSimulation(), nullptr);
        EXPECT_EQ(linesWith(log, "no platform backend in this program: the accelerometer's receiver"), 1u) << log;
        // Tried once: a later use asks no more.
        testing::internal::CaptureStderr();
        accelerometer.setAccelerometerInterval(0.5f);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // The backend's driver, installed again, starts a receiver.
    ccInstallAccelerometerDriver(installed);
    CCAccelerometer accelerometer;
    accelerometer.setDelegate(&recorder);
    ASSERT_NE(accelerometer.getSimulation(), nullptr);
    EXPECT_GT(accelerometer.getSimulation()->getBoundPort(), 0);
}

TEST(AccelerometerSimulationPort, APortInUseIsReportedAndNothingRuns)
{
    CCAccelerometer first;
    Recorder recorder;
    first.setDelegate(&recorder);
    ASSERT_NE(first.getSimulation(), nullptr);
    AccelerometerSimulation::setPort(first.getSimulation()->getBoundPort());
    CCAccelerometer second;
    second.setDelegate(&recorder);
    EXPECT_EQ(second.getSimulation(), nullptr);
    AccelerometerSimulation::setPort(-1);
    EXPECT_EQ(AccelerometerSimulation::configuredPort(), 0);
}

}  // namespace
