/*
 * Turns a scene record into audio engine calls: background music is preloaded and started at once,
 * while an effect is just preloaded. The component remembers the last preloaded file and a loop
 * flag, but the sounds live in the shared engine. Leaving the scene therefore stops playback
 * through that engine.
 */
#include "extensions/studio/components/CCComAudio.h"

#include <cstdlib>

#include "audio/facade/SimpleAudioEngine.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/DictionaryHelper.h"

namespace basalt {
namespace extension {

CCComAudio::CCComAudio()
    : m_bLoop(false)
{
    m_strName = "CCComAudio";
}

CCComAudio::~CCComAudio() {}

CCComAudio* CCComAudio::create()
{
    CCComAudio* com = new CCComAudio();
    if (com->init()) {
        com->autorelease();
        return com;
    }
    delete com;
    return nullptr;
}

CCObject* CCComAudio::createInstance()
{
    return create();
}

bool CCComAudio::init()
{
    return true;
}

void CCComAudio::onEnter() {}

void CCComAudio::onExit()
{
    // Passing true asks the engine to release the music data as well as stop it.
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool CCComAudio::isEnabled() const
{
    return CCComponent::isEnabled();
}

void CCComAudio::setEnabled(bool b)
{
    CCComponent::setEnabled(b);
}

bool CCComAudio::serialize(void* data)
{
    if (!data) return false;
    const ComponentSerializeData& record = *static_cast<ComponentSerializeData*>(data);
    ComponentRecord rec;
    // The path is known to be non-null after this test, which the first-character check further
    // down relies on.
    if (!readComponentRecord(record, 4, rec) || !rec.path || rec.resourceType != 0) return false;
    bool loop = false;
    bool result = false;
    if (record.json) {
        // The JSON form leaves result false, so such a record succeeds only by reaching one of the
        // two class branches below.
        loop = DictionaryHelper::sharedHelper()->getIntValue(*record.json, "loop") != 0;
    } else {
        const char* text = csbChildValue(record, 5);
        loop = ccIntFromText(text) != 0;
        // A ".csb" record that got this far counts as read.
        result = true;
    }
    setName(rec.name.empty() ? rec.className.c_str() : rec.name.c_str());
    // An empty path loads nothing: a ".csb" record still reports true, a JSON record false.
    if (rec.path[0] == '\0') return result;
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    std::string filePath = files->fullPathForFilename(rec.path);
    if (rec.className == "CCBackgroundAudio") {
        preloadBackgroundMusic(filePath.c_str());
        // Has to follow the preload, which resets the loop flag to false; in the opposite order
        // isLoop would report false for looping music.
        setLoop(loop);
        playBackgroundMusic(filePath.c_str(), loop);
        return true;
    }
    if (rec.className == "CCComAudio") {
        // The loop value read from the record is not applied to effects, and preloadEffect leaves
        // the flag false.
        preloadEffect(filePath.c_str());
        return true;
    }
    return result;
}

void CCComAudio::preloadBackgroundMusic(const char* pszFilePath)
{
    BasaltAudio::SimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(pszFilePath);
    setFile(pszFilePath);
    setLoop(false);
}

void CCComAudio::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    BasaltAudio::SimpleAudioEngine::sharedEngine()->playBackgroundMusic(pszFilePath, bLoop);
}

void CCComAudio::stopBackgroundMusic(bool bReleaseData)
{
    BasaltAudio::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(bReleaseData);
}

void CCComAudio::preloadEffect(const char* pszFilePath)
{
    BasaltAudio::SimpleAudioEngine::sharedEngine()->preloadEffect(pszFilePath);
    setFile(pszFilePath);
    setLoop(false);
}

void CCComAudio::stopAllEffects()
{
    BasaltAudio::SimpleAudioEngine::sharedEngine()->stopAllEffects();
}

void CCComAudio::setFile(const char* pszFilePath)
{
    m_strFilePath = pszFilePath ? pszFilePath : "";
}

void CCComAudio::setLoop(bool bLoop)
{
    m_bLoop = bLoop;
}

}  // namespace extension
}  // namespace basalt
