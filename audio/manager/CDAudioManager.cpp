/*
 * Holds the single owner of sound, which turns a mode into an audio-session category and a flag,
 * m_willPlayBackgroundMusic, that decides whether music may start or resume. Music calls go to
 * channel 0, mute and enable to the effect engine and both channels. Resigning and becoming active
 * work on the mode and the channels, interruption and resumption on the session and the effects'
 * OpenAL context. Call configure() before the first sharedManager() for that manager to use it;
 * after end() the next call builds a new one.
 */
#include "audio/manager/CDAudioManager.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "audio/base/CDConfig.h"
#include "audio/effects/CDSoundEngine.h"
#include "audio/music/AudioStreamPlayer.h"
#include "basalt/base/CCCommon.h"
#include "basalt/support/CCNotificationCenter.h"

namespace basalt {

namespace {

std::mutex s_managerLock;
CDAudioManager* s_sharedManager = nullptr;
tAudioManagerMode s_configuredMode = kAMM_FxPlusMusicIfNoOtherAudio;
bool s_configured = false;
tAudioManagerState s_state = kAMStateUninitialised;

void sleepSeconds(float seconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(seconds * 1000000.0f)));
}
void (*s_retryWait)(float) = sleepSeconds;

// A session that does not come back is tried this many more times.
constexpr int kSessionRetries = 10;
constexpr float kSessionRetryWait = 0.5f;

}  // namespace

// Builds the manager on the first call and again after end(). The notification goes out once the
// lock is released, so an observer that calls sharedManager() or sharedManagerState() does not
// deadlock on the non-recursive mutex.
CDAudioManager* CDAudioManager::sharedManager()
{
    bool created = false;
    CDAudioManager* manager;
    {
        std::lock_guard<std::mutex> guard(s_managerLock);
        if (!s_sharedManager) {
            s_sharedManager = new CDAudioManager(s_configured ? s_configuredMode : kAMM_FxPlusMusicIfNoOtherAudio);
            s_state = kAMStateInitialised;
            created = true;
        }
        manager = s_sharedManager;
    }
    if (created) {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(kCDN_AudioManagerInitialised);
    }
    return manager;
}

tAudioManagerState CDAudioManager::sharedManagerState()
{
    std::lock_guard<std::mutex> guard(s_managerLock);
    return s_state;
}

// Takes effect when a manager is next built; an existing one keeps its mode until setMode(). The
// choice outlasts end(), so a later manager uses it again.
void CDAudioManager::configure(tAudioManagerMode mode)
{
    s_configuredMode = mode;
    s_configured = true;
}

// Takes the pointer away under the lock but releases it outside, so the destructor's calls to the
// engine, the session and the notification center run without the lock held.
void CDAudioManager::end()
{
    CDAudioManager* manager;
    {
        std::lock_guard<std::mutex> guard(s_managerLock);
        manager = s_sharedManager;
        s_sharedManager = nullptr;
        s_state = kAMStateUninitialised;
    }
    CC_SAFE_RELEASE(manager);
    // The effects' device went with the manager's engine; the music's is
    // closed too, so that nothing is left open when the process ends.
    AudioStreamPlayer::closeOutput();
}

void CDAudioManager::setRetryWait(void (*wait)(float seconds))
{
    s_retryWait = wait ? wait : sleepSeconds;
}

CDAudioManager::CDAudioManager(tAudioManagerMode mode)
    : m_soundEngine(nullptr)
    , m_backgroundMusic(nullptr)
    , m_mode(mode)
    , m_willPlayBackgroundMusic(false)
    , m_completionListener(nullptr)
    , m_completionSelector(nullptr)
    , m_mute(false)
    , m_enabled(true)
    , m_resigned(false)
    , m_interrupted(false)
    , m_audioSessionActive(false)
    , m_isObservingAppEvents(false)
    , m_resignBehavior(kAMRBDoNothing)
{
    AudioSession::sharedSession()->setDelegate(this);
    // The category is settled before the engine and channels exist, so the check for other audio
    // comes before this manager could have started a sound.
    setMode(mode);
    m_soundEngine = new CDSoundEngine();
    for (int channel = 0; channel < 2; ++channel) {
        auto* source = new CDLongAudioSource();
        source->setBackgroundMusic(channel == kASC_Left);
        m_audioSourceChannels.push_back(source);
    }
    // A second pointer to channel 0, not a second reference: the destructor releases it with the
    // channels. Channel 1 is given no delegate here.
    m_backgroundMusic = m_audioSourceChannels[kASC_Left];
    m_backgroundMusic->setDelegate(this);
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CDAudioManager::badAlContextHandler), kCDN_BadAlContext, nullptr);
}

CDAudioManager::~CDAudioManager()
{
    stopBackgroundMusic();
    CC_SAFE_RELEASE(m_soundEngine);
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kCDN_BadAlContext);
    audioSessionSetActive(false);
    // A new manager may have registered itself while an old one was still retained elsewhere;
    // clearing the delegate without this check would cut the new one off.
    if (AudioSession::sharedSession()->delegate() == this) AudioSession::sharedSession()->setDelegate(nullptr);
    for (CDLongAudioSource* source : m_audioSourceChannels) {
        source->setDelegate(nullptr);
        source->release();
    }
    CC_SAFE_RELEASE(m_completionListener);
}

// Sets the category and the permission for music but starts and stops nothing; later play and
// resume calls read the flag. A value outside the enum is treated like
// kAMM_FxPlusMusicIfNoOtherAudio.
void CDAudioManager::setMode(tAudioManagerMode mode)
{
    m_mode = mode;
    switch (mode) {
    case kAMM_FxOnly:
        m_audioSessionCategory = kAudioSessionCategoryAmbient;
        m_willPlayBackgroundMusic = false;
        break;
    case kAMM_FxPlusMusic:
        m_audioSessionCategory = kAudioSessionCategorySoloAmbient;
        m_willPlayBackgroundMusic = true;
        break;
    case kAMM_MediaPlayback:
        m_audioSessionCategory = kAudioSessionCategoryPlayback;
        m_willPlayBackgroundMusic = true;
        break;
    case kAMM_PlayAndRecord:
        m_audioSessionCategory = kAudioSessionCategoryPlayAndRecord;
        m_willPlayBackgroundMusic = true;
        break;
    default:
        // Music only when nobody else is playing at this moment.
        if (isOtherAudioPlaying()) {
            m_audioSessionCategory = kAudioSessionCategoryAmbient;
            m_willPlayBackgroundMusic = false;
        } else {
            m_audioSessionCategory = kAudioSessionCategorySoloAmbient;
            m_willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(m_audioSessionCategory);
}

bool CDAudioManager::isOtherAudioPlaying() const
{
    return AudioSession::sharedSession()->isOtherAudioPlaying();
}

bool CDAudioManager::isDeviceMuted() const
{
    return AudioSession::sharedSession()->audioRoute().empty();
}

bool CDAudioManager::audioSessionSetActive(bool active)
{
    if (!AudioSession::sharedSession()->setActive(active)) return false;
    m_audioSessionActive = active;
    return true;
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category)
{
    return AudioSession::sharedSession()->setCategory(category);
}

CDLongAudioSource* CDAudioManager::audioSourceForChannel(int channel)
{
    if (channel < 0 || channel >= (int)m_audioSourceChannels.size()) {
        CCLog("audio channel %d refused: out of range", channel);
        return nullptr;
    }
    return m_audioSourceChannels[(size_t)channel];
}

// A non-null result means that the channel number was valid, not that the file could be loaded.
CDLongAudioSource* CDAudioManager::audioSourceLoad(const std::string& filePath, int channel)
{
    CDLongAudioSource* source = audioSourceForChannel(channel);
    if (source) source->load(filePath);
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath)
{
    m_backgroundMusic->load(filePath);
}

// Loads the file and sets the loop count even when music is barred or muted; just the start is
// skipped then. -1 asks for endless repeats, 0 for a single play.
void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop)
{
    m_backgroundMusic->load(filePath);
    m_backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    if (m_willPlayBackgroundMusic && !m_mute) m_backgroundMusic->play();
}

void CDAudioManager::stopBackgroundMusic()
{
    m_backgroundMusic->stop();
}

void CDAudioManager::pauseBackgroundMusic()
{
    m_backgroundMusic->pause();
}

void CDAudioManager::rewindBackgroundMusic()
{
    m_backgroundMusic->rewind();
}

void CDAudioManager::resumeBackgroundMusic()
{
    if (m_willPlayBackgroundMusic && !m_mute && m_backgroundMusic->paused()) m_backgroundMusic->resume();
}

bool CDAudioManager::isBackgroundMusicPlaying() const
{
    return m_backgroundMusic->isPlaying();
}

// Retains the new listener before releasing the old one, since passing the same object again could
// otherwise destroy it in between. It stays retained until it is replaced or the manager goes; a
// null listener turns the callback off.
void CDAudioManager::setBackgroundMusicCompletionListener(CCObject* listener, SEL_CallFunc selector)
{
    CC_SAFE_RETAIN(listener);
    CC_SAFE_RELEASE(m_completionListener);
    m_completionListener = listener;
    m_completionSelector = selector;
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource* audioSource)
{
    if (audioSource == m_backgroundMusic && m_completionListener && m_completionSelector)
        (m_completionListener->*m_completionSelector)();
}

void CDAudioManager::cdAudioSourceFileDidChange(CDLongAudioSource* audioSource)
{
    CC_UNUSED_PARAM(audioSource);
}

bool CDAudioManager::cdAudioSourceMayResume(CDLongAudioSource* audioSource)
{
    CC_UNUSED_PARAM(audioSource);
    return m_willPlayBackgroundMusic;
}

void CDAudioManager::setMute(bool mute)
{
    if (mute == m_mute) return;
    m_mute = mute;
    m_soundEngine->setMute(mute);
    for (CDLongAudioSource* source : m_audioSourceChannels) source->setMute(mute);
}

void CDAudioManager::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    m_soundEngine->setEnabled(m_enabled);
    for (CDLongAudioSource* source : m_audioSourceChannels) source->setEnabled(m_enabled);
}

void CDAudioManager::setResignBehavior(tAudioManagerResignBehavior behavior, bool autoHandle)
{
    // This machine has no resign notifications to observe: the flag only
    // records that the handlers are meant to be called.
    if (!m_isObservingAppEvents && autoHandle) m_isObservingAppEvents = true;
    m_resignBehavior = behavior;
}

// Switches the session to ambient but leaves m_mode alone, so that applicationDidBecomeActive()
// can work out the category again from it.
void CDAudioManager::applicationWillResignActive()
{
    m_resigned = true;
    audioSessionSetCategory(kAudioSessionCategoryAmbient);
    switch (m_resignBehavior) {
    case kAMRBStopPlay:
        for (CDLongAudioSource* source : m_audioSourceChannels) {
            // Has to be noted before stop(), after which isPlaying() could no longer tell which
            // channels to bring back.
            source->setSystemPaused(source->isPlaying());
            source->stop();
        }
        break;
    case kAMRBStop:
        for (CDLongAudioSource* source : m_audioSourceChannels) source->stop();
        break;
    default: break;
    }
}

void CDAudioManager::applicationDidBecomeActive()
{
    if (!m_resigned) return;
    m_resigned = false;
    // Comes before the channels are resumed because kAMM_FxPlusMusicIfNoOtherAudio may decide
    // differently now: if another app began to play meanwhile, m_willPlayBackgroundMusic turns
    // false and the stopped channels stay stopped.
    setMode(m_mode);
    if (m_resignBehavior == kAMRBStopPlay && m_willPlayBackgroundMusic) {
        for (CDLongAudioSource* source : m_audioSourceChannels) {
            if (!source->systemPaused()) continue;
            source->resume();
            source->setSystemPaused(false);
        }
    }
}

void CDAudioManager::applicationWillTerminate()
{
    stopBackgroundMusic();
}

void CDAudioManager::beginInterruption()
{
    audioSessionInterrupted();
}

void CDAudioManager::endInterruption()
{
    audioSessionResumed();
}

// Acts once per interruption, however often it is reported, and leaves no OpenAL context current.
// The music player restores that empty state after its own calls.
void CDAudioManager::audioSessionInterrupted()
{
    if (m_interrupted) return;
    m_interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) alcMakeContextCurrent(nullptr);
}

// Tries once and then up to 10 more times with a wait of 0.5 s before each retry, so a session
// that stays lost holds the caller for about 5 s. The effects' context is put back even then, but
// not over another context that is already current.
void CDAudioManager::audioSessionResumed()
{
    if (!m_interrupted) return;
    m_interrupted = false;
    bool active = audioSessionSetActive(true);
    for (int retry = 0; !active && retry < kSessionRetries; ++retry) {
        s_retryWait(kSessionRetryWait);
        active = audioSessionSetActive(true);
    }
    if (!active) CCLog("audio session not reactivated after an interruption");
    if (!alcGetCurrentContext() && m_soundEngine->openALContext())
        alcMakeContextCurrent(m_soundEngine->openALContext());
}

// A report outside an interruption, or while a context is current, is ignored; otherwise it ends
// the interruption just as endInterruption() would.
void CDAudioManager::badAlContextHandler(CCObject* object)
{
    CC_UNUSED_PARAM(object);
    if (m_interrupted && !alcGetCurrentContext()) audioSessionResumed();
}

}  // namespace basalt
