#include "basalt/application/linux/CCLinuxBackend.h"

#include "basalt/director/CCDirector.h"
#include "basalt/platform/CCPlatformBackend.h"
#include "basalt/platform/linux/CCPlatformBackendLinux.h"

namespace basalt {

namespace {

void install()
{
    CCPlatformBackend backend;
    ccFillLinuxServices(backend);
    ccInstallPlatformBackend(backend);
    CCDirector::connectStage();
}

}  // namespace

void ccInstallLinuxBackend()
{
    // Once: the image loading threads read the hooks while a later
    // application is made.
    static const bool installed = (install(), true);
    (void)installed;
}

}  // namespace basalt
