/*
 * Resolves the OES entry points through the installed driver's hook and keeps them in one table
 * for the whole process.
 */
#include "basalt/platform/gl/CCGLExtensions.h"

namespace basalt {

namespace {

template <typename Fn> Fn lookUp(const char* name)
{
    void* (*lookup)(const char*) = ccGLDriver().glProcAddress;
    return lookup ? reinterpret_cast<Fn>(lookup(name)) : nullptr;
}

}  // namespace

const ccGLExtensionFunctions& ccGLExtensions()
{
    // Filled on the first call only, so the driver must be installed before then; later installs
    // do not change it.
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
