#include "basalt/platform/CCPlatformBackend.h"

namespace basalt {

namespace {

CCPlatformBackend& installedBackend()
{
    static CCPlatformBackend backend;
    return backend;
}

}  // namespace

const CCPlatformBackend& ccPlatformBackend()
{
    return installedBackend();
}

void ccInstallPlatformBackend(const CCPlatformBackend& backend)
{
    installedBackend() = backend;
    ccInstallFilesDriver(backend.files);
    ccInstallPreferencesDriver(backend.preferences);
    ccInstallGLDriver(backend.gl);
    ccInstallImageDriver(backend.image);
    ccInstallTextDriver(backend.text);
}

CCGLSurface* ccGLSurface(CCEGLView* view)
{
    if (!view) return nullptr;
    CCGLSurface* (*surface)(CCEGLView*) = ccPlatformBackend().glSurface;
    if (!surface) {
        ccMissingBackend("the view");
        return nullptr;
    }
    return surface(view);
}

CCAccelerometerProtocol* ccAccelerometerProtocol(CCAccelerometer* accelerometer)
{
    if (!accelerometer) return nullptr;
    CCAccelerometerProtocol* (*protocol)(CCAccelerometer*) = ccPlatformBackend().accelerometerProtocol;
    if (!protocol) {
        ccMissingBackend("the accelerometer");
        return nullptr;
    }
    return protocol(accelerometer);
}

}  // namespace basalt
