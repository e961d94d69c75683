#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace basalt {
namespace test {

struct Pixel
{
    uint8_t r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Opaque colours as a pixel read shows them.
inline constexpr Pixel kBlack{0, 0, 0, 255};
inline constexpr Pixel kWhite{255, 255, 255, 255};
inline constexpr Pixel kRed{255, 0, 0, 255};
inline constexpr Pixel kGreen{0, 255, 0, 255};
inline constexpr Pixel kBlue{0, 0, 255, 255};

// One hidden window with an OpenGL ES 2.0 context (depth 24, stencil 8) for
// the whole test program. It is created on first use and kept until the
// process exits: tearing it down unloads the GL driver, whose own
// allocations would then look like leaks.
class HeadlessGL
{
public:
    static HeadlessGL& instance();

    // Makes the context current and sizes the viewport to the window.
    void makeCurrent();
    int width() const { return m_width; }
    int height() const { return m_height; }
    void* window() const { return m_window; }
    void* context() const { return m_context; }

    // Reads one pixel of the current framebuffer; (0, 0) is the bottom left.
    Pixel readPixel(int x, int y) const;
    // Reads the whole framebuffer, bottom row first.
    std::vector<uint8_t> readAll() const;
    // Writes the framebuffer as a PNG, for looking at a failing test.
    bool savePNG(const std::string& path) const;

private:
    HeadlessGL();
    void* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// True when two colour channels differ by at most the tolerance.
bool near(const Pixel& a, const Pixel& b, int tolerance = 2);
std::string toString(const Pixel& p);

}  // namespace test
}  // namespace basalt
