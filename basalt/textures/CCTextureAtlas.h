#pragma once
// A growable array of textured quads of one texture, drawn with a single
// indexed draw call. The quads live in client memory and in a GL vertex
// buffer of the atlas's capacity that lives as long as that capacity: each
// draw writes into it only the quads changed since the last one.

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"

namespace basalt {

class CCTexture2D;

// True when every corner of the n quads has full alpha.
bool ccQuadsHaveFullAlpha(const ccV3F_C4B_T2F_Quad* quads, size_t n);

// What a quad's corner colours do to the texture: bit 0 set when an alpha
// is below 255 (the quad lets what lies below show), bit 1 when any corner
// is not opaque white (the colour changes the texture's pixels).
const unsigned int kCCQuadTranslucent = 1;
const unsigned int kCCQuadTinted = 2;
inline unsigned int ccQuadColourClass(const ccV3F_C4B_T2F_Quad& quad)
{
    uint32_t corners[4];
    std::memcpy(&corners[0], &quad.bl.colors, 4);
    std::memcpy(&corners[1], &quad.br.colors, 4);
    std::memcpy(&corners[2], &quad.tl.colors, 4);
    std::memcpy(&corners[3], &quad.tr.colors, 4);
    const uint32_t all = corners[0] & corners[1] & corners[2] & corners[3];
    ccColor4B common;
    std::memcpy(&common, &all, 4);
    return (common.a != 0xff ? kCCQuadTranslucent : 0u) | (all != 0xffffffffu ? kCCQuadTinted : 0u);
}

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
    // What the quads' colours come to is counted again at the next draw.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    // Replaces the array pointer; nothing is copied or marked dirty.
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads);

    // Each index precondition is checked: a call that breaks it changes
    // nothing (it would otherwise write outside the arrays).
    // Inline: a batch of moving sprites calls it once per sprite per frame.
    void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
    {
        if (!quad || index >= m_uCapacity) return;
        ccV3F_C4B_T2F_Quad& slot = m_pQuads[index];
        if (m_bColoursCounted) {
            if (index < m_uTotalQuads) {
                recountColour(ccQuadColourClass(slot), ccQuadColourClass(*quad));
            } else if (index == m_uTotalQuads) {
                recountColour(0, ccQuadColourClass(*quad));
            } else {
                // Quads between the old end and this one come into use
                // unread.
                m_bColoursCounted = false;
            }
        }
        slot = *quad;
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
    // and every quad's corners at full alpha.
    bool drawsOpaquePixels() const;
    // True when every corner of every quad in use is opaque white: the
    // colours leave the texture's pixels as they are, so the quads draw the
    // same without them.
    bool quadsAllWhite() const;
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
    // One quad in use went from colour class `before` to `after`.
    void recountColour(unsigned int before, unsigned int after)
    {
        // Unsigned wrap-around makes a drop of one a subtraction.
        m_uTranslucentQuads += (after & kCCQuadTranslucent) - (before & kCCQuadTranslucent);
        m_uTintedQuads += ((after >> 1) & 1u) - ((before >> 1) & 1u);
    }
    // Counts the colour classes of the quads in use when they are unknown.
    void countColours() const;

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
    // How many quads in use let the background show, and how many change
    // the texture's colours: kept up to date by every edit the atlas makes
    // itself, so that a draw answers without reading the quads. A write
    // through getQuads() (or a new array) leaves them unknown until the
    // next draw counts them again.
    mutable unsigned int m_uTranslucentQuads;
    mutable unsigned int m_uTintedQuads;
    mutable bool m_bColoursCounted;
};

}  // namespace basalt
