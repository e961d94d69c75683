#pragma once
// A node that gathers filled polygons and round-capped segments in one
// vertex buffer and draws them all with one call, with soft anti-aliased
// edges: each vertex carries its position across the edge as a texture
// coordinate, and the program cuts everything beyond length 1.

#include <GLES2/gl2.h>

#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCNode.h"

namespace basalt {

class CCDrawNode : public CCNode
{
public:
    static CCDrawNode* create();
    CCDrawNode();
    ~CCDrawNode() override;

    bool init() override;
    void draw() override;

    // A segment of radius r with round ends.
    void drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color);
    // A convex polygon of at least three points in order, filled, with an
    // outline when borderWidth and the border's alpha are both above 0.
    void drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                     const ccColor4F& borderColor);
    // Forgets every shape; the buffer and its capacity stay.
    void clear();

    ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const ccBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    unsigned int getBufferCapacity() const { return m_uBufferCapacity; }
    int getBufferCount() const { return m_nBufferCount; }
    const ccV2F_C4B_T2F* getBuffer() const { return m_pBuffer; }

protected:
    // Makes room for n more vertices, growing at least by doubling. False
    // when the memory cannot be had (the shapes already held stay).
    bool ensureCapacity(unsigned int count);
    // Binds the buffer and points the three attributes into it.
    void bindAttributes();

    GLuint m_uVao;
    GLuint m_uVbo;
    unsigned int m_uBufferCapacity;
    GLsizei m_nBufferCount;
    ccV2F_C4B_T2F* m_pBuffer;
    ccBlendFunc m_sBlendFunc;
    bool m_bDirty;

private:
    CCDrawNode(const CCDrawNode&) = delete;
    CCDrawNode& operator=(const CCDrawNode&) = delete;
};

}  // namespace basalt
