/*
 * Keeps one process-wide session as plain fields: setters record what was asked, and interruptions
 * go straight to the delegate, if set.
 */
#include "audio/device/AudioSession.h"

#include "basalt/base/CCCommon.h"

namespace basalt {

AudioSession* AudioSession::sharedSession()
{
    // Never deleted, so it stays usable during static destruction.
    static AudioSession* session = new AudioSession();
    return session;
}

AudioSession::AudioSession()
    : m_delegate(nullptr)
    , m_category(kAudioSessionCategorySoloAmbient)
    , m_active(false)
    , m_otherAudioPlaying(false)
    , m_audioRoute("Speaker")
    , m_refusals(0)
    , m_activationAttempts(0)
{
}

bool AudioSession::setCategory(const std::string& category)
{
    m_category = category;
    m_categoriesSet.push_back(category);
    return true;
}

bool AudioSession::setActive(bool active)
{
    ++m_activationAttempts;
    // Only activation uses up a refusal: with 2 pending, two setActive(true) calls fail and the
    // third succeeds, while setActive(false) works throughout.
    if (active && m_refusals > 0) {
        --m_refusals;
        return false;
    }
    m_active = active;
    return true;
}

void AudioSession::beginInterruption()
{
    // m_active keeps its value; reacting is left to the delegate.
    if (m_delegate) m_delegate->beginInterruption();
}

void AudioSession::endInterruption()
{
    if (m_delegate) m_delegate->endInterruption();
}

void AudioSession::reset()
{
    m_category = kAudioSessionCategorySoloAmbient;
    m_active = false;
    m_otherAudioPlaying = false;
    m_audioRoute = "Speaker";
    m_refusals = 0;
    m_categoriesSet.clear();
    m_activationAttempts = 0;
}

}  // namespace basalt
