#pragma once
// The grid a node may draw its subtree through: the subtree is drawn into an
// off-screen texture of the window's pixel size, which the grid then draws
// as a mesh. The meshes themselves (CCGrid3D, CCTiledGrid3D) are effects
// above the nodes.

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

}  // namespace basalt
