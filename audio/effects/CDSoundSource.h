#pragma once
// One OpenAL source taken out of group allocation and bound to one sound,
// for direct control of pitch, gain, pan, looping and transport; and a group
// that passes mute and enable on to its members.

#include <AL/al.h>

#include <vector>

#include "audio/base/CDAudioInterruptProtocol.h"

namespace basalt {

class CDSoundEngine;

class CDSoundSource : public CDAudioInterruptProtocol
{
public:
    // Keeps the engine alive while the source is held.
    CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine);
    // Hands the source back to group allocation.
    ~CDSoundSource() override;

    void setPitch(float pitch);
    float pitch();
    // Muted: only remembered for the unmute.
    void setGain(float gain);
    float gain();
    // The source's x position.
    void setPan(float pan);
    float pan();
    void setLooping(bool looping);
    bool looping();
    bool isPlaying();

    // Disabled: NO. A failed play with no OpenAL context current also posts
    // "kCDN_BadAlContext".
    bool play();
    bool stop();
    bool pause();
    bool rewind();

    // Binds another loaded sound (stopping the source first).
    void setSoundId(int soundId);
    int soundId() const { return m_soundId; }
    float durationInSeconds();

    bool mute() const override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

    ALenum lastError() const { return m_lastError; }
    ALuint sourceId() const { return m_sourceId; }
    int sourceIndex() const { return m_sourceIndex; }

private:
    friend class CDSoundEngine;
    // Stores the OpenAL error of the operation just made; true when none.
    bool noError();

    ALuint m_sourceId;
    int m_sourceIndex;
    CDSoundEngine* m_engine;
    int m_soundId;
    float m_preMuteGain;
    bool m_enabled;
    bool m_mute;
    ALenum m_lastError;
};

// Members get the group's mute and enabled values on arrival and on every
// change. Members are retained.
class CDAudioInterruptTargetGroup : public CDAudioInterruptProtocol
{
public:
    CDAudioInterruptTargetGroup();
    ~CDAudioInterruptTargetGroup() override;

    void addAudioInterruptTarget(CDAudioInterruptProtocol* target);
    // Removes that very object.
    void removeAudioInterruptTarget(CDAudioInterruptProtocol* target);

    bool mute() const override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override;

private:
    std::vector<CDAudioInterruptProtocol*> m_children;
    bool m_mute;
    bool m_enabled;
};

}  // namespace basalt
