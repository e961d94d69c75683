/*
 * Builds a drawable map node from a TMX file or from XML in memory. Both ways parse into a
 * CCTMXMapInfo, open a picture budget and hand the record to buildWithMapInfo, which creates a
 * child layer for each visible layer record. For each of them a tileset is picked from the GIDs,
 * the layer is created and its quads are written. One layer that fails makes the whole map fail,
 * and the create functions then return null.
 */
#include "basalt/tilemaps/CCTMXTiledMap.h"

#include <algorithm>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"

namespace basalt {

CCTMXTiledMap::CCTMXTiledMap()
    : m_tMapSize(CCSizeZero)
    , m_tTileSize(CCSizeZero)
    , m_nMapOrientation(CCTMXOrientationOrtho)
    , m_pObjectGroups(nullptr)
    , m_pProperties(nullptr)
    , m_pTileProperties(nullptr)
{
}

CCTMXTiledMap::~CCTMXTiledMap()
{
    CC_SAFE_RELEASE(m_pObjectGroups);
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
}

CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile)
{
    return create(tmxFile, CCTMXMapLimits());
}

CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile, const CCTMXMapLimits& limits)
{
    CCTMXTiledMap* pRet = new CCTMXTiledMap();
    if (pRet->initWithTMXFile(tmxFile, limits)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCTMXTiledMap* CCTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath)
{
    return createWithXML(tmxString, resourcePath, CCTMXMapLimits());
}

CCTMXTiledMap* CCTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath,
                                            const CCTMXMapLimits& limits)
{
    CCTMXTiledMap* pRet = new CCTMXTiledMap();
    if (pRet->initWithXML(tmxString, resourcePath, limits)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile)
{
    return initWithTMXFile(tmxFile, CCTMXMapLimits());
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile, const CCTMXMapLimits& limits)
{
    // The build only ever enlarges the content size, so it has to start from zero.
    setContentSize(CCSizeZero);
    // The map is read and built in one read: each name resolved once.
    CCFileUtils::ReadScope names(tmxFile ? tmxFile : "");
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithTMXFile(tmxFile, limits);
    if (!mapInfo) {
        return false;
    }
    // The pictures the map's tilesets name, each known by its file.
    CCPictureBudget pictures(mapInfo->getTMXFileName());
    if (!buildWithMapInfo(mapInfo)) {
        // A budget refusal has already been logged, so the general message is kept for other
        // failures. The budget object is declared before the build because the layers load their
        // tileset images during it.
        if (!pictures.refused()) CCLog("cannot build tile map %s", mapInfo->getTMXFileName().c_str());
        return false;
    }
    return true;
}

bool CCTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath)
{
    return initWithXML(tmxString, resourcePath, CCTMXMapLimits());
}

bool CCTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath, const CCTMXMapLimits& limits)
{
    setContentSize(CCSizeZero);
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithXML(tmxString, resourcePath, limits);
    if (!mapInfo) {
        return false;
    }
    CCPictureBudget pictures("tile map from memory");
    if (!buildWithMapInfo(mapInfo)) {
        if (!pictures.refused()) CCLog("cannot build tile map from memory");
        return false;
    }
    return true;
}

void CCTMXTiledMap::setObjectGroups(CCArray* pGroups)
{
    // The new array is retained before the old one is released, in case they are the same object.
    CC_SAFE_RETAIN(pGroups);
    CC_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = pGroups;
}

void CCTMXTiledMap::setProperties(CCDictionary* pProperties)
{
    CC_SAFE_RETAIN(pProperties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = pProperties;
}

// Copies the map's measures, shares its groups and properties by retaining them, then adds the
// layers in file order. On failure, layers already added stay attached until the map itself is
// destroyed.
bool CCTMXTiledMap::buildWithMapInfo(CCTMXMapInfo* mapInfo)
{
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();

    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    CCDictionary* tileProperties = mapInfo->getTileProperties();
    CC_SAFE_RETAIN(tileProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = tileProperties;

    int idx = 0;
    CCArray* layers = mapInfo->getLayers();
    if (!layers) return true;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(layers, pObj)
    {
        CCTMXLayerInfo* layerInfo = static_cast<CCTMXLayerInfo*>(pObj);
        // Hidden layers get no node and don't advance idx. With a hidden layer between two visible
        // ones, the visible ones get z order and tag 0 and 1.
        if (!layerInfo || !layerInfo->m_bVisible) {
            continue;
        }
        CCTMXLayer* child = parseLayer(layerInfo, mapInfo);
        if (!child) {
            return false;
        }
        addChild(child, idx, idx);
        const CCSize& childSize = child->getContentSize();
        CCSize currentSize = getContentSize();
        // Width and height grow independently: layers of 320 by 160 and 160 by 320 give a map of
        // 320 by 320.
        currentSize.width = std::max(currentSize.width, childSize.width);
        currentSize.height = std::max(currentSize.height, childSize.height);
        setContentSize(currentSize);
        idx++;
    }
    return true;
}

// Creates the layer and writes its quads. Ownership of the GID array passes as soon as creation
// succeeds, before setupTiles can fail: from then on the layer's destructor frees the array, and
// the record would free it a second time if its flag stayed set.
CCTMXLayer* CCTMXTiledMap::parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    CCTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer) {
        return nullptr;
    }
    // The layer now frees the tiles.
    layerInfo->m_bOwnTiles = false;
    if (!layer->setupTiles()) {
        return nullptr;
    }
    return layer;
}

// Picks the one tileset a layer draws from. Null means there is nothing to draw, and the layer is
// then created without a texture.
CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    CCArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || !layerInfo->m_pTiles) return nullptr;
    // The layer's tileset is the last one whose first GID some tile of the
    // layer reaches: one pass over the cells finds the highest GID, then one
    // over the tilesets, however many of each the map has.
    const unsigned long long cells = (unsigned long long)layerInfo->m_tLayerSize.width *
                                     (unsigned long long)layerInfo->m_tLayerSize.height;
    bool anyTile = false;
    uint32_t highest = 0;
    for (unsigned long long i = 0; i < cells; ++i) {
        const uint32_t gid = layerInfo->m_pTiles[i];
        if (gid != 0) {
            anyTile = true;
            // The flip flags are the top bits of a cell's value. Left in, a flipped tile would
            // look like a huge GID and select the last tileset.
            highest = std::max(highest, gid & kCCFlippedMask);
        }
    }
    if (!anyTile) return nullptr;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH_REVERSE(tilesets, pObj)
    {
        CCTMXTilesetInfo* tileset = static_cast<CCTMXTilesetInfo*>(pObj);
        if (!tileset) break;
        // Walking backwards finds the right tileset only if they are stored by rising first GID.
        // With first GIDs 1, 101 and 301 and a highest GID of 150, 301 is passed over and 101 is
        // returned.
        if (highest >= tileset->m_uFirstGid) {
            return tileset;
        }
    }
    // Reached when even the highest GID lies below every tileset's first one.
    return nullptr;
}

}  // namespace basalt
