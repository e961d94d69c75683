#pragma once
// The process-wide owner of sound: the audio-session category chosen by a
// mode, the effect engine, and two long-sound channels, of which channel 0
// is the background music. It also carries the session's interruptions and
// restores a lost OpenAL context.

#include <string>
#include <vector>

#include "audio/music/CDLongAudioSource.h"
#include "audio/device/AudioSession.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CDSoundEngine;

enum tAudioManagerMode : int {
    kAMM_FxOnly = 0,                     // other apps' music plays on; no music of ours
    kAMM_FxPlusMusic = 1,                // our music replaces theirs
    kAMM_FxPlusMusicIfNoOtherAudio = 2,  // music only when no other app plays (default)
    kAMM_MediaPlayback = 3,
    kAMM_PlayAndRecord = 4,
};

enum tAudioManagerState {
    kAMStateUninitialised = 0,
    kAMStateInitialised = 2,
};

enum tAudioManagerResignBehavior : int {
    kAMRBDoNothing = 0,
    kAMRBStopPlay = 1,  // stop playing channels, resume them on return
    kAMRBStop = 2,      // stop every channel
};

enum tAudioSourceChannel {
    kASC_Left = 0,
    kASC_Right = 1,
};

class CDAudioManager : public CCObject, public CDLongAudioSourceDelegate, public AudioSessionDelegate
{
public:
    static CDAudioManager* sharedManager();
    static tAudioManagerState sharedManagerState();
    // The mode the first sharedManager() uses.
    static void configure(tAudioManagerMode mode);
    // Releases the shared manager and forgets it, and closes the effects'
    // and the music's devices; the next sharedManager() opens them again.
    static void end();
    // The wait between tries to reactivate the session after an
    // interruption (0.5 s); tests put in one that only counts.
    static void setRetryWait(void (*wait)(float seconds));

    explicit CDAudioManager(tAudioManagerMode mode);
    ~CDAudioManager() override;

    void setMode(tAudioManagerMode mode);
    tAudioManagerMode mode() const { return m_mode; }
    const std::string& audioSessionCategory() const { return m_audioSessionCategory; }
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionActive() const { return m_audioSessionActive; }

    CDLongAudioSource* audioSourceForChannel(int channel);
    CDLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const { return m_willPlayBackgroundMusic; }
    // The listener's callback runs when the music channel plays to its end.
    void setBackgroundMusicCompletionListener(CCObject* listener, SEL_CallFunc selector);

    bool mute() const { return m_mute; }
    void setMute(bool mute);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setResignBehavior(tAudioManagerResignBehavior behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // The session's interruption callbacks.
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    void audioSessionResumed();
    bool interrupted() const { return m_interrupted; }
    // On "kCDN_BadAlContext".
    void badAlContextHandler(CCObject* object);

    CDSoundEngine* soundEngine() const { return m_soundEngine; }
    CDLongAudioSource* backgroundMusic() const { return m_backgroundMusic; }

    void cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource) override;
    void cdAudioSourceFileDidChange(CDLongAudioSource* audioSource) override;
    bool cdAudioSourceMayResume(CDLongAudioSource* audioSource) override;

private:
    CDSoundEngine* m_soundEngine;
    std::vector<CDLongAudioSource*> m_audioSourceChannels;
    CDLongAudioSource* m_backgroundMusic;
    tAudioManagerMode m_mode;
    std::string m_audioSessionCategory;
    bool m_willPlayBackgroundMusic;
    CCObject* m_completionListener;
    SEL_CallFunc m_completionSelector;
    bool m_mute;
    bool m_enabled;
    bool m_resigned;
    bool m_interrupted;
    bool m_audioSessionActive;
    bool m_isObservingAppEvents;
    tAudioManagerResignBehavior m_resignBehavior;
};

}  // namespace basalt
