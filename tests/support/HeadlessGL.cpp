/*
 * Gives the tests one hidden SDL window with its GLES 2 context, made by the first call of
 * instance(), and reads rendered pixels back from it. The constructor stores the handles, takes
 * the drawable size from SDL and makes the context current. The reads act on whichever context and
 * framebuffer are current, so a test calls makeCurrent() before it draws.
 */
#include "HeadlessGL.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "basalt/platform/gl/linux/CCGLContextLinux.h"

namespace basalt {
namespace test {

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 960;
}  // namespace

HeadlessGL& HeadlessGL::instance()
{
    // Deliberately leaked: see the class comment.
    static HeadlessGL* gl = new HeadlessGL();
    return *gl;
}

HeadlessGL::HeadlessGL()
{
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
    if (!ccCreateGLES2Window("basalt-test", kWidth, kHeight, SDL_WINDOW_HIDDEN, &window, &context, &error)) {
        throw std::runtime_error(error);
    }
    m_window = window;
    m_context = context;
    SDL_GL_GetDrawableSize(window, &m_width, &m_height);
    makeCurrent();
}

void HeadlessGL::makeCurrent()
{
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context));
    glViewport(0, 0, m_width, m_height);
}

Pixel HeadlessGL::readPixel(int x, int y) const
{
    Pixel p{0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

std::vector<uint8_t> HeadlessGL::readAll() const
{
    std::vector<uint8_t> data(static_cast<size_t>(m_width) * m_height * 4);
    // Alignment 1 packs the rows without padding, as the buffer size assumes: 640 x 960 x 4 =
    // 2457600 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return data;
}

bool HeadlessGL::savePNG(const std::string& path) const
{
    return ccSaveFramebufferPixels(path, m_width, m_height, readAll(), true);
}

bool near(const Pixel& a, const Pixel& b, int tolerance)
{
    // The uint8_t channels are promoted to int before subtracting, so 0 - 2 is -2 and passes at
    // tolerance 2 instead of wrapping to 254.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string toString(const Pixel& p)
{
    char buf[48];
    snprintf(buf, sizeof buf, "(%d, %d, %d, %d)", p.r, p.g, p.b, p.a);
    return buf;
}

}  // namespace test
}  // namespace basalt
