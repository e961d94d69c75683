// Fills the engine's hooks for the loop with the Linux application, view and
// accelerometer: the director, below them, knows them by name only. Linked
// whole with the rest of the backend, so this registration runs before
// main().

#include "basalt/platform/CCPlatformBackend.h"
#include "basalt/application/linux/CCAccelerometer.h"
#include "basalt/application/linux/CCApplication.h"
#include "basalt/application/linux/CCEGLView.h"

namespace basalt {

namespace {

struct LinuxLoopRegistration
{
    LinuxLoopRegistration()
    {
        CCPlatformBackend& backend = ccPlatformBackend();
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
    }
};

const LinuxLoopRegistration s_registration;

}  // namespace

}  // namespace basalt
