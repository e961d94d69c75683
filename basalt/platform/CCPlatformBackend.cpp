#include "basalt/platform/CCPlatformBackend.h"

#include "basalt/platform/CCFileUtils.h"
#include "basalt/platform/CCGLExtensions.h"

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
    // The base classes stand below the file utilities and read through them.
    ccBaseHooks().readFile = [](const char* path, unsigned long* size) -> unsigned char* {
        CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
        return fileUtils ? fileUtils->getFileData(path, "rb", size) : nullptr;
    };
    ccBaseHooks().readDictionary = [](const char* path) -> CCDictionary* {
        CCFileUtils* fileUtils = CCFileUtils::sharedFileUtils();
        return fileUtils ? fileUtils->createCCDictionaryWithContentsOfFile(path) : nullptr;
    };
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
