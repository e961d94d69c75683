/*
 * Splits one backend table into its five drivers and passes each to its service's install
 * function, keeping no copy.
 */
#include "basalt/platform/CCPlatformBackend.h"

namespace basalt {

void ccInstallPlatformBackend(const CCPlatformBackend& backend)
{
    ccInstallFilesDriver(backend.files);
    ccInstallPreferencesDriver(backend.preferences);
    ccInstallGLDriver(backend.gl);
    ccInstallImageDriver(backend.image);
    ccInstallTextDriver(backend.text);
}

}  // namespace basalt
