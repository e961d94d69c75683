#pragma once
// One tile layer of a map: a sprite batch node whose atlas holds one quad per
// non-empty cell, written once through a single reused sprite and drawn
// with one call.

#include <cstdint>
#include <string>

#include "basalt/base/ccCArray.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/tilemaps/CCTMXXMLParser.h"

namespace basalt {

class CCDictionary;
class CCSprite;
class CCString;

class CCTMXLayer : public CCSpriteBatchNode
{
public:
    CCTMXLayer();
    ~CCTMXLayer() override;

    // Autoreleased, or NULL. tilesetInfo may be NULL: a layer without tiles.
    static CCTMXLayer* create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    bool initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    // Writes the quads of every non-empty cell. False (with the reason
    // logged, and no quad written) when a GID lies beyond the layer's
    // tileset.
    bool setupTiles();

    // The layer property of that name, or NULL.
    CCString* propertyNamed(const char* propertyName);

    // Position of a cell (x, y counted from the top left) in points.
    CCPoint positionAt(const CCPoint& tileCoordinate);

    virtual const CCSize& getLayerSize() { return m_tLayerSize; }
    virtual void setLayerSize(const CCSize& size) { m_tLayerSize = size; }
    virtual const CCSize& getMapTileSize() { return m_tMapTileSize; }
    virtual void setMapTileSize(const CCSize& size) { m_tMapTileSize = size; }
    virtual uint32_t* getTiles() { return m_pTiles; }
    virtual void setTiles(uint32_t* pTiles) { m_pTiles = pTiles; }
    virtual CCTMXTilesetInfo* getTileSet() { return m_pTileSet; }
    virtual void setTileSet(CCTMXTilesetInfo* pTileSet);
    virtual unsigned int getLayerOrientation() { return m_uLayerOrientation; }
    virtual void setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* pProperties);

    const char* getLayerName() { return m_sLayerName.c_str(); }
    void setLayerName(const char* name) { m_sLayerName = name ? name : ""; }
    unsigned char getLayerOpacity() const { return m_cOpacity; }
    // The tint every tile is drawn with (white: none).
    const ccColor3B& getLayerColor() const { return m_tColor; }
    int getVertexZValue() const { return m_nVertexZvalue; }
    bool isUsingAutomaticVertexZ() const { return m_bUseAutomaticVertexZ; }
    uint32_t getMinGID() const { return m_uMinGID; }
    uint32_t getMaxGID() const { return m_uMaxGID; }
    // Cell index (x + y * width) shown by each atlas quad, in atlas order.
    ccCArray* getAtlasIndexArray() { return m_pAtlasIndexArray; }

    // A tile layer holds no children: adding is refused.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCSpriteBatchNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;

protected:
    CCPoint calculateLayerOffset(const CCPoint& offset);
    void parseInternalProperties();
    CCSprite* appendTileForGID(uint32_t gid, const CCPoint& pos);
    CCSprite* reusedTileWithRect(const CCRect& rect);
    void setupTileSprite(CCSprite* sprite, const CCPoint& pos, uint32_t gid);
    int vertexZForPos(const CCPoint& pos);

    CCSize m_tLayerSize;
    CCSize m_tMapTileSize;
    uint32_t* m_pTiles;
    CCTMXTilesetInfo* m_pTileSet;
    unsigned int m_uLayerOrientation;
    CCDictionary* m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity;
    ccColor3B m_tColor;
    uint32_t m_uMinGID;
    uint32_t m_uMaxGID;
    int m_nVertexZvalue;
    bool m_bUseAutomaticVertexZ;
    CCSprite* m_pReusedTile;
    ccCArray* m_pAtlasIndexArray;
    float m_fContentScaleFactor;
    // First GID past the layer's tileset: the next tileset's first GID.
    uint64_t m_uTilesetEndGID;
};

}  // namespace basalt
