// Quads drawn per second from one texture atlas in the 640 x 960 headless
// context, against the same quads sent as one raw GL draw call. The ratio
// of the two rates is the engine's overhead over the hardware path.
//
// "static": the quads do not change between frames (no upload).
// "dirty": every frame marks the quads changed (one buffer upload).
// Each iteration ends with glFinish so the GPU work is counted. The counter
// "quads" is a rate, shown as quads per second ("/s"); both sides draw once
// before timing so the first, cold frame is left out.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "basalt/base/ccTypes.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "support/GLTestSetup.h"

using namespace basalt;

namespace {

CCTexture2D* makeTexture()
{
    std::vector<unsigned char> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (unsigned char)(i * 31);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSizeMake(32, 32));
    return texture;
}

// Quads of 32 x 32 pixels scattered over the window with a fixed seed.
std::vector<ccV3F_C4B_T2F_Quad> makeQuads(int n)
{
    std::vector<ccV3F_C4B_T2F_Quad> quads((size_t)n);
    std::srand(7);
    ccColor4B c = {255, 255, 255, 255};
    for (ccV3F_C4B_T2F_Quad& q : quads) {
        float x = (float)(std::rand() % 608), y = (float)(std::rand() % 928);
        q.bl.vertices = vertex3(x, y, 0);
        q.br.vertices = vertex3(x + 32, y, 0);
        q.tl.vertices = vertex3(x, y + 32, 0);
        q.tr.vertices = vertex3(x + 32, y + 32, 0);
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
        q.tl.texCoords = tex2(0, 0);
        q.tr.texCoords = tex2(1, 0);
        q.bl.texCoords = tex2(0, 1);
        q.br.texCoords = tex2(1, 1);
    }
    return quads;
}

void useProgram()
{
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void BM_AtlasDraw(benchmark::State& state, bool dirty)
{
    test::prepare2DProjection();
    int n = (int)state.range(0);
    CCTexture2D* texture = makeTexture();
    CCTextureAtlas* atlas = new CCTextureAtlas();
    atlas->initWithTexture(texture, (unsigned)n);
    std::vector<ccV3F_C4B_T2F_Quad> quads = makeQuads(n);
    for (int i = 0; i < n; ++i) atlas->updateQuad(&quads[(size_t)i], (unsigned)i);
    useProgram();
    atlas->drawQuads();
    glFinish();
    for (auto _ : state) {
        if (dirty) atlas->getQuads();
        useProgram();
        atlas->drawQuads();
        glFinish();
    }
    state.counters["quads"] = benchmark::Counter((double)n * state.iterations(), benchmark::Counter::kIsRate);
    atlas->release();
    texture->release();
}

// The same quads as plain triangles (six vertices each) in one buffer and
// one glDrawArrays call, with the GL state set once.
void BM_RawGLDraw(benchmark::State& state, bool dirty)
{
    test::prepare2DProjection();
    int n = (int)state.range(0);
    CCTexture2D* texture = makeTexture();
    std::vector<ccV3F_C4B_T2F_Quad> quads = makeQuads(n);
    std::vector<ccV3F_C4B_T2F> triangles;
    triangles.reserve((size_t)n * 6);
    for (const ccV3F_C4B_T2F_Quad& q : quads) {
        triangles.insert(triangles.end(), {q.tl, q.bl, q.tr, q.br, q.tr, q.bl});
    }
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    GLsizeiptr bytes = (GLsizeiptr)(triangles.size() * sizeof(ccV3F_C4B_T2F));
    glBufferData(GL_ARRAY_BUFFER, bytes, triangles.data(), GL_DYNAMIC_DRAW);
    useProgram();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLBindTexture2D(texture->getName());
    GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(ccV3F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(ccV3F_C4B_T2F, texCoords));
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)triangles.size());
    glFinish();
    for (auto _ : state) {
        if (dirty) glBufferData(GL_ARRAY_BUFFER, bytes, triangles.data(), GL_DYNAMIC_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)triangles.size());
        glFinish();
    }
    state.counters["quads"] = benchmark::Counter((double)n * state.iterations(), benchmark::Counter::kIsRate);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    ccGLEnableVertexAttribs(0);
    texture->release();
}

}  // namespace

BENCHMARK_CAPTURE(BM_AtlasDraw, static, false)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RawGLDraw, static, false)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_AtlasDraw, dirty, true)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RawGLDraw, dirty, true)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
