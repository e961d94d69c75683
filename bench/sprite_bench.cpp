// Per-frame cost of moving, rotating, alpha-blended sprites, batched (one
// batch node) and unbatched (one draw call each), against two raw OpenGL ES
// 2.0 references drawing the identical scene in the same run: one vertex
// buffer written with glBufferSubData, one glDrawElements, no engine in
// between. The raw reference uses the engine's vertex format (3D position,
// colour, texture coordinate); the simple one the least a textured sprite
// needs (2D position, texture coordinate), so that the cost of the engine's
// code and the cost of its vertex format both show.
//
// Each iteration draws one engine frame and one frame of each reference,
// each timed on the wall clock up to the end of glFinish (rasterisation
// included), so that all see the same machine load. Counters, per frame:
//   engine_over_raw            engine time / raw reference time (target for
//                              the batch node: at most 1.05)
//   engine_over_simple         engine time / simple reference time (target
//                              for the batch node: at most 1.2)
//   raw_over_simple            what the engine's vertex format costs alone
//   engine_ms, raw_ms,
//   simple_ms                  whole-frame times
//   engine_cpu_ms, raw_cpu_ms  the part before glFinish
//   engine_allocs, raw_allocs  heap allocations (malloc, calloc, realloc,
//                              operator new, every thread, the GL driver's
//                              included)
//   engine_own_allocs          those the engine's own code made
//   engine_faults, raw_faults  minor page faults of the process
//   malloc_tuned               1 when the allocator keeps freed memory the
//                              way the app sets it at start; run with
//                              SPRITE_BENCH_UNTUNED=1 to measure without
//
// All sides warm up before anything is timed, and their pixels are
// compared once: a reference drawing another scene stops the benchmark.
// The ratios are printed again in one table at the end of the program.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccAngles.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/textures/CCTexture2D.h"
#include "bench/RatioTable.h"
#include "proj.linux/services/MemoryTuning.h"
#include "sprites/AllocationCounter.h"
#include "support/GLTestSetup.h"
#include "support/HeadlessGL.h"

using namespace basalt;

namespace {

// The allocator setting the app makes at start, unless asked not to.
const bool g_mallocTuned = [] {
    const char* untuned = std::getenv("SPRITE_BENCH_UNTUNED");
    if (untuned && *untuned && std::strcmp(untuned, "0") != 0) return false;
    return keepFreedMemoryForTheFrameLoop();
}();

const int kWidth = 640;
const int kHeight = 960;
const int kWarmUpFrames = 30;

CCTexture2D* makeTexture()
{
    // Premultiplied pixels with alpha varying across the texture, so that
    // blending does real work.
    std::vector<unsigned char> px(64 * 64 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        unsigned char a = (unsigned char)(128 + (i / 4) % 128);
        px[i] = (unsigned char)((i * 13) % a);
        px[i + 1] = (unsigned char)((i * 7) % a);
        px[i + 2] = (unsigned char)((i * 3) % a);
        px[i + 3] = a;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 64, 64, CCSizeMake(64, 64));
    return texture;
}

// The motion both sides apply: each frame every sprite moves one pixel
// diagonally and turns.
struct Motion
{
    float t = 0;
    void nextFrame() { t += 1.0f / 60; }
    static CCPoint step(const CCPoint& p, size_t i)
    {
        return CCPoint(p.x + ((i & 1) ? 1.0f : -1.0f), p.y + ((i & 2) ? 1.0f : -1.0f));
    }
    float rotation(size_t i) const { return t * 90 + (float)i; }
};

std::vector<CCPoint> startPositions(int n)
{
    std::vector<CCPoint> positions;
    std::srand(11);
    for (int i = 0; i < n; ++i) {
        float x = (float)(std::rand() % kWidth);
        float y = (float)(std::rand() % kHeight);
        positions.push_back(CCPoint(x, y));
    }
    return positions;
}

CCRect spriteRect(int i, int side)
{
    return CCRectMake(side < 64 ? (float)(i % 4) * 16 : 0, 0, (float)side, (float)side);
}

// ------------------------------------------------------------ engine side

class EngineScene
{
public:
    EngineScene(CCTexture2D* texture, int n, int side, bool batched)
    {
        root = batched ? static_cast<CCNode*>(CCSpriteBatchNode::createWithTexture(texture, (unsigned)n))
                       : CCNode::create();
        root->retain();
        std::vector<CCPoint> positions = startPositions(n);
        for (int i = 0; i < n; ++i) {
            CCSprite* s = CCSprite::createWithTexture(texture, spriteRect(i, side));
            s->setPosition(positions[i]);
            root->addChild(s);
            sprites.push_back(s);
        }
        CCPoolManager::sharedPoolManager()->pop();
    }
    ~EngineScene() { root->release(); }

    void frame()
    {
        motion.nextFrame();
        for (size_t i = 0; i < sprites.size(); ++i) {
            CCSprite* s = sprites[i];
            s->setPosition(Motion::step(s->getPosition(), i));
            s->setRotation(motion.rotation(i));
        }
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
    }

    CCNode* root = nullptr;
    std::vector<CCSprite*> sprites;
    Motion motion;
};

// --------------------------------------------------------- raw GL side

const char* kRawVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The simplest format: no colour, a 2D position.
const char* kSimpleVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

const char* kSimpleFragmentShader = R"(
precision lowp float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* kRawFragmentShader = R"(
precision lowp float;
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

GLuint compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A vertex of the simple format.
struct SimpleVertex
{
    GLfloat x, y, u, v;
};

// What a hand-written GL program would do for the same scene: positions
// and angles in plain arrays, the four corners computed per sprite into
// one client array, one buffer write, one draw. In the engine's vertex
// format, or (simple) in the simplest one.
class RawScene
{
public:
    RawScene(CCTexture2D* sheet, const EngineScene& engine, int spriteSide, GLenum srcFactor, GLenum dstFactor,
             bool simpleFormat)
        : texture(sheet->getName())
        , side((float)spriteSide)
        , blendSrc(srcFactor)
        , blendDst(dstFactor)
        , simple(simpleFormat)
    {
        int n = (int)engine.sprites.size();
        positions = startPositions(n);
        quads.resize(n);
        // Colours and texture coordinates never change: taken once from the
        // engine's sprites, so that both sides sample the same texels.
        for (int i = 0; i < n; ++i) quads[i] = engine.sprites[i]->getQuad();
        if (simple) {
            simpleVertices.resize((size_t)n * 4);
            for (int i = 0; i < n; ++i) {
                const ccV3F_C4B_T2F* corners[4] = {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br};
                for (int c = 0; c < 4; ++c) {
                    simpleVertices[(size_t)i * 4 + c] = {0, 0, corners[c]->texCoords.u, corners[c]->texCoords.v};
                }
            }
        }

        program = glCreateProgram();
        GLuint vs = compile(GL_VERTEX_SHADER, simple ? kSimpleVertexShader : kRawVertexShader);
        GLuint fs = compile(GL_FRAGMENT_SHADER, simple ? kSimpleFragmentShader : kRawFragmentShader);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, kCCVertexAttrib_Position, "a_position");
        glBindAttribLocation(program, kCCVertexAttrib_Color, "a_color");
        glBindAttribLocation(program, kCCVertexAttrib_TexCoords, "a_texCoord");
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        mvpLocation = glGetUniformLocation(program, "u_mvp");
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        kmMat4 projection;
        kmGLGetMatrix(KM_GL_PROJECTION, &projection);
        std::memcpy(mvp, projection.mat, sizeof(mvp));

        // 16-bit indices reach 16384 quads; past that the reference uses
        // 32-bit ones to stay at one draw call.
        wideIndices = n * 4 > 65536;
        std::vector<GLushort> narrow;
        std::vector<GLuint> wide;
        for (int i = 0; i < n; ++i) {
            GLuint b = (GLuint)i * 4;
            GLuint quad[6] = {b, b + 1, b + 2, b + 3, b + 2, b + 1};
            for (GLuint v : quad) {
                if (wideIndices)
                    wide.push_back(v);
                else
                    narrow.push_back((GLushort)v);
            }
        }
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        if (simple) {
            glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(SimpleVertex) * simpleVertices.size()),
                         simpleVertices.data(), GL_DYNAMIC_DRAW);
        } else {
            glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(ccV3F_C4B_T2F_Quad) * n), quads.data(), GL_DYNAMIC_DRAW);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        if (wideIndices) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(wide.size() * sizeof(GLuint)), wide.data(),
                         GL_STATIC_DRAW);
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(narrow.size() * sizeof(GLushort)), narrow.data(),
                         GL_STATIC_DRAW);
        }
        indexCount = (GLsizei)n * 6;
        leaveToEngine();
    }
    ~RawScene()
    {
        glDeleteBuffers(2, buffers);
        glDeleteProgram(program);
    }

    void frame()
    {
        motion.nextFrame();
        // The sprite's transform about its centre, as the engine defines
        // rotation: clockwise in degrees.
        const float half = side / 2;
        for (size_t i = 0; i < positions.size(); ++i) {
            positions[i] = Motion::step(positions[i], i);
            float radians = -motion.rotation(i) * kCCDegreesToRadians;
            float c = cosf(radians), s = sinf(radians);
            float tx = positions[i].x + c * -half + -s * -half;
            float ty = positions[i].y + s * -half + c * -half;
            if (simple) {
                // The quad's corners in the order tl, bl, tr, br.
                SimpleVertex* v = &simpleVertices[i * 4];
                v[0].x = side * -s + tx;
                v[0].y = side * c + ty;
                v[1].x = tx;
                v[1].y = ty;
                v[2].x = side * c + side * -s + tx;
                v[2].y = side * s + side * c + ty;
                v[3].x = side * c + tx;
                v[3].y = side * s + ty;
                continue;
            }
            ccV3F_C4B_T2F_Quad& q = quads[i];
            q.bl.vertices = vertex3(tx, ty, 0);
            q.br.vertices = vertex3(side * c + tx, side * s + ty, 0);
            q.tl.vertices = vertex3(side * -s + tx, side * c + ty, 0);
            q.tr.vertices = vertex3(side * c + side * -s + tx, side * s + side * c + ty, 0);
        }

        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(blendSrc, blendDst);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        if (simple) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)(sizeof(SimpleVertex) * simpleVertices.size()),
                            simpleVertices.data());
            glEnableVertexAttribArray(kCCVertexAttrib_Position);
            glDisableVertexAttribArray(kCCVertexAttrib_Color);
            glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
            glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(SimpleVertex),
                                  (const void*)offsetof(SimpleVertex, x));
            glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(SimpleVertex),
                                  (const void*)offsetof(SimpleVertex, u));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            glDrawElements(GL_TRIANGLES, indexCount, wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
            return;
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)(sizeof(ccV3F_C4B_T2F_Quad) * quads.size()), quads.data());
        const GLsizei stride = sizeof(ccV3F_C4B_T2F);
        glEnableVertexAttribArray(kCCVertexAttrib_Position);
        glEnableVertexAttribArray(kCCVertexAttrib_Color);
        glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
        glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                              (const void*)offsetof(ccV3F_C4B_T2F, vertices));
        glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              (const void*)offsetof(ccV3F_C4B_T2F, colors));
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              (const void*)offsetof(ccV3F_C4B_T2F, texCoords));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glDrawElements(GL_TRIANGLES, indexCount, wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    }

    // Before a reference frame: the default vertex array, as the reference
    // expects. After it: the engine's state cache told what the reference
    // left bound, without changing any of it: resetting the program,
    // texture or blending here would make the engine's next frame pay for
    // state changes the reference never pays for. Neither is timed.
    static void takeFromEngine() { ccGLBindVAO(0); }
    void leaveToEngine() const
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        ccGLUseProgram(program);
        ccGLBindTexture2D(texture);
        ccGLBlendFunc(blendSrc, blendDst);
        ccGLEnableVertexAttribs(simple ? kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords
                                       : kCCVertexAttribFlag_PosColorTex);
    }

private:
    GLuint texture;
    float side;
    GLenum blendSrc, blendDst;
    bool simple;
    std::vector<CCPoint> positions;
    std::vector<ccV3F_C4B_T2F_Quad> quads;
    std::vector<SimpleVertex> simpleVertices;
    GLuint program = 0;
    GLint mvpLocation = -1;
    GLfloat mvp[16];
    GLuint buffers[2] = {0, 0};
    bool wideIndices = false;
    GLsizei indexCount = 0;
    Motion motion;
};

// ---------------------------------------------------------- measurement

long minorFaults()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct FrameCost
{
    double seconds = 0, cpuSeconds = 0;
    unsigned long allocations = 0;
    long faults = 0;
    test::AllocationRecorder own;
};

template <typename Draw> void timeFrame(FrameCost& total, Draw draw)
{
    typedef std::chrono::steady_clock Clock;
    long faults = minorFaults();
    unsigned long allocations = test::allocationsByAllThreads();
    total.own.start();
    Clock::time_point start = Clock::now();
    draw();
    Clock::time_point queued = Clock::now();
    glFinish();
    Clock::time_point done = Clock::now();
    total.own.stop();
    total.allocations += test::allocationsByAllThreads() - allocations;
    total.faults += minorFaults() - faults;
    total.seconds += std::chrono::duration<double>(done - start).count();
    total.cpuSeconds += std::chrono::duration<double>(queued - start).count();
}

std::vector<unsigned char> readFrame()
{
    std::vector<unsigned char> px((size_t)kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Pixels whose channels differ by more than rounding, in parts of all.
double differingShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs((int)a[i + c] - (int)b[i + c]) > 2) {
                ++differing;
                break;
            }
        }
    }
    return (double)differing / (double)(a.size() / 4);
}

void BM_SpritesAgainstRawGL(benchmark::State& state, bool batched)
{
    test::prepare2DProjection();
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    const int n = (int)state.range(0);
    const int side = (int)state.range(1);
    CCTexture2D* texture = makeTexture();
    {
        EngineScene engine(texture, n, side, batched);
        ccBlendFunc blend = engine.sprites[0]->getBlendFunc();
        RawScene raw(texture, engine, side, blend.src, blend.dst, false);
        RawScene simple(texture, engine, side, blend.src, blend.dst, true);

        std::vector<unsigned char> enginePixels, rawPixels, simplePixels;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            const bool last = i == kWarmUpFrames - 1;
            engine.frame();
            glFinish();
            if (last) enginePixels = readFrame();
            RawScene::takeFromEngine();
            raw.frame();
            glFinish();
            if (last) rawPixels = readFrame();
            simple.frame();
            glFinish();
            if (last) simplePixels = readFrame();
            simple.leaveToEngine();
        }
        double share = differingShare(enginePixels, rawPixels);
        double simpleShare = differingShare(enginePixels, simplePixels);
        if (share > 0.001 || simpleShare > 0.001) {
            state.SkipWithError("a raw reference draws another scene than the engine");
        }

        FrameCost engineCost, rawCost, simpleCost;
        for (auto _ : state) {
            double before = engineCost.seconds;
            timeFrame(engineCost, [&] { engine.frame(); });
            state.SetIterationTime(engineCost.seconds - before);
            RawScene::takeFromEngine();
            timeFrame(rawCost, [&] { raw.frame(); });
            timeFrame(simpleCost, [&] { simple.frame(); });
            simple.leaveToEngine();
        }

        double frames = (double)state.iterations();
        if (frames > 0) {
            state.counters["engine_over_raw"] = engineCost.seconds / rawCost.seconds;
            state.counters["engine_over_simple"] = engineCost.seconds / simpleCost.seconds;
            state.counters["raw_over_simple"] = rawCost.seconds / simpleCost.seconds;
            const std::string row = std::string(batched ? "batched" : "unbatched") + " sprites:" + std::to_string(n) +
                                    " px:" + std::to_string(side);
            bench::RatioTable& table = bench::RatioTable::shared();
            table.add(row, "engine/raw", engineCost.seconds / rawCost.seconds, (long)state.iterations());
            table.add(row, "engine/simple", engineCost.seconds / simpleCost.seconds, (long)state.iterations());
            table.add(row, "raw/simple", rawCost.seconds / simpleCost.seconds, (long)state.iterations());
            state.counters["engine_ms"] = 1e3 * engineCost.seconds / frames;
            state.counters["raw_ms"] = 1e3 * rawCost.seconds / frames;
            state.counters["simple_ms"] = 1e3 * simpleCost.seconds / frames;
            state.counters["engine_cpu_ms"] = 1e3 * engineCost.cpuSeconds / frames;
            state.counters["raw_cpu_ms"] = 1e3 * rawCost.cpuSeconds / frames;
            state.counters["engine_allocs"] = (double)engineCost.allocations / frames;
            state.counters["raw_allocs"] = (double)rawCost.allocations / frames;
            state.counters["engine_own_allocs"] = (double)engineCost.own.byThisProgram() / frames;
            state.counters["engine_faults"] = (double)engineCost.faults / frames;
            state.counters["raw_faults"] = (double)rawCost.faults / frames;
        }
        state.counters["malloc_tuned"] = g_mallocTuned ? 1 : 0;
        state.counters["differing_px_pct"] = 100 * share;
    }
    CCPoolManager::sharedPoolManager()->pop();
    texture->release();
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 5000, 20000}) {
        for (int side : {2, 64}) b->Args({n, side});
    }
    b->ArgNames({"sprites", "px"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SpritesAgainstRawGL, batched, true)->Apply(sizes);
BENCHMARK_CAPTURE(BM_SpritesAgainstRawGL, unbatched, false)->Apply(sizes);
