/*
 * Offers the audio calls with plain C string names and hands them to the engine class of the same
 * name in namespace basalt. Names are checked for null and resolved to full paths before the
 * engine sees them. The engine is fetched anew on every forwarded call and no pointer to it is
 * kept, so calls after end() reach a freshly created one.
 */
#include "audio/facade/SimpleAudioEngine.h"

#include <string>
#include <typeinfo>

#include "audio/base/CDConfig.h"
#include "audio/engine/SimpleAudioEngine.h"
#include "basalt/base/CCTypeInfo.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"

namespace BasaltAudio {

namespace {

// Not touched by end(): the facade object holds no engine pointer and remains usable afterwards.
SimpleAudioEngine* s_sharedEngine = nullptr;

std::string fullPath(const char* path)
{
    // Without the file utilities (no platform backend, said) the name as given.
    basalt::CCFileUtils* files = basalt::CCFileUtils::sharedFileUtils();
    return files ? files->fullPathForFilename(path) : std::string(path ? path : "");
}

// A null name is the caller's mistake: one line, and the call does nothing.
bool refusedNull(const char* path, const char* what)
{
    if (path) return false;
    basalt::CCLog("%s refused: no file name", what);
    return true;
}

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (!s_sharedEngine) s_sharedEngine = new SimpleAudioEngine();
    return s_sharedEngine;
}

void SimpleAudioEngine::end()
{
    basalt::SimpleAudioEngine::end();
}

long SimpleAudioEngine::getClassTypeInfo()
{
    // Computed once, on the first call. The text of typeid names differs between compilers, so the
    // value should not be stored or exchanged between builds.
    static const long hash = (long)basalt::getHashCodeByString(typeid(SimpleAudioEngine).name());
    return hash;
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath)
{
    return playEffect(pszFilePath, false);
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    // The same value the engine gives for a file it cannot load, so callers need one check for
    // both.
    if (refusedNull(pszFilePath, "effect")) return basalt::kCDSoundRefused;
    return basalt::SimpleAudioEngine::sharedEngine()->playEffect(fullPath(pszFilePath), bLoop);
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    // Tested before sharedEngine(), so a null name does not start the audio system.
    if (refusedNull(pszFilePath, "effect preload")) return;
    basalt::SimpleAudioEngine::sharedEngine()->preloadEffect(fullPath(pszFilePath));
}

void SimpleAudioEngine::stopAllEffects()
{
    basalt::SimpleAudioEngine::sharedEngine()->stopAllEffects();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    if (refusedNull(pszFilePath, "music preload")) return;
    basalt::SimpleAudioEngine::sharedEngine()->preloadBackgroundMusic(fullPath(pszFilePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    if (refusedNull(pszFilePath, "music")) return;
    basalt::SimpleAudioEngine::sharedEngine()->playBackgroundMusic(fullPath(pszFilePath), bLoop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool bReleaseData)
{
    (void)bReleaseData;
    basalt::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic();
}

}  // namespace BasaltAudio
