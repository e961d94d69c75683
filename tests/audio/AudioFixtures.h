#pragma once
// Sound files written by the tests, and an effect engine of the test's own.

#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "audio/effects/CDSoundEngine.h"
#include "support/TestFiles.h"

namespace basalt {
namespace test {

// Writes a sine tone with the decoder library; `format` is a full
// container | sample-type | endianness value. True when written.
bool writeTone(const std::string& path, int format, int channels, int rate, long frames);
// A 16-bit little-endian PCM WAV tone.
bool writeWav(const std::string& path, int channels, int rate, long frames);

// The OpenAL state of a source.
ALint sourceState(ALuint source);
ALint sourceBuffer(ALuint source);

// Counts the posts of one notification while it lives, and runs the
// action, if any, at each.
class NotificationCount : public CCObject
{
public:
    explicit NotificationCount(const char* name, std::function<void()> onEach = nullptr);
    ~NotificationCount() override;
    void onPost(CCObject* object);

    int heard = 0;

private:
    std::string m_name;
    std::function<void()> m_onEach;
};

// A call run on a thread of its own, for checking that it is not held up
// by a lock of the thread that starts it. The thread is joined when the
// object goes.
class CallOnAnotherThread
{
public:
    explicit CallOnAnotherThread(std::function<void()> call);
    ~CallOnAnotherThread();
    // Whether the call returns, waiting for it up to a bound far beyond
    // what a call that only takes a lock needs: one held up by a lock of
    // the waiting thread goes on only once that lock is let go, after the
    // bound.
    bool returns();

private:
    std::promise<void> m_returned;
    std::future<void> m_future;
    std::thread m_thread;
};

// A fresh effect engine (on the null output device) with a short mono
// tone loaded as sound 0 and a long one as sound 1. Whatever engine was
// current before gets its context back afterwards. The two tone files are
// written once for the suite (the long one is twenty seconds of sound) and
// only read by its cases.
class EffectEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    ALuint play(int soundId, bool loop = false) { return engine->playSound(soundId, 0, 1.0f, 0.0f, 1.0f, loop); }

    CDSoundEngine* engine = nullptr;
    ALCcontext* previousContext = nullptr;
    TempDir dir;
    std::string shortTone, longTone;

private:
    static TempDir* s_toneDir;
    static bool s_tonesWritten;
};

}  // namespace test
}  // namespace basalt
