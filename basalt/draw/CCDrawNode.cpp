/*
 * Turns segments and polygons into plain triangles on the CPU and sends them to GL as one batch.
 * The shape methods reserve room through ensureCapacity(), write behind the m_nBufferCount
 * vertices already held, then raise that count and set m_bDirty. draw() copies the array to the
 * vertex buffer only when the flag is set, so an unchanged drawing costs no upload. init() has to
 * succeed before anything is drawn, as it makes the array and the GL objects; create() does both
 * steps.
 */
#include "basalt/draw/CCDrawNode.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/gl/CCGLExtensions.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"

namespace basalt {

namespace {

// The largest buffer a draw node keeps: far beyond any real drawing, and
// small enough that the byte sizes stay within GL's signed sizes.
const unsigned int kMaxVertices = 1u << 24;

struct Vec2
{
    float x, y;
};

inline Vec2 v2(float x, float y)
{
    return Vec2{x, y};
}
inline Vec2 v2(const CCPoint& p)
{
    return Vec2{p.x, p.y};
}
inline Vec2 operator+(Vec2 a, Vec2 b)
{
    return v2(a.x + b.x, a.y + b.y);
}
inline Vec2 operator-(Vec2 a, Vec2 b)
{
    return v2(a.x - b.x, a.y - b.y);
}
inline Vec2 operator-(Vec2 a)
{
    return v2(-a.x, -a.y);
}
inline Vec2 operator*(Vec2 a, float s)
{
    return v2(a.x * s, a.y * s);
}
inline float dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
// A quarter turn counterclockwise: (1, 0) becomes (0, 1). The direction decides which side of an
// edge its normal lies on.
inline Vec2 perp(Vec2 a)
{
    return v2(-a.y, a.x);
}
inline Vec2 normalize(Vec2 a)
{
    return a * (1.0f / std::sqrt(dot(a, a)));
}

// Maps 0..1 to a byte, cutting off the fraction: 0.5 gives 127. The negated test also sends NaN to
// 0, and the upper test keeps the cast within a byte's range.
inline GLubyte channel(float c)
{
    float v = c * 255.0f;
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<GLubyte>(v);
}

inline ccColor4B color4B(const ccColor4F& c)
{
    ccColor4B out = {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    return out;
}

// The texture coordinate holds no image position but the place across the edge: zero in the solid
// part, length 1 at the rim.
inline ccV2F_C4B_T2F vertex(Vec2 position, const ccColor4B& color, Vec2 across)
{
    ccV2F_C4B_T2F v;
    v.vertices = vertex2(position.x, position.y);
    v.colors = color;
    v.texCoords = tex2(across.x, across.y);
    return v;
}

}  // namespace

CCDrawNode* CCDrawNode::create()
{
    CCDrawNode* node = new CCDrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    // The destructor copes with a half-initialized node, since handles not yet made are still 0
    // and the buffer pointer is null or owned.
    delete node;
    return nullptr;
}

CCDrawNode::CCDrawNode()
    : m_uVao(0)
    , m_uVbo(0)
    , m_uBufferCapacity(0)
    , m_nBufferCount(0)
    , m_pBuffer(nullptr)
    , m_bDirty(false)
{
    // This pair adds the source colour without scaling it by alpha, so it suits colours already
    // multiplied by their alpha.
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

CCDrawNode::~CCDrawNode()
{
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    if (m_uVbo) glDeleteBuffers(1, &m_uVbo);
    m_uVbo = 0;
    if (m_uVao && ccGLExtensions().deleteVertexArrays) {
        // The array object is unbound before it is deleted, so that it is not the current one when
        // its name goes away.
        ccGLBindVAO(0);
        ccGLExtensions().deleteVertexArrays(1, &m_uVao);
    }
    m_uVao = 0;
    ccGLBindVAO(0);
}

bool CCDrawNode::init()
{
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor));
    // Comes before the GL calls because the buffer's size below is taken from m_uBufferCapacity.
    // From an empty buffer this gives exactly 512 vertices.
    if (!ensureCapacity(512)) return false;

    if (ccGLExtensions().genVertexArrays) ccGLExtensions().genVertexArrays(1, &m_uVao);
    ccGLBindVAO(m_uVao);
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(ccV2F_C4B_T2F) * m_uBufferCapacity), m_pBuffer, GL_STREAM_DRAW);
    // With an array object bound, the attribute layout is recorded once here and draw() only has
    // to bind the object. Without one, draw() sets the layout each time.
    if (m_uVao) bindAttributes();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ccGLBindVAO(0);
    m_bDirty = true;
    return true;
}

void CCDrawNode::bindAttributes()
{
    // The buffer must be bound first: glVertexAttribPointer ties each attribute to the buffer
    // bound at that moment and reads its last argument as a byte offset into it.
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    const GLsizei stride = sizeof(ccV2F_C4B_T2F);
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          (const void*)offsetof(ccV2F_C4B_T2F, vertices));
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    // GL_TRUE scales the colour bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (const void*)offsetof(ccV2F_C4B_T2F, colors));
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          (const void*)offsetof(ccV2F_C4B_T2F, texCoords));
}

// May move m_pBuffer, so callers take their write pointer only after it returns. It reserves room
// but leaves m_nBufferCount to the caller.
bool CCDrawNode::ensureCapacity(unsigned int count)
{
    const unsigned int used = (unsigned int)m_nBufferCount;
    // Comparing against the room left, instead of adding first, keeps a huge count from wrapping
    // round.
    if (count > kMaxVertices - used) {
        CCLog("CCDrawNode shape refused: %u more vertices exceed the limit of %u", count, kMaxVertices);
        return false;
    }
    if (used + count <= m_uBufferCapacity) return true;
    // Adds the larger of the present capacity and the request: 512 held with 18 asked gives 1024,
    // while 512 with 2000 asked gives 2512.
    unsigned int capacity = m_uBufferCapacity + (m_uBufferCapacity > count ? m_uBufferCapacity : count);
    ccV2F_C4B_T2F* grown = static_cast<ccV2F_C4B_T2F*>(
        std::realloc(m_pBuffer, sizeof(ccV2F_C4B_T2F) * (size_t)capacity));
    // When realloc fails the old block stays valid, so the member is assigned only after this
    // check.
    if (!grown) {
        CCLog("CCDrawNode shape refused: no memory for %u vertices", capacity);
        return false;
    }
    m_pBuffer = grown;
    m_uBufferCapacity = capacity;
    return true;
}

void CCDrawNode::drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color)
{
    if (!ensureCapacity(18)) return;
    const Vec2 a = v2(from), b = v2(to);
    // n is the unit normal of the segment and t points from b back towards a. For a = (0, 0), b =
    // (10, 0) and radius 2, n = (0, 1) and t = (-1, 0).
    const Vec2 n = normalize(perp(b - a));
    const Vec2 t = perp(n);
    const Vec2 nw = n * radius, tw = t * radius;
    // c0, c1 and c6, c7 lie one radius beyond the ends, the other four beside them. In the example
    // above c0 = (12, -2), c3 = (10, 2) and c7 = (-2, 2).
    const Vec2 c0 = b - (nw + tw), c1 = b + (nw - tw), c2 = b - nw, c3 = b + nw;
    const Vec2 c4 = a - nw, c5 = a + nw, c6 = a - (nw - tw), c7 = a + (nw + tw);
    const ccColor4B c = color4B(color);

    ccV2F_C4B_T2F* out = m_pBuffer + m_nBufferCount;
    // Six triangles: two for each cap and two for the body. The far corners get coordinates such
    // as n + t, of length 1.41, so the cut at length 1 rounds the caps.
    const ccV2F_C4B_T2F vertices[18] = {
        vertex(c0, c, -(n + t)), vertex(c1, c, n - t), vertex(c2, c, -n),    vertex(c3, c, n),  vertex(c1, c, n - t),
        vertex(c2, c, -n),       vertex(c3, c, n),     vertex(c4, c, -n),    vertex(c2, c, -n), vertex(c3, c, n),
        vertex(c4, c, -n),       vertex(c5, c, n),     vertex(c6, c, t - n), vertex(c4, c, -n), vertex(c5, c, n),
        vertex(c6, c, t - n),    vertex(c7, c, n + t), vertex(c5, c, n),
    };
    std::memcpy(out, vertices, sizeof(vertices));
    m_nBufferCount += 18;
    m_bDirty = true;
}

void CCDrawNode::drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor)
{
    if (!verts || count < 3) {
        CCLog("CCDrawNode::drawPolygon refused: a polygon needs at least three points, got %u", verts ? count : 0);
        return;
    }
    // Keeps 9 * count below from overflowing.
    if (count > kMaxVertices / 9) {
        CCLog("CCDrawNode::drawPolygon refused: %u points exceed the limit of %u", count, kMaxVertices / 9);
        return;
    }
    // The fill takes 3 * (count - 2) vertices and the edges 6 * count; a square needs 6 + 24 = 30.
    const unsigned int vertexCount = 9 * count - 6;
    if (!ensureCapacity(vertexCount)) return;

    // The miter offset and the outward normal of each corner.
    Vec2* offsets = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * count));
    Vec2* normals = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * count));
    if (!offsets || !normals) {
        std::free(offsets);
        std::free(normals);
        CCLog("CCDrawNode::drawPolygon refused: no memory for %u points", count);
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        const Vec2 p = v2(verts[(i + count - 1) % count]);
        const Vec2 q = v2(verts[i]);
        const Vec2 s = v2(verts[(i + 1) % count]);
        // These normals point outwards when the points run clockwise with y up.
        const Vec2 e1 = normalize(perp(q - p));
        const Vec2 e2 = normalize(perp(s - q));
        // The scale makes the offset reach exactly 1 along both normals, so moving a corner by
        // offset * w shifts both edges by w. For the corner (0, 0) of a clockwise square the
        // normals (0, -1) and (-1, 0) give (-1, -1).
        offsets[i] = (e1 + e2) * (1.0f / (dot(e1, e2) + 1.0f));
        // Stored under the edge's first corner: normals[i] belongs to the edge from i to i + 1.
        normals[i] = e2;
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    ccV2F_C4B_T2F* out = m_pBuffer + m_nBufferCount;
    const ccColor4B fill = color4B(fillColor);
    const Vec2 zero = v2(0, 0);

    // Without an outline the fill stops half a unit inside the edge, where the soft strip below
    // takes over.
    const float inset = outline ? 0.0f : 0.5f;
    for (unsigned int i = 0; i + 2 < count; ++i) {
        *out++ = vertex(v2(verts[0]) - offsets[0] * inset, fill, zero);
        *out++ = vertex(v2(verts[i + 1]) - offsets[i + 1] * inset, fill, zero);
        *out++ = vertex(v2(verts[i + 2]) - offsets[i + 2] * inset, fill, zero);
    }

    // The strip reaches this far to both sides of the edge, so an outline is 2 * borderWidth wide
    // in all.
    const float width = outline ? borderWidth : 0.5f;
    const ccColor4B edge = outline ? color4B(borderColor) : fill;
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const Vec2 n = normals[i];
        const Vec2 inner0 = v2(verts[i]) - offsets[i] * width, inner1 = v2(verts[j]) - offsets[j] * width;
        const Vec2 outer0 = v2(verts[i]) + offsets[i] * width, outer1 = v2(verts[j]) + offsets[j] * width;
        // An outline runs from -n to n and so fades at both rims; a bare fill runs from zero to n
        // and fades only outwards.
        const Vec2 in = outline ? -n : zero;
        *out++ = vertex(inner0, edge, in);
        *out++ = vertex(inner1, edge, in);
        *out++ = vertex(outer1, edge, n);
        *out++ = vertex(inner0, edge, in);
        *out++ = vertex(outer0, edge, n);
        *out++ = vertex(outer1, edge, n);
    }
    std::free(offsets);
    std::free(normals);

    m_nBufferCount += (GLsizei)vertexCount;
    m_bDirty = true;
}

void CCDrawNode::clear()
{
    m_nBufferCount = 0;
    m_bDirty = true;
}

void CCDrawNode::draw()
{
    // Leaves m_bDirty set, so the pending upload happens once a program is present.
    if (!m_pShaderProgram) return;
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);

    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        // Sends the whole capacity, including the unused tail; the draw call below reads only
        // m_nBufferCount vertices.
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(ccV2F_C4B_T2F) * m_uBufferCapacity), m_pBuffer,
                     GL_STREAM_DRAW);
        m_bDirty = false;
    }
    if (m_uVao) {
        ccGLBindVAO(m_uVao);
    } else {
        // Without vertex-array objects the attributes are pointed at draw time.
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        bindAttributes();
    }
    glDrawArrays(GL_TRIANGLES, 0, m_nBufferCount);
    // Code that passes plain memory pointers as attributes, as ccDrawPoly does, needs no buffer
    // bound here, or GL would take them for offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace basalt
