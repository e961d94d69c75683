/*
 * Keeps one channel's volume, mute, loop count and enabled flag apart from the streaming player,
 * so these settings outlast any single player. load() makes or replaces the player and pushes the
 * kept volume and loops into it; the transport calls then forward to it, or only update flags when
 * there is none. The source is also the player's delegate and passes the end of a song on to its
 * own delegate.
 */
#include "audio/music/CDLongAudioSource.h"

#include "audio/base/CDUtilities.h"

namespace basalt {

CDLongAudioSource::CDLongAudioSource()
    : m_player(nullptr)
    , m_numberOfLoops(0)
    , m_volume(1.0f)
    , m_delegate(nullptr)
    , m_mute(false)
    , m_enabled(true)
    , m_backgroundMusic(false)
    , m_paused(false)
    , m_systemPaused(false)
    , m_state(kLAS_Init)
{
}

CDLongAudioSource::~CDLongAudioSource()
{
    dropPlayer();
}

void CDLongAudioSource::dropPlayer()
{
    if (!m_player) return;
    // Cleared first, so the player cannot call back into this source even if something else still
    // holds it.
    m_player->setDelegate(nullptr);
    // Stopping also takes it off the scheduler, which would keep it alive.
    m_player->stop();
    m_player->release();
    m_player = nullptr;
}

void CDLongAudioSource::load(const std::string& filePath)
{
    if (m_state == kLAS_Loaded && filePath == m_filePath) {
        pause();
        rewind();
    } else {
        dropPlayer();
        m_filePath = filePath;
        m_player = AudioStreamPlayer::create(CDUtilities::fullPathFromRelativePath(filePath));
        if (m_player) {
            // create() returns an autoreleased player; this reference keeps it until dropPlayer()
            // releases it.
            m_player->retain();
            m_player->prepareToPlay();
            m_player->setDelegate(this);
            if (m_delegate) m_delegate->cdAudioSourceFileDidChange(this);
        }
    }
    // A new player starts with its own settings, so those made before the load are applied here.
    if (m_player) {
        m_player->setVolume(m_mute ? 0.0f : m_volume);
        m_player->setNumberOfLoops(m_numberOfLoops);
    }
    m_state = kLAS_Loaded;
}

void CDLongAudioSource::play()
{
    if (!m_enabled) return;
    m_systemPaused = false;
    m_paused = false;
    if (m_player) m_player->play();
}

void CDLongAudioSource::stop()
{
    m_paused = false;
    if (m_player) m_player->stop();
}

void CDLongAudioSource::pause()
{
    m_paused = true;
    if (m_player) m_player->pause();
}

void CDLongAudioSource::rewind()
{
    m_paused = false;
    if (m_player) m_player->setCurrentTime(0.0);
}

void CDLongAudioSource::resume()
{
    m_paused = false;
    if (m_player) m_player->play();
}

bool CDLongAudioSource::isPlaying() const
{
    return m_state != kLAS_Init && m_player && m_player->isPlaying();
}

void CDLongAudioSource::setVolume(float volume)
{
    m_volume = volume;
    // While muted the value is only stored: setVolume(0.5) leaves the player at 0, and
    // setMute(false) later sends it 0.5.
    if (m_state != kLAS_Init && !m_mute && m_player) m_player->setVolume(volume);
}

void CDLongAudioSource::setNumberOfLoops(int loops)
{
    if (m_player) m_player->setNumberOfLoops(loops);
    m_numberOfLoops = loops;
}

void CDLongAudioSource::setMute(bool mute)
{
    if (mute == m_mute) return;
    if (m_player) m_player->setVolume(mute ? 0.0f : m_volume);
    m_mute = mute;
}

void CDLongAudioSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (!enabled) {
        // pause() sets m_paused, but rewind() clears it again, so a disabled source does not
        // report itself as paused.
        pause();
        rewind();
    }
}

void CDLongAudioSource::audioPlayerDidFinishPlaying(AudioStreamPlayer* player, bool successfully)
{
    CC_UNUSED_PARAM(player);
    CC_UNUSED_PARAM(successfully);
    if (m_delegate) m_delegate->cdAudioSourceDidFinishPlaying(this);
}

void CDLongAudioSource::audioPlayerBeginInterruption(AudioStreamPlayer* player)
{
    CC_UNUSED_PARAM(player);
}

void CDLongAudioSource::audioPlayerEndInterruption(AudioStreamPlayer* player)
{
    CC_UNUSED_PARAM(player);
    // Only background music with a delegate asks for permission; other channels restart directly.
    if (m_backgroundMusic && m_delegate && !m_delegate->cdAudioSourceMayResume(this)) return;
    if (m_player) m_player->play();
}

}  // namespace basalt
