/*
 * Opens an SDL window with a GL context, and turns pixels already read back from such a surface
 * into an image file. The two functions share no state: the caller owns the window and context it
 * receives, and does the GL read-back itself before saving. Both report failure by returning
 * false, but only window creation also gives a reason.
 */
#include "basalt/platform/gl/linux/CCGLContextLinux.h"

#include <cctype>
#include <cstring>

#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/linux/CCImageCodecsLinux.h"

namespace basalt {

bool ccCreateGLES2Window(const char* title, int width, int height, Uint32 extraFlags, SDL_Window** window,
                         SDL_GLContext* context, std::string* error)
{
    *window = nullptr;
    *context = nullptr;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }

    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both calls below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    SDL_Window* w = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | extraFlags);
    if (!w) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        *error = std::string("OpenGL ES 2.0 is required: ") + SDL_GetError();
        // The error text is copied first, because destroying the window may change what
        // SDL_GetError returns.
        SDL_DestroyWindow(w);
        return false;
    }
    *window = w;
    *context = c;
    return true;
}

bool ccSaveFramebufferPixels(const std::string& path, int width, int height,
                             const std::vector<unsigned char>& bottomUpRGBA, bool withAlpha)
{
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // A negative width makes rowBytes wrap to a huge value, but the sign tests reject it before
    // the size comparison uses it. Surplus bytes in the buffer are ignored.
    if (path.empty() || width <= 0 || height <= 0 || bottomUpRGBA.size() < rowBytes * height) {
        return false;
    }
    std::string lower = path;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The length test keeps the subtraction from wrapping on names shorter than four characters.
    const bool png = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
    const int channels = png && withAlpha ? 4 : 3;

    // GL rows run bottom up; image rows top down.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        // With width 2 and height 3, y = 0 reads from byte 16, the last source row.
        const unsigned char* src = &bottomUpRGBA[rowBytes * (height - 1 - y)];
        unsigned char* dst = &pixels[static_cast<size_t>(width) * channels * y];
        for (int x = 0; x < width; ++x) {
            std::memcpy(dst + x * channels, src + x * 4, static_cast<size_t>(channels));
        }
    }
    std::vector<unsigned char> encoded;
    bool ok = png ? ccEncodePng(pixels.data(), width, height, channels, encoded)
                  : ccEncodeJpeg(pixels.data(), width, height, 95, encoded);
    // A failed encoding skips the write, so a file already at path stays as it was.
    return ok && ccWriteFileAtomically(path, encoded.data(), encoded.size());
}

}  // namespace basalt
