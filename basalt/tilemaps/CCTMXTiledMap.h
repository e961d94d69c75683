#pragma once
// The node that shows a TMX tile map: one CCTMXLayer child per visible
// layer (z-order and tag count the visible layers from 0), with the map's
// object groups and properties.

#include "basalt/nodes/CCNode.h"
#include "basalt/tilemaps/CCTMXLayer.h"
#include "basalt/tilemaps/CCTMXObjectGroup.h"
#include "basalt/tilemaps/CCTMXXMLParser.h"

namespace basalt {

class CCTMXTiledMap : public CCNode
{
public:
    CCTMXTiledMap();
    ~CCTMXTiledMap() override;

    // Autoreleased; NULL (with the reason logged) when the file cannot be
    // read, parsed or built.
    static CCTMXTiledMap* create(const char* tmxFile);
    // The same within the bounds given instead of the real ones.
    static CCTMXTiledMap* create(const char* tmxFile, const CCTMXMapLimits& limits);
    // The same for a document in memory; file names in it are taken
    // relative to resourcePath.
    static CCTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);
    static CCTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath, const CCTMXMapLimits& limits);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithTMXFile(const char* tmxFile, const CCTMXMapLimits& limits);
    bool initWithXML(const char* tmxString, const char* resourcePath);
    bool initWithXML(const char* tmxString, const char* resourcePath, const CCTMXMapLimits& limits);

    // Tiles.
    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    // Pixels.
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual int getMapOrientation() { return m_nMapOrientation; }
    virtual void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* pGroups);
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* pProperties);

    // Integer GID -> CCDictionary of that tile's properties.
    CCDictionary* getTileProperties() { return m_pTileProperties; }

protected:
    bool buildWithMapInfo(CCTMXMapInfo* mapInfo);
    CCTMXLayer* parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    CCTMXTilesetInfo* tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    CCSize m_tMapSize;
    CCSize m_tTileSize;
    int m_nMapOrientation;
    CCArray* m_pObjectGroups;
    CCDictionary* m_pProperties;
    CCDictionary* m_pTileProperties;
};

}  // namespace basalt
