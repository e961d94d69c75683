/*
 * Holds the one installed platform pointer, null until setAppPlatform is called.
 */
#include "app/AppPlatform.h"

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
