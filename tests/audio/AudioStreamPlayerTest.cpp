// The streaming music player played on a loopback output that the test
// renders by hand, so that time advances in fixed steps: songs stream a few
// buffers ahead, loop the asked number of times and end with one call to
// the delegate. Each case runs in a fresh child process, because the music
// output is opened once per process.

#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioFixtures.h"
#include "audio/platform/AudioStreamPlayer.h"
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

int s_failures = 0;
void check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    ++s_failures;
}

AudioStreamPlayer* openPlayer(const std::string& path, Delegate* delegate)
{
    AudioStreamPlayer::setOutputDevice(openLoopback, kLoopbackFormat);
    AudioStreamPlayer* player = AudioStreamPlayer::create(path);
    if (!player) {
        std::fprintf(stderr, "failed: no player\n");
        std::exit(1);
    }
    player->retain();
    player->setDelegate(delegate);
    return player;
}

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

void loopsThenEnds(const std::string& path)
{
    Delegate delegate;
    AudioStreamPlayer* player = openPlayer(path, &delegate);
    player->setNumberOfLoops(2);
    check(player->play(), "plays");
    // Three passes of 1000 frames: the end comes after 3000 frames, within
    // one rendering step.
    const long rendered = playToTheEnd(player, delegate, 20000, false);
    check(rendered >= 3000 && rendered <= 3000 + 512 + 1, "ends after three passes");
    check(delegate.finished == 1, "one end");
    check(!player->isPlaying(), "not playing after the end");
    check(player->currentTime() == 0.0, "back at the start");
    player->update(0.0f);
    check(delegate.finished == 1, "no second end");

    // Played again, it starts from the beginning and loops as asked.
    delegate.finished = 0;
    check(player->play(), "plays again");
    const long again = playToTheEnd(player, delegate, 20000, false);
    check(again >= 3000 && again <= 3000 + 512 + 1, "loops again");

    // Moved past the end while playing, the song ends there.
    delegate.finished = 0;
    player->setNumberOfLoops(0);
    check(player->play(), "plays a third time");
    player->setCurrentTime(10.0);
    check(delegate.finished == 1, "seeking past the end ends it");
    check(!player->isPlaying(), "not playing past the end");
    player->release();
    AudioStreamPlayer::closeOutput();
    std::exit(s_failures);
}

void streamsThroughTheScheduler(const std::string& path)
{
    Delegate delegate;
    AudioStreamPlayer* player = openPlayer(path, &delegate);
    check(player->play(), "plays");
    const long ahead = AudioStreamPlayer::kBufferCount * AudioStreamPlayer::kFramesPerBuffer;
    long rendered = 0;
    while (rendered < kRate) {
        render(512);
        rendered += 512;
        CCDirector::sharedDirector()->getScheduler()->update(512.0f / kRate);
        if (player->framesDecoded() > rendered + ahead) {
            check(false, "decodes no further than its buffers ahead");
            break;
        }
    }
    check(player->isPlaying(), "still playing");
    check(player->currentTime() > 0.9 && player->currentTime() < 1.1, "a second in");
    check(player->framesDecoded() > kRate, "refilled while playing");
    // Paused, rendering does not move it on.
    player->pause();
    const double at = player->currentTime();
    render(4096);
    CCDirector::sharedDirector()->getScheduler()->update(0.1f);
    check(player->currentTime() == at, "paused holds its place");
    player->play();
    const long rest = playToTheEnd(player, delegate, 10 * kRate, true);
    check(rest > 0, "ends through the scheduler");
    check(delegate.finished == 1, "one end");
    player->release();
    AudioStreamPlayer::closeOutput();
    std::exit(s_failures);
}

// The output closed under a playing song: the device goes, the player stops
// where it was, and playing again opens a new output and carries on from
// there to the end.
void closedUnderAPlayingSong(const std::string& path)
{
    Delegate delegate;
    AudioStreamPlayer* player = openPlayer(path, &delegate);
    check(player->play(), "plays");
    for (int i = 0; i < 20; ++i) {
        render(512);
        player->update(512.0f / kRate);
    }
    const double at = player->currentTime();
    check(at > 0.4, "played a while");

    AudioStreamPlayer::closeOutput();
    check(AudioStreamPlayer::outputDevice() == nullptr, "the device is closed");
    check(!player->isPlaying(), "stopped by the close");
    check(player->framesQueued() == 0, "nothing queued on a closed output");
    check(player->currentTime() >= at && player->currentTime() < at + 0.1, "keeps its place");
    check(delegate.finished == 0, "a close is not the song's end");

    check(player->play(), "plays again");
    check(AudioStreamPlayer::outputDevice() != nullptr, "a new device");
    check(player->currentTime() >= at && player->currentTime() < at + 0.1, "from where it was");
    const long rest = playToTheEnd(player, delegate, 10 * kRate, false);
    const long restFrames = (long)((player->duration() - at) * kRate);
    check(rest >= restFrames - 512 && rest <= restFrames + 2 * 512, "plays the rest, not the whole song");
    check(delegate.finished == 1, "one end");
    player->release();
    AudioStreamPlayer::closeOutput();
    std::exit(s_failures);
}

class StreamPlayerOnLoopback : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Each song is written when a case first asks for it. The cases play in
    // a child process that runs the case anew, so asking inside the played
    // statement writes the song there only, and only the one it plays: the
    // four-second Ogg costs its encoding once per case that plays it.
    const std::string& shortSong()
    {
        if (shortPath.empty()) {
            shortPath = dir.file("short.wav");
            EXPECT_TRUE(writeWav(shortPath, 1, kRate, 1000)) << shortPath;
        }
        return shortPath;
    }
    const std::string& longSong()
    {
        if (longPath.empty()) {
            longPath = dir.file("long.ogg");
            EXPECT_TRUE(writeTone(longPath, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, kRate * 4)) << longPath;
        }
        return longPath;
    }
    TempDir dir;
    std::string shortPath, longPath;
};

TEST_F(StreamPlayerOnLoopback, LoopsTheAskedNumberOfTimesThenEndsOnce)
{
    EXPECT_EXIT(loopsThenEnds(shortSong()), ::testing::ExitedWithCode(0), "");
}

TEST_F(StreamPlayerOnLoopback, StreamsAFewBuffersAheadFromTheScheduler)
{
    EXPECT_EXIT(streamsThroughTheScheduler(longSong()), ::testing::ExitedWithCode(0), "");
}

TEST_F(StreamPlayerOnLoopback, ClosedOutputIsOpenedAgainByTheNextPlay)
{
    EXPECT_EXIT(closedUnderAPlayingSong(longSong()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace test
}  // namespace basalt
