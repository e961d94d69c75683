/*
 * Keeps one quad per particle slot in main memory and mirrors the array in a GL buffer.
 * Initialisation sizes the arrays by m_uTotalParticles, fills the indices and then creates the
 * buffers from them. In a simulation step updateQuadWithParticle() writes the corners and colours
 * of slot m_uParticleIdx, postStep() uploads the array, and draw() issues the first m_uParticleIdx
 * quads as triangles. Texture coordinates are written separately, when the texture, its rectangle
 * or the capacity changes, and reach the GL with the next upload.
 */
#include "basalt/particles/CCParticleSystemQuad.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/gl/CCGLExtensions.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

namespace {

// A colour channel times 255 as a byte: truncated toward zero, low 8 bits
// kept (colours are not clamped after birth). Values no integer holds
// give 0.
inline GLubyte lowByte(float value)
{
    // The range test is negated so that NaN, which fails both comparisons, also gives 0; casting a
    // value outside int32_t would be undefined. Inside the range the byte wraps: 1.2 * 255 = 306
    // gives 50, and -1 gives 255.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<GLubyte>(static_cast<int32_t>(value) & 0xff);
}

}  // namespace

// On success the creating reference goes to the autorelease pool, so a caller that keeps the
// system must retain it.
CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile)
{
    CCParticleSystemQuad* system = new CCParticleSystemQuad();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    // Released, not deleted: a file refused inside the scheduler's tick
    // leaves the system's update entry to go at the end of the tick, and the
    // system must live until then.
    system->release();
    return nullptr;
}

CCParticleSystemQuad::CCParticleSystemQuad()
    : m_pQuads(nullptr)
    , m_pIndices(nullptr)
    , m_uVAOname(0)
{
    // Zero names mean there is nothing to delete, so deleteGLObjects() can run before the first
    // buffers exist.
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
}

CCParticleSystemQuad::~CCParticleSystemQuad()
{
    CC_SAFE_FREE(m_pQuads);
    CC_SAFE_FREE(m_pIndices);
    deleteGLObjects();
}

// Needs the GL context that made the objects to be current. The names are zeroed afterwards, so a
// repeated call deletes nothing and only binds 0.
void CCParticleSystemQuad::deleteGLObjects()
{
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1]) glDeleteBuffers(2, m_pBuffersVBO);
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    if (m_uVAOname && ccGLExtensions().deleteVertexArrays) {
        // Deleting a bound vertex-array object makes the GL fall back to 0 by itself; binding 0
        // first makes that change go through ccGLBindVAO().
        ccGLBindVAO(0);
        ccGLExtensions().deleteVertexArrays(1, &m_uVAOname);
    }
    m_uVAOname = 0;
    ccGLBindVAO(0);
}

// The base runs first because the steps after it size everything by m_uTotalParticles, which is
// not set here.
bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    if (!allocMemory()) {
        unscheduleUpdate();  // registered by the base's init
        return false;
    }
    // The indices must be complete before setupVBOandVAO() copies them to the GL; no later step
    // uploads them again unless the buffers are rebuilt.
    initIndices();
    setupVBOandVAO();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

// Leaves either both arrays or neither. Earlier arrays are freed first, and calloc zeroes the new
// ones, so a quad not yet written has no area.
bool CCParticleSystemQuad::allocMemory()
{
    CC_SAFE_FREE(m_pQuads);
    CC_SAFE_FREE(m_pIndices);
    // calloc of zero bytes may return null, which the check below would take for a lack of memory;
    // one spare slot avoids that.
    const size_t total = m_uTotalParticles ? m_uTotalParticles : 1;
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(total, sizeof(ccV3F_C4B_T2F_Quad)));
    m_pIndices = static_cast<GLushort*>(std::calloc(total * 6, sizeof(GLushort)));
    if (!m_pQuads || !m_pIndices) {
        CCLog("particle system refused: no memory for %u quads", m_uTotalParticles);
        CC_SAFE_FREE(m_pQuads);
        CC_SAFE_FREE(m_pIndices);
        return false;
    }
    return true;
}

// Each quad is two triangles that share the edge between its second and third vertex: quad 1 gets
// 4, 5, 6 and 7, 6, 5.
void CCParticleSystemQuad::initIndices()
{
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        const unsigned int i6 = i * 6;
        // Indices are 16 bits wide, so the last vertex they can name is 65535, the fourth corner
        // of quad 16383.
        const GLushort v = (GLushort)(i * 4);
        m_pIndices[i6 + 0] = v;
        m_pIndices[i6 + 1] = (GLushort)(v + 1);
        m_pIndices[i6 + 2] = (GLushort)(v + 2);
        m_pIndices[i6 + 3] = (GLushort)(v + 3);
        m_pIndices[i6 + 4] = (GLushort)(v + 2);
        m_pIndices[i6 + 5] = (GLushort)(v + 1);
    }
}

// The pointers are byte offsets into the buffer bound to GL_ARRAY_BUFFER at the time of the call,
// so that buffer must be bound first.
void CCParticleSystemQuad::pointAttributes()
{
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    // Only x and y are passed; the GL fills in 0 for the missing z.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          (const void*)offsetof(ccV3F_C4B_T2F, vertices));
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (const void*)offsetof(ccV3F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          (const void*)offsetof(ccV3F_C4B_T2F, texCoords));
}

// Can be called again after the arrays have grown: the old objects go first, then new buffers are
// made at the current m_uTotalParticles.
void CCParticleSystemQuad::setupVBOandVAO()
{
    deleteGLObjects();

    // Without the extension m_uVAOname stays 0, which tells the code below and draw() to work
    // without a vertex-array object.
    if (ccGLExtensions().genVertexArrays) ccGLExtensions().genVertexArrays(1, &m_uVAOname);
    ccGLBindVAO(m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // This fixes the size of the buffer; postStep() may later write up to that many quads but not
    // beyond.
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles), m_pQuads,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(sizeof(GLushort) * 6 * m_uTotalParticles), m_pIndices,
                 GL_STATIC_DRAW);
    // The vertex-array object records the enabled attributes, their pointers and the index buffer,
    // so draw() has only to bind it.
    if (m_uVAOname) {
        glEnableVertexAttribArray(kCCVertexAttrib_Position);
        glEnableVertexAttribArray(kCCVertexAttrib_Color);
        glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
        pointAttributes();
    }

    // The vertex-array object is unbound before the index buffer, since unbinding that buffer
    // while the object is bound would erase it from the recorded state.
    ccGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture)
{
    if (!texture) {
        // No texture: nothing is drawn, the coordinates stay.
        CCParticleSystem::setTexture(nullptr);
        return;
    }
    const CCSize size = texture->getContentSize();
    // The content size is in points, as the rectangle must be; this selects the whole texture.
    setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect)
{
    // The same GL texture name means only the rectangle changes and the base is left alone. The
    // call is qualified because the virtual setTexture() would lead back here.
    if (!m_pTexture || !texture || texture->getName() != m_pTexture->getName()) CCParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

// Turns a rectangle in points into fractions of the texture's pixel size and gives the same four
// corners to every slot. With scale 1, the rectangle (0, 0, 32, 32) of a 64 by 64 texture gives
// left 0, right 0.5, top 0 and bottom 0.5.
void CCParticleSystemQuad::initTexCoordsWithRect(const CCRect& pointRect)
{
    const float scale = CCStage::current()->getContentScaleFactor();
    const CCRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);

    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture) {
        wide = (float)m_pTexture->getPixelsWide();
        high = (float)m_pTexture->getPixelsHigh();
    }

    const float left = rect.origin.x / wide;
    // The vertical coordinate grows downward in the texture, so the bottom corners take the larger
    // value.
    const float bottom = rect.origin.y / high + rect.size.height / high;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;

    if (!m_pQuads) return;
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        ccV3F_C4B_T2F_Quad& q = m_pQuads[i];
        q.bl.texCoords = tex2(left, bottom);
        q.br.texCoords = tex2(right, bottom);
        q.tl.texCoords = tex2(left, top);
        q.tr.texCoords = tex2(right, top);
    }
}

void CCParticleSystemQuad::setBatchNode(CCNode* batchNode)
{
    // Batched drawing of particle systems is not part of this engine: the
    // system always draws itself.
    CC_UNUSED_PARAM(batchNode);
}

// Changes only main memory; postStep() makes it visible. The caller keeps m_uParticleIdx on the
// slot being written, below m_uTotalParticles.
void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition)
{
    ccV3F_C4B_T2F_Quad& quad = m_pQuads[m_uParticleIdx];

    const ccColor4F& c = particle->color;
    ccColor4B color;
    // Here the colour is multiplied by its alpha before the conversion to bytes; alpha itself is
    // stored unchanged either way.
    if (m_bOpacityModifyRGB) {
        color.r = lowByte(c.r * c.a * 255);
        color.g = lowByte(c.g * c.a * 255);
        color.b = lowByte(c.b * c.a * 255);
    } else {
        color.r = lowByte(c.r * 255);
        color.g = lowByte(c.g * 255);
        color.b = lowByte(c.b * 255);
    }
    color.a = lowByte(c.a * 255);
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;

    const float h = particle->size / 2;
    const float x = newPosition.x, y = newPosition.y;
    if (particle->rotation) {
        const float x1 = -h, y1 = -h, x2 = h, y2 = h;
        // The angle is in degrees and negated, so a positive rotation turns clockwise with y
        // upward. For size 2 at the origin and 90 degrees, cr is about 0 and sr about -1, which
        // takes the bottom left corner from (-1, -1) to (-1, 1).
        const float r = -CC_DEGREES_TO_RADIANS(particle->rotation);
        const float cr = std::cos(r), sr = std::sin(r);
        quad.bl.vertices.x = x1 * cr - y1 * sr + x;
        quad.bl.vertices.y = x1 * sr + y1 * cr + y;
        quad.br.vertices.x = x2 * cr - y1 * sr + x;
        quad.br.vertices.y = x2 * sr + y1 * cr + y;
        quad.tr.vertices.x = x2 * cr - y2 * sr + x;
        quad.tr.vertices.y = x2 * sr + y2 * cr + y;
        quad.tl.vertices.x = x1 * cr - y2 * sr + x;
        quad.tl.vertices.y = x1 * sr + y2 * cr + y;
    } else {
        quad.bl.vertices.x = x - h;
        quad.bl.vertices.y = y - h;
        quad.br.vertices.x = x + h;
        quad.br.vertices.y = y - h;
        quad.tl.vertices.x = x - h;
        quad.tl.vertices.y = y + h;
        quad.tr.vertices.x = x + h;
        quad.tr.vertices.y = y + h;
    }
}

void CCParticleSystemQuad::postStep()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Uploads every slot up to the total, not just the live ones. glBufferSubData cannot enlarge
    // the buffer, so a larger total needs setupVBOandVAO() first.
    glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)(sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles), m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::draw()
{
    if (!m_pTexture || !m_pShaderProgram) return;
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_pTexture->getName());
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    if (m_uVAOname) {
        ccGLBindVAO(m_uVAOname);
        // Six indices per quad, so 10 quads draw 60. The null pointer is offset 0 in the index
        // buffer recorded by the vertex-array object.
        glDrawElements(GL_TRIANGLES, (GLsizei)m_uParticleIdx * 6, GL_UNSIGNED_SHORT, nullptr);
    } else {
        // Without vertex-array objects the buffers are bound at draw time.
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        // Must follow the array buffer's binding, as each attribute pointer takes the buffer bound
        // at that moment.
        pointAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
        glDrawElements(GL_TRIANGLES, (GLsizei)m_uParticleIdx * 6, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    CC_INCREMENT_GL_DRAWS(1);
}

// Growing past the allocated count reallocates and clears everything; any other total only moves
// the limit within the memory already held. A refusal returns before resetSystem(), with the old
// total still in force.
void CCParticleSystemQuad::setTotalParticles(unsigned int total)
{
    if (total > m_uAllocatedParticles) {
        if (total > kCCParticleMaxTotal) {
            CCLog("CCParticleSystemQuad::setTotalParticles refused: %u particles exceed the limit of %u", total,
                  kCCParticleMaxTotal);
            return;
        }
        // Each array that grows keeps its new block; the system changes only
        // when all three grew.
        tCCParticle* particles = static_cast<tCCParticle*>(
            std::realloc(m_pParticles, sizeof(tCCParticle) * (size_t)total));
        // A successful realloc has already released the old block, so the new pointer must be kept
        // even if a later array fails.
        if (particles) m_pParticles = particles;
        ccV3F_C4B_T2F_Quad* quads = static_cast<ccV3F_C4B_T2F_Quad*>(
            std::realloc(m_pQuads, sizeof(ccV3F_C4B_T2F_Quad) * (size_t)total));
        if (quads) m_pQuads = quads;
        GLushort* indices = static_cast<GLushort*>(std::realloc(m_pIndices, sizeof(GLushort) * 6 * (size_t)total));
        if (indices) m_pIndices = indices;
        if (!particles || !quads || !indices) {
            CCLog("CCParticleSystemQuad::setTotalParticles refused: no memory for %u particles", total);
            return;
        }
        // The whole range is cleared, not just the added slots, in step with the live count going
        // to 0 below.
        for (unsigned int i = 0; i < total; ++i) m_pParticles[i] = tCCParticle{};
        std::memset(m_pQuads, 0, sizeof(ccV3F_C4B_T2F_Quad) * (size_t)total);
        std::memset(m_pIndices, 0, sizeof(GLushort) * 6 * (size_t)total);
        m_uAllocatedParticles = total;
        m_uTotalParticles = total;
        m_uParticleCount = 0;
        // Both calls read m_uTotalParticles, so they come after it is set; the index array must be
        // refilled before the new buffers copy it.
        initIndices();
        setupVBOandVAO();
        // The grown quads show the whole texture again.
        if (m_pTexture) {
            const CCSize size = m_pTexture->getContentSize();
            initTexCoordsWithRect(CCRect(0, 0, size.width, size.height));
        }
    } else {
        // The arrays and buffers keep their size, so a later rise up to m_uAllocatedParticles
        // comes through here too, without allocating.
        m_uTotalParticles = total;
        if (m_uParticleCount > total) m_uParticleCount = total;
    }
    resetSystem();
}

}  // namespace basalt
