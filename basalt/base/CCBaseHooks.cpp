#include "basalt/base/CCBaseHooks.h"

#include "basalt/base/CCCommon.h"

namespace basalt {

CCBaseHooks& ccBaseHooks()
{
    static CCBaseHooks hooks;
    return hooks;
}

void ccMissingBackend(const char* hook)
{
    CCLog("no platform backend in this program: %s is refused", hook);
}

}  // namespace basalt
