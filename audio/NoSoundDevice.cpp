/*
 * The static flag lets concurrent callers race here with one line logged.
 */
#include "audio/NoSoundDevice.h"

#include <mutex>

#include "basalt/base/CCCommon.h"

void reportNoSoundDevice()
{
    static std::once_flag once;
    std::call_once(once, [] { basalt::CCLog("no sound device: running without sound"); });
}
