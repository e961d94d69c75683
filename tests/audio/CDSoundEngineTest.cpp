// The effect engine on OpenAL's null output: source choice, refusals,
// source properties, buffer table, gain and mute, groups, and unloading.

#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"
#include "audio/effects/CDBufferManager.h"
#include "audio/effects/CDSoundEngine.h"
#include "audio/effects/CDSoundSource.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCString.h"
#include "basalt/director/CCDirector.h"
#include "basalt/scheduler/CCScheduler.h"

namespace basalt {
namespace test {
namespace {

using SoundEngine = EffectEngineTest;

// One frame of the director's scheduler, which runs what other threads
// handed over.
void tick()
{
    CCDirector::sharedDirector()->getScheduler()->update(0.0f);
}

TEST_F(SoundEngine, PlaysTakeSourcesRoundRobinWhetherOrNotTheyStillSound)
{
    std::vector<ALuint> ids;
    for (int i = 0; i < 33; ++i) ids.push_back(play(1));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(ids[i], engine->sourceNameAtIndex(i)) << i;
    EXPECT_EQ(ids[32], engine->sourceNameAtIndex(0));
    EXPECT_EQ(sourceState(ids[32]), AL_PLAYING);
}

TEST_F(SoundEngine, PlaySetsPitchPanGainAndLoopOnTheSource)
{
    const ALuint id = engine->playSound(1, 0, 1.5f, -0.5f, 0.25f, true);
    ASSERT_EQ(engine->sourceIndexForName(id), 0);
    ALfloat pitch = 0, gain = 0, position[3] = {9, 9, 9};
    ALint looping = 0;
    alGetSourcef(id, AL_PITCH, &pitch);
    alGetSourcef(id, AL_GAIN, &gain);
    alGetSourcefv(id, AL_POSITION, position);
    alGetSourcei(id, AL_LOOPING, &looping);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(position[0], -0.5f);
    EXPECT_FLOAT_EQ(position[1], 0.0f);
    EXPECT_FLOAT_EQ(position[2], 0.0f);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_EQ(sourceState(id), AL_PLAYING);
    EXPECT_EQ(engine->lastErrorCode(), AL_NO_ERROR);

    // The next play on the same source resets what it sets.
    for (int i = 1; i < 32; ++i) play(0);
    ASSERT_EQ(play(0), id);
    alGetSourcei(id, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
}

TEST_F(SoundEngine, RefusesWhatCannotPlay)
{
    TempDir other;
    const std::string broken = other.file("broken.wav");
    ASSERT_TRUE(writeText(broken, "not a sound"));
    EXPECT_FALSE(engine->loadBuffer(2, broken));
    EXPECT_EQ(play(2), kCDSoundRefused);   // failed load
    EXPECT_EQ(play(3), kCDSoundRefused);   // never loaded
    EXPECT_EQ(play(-1), kCDSoundRefused);  // outside the table
    EXPECT_EQ(play(1000), kCDSoundRefused);
    EXPECT_EQ(engine->playSound(0, 1, 1, 0, 1, false), kCDSoundRefused);  // no such group
    EXPECT_EQ(engine->playSound(0, -1, 1, 0, 1, false), kCDSoundRefused);

    engine->setEnabled(false);
    EXPECT_EQ(play(0), kCDSoundRefused);
    engine->setEnabled(true);
    EXPECT_NE(play(0), kCDSoundRefused);
}

TEST_F(SoundEngine, SilencedGroupRefusesUntilSetBack)
{
    const ALuint playing = play(1, true);
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(sourceState(playing), AL_STOPPED);
    EXPECT_EQ(play(0), kCDSoundRefused);
    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_NE(play(0), kCDSoundRefused);
    // Invalid groups are ignored.
    engine->setSourceGroupEnabled(7, true);
    EXPECT_FALSE(engine->sourceGroupEnabled(7));
}

TEST_F(SoundEngine, NonInterruptibleGroupWithEverySourceBusyHasNoSource)
{
    const int counts[] = {30, 2};
    engine->defineSourceGroups(counts, 2);
    ASSERT_EQ(engine->sourceGroupTotal(), 2);
    engine->setSourceGroupNonInterruptible(1, true);
    const ALuint first = engine->playSound(1, 1, 1, 0, 1, true);
    const ALuint second = engine->playSound(1, 1, 1, 0, 1, true);
    EXPECT_EQ(first, engine->sourceNameAtIndex(30));
    EXPECT_EQ(second, engine->sourceNameAtIndex(31));
    EXPECT_EQ(engine->playSound(1, 1, 1, 0, 1, true), kCDSoundNoSource);
    engine->stopSound(first);
    EXPECT_EQ(engine->playSound(1, 1, 1, 0, 1, true), first);
    // The other group is untouched.
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), engine->sourceNameAtIndex(0));
}

TEST_F(SoundEngine, GroupDefinitionsBeyondTheSourcesAreRefused)
{
    const int tooMany[] = {20, 20};
    engine->defineSourceGroups(tooMany, 2);
    EXPECT_EQ(engine->sourceGroupTotal(), 1);
    const int negative[] = {-1};
    engine->defineSourceGroups(negative, 1);
    EXPECT_EQ(engine->sourceGroupTotal(), 1);

    // From an array: anything that is not a number counts 0.
    CCArray* definitions = CCArray::create();
    definitions->addObject(CCInteger::create(4));
    definitions->addObject(CCString::create("x"));
    definitions->addObject(CCInteger::create(2));
    engine->defineSourceGroups(definitions);
    ASSERT_EQ(engine->sourceGroupTotal(), 3);
    EXPECT_EQ(engine->playSound(0, 1, 1, 0, 1, false), kCDSoundNoSource);
    EXPECT_EQ(engine->playSound(0, 2, 1, 0, 1, false), engine->sourceNameAtIndex(4));
}

TEST_F(SoundEngine, LockedSourceIsSkipped)
{
    for (int i = 0; i < 5; ++i) play(0);
    CDSoundSource* held = engine->soundSourceForSound(0, 0);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->sourceIndex(), 5);
    held->retain();
    EXPECT_EQ(play(0), engine->sourceNameAtIndex(6));
    // 25 more plays go round to 4, then past the held 5 to 6.
    for (int i = 0; i < 25; ++i) play(0);
    EXPECT_EQ(play(0), engine->sourceNameAtIndex(0));
    for (int i = 0; i < 3; ++i) play(0);
    EXPECT_EQ(play(0), engine->sourceNameAtIndex(4));
    EXPECT_EQ(play(0), engine->sourceNameAtIndex(6));
    // Released, it takes its turn again.
    held->release();
    CCPoolManager::sharedPoolManager()->pop();
    for (int i = 0; i < 30; ++i) play(0);
    EXPECT_EQ(play(0), engine->sourceNameAtIndex(5));
}

TEST_F(SoundEngine, BufferTableGrowsInStepsOfSixteen)
{
    EXPECT_EQ(engine->bufferTotal(), 64);
    ASSERT_TRUE(engine->loadBuffer(64, shortTone));
    EXPECT_EQ(engine->bufferTotal(), 80);
    ASSERT_TRUE(engine->loadBuffer(100, shortTone));
    EXPECT_EQ(engine->bufferTotal(), 112);
    EXPECT_NE(play(100), kCDSoundRefused);
    EXPECT_FALSE(engine->loadBuffer(-1, shortTone));
    EXPECT_FALSE(engine->loadBufferFromData(5, nullptr, AL_FORMAT_MONO16, 0, 22050));
    EXPECT_EQ(play(5), kCDSoundRefused);
}

TEST_F(SoundEngine, BufferFacts)
{
    EXPECT_EQ(engine->bufferSizeInBytes(0), 4410);
    EXPECT_EQ(engine->bufferFrequencyInHertz(0), 22050);
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(0), 0.1f);
    EXPECT_EQ(engine->bufferSizeInBytes(9), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(-3), -1);
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(200), -1.0f);
    std::vector<unsigned char> stereo8(2000, 128);
    ASSERT_TRUE(engine->loadBufferFromData(4, stereo8.data(), AL_FORMAT_STEREO8, 2000, 1000));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(4), 1.0f);
}

TEST_F(SoundEngine, MasterGainSurvivesMute)
{
    engine->setMasterGain(0.5f);
    engine->setMute(true);
    ALfloat listener = 1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    engine->setMasterGain(0.8f);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.8f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.8f);
    EXPECT_TRUE(engine->getGainWorks());
}

TEST_F(SoundEngine, TransportOfOneSoundAndOfAll)
{
    const ALuint a = play(1, true);
    const ALuint b = play(1, true);
    engine->pauseSound(a);
    EXPECT_EQ(sourceState(a), AL_PAUSED);
    engine->resumeSound(a);
    EXPECT_EQ(sourceState(a), AL_PLAYING);
    engine->stopSound(b);
    engine->resumeSound(b);  // only paused sounds resume
    EXPECT_EQ(sourceState(b), AL_STOPPED);
    engine->pauseAllSounds();
    EXPECT_EQ(sourceState(a), AL_PAUSED);
    engine->resumeAllSounds();
    EXPECT_EQ(sourceState(a), AL_PLAYING);
    EXPECT_EQ(sourceState(b), AL_STOPPED);
    engine->setEnabled(false);
    EXPECT_EQ(sourceState(a), AL_STOPPED);
    // Ids that are no source are harmless.
    engine->stopSound(kCDSoundRefused);
    engine->resumeSound(kCDSoundNoSource);
}

// A buffer is never deleted under a source that holds it: unloading stops
// and detaches every holder first, including one whose buffer was attached
// outside a recorded play, and the sound can be loaded again afterwards.
TEST_F(SoundEngine, UnloadingStopsAndDetachesEverySourceHoldingTheBuffer)
{
    const ALuint played = play(1, true);
    ASSERT_EQ(sourceState(played), AL_PLAYING);
    CDSoundSource* held = engine->soundSourceForSound(1, 0);
    ASSERT_NE(held, nullptr);
    held->retain();
    held->setLooping(true);
    ASSERT_TRUE(held->play());
    // Attached by hand, not through a play the engine recorded.
    const ALuint stray = engine->sourceNameAtIndex(20);
    ALint bufferName = sourceBuffer(played);
    alSourcei(stray, AL_BUFFER, bufferName);
    alSourcePlay(stray);

    ASSERT_TRUE(engine->unloadBuffer(1));
    for (ALuint source : {played, held->sourceId(), stray}) {
        EXPECT_EQ(sourceState(source), AL_STOPPED) << source;
        EXPECT_EQ(sourceBuffer(source), 0) << source;
    }
    EXPECT_FALSE(engine->validateBufferId(1));
    EXPECT_EQ(play(1), kCDSoundRefused);
    ASSERT_TRUE(engine->loadBuffer(1, longTone));
    EXPECT_NE(play(1), kCDSoundRefused);
    EXPECT_FALSE(engine->unloadBuffer(500));
    held->release();
}

// Reloading a sound id replaces the buffer the same way.
TEST_F(SoundEngine, ReloadingAPlayingSoundReplacesItSafely)
{
    const ALuint id = play(1, true);
    ASSERT_TRUE(engine->loadBuffer(1, shortTone));
    EXPECT_EQ(sourceState(id), AL_STOPPED);
    EXPECT_EQ(engine->bufferSizeInBytes(1), 4410);
}

TEST_F(SoundEngine, PlayWithoutAContextPostsBadContext)
{
    NotificationCount badContext(kCDN_BadAlContext);
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(play(0), kCDSoundNoSource);
    alcMakeContextCurrent(engine->openALContext());
    EXPECT_EQ(badContext.heard, 1);
    EXPECT_NE(play(0), kCDSoundNoSource);
}

// Its observer may take seconds bringing the context back (the audio
// manager retries the session): meanwhile another thread still gets at the
// buffer table, so the notification comes with the load lock let go.
TEST_F(SoundEngine, BadContextIsPostedWithTheLoadLockLetGo)
{
    std::unique_ptr<CallOnAnotherThread> question;
    bool answered = false;
    NotificationCount badContext(kCDN_BadAlContext, [&] {
        question.reset(new CallOnAnotherThread([this] { engine->validateBufferId(0); }));
        answered = question->returns();
    });
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(play(0), kCDSoundNoSource);
    alcMakeContextCurrent(engine->openALContext());
    question.reset();
    EXPECT_EQ(badContext.heard, 1);
    EXPECT_TRUE(answered);
}

// The bulk loader fills the requested ids on its own thread; the
// completion is handed to the main thread through the scheduler.
TEST_F(SoundEngine, AsynchronousLoadFillsEveryRequestAndPostsCompletion)
{
    NotificationCount listener(kCDN_AsynchLoadComplete);
    CCArray* requests = CCArray::create();
    for (int id : {5, 70}) {
        auto* request = new CDBufferLoadRequest(id, shortTone);
        requests->addObject(request);
        request->release();
    }
    auto* broken = new CDBufferLoadRequest(6, dir.file("missing.wav"));
    requests->addObject(broken);
    broken->release();

    engine->loadBuffersAsynchronously(requests);
    EXPECT_EQ(engine->bufferTotal(), 80);  // grown before the thread starts
    // The loader does a bounded amount of work; wait for it, not for time.
    for (int spin = 0; listener.heard == 0 && spin < 10000000; ++spin) {
        tick();
        std::this_thread::yield();
    }
    EXPECT_EQ(listener.heard, 1);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(engine->validateBufferId(5));
    EXPECT_TRUE(engine->validateBufferId(70));
    EXPECT_FALSE(engine->validateBufferId(6));
    EXPECT_NE(play(70), kCDSoundRefused);
    tick();
    EXPECT_EQ(listener.heard, 1);
}

// The ThreadSanitizer build checks this one: the main thread asks about and
// plays the sounds while the loader thread fills and replaces them.
TEST_F(SoundEngine, PlaysAndQuestionsWhileTheLoaderReplacesBuffers)
{
    ASSERT_TRUE(engine->loadBuffer(5, shortTone));
    NotificationCount listener(kCDN_AsynchLoadComplete);
    CCArray* requests = CCArray::create();
    for (int round = 0; round < 8; ++round) {
        for (int id : {5, 9}) {
            auto* request = new CDBufferLoadRequest(id, shortTone);
            requests->addObject(request);
            request->release();
        }
    }
    engine->loadBuffersAsynchronously(requests);
    for (int spin = 0; listener.heard == 0 && spin < 10000000; ++spin) {
        if (engine->validateBufferId(5)) {
            EXPECT_GT(engine->bufferSizeInBytes(5), 0);
        }
        // Refused while a buffer is being replaced, never bound half-made.
        EXPECT_NE(play(spin % 2 ? 5 : 9), kCDSoundNoSource);
        tick();
    }
    EXPECT_EQ(listener.heard, 1);
    EXPECT_TRUE(engine->validateBufferId(5));
    EXPECT_TRUE(engine->validateBufferId(9));
}

// ---------------------------------------------------------------- without a working output

ALCdevice* openMissingDevice()
{
    return alcOpenDevice("no such output device");
}

// A loopback device opens, but a context without its output format cannot
// be made: the engine must not count that as a start.
ALCdevice* openContextlessDevice()
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open ? open(nullptr) : nullptr;
}

TEST(SoundEngineWithoutOutput, NoDeviceOrNoContextMeansNotFunctioning)
{
    TempDir dir;
    const std::string tone = dir.file("tone.wav");
    ASSERT_TRUE(writeWav(tone, 1, 22050, 100));
    for (SoundDevice::Opener opener : {&openMissingDevice, &openContextlessDevice}) {
        ALCcontext* before = alcGetCurrentContext();
        CDSoundEngine* engine = new CDSoundEngine(SoundDevice{opener});
        EXPECT_FALSE(engine->functioning());
        EXPECT_EQ(engine->openALContext(), nullptr);
        EXPECT_EQ(engine->sourceTotal(), 0);
        EXPECT_EQ(engine->sourceGroupTotal(), 0);
        EXPECT_FALSE(engine->loadBuffer(0, tone));
        EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kCDSoundRefused);
        EXPECT_EQ(engine->soundSourceForSound(0, 0), nullptr);
        engine->setMasterGain(0.3f);
        EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
        engine->stopAllSounds();
        engine->release();
        EXPECT_EQ(alcGetCurrentContext(), before);
    }
}

}  // namespace
}  // namespace test
}  // namespace basalt
