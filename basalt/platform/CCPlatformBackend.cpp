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

}  // namespace basalt
