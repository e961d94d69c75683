#pragma once
// Plays a scene's background music or preloads one of its sound effects.
// The audio engine owns the sounds; the component keeps the file and the
// loop flag.

#include <string>

#include "basalt/components/CCComponent.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/studio/components/CCComBase.h"

namespace basalt {
namespace extension {

class CCComAudio : public CCComponent
{
public:
    CCComAudio();
    ~CCComAudio() override;

    static CCComAudio* create();
    static CCObject* createInstance();

    bool init() override;
    void onEnter() override;
    // Stops every music and effect of the audio engine, not only this
    // component's.
    void onExit() override;
    // data: a ComponentSerializeData.
    bool serialize(void* data) override;
    bool isEnabled() const override;
    void setEnabled(bool b) override;

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop);
    void stopBackgroundMusic(bool bReleaseData);
    void preloadEffect(const char* pszFilePath);
    void stopAllEffects();
    void setFile(const char* pszFilePath);
    void setLoop(bool bLoop);
    const char* getFile() const { return m_strFilePath.c_str(); }
    bool isLoop() const { return m_bLoop; }

private:
    std::string m_strFilePath;
    bool m_bLoop;
};

}  // namespace extension
}  // namespace basalt
