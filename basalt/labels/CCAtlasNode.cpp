/*
 * Draws the leading quads of a texture atlas in a single uniform colour. initWithTexture creates
 * the atlas, works out how many cells fit in the texture and looks up the colour uniform; draw
 * does nothing until there is an atlas. Whether the texture has premultiplied alpha decides both
 * the blend function and whether the colour is scaled by the opacity, so setTexture derives these
 * again.
 */
#include "basalt/labels/CCAtlasNode.h"

#include <new>

#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"

namespace basalt {

CCAtlasNode::CCAtlasNode()
    : m_uItemsPerRow(0)
    , m_uItemsPerColumn(0)
    , m_uItemWidth(0)
    , m_uItemHeight(0)
    , m_tColorUnmodified(ccc3(255, 255, 255))
    , m_pTextureAtlas(nullptr)
    , m_bIsOpacityModifyRGB(false)
    , m_uQuadsToDraw(0)
    , m_nUniformColor(0)
    , m_bIgnoreContentScaleFactor(false)
{
    m_tBlendFunc.src = CC_BLEND_SRC;
    m_tBlendFunc.dst = CC_BLEND_DST;
}

CCAtlasNode::~CCAtlasNode()
{
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

bool CCAtlasNode::initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender)
{
    if (!texture) {
        CCLog("atlas node refused: no texture");
        return false;
    }
    if (tileWidth == 0 || tileHeight == 0) {
        CCLog("atlas node refused: cell of %u x %u", tileWidth, tileHeight);
        return false;
    }

    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = ccc3(255, 255, 255);
    m_bIsOpacityModifyRGB = true;
    // This has to be set before updateBlendFunc, which replaces the pair just for textures without
    // premultiplied alpha.
    m_tBlendFunc.src = CC_BLEND_SRC;
    m_tBlendFunc.dst = CC_BLEND_DST;

    CCTextureAtlas* atlas = new (std::nothrow) CCTextureAtlas();
    if (!atlas || !atlas->initWithTexture(texture, itemsToRender)) {
        CC_SAFE_RELEASE(atlas);
        CCLog("atlas node refused: no memory for %u quads", itemsToRender);
        return false;
    }
    // The previous atlas is given up once its replacement is ready, so a failed allocation leaves
    // it in place.
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    updateBlendFunc();
    updateOpacityModifyRGB();

    // Needs the atlas and the cell size, both set above.
    calculateMaxItems();
    // Every cell index needs a row to fall in: a map without one whole cell
    // has no layout.
    if (m_uItemsPerRow == 0 || m_uItemsPerColumn == 0) {
        CCLog("atlas node refused: texture of %u x %u pixels holds no %u x %u cell", texture->getPixelsWide(),
              texture->getPixelsHigh(), tileWidth, tileHeight);
        // Clearing the pointer makes draw, getTexture and setTexture treat the node as not
        // initialised.
        CC_SAFE_RELEASE_NULL(m_pTextureAtlas);
        return false;
    }

    m_uQuadsToDraw = itemsToRender;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor));
    // A uniform location belongs to one program, so it is looked up after the program is set;
    // another program would need its own lookup.
    m_nUniformColor = glGetUniformLocation(getShaderProgram()->getProgram(), "u_color");
    return true;
}

// Counts whole cells, dropping the remainder: a 100 x 50 texture with 16 x 16 cells gives 6 per
// row and 3 per column. Sizes are in points, or in pixels when the content scale is ignored.
void CCAtlasNode::calculateMaxItems()
{
    CCSize s = m_pTextureAtlas->getTexture()->getContentSize();
    if (m_bIgnoreContentScaleFactor) s = m_pTextureAtlas->getTexture()->getContentSizeInPixels();
    m_uItemsPerColumn = (unsigned int)(s.height / m_uItemHeight);
    m_uItemsPerRow = (unsigned int)(s.width / m_uItemWidth);
}

void CCAtlasNode::updateAtlasValues() {}

void CCAtlasNode::draw()
{
    if (!m_pTextureAtlas) return;
    ccGLEnable(m_eGLServerState);
    CCGLProgram* program = getShaderProgram();
    program->use();
    program->setUniformsForBuiltins();
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    GLfloat colors[4] = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                         _displayedOpacity / 255.0f};
    program->setUniformLocationWith4fv(m_nUniformColor, colors, 1);

    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

// ------------------------------------------------------ colour and opacity

const ccColor3B& CCAtlasNode::getColor()
{
    // While colours are premultiplied, the base class holds the scaled colour, so the one the
    // caller set is returned instead.
    if (m_bIsOpacityModifyRGB) return m_tColorUnmodified;
    return CCNodeRGBA::getColor();
}

// The unscaled colour is kept apart so that repeated opacity changes start from it and rounding
// does not build up. At opacity 128 a red of 200 is passed on as 200 * 128 / 255 = 100.
void CCAtlasNode::setColor(const ccColor3B& color3)
{
    ccColor3B tmp = color3;
    m_tColorUnmodified = color3;
    if (m_bIsOpacityModifyRGB) {
        tmp.r = (GLubyte)(tmp.r * _displayedOpacity / 255);
        tmp.g = (GLubyte)(tmp.g * _displayedOpacity / 255);
        tmp.b = (GLubyte)(tmp.b * _displayedOpacity / 255);
    }
    CCNodeRGBA::setColor(tmp);
}

void CCAtlasNode::setOpacity(GLubyte opacity)
{
    // Opacity goes first because setColor scales by the displayed opacity.
    CCNodeRGBA::setOpacity(opacity);
    // Premultiplied colours follow the opacity.
    if (m_bIsOpacityModifyRGB) setColor(m_tColorUnmodified);
}

void CCAtlasNode::setOpacityModifyRGB(bool bValue)
{
    // Read before the flag changes, as getColor picks its source by that flag; setColor then
    // scales, or stops scaling, under the new mode.
    ccColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = bValue;
    setColor(oldColor);
}

bool CCAtlasNode::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

void CCAtlasNode::updateOpacityModifyRGB()
{
    m_bIsOpacityModifyRGB = m_pTextureAtlas->getTexture()->hasPremultipliedAlpha();
}

// Just stores the flag. The cell counts are computed in initWithTexture, so set it before that
// call for it to affect them.
void CCAtlasNode::setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor)
{
    m_bIgnoreContentScaleFactor = bIgnoreContentScaleFactor;
}

// ------------------------------------------------------ blend and texture

ccBlendFunc CCAtlasNode::getBlendFunc()
{
    return m_tBlendFunc;
}

void CCAtlasNode::setBlendFunc(ccBlendFunc blendFunc)
{
    m_tBlendFunc = blendFunc;
}

void CCAtlasNode::updateBlendFunc()
{
    if (!m_pTextureAtlas->getTexture()->hasPremultipliedAlpha()) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

void CCAtlasNode::setTexture(CCTexture2D* texture)
{
    if (!m_pTextureAtlas) {
        CCLog("atlas node texture refused: the node was never initialised");
        return;
    }
    if (!texture) {
        CCLog("atlas node texture refused: null texture");
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

CCTexture2D* CCAtlasNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

// Retains before releasing, so passing the current atlas is harmless. Unlike setTexture, it
// accepts null and leaves the blend function, opacity mode and cell counts as they were.
void CCAtlasNode::setTextureAtlas(CCTextureAtlas* textureAtlas)
{
    CC_SAFE_RETAIN(textureAtlas);
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = textureAtlas;
}

CCTextureAtlas* CCAtlasNode::getTextureAtlas()
{
    return m_pTextureAtlas;
}

unsigned int CCAtlasNode::getQuadsToDraw()
{
    return m_uQuadsToDraw;
}

void CCAtlasNode::setQuadsToDraw(unsigned int uQuadsToDraw)
{
    m_uQuadsToDraw = uQuadsToDraw;
}

}  // namespace basalt
