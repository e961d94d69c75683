#include "basalt/application/linux/CCLinuxBackend.h"

#include "basalt/application/linux/CCAccelerometer.h"
#include "basalt/application/linux/CCApplication.h"
#include "basalt/application/linux/CCEGLView.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/CCPlatformBackend.h"
#include "basalt/platform/linux/CCPlatformBackendLinux.h"

namespace basalt {

namespace {

void install()
{
    CCPlatformBackend backend;
    ccFillLinuxServices(backend);
    // The loop: the director, below the application, view and accelerometer,
    // knows them by name only.
    backend.createAccelerometer = []() { return new CCAccelerometer(); };
    backend.accelerometerProtocol = [](CCAccelerometer* accelerometer) -> CCAccelerometerProtocol* {
        return accelerometer;
    };
    backend.glSurface = [](CCEGLView* view) -> CCGLSurface* { return view; };
    backend.isSharedOpenGLView = &CCEGLView::isSharedOpenGLView;
    backend.setAnimationInterval = [](double interval) {
        if (CCApplication* application = CCApplication::currentApplication()) {
            application->setAnimationInterval(interval);
        }
    };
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
