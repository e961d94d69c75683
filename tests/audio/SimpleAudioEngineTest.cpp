// The audio facade and the platform audio engine behind it: effects loaded
// once and played round-robin, refusals, music calls, mute and volumes; the
// buffer manager's ids; and the whole engine without any output device.

#include <sndfile.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"
#include "audio/manager/CDAudioManager.h"
#include "audio/effects/CDBufferManager.h"
#include "audio/base/CDConfig.h"
#include "audio/effects/CDSoundEngine.h"
#include "audio/effects/CDSoundSource.h"
#include "audio/facade/SimpleAudioEngine.h"
#include "audio/music/AudioStreamPlayer.h"
#include "audio/engine/SimpleAudioEngine.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCTypeInfo.h"

namespace basalt {
namespace test {
namespace {

class AudioFacade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        facade = BasaltAudio::SimpleAudioEngine::sharedEngine();
        platform = basalt::SimpleAudioEngine::sharedEngine();
        ASSERT_TRUE(platform->soundEngine()->functioning());
        effect = dir.file("effect.wav");
        ASSERT_TRUE(writeWav(effect, 1, 22050, 22050 * 2));
        song = dir.file("song.wav");
        ASSERT_TRUE(writeWav(song, 2, 22050, 22050 * 2));
    }
    void TearDown() override
    {
        platform->stopAllEffects();
        platform->stopBackgroundMusic();
        CCPoolManager::sharedPoolManager()->pop();
    }

    BasaltAudio::SimpleAudioEngine* facade = nullptr;
    basalt::SimpleAudioEngine* platform = nullptr;
    TempDir dir;
    std::string effect, song;
};

TEST_F(AudioFacade, SameEffectTwiceIsLoadedOnce)
{
    CDBufferManager* buffers = platform->bufferManager();
    EXPECT_EQ(buffers->bufferForFile(effect, false), -1);
    const unsigned int first = facade->playEffect(effect.c_str());
    const int soundId = buffers->bufferForFile(effect, false);
    ASSERT_GE(soundId, 0);
    const unsigned int second = facade->playEffect(effect.c_str(), true);
    EXPECT_EQ(buffers->bufferForFile(effect, false), soundId);
    EXPECT_NE(first, kCDSoundRefused);
    EXPECT_NE(second, kCDSoundRefused);
    EXPECT_NE(first, second);
    EXPECT_EQ(sourceBuffer(first), sourceBuffer(second));
    ALint looping = 0;
    alGetSourcei(second, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
    platform->unloadEffect(effect);
    EXPECT_EQ(buffers->bufferForFile(effect, false), -1);
    EXPECT_EQ(sourceState(second), AL_STOPPED);
}

// An effect is the file its path names now: one buffer however the path is
// spelled (".", "..", doubled slashes, a symbolic link), found and unloaded
// under any spelling; a link switched to another file loads that file.
TEST_F(AudioFacade, AnEffectIsTheFileItsPathNamesNow)
{
    CDBufferManager* buffers = platform->bufferManager();
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    const std::string link = dir.file("link.wav");
    ASSERT_EQ(symlink(effect.c_str(), link.c_str()), 0);
    const unsigned int first = facade->playEffect(effect.c_str());
    ASSERT_NE(first, kCDSoundRefused);
    const int soundId = buffers->bufferForFile(effect, false);
    ASSERT_GE(soundId, 0);

    const std::string spellings[] = {
        dir.path() + "/./effect.wav", dir.path() + "//effect.wav", dir.file("sub/../effect.wav"), link,
        dir.file("sub/../link.wav"),
    };
    for (const std::string& name : spellings) {
        EXPECT_EQ(buffers->bufferForFile(name, false), soundId) << name;
        facade->preloadEffect(name.c_str());
        const unsigned int played = facade->playEffect(name.c_str());
        ASSERT_NE(played, kCDSoundRefused) << name;
        EXPECT_EQ(sourceBuffer(played), sourceBuffer(first)) << name << " decoded again";
    }

    // The link now leads to the (stereo) song: that is what plays under it,
    // while the effect keeps its buffer.
    ASSERT_EQ(unlink(link.c_str()), 0);
    ASSERT_EQ(symlink(song.c_str(), link.c_str()), 0);
    const unsigned int switched = facade->playEffect(link.c_str());
    ASSERT_NE(switched, kCDSoundRefused);
    EXPECT_NE(buffers->bufferForFile(link, false), soundId);
    ALint channels = 0;
    alGetBufferi((ALuint)sourceBuffer(switched), AL_CHANNELS, &channels);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(buffers->bufferForFile(effect, false), soundId);

    platform->unloadEffect(dir.file("sub/../effect.wav"));
    EXPECT_EQ(buffers->bufferForFile(effect, false), -1);
    platform->unloadEffect(link);
    EXPECT_EQ(buffers->bufferForFile(song, false), -1);
}

TEST_F(AudioFacade, ThirtyThirdEffectReplacesTheFirst)
{
    facade->preloadEffect(effect.c_str());
    std::vector<unsigned int> ids;
    for (int i = 0; i < 33; ++i) ids.push_back(facade->playEffect(effect.c_str()));
    std::vector<unsigned int> first32(ids.begin(), ids.begin() + 32);
    std::sort(first32.begin(), first32.end());
    EXPECT_EQ(std::unique(first32.begin(), first32.end()), first32.end());
    EXPECT_EQ(ids[32], ids[0]);
    EXPECT_EQ(sourceState(ids[32]), AL_PLAYING);
    facade->stopAllEffects();
    EXPECT_EQ(sourceState(ids[5]), AL_STOPPED);
}

TEST_F(AudioFacade, FilesThatCannotBeLoadedAreRefusedAndTriedAgain)
{
    const std::string missing = dir.file("later.wav");
    EXPECT_EQ(facade->playEffect(missing.c_str()), kCDSoundRefused);
    EXPECT_EQ(platform->bufferManager()->bufferForFile(missing, false), -1);
    EXPECT_EQ(platform->soundSourceForFile(missing), nullptr);
    // Written afterwards, the same path loads.
    ASSERT_TRUE(writeWav(missing, 1, 11025, 1000));
    EXPECT_NE(facade->playEffect(missing.c_str()), kCDSoundRefused);
    EXPECT_EQ(facade->playEffect(nullptr), kCDSoundRefused);
    facade->preloadEffect(nullptr);
    facade->playBackgroundMusic(nullptr, true);
    facade->preloadBackgroundMusic(nullptr);
    platform->unloadEffect(missing);
}

TEST_F(AudioFacade, NamesAreFoundAmongTheResources)
{
    const unsigned int id = facade->playEffect("point.mp3");
    EXPECT_NE(id, kCDSoundRefused);
    EXPECT_NE(id, kCDSoundNoSource);
    const std::string full = std::string(getenv("KELMOR_RESOURCES")) + "/point.mp3";
    EXPECT_GE(platform->bufferManager()->bufferForFile(full, false), 0);
}

TEST_F(AudioFacade, EffectControlsAndVolume)
{
    const ALuint id = platform->playEffect(effect, true, 1.25f, 0.5f, 0.5f);
    ALfloat pitch = 0;
    alGetSourcef(id, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 1.25f);
    platform->pauseEffect(id);
    EXPECT_EQ(sourceState(id), AL_PAUSED);
    platform->resumeEffect(id);
    EXPECT_EQ(sourceState(id), AL_PLAYING);
    platform->pauseAllEffects();
    EXPECT_EQ(sourceState(id), AL_PAUSED);
    platform->resumeAllEffects();
    EXPECT_EQ(sourceState(id), AL_PLAYING);
    platform->stopEffect(id);
    EXPECT_EQ(sourceState(id), AL_STOPPED);

    platform->setEffectsVolume(0.4f);
    EXPECT_FLOAT_EQ(platform->effectsVolume(), 0.4f);
    platform->setEffectsVolume(1.0f);

    CDSoundSource* source = platform->soundSourceForFile(effect);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->play());
    platform->unloadEffect(effect);
}

TEST_F(AudioFacade, MusicThroughTheFacade)
{
    facade->preloadBackgroundMusic(song.c_str());
    EXPECT_FALSE(platform->isBackgroundMusicPlaying());
    EXPECT_TRUE(platform->willPlayBackgroundMusic());
    facade->playBackgroundMusic(song.c_str(), true);
    EXPECT_TRUE(platform->isBackgroundMusicPlaying());
    platform->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(platform->backgroundMusicVolume(), 0.5f);
    platform->pauseBackgroundMusic();
    EXPECT_FALSE(platform->isBackgroundMusicPlaying());
    platform->resumeBackgroundMusic();
    EXPECT_TRUE(platform->isBackgroundMusicPlaying());
    platform->rewindBackgroundMusic();
    // Stopping with or without releasing the data is the same.
    for (bool release : {true, false}) {
        facade->playBackgroundMusic(song.c_str(), false);
        EXPECT_TRUE(platform->isBackgroundMusicPlaying());
        facade->stopBackgroundMusic(release);
        EXPECT_FALSE(platform->isBackgroundMusicPlaying());
        EXPECT_NE(platform->audioManager()->backgroundMusic()->audioSourcePlayer(), nullptr);
    }
    platform->playBackgroundMusic(song);
    EXPECT_EQ(platform->audioManager()->backgroundMusic()->numberOfLoops(), -1);
    platform->setBackgroundMusicVolume(1.0f);
}

TEST_F(AudioFacade, MuteAndEnableReachTheManagerOnlyOnAChange)
{
    CDAudioManager* manager = platform->audioManager();
    manager->setMute(true);
    platform->setMute(false);  // already its value: the manager is not told
    EXPECT_TRUE(manager->mute());
    manager->setMute(false);
    platform->setMute(true);
    EXPECT_TRUE(platform->mute());
    EXPECT_TRUE(manager->mute());
    // Muted, effects still play, at gain 0.
    EXPECT_NE(facade->playEffect(effect.c_str()), kCDSoundRefused);
    platform->setMute(false);
    EXPECT_FALSE(manager->mute());

    platform->setEnabled(false);
    EXPECT_FALSE(manager->enabled());
    EXPECT_EQ(facade->playEffect(effect.c_str()), kCDSoundRefused);
    platform->setEnabled(true);
    EXPECT_NE(facade->playEffect(effect.c_str()), kCDSoundRefused);
    platform->unloadEffect(effect);
}

TEST_F(AudioFacade, ClassTypeInfoIsAStableHashOfTheTypeName)
{
    const long expected = (long)getHashCodeByString(typeid(BasaltAudio::SimpleAudioEngine).name());
    EXPECT_EQ(facade->getClassTypeInfo(), expected);
    EXPECT_EQ(facade->getClassTypeInfo(), facade->getClassTypeInfo());
    EXPECT_EQ(BasaltAudio::SimpleAudioEngine::sharedEngine(), facade);
}

// ---------------------------------------------------------------- buffer manager ids

using BufferManager = EffectEngineTest;

TEST_F(BufferManager, IdsAreReusedLastGivenBackFirst)
{
    CDBufferManager* buffers = new CDBufferManager(engine);
    const std::string a = dir.file("a.wav"), b = dir.file("b.wav"), c = dir.file("c.wav");
    for (const std::string& path : {a, b, c}) ASSERT_TRUE(writeWav(path, 1, 8000, 100));
    EXPECT_EQ(buffers->bufferForFile(a, true), 0);
    buffers->releaseBufferForFile(a);
    EXPECT_EQ(buffers->bufferForFile(a, false), -1);
    EXPECT_EQ(buffers->bufferForFile(b, true), 0);
    EXPECT_EQ(buffers->bufferForFile(c, true), 1);

    // A failed file leaves its id on the stack for the next new file.
    const std::string bad = dir.file("bad.wav");
    ASSERT_TRUE(writeText(bad, "bad"));
    EXPECT_EQ(buffers->bufferForFile(bad, true), -1);
    EXPECT_EQ(buffers->bufferForFile(a, true), 2);
    buffers->releaseBufferForFile(dir.file("never.wav"));
    buffers->release();
}

// ---------------------------------------------------------------- no output device at all

// The checks of a child process: each failed one is said on standard error
// and counted; the child exits with the count.
struct ChildChecks
{
    int failures = 0;
    void operator()(bool ok, const char* what)
    {
        if (!ok) {
            fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    }
};

// Run in a fresh child process in which OpenAL finds no driver: the whole
// engine reports not working and every play is refused cleanly.
void playWithoutAnyDevice(const std::string& effectPath, const std::string& songPath)
{
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    ChildChecks check;
    BasaltAudio::SimpleAudioEngine* facade = BasaltAudio::SimpleAudioEngine::sharedEngine();
    basalt::SimpleAudioEngine* platform = basalt::SimpleAudioEngine::sharedEngine();
    check(!platform->soundEngine()->functioning(), "engine reports not working");
    facade->preloadEffect(effectPath.c_str());
    check(facade->playEffect(effectPath.c_str()) == kCDSoundRefused, "effect refused");
    check(facade->playEffect("point.mp3", true) == kCDSoundRefused, "resource effect refused");
    check(platform->soundSourceForFile(effectPath) == nullptr, "no sound source");
    facade->stopAllEffects();
    platform->setEffectsVolume(0.5f);
    check(platform->effectsVolume() == 0.5f, "effects volume kept");
    facade->playBackgroundMusic(songPath.c_str(), true);
    check(!platform->isBackgroundMusicPlaying(), "music not playing");
    platform->pauseBackgroundMusic();
    platform->resumeBackgroundMusic();
    platform->rewindBackgroundMusic();
    facade->stopBackgroundMusic();
    platform->setMute(true);
    platform->setEnabled(false);
    platform->setEnabled(true);
    check(facade->playEffect(effectPath.c_str()) == kCDSoundRefused, "refused after enabling");
    exit(check.failures);
}

// Not a fixture test: the child process must not open OpenAL before the
// driver setting takes effect.
TEST(AudioWithoutDevice, EveryPlayIsRefused)
{
    TempDir dir;
    const std::string effect = dir.file("effect.wav"), song = dir.file("song.wav");
    ASSERT_TRUE(writeWav(effect, 1, 22050, 2205));
    ASSERT_TRUE(writeWav(song, 2, 22050, 22050));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playWithoutAnyDevice(effect, song), ::testing::ExitedWithCode(0), "");
}

// Plays an effect and the music, ends the sound, plays the music again and
// ends once more, as a program that ends and restarts its sound would.
void playEndAndPlayAgain(const std::string& effectPath, const std::string& songPath)
{
    ChildChecks check;
    BasaltAudio::SimpleAudioEngine* facade = BasaltAudio::SimpleAudioEngine::sharedEngine();
    check(facade->playEffect(effectPath.c_str()) != kCDSoundRefused, "the effect plays");
    facade->playBackgroundMusic(songPath.c_str(), true);
    check(basalt::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying(), "the music plays");
    check(AudioStreamPlayer::outputDevice() != nullptr, "the music has its device");

    BasaltAudio::SimpleAudioEngine::end();
    check(AudioStreamPlayer::outputDevice() == nullptr, "the music's device is closed");
    check(CDAudioManager::sharedManagerState() == kAMStateUninitialised, "the manager is gone");

    // Sound used again opens what it needs again.
    facade->playBackgroundMusic(songPath.c_str(), true);
    check(basalt::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying(), "the music plays again");
    check(AudioStreamPlayer::outputDevice() != nullptr, "the music's device is open again");
    check(facade->playEffect(effectPath.c_str()) != kCDSoundRefused, "the effect plays again");
    BasaltAudio::SimpleAudioEngine::end();
    // The players still held by the autorelease pool go after the end.
    CCPoolManager::sharedPoolManager()->pop();
    check(AudioStreamPlayer::outputDevice() == nullptr, "closed after the second end");
    exit(check.failures);
}

// An observer of the manager's start that asks for the engine (to preload
// its effects, say) gets the one engine being made, from any thread and
// without waiting for the start to end. The sound another case started is
// ended first, so that the manager starts under the test's eyes, and ended
// again afterwards: the next use starts it anew.
TEST(AudioStart, ObserversOfTheStartMayAskForTheEngine)
{
    basalt::SimpleAudioEngine::end();
    CCPoolManager::sharedPoolManager()->pop();
    ASSERT_EQ(CDAudioManager::sharedManagerState(), kAMStateUninitialised);
    {
        basalt::SimpleAudioEngine* fromObserver = nullptr;
        bool answered = false;
        std::unique_ptr<CallOnAnotherThread> ask;
        NotificationCount started(kCDN_AudioManagerInitialised, [&] {
            ask.reset(new CallOnAnotherThread([&] { fromObserver = basalt::SimpleAudioEngine::sharedEngine(); }));
            answered = ask->returns();
        });
        basalt::SimpleAudioEngine* engine = basalt::SimpleAudioEngine::sharedEngine();
        ask.reset();
        EXPECT_EQ(started.heard, 1) << "the start is posted once";
        EXPECT_TRUE(answered) << "the engine is given while the start is posted";
        EXPECT_EQ(fromObserver, engine) << "one engine";
    }
    basalt::SimpleAudioEngine::end();
    CCPoolManager::sharedPoolManager()->pop();
}

// Matches an output that does not contain the text.
class Lacks : public ::testing::MatcherInterface<const std::string&>
{
public:
    explicit Lacks(const char* text)
        : m_text(text)
    {
    }
    bool MatchAndExplain(const std::string& output, ::testing::MatchResultListener*) const override
    {
        return output.find(m_text) == std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "lacks \"" << m_text << "\""; }

private:
    std::string m_text;
};

// Each device left open would be reported by the sound library as the
// process exits; ending the sound leaves none.
TEST(AudioEnd, ClosesEveryDeviceAndALaterUseOpensThemAgain)
{
    TempDir dir;
    const std::string effect = dir.file("effect.wav"), song = dir.file("song.wav");
    ASSERT_TRUE(writeWav(effect, 1, 22050, 2205));
    ASSERT_TRUE(writeWav(song, 2, 22050, 22050 * 3));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(playEndAndPlayAgain(effect, song), ::testing::ExitedWithCode(0),
                ::testing::MakeMatcher(new Lacks("not closed")));
}

}  // namespace
}  // namespace test
}  // namespace basalt
