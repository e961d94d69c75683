#include "basalt/application/linux/CCLinuxBackend.h"

#include "basalt/director/CCDirector.h"
#include "basalt/platform/CCPlatformBackend.h"
#include "basalt/platform/linux/CCPlatformBackendLinux.h"
#include "basalt/view/CCAccelerometerReceiver.h"
#include "basalt/view/linux/CCAccelerometerReceiverLinux.h"

namespace basalt {

namespace {

void install()
{
    CCPlatformBackend backend;
    ccFillLinuxServices(backend);
    ccInstallPlatformBackend(backend);
    // The view's driver: the view stands above the platform services, so
    // its driver is not in their table.
    ccInstallAccelerometerDriver(ccLinuxAccelerometerDriver());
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
