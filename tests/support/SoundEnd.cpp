// Every test program ends its sound as the app does when it exits: the
// effects' and the music's devices are closed, so the sound library finds
// none left open when the process ends.

#include <gtest/gtest.h>

#include "audio/facade/SimpleAudioEngine.h"

namespace {

class SoundEnd : public ::testing::Environment
{
public:
    void TearDown() override { BasaltAudio::SimpleAudioEngine::end(); }
};

::testing::Environment* const g_soundEnd = ::testing::AddGlobalTestEnvironment(new SoundEnd());

}  // namespace
