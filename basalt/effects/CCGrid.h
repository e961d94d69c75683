#pragma once
// Grid effects: a node's subtree is drawn into an off-screen texture, which
// is then drawn as a mesh of cells whose vertices can be moved (CCGrid3D) or
// as independent tiles (CCTiledGrid3D). This is how full-screen distortion
// effects work.

#include <GLES2/gl2.h>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"
#include "basalt/stage/CCStage.h"

namespace basalt {

class CCTexture2D;
class CCGrabber;
class CCGLProgram;
class CCNode;

class CCGridBase : public CCObject
{
public:
    CCGridBase();
    ~CCGridBase(void) override;

    // Draws the mesh with the bound texture.
    virtual void blit(void);
    // Puts the mesh back to its original vertices.
    virtual void reuse(void);
    virtual void calculateVertexPoints(void);

    // A grid of gridSize cells over a texture of the window's pixel size.
    // False when the texture or its framebuffer cannot be made.
    bool initWithSize(const CCSize& gridSize);
    bool initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // Whether the grid takes part in drawing. Turning it off puts the
    // director's projection back.
    bool isActive(void) const { return m_bActive; }
    void setActive(bool bActive);

    int getReuseGrid(void) const { return m_nReuseGrid; }
    void setReuseGrid(int nReuseGrid) { m_nReuseGrid = nReuseGrid; }

    const CCSize& getGridSize(void) const { return m_sGridSize; }
    void setGridSize(const CCSize& gridSize) { m_sGridSize = gridSize; }

    const CCPoint& getStep(void) const { return m_obStep; }
    void setStep(const CCPoint& step) { m_obStep = step; }

    bool isTextureFlipped(void) const { return m_bIsTextureFlipped; }
    void setTextureFlipped(bool bFlipped);

    CCTexture2D* getTexture(void) const { return m_pTexture; }

    // Redirects drawing into the grid texture under a pixel projection.
    void beforeDraw(void);
    // Restores framebuffer and projection and draws the mesh for the target.
    void afterDraw(CCNode* pTarget);
    // Viewport and orthographic projection over the window in pixels.
    void set2DProjection(void);

protected:
    bool m_bActive;
    int m_nReuseGrid;
    CCSize m_sGridSize;
    CCTexture2D* m_pTexture;
    CCPoint m_obStep;
    CCGrabber* m_pGrabber;
    bool m_bIsTextureFlipped;
    CCGLProgram* m_pShaderProgram;
    ccDirectorProjection m_directorProjection;

private:
    CCGridBase(const CCGridBase&) = delete;
    CCGridBase& operator=(const CCGridBase&) = delete;
};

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
