// Particles and draw-node segments per second in the 640 x 960 headless
// context, each against a raw GL reference that computes and draws the
// same geometry in the same run. The ratio engine / reference of the
// per-second counters is the engine's cost over a hand-written path.
//
// Particles: one quad particle system of 5,000 live particles (gravity,
// spin, colour and size changing over the life); each frame simulates one
// 1/60 s step, uploads the quads and draws them. The reference keeps the
// same particles in a plain array, integrates them the same way, writes
// the same quads and draws them with one indexed call.
//
// Segments: 10,000 round-capped segments per frame. "rebuilt": the draw
// node is cleared and refilled every frame (guide lines that move);
// "static": drawn as they are. The reference computes the same 18
// vertices per segment into a buffer and draws them with one call.
//
// Each frame ends with glFinish so the GPU work is counted.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccAngles.h"
#include "basalt/base/ccTypes.h"
#include "basalt/draw/CCDrawNode.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/textures/CCTexture2D.h"
#include "support/GLTestSetup.h"

using namespace basalt;

namespace {

// Measures four pairs of frame loops, each an engine node drawn through visit() set against a loop
// that fills vertex arrays itself and calls GL directly. Each benchmark prepares the projection,
// builds its geometry, draws one untimed frame, then runs the timed loop and turns the iteration
// count into a rate. Fixed random seeds and the constants here keep the workload the same between
// calls, and both segment benchmarks start from the same makeSegments() list. The benchmarks share
// one GL context, so the raw ones unbind their buffers and disable their attributes before they
// return.
const unsigned int kParticles = 5000;
const int kSegments = 10000;
const float kStep = 1.0f / 60;

// Gives a 16 x 16 opaque white texture, so texturing leaves the vertex colours as they are. The
// caller owns the reference from new and must release it.
CCTexture2D* makeTexture()
{
    std::vector<unsigned char> px(16 * 16 * 4, 255);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(px.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSizeMake(16, 16));
    return texture;
}

// The emitter's settings, shared by the engine and the reference.
struct Settings
{
    float life = 1000;  // long enough that the system stays full
    float speed = 60;
    CCPoint gravity = CCPoint(0, -20);
    float startSize = 8, endSize = 4;
    float startSpin = 0, endSpin = 720;
    ccColor4F startColor = {1, 0.5f, 0, 1}, endColor = {0, 0, 1, 0};
};

// Returns a system the caller must release. An angle variance of 180 sends particles in all
// directions, and the position variance of 100 spreads them over a 200 x 200 square around (320,
// 480), the ranges BM_RawGLParticles writes out by hand.
CCParticleSystemQuad* makeSystem(CCTexture2D* texture)
{
    const Settings s;
    CCParticleSystemQuad* system = new CCParticleSystemQuad();
    system->initWithTotalParticles(kParticles);
    system->setTexture(texture);
    system->setDuration(kCCParticleDurationInfinity);
    system->setLife(s.life);
    // 5,000 / 0.5 is 10,000 particles a second, about 167 per 1/60 s step, so the warm-up loop
    // fills the system in roughly 30 steps. With a life of 1000 s, none of them dies while it
    // fills.
    system->setEmissionRate(kParticles / 0.5f);
    system->setSpeed(s.speed);
    system->setAngleVar(180);
    system->setGravity(s.gravity);
    system->setStartSize(s.startSize);
    system->setEndSize(s.endSize);
    system->setStartSpin(s.startSpin);
    system->setEndSpin(s.endSpin);
    system->setStartColor(s.startColor);
    system->setEndColor(s.endColor);
    system->setPosVar(ccp(100, 100));
    system->setPositionType(kCCPositionTypeGrouped);
    system->setPosition(ccp(320, 480));
    return system;
}

void BM_ParticleSystemQuad(benchmark::State& state)
{
    test::prepare2DProjection();
    CCTexture2D* texture = makeTexture();
    // The library may call this function several times while it settles on an iteration count;
    // seeding here starts each call from the same random sequence.
    std::srand(5);
    CCParticleSystemQuad* system = makeSystem(texture);
    // Warm up: fill the system and draw it once.
    while (system->getParticleCount() < kParticles) system->update(kStep);
    system->visit();
    glFinish();
    for (auto _ : state) {
        // The step is fixed rather than measured, so the simulated motion does not depend on how
        // fast the machine draws.
        system->update(kStep);
        glClear(GL_COLOR_BUFFER_BIT);
        system->visit();
        glFinish();
    }
    // kIsRate divides the total by the measured time: 100 iterations in 0.5 s would give 5,000 *
    // 100 / 0.5 = 1,000,000 particles per second.
    state.counters["particles_per_second"] = benchmark::Counter((double)kParticles * state.iterations(),
                                                                benchmark::Counter::kIsRate);
    system->release();
    texture->release();
    // Drains the objects autoreleased during this run, so they do not pile up into the next
    // benchmark.
    CCPoolManager::sharedPoolManager()->pop();
}

// The reference: the same particles in a plain array, integrated and
// turned into quads by hand, drawn with one indexed call.
struct RawParticle
{
    // Position and velocity are in points and points per second. The d-prefixed members are
    // changes per second, which the frame multiplies by kStep; rotation is in degrees.
    float x, y, dx, dy;
    float r, g, b, a, dr, dg, db, da;
    float size, dsize, rotation, drotation;
};

void BM_RawGLParticles(benchmark::State& state)
{
    test::prepare2DProjection();
    CCTexture2D* texture = makeTexture();
    const Settings s;
    std::srand(5);
    std::vector<RawParticle> particles(kParticles);
    for (RawParticle& p : particles) {
        const float angle = (float)std::rand() / RAND_MAX * 6.2831853f;
        p.x = 320 + ((float)std::rand() / RAND_MAX * 200 - 100);
        p.y = 480 + ((float)std::rand() / RAND_MAX * 200 - 100);
        p.dx = std::cos(angle) * s.speed;
        p.dy = std::sin(angle) * s.speed;
        // The start colour has to be stored before the two lines below, which read p.r to p.a back
        // to work out the rates.
        p.r = s.startColor.r, p.g = s.startColor.g, p.b = s.startColor.b, p.a = s.startColor.a;
        p.dr = (s.endColor.r - p.r) / s.life, p.dg = (s.endColor.g - p.g) / s.life;
        p.db = (s.endColor.b - p.b) / s.life, p.da = (s.endColor.a - p.a) / s.life;
        p.size = s.startSize;
        // Linear change over the life: (4 - 8) / 1000 is -0.004 points per second, and the spin
        // comes to 720 / 1000 = 0.72 degrees per second, or 0.012 per step.
        p.dsize = (s.endSize - s.startSize) / s.life;
        p.rotation = s.startSpin;
        p.drotation = (s.endSpin - s.startSpin) / s.life;
    }
    std::vector<ccV3F_C4B_T2F_Quad> quads(kParticles);
    // Texture coordinates never change, so they are written once here; the frame rewrites only
    // colours and positions.
    for (ccV3F_C4B_T2F_Quad& q : quads) {
        q.tl.texCoords = tex2(0, 0);
        q.tr.texCoords = tex2(1, 0);
        q.bl.texCoords = tex2(0, 1);
        q.br.texCoords = tex2(1, 1);
    }
    std::vector<GLushort> indices(kParticles * 6);
    for (unsigned int i = 0; i < kParticles; ++i) {
        // The highest index is 4999 * 4 + 3 = 19,999, which fits the 16-bit index type. Above
        // 16,384 particles the cast would wrap and quads would share the wrong vertices.
        const GLushort v = (GLushort)(i * 4);
        // Two triangles that share the edge between vertices v + 1 and v + 2; particle 1 gives 4,
        // 5, 6 and 7, 6, 5. This relies on the quad type storing those two corners diagonally
        // opposite each other.
        const GLushort pattern[6] = {
            v, (GLushort)(v + 1), (GLushort)(v + 2), (GLushort)(v + 3), (GLushort)(v + 2), (GLushort)(v + 1)};
        for (int k = 0; k < 6; ++k) indices[i * 6 + k] = pattern[k];
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    const GLsizeiptr bytes = (GLsizeiptr)(quads.size() * sizeof(ccV3F_C4B_T2F_Quad));
    glBufferData(GL_ARRAY_BUFFER, bytes, quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    // The attribute calls record the buffer bound to GL_ARRAY_BUFFER at this moment, and their
    // last argument is a byte offset into it, so the bind above must come first. Only x and y are
    // read; the stride steps over z, which is 0.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(ccV3F_C4B_T2F, vertices));
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(ccV3F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(ccV3F_C4B_T2F, texCoords));

    // One whole frame: integrate, rebuild the quads, upload, draw and wait. It captures by
    // reference, so the particles carry on from one call to the next, the warm-up included.
    auto frame = [&] {
        for (unsigned int i = 0; i < kParticles; ++i) {
            RawParticle& p = particles[i];
            // Velocity is updated before position, so each move already includes this step's
            // gravity: dy falls by 20 / 60, about 0.33, and y then moves by the new dy / 60.
            p.dx += s.gravity.x * kStep;
            p.dy += s.gravity.y * kStep;
            p.x += p.dx * kStep;
            p.y += p.dy * kStep;
            p.r += p.dr * kStep, p.g += p.dg * kStep, p.b += p.db * kStep, p.a += p.da * kStep;
            p.size += p.dsize * kStep;
            p.rotation += p.drotation * kStep;
            ccV3F_C4B_T2F_Quad& q = quads[i];
            // The casts truncate: a green of 0.5 gives 127.5 and is stored as 127. The channels
            // must stay within 0..1, which holds while the simulated time is under the 1000 s
            // life.
            const ccColor4B c = {(GLubyte)(p.r * 255), (GLubyte)(p.g * 255), (GLubyte)(p.b * 255),
                                 (GLubyte)(p.a * 255)};
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
            // The sign is flipped so that a positive rotation turns clockwise with y pointing up.
            // Each corner (±h, ±h) is then rotated by rad and moved to the particle's centre; at
            // rotation 0 and size 8 the bottom left lands at (x - 4, y - 4).
            const float h = p.size / 2, rad = -p.rotation * kCCDegreesToRadians;
            const float cr = std::cos(rad), sr = std::sin(rad);
            q.bl.vertices = vertex3(-h * cr + h * sr + p.x, -h * sr - h * cr + p.y, 0);
            q.br.vertices = vertex3(h * cr + h * sr + p.x, h * sr - h * cr + p.y, 0);
            q.tr.vertices = vertex3(h * cr - h * sr + p.x, h * sr + h * cr + p.y, 0);
            q.tl.vertices = vertex3(-h * cr - h * sr + p.x, -h * sr + h * cr + p.y, 0);
        }
        // Overwrites the storage allocated before the loop, so the vertex buffer must still be
        // bound and the quad count unchanged.
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, quads.data());
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins();
        ccGLBindTexture2D(texture->getName());
        ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // With an element buffer bound, the null pointer means offset 0 into that buffer.
        glDrawElements(GL_TRIANGLES, (GLsizei)indices.size(), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    };
    frame();  // warm up
    for (auto _ : state) frame();
    state.counters["particles_per_second"] = benchmark::Counter((double)kParticles * state.iterations(),
                                                                benchmark::Counter::kIsRate);
    // A buffer left bound would make later code that passes client-memory pointers have them read
    // as buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    ccGLEnableVertexAttribs(0);
    texture->release();
}

// Segments scattered over the window with a fixed seed, moved a little
// each frame when rebuilt.
struct Segment
{
    CCPoint from, to;
};

std::vector<Segment> makeSegments()
{
    std::vector<Segment> segments(kSegments);
    // Reseeding on each call gives the engine and the reference the same segments.
    std::srand(9);
    for (Segment& s : segments) {
        s.from = ccp((float)(std::rand() % 640), (float)(std::rand() % 960));
        // The offsets run from -30 to 29, and the added 0.5 keeps the y difference from ever being
        // 0. No segment therefore has zero length, which ccpNormalize in appendSegment needs to
        // find a direction, and shifting the start in x does not change that.
        s.to = ccpAdd(s.from, ccp((float)(std::rand() % 60 - 30), (float)(std::rand() % 60 - 30) + 0.5f));
    }
    return segments;
}

void BM_DrawNodeSegments(benchmark::State& state, bool rebuilt)
{
    test::prepare2DProjection();
    std::vector<Segment> segments = makeSegments();
    const ccColor4F colour = ccc4f(0.2f, 0.8f, 1, 1);
    CCDrawNode* node = CCDrawNode::create();
    // Holds the node beyond its autoreleased reference for the whole run; the release after the
    // loop pairs with this.
    node->retain();
    for (const Segment& s : segments) node->drawSegment(s.from, s.to, 2, colour);
    node->visit();
    glFinish();
    float shift = 0;
    for (auto _ : state) {
        if (rebuilt) {
            // Steps through 0.25, 0.5 and so on up to 10.25, then returns to 0, a cycle of 42
            // values. Only the start point is shifted, so length and direction change as well as
            // position.
            shift = shift > 10 ? 0 : shift + 0.25f;
            node->clear();
            for (const Segment& s : segments) node->drawSegment(ccpAdd(s.from, ccp(shift, 0)), s.to, 2, colour);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        glFinish();
    }
    state.counters["segments_per_second"] = benchmark::Counter((double)kSegments * state.iterations(),
                                                               benchmark::Counter::kIsRate);
    node->release();
    CCPoolManager::sharedPoolManager()->pop();
}

// The same 18 vertices per segment, computed by hand into one buffer.
void appendSegment(std::vector<ccV2F_C4B_T2F>& out, CCPoint a, CCPoint b, float r, ccColor4B c)
{
    CCPoint d = ccpSub(b, a);
    CCPoint n = ccpNormalize(ccp(-d.y, d.x));
    // Turning n another quarter makes t point from b back towards a, which is why the cap at b
    // subtracts tw and the cap at a adds it.
    CCPoint t = ccp(-n.y, n.x);
    CCPoint nw = ccpMult(n, r), tw = ccpMult(t, r);
    auto v = [&](CCPoint p, CCPoint across) {
        ccV2F_C4B_T2F x;
        x.vertices = vertex2(p.x, p.y);
        x.colors = c;
        // Holds the vertex's offset from the segment's end point in units of the radius: length 1
        // at the body's edges and about 1.41 at the cap corners. Interpolated, it tells the shader
        // how far a pixel is from the centre, so the square caps can be drawn round.
        x.texCoords = tex2(across.x, across.y);
        out.push_back(x);
    };
    const CCPoint c0 = ccpSub(b, ccpAdd(nw, tw)), c1 = ccpAdd(b, ccpSub(nw, tw)), c2 = ccpSub(b, nw),
                  c3 = ccpAdd(b, nw), c4 = ccpSub(a, nw), c5 = ccpAdd(a, nw), c6 = ccpSub(a, ccpSub(nw, tw)),
                  c7 = ccpAdd(a, ccpAdd(nw, tw));
    const CCPoint mn = ccpNeg(n);
    v(c0, ccpNeg(ccpAdd(n, t))), v(c1, ccpSub(n, t)), v(c2, mn);
    v(c3, n), v(c1, ccpSub(n, t)), v(c2, mn);
    v(c3, n), v(c4, mn), v(c2, mn);
    v(c3, n), v(c4, mn), v(c5, n);
    v(c6, ccpSub(t, n)), v(c4, mn), v(c5, n);
    v(c6, ccpSub(t, n)), v(c7, ccpAdd(n, t)), v(c5, n);
}

void BM_RawGLSegments(benchmark::State& state, bool rebuilt)
{
    test::prepare2DProjection();
    std::vector<Segment> segments = makeSegments();
    // The same colour as the draw node's, as bytes: 0.2 * 255 = 51 and 0.8 * 255 = 204.
    const ccColor4B colour = {51, 204, 255, 255};
    std::vector<ccV2F_C4B_T2F> vertices;
    // 180,000 vertices. clear() keeps the capacity, so rebuilding in the loop does not reallocate.
    vertices.reserve((size_t)kSegments * 18);
    for (const Segment& s : segments) appendSegment(vertices, s.from, s.to, 2, colour);
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Worked out once and reused by each rebuild, which is valid because each refill appends the
    // same 18 vertices for each of the same segments.
    const GLsizeiptr bytes = (GLsizeiptr)(vertices.size() * sizeof(ccV2F_C4B_T2F));
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_STREAM_DRAW);
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    const GLsizei stride = sizeof(ccV2F_C4B_T2F);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(ccV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(ccV2F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(ccV2F_C4B_T2F, texCoords));
    float shift = 0;
    auto frame = [&] {
        if (rebuilt) {
            // Must follow the same sequence as BM_DrawNodeSegments, so that both rebuild the same
            // moving lines.
            shift = shift > 10 ? 0 : shift + 0.25f;
            vertices.clear();
            for (const Segment& s : segments) appendSegment(vertices, ccpAdd(s.from, ccp(shift, 0)), s.to, 2, colour);
            glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_STREAM_DRAW);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformsForBuiltins();
        ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)vertices.size());
        glFinish();
    };
    frame();  // warm up
    for (auto _ : state) frame();
    state.counters["segments_per_second"] = benchmark::Counter((double)kSegments * state.iterations(),
                                                               benchmark::Counter::kIsRate);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    ccGLEnableVertexAttribs(0);
}

}  // namespace

// UseRealTime makes wall-clock time the basis of the iteration count and the rates; CPU time could
// leave out the time spent blocked in glFinish.
BENCHMARK(BM_ParticleSystemQuad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawGLParticles)->Unit(benchmark::kMillisecond)->UseRealTime();
// The second argument only names the case, giving BM_DrawNodeSegments/rebuilt; the third is passed
// as the rebuilt parameter. Each engine case is registered next to its reference, with the same
// flag.
BENCHMARK_CAPTURE(BM_DrawNodeSegments, rebuilt, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RawGLSegments, rebuilt, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DrawNodeSegments, static, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RawGLSegments, static, false)->Unit(benchmark::kMillisecond)->UseRealTime();
