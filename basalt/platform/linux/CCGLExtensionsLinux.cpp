#include "basalt/platform/CCGLExtensions.h"

#include <EGL/egl.h>

namespace basalt {

namespace {

template <typename Fn> Fn lookUp(const char* name)
{
    return reinterpret_cast<Fn>(eglGetProcAddress(name));
}

}  // namespace

const ccGLExtensionFunctions& ccGLExtensions()
{
    // Mesa's GLES library does not export the OES entry points; EGL hands
    // them out for the current client API.
    static const ccGLExtensionFunctions fns = {
        lookUp<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES"),
        lookUp<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES"),
        lookUp<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES"),
        lookUp<PFNGLMAPBUFFEROESPROC>("glMapBufferOES"),
        lookUp<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES"),
    };
    return fns;
}

}  // namespace basalt
