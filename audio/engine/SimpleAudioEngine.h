#pragma once
// The platform audio engine behind the facade: plays a file by loading it
// once into an effect buffer and then playing that buffer on a source, and
// passes music calls to the audio manager.

#include <AL/al.h>

#include <string>

#include "basalt/base/CCObject.h"

namespace basalt {

class CDAudioManager;
class CDBufferManager;
class CDSoundEngine;
class CDSoundSource;

class SimpleAudioEngine : public CCObject
{
public:
    // Created on the first call, under a lock.
    static SimpleAudioEngine* sharedEngine();
    // Ends the audio manager and releases the shared engine.
    static void end();

    ALuint playEffect(const std::string& filePath, bool loop);
    // The source name, kCDSoundRefused when the file cannot be loaded or the
    // engine refuses, kCDSoundNoSource when no source could play it.
    ALuint playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Autoreleased; null when the file cannot be loaded or no source is free.
    CDSoundSource* soundSourceForFile(const std::string& filePath);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    bool mute() const { return m_mute; }
    void setMute(bool mute);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    CDAudioManager* audioManager() const { return m_audioManager; }
    CDSoundEngine* soundEngine() const { return m_soundEngine; }
    CDBufferManager* bufferManager() const { return m_bufferManager; }

private:
    explicit SimpleAudioEngine(CDAudioManager* manager);
    ~SimpleAudioEngine() override;

    CDAudioManager* m_audioManager;
    CDSoundEngine* m_soundEngine;
    CDBufferManager* m_bufferManager;
    bool m_mute;
    bool m_enabled;
};

}  // namespace basalt
