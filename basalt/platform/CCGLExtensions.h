#ifndef BASALT_PLATFORM_CCGLEXTENSIONS_H
#define BASALT_PLATFORM_CCGLEXTENSIONS_H

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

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

// The functions, found once through the GL entry point hook that the
// platform backend fills (CCPlatformBackend.h).
const ccGLExtensionFunctions& ccGLExtensions();

}  // namespace basalt

#endif  // BASALT_PLATFORM_CCGLEXTENSIONS_H
