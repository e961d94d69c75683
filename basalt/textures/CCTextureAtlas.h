#pragma once
// A growable array of textured quads of one texture, drawn with a single
// indexed draw call. The quads live in client memory; the GL vertex buffer
// is refreshed from them only when they changed since the last draw.

#include <GLES2/gl2.h>

#include <cstddef>

#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"

namespace basalt {

class CCTexture2D;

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
    void updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void removeQuadAtIndex(unsigned int index);
    void removeAllQuads();
    void increaseTotalQuadsWith(unsigned int amount);
    bool resizeCapacity(unsigned int newCapacity);

    void drawQuads();
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }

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
    void uploadQuads(unsigned int count);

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
    // Quads whose current contents the GL vertex buffer holds.
    unsigned int m_uQuadsInBuffer;
};

}  // namespace basalt
