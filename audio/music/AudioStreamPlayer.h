#pragma once
// The background-music player: plays one file from disk through OpenAL,
// decoding it a few buffers ahead instead of holding the whole song. It has
// its own output device and context, so the effects' master gain and mute
// leave it alone; closeOutput() gives them back when sound ends. Main thread
// only: while playing it refills its buffers from the director's scheduler
// every frame (or from update() when called directly).

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <deque>
#include <string>
#include <vector>

#include "audio/device/SoundDevice.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class AudioStreamPlayer;

class AudioStreamPlayerDelegate
{
public:
    virtual ~AudioStreamPlayerDelegate() {}
    // The last loop came to its end (not sent on stop).
    virtual void audioPlayerDidFinishPlaying(AudioStreamPlayer* player, bool successfully) = 0;
    virtual void audioPlayerBeginInterruption(AudioStreamPlayer* player) = 0;
    virtual void audioPlayerEndInterruption(AudioStreamPlayer* player) = 0;
};

class AudioStreamPlayer : public CCObject
{
public:
    // Buffers queued ahead and the frames each holds.
    static constexpr int kBufferCount = 4;
    static constexpr int kFramesPerBuffer = 8192;

    // The music's device once opened, else null.
    static ALCdevice* outputDevice();
    // Where the music output is opened, for the whole process: the system's
    // default device until set; tests give a device they can render by
    // hand. An output open already stays where it is until closeOutput().
    static void setOutputDevice(const SoundDevice& device);
    // Stops every player, gives up their sources and buffers, and closes the
    // music's context and device. A player used afterwards opens them again;
    // each keeps its place in its song.
    static void closeOutput();

    // A player on the file, or null (one log line) when it cannot be read
    // as audio of one or two channels. Autoreleased. The music output is
    // opened (on the device set above) by the first player that needs it
    // after a close, or ever.
    static AudioStreamPlayer* create(const std::string& path);
    ~AudioStreamPlayer() override;

    // Queues the first buffers; false without an output device.
    bool prepareToPlay();
    bool play();
    // Keeps the position.
    void pause();
    // Keeps the position too; the buffers are given up.
    void stop();
    bool isPlaying() const { return m_playing; }

    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;

    float volume() const { return m_volume; }
    void setVolume(float volume);
    // -1 repeats without end, 0 plays once, n plays n + 1 times.
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);

    void setDelegate(AudioStreamPlayerDelegate* delegate) { m_delegate = delegate; }
    AudioStreamPlayerDelegate* delegate() const { return m_delegate; }
    const std::string& path() const { return m_path; }

    // Refills played buffers, restarts after an underrun, and ends the
    // song when everything was played.
    void update(float dt) override;

    // How many frames have been decoded since the file was opened, for
    // checking that the song streams.
    long long framesDecoded() const { return m_framesDecoded; }
    // Frames currently queued on the source.
    long long framesQueued() const;

private:
    AudioStreamPlayer(const std::string& path, SNDFILE* file, const SF_INFO& info);
    bool ensureOutput();
    // Gives the sources and buffers back to the closing output.
    void releaseOutput();
    // Decodes the next stretch into the buffer and queues it; false at the
    // end of the last loop.
    bool queueBuffer(ALuint buffer);
    void dropQueue();
    void setScheduled(bool scheduled);
    void finish();

    struct Queued
    {
        ALuint buffer;
        long long startFrame;
        long long frames;
    };

    std::string m_path;
    SNDFILE* m_file;
    SF_INFO m_info;
    ALuint m_source;
    ALuint m_buffers[kBufferCount];
    bool m_haveOutput;
    bool m_prepared;
    bool m_playing;
    bool m_scheduled;
    float m_volume;
    int m_numberOfLoops;
    int m_loopsLeft;
    long long m_decodeFrame;
    long long m_framesDecoded;
    std::deque<Queued> m_queue;
    std::vector<short> m_scratch;
    AudioStreamPlayerDelegate* m_delegate;
};

}  // namespace basalt
