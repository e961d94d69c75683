#include "app/base/GameSound.h"

#include <utility>

#include "audio/facade/SimpleAudioEngine.h"

namespace {
std::function<void(const char*)>& listener()
{
    static std::function<void(const char*)> s_listener;
    return s_listener;
}
}  // namespace

void playGameEffect(const char* name)
{
    if (listener() && name) listener()(name);
    BasaltAudio::SimpleAudioEngine::sharedEngine()->playEffect(name);
}

void setGameEffectListener(std::function<void(const char*)> l)
{
    listener() = std::move(l);
}
