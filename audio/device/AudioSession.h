#pragma once
// The audio session of this machine: a phone's session reduced to what the
// sound engine asks of it. It answers as a phone with no other app playing
// audio and a speaker route; activation and category changes always work.
// Every call is recorded, and tests can make other audio play, refuse
// activations or deliver an interruption.

#include <string>
#include <vector>

namespace basalt {

// Session categories, from the quietest claim on the output to the widest.
constexpr const char* kAudioSessionCategoryAmbient = "Ambient";
constexpr const char* kAudioSessionCategorySoloAmbient = "SoloAmbient";
constexpr const char* kAudioSessionCategoryPlayback = "Playback";
constexpr const char* kAudioSessionCategoryPlayAndRecord = "PlayAndRecord";

class AudioSessionDelegate
{
public:
    virtual ~AudioSessionDelegate() {}
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

class AudioSession
{
public:
    static AudioSession* sharedSession();

    void setDelegate(AudioSessionDelegate* delegate) { m_delegate = delegate; }
    AudioSessionDelegate* delegate() const { return m_delegate; }

    bool setCategory(const std::string& category);
    const std::string& category() const { return m_category; }
    // False while refusals are pending (each refusal is used up).
    bool setActive(bool active);
    bool isActive() const { return m_active; }
    bool isOtherAudioPlaying() const { return m_otherAudioPlaying; }
    // The name of the output route; empty when there is none.
    const std::string& audioRoute() const { return m_audioRoute; }

    // What tests set and read.
    void setOtherAudioPlaying(bool playing) { m_otherAudioPlaying = playing; }
    void setAudioRoute(const std::string& route) { m_audioRoute = route; }
    void refuseActivation(int times) { m_refusals = times; }
    void beginInterruption();
    void endInterruption();
    const std::vector<std::string>& categoriesSet() const { return m_categoriesSet; }
    int activationAttempts() const { return m_activationAttempts; }
    // Back to the phone's answers, records cleared (the delegate stays).
    void reset();

private:
    AudioSession();

    AudioSessionDelegate* m_delegate;
    std::string m_category;
    bool m_active;
    bool m_otherAudioPlaying;
    std::string m_audioRoute;
    int m_refusals;
    std::vector<std::string> m_categoriesSet;
    int m_activationAttempts;
};

}  // namespace basalt
