// The audio manager: session modes, the background-music channel on the
// streaming player, mute and enable fan-out, interruptions and a lost
// OpenAL context.

#include <AL/alc.h>
#include <sndfile.h>

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"
#include "audio/manager/CDAudioManager.h"
#include "audio/modifiers/CDPropertyModifier.h"
#include "audio/effects/CDSoundEngine.h"
#include "audio/device/AudioSession.h"
#include "audio/music/AudioStreamPlayer.h"
#include "basalt/base/CCAutoreleasePool.h"

namespace basalt {
namespace test {
namespace {

// Shared by the cases that install countRetryWait, and not cleared by the fixture: a case that
// reads it sets it to zero first.
int s_retryWaits = 0;
// Stands in for the manager's wait between activation tries. It returns at once, so the retries
// cost no real time, and it checks that half a second was asked for on each.
void countRetryWait(float seconds)
{
    EXPECT_FLOAT_EQ(seconds, 0.5f);
    ++s_retryWaits;
}

// The manager is one shared object, so whatever a case changes outlives that case. TearDown puts
// back the settings listed there; the mode and the engine's master gain are not among them, and
// cases that change those restore them themselves.
class AudioManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shared, not owned: the fixture never releases it.
        manager = CDAudioManager::sharedManager();
        ASSERT_TRUE(manager->soundEngine()->functioning());
        // The interruption cases act on the session and then look at the manager, which hears of
        // the change as the session's delegate.
        AudioSession::sharedSession()->setDelegate(manager);
        song = dir.file("song.wav");
        other = dir.file("other.wav");
        // Three seconds: more than the player queues at once.
        ASSERT_TRUE(writeWav(song, 2, 22050, 22050 * 3));
        ASSERT_TRUE(writeWav(other, 1, 22050, 22050));
    }
    void TearDown() override
    {
        // The music stops first, so the volume, mute and enable settings put back below act on a
        // channel that is no longer playing.
        manager->stopBackgroundMusic();
        manager->setMute(false);
        manager->setEnabled(true);
        manager->backgroundMusic()->setVolume(1.0f);
        manager->setBackgroundMusicCompletionListener(nullptr, nullptr);
        manager->setResignBehavior(kAMRBDoNothing, false);
        AudioSession::sharedSession()->reset();
        CDAudioManager::setRetryWait(nullptr);
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Asks the channel afresh on each call, because loading another file can change the player and
    // an unreadable file leaves none. Cases that go on to use the result check it for null first.
    AudioStreamPlayer* player() { return manager->backgroundMusic()->audioSourcePlayer(); }

    CDAudioManager* manager = nullptr;
    TempDir dir;
    std::string song, other;
};

// Reads the shared manager as it stands, so it holds only while the cases run before it have put
// the default mode back.
TEST_F(AudioManager, DefaultModeOnAPhoneWithoutOtherAudioPlaysMusic)
{
    EXPECT_EQ(CDAudioManager::sharedManagerState(), kAMStateInitialised);
    EXPECT_EQ(manager->mode(), kAMM_FxPlusMusicIfNoOtherAudio);
    EXPECT_TRUE(manager->willPlayBackgroundMusic());
    EXPECT_EQ(manager->audioSessionCategory(), kAudioSessionCategorySoloAmbient);
    EXPECT_FALSE(manager->isOtherAudioPlaying());
    EXPECT_FALSE(manager->isDeviceMuted());
    // Channel 0 is the music channel and channel 1 a second one that is not marked as music. An
    // index past those two gives null.
    EXPECT_EQ(manager->audioSourceForChannel(0), manager->backgroundMusic());
    EXPECT_TRUE(manager->backgroundMusic()->backgroundMusic());
    EXPECT_FALSE(manager->audioSourceForChannel(1)->backgroundMusic());
    EXPECT_EQ(manager->audioSourceForChannel(2), nullptr);
}

TEST_F(AudioManager, ModesChooseCategoryAndMusic)
{
    struct Case
    {
        tAudioManagerMode mode;
        bool otherAudio;
        const char* category;
        bool music;
    };
    // kAMM_FxPlusMusicIfNoOtherAudio appears twice because its outcome turns on the other-audio
    // flag: solo ambient with music when nothing else plays, ambient without music when something
    // does. The value cast from 9 is expected to act as effects only.
    const Case cases[] = {
        {kAMM_FxOnly, false, kAudioSessionCategoryAmbient, false},
        {kAMM_FxPlusMusic, true, kAudioSessionCategorySoloAmbient, true},
        {kAMM_FxPlusMusicIfNoOtherAudio, false, kAudioSessionCategorySoloAmbient, true},
        {kAMM_FxPlusMusicIfNoOtherAudio, true, kAudioSessionCategoryAmbient, false},
        {kAMM_MediaPlayback, true, kAudioSessionCategoryPlayback, true},
        {kAMM_PlayAndRecord, false, kAudioSessionCategoryPlayAndRecord, true},
        {tAudioManagerMode(9), true, kAudioSessionCategoryAmbient, false},
    };
    for (const Case& c : cases) {
        // The flag is set before the mode, since the choice made in setMode depends on it.
        AudioSession::sharedSession()->setOtherAudioPlaying(c.otherAudio);
        manager->setMode(c.mode);
        EXPECT_EQ(manager->audioSessionCategory(), c.category) << c.mode;
        EXPECT_EQ(AudioSession::sharedSession()->category(), c.category) << c.mode;
        EXPECT_EQ(manager->willPlayBackgroundMusic(), c.music) << c.mode;
    }
    // TearDown does not touch the mode, so the case returns to the default here, again with the
    // flag first.
    AudioSession::sharedSession()->setOtherAudioPlaying(false);
    manager->setMode(kAMM_FxPlusMusicIfNoOtherAudio);
}

// With another app's music playing, the track is loaded but never played.
TEST_F(AudioManager, OtherAudioAtStartKeepsOurMusicSilent)
{
    AudioSession::sharedSession()->setOtherAudioPlaying(true);
    manager->setMode(kAMM_FxPlusMusicIfNoOtherAudio);
    manager->playBackgroundMusic(song, true);
    EXPECT_EQ(manager->backgroundMusic()->state(), CDLongAudioSource::kLAS_Loaded);
    // A player exists, so the silence comes from the mode and not from a failed load, which would
    // leave null here.
    EXPECT_NE(player(), nullptr);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // A pause and resume pair must not become a way to start music that was never allowed to play.
    manager->pauseBackgroundMusic();
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    AudioSession::sharedSession()->setOtherAudioPlaying(false);
    manager->setMode(kAMM_FxPlusMusicIfNoOtherAudio);
}

TEST_F(AudioManager, PlayPauseResumeStopRewind)
{
    manager->playBackgroundMusic(song, false);
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_EQ(player()->numberOfLoops(), 0);
    // The song has 66150 frames at 22050 a second, which gives 3.0 seconds.
    EXPECT_NEAR(player()->duration(), 3.0, 1e-6);

    manager->pauseBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager->backgroundMusic()->paused());
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    // Moves well away from the start, so that the rewind below has something to undo. The music is
    // playing meanwhile, hence the tolerance of 0.05 seconds.
    player()->setCurrentTime(1.5);
    EXPECT_NEAR(player()->currentTime(), 1.5, 0.05);
    manager->rewindBackgroundMusic();
    EXPECT_NEAR(player()->currentTime(), 0.0, 0.05);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    manager->stopBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    // Resume only follows a pause.
    manager->resumeBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    manager->playBackgroundMusic(song, true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    // Looping shows as -1 loops on the player, where the play without looping above gave 0.
    EXPECT_EQ(player()->numberOfLoops(), -1);
}

TEST_F(AudioManager, SamePathTwiceRestartsWithoutReloading)
{
    manager->playBackgroundMusic(song, true);
    AudioStreamPlayer* first = player();
    ASSERT_NE(first, nullptr);
    // Without this seek the position would be near zero anyway, and the check below could not tell
    // a restart from a play that did nothing.
    first->setCurrentTime(2.0);
    manager->playBackgroundMusic(song, true);
    // The same pointer shows that the player was kept and only its position went back.
    EXPECT_EQ(player(), first);
    EXPECT_NEAR(player()->currentTime(), 0.0, 0.05);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());

    manager->playBackgroundMusic(other, false);
    EXPECT_NE(manager->backgroundMusic()->audioSourceFilePath(), song);
    EXPECT_NEAR(player()->duration(), 1.0, 1e-6);
}

// The song streams: a few buffers are decoded ahead, never the whole file.
TEST_F(AudioManager, MusicStreamsAFewBuffersAhead)
{
    manager->playBackgroundMusic(song, false);
    ASSERT_NE(player(), nullptr);
    // The most frames the player may hold at once: its number of buffers times the frames in each.
    const long long ahead = AudioStreamPlayer::kBufferCount * AudioStreamPlayer::kFramesPerBuffer;
    // Guards the test itself: if the queue could hold all 66150 frames of the song, the limits
    // below would prove nothing about streaming.
    EXPECT_LT(ahead, 22050 * 3);
    // Ten updates of a sixtieth of a second cover about a sixth of a second of game time; the
    // queue must keep within its limit after each.
    for (int frame = 0; frame < 10; ++frame) {
        player()->update(1.0f / 60);
        EXPECT_LE(player()->framesQueued(), ahead);
    }
    // Allows for the first filling of the queue and at most one more queue's worth of refills.
    EXPECT_LE(player()->framesDecoded(), ahead * 2);
    EXPECT_GT(player()->framesQueued(), 0);
}

TEST_F(AudioManager, VolumeAndMuteFanOut)
{
    manager->playBackgroundMusic(song, true);
    ASSERT_NE(player(), nullptr);
    manager->backgroundMusic()->setVolume(0.3f);
    EXPECT_FLOAT_EQ(player()->volume(), 0.3f);
    // A gain other than 1, so that the check after unmuting shows this very value surviving the
    // mute.
    manager->soundEngine()->setMasterGain(0.6f);

    manager->setMute(true);
    EXPECT_TRUE(manager->soundEngine()->mute());
    EXPECT_FLOAT_EQ(player()->volume(), 0.0f);
    // Muting silences the player but leaves the channel's own volume at 0.3, which is the value
    // that unmuting gives back to the player.
    EXPECT_FLOAT_EQ(manager->backgroundMusic()->volume(), 0.3f);
    // Starts at 1 so that a query which wrote nothing could not pass as silence.
    ALfloat listener = 1;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    // Muted, a new play does not start the music.
    manager->stopBackgroundMusic();
    manager->playBackgroundMusic(song, true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());

    manager->setMute(false);
    EXPECT_FLOAT_EQ(player()->volume(), 0.3f);
    EXPECT_FLOAT_EQ(manager->soundEngine()->masterGain(), 0.6f);
    // The engine is shared and TearDown leaves its gain alone, so the case resets it.
    manager->soundEngine()->setMasterGain(1.0f);
}

TEST_F(AudioManager, DisablingStopsEffectsAndRewindsMusic)
{
    manager->playBackgroundMusic(song, true);
    // Moved off the start so that the position read after disabling shows a real rewind.
    player()->setCurrentTime(1.0);
    manager->setEnabled(false);
    EXPECT_FALSE(manager->soundEngine()->enabled());
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_NEAR(player()->currentTime(), 0.0, 0.05);
    // Plays on the channel itself, not through the manager, to show that a disabled channel
    // refuses too. The same call works once the manager is enabled again.
    manager->backgroundMusic()->play();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setEnabled(true);
    manager->backgroundMusic()->play();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
}

TEST_F(AudioManager, UnreadableMusicLeavesTheChannelWithoutAPlayer)
{
    const std::string broken = dir.file("broken.mp3");
    ASSERT_TRUE(writeText(broken, "no music here"));
    // Two ways to fail: a path with no file behind it, and a file that exists but holds plain
    // text.
    for (const std::string& path : {dir.file("missing.mp3"), broken}) {
        manager->playBackgroundMusic(path, true);
        // The state reads loaded even though no player was made, so it alone does not tell whether
        // there is something to play. Each control called below has to cope with the null player.
        EXPECT_EQ(manager->backgroundMusic()->state(), CDLongAudioSource::kLAS_Loaded);
        EXPECT_EQ(player(), nullptr);
        EXPECT_FALSE(manager->isBackgroundMusicPlaying());
        manager->pauseBackgroundMusic();
        manager->resumeBackgroundMusic();
        manager->rewindBackgroundMusic();
        manager->stopBackgroundMusic();
        EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    }
}

TEST_F(AudioManager, CompletionReachesTheListener)
{
    struct Listener : CCObject
    {
        int finished = 0;
        void onFinished() { ++finished; }
    };
    Listener* listener = new Listener();
    manager->setBackgroundMusicCompletionListener(listener, callfunc_selector(Listener::onFinished));
    // The finish is reported by hand through the player's delegate, so the case need not wait for
    // the one-second file to play out.
    manager->playBackgroundMusic(other, false);
    ASSERT_NE(player(), nullptr);
    // What the player sends when the song has played to its end.
    player()->delegate()->audioPlayerDidFinishPlaying(player(), true);
    EXPECT_EQ(listener->finished, 1);
    // The second channel finishing is not the music.
    manager->cdAudioSourceDidFinishPlaying(manager->audioSourceForChannel(1));
    EXPECT_EQ(listener->finished, 1);
    // The listener is taken off before it is released, so the shared manager is not left pointing
    // at it.
    manager->setBackgroundMusicCompletionListener(nullptr, nullptr);
    listener->release();
}

TEST_F(AudioManager, MusicFaderPausesAtTheEnd)
{
    manager->playBackgroundMusic(song, true);
    // Fades linearly from 1 to 0. The loop below passes 0, 0.25, 0.5 and 0.75 and expects volumes
    // of 1, 0.75, 0.5 and 0.25, with the music still playing.
    CDLongAudioSourceFader* fader = new CDLongAudioSourceFader(manager->backgroundMusic(), kIT_Linear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    for (int step = 0; step < 4; ++step) {
        fader->modify(step * 0.25f);
        EXPECT_FLOAT_EQ(player()->volume(), 1.0f - step * 0.25f);
        EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    }
    // Only the step at 1.0 completes the fade. The target ends up paused, not stopped, so a resume
    // could carry on from there.
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(manager->backgroundMusic()->volume(), 0.0f);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager->backgroundMusic()->paused());
    fader->release();
}

TEST_F(AudioManager, ResignAndReturnResumeWhatWasPlaying)
{
    // With this behaviour the music comes back on return. The second argument is true here, and
    // the session is expected to go to ambient while the application is inactive and back to solo
    // ambient afterwards.
    manager->setResignBehavior(kAMRBStopPlay, true);
    manager->playBackgroundMusic(song, true);
    manager->applicationWillResignActive();
    EXPECT_EQ(AudioSession::sharedSession()->category(), kAudioSessionCategoryAmbient);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager->backgroundMusic()->systemPaused());
    // Channel 1 was not playing, so it is not marked as paused by the system; the mark is set just
    // on the music channel, which had something to resume.
    EXPECT_FALSE(manager->audioSourceForChannel(1)->systemPaused());
    manager->applicationDidBecomeActive();
    EXPECT_EQ(AudioSession::sharedSession()->category(), kAudioSessionCategorySoloAmbient);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_FALSE(manager->backgroundMusic()->systemPaused());

    // The music is playing again at this point, so the silence after the second return is due to
    // the changed behaviour, which stops without resuming.
    manager->setResignBehavior(kAMRBStop, false);
    manager->applicationWillResignActive();
    manager->applicationDidBecomeActive();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

// An interruption takes the session and the OpenAL context away; its end
// brings both back, retrying a reluctant session with a wait between tries.
TEST_F(AudioManager, InterruptionEndRetriesTheSessionAndRestoresTheContext)
{
    CDAudioManager::setRetryWait(countRetryWait);
    s_retryWaits = 0;
    AudioSession* session = AudioSession::sharedSession();
    // Makes the session active first, so that finding it inactive afterwards shows the
    // interruption took it away.
    manager->audioSessionSetActive(true);
    session->beginInterruption();
    EXPECT_TRUE(manager->interrupted());
    EXPECT_FALSE(session->isActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    session->beginInterruption();  // once per interruption
    EXPECT_TRUE(manager->interrupted());

    // The next three activations are refused. Each refusal is followed by one wait, so the fourth
    // try succeeds with three waits counted.
    session->refuseActivation(3);
    session->endInterruption();
    EXPECT_EQ(s_retryWaits, 3);
    EXPECT_FALSE(manager->interrupted());
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());

    // A session that never comes back is given up after ten more tries;
    // the context comes back regardless.
    s_retryWaits = 0;
    session->beginInterruption();
    // Far more refusals than the manager will sit through, so the count of waits shows its own
    // limit of ten and not the end of the refusals.
    session->refuseActivation(100);
    session->endInterruption();
    EXPECT_EQ(s_retryWaits, 10);
    EXPECT_EQ(alcGetCurrentContext(), manager->soundEngine()->openALContext());
    // Refusals are left over from the hundred; they are cleared so that later activations of the
    // shared session succeed.
    session->refuseActivation(0);
}

// A play that finds no context during an interruption brings the context
// back through the notification; the next play works.
TEST_F(AudioManager, FailedPlayWhileInterruptedRestoresTheContext)
{
    CDAudioManager::setRetryWait(countRetryWait);
    CDSoundEngine* engine = manager->soundEngine();
    // Loaded before the interruption, while the engine's context is still current.
    ASSERT_TRUE(engine->loadBuffer(60, other));
    AudioSession::sharedSession()->beginInterruption();
    // This play still fails, but on failing it makes the context current and ends the interrupted
    // state, with no call to endInterruption. Only the play after it gets a source.
    EXPECT_EQ(engine->playSound(60, 0, 1, 0, 1, false), kCDSoundNoSource);
    EXPECT_FALSE(manager->interrupted());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    EXPECT_NE(engine->playSound(60, 0, 1, 0, 1, false), kCDSoundNoSource);
    // The shared engine outlives the case, so the buffer is not left in it.
    engine->unloadBuffer(60);
}

TEST(AudioStreamPlayer, RefusesFilesItCannotPlay)
{
    TempDir dir;
    // A well-formed file that the player still refuses because of its three channels; the other
    // two names fail because the file is not sound or is not there.
    ASSERT_TRUE(writeTone(dir.file("wide.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 22050, 100));
    ASSERT_TRUE(writeText(dir.file("text.ogg"), "words"));
    for (const char* name : {"wide.wav", "text.ogg", "missing.wav"})
        EXPECT_EQ(AudioStreamPlayer::create(dir.file(name)), nullptr) << name;
    EXPECT_EQ(AudioStreamPlayer::create(""), nullptr);
}

TEST(AudioStreamPlayer, PositionLoopsAndVolume)
{
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    // 50000 frames at 10000 a second last 5 seconds, and 2.5 seconds falls exactly on frame 25000,
    // which lets the checks before playback use a tolerance of 1e-9.
    ASSERT_TRUE(writeWav(path, 1, 10000, 50000));
    AudioStreamPlayer* player = AudioStreamPlayer::create(path);
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->duration(), 5.0, 1e-9);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    player->setCurrentTime(2.5);
    EXPECT_NEAR(player->currentTime(), 2.5, 1e-9);
    // Positions outside the file are clamped to its ends: 99 becomes 5.0 and -1 becomes 0.
    player->setCurrentTime(99.0);
    EXPECT_NEAR(player->currentTime(), 5.0, 1e-9);
    player->setCurrentTime(-1.0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    // Volume and loops are set before the first play, and the volume must still hold once playback
    // has begun.
    player->setVolume(0.25f);
    player->setNumberOfLoops(2);
    EXPECT_EQ(player->numberOfLoops(), 2);
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FLOAT_EQ(player->volume(), 0.25f);
    player->setCurrentTime(3.0);
    EXPECT_TRUE(player->isPlaying());
    // A wider tolerance than before, as the player is now running.
    EXPECT_NEAR(player->currentTime(), 3.0, 0.1);
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    player->stop();
    // Stopping keeps the position near 3 seconds; it does not rewind.
    EXPECT_NEAR(player->currentTime(), 3.0, 0.1);
    // These cases have no fixture to drain the pool, so it is done here, and the player must not
    // be used afterwards.
    CCPoolManager::sharedPoolManager()->pop();
}

}  // namespace
}  // namespace test
}  // namespace basalt
