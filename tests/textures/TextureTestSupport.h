#pragma once
// Shared by the texture tests: a current headless GL context with the GPU
// facts gathered, a 2D projection in window pixels, a scratch folder, PNG
// fixtures and a helper that draws one textured rectangle.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccTypes.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmMat4.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/image/linux/CCImageCodecsLinux.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "support/GLTestSetup.h"
#include "support/TestFiles.h"
#include "support/HeadlessGL.h"

namespace basalt {

// Lets the tests compare and print sizes directly.
inline bool operator==(const CCSize& a, const CCSize& b)
{
    return a.equals(b);
}
inline void PrintTo(const CCSize& s, std::ostream* os)
{
    *os << "(" << s.width << ", " << s.height << ")";
}

namespace test {

// Makes the context current, gathers the GL facts the loaders ask for and
// sets a projection in which one unit is one window pixel.
inline void prepareGL()
{
    prepare2DProjection();
    HeadlessGL& gl = HeadlessGL::instance();
    glViewport(0, 0, gl.width(), gl.height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Releases what the test autoreleased, as the end of a frame would.
inline void drainAutoreleasePool()
{
    CCPoolManager::sharedPoolManager()->pop();
}

// A folder for one test program's files, removed at exit.
inline const std::string& scratchDir()
{
    static basalt::test::TempDir dir;
    return dir.path();
}

inline std::string scratchPath(const std::string& name)
{
    return scratchDir() + "/" + name;
}

// Writes RGBA pixels (rows top first) as an 8-bit RGBA PNG.
inline bool writePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    std::vector<unsigned char> encoded;
    if (!basalt::ccEncodePng(rgba.data(), w, h, 4, encoded)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    return static_cast<bool>(out);
}

// A w x h image of one colour.
inline std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> v((size_t)w * h * 4);
    for (size_t i = 0; i < v.size(); i += 4) {
        v[i] = r;
        v[i + 1] = g;
        v[i + 2] = b;
        v[i + 3] = a;
    }
    return v;
}

// One quad covering window pixels (x, y)..(x + w, y + h) with the whole
// texture, white and opaque vertex colours.
inline ccV3F_C4B_T2F_Quad quadAt(float x, float y, float w, float h, float s0 = 0, float t0 = 0, float s1 = 1,
                                 float t1 = 1)
{
    ccV3F_C4B_T2F_Quad q = {};
    ccColor4B white = {255, 255, 255, 255};
    q.bl.vertices = vertex3(x, y, 0);
    q.br.vertices = vertex3(x + w, y, 0);
    q.tl.vertices = vertex3(x, y + h, 0);
    q.tr.vertices = vertex3(x + w, y + h, 0);
    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = white;
    // Texture row 0 is the image's top row: the top of the quad takes t0.
    q.tl.texCoords = tex2(s0, t0);
    q.tr.texCoords = tex2(s1, t0);
    q.bl.texCoords = tex2(s0, t1);
    q.br.texCoords = tex2(s1, t1);
    return q;
}

// Draws the atlas with the plain textured-and-coloured program and the
// given blend function.
inline void drawAtlas(CCTextureAtlas* atlas, GLenum src = GL_ONE, GLenum dst = GL_ZERO)
{
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    ccGLBlendFunc(src, dst);
    atlas->drawQuads();
}

// Draws the texture once over the rectangle.
inline void drawTexture(CCTexture2D* texture, float x, float y, float w, float h, GLenum src = GL_ONE,
                        GLenum dst = GL_ZERO)
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    atlas->initWithTexture(texture, 1);
    ccV3F_C4B_T2F_Quad q = quadAt(x, y, w, h);
    atlas->updateQuad(&q, 0);
    drawAtlas(atlas, src, dst);
    atlas->release();
}

}  // namespace test
}  // namespace basalt
