#pragma once
// A growable array of textured quads of one texture, drawn with a single
// indexed draw call. The quads live in client memory and in a GL vertex
// buffer of the atlas's capacity that lives as long as that capacity: each
// draw writes into it only the quads changed since the last one.

#include <GLES2/gl2.h>

#include <cstddef>

#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"

namespace basalt {

class CCTexture2D;

// True when every corner of the n quads has full alpha.
bool ccQuadsHaveFullAlpha(const ccV3F_C4B_T2F_Quad* quads, size_t n);

class CCTextureAtlas : public CCObject
{
public:
    // 16-bit indices address 65536 vertices: at most this many quads go
    // into one draw call. Larger atlases are drawn in slices of this size.
    static const unsigned int kMaxQuadsPerDraw = 16384;

    CCTextureAtlas();
    ~CCTextureAtlas() override;

    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

    virtual unsigned int getTotalQuads();
    virtual unsigned int getCapacity();
    virtual CCTexture2D* getTexture();
    virtual void setTexture(CCTexture2D* texture);
    // Marks the atlas dirty: the caller is expected to write through it.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    // Replaces the array pointer; nothing is copied or marked dirty.
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads);

    // Each index precondition is checked: a call that breaks it changes
    // nothing (it would otherwise write outside the arrays).
    // Inline: a batch of moving sprites calls it once per sprite per frame.
    void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
    {
        if (!quad || index >= m_uCapacity) return;
        m_pQuads[index] = *quad;
        if (index + 1 > m_uTotalQuads) m_uTotalQuads = index + 1;
        markChanged(index, index + 1);
    }
    void insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void removeQuadAtIndex(unsigned int index);
    void removeAllQuads();
    void increaseTotalQuadsWith(unsigned int amount);
    bool resizeCapacity(unsigned int newCapacity);

    void drawQuads();
    // True when everything drawQuads draws is opaque: an opaque texture,
    // and every quad's corners at full alpha. One pass over the colours,
    // made only for an opaque texture.
    bool drawsOpaquePixels() const;
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    bool isDirty() const { return m_bDirty; }
    // Marking dirty means every quad is written again at the next draw;
    // marking clean forgets the pending changes.
    void setDirty(bool dirty);

    const GLushort* getIndices() const { return m_pIndices; }

    // Replaces the allocator the quad and index arrays grow with (realloc
    // semantics; null restores realloc), so that tests can make growth
    // fail the way a full memory would.
    typedef void* (*ReallocFunc)(void* block, size_t bytes);
    static void setReallocatorForTesting(ReallocFunc reallocator);

private:
    void setupIndices();
    void setupVBOandVAO();
    void mapBuffers();
    void pointAttributesAt(size_t firstQuad);
    void uploadQuads();
    // One span covering every change: a frame of moving sprites changes
    // one run of quads, and the driver takes one write better than many.
    void markChanged(unsigned int from, unsigned int to)
    {
        if (m_uChangedFrom >= m_uChangedTo) {
            m_uChangedFrom = from;
            m_uChangedTo = to;
        } else {
            if (from < m_uChangedFrom) m_uChangedFrom = from;
            if (to > m_uChangedTo) m_uChangedTo = to;
        }
        m_bDirty = true;
    }

protected:
    GLushort* m_pIndices;
    GLuint m_uVAOname;
    GLuint m_pBuffersVBO[2];
    bool m_bDirty;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    CCTexture2D* m_pTexture;
    ccV3F_C4B_T2F_Quad* m_pQuads;

private:
    // The quads changed since they were last written to the GL vertex
    // buffer lie in [m_uChangedFrom, m_uChangedTo); the buffer holds the
    // rest as they are.
    unsigned int m_uChangedFrom;
    unsigned int m_uChangedTo;
};

}  // namespace basalt
