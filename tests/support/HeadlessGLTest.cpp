#include <GLES2/gl2.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/HeadlessGL.h"

using basalt::test::HeadlessGL;
using basalt::test::Pixel;

// Proves the GL stack under the tests works: a real ES 2 context whose
// clears and draws can be read back.
TEST(HeadlessGL, ContextIsES2WithDepthAndStencil)
{
    HeadlessGL& gl = HeadlessGL::instance();
    gl.makeCurrent();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos) << version;
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    EXPECT_EQ(gl.width(), 640);
    EXPECT_EQ(gl.height(), 960);
}

TEST(HeadlessGL, ClearColourReadsBack)
{
    HeadlessGL& gl = HeadlessGL::instance();
    gl.makeCurrent();
    struct Case
    {
        float r, g, b;
        Pixel expected;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, {255, 0, 0, 255}},
        {0.0f, 1.0f, 0.0f, {0, 255, 0, 255}},
        {0.2f, 0.4f, 0.6f, {51, 102, 153, 255}},
    };
    for (const Case& c : cases) {
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto xy : {std::make_pair(0, 0), std::make_pair(639, 959), std::make_pair(320, 480)}) {
            Pixel p = gl.readPixel(xy.first, xy.second);
            EXPECT_TRUE(basalt::test::near(p, c.expected, 1))
                << "at " << xy.first << "," << xy.second << " got " << basalt::test::toString(p);
        }
    }
}

// The driver keeps its compiled shaders where the test environment points
// (CTest sets MESA_SHADER_CACHE_DIR to a folder every program and run
// shares): each program would otherwise compile them again, about a
// CPU-second under the sanitizers. Mesa makes its cache inside that folder
// as the context is made, and nothing at all when the folder's parent is
// missing.
TEST(HeadlessGL, TheDriverKeepsItsShadersWhereTheTestsPointIt)
{
    const char* folder = std::getenv("MESA_SHADER_CACHE_DIR");
    if (!folder || !*folder) GTEST_SKIP() << "no shader cache folder set (a program started by hand)";
    const char* off = std::getenv("MESA_SHADER_CACHE_DISABLE");
    if (off && (std::strcmp(off, "true") == 0 || std::strcmp(off, "1") == 0)) {
        GTEST_SKIP() << "the shader cache is turned off (MESA_SHADER_CACHE_DISABLE)";
    }
    HeadlessGL::instance().makeCurrent();
    DIR* entries = opendir(folder);
    ASSERT_NE(entries, nullptr) << folder << ": " << std::strerror(errno);
    int kept = 0;
    while (const dirent* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++kept;
    }
    closedir(entries);
    EXPECT_GT(kept, 0) << folder << " holds nothing of the driver's";
}

// A scissored clear touches only its rectangle: reading back distinguishes
// rows and columns, so the framebuffer's orientation is what tests assume.
TEST(HeadlessGL, ScissoredClearLandsBottomLeft)
{
    HeadlessGL& gl = HeadlessGL::instance();
    gl.makeCurrent();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 20);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(gl.readPixel(9, 19), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(gl.readPixel(10, 19), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(gl.readPixel(9, 20), (Pixel{0, 0, 0, 255}));
}
