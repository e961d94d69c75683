#include "audio/NoSoundDevice.h"

#include <mutex>

#include "basalt/platform/CCCommon.h"

void reportNoSoundDevice()
{
    static std::once_flag once;
    std::call_once(once, [] { basalt::CCLog("no sound device: running without sound"); });
}
