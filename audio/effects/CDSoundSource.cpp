/*
 * Gives direct control of one OpenAL source and passes mute and enable on to groups of targets.
 * Property calls go straight to OpenAL, and noError() then keeps the resulting error code for
 * lastError(). Binding a sound goes through the engine instead, which owns the buffers. While
 * muted, the source's gain is 0 and the wanted gain lives in m_preMuteGain, so gain(), setGain()
 * and setMute() have to agree on which of the two counts.
 */
#include "audio/effects/CDSoundSource.h"

#include <AL/alc.h>

#include <algorithm>

#include "audio/base/CDConfig.h"
#include "audio/effects/CDSoundEngine.h"
#include "basalt/base/CCCommon.h"
#include "basalt/support/CCNotificationCenter.h"

namespace basalt {

CDSoundSource::CDSoundSource(ALuint sourceId, int sourceIndex, CDSoundEngine* engine)
    : m_sourceId(sourceId)
    , m_sourceIndex(sourceIndex)
    , m_engine(engine)
    , m_soundId(-1)
    , m_preMuteGain(1.0f)
    , m_enabled(true)
    , m_mute(false)
    , m_lastError(AL_NO_ERROR)
{
    CC_SAFE_RETAIN(m_engine);
    // Clears any error left by earlier OpenAL calls, so that noError() below reports on the gain
    // read alone.
    alGetError();
    alGetSourcef(m_sourceId, AL_GAIN, &m_preMuteGain);
    noError();
}

CDSoundSource::~CDSoundSource()
{
    if (m_engine) {
        // Has to come before the release, which may destroy the engine.
        m_engine->soundSourcePreRelease(this);
        m_engine->release();
    }
}

bool CDSoundSource::noError()
{
    m_lastError = alGetError();
    return m_lastError == AL_NO_ERROR;
}

void CDSoundSource::setPitch(float pitch)
{
    alSourcef(m_sourceId, AL_PITCH, pitch);
    noError();
}

float CDSoundSource::pitch()
{
    ALfloat value = 0.0f;
    alGetSourcef(m_sourceId, AL_PITCH, &value);
    noError();
    return value;
}

void CDSoundSource::setGain(float gain)
{
    // Writing to OpenAL here would make a muted source audible. Muted at 0.8, then setGain(0.5):
    // gain() answers 0.5 while OpenAL holds 0, and the unmute writes 0.5.
    if (m_mute) {
        m_preMuteGain = gain;
        return;
    }
    alSourcef(m_sourceId, AL_GAIN, gain);
    noError();
}

float CDSoundSource::gain()
{
    if (m_mute) return m_preMuteGain;
    ALfloat value = 0.0f;
    alGetSourcef(m_sourceId, AL_GAIN, &value);
    noError();
    return value;
}

void CDSoundSource::setPan(float pan)
{
    alSource3f(m_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    noError();
}

float CDSoundSource::pan()
{
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    alGetSourcefv(m_sourceId, AL_POSITION, position);
    noError();
    return position[0];
}

void CDSoundSource::setLooping(bool looping)
{
    alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    noError();
}

bool CDSoundSource::looping()
{
    ALint value = 0;
    alGetSourcei(m_sourceId, AL_LOOPING, &value);
    noError();
    return value != 0;
}

bool CDSoundSource::isPlaying()
{
    // Stays AL_STOPPED when the query fails, so an error reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    noError();
    return state == AL_PLAYING;
}

bool CDSoundSource::play()
{
    if (!m_enabled) return false;
    alGetError();
    alSourcePlay(m_sourceId);
    if (noError()) return true;
    // The error code alone does not tell a lost context from another failure, hence the separate
    // check.
    if (!alcGetCurrentContext()) CCNotificationCenter::sharedNotificationCenter()->postNotification(kCDN_BadAlContext);
    return false;
}

bool CDSoundSource::stop()
{
    alSourceStop(m_sourceId);
    return noError();
}

bool CDSoundSource::pause()
{
    alSourcePause(m_sourceId);
    return noError();
}

bool CDSoundSource::rewind()
{
    alSourceRewind(m_sourceId);
    return noError();
}

void CDSoundSource::setSoundId(int soundId)
{
    // The id changes only when the binding succeeds; after a refusal durationInSeconds() still
    // answers for the previous sound.
    if (m_engine && m_engine->attachBuffer(m_sourceIndex, soundId)) m_soundId = soundId;
    m_lastError = m_engine ? m_engine->lastErrorCode() : AL_NO_ERROR;
}

float CDSoundSource::durationInSeconds()
{
    return m_engine ? m_engine->bufferDurationInSeconds(m_soundId) : -1.0f;
}

void CDSoundSource::setMute(bool mute)
{
    if (mute == m_mute) return;
    if (mute) {
        // Read before m_mute is set, since gain() would otherwise return the old remembered value.
        m_preMuteGain = gain();
        alSourcef(m_sourceId, AL_GAIN, 0.0f);
        noError();
        m_mute = true;
    } else {
        // Cleared first, or setGain() would only store the gain and the source would stay silent.
        m_mute = false;
        setGain(m_preMuteGain);
    }
}

void CDSoundSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // Enabling again does not restart the sound; play() must be called.
    if (!enabled) stop();
}

// ---------------------------------------------------------------- groups

CDAudioInterruptTargetGroup::CDAudioInterruptTargetGroup()
    : m_mute(false)
    , m_enabled(true)
{
    m_children.reserve(32);
}

CDAudioInterruptTargetGroup::~CDAudioInterruptTargetGroup()
{
    for (CDAudioInterruptProtocol* child : m_children) child->release();
}

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    if (!target) {
        CCLog("interrupt target refused: null");
        return;
    }
    if (target == this) {
        CCLog("interrupt target refused: a group cannot hold itself");
        return;
    }
    // The newcomer's own values are overwritten by the group's before it joins.
    target->setMute(m_mute);
    target->setEnabled(m_enabled);
    target->retain();
    m_children.push_back(target);
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    auto found = std::find(m_children.begin(), m_children.end(), target);
    // Releasing only what was found keeps retains balanced. A target added twice was retained
    // twice, and one removal drops one entry.
    if (found == m_children.end()) return;
    m_children.erase(found);
    target->release();
}

void CDAudioInterruptTargetGroup::setMute(bool mute)
{
    // An unchanged value is not passed on, so a member altered on its own keeps its setting until
    // the group's value really changes.
    if (mute == m_mute) return;
    m_mute = mute;
    for (CDAudioInterruptProtocol* child : m_children) child->setMute(mute);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    for (CDAudioInterruptProtocol* child : m_children) child->setEnabled(enabled);
}

}  // namespace basalt
