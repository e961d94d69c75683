#pragma once
// One long-sound channel: a file played from disk by the streaming player
// (the background music is channel 0 of the audio manager).

#include <string>

#include "audio/base/CDAudioInterruptProtocol.h"
#include "audio/music/AudioStreamPlayer.h"

namespace basalt {

class CDLongAudioSource;

class CDLongAudioSourceDelegate
{
public:
    virtual ~CDLongAudioSourceDelegate() {}
    virtual void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) = 0;
    virtual void cdAudioSourceFileDidChange(CDLongAudioSource* audioSource) = 0;
    // Whether the background music may play again when an interruption ends
    // (the owner may have stopped wanting it meanwhile).
    virtual bool cdAudioSourceMayResume(CDLongAudioSource* audioSource) = 0;
};

class CDLongAudioSource : public CDAudioInterruptProtocol, public AudioStreamPlayerDelegate
{
public:
    enum {
        kLAS_Init = 0,
        kLAS_Loaded = 1,
    };

    CDLongAudioSource();
    ~CDLongAudioSource() override;

    // The same path again only pauses and rewinds. A file that cannot be
    // opened leaves the channel without a player (the later calls do
    // nothing); the state is loaded either way.
    void load(const std::string& filePath);
    void play();
    void stop();
    void pause();
    void rewind();
    void resume();
    bool isPlaying() const;

    float volume() const { return m_volume; }
    void setVolume(float volume);
    int numberOfLoops() const { return m_numberOfLoops; }
    void setNumberOfLoops(int loops);

    bool mute() const override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    bool backgroundMusic() const { return m_backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { m_backgroundMusic = backgroundMusic; }
    bool paused() const { return m_paused; }
    bool systemPaused() const { return m_systemPaused; }
    void setSystemPaused(bool systemPaused) { m_systemPaused = systemPaused; }
    int state() const { return m_state; }
    CDLongAudioSourceDelegate* delegate() const { return m_delegate; }
    void setDelegate(CDLongAudioSourceDelegate* delegate) { m_delegate = delegate; }
    AudioStreamPlayer* audioSourcePlayer() const { return m_player; }
    const std::string& audioSourceFilePath() const { return m_filePath; }

    void audioPlayerDidFinishPlaying(AudioStreamPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(AudioStreamPlayer* player) override;
    void audioPlayerEndInterruption(AudioStreamPlayer* player) override;

private:
    void dropPlayer();

    AudioStreamPlayer* m_player;
    std::string m_filePath;
    int m_numberOfLoops;
    float m_volume;
    CDLongAudioSourceDelegate* m_delegate;
    bool m_mute;
    bool m_enabled;
    bool m_backgroundMusic;
    bool m_paused;
    bool m_systemPaused;
    int m_state;
};

}  // namespace basalt
