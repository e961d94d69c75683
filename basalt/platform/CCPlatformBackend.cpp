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
