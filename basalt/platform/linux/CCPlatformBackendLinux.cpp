// The Linux backend's platform services, one driver each. The loop has no
// hook here: the Linux CCApplication installs itself as it is made
// (ccInstallApplication, basalt/view/CCApplicationProtocol.h).
// ccInstallLinuxBackend() (basalt/application/linux/CCLinuxBackend.cpp)
// hands these drivers to their services and points the stage at the
// director.

#include "basalt/platform/linux/CCPlatformBackendLinux.h"

#include <EGL/egl.h>

#include "basalt/platform/CCPlatformBackend.h"
#include "basalt/platform/files/linux/CCFileCallsLinux.h"
#include "basalt/platform/files/linux/CCFileUtilsLinux.h"
#include "basalt/platform/image/linux/CCImageCodecsLinux.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"
#include "basalt/platform/text/linux/CCTextRendererLinux.h"

namespace basalt {

void ccFillLinuxServices(CCPlatformBackend& backend)
{
    backend.files.createFileUtils = []() -> CCFileUtils* { return new CCFileUtilsLinux(); };
    backend.files.cachesPath = &CCFileUtilsLinux::cachesPath;
    ccFillLinuxFileCalls(backend.files);
    backend.preferences.createPreferencesStore = [](CCOwnKeyTest isOwnKey, size_t bound) -> CCPreferencesStore* {
        return new CCPreferencesStoreLinux(std::string(), bound, isOwnKey);
    };
    // Mesa's GLES library does not export the OES entry points; EGL hands
    // them out for the current client API.
    backend.gl.glProcAddress = [](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); };

    backend.image.decodeImage = &ccDecodePlatformImage;
    backend.image.readImageSize = &ccReadPlatformImageSize;
    backend.image.encodePng = &ccEncodePng;
    backend.image.encodeJpeg = &ccEncodeJpeg;
    backend.text.hasFont = [](const char* fontName, int fontSize) {
        return CCTextRendererLinux::instance().hasFont(fontName, fontSize);
    };
    backend.text.useFonts = [](const std::string& folder, const std::vector<CCFontAlias>& table) {
        return CCTextRendererLinux::instance().useGameFonts(folder, table);
    };
    backend.text.calculateStringSize = [](const char* text, const char* fontName, int fontSize, int constraintWidth,
                                          int constraintHeight, int* width, int* height) {
        return CCTextRendererLinux::instance().calculateStringSize(text, fontName, fontSize, constraintWidth,
                                                                   constraintHeight, width, height);
    };
    backend.text.drawString = [](const char* text, const char* fontName, int fontSize, unsigned char* rgba,
                                 int bufferWidth, int bufferHeight, float rectX, float rectY, float rectWidth,
                                 float rectHeight, int alignment, const CCTextDrawStyle& style) {
        return CCTextRendererLinux::instance().drawString(text, fontName, fontSize, rgba, bufferWidth, bufferHeight,
                                                          rectX, rectY, rectWidth, rectHeight, alignment, style);
    };
}

}  // namespace basalt
