#pragma once
// A grid-cut texture (a character map: equal cells, left to right, top to
// bottom) drawn as a row of quads from a texture atlas of its own, tinted
// through a colour uniform.

#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCTextureProtocol.h"

namespace basalt {

class CCTexture2D;
class CCTextureAtlas;

class CCAtlasNode : public CCNodeRGBA, public CCTextureProtocol
{
public:
    CCAtlasNode();
    ~CCAtlasNode() override;

    // False, with a log line, for a null texture or one without a whole
    // cell: no layout exists for it.
    bool initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    virtual CCTextureAtlas* getTextureAtlas();
    virtual void setTextureAtlas(CCTextureAtlas* textureAtlas);
    ccBlendFunc getBlendFunc() override;
    void setBlendFunc(ccBlendFunc blendFunc) override;
    virtual unsigned int getQuadsToDraw();
    virtual void setQuadsToDraw(unsigned int quadsToDraw);
    // Fills the quads from the node's contents; nothing here.
    virtual void updateAtlasValues();
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;

    void draw() override;

    void setOpacity(GLubyte opacity) override;
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    // Cell sizes and the texture size taken in pixels on every device.
    void setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor);

    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    unsigned int m_uItemsPerRow;
    unsigned int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    ccColor3B m_tColorUnmodified;
    CCTextureAtlas* m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    ccBlendFunc m_tBlendFunc;
    unsigned int m_uQuadsToDraw;
    GLint m_nUniformColor;
    bool m_bIgnoreContentScaleFactor;
};

}  // namespace basalt
