// The streaming music player played on a loopback output that the test
// renders by hand, so that time advances in fixed steps: songs stream a few
// buffers ahead, loop the asked number of times and end with one call to
// the delegate.

#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"
#include "audio/music/AudioStreamPlayer.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/scheduler/CCScheduler.h"

namespace basalt {
namespace test {
namespace {

constexpr int kRate = 22050;

ALCdevice* openLoopback()
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open ? open(nullptr) : nullptr;
}

const ALCint kLoopbackFormat[] = {
    ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, kRate, 0};
const SoundDevice kLoopback{openLoopback, kLoopbackFormat};

// Mixes the given number of frames, which moves every playing source on.
void render(int frames)
{
    static auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    std::vector<short> out((size_t)frames * 2);
    renderSamples(AudioStreamPlayer::outputDevice(), out.data(), frames);
}

struct Delegate : AudioStreamPlayerDelegate
{
    int finished = 0;
    void audioPlayerDidFinishPlaying(AudioStreamPlayer*, bool successfully) override
    {
        if (successfully) ++finished;
    }
    void audioPlayerBeginInterruption(AudioStreamPlayer*) override {}
    void audioPlayerEndInterruption(AudioStreamPlayer*) override {}
};

// Renders in steps of 512 frames, refilling after each, until the song
// ends; answers the frames rendered, or -1 when it does not end in time.
long playToTheEnd(AudioStreamPlayer* player, Delegate& delegate, long limit, bool throughScheduler)
{
    long rendered = 0;
    while (delegate.finished == 0 && rendered < limit) {
        render(512);
        rendered += 512;
        if (throughScheduler)
            CCDirector::sharedDirector()->getScheduler()->update(512.0f / kRate);
        else
            player->update(512.0f / kRate);
    }
    return delegate.finished ? rendered : -1;
}

class StreamPlayerOnLoopback : public ::testing::Test
{
protected:
    // The music output is the process's: whatever a case before opened is
    // closed, so that the next play opens it on the loopback device, and
    // the case closes that again and gives the cases after it the default.
    void SetUp() override
    {
        ASSERT_TRUE(s_songsWritten) << "the suite's songs were not written in " << s_songs->path();
        AudioStreamPlayer::closeOutput();
        AudioStreamPlayer::setOutputDevice(kLoopback);
    }
    void TearDown() override
    {
        if (player) {
            player->setDelegate(nullptr);
            player->release();
        }
        player = nullptr;
        // The player create() handed out autoreleased goes here.
        CCPoolManager::sharedPoolManager()->pop();
        AudioStreamPlayer::closeOutput();
        AudioStreamPlayer::setOutputDevice(SoundDevice());
    }

    void openPlayer(const std::string& path)
    {
        player = AudioStreamPlayer::create(path);
        ASSERT_NE(player, nullptr) << path;
        player->retain();
        player->setDelegate(&delegate);
    }

    // The two songs are written once for the suite and only read by its
    // cases: the four-second Ogg costs its encoding once.
    static void SetUpTestSuite()
    {
        s_songs = new TempDir();
        s_songsWritten = writeTone(shortSong(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, 1000) &&
                         writeTone(longSong(), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, kRate * 4);
    }
    static void TearDownTestSuite()
    {
        delete s_songs;
        s_songs = nullptr;
    }
    static std::string shortSong() { return s_songs->file("short.wav"); }
    static std::string longSong() { return s_songs->file("long.ogg"); }
    static TempDir* s_songs;
    static bool s_songsWritten;
    Delegate delegate;
    AudioStreamPlayer* player = nullptr;
};

TempDir* StreamPlayerOnLoopback::s_songs = nullptr;
bool StreamPlayerOnLoopback::s_songsWritten = false;

TEST_F(StreamPlayerOnLoopback, LoopsTheAskedNumberOfTimesThenEndsOnce)
{
    ASSERT_NO_FATAL_FAILURE(openPlayer(shortSong()));
    player->setNumberOfLoops(2);
    EXPECT_TRUE(player->play()) << "plays";
    // Three passes of 1000 frames: the end comes after 3000 frames, within
    // one rendering step.
    const long rendered = playToTheEnd(player, delegate, 20000, false);
    EXPECT_TRUE(rendered >= 3000 && rendered <= 3000 + 512 + 1) << "ends after three passes: " << rendered;
    EXPECT_EQ(delegate.finished, 1) << "one end";
    EXPECT_FALSE(player->isPlaying()) << "not playing after the end";
    EXPECT_EQ(player->currentTime(), 0.0) << "back at the start";
    player->update(0.0f);
    EXPECT_EQ(delegate.finished, 1) << "no second end";

    // Played again, it starts from the beginning and loops as asked.
    delegate.finished = 0;
    EXPECT_TRUE(player->play()) << "plays again";
    const long again = playToTheEnd(player, delegate, 20000, false);
    EXPECT_TRUE(again >= 3000 && again <= 3000 + 512 + 1) << "loops again: " << again;

    // Moved past the end while playing, the song ends there.
    delegate.finished = 0;
    player->setNumberOfLoops(0);
    EXPECT_TRUE(player->play()) << "plays a third time";
    player->setCurrentTime(10.0);
    EXPECT_EQ(delegate.finished, 1) << "seeking past the end ends it";
    EXPECT_FALSE(player->isPlaying()) << "not playing past the end";
}

TEST_F(StreamPlayerOnLoopback, StreamsAFewBuffersAheadFromTheScheduler)
{
    ASSERT_NO_FATAL_FAILURE(openPlayer(longSong()));
    EXPECT_TRUE(player->play()) << "plays";
    const long ahead = AudioStreamPlayer::kBufferCount * AudioStreamPlayer::kFramesPerBuffer;
    long rendered = 0;
    while (rendered < kRate) {
        render(512);
        rendered += 512;
        CCDirector::sharedDirector()->getScheduler()->update(512.0f / kRate);
        if (player->framesDecoded() > rendered + ahead) {
            ADD_FAILURE() << "decodes no further than its buffers ahead: " << player->framesDecoded() << " at "
                          << rendered;
            break;
        }
    }
    EXPECT_TRUE(player->isPlaying()) << "still playing";
    EXPECT_TRUE(player->currentTime() > 0.9 && player->currentTime() < 1.1) << "a second in: " << player->currentTime();
    EXPECT_GT(player->framesDecoded(), kRate) << "refilled while playing";
    // Paused, rendering does not move it on.
    player->pause();
    const double at = player->currentTime();
    render(4096);
    CCDirector::sharedDirector()->getScheduler()->update(0.1f);
    EXPECT_EQ(player->currentTime(), at) << "paused holds its place";
    player->play();
    const long rest = playToTheEnd(player, delegate, 10 * kRate, true);
    EXPECT_GT(rest, 0) << "ends through the scheduler";
    EXPECT_EQ(delegate.finished, 1) << "one end";
}

// The output closed under a playing song: the device goes, the player stops
// where it was, and playing again opens a new output and carries on from
// there to the end.
TEST_F(StreamPlayerOnLoopback, ClosedOutputIsOpenedAgainByTheNextPlay)
{
    ASSERT_NO_FATAL_FAILURE(openPlayer(longSong()));
    EXPECT_TRUE(player->play()) << "plays";
    for (int i = 0; i < 20; ++i) {
        render(512);
        player->update(512.0f / kRate);
    }
    const double at = player->currentTime();
    EXPECT_GT(at, 0.4) << "played a while";

    AudioStreamPlayer::closeOutput();
    EXPECT_EQ(AudioStreamPlayer::outputDevice(), nullptr) << "the device is closed";
    EXPECT_FALSE(player->isPlaying()) << "stopped by the close";
    EXPECT_EQ(player->framesQueued(), 0) << "nothing queued on a closed output";
    EXPECT_TRUE(player->currentTime() >= at && player->currentTime() < at + 0.1) << "keeps its place";
    EXPECT_EQ(delegate.finished, 0) << "a close is not the song's end";

    EXPECT_TRUE(player->play()) << "plays again";
    EXPECT_NE(AudioStreamPlayer::outputDevice(), nullptr) << "a new device";
    EXPECT_TRUE(player->currentTime() >= at && player->currentTime() < at + 0.1) << "from where it was";
    const long rest = playToTheEnd(player, delegate, 10 * kRate, false);
    const long restFrames = (long)((player->duration() - at) * kRate);
    EXPECT_TRUE(rest >= restFrames - 512 && rest <= restFrames + 2 * 512)
        << "plays the rest, not the whole song: " << rest << " of " << restFrames;
    EXPECT_EQ(delegate.finished, 1) << "one end";
}

// The music output is opened where the process set it, whichever player
// needs it first and whenever that player was made: a device that cannot be
// had leaves every player without output, and once one is set after a
// close, a player made before and one made after play on the one device.
TEST_F(StreamPlayerOnLoopback, TheOutputOpensOnTheDeviceSetForEveryPlayer)
{
    ASSERT_NO_FATAL_FAILURE(openPlayer(shortSong()));
    AudioStreamPlayer::closeOutput();
    AudioStreamPlayer::setOutputDevice(SoundDevice{[]() -> ALCdevice* { return nullptr; }});
    EXPECT_FALSE(player->prepareToPlay()) << "no device to be had";
    EXPECT_EQ(AudioStreamPlayer::outputDevice(), nullptr);

    AudioStreamPlayer::closeOutput();
    AudioStreamPlayer::setOutputDevice(kLoopback);
    AudioStreamPlayer* later = AudioStreamPlayer::create(longSong());
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(later->prepareToPlay()) << "the later player opens the output";
    ALCdevice* device = AudioStreamPlayer::outputDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(player->prepareToPlay()) << "the earlier one plays on it";
    EXPECT_EQ(AudioStreamPlayer::outputDevice(), device);
    // The loopback device renders only where it was opened.
    EXPECT_TRUE(player->play());
    EXPECT_GT(playToTheEnd(player, delegate, 10 * kRate, false), 0);
    EXPECT_EQ(delegate.finished, 1);
}

}  // namespace
}  // namespace test
}  // namespace basalt
