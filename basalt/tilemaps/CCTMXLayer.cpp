/*
 * Turns a map layer's grid of GIDs into quads of one texture atlas. Initialisation loads the
 * tileset image, sizes the atlas, takes over the GID array and places the layer; setupTiles must
 * follow, and it checks the GIDs before appending quads row by row. The quads are made by
 * configuring one shared sprite, so whatever one tile changes has to be reset for the next.
 * m_pAtlasIndexArray runs parallel to the atlas and leads from a quad back to its cell. Positions
 * and sizes are worked out in pixels and divided by m_fContentScaleFactor at the end.
 */
#include "basalt/tilemaps/CCTMXLayer.h"

#include <algorithm>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/stage/CCStage.h"
#include "basalt/base/CCCommon.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

namespace {

// Cells of the layer that show a tile (a non-zero GID).
unsigned int countTiles(const CCTMXLayerInfo* layerInfo)
{
    if (!layerInfo->m_pTiles) return 0;
    // Both sides are widened before multiplying, so 70000 by 70000 cells give 4900000000 instead
    // of wrapping at 32 bits.
    const unsigned long long cells = (unsigned long long)layerInfo->m_tLayerSize.width *
                                     (unsigned long long)layerInfo->m_tLayerSize.height;
    unsigned int count = 0;
    for (unsigned long long i = 0; i < cells; ++i) {
        if (layerInfo->m_pTiles[i] != 0) ++count;
    }
    return count;
}

}  // namespace

// The pointers start out null so that create can delete a layer whose initialisation stopped
// early.
CCTMXLayer::CCTMXLayer()
    : m_tLayerSize(CCSizeZero)
    , m_tMapTileSize(CCSizeZero)
    , m_pTiles(nullptr)
    , m_pTileSet(nullptr)
    , m_uLayerOrientation(CCTMXOrientationOrtho)
    , m_pProperties(nullptr)
    , m_cOpacity(255)
    , m_tColor(ccWHITE)
    , m_uMinGID(100000)
    , m_uMaxGID(0)
    , m_nVertexZvalue(0)
    , m_bUseAutomaticVertexZ(false)
    , m_pReusedTile(nullptr)
    , m_pAtlasIndexArray(nullptr)
    , m_fContentScaleFactor(1.0f)
    , m_uTilesetEndGID(0)
{
}

CCTMXLayer::~CCTMXLayer()
{
    CC_SAFE_RELEASE(m_pTileSet);
    CC_SAFE_RELEASE(m_pReusedTile);
    CC_SAFE_RELEASE(m_pProperties);
    if (m_pAtlasIndexArray) {
        ccCArrayFree(m_pAtlasIndexArray);
        m_pAtlasIndexArray = nullptr;
    }
    // The GID array is released with free, so an array handed to the layer must come from malloc
    // or its relatives, not from new[].
    std::free(m_pTiles);
    m_pTiles = nullptr;
}

CCTMXLayer* CCTMXLayer::create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    CCTMXLayer* pRet = new CCTMXLayer();
    if (pRet->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// The order of the steps matters: the scale factor, map tile size and orientation have to be set
// before the offset and content size are derived from them.
bool CCTMXLayer::initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo) {
        CCLog("CCTMXLayer::initWithTilesetInfo refused: no layer or map record");
        return false;
    }
    CCSize size = layerInfo->m_tLayerSize;

    CCTexture2D* texture = nullptr;
    if (tilesetInfo) {
        texture = CCTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());
        // A picture the map's budget refused has been told with the bound.
        if (!texture && !CCPictureBudget::anyRefused()) {
            CCLog("tile map layer \"%s\": cannot load its tileset image %s", layerInfo->m_sName.c_str(),
                  tilesetInfo->m_sSourceImage.c_str());
        }
        if (!texture) return false;
    }
    // The atlas takes room for the tiles the layer holds, not for its cells:
    // a large sparse layer costs what its few tiles cost. A layer without
    // tiles never holds a quad. Tiles added later grow the atlas as needed.
    const unsigned int tiles = tilesetInfo ? countTiles(layerInfo) : 0;
    // A layer without tiles still asks for room for one quad, so the capacity is never zero.
    const unsigned int capacity = std::max(tiles, 1u);
    if (!CCSpriteBatchNode::initWithTexture(texture, capacity)) {
        return false;
    }

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    // Only the pointer is taken: the layer works on the record's own array, and removeChild writes
    // zeros into it.
    m_pTiles = layerInfo->m_pTiles;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    m_tColor = layerInfo->m_tColor;
    setProperties(CCDictionary::createWithDictionary(layerInfo->getProperties()));
    m_fContentScaleFactor = CCStage::current()->getContentScaleFactor();
    setTileSet(tilesetInfo);

    // Two to the power of 32 is one past the largest 32-bit GID, so a tileset with none after it
    // has no upper bound. The field is 64 bits wide to hold this value.
    m_uTilesetEndGID = 0x100000000ull;
    if (tilesetInfo) {
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(mapInfo->getTilesets(), pObj)
        {
            CCTMXTilesetInfo* other = static_cast<CCTMXTilesetInfo*>(pObj);
            // Keeps the smallest first GID above the layer's own, whatever order the tilesets are
            // in. With first GIDs 1, 101 and 301, a layer using the tileset at 101 ends at 301.
            if (other->m_uFirstGid > tilesetInfo->m_uFirstGid) {
                m_uTilesetEndGID = std::min<uint64_t>(m_uTilesetEndGID, other->m_uFirstGid);
            }
        }
    }

    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = (unsigned int)mapInfo->getOrientation();

    // The offset in tiles, and the one in pixels the map editor gives (the
    // layer's and its groups', y down).
    CCPoint offset = calculateLayerOffset(layerInfo->m_tOffset);
    offset.x += layerInfo->m_tPixelOffset.x;
    // The editor's y grows downwards and the node's upwards, so the pixel offset is subtracted
    // here while x is added.
    offset.y -= layerInfo->m_tPixelOffset.y;
    setPosition(CCPoint(offset.x / m_fContentScaleFactor, offset.y / m_fContentScaleFactor));

    // One slot more than the tiles: the array keeps a free slot.
    m_pAtlasIndexArray = ccCArrayNew(capacity + 1);
    if (!m_pAtlasIndexArray) {
        return false;
    }

    setContentSize(CCSize(m_tLayerSize.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          m_tLayerSize.height * m_tMapTileSize.height / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

void CCTMXLayer::setTileSet(CCTMXTilesetInfo* pTileSet)
{
    // Retaining before releasing keeps the object alive when the same tileset is set again and the
    // layer holds its last reference.
    CC_SAFE_RETAIN(pTileSet);
    CC_SAFE_RELEASE(m_pTileSet);
    m_pTileSet = pTileSet;
}

void CCTMXLayer::setProperties(CCDictionary* pProperties)
{
    CC_SAFE_RETAIN(pProperties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = pProperties;
}

// Turns an offset in tiles into pixels with y pointing up. On an orthogonal map with 32 by 32
// tiles, (2, 3) becomes (64, -96); on an isometric one with 64 by 32 tiles, (1, 0) becomes (32,
// -16).
CCPoint CCTMXLayer::calculateLayerOffset(const CCPoint& pos)
{
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho: return CCPoint(pos.x * m_tMapTileSize.width, -pos.y * m_tMapTileSize.height);
    case CCTMXOrientationIso:
        return CCPoint((m_tMapTileSize.width / 2) * (pos.x - pos.y), (m_tMapTileSize.height / 2) * (-pos.x - pos.y));
    default:
        // Only a zero offset is supported on hexagonal maps.
        return CCPointZero;
    }
}

bool CCTMXLayer::setupTiles()
{
    // A layer without a tileset (every cell empty, or data not read) has no
    // texture and writes no quad.
    CCTexture2D* texture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    if (!m_pTileSet || !texture || !m_pTiles) {
        return true;
    }
    m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
    texture->setAliasTexParameters();

    // Every GID the tileset would serve must name one of its tiles.
    const CCSize& image = m_pTileSet->m_tImageSize;
    const float spacing = (float)m_pTileSet->m_uSpacing;
    const float margin2 = (float)(2 * m_pTileSet->m_uMargin);
    const float across = m_pTileSet->m_tTileSize.width + spacing;
    const float down = m_pTileSet->m_tTileSize.height + spacing;
    // The last tile has no spacing after it, so one spacing is added back before dividing. An
    // image 136 wide with margin 1, spacing 2 and tiles 32 wide gives (136 - 2 + 2) / 34 = 4
    // columns. A step of zero or less gives no columns at all.
    const float columns = across > 0 ? std::max(0.0f, (image.width - margin2 + spacing) / across) : 0.0f;
    const float rows = down > 0 ? std::max(0.0f, (image.height - margin2 + spacing) / down) : 0.0f;
    // The casts drop a partial tile at the edge. Capping each factor at 65536 keeps the float
    // conversion in range and the product within 64 bits.
    const uint64_t tileCount = (uint64_t)std::min(columns, 65536.0f) * (uint64_t)std::min(rows, 65536.0f);
    const uint64_t firstGid = m_pTileSet->m_uFirstGid;

    const unsigned int width = (unsigned int)m_tLayerSize.width;
    const unsigned int height = (unsigned int)m_tLayerSize.height;
    for (unsigned int i = 0; i < width * height; ++i) {
        // The flip flags share the cell's value with the GID and are masked off before comparing.
        // For a tileset of 96 tiles starting at 1, GID 96 passes (95 < 96) and GID 97 is refused.
        // The test against firstGid comes first so that the unsigned subtraction can't wrap.
        uint64_t gid = m_pTiles[i] & kCCFlippedMask;
        if (m_pTiles[i] != 0 && gid >= firstGid && gid < m_uTilesetEndGID && gid - firstGid >= tileCount) {
            CCLog("tile map layer \"%s\": GID %u at cell (%u, %u) lies beyond its tileset \"%s\" of %llu tiles",
                  m_sLayerName.c_str(), (unsigned int)gid, i % width, i / width, m_pTileSet->m_sName.c_str(),
                  (unsigned long long)tileCount);
            return false;
        }
    }

    // Has to run before the first quad is written, because vertexZForPos reads the depth settings
    // it stores.
    parseInternalProperties();

    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            uint32_t gid = m_pTiles[x + y * width];
            if (gid != 0) {
                appendTileForGID(gid, CCPoint((float)x, (float)y));
                m_uMinGID = std::min(gid, m_uMinGID);
                m_uMaxGID = std::max(gid, m_uMaxGID);
            }
        }
    }
    return true;
}

// A property that is missing and one that holds something other than a string both give null.
CCString* CCTMXLayer::propertyNamed(const char* propertyName)
{
    if (!propertyName || !m_pProperties) return nullptr;
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

// The property "cc_vertexz" is either the word "automatic", which derives depth from the cell and
// switches to the alpha test shader, or a number used for every tile. Without it the depth stays
// at 0.
void CCTMXLayer::parseInternalProperties()
{
    CCString* vertexz = propertyNamed("cc_vertexz");
    if (!vertexz) return;
    if (std::string(vertexz->getCString()) == "automatic") {
        m_bUseAutomaticVertexZ = true;
        CCString* alphaFuncVal = propertyNamed("cc_alpha_func");
        float alphaFuncValue = alphaFuncVal ? alphaFuncVal->floatValue() : 0.0f;
        CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(
            kCCShader_PositionTextureColorAlphaTest);
        if (program) {
            setShaderProgram(program);
            GLint alphaValueLocation = glGetUniformLocation(program->getProgram(), kCCUniformAlphaTestValue);
            // glUniform calls act on the program in use, so the program is made current before its
            // alpha threshold is set. The threshold is 0 when "cc_alpha_func" is absent.
            program->use();
            program->setUniformLocationWith1f(alphaValueLocation, alphaFuncValue);
        }
    } else {
        m_nVertexZvalue = vertexz->intValue();
    }
}

CCSprite* CCTMXLayer::appendTileForGID(uint32_t gid, const CCPoint& pos)
{
    CCRect rect = m_pTileSet->rectForGID(gid);
    rect = CCRect(rect.origin.x / m_fContentScaleFactor, rect.origin.y / m_fContentScaleFactor,
                  rect.size.width / m_fContentScaleFactor, rect.size.height / m_fContentScaleFactor);
    // The cell index counts along rows: cell (3, 2) of a layer 10 wide is 3 + 2 * 10 = 23.
    intptr_t z = (intptr_t)(pos.x + pos.y * m_tLayerSize.width);

    CCSprite* tile = reusedTileWithRect(rect);
    if (!tile) return nullptr;
    setupTileSprite(tile, pos, gid);

    // The next free slot of the index array is also the quad's place in the atlas. Using one index
    // for both inserts is what keeps the two in step.
    unsigned int indexForZ = m_pAtlasIndexArray->num;
    insertQuadFromSprite(tile, indexForZ);
    ccCArrayInsertValueAtIndex(m_pAtlasIndexArray, (void*)z, indexForZ);
    return tile;
}

// Creates the shared sprite on first use and afterwards only changes its rectangle. The caller
// gets a borrowed pointer whose contents last until the next tile is set up.
CCSprite* CCTMXLayer::reusedTileWithRect(const CCRect& rect)
{
    if (!m_pReusedTile) {
        m_pReusedTile = new CCSprite();
        if (!m_pReusedTile->initWithTexture(m_pobTextureAtlas->getTexture(), rect, false)) {
            CC_SAFE_RELEASE_NULL(m_pReusedTile);
            return nullptr;
        }
        m_pReusedTile->setBatchNode(this);
    } else {
        // The sprite leaves the batch so that setting its rectangle does not
        // touch the quad it wrote last.
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
        m_pReusedTile->setBatchNode(this);
    }
    return m_pReusedTile;
}

void CCTMXLayer::setupTileSprite(CCSprite* sprite, const CCPoint& pos, uint32_t gid)
{
    sprite->setPosition(positionAt(pos));
    sprite->setVertexZ((float)vertexZForPos(pos));
    sprite->setAnchorPoint(CCPointZero);
    sprite->setOpacity(m_cOpacity);
    sprite->setColor(m_tColor);
    // The sprite still carries the previous tile's flips and rotation, so they are cleared before
    // this tile's flags are applied.
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    sprite->setAnchorPoint(CCPointZero);

    if (gid & kCCTMXTileDiagonalFlag) {
        // A diagonal flip is a quarter turn plus, for some combinations, a
        // mirror; it turns about the tile's centre.
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        const CCSize& size = sprite->getContentSize();
        CCPoint at = positionAt(pos);
        // A quarter turn swaps the tile's sides, so half the height goes to x and half the width
        // to y. A tile 32 wide and 16 high is centred 8 right of and 16 above the cell's corner.
        sprite->setPosition(CCPoint(at.x + size.height / 2, at.y + size.width / 2));
        uint32_t flag = gid & (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag);
        if (flag == kCCTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flag == kCCTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flag == (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlipX(true);
        } else {
            // The diagonal flag alone: a turn of 270 degrees with a mirror.
            sprite->setRotation(270.0f);
            sprite->setFlipX(true);
        }
    } else {
        if (gid & kCCTMXTileHorizontalFlag) sprite->setFlipX(true);
        if (gid & kCCTMXTileVerticalFlag) sprite->setFlipY(true);
    }
}

// Rows count from the top while y points up, so the row is subtracted from the layer's height and
// the bottom row lands at y 0.
CCPoint CCTMXLayer::positionAt(const CCPoint& pos)
{
    CCPoint ret;
    const float tw = m_tMapTileSize.width, th = m_tMapTileSize.height;
    switch (m_uLayerOrientation) {
    case CCTMXOrientationIso:
        // In a 10 by 10 layer of 64 by 32 tiles, cell (0, 0) lies at (288, 288), cell (0, 9) at
        // (0, 144) and cell (9, 9) at (288, 0), before scaling.
        ret = CCPoint(tw / 2 * (m_tLayerSize.width + pos.x - pos.y - 1),
                      th / 2 * ((m_tLayerSize.height * 2 - pos.x - pos.y) - 2));
        break;
    case CCTMXOrientationHex: {
        // Hexagonal columns stand three quarters of a tile apart, and odd ones sit half a tile
        // lower to fit between their neighbours.
        float diffY = ((int)pos.x % 2 == 1) ? -th / 2 : 0.0f;
        ret = CCPoint(pos.x * tw * 3 / 4, (m_tLayerSize.height - pos.y - 1) * th + diffY);
        break;
    }
    default: ret = CCPoint(pos.x * tw, (m_tLayerSize.height - pos.y - 1) * th); break;
    }
    return CCPoint(ret.x / m_fContentScaleFactor, ret.y / m_fContentScaleFactor);
}

int CCTMXLayer::vertexZForPos(const CCPoint& pos)
{
    if (!m_bUseAutomaticVertexZ) {
        return m_nVertexZvalue;
    }
    switch (m_uLayerOrientation) {
    case CCTMXOrientationIso: {
        unsigned int maxVal = (unsigned int)(m_tLayerSize.width + m_tLayerSize.height);
        // Depth rises with x + y: in a 10 by 10 layer, cell (0, 0) gets -20 and cell (9, 9) gets
        // -2, so cells further down the screen have the higher value.
        return (int)-((float)maxVal - (pos.x + pos.y));
    }
    // Depth depends on the row alone: with 10 rows, the top one gets -10 and the bottom one -1.
    case CCTMXOrientationOrtho: return (int)-(m_tLayerSize.height - pos.y);
    default: return 0;
    }
}

void CCTMXLayer::addChild(CCNode* child)
{
    addChild(child, 0, 0);
}

void CCTMXLayer::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, 0);
}

// The other two overloads end here, so no way of adding gets past the refusal. The child is
// neither kept nor released.
void CCTMXLayer::addChild(CCNode* child, int zOrder, int tag)
{
    (void)child;
    (void)zOrder;
    (void)tag;
    CCLog("CCTMXLayer::addChild refused: a tile layer holds no children");
}

void CCTMXLayer::removeChild(CCNode* node, bool cleanup)
{
    if (!node || !m_pChildren || !m_pChildren->containsObject(node)) {
        return;
    }
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    if (sprite && m_pTiles && m_pAtlasIndexArray) {
        unsigned int atlasIndex = sprite->getAtlasIndex();
        if (atlasIndex < m_pAtlasIndexArray->num) {
            // The cell has to be looked up before its entry is dropped from the array, as the
            // atlas index is the only link to it. The range check guards the write into the GID
            // array.
            intptr_t cell = (intptr_t)m_pAtlasIndexArray->arr[atlasIndex];
            if (cell >= 0 && cell < (intptr_t)(m_tLayerSize.width * m_tLayerSize.height)) {
                m_pTiles[cell] = 0;
            }
            ccCArrayRemoveValueAtIndex(m_pAtlasIndexArray, atlasIndex);
        }
    }
    CCSpriteBatchNode::removeChild(node, cleanup);
}

}  // namespace basalt
