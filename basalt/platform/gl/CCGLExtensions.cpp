#include "basalt/platform/gl/CCGLExtensions.h"

namespace basalt {

namespace {

CCGLDriver s_glDriver;

template <typename Fn> Fn lookUp(const char* name)
{
    void* (*lookup)(const char*) = ccGLDriver().glProcAddress;
    return lookup ? reinterpret_cast<Fn>(lookup(name)) : nullptr;
}

}  // namespace

const CCGLDriver& ccGLDriver()
{
    return s_glDriver;
}

void ccInstallGLDriver(const CCGLDriver& driver)
{
    s_glDriver = driver;
}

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
