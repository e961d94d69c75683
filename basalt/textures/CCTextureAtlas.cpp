#include "basalt/textures/CCTextureAtlas.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "basalt/stage/CCStage.h"
#include "basalt/platform/gl/CCGLExtensions.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {

namespace {

CCTextureAtlas::ReallocFunc g_reallocator = nullptr;

void* reallocate(void* block, size_t bytes)
{
    return g_reallocator ? g_reallocator(block, bytes) : std::realloc(block, bytes);
}

const GLsizei kVertexSize = sizeof(ccV3F_C4B_T2F);
const size_t kQuadSize = sizeof(ccV3F_C4B_T2F_Quad);

}  // namespace

void CCTextureAtlas::setReallocatorForTesting(ReallocFunc reallocator)
{
    g_reallocator = reallocator;
}

CCTextureAtlas::CCTextureAtlas()
    : m_pIndices(nullptr)
    , m_uVAOname(0)
    , m_bDirty(false)
    , m_uTotalQuads(0)
    , m_uCapacity(0)
    , m_pTexture(nullptr)
    , m_pQuads(nullptr)
    , m_uChangedFrom(0)
    , m_uChangedTo(0)
    , m_uTranslucentQuads(0)
    , m_uTintedQuads(0)
    , m_bColoursCounted(true)
{
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
}

CCTextureAtlas::~CCTextureAtlas()
{
    std::free(m_pQuads);
    std::free(m_pIndices);
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1]) glDeleteBuffers(2, m_pBuffersVBO);
    if (m_uVAOname && ccGLExtensions().deleteVertexArrays) {
        // The cache must not think a deleted name is still bound.
        ccGLBindVAO(0);
        ccGLExtensions().deleteVertexArrays(1, &m_uVAOname);
    }
    ccGLBindVAO(0);
    CC_SAFE_RELEASE(m_pTexture);
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    CCTextureAtlas* atlas = new (std::nothrow) CCTextureAtlas();
    if (atlas && atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    m_uChangedFrom = m_uChangedTo = 0;
    m_uTranslucentQuads = m_uTintedQuads = 0;
    m_bColoursCounted = true;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;

    std::free(m_pQuads);
    std::free(m_pIndices);
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadSize));
    m_pIndices = static_cast<GLushort*>(std::calloc((size_t)capacity * 6, sizeof(GLushort)));
    if (capacity > 0 && (!m_pQuads || !m_pIndices)) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }

    setupIndices();
    // The new buffer starts from the quads as they are now.
    setupVBOandVAO();
    m_bDirty = true;
    return true;
}

unsigned int CCTextureAtlas::getTotalQuads()
{
    return m_uTotalQuads;
}
unsigned int CCTextureAtlas::getCapacity()
{
    return m_uCapacity;
}
CCTexture2D* CCTextureAtlas::getTexture()
{
    return m_pTexture;
}

void CCTextureAtlas::setTexture(CCTexture2D* texture)
{
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads()
{
    // The caller may write anywhere in the array.
    setDirty(true);
    m_bColoursCounted = false;
    return m_pQuads;
}

void CCTextureAtlas::setDirty(bool dirty)
{
    if (dirty) {
        // Every quad may have changed, its colours too.
        markChanged(0, m_uCapacity);
        m_bColoursCounted = false;
    } else {
        m_uChangedFrom = m_uChangedTo = 0;
    }
    m_bDirty = dirty;
}

void CCTextureAtlas::setQuads(ccV3F_C4B_T2F_Quad* quads)
{
    m_pQuads = quads;
    m_bColoursCounted = false;
}

void CCTextureAtlas::setupIndices()
{
    // Quad i: (tl, bl, tr) and (br, tr, bl). Beyond one draw call's reach
    // the pattern repeats, since each slice is drawn with its attributes
    // pointing at the slice's first quad.
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        GLushort base = (GLushort)((i % kMaxQuadsPerDraw) * 4);
        GLushort* idx = m_pIndices + (size_t)i * 6;
        idx[0] = base;
        idx[1] = (GLushort)(base + 1);
        idx[2] = (GLushort)(base + 2);
        idx[3] = (GLushort)(base + 3);
        idx[4] = (GLushort)(base + 2);
        idx[5] = (GLushort)(base + 1);
    }
}

void CCTextureAtlas::pointAttributesAt(size_t firstQuad)
{
    // Offsets into the bound buffer, passed as GL wants them: as pointers
    // made from whole numbers (no arithmetic on a null pointer).
    const size_t base = firstQuad * kQuadSize;
    auto at = [base](size_t member) { return reinterpret_cast<const void*>(base + member); };
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexSize,
                          at(offsetof(ccV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexSize,
                          at(offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                          at(offsetof(ccV3F_C4B_T2F, texCoords)));
}

void CCTextureAtlas::setupVBOandVAO()
{
    if (!m_uVAOname && ccGLExtensions().genVertexArrays) ccGLExtensions().genVertexArrays(1, &m_uVAOname);
    ccGLBindVAO(m_uVAOname);

    if (!m_pBuffersVBO[0]) glGenBuffers(2, m_pBuffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(kQuadSize * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    pointAttributesAt(0);
    glEnableVertexAttribArray(kCCVertexAttrib_Position);
    glEnableVertexAttribArray(kCCVertexAttrib_Color);
    glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(sizeof(GLushort) * 6 * (size_t)m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);

    ccGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCTextureAtlas::mapBuffers()
{
    ccGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(kQuadSize * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(sizeof(GLushort) * 6 * (size_t)m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCTextureAtlas::insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (!quad || index > m_uTotalQuads || m_uTotalQuads + 1 > m_uCapacity) return;
    unsigned int moving = m_uTotalQuads - index;
    if (moving) std::memmove(&m_pQuads[index + 1], &m_pQuads[index], kQuadSize * moving);
    m_uTotalQuads++;
    m_pQuads[index] = *quad;
    if (m_bColoursCounted) recountColour(0, ccQuadColourClass(*quad));
    markChanged(index, m_uTotalQuads);
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    if (index >= m_uTotalQuads) return;
    if (m_bColoursCounted) recountColour(ccQuadColourClass(m_pQuads[index]), 0);
    unsigned int moving = m_uTotalQuads - index - 1;
    if (moving) std::memmove(&m_pQuads[index], &m_pQuads[index + 1], kQuadSize * moving);
    markChanged(index, m_uTotalQuads);
    m_uTotalQuads--;
}

void CCTextureAtlas::removeAllQuads()
{
    m_uTotalQuads = 0;
    m_uTranslucentQuads = m_uTintedQuads = 0;
    m_bColoursCounted = true;
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount)
{
    // The count never claims more quads than the storage holds.
    unsigned long total = (unsigned long)m_uTotalQuads + amount;
    unsigned int newTotal = total > m_uCapacity ? m_uCapacity : (unsigned int)total;
    // The quads coming into use were written without the atlas seeing.
    if (newTotal != m_uTotalQuads) m_bColoursCounted = false;
    m_uTotalQuads = newTotal;
}

bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity) return true;
    unsigned int oldCapacity = m_uCapacity;
    // Quads past a smaller capacity leave the count of those in use.
    if (newCapacity < m_uTotalQuads) m_bColoursCounted = false;

    m_uTotalQuads = m_uTotalQuads < newCapacity ? m_uTotalQuads : newCapacity;
    m_uCapacity = newCapacity;

    ccV3F_C4B_T2F_Quad* quads = nullptr;
    GLushort* indices = nullptr;
    if (newCapacity > 0) {
        quads = static_cast<ccV3F_C4B_T2F_Quad*>(reallocate(m_pQuads, kQuadSize * newCapacity));
        if (quads) m_pQuads = quads;  // realloc keeps the old block on failure
        indices = static_cast<GLushort*>(reallocate(m_pIndices, sizeof(GLushort) * 6 * (size_t)newCapacity));
        if (indices) m_pIndices = indices;
    } else {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
    }

    if (newCapacity > 0 && (!quads || !indices)) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        m_uCapacity = 0;
        m_uTotalQuads = 0;
        m_uChangedFrom = m_uChangedTo = 0;
        m_uTranslucentQuads = m_uTintedQuads = 0;
        m_bColoursCounted = true;
        return false;
    }

    if (newCapacity > oldCapacity) {
        std::memset(&m_pQuads[oldCapacity], 0, kQuadSize * (newCapacity - oldCapacity));
    }
    setupIndices();
    // The new buffer starts from the quads as they are now.
    mapBuffers();
    m_uChangedFrom = m_uChangedTo = 0;
    m_bDirty = true;
    return true;
}

void CCTextureAtlas::uploadQuads()
{
    unsigned int from = m_uChangedFrom;
    unsigned int to = m_uChangedTo < m_uCapacity ? m_uChangedTo : m_uCapacity;
    m_uChangedFrom = m_uChangedTo = 0;
    m_bDirty = false;
    if (from >= to) return;
    // When most quads changed, the whole range up to the last change is
    // written: a write of the whole buffer lets the driver give it fresh
    // storage instead of waiting for draws still reading the old one.
    if ((to - from) * 2 > to) from = 0;

    // The buffer keeps its storage between frames: re-creating it each
    // frame costs a fresh, zero-filled store from the driver and memory
    // handed back to the system and faulted in again.
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)(kQuadSize * from), (GLsizeiptr)(kQuadSize * (to - from)),
                    m_pQuads + from);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool ccQuadsHaveFullAlpha(const ccV3F_C4B_T2F_Quad* quads, size_t n)
{
    GLubyte all = 0xff;
    for (size_t i = 0; i < n; ++i) {
        const ccV3F_C4B_T2F_Quad& q = quads[i];
        all &= (GLubyte)(q.bl.colors.a & q.br.colors.a & q.tl.colors.a & q.tr.colors.a);
    }
    return all == 0xff;
}

void CCTextureAtlas::countColours() const
{
    if (m_bColoursCounted) return;
    unsigned int translucent = 0, tinted = 0;
    const unsigned int inUse = m_pQuads ? m_uTotalQuads : 0;
    for (unsigned int i = 0; i < inUse; ++i) {
        unsigned int colourClass = ccQuadColourClass(m_pQuads[i]);
        translucent += colourClass & kCCQuadTranslucent;
        tinted += (colourClass >> 1) & 1u;
    }
    m_uTranslucentQuads = translucent;
    m_uTintedQuads = tinted;
    m_bColoursCounted = true;
}

bool CCTextureAtlas::drawsOpaquePixels() const
{
    if (!m_pTexture || !m_pTexture->isOpaque() || !m_pQuads) return false;
    countColours();
    return m_uTranslucentQuads == 0;
}

bool CCTextureAtlas::quadsAllWhite() const
{
    countColours();
    return m_uTintedQuads == 0;
}

void CCTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    if (n == 0 || !m_pQuads) return;
    // Never draw quads the storage does not hold.
    if (start >= m_uCapacity) return;
    if (n > m_uCapacity - start) n = m_uCapacity - start;
    unsigned int end = start + n;

    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);

    // The buffer holds every quad as it was when the buffer was made, plus
    // the changes written since: only the changes still pending are
    // written.
    if (m_bDirty) uploadQuads();

    ccGLBindVAO(m_uVAOname);
    if (end <= kMaxQuadsPerDraw) {
        glDrawElements(GL_TRIANGLES, (GLsizei)n * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(sizeof(GLushort) * 6 * (size_t)start));
        g_uNumberOfDraws++;
        return;
    }

    // More quads than 16-bit indices reach: one draw per slice, with the
    // attributes pointing at the slice's first quad.
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    for (unsigned int first = start; first < end;) {
        unsigned int sliceBase = first - first % kMaxQuadsPerDraw;
        unsigned int sliceEnd = sliceBase + kMaxQuadsPerDraw < end ? sliceBase + kMaxQuadsPerDraw : end;
        pointAttributesAt(sliceBase);
        glDrawElements(GL_TRIANGLES, (GLsizei)(sliceEnd - first) * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(sizeof(GLushort) * 6 * (size_t)(first - sliceBase)));
        g_uNumberOfDraws++;
        first = sliceEnd;
    }
    pointAttributesAt(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace basalt
