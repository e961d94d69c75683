#include "basalt/base/CCBaseHooks.h"

#include <atomic>

#include "basalt/base/CCCommon.h"

namespace basalt {

CCBaseHooks& ccBaseHooks()
{
    static CCBaseHooks hooks;
    return hooks;
}

void ccMissingBackend(const char* hook)
{
    // The mend is the same for every service, so it is said with the first
    // refusal only; "cannot be used" reads right whatever the service's name.
    // (Sound and images may be loaded on worker threads.)
    static std::atomic<bool> mendSaid{false};
    if (!mendSaid.exchange(true)) {
        CCLog("no platform backend in this program: %s cannot be used (make the application first, or call "
              "ccInstallLinuxBackend() before using the engine)",
              hook);
        return;
    }
    CCLog("no platform backend in this program: %s cannot be used", hook);
}

}  // namespace basalt
