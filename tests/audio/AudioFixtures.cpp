/*
 * Writes sine-tone sound files, reads OpenAL source state, counts notifications, runs a call on a
 * second thread and gives each test case an effect engine of its own. The two tones are written
 * once for the suite into a directory held by a static pointer, and each case loads them into a
 * new engine. The context that was current is recorded before that engine is built and made
 * current again after the engine is released, so the order within set-up and tear-down matters.
 */
#include "audio/AudioFixtures.h"

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccAngles.h"
#include "basalt/support/CCNotificationCenter.h"

namespace basalt {
namespace test {

bool writeTone(const std::string& path, int format, int channels, int rate, long frames)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<short> samples((size_t)frames * (size_t)channels);
    // Every channel carries the same sample: reckoned once a frame.
    for (long i = 0; i < frames; ++i) {
        // The cast makes the division by the rate a floating-point one. The peak of 8000 stays
        // well inside a short's 32767; at 22050 frames a second one 440 Hz cycle takes about 50
        // frames.
        const short sample = (short)(8000.0 * std::sin(2.0 * kCCPi * 440.0 * (double)i / rate));
        for (int c = 0; c < channels; ++c) samples[(size_t)(i * channels + c)] = sample;
    }
    // This call counts frames, not single samples, so the result compares directly with `frames`
    // whatever the channel count.
    const sf_count_t written = sf_writef_short(file, samples.data(), frames);
    sf_close(file);
    return written == frames;
}

bool writeWav(const std::string& path, int channels, int rate, long frames)
{
    return writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, frames);
}

ALint sourceState(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

ALint sourceBuffer(ALuint source)
{
    ALint buffer = 0;
    alGetSourcei(source, AL_BUFFER, &buffer);
    return buffer;
}

NotificationCount::NotificationCount(const char* name, std::function<void()> onEach)
    : m_name(name)
    , m_onEach(std::move(onEach))
{
    CCNotificationCenter::sharedNotificationCenter()->addObserver(this, callfuncO_selector(NotificationCount::onPost),
                                                                  name, nullptr);
}

NotificationCount::~NotificationCount()
{
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, m_name.c_str());
}

void NotificationCount::onPost(CCObject* object)
{
    (void)object;
    ++heard;
    if (m_onEach) m_onEach();
}

// Members are initialised in declaration order: the promise and its future exist before the thread
// starts and sets the value. The call must not throw, as an exception leaving the thread's
// function ends the program.
CallOnAnotherThread::CallOnAnotherThread(std::function<void()> call)
    : m_future(m_returned.get_future())
    , m_thread([this, call] {
        call();
        m_returned.set_value();
    })
{
}

CallOnAnotherThread::~CallOnAnotherThread()
{
    // Blocks until the call has returned, so a lock that the call waits for must be let go before
    // this object is destroyed.
    m_thread.join();
}

bool CallOnAnotherThread::returns()
{
    return m_future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

TempDir* EffectEngineTest::s_toneDir = nullptr;
bool EffectEngineTest::s_tonesWritten = false;

void EffectEngineTest::SetUpTestSuite()
{
    s_toneDir = new TempDir();
    // 2205 frames at 22050 a second make a tenth of a second. The result is kept and asserted in
    // SetUp, so a failed write fails the cases with a message.
    s_tonesWritten = writeWav(s_toneDir->file("short.wav"), 1, 22050, 2205) &&
                     writeWav(s_toneDir->file("long.wav"), 1, 22050, 22050 * 20);
}

void EffectEngineTest::TearDownTestSuite()
{
    delete s_toneDir;
    s_toneDir = nullptr;
}

void EffectEngineTest::SetUp()
{
    previousContext = alcGetCurrentContext();
    engine = new CDSoundEngine();
    ASSERT_TRUE(engine->functioning());
    ASSERT_EQ(engine->sourceTotal(), CD_SOURCE_LIMIT);
    ASSERT_TRUE(s_tonesWritten) << "the suite's tones were not written in " << s_toneDir->path();
    shortTone = s_toneDir->file("short.wav");
    longTone = s_toneDir->file("long.wav");
    ASSERT_TRUE(engine->loadBuffer(0, shortTone));
    ASSERT_TRUE(engine->loadBuffer(1, longTone));
}

void EffectEngineTest::TearDown()
{
    // Sound sources handed out autoreleased hold the engine.
    CCPoolManager::sharedPoolManager()->pop();
    if (engine) engine->release();
    engine = nullptr;
    // The shared engine's context, when it exists, is current again.
    alcMakeContextCurrent(previousContext);
}

}  // namespace test
}  // namespace basalt
