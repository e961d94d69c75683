/*
 * Keeps one pointer to the installed shell without owning it: nothing here deletes it, so it must
 * stay alive while installed.
 */
#include "app/base/AppPlatform.h"

#include "basalt/base/CCCommon.h"

namespace {

AppPlatform* s_platform = nullptr;

}  // namespace

AppPlatform* appPlatform()
{
    return s_platform;
}

void setAppPlatform(AppPlatform* platform)
{
    s_platform = platform;
}

AppPlatform* platformFor(const std::string& request)
{
    if (!s_platform) basalt::CCLog("%s refused: no platform is installed", request.c_str());
    return s_platform;
}
