/*
 * Turns file-based effect calls into buffer ids and source plays, and forwards music calls to the
 * audio manager. An effect goes from file name to buffer id through the buffer manager, then to
 * the sound engine, which picks a source from group 0 and returns its name for later stop, pause
 * and resume calls. The shared instance is created on demand and dropped by end(), after which
 * sharedEngine() builds a new one.
 */
#include "audio/engine/SimpleAudioEngine.h"

#include <mutex>

#include "audio/manager/CDAudioManager.h"
#include "audio/effects/CDBufferManager.h"
#include "audio/base/CDConfig.h"
#include "audio/effects/CDSoundEngine.h"
#include "audio/effects/CDSoundSource.h"

namespace basalt {

namespace {
// Guards the shared pointer only; calls on the engine itself do not take it.
std::mutex s_engineLock;
SimpleAudioEngine* s_sharedEngine = nullptr;
}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    {
        std::lock_guard<std::mutex> guard(s_engineLock);
        if (s_sharedEngine) return s_sharedEngine;
    }
    // Starting the manager posts its notification, whose observers may well
    // ask for this engine: no lock is held while it runs.
    CDAudioManager* manager = CDAudioManager::sharedManager();
    std::lock_guard<std::mutex> guard(s_engineLock);
    // One of those observers may have made the engine meanwhile.
    if (!s_sharedEngine) s_sharedEngine = new SimpleAudioEngine(manager);
    return s_sharedEngine;
}

void SimpleAudioEngine::end()
{
    SimpleAudioEngine* engine;
    {
        // The pointer is taken out under the lock but the shutdown runs outside it, so code called
        // during the shutdown can ask for the lock without deadlock.
        std::lock_guard<std::mutex> guard(s_engineLock);
        engine = s_sharedEngine;
        s_sharedEngine = nullptr;
    }
    // Anyone still retaining the engine then gets null from audioManager() rather than a pointer
    // to an ended manager.
    if (engine) engine->m_audioManager = nullptr;
    CDAudioManager::end();
    CC_SAFE_RELEASE(engine);
}

// Each of the first three members is built from the one before, so their declaration order in the
// class must stay as it is.
SimpleAudioEngine::SimpleAudioEngine(CDAudioManager* manager)
    : m_audioManager(manager)
    , m_soundEngine(m_audioManager->soundEngine())
    , m_bufferManager(new CDBufferManager(m_soundEngine))
    , m_mute(false)
    , m_enabled(true)
{
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    // The buffer manager alone is released, being created here; the audio manager and sound engine
    // are borrowed.
    CC_SAFE_RELEASE(m_bufferManager);
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop)
{
    // Normal pitch, centred, full gain.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    const int soundId = m_bufferManager->bufferForFile(filePath, true);
    // -1 means no buffer could be had for the file; it must not reach the engine as a table index.
    if (soundId == -1) return kCDSoundRefused;
    return m_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    // The result is dropped: after a failed preload, playEffect() asks for the buffer again and
    // reports the refusal.
    m_bufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    m_bufferManager->releaseBufferForFile(filePath);
}

void SimpleAudioEngine::stopEffect(ALuint soundId)
{
    // Despite the parameter's name this is the source name returned by playEffect(), not a buffer
    // id.
    m_soundEngine->stopSound(soundId);
}

void SimpleAudioEngine::pauseEffect(ALuint soundId)
{
    m_soundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::resumeEffect(ALuint soundId)
{
    m_soundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    m_soundEngine->stopAllSounds();
}

void SimpleAudioEngine::pauseAllEffects()
{
    m_soundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    m_soundEngine->resumeAllSounds();
}

CDSoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath)
{
    const int soundId = m_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) return nullptr;
    // Drawn from the same group 0 as playEffect(), so each source held this way leaves one fewer
    // for ordinary effects until it is released.
    return m_soundEngine->soundSourceForSound(soundId, 0);
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    m_audioManager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath)
{
    // Without a loop argument music repeats, whereas the facade's effects default to a single
    // play.
    m_audioManager->playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    m_audioManager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    m_audioManager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    m_audioManager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    m_audioManager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    m_audioManager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return m_audioManager->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return m_audioManager->willPlayBackgroundMusic();
}

void SimpleAudioEngine::setMute(bool mute)
{
    // Compared with the value last set here, not with the manager's current state.
    if (mute == m_mute) return;
    m_mute = mute;
    m_audioManager->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    m_audioManager->setEnabled(enabled);
}

float SimpleAudioEngine::backgroundMusicVolume()
{
    return m_audioManager->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // Acts on the music alone; effects have their own volume in the engine's master gain.
    m_audioManager->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEngine::effectsVolume()
{
    return m_soundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    m_soundEngine->setMasterGain(volume);
}

}  // namespace basalt
