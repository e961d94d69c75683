#pragma once
// The one OpenGL ES 2.0 set-up of the Linux backend: an SDL window with an
// ES 2.0 context (RGBA 8 bits each, depth 24, stencil 8, double-buffered, no
// multisampling). The view and the test harness both open theirs here, so
// that tests draw into the same kind of surface as the app.

#include <SDL.h>

#include <string>
#include <vector>

namespace basalt {

// Starts SDL's video subsystem when needed, then opens the window (flags
// added to SDL_WINDOW_OPENGL) and its context. On failure nothing is left
// open, *error says why, and false is returned.
bool ccCreateGLES2Window(const char* title, int width, int height, Uint32 extraFlags, SDL_Window** window,
                         SDL_GLContext* context, std::string* error);

// Writes pixels read back from GL (RGBA, bottom row first) as an image file,
// replaced atomically: PNG when the name ends in ".png" (any case), else
// JPEG. withAlpha keeps the alpha channel in a PNG. The one writer of
// framebuffer images, for the view's screenshots and the test harness.
bool ccSaveFramebufferPixels(const std::string& path, int width, int height,
                             const std::vector<unsigned char>& bottomUpRGBA, bool withAlpha);

}  // namespace basalt
