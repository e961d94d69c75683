/*
 * Opens the device a sound output plays on, through the given opener or the system default,
 * reporting the first failure.
 */
#include "audio/device/SoundDevice.h"

#include <mutex>

#include "basalt/base/CCCommon.h"

namespace basalt {

ALCdevice* SoundDevice::open() const
{
    ALCdevice* device = opener ? opener() : alcOpenDevice(nullptr);
    if (!device) {
        static std::once_flag once;
        std::call_once(once, [] { CCLog("no sound device: running without sound"); });
    }
    return device;
}

}  // namespace basalt
