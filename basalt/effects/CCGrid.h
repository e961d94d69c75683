#pragma once
// Grid effects: a node's subtree is drawn into an off-screen texture, which
// is then drawn as a mesh of cells whose vertices can be moved (CCGrid3D) or
// as independent tiles (CCTiledGrid3D). This is how full-screen distortion
// effects work.

#include <GLES2/gl2.h>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCGridBase.h"

namespace basalt {

class CCTexture2D;

// What both kinds of grid keep and draw: vertex, original-vertex,
// texture-coordinate and index buffers, which calculateVertexPoints fills,
// drawn as six indices (two triangles) per cell.
class CCGridMesh : public CCGridBase
{
public:
    void blit(void) override;

protected:
    CCGridMesh();
    ~CCGridMesh(void) override;

    // Replaces the four buffers with new ones of the given sizes (vertices,
    // indices). When memory runs out it logs once, frees them all, makes the
    // grid 0 x 0 and returns false.
    bool allocateMesh(size_t vertexCount, size_t indexCount);

    GLvoid* m_pTexCoordinates;
    GLvoid* m_pVertices;
    GLvoid* m_pOriginalVertices;
    GLushort* m_pIndices;
};

// A mesh of (w + 1) x (h + 1) shared vertices.
class CCGrid3D : public CCGridMesh
{
public:
    CCGrid3D();
    ~CCGrid3D(void) override;

    static CCGrid3D* create(const CCSize& gridSize);
    static CCGrid3D* create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // The vertex at grid point pos (0..w, 0..h); the zero vertex outside.
    ccVertex3F vertex(const CCPoint& pos);
    ccVertex3F originalVertex(const CCPoint& pos);
    // Ignored outside the grid.
    void setVertex(const CCPoint& pos, const ccVertex3F& vertex);

    void reuse(void) override;
    void calculateVertexPoints(void) override;

protected:
    bool inGrid(const CCPoint& pos) const;
    // The vertex at pos in the given vertex buffer (current or original).
    ccVertex3F vertexIn(const GLvoid* vertices, const CCPoint& pos) const;
};

// Cells drawn as separate quads that can move apart.
class CCTiledGrid3D : public CCGridMesh
{
public:
    CCTiledGrid3D();
    ~CCTiledGrid3D(void) override;

    static CCTiledGrid3D* create(const CCSize& gridSize);
    static CCTiledGrid3D* create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // The quad of cell pos (0..w-1, 0..h-1); all zero outside.
    ccQuad3 tile(const CCPoint& pos);
    ccQuad3 originalTile(const CCPoint& pos);
    // Ignored outside the grid.
    void setTile(const CCPoint& pos, const ccQuad3& coords);

    void reuse(void) override;
    void calculateVertexPoints(void) override;

protected:
    bool inGrid(const CCPoint& pos) const;
    // The quad of cell pos in the given vertex buffer (current or original).
    ccQuad3 tileIn(const GLvoid* vertices, const CCPoint& pos) const;
};

}  // namespace basalt
