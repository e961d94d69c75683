/*
 * Plays effects through the shared audio engine, first telling the listener, if one is set, each
 * non-null name.
 */
#include "app/base/GameSound.h"

#include "audio/facade/SimpleAudioEngine.h"

namespace {

GameSoundListener* s_listener = nullptr;

}  // namespace

void playGameEffect(const char* name)
{
    if (s_listener && name) s_listener->gameEffectPlayed(name);
    BasaltAudio::SimpleAudioEngine::sharedEngine()->playEffect(name);
}

void setGameSoundListener(GameSoundListener* listener)
{
    s_listener = listener;
}
