#pragma once
// The one entry to sound for the games: short effects and one background
// track. Names are resolved with the engine's file utilities and each call
// goes to the platform audio engine. Main thread only.

namespace BasaltAudio {

class TypeInfo
{
public:
    virtual ~TypeInfo() {}
    virtual long getClassTypeInfo() = 0;
};

class SimpleAudioEngine : public TypeInfo
{
public:
    // Created on the first call, never destroyed.
    static SimpleAudioEngine* sharedEngine();
    // Stops every sound and closes the sound devices, as the app does when
    // it ends. A later call opens them again.
    static void end();

    // A hash of the class's run-time type name, the same for every call.
    long getClassTypeInfo() override;

    // The sound id: the OpenAL source it plays on, or kCDSoundRefused /
    // kCDSoundNoSource when it does not play.
    unsigned int playEffect(const char* pszFilePath);
    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    void preloadEffect(const char* pszFilePath);
    void stopAllEffects();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop);
    // Stops the music; the flag makes no difference.
    void stopBackgroundMusic(bool bReleaseData = false);

private:
    SimpleAudioEngine() {}
};

}  // namespace BasaltAudio
