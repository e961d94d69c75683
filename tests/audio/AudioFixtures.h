#pragma once
// Sound files written by the tests, and an effect engine of the test's own.

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

#include <gtest/gtest.h>

#include "audio/CDSoundEngine.h"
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

// Counts the posts of one notification while it lives.
class NotificationCount : public CCObject
{
public:
    explicit NotificationCount(const char* name);
    ~NotificationCount() override;
    void onPost(CCObject* object);

    int heard = 0;

private:
    std::string m_name;
};

// A fresh effect engine (on the null output device) with a short mono
// tone loaded as sound 0 and a long one as sound 1. Whatever engine was
// current before gets its context back afterwards.
class EffectEngineTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ALuint play(int soundId, bool loop = false) { return engine->playSound(soundId, 0, 1.0f, 0.0f, 1.0f, loop); }

    CDSoundEngine* engine = nullptr;
    ALCcontext* previousContext = nullptr;
    TempDir dir;
    std::string shortTone, longTone;
};

}  // namespace test
}  // namespace basalt
