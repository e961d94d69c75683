#include "basalt/platform/CCPlatformBackend.h"

#include "basalt/base/CCCommon.h"
#include "basalt/platform/CCGLExtensions.h"

namespace basalt {

CCPlatformBackend& ccPlatformBackend()
{
    static CCPlatformBackend backend;
    return backend;
}

void ccMissingBackend(const char* hook)
{
    CCLog("no platform backend in this program: %s is refused", hook);
}

namespace {

template <typename Fn> Fn lookUp(const char* name)
{
    void* (*lookup)(const char*) = ccPlatformBackend().glProcAddress;
    return lookup ? reinterpret_cast<Fn>(lookup(name)) : nullptr;
}

}  // namespace

const ccGLExtensionFunctions& ccGLExtensions()
{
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
