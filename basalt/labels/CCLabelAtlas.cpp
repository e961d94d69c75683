/*
 * Lays out a text as equal-width quads, one per byte, and points each quad at the cell of the
 * character map that its byte selects. Both initWithString forms end in the base class's
 * initWithTexture followed by applyString, and setString reaches applyString too when the text
 * differs. applyString makes room in the atlas, stores the text, has updateAtlasValues write the
 * quads, and then sets the content size and the number of quads to draw.
 */
#include "basalt/labels/CCLabelAtlas.h"

#include <cstring>
#include <new>

#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

CCLabelAtlas::CCLabelAtlas()
    : m_sString("")
    , m_uMapStartChar(0)
{
}

CCLabelAtlas::~CCLabelAtlas() {}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    CCLabelAtlas* label = new (std::nothrow) CCLabelAtlas();
    if (label && label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    // A label whose initialisation failed was never autoreleased, so it is deleted here.
    CC_SAFE_DELETE(label);
    return nullptr;
}

bool CCLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    if (!charMapFile) {
        CCLog("character-map label refused: no character-map file");
        return false;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(charMapFile);
    if (!texture) {
        // Inside a content file's read, one line for all its labels.
        if (!CCPictureBudget::skipped("character-map labels not made: their character map did not load", charMapFile))
            CCLog("%s: character map cannot be loaded", charMapFile);
        return false;
    }
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    if (!string) string = "";
    // Must come before applyString, which uses m_pTextureAtlas without checking it. The text's
    // length is passed as the number of quads to start with.
    if (!CCAtlasNode::initWithTexture(texture, itemWidth, itemHeight, (unsigned int)std::strlen(string))) {
        return false;
    }
    // Set before the quads are filled, because every cell index is counted from it.
    m_uMapStartChar = startCharMap;
    // Called directly rather than through setString, which returns early when the text equals the
    // stored one and would leave the size and quad count unset.
    applyString(string);
    return true;
}

void CCLabelAtlas::updateAtlasValues()
{
    if (!m_pTextureAtlas) return;
    const unsigned int n = (unsigned int)m_sString.length();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_sString.c_str());

    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    float textureWide = (float)texture->getPixelsWide();
    float textureHigh = (float)texture->getPixelsHigh();
    // Cell sizes are multiplied by the content scale to match the texture's pixel size: a width of
    // 16 at scale 2 covers 32 pixels. With the scale ignored, the plain sizes are used.
    float itemWidthInPixels = m_uItemWidth * CCStage::current()->getContentScaleFactor();
    float itemHeightInPixels = m_uItemHeight * CCStage::current()->getContentScaleFactor();
    if (m_bIgnoreContentScaleFactor) {
        itemWidthInPixels = (float)m_uItemWidth;
        itemHeightInPixels = (float)m_uItemHeight;
    }

    // The atlas holds at least n quads (setString grows it first).
    if (n > m_pTextureAtlas->getCapacity()) return;
    ccV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    ccColor4B color = {_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};

    for (unsigned int i = 0; i < n; i++) {
        // The cast keeps the index within 0 to 255, so a byte below the start character wraps
        // round: 32 with a start of 48 gives 240.
        unsigned char a = (unsigned char)(s[i] - m_uMapStartChar);
        // row is the cell's position across the map and col its position down. With a start of 32
        // and 16 cells per row, byte 65 gives index 33, so row 1 and col 2.
        float row = (float)(a % m_uItemsPerRow);
        float col = (float)(a / m_uItemsPerRow);

        // Texture coordinates are fractions of the texture. In a 256 by 128 map with 16-pixel
        // cells, row 1 and col 2 give left 0.0625, right 0.125, top 0.25 and bottom 0.375.
        float left = row * itemWidthInPixels / textureWide;
        float right = left + itemWidthInPixels / textureWide;
        float top = col * itemHeightInPixels / textureHigh;
        float bottom = top + itemHeightInPixels / textureHigh;

        quads[i].tl.texCoords.u = left;
        quads[i].tl.texCoords.v = top;
        quads[i].tr.texCoords.u = right;
        quads[i].tr.texCoords.v = top;
        quads[i].bl.texCoords.u = left;
        quads[i].bl.texCoords.v = bottom;
        quads[i].br.texCoords.u = right;
        quads[i].br.texCoords.v = bottom;

        // Positions use the unscaled cell size, so the content scale affects the texture
        // coordinates alone. With a width of 16, the third quad runs from 32 to 48.
        float x0 = (float)(i * m_uItemWidth);
        float x1 = (float)(i * m_uItemWidth + m_uItemWidth);
        quads[i].bl.vertices = vertex3(x0, 0, 0);
        quads[i].br.vertices = vertex3(x1, 0, 0);
        quads[i].tl.vertices = vertex3(x0, (float)m_uItemHeight, 0);
        quads[i].tr.vertices = vertex3(x1, (float)m_uItemHeight, 0);
        quads[i].tl.colors = quads[i].tr.colors = quads[i].bl.colors = quads[i].br.colors = color;
    }
    if (n > 0) {
        m_pTextureAtlas->setDirty(true);
        unsigned int totalQuads = m_pTextureAtlas->getTotalQuads();
        // The total is raised but never lowered here: 3 quads and a text of 5 add 2, while a
        // shorter text leaves it alone and m_uQuadsToDraw carries the real length.
        if (n > totalQuads) m_pTextureAtlas->increaseTotalQuadsWith(n - totalQuads);
    }
}

void CCLabelAtlas::setString(const char* label)
{
    if (!label) label = "";
    if (!m_pTextureAtlas) {
        CCLog("character-map label text refused: the label was never initialised");
        return;
    }
    // The text it already shows: the quads are as they should be.
    if (m_sString.compare(label) == 0) return;
    applyString(label);
}

void CCLabelAtlas::applyString(const char* label)
{
    unsigned int len = (unsigned int)std::strlen(label);
    if (len > m_pTextureAtlas->getTotalQuads()) {
        // Room is made before anything is stored, so if this fails the label keeps its old text,
        // quads and size.
        if (!m_pTextureAtlas->resizeCapacity(len)) {
            CCLog("character-map label text refused: no memory for %u quads", len);
            return;
        }
    }
    m_sString = label;
    updateAtlasValues();

    // The width counts bytes, not characters: a UTF-8 character of two bytes takes two cells.
    setContentSize(CCSizeMake((float)(len * m_uItemWidth), (float)m_uItemHeight));
    m_uQuadsToDraw = len;
}

// The pointer belongs to m_sString and may become invalid once the text changes, so copy it to
// keep it.
const char* CCLabelAtlas::getString(void)
{
    return m_sString.c_str();
}

}  // namespace basalt
