#ifndef BASALT_PLATFORM_CCGLEXTENSIONS_H
#define BASALT_PLATFORM_CCGLEXTENSIONS_H

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "basalt/base/CCInstalledDriver.h"

namespace basalt {

// Entry points of the OES extensions the renderer uses. They are not exported
// by every GLES library, so the platform looks them up from the GL once; a
// member is null when the GL lacks the extension.
struct ccGLExtensionFunctions
{
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray;
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays;
    PFNGLMAPBUFFEROESPROC mapBuffer;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer;
};

// The GL service's driver: what a backend hands over of the current GL.
struct CCGLDriver
{
    // An entry point of the current GL, NULL when it has none.
    void* (*glProcAddress)(const char* name) = nullptr;
};

// The driver installed (empty until a backend installs one: then every
// extension is missing).
inline const CCGLDriver& ccGLDriver()
{
    return CCInstalledDriver<CCGLDriver>::get();
}
// Replaces the driver; the backend's install calls it.
inline void ccInstallGLDriver(const CCGLDriver& driver)
{
    CCInstalledDriver<CCGLDriver>::install(driver);
}

// The functions, found once through the driver's entry point hook.
const ccGLExtensionFunctions& ccGLExtensions();

}  // namespace basalt

#endif  // BASALT_PLATFORM_CCGLEXTENSIONS_H
