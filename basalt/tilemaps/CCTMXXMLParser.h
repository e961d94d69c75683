#pragma once
// TMX tile-map documents read into plain records: the map's size, tile size
// and orientation, its tilesets (inline or in external tileset files), tile
// layers (base64 GIDs, optionally gzip- or zlib-compressed), object groups
// and properties. The reader is the SAX delegator of the map file and of
// every external tileset it names.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/CCTally.h"
#include "basalt/base/ccTypes.h"
#include "basalt/support/CCSAXParser.h"

namespace basalt {

class CCArray;
class CCDictionary;

enum {
    CCTMXOrientationOrtho = 0,
    CCTMXOrientationHex = 1,
    CCTMXOrientationIso = 2,
};

enum {
    TMXPropertyNone = 0,
    TMXPropertyMap,
    TMXPropertyLayer,
    TMXPropertyObjectGroup,
    TMXPropertyObject,
    TMXPropertyTile,
};

enum {
    TMXLayerAttribNone = 1 << 0,
    TMXLayerAttribBase64 = 1 << 1,
    TMXLayerAttribGzip = 1 << 2,
    TMXLayerAttribZlib = 1 << 3,
};

// Flag bits of a GID; the rest numbers the tile across every tileset.
constexpr uint32_t kCCTMXTileHorizontalFlag = 0x80000000u;
constexpr uint32_t kCCTMXTileVerticalFlag = 0x40000000u;
constexpr uint32_t kCCTMXTileDiagonalFlag = 0x20000000u;
constexpr uint32_t kCCFlippedAllMask = kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag | kCCTMXTileDiagonalFlag;
constexpr uint32_t kCCFlippedMask = ~kCCFlippedAllMask;

class CCTMXLayerInfo : public CCObject
{
public:
    CCTMXLayerInfo();
    ~CCTMXLayerInfo() override;

    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* pProperties);

    CCDictionary* m_pProperties;
    std::string m_sName;
    CCSize m_tLayerSize;
    // width x height GIDs, row by row from the top; malloc'ed, or NULL.
    uint32_t* m_pTiles;
    // As drawn: hidden when the layer or any group around it is; the
    // opacities of the layer, its groups and their tints' alpha multiplied.
    bool m_bVisible;
    unsigned char m_cOpacity;
    bool m_bOwnTiles;
    uint32_t m_uMinGID;
    uint32_t m_uMaxGID;
    // Tiles.
    CCPoint m_tOffset;
    // Pixels, x right and y down as the map editor gives them: the layer's
    // own offset and its groups' added.
    CCPoint m_tPixelOffset;
    // The tints of the layer and its groups multiplied (white: none).
    ccColor3B m_tColor;
};

class CCTMXTilesetInfo : public CCObject
{
public:
    CCTMXTilesetInfo();
    ~CCTMXTilesetInfo() override;

    // Pixel rectangle of the tile in the tileset image; the flag bits of the
    // GID are ignored.
    CCRect rectForGID(uint32_t gid);

    std::string m_sName;
    uint32_t m_uFirstGid;
    CCSize m_tTileSize;
    unsigned int m_uSpacing;
    unsigned int m_uMargin;
    std::string m_sSourceImage;
    // Pixels; known once a layer has loaded the image.
    CCSize m_tImageSize;
};

// What one map may cost: the bytes, elements and other nodes parsed over
// the map and its tileset files (each file counted every time it is parsed), the
// properties, tileset tiles and object groups kept, and the layers, cells
// over all layers, tileset references, objects and polygon points. Made
// with the real bounds; a map info is given them when it is made.
struct CCTMXMapLimits
{
    CCTMXMapLimits();

    size_t bytes;
    size_t elements;
    size_t nodes;
    size_t records;
    unsigned int layers;
    long long cells;
    unsigned int tilesets;
    unsigned int objects;
    unsigned long long polygonPoints;
};

class CCTMXMapInfo : public CCObject, public CCSAXDelegator
{
public:
    // Within the real bounds, or within the ones given.
    CCTMXMapInfo();
    explicit CCTMXMapInfo(const CCTMXMapLimits& limits);
    ~CCTMXMapInfo() override;

    // Autoreleased; NULL (with the reason logged) when the file cannot be
    // read, is not well-formed or is not a map this reader accepts.
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
    static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile, const CCTMXMapLimits& limits);
    // The same for a document held in memory; external tileset and image
    // names are taken relative to resourcePath.
    static CCTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);
    static CCTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath, const CCTMXMapLimits& limits);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);
    bool parseXMLFile(const char* xmlFilename);
    bool parseXMLString(const char* xmlString);

    virtual int getOrientation() { return m_nOrientation; }
    virtual void setOrientation(int orientation) { m_nOrientation = orientation; }
    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual CCArray* getLayers() { return m_pLayers; }
    virtual void setLayers(CCArray* pLayers);
    virtual CCArray* getTilesets() { return m_pTilesets; }
    virtual void setTilesets(CCArray* pTilesets);
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* pGroups);
    virtual int getParentElement() { return m_nParentElement; }
    virtual void setParentElement(int element) { m_nParentElement = element; }
    virtual uint32_t getParentGID() { return m_uParentGID; }
    virtual void setParentGID(uint32_t gid) { m_uParentGID = gid; }
    virtual int getLayerAttribs() { return m_nLayerAttribs; }
    virtual void setLayerAttribs(int attribs) { m_nLayerAttribs = attribs; }
    virtual bool isStoringCharacters() { return m_bStoringCharacters; }
    virtual void setStoringCharacters(bool storing) { m_bStoringCharacters = storing; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* pProperties);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* ch, int len) override;

    // Integer GID -> CCDictionary of that tile's properties.
    CCDictionary* getTileProperties() { return m_pTileProperties; }

    const std::string& getTMXFileName() const { return m_sTMXFileName; }
    const std::string& getResources() const { return m_sResources; }

protected:
    void internalInit(const char* tmxFileName, const char* resourcePath);
    // Refuses the document: the first reason is kept and parsing stops
    // having any effect.
    void fail(const std::string& reason);
    // path of name taken relative to the file being read now.
    std::string pathRelativeToCurrentFile(const std::string& name) const;
    void endLayerData();
    // Counts one more property, tileset tile or object group against the
    // map's bound; false, the map refused in a reason naming it (kind and
    // name), past it.
    bool keepRecord(const char* kind, const std::string& name);
    // Parses a text of the map (the map, a tileset file or a document in
    // memory) named so in the reasons, within the map's budgets.
    bool parseText(const std::string& name, const char* data, size_t length);
    // Reads and parses the map file (map) or a tileset file it names; a
    // tileset file's text is kept for the map's other references to it.
    // path is the file's full path, key its key (CCFileUtils::keyForFile).
    bool parseFile(const std::string& path, const std::string& key, bool map);

    int m_nOrientation;
    CCSize m_tMapSize;
    CCSize m_tTileSize;
    CCArray* m_pLayers;
    CCArray* m_pTilesets;
    CCArray* m_pObjectGroups;
    int m_nParentElement;
    uint32_t m_uParentGID;
    int m_nLayerAttribs;
    bool m_bStoringCharacters;
    CCDictionary* m_pProperties;
    std::string m_sTMXFileName;
    std::string m_sResources;
    std::string m_sCurrentString;
    CCDictionary* m_pTileProperties;
    uint32_t m_uCurrentFirstGID;
    // Objects and polygon points read so far over the whole map.
    unsigned int m_uObjectCount;
    unsigned long long m_uPolygonPoints;
    // Properties, tileset tiles and object groups kept so far.
    size_t m_uRecords;
    // What an element is to the reader, found from its name and its
    // parent's: the same name means another thing, or nothing, elsewhere.
    enum class Element : unsigned char {
        None,  // the parent of a document's root
        Map,
        Tileset,
        Tile,
        Image,
        Layer,
        Data,
        ObjectGroup,
        Object,
        Polygon,
        Properties,
        Property,
        Group,
        Chunk,       // a piece of an infinite map's layer
        ImageLayer,  // not drawn: skipped, counted
        TileImage,   // a tile's own picture: not drawn
        TileShapes,  // a tile's collision shapes: not read
        Skipped,     // not read, nor anything inside it
    };
    Element elementFor(const std::string& name, Element parent) const;
    // One handler an element the reader reads, given its attributes (name
    // and value pairs, ended by a null).
    void startMap(const char** atts);
    void startTileset(const char** atts);
    // Counts one more tileset reference (what names it in the reason)
    // against the map's bound; false, the map refused, past it.
    bool countTilesetReference(const std::string& what);
    // Reads the tileset file a reference names, its tileset taking the
    // reference's first GID.
    void readTilesetFile(const std::string& source, long long firstGID);
    // A tileset written in the map or read from a file.
    void startInlineTileset(const char** atts);
    void startTile(const char** atts);
    void startLayer(const char** atts);
    void startObjectGroup(const char** atts);
    void startImage(const char** atts);
    void startData(const char** atts);
    void startObject(const char** atts);
    void startProperty(const char** atts);
    void startPolygon(const char** atts);
    void startGroup(const char** atts);
    void startChunk(const char** atts);
    void endChunk();
    // The GIDs of w x h cells from a layer's or chunk's text in the form its
    // data element gives (malloc'ed), or NULL: told (not decoded) or the
    // map refused (what names the layer or chunk in the reason).
    uint32_t* decodeCells(const std::string& text, unsigned long long w, unsigned long long h, const std::string& what);
    // Counts what the reader leaves out; told once the map is read, one
    // line a kind with its count (tallyLines).
    enum class Left : unsigned char {
        ImageLayers,
        TileImages,
        TileShapes,
        CsvData,
        XmlTileData,
        UndecodedData,
        UninflatedData,
        ChunkTilesOutside,
        Tints,
        Count
    };
    void leaveOut(Left kind, const std::string& name, unsigned long long count = 1);
    void tellLeftOut();
    // Tells what the tileset just read held that is not drawn.
    void endTileset();
    // The elements open in the text being parsed, outermost first.
    std::vector<unsigned char> m_vOpen;
    // Tileset files being read (0 while the map's own text is).
    size_t m_uTilesetFileDepth;
    // Tiles of the tileset being read with a picture of their own, and with
    // collision shapes.
    unsigned int m_uTileImages;
    unsigned int m_uTileShapes;
    // What every layer and object group inside the groups open now takes
    // from them, outermost group first (none open: the map's own, which
    // changes nothing).
    struct GroupLook
    {
        bool visible;
        double opacity;  // 0 to 1
        CCPoint offset;  // pixels, y down
        double tint[4];  // red, green, blue, alpha: 0 to 1
    };
    std::vector<GroupLook> m_vGroups;
    // Reads an element's visibility, opacity, offset and tint onto those of
    // the groups around it.
    GroupLook lookOf(const char** atts);
    // The layer data being read is in chunks (an infinite map), and the
    // chunk being read: cells, and where its top left cell lies.
    bool m_bChunkedData;
    long long m_aChunk[4];
    // Chunk cells read so far over the map, against the map's cell bound.
    long long m_uChunkCells;
    CCTally<Left> m_leftOut;

    // Files being read, outermost first: an external tileset is read while
    // its map is, and must not name a file already open, however spelled.
    struct OpenFile
    {
        std::string path;  // as found: names inside are relative to it
        std::string key;   // the file's identity (CCFileUtils::keyForFile)
    };
    std::vector<OpenFile> m_vFileStack;
    // The map file's key; empty for a document in memory.
    std::string m_sTMXFileKey;
    // The text of every tileset file read for this map, by its key.
    std::map<std::string, std::string> m_tilesetFiles;
    // Tileset references met so far (inline or external), and whether the
    // next inline tileset is the one an external reference just read.
    unsigned int m_uTilesetReferences;
    bool m_bTilesetReferenced;
    // Bytes, elements and other nodes parsed so far over the map and its
    // tileset files (the content of unread layer data, cut before parsing,
    // aside).
    size_t m_uBytesParsed;
    size_t m_uElementsParsed;
    size_t m_uNodesParsed;
    bool m_bSawMap;
    std::string m_sError;

private:
    // Given when the map info is made, for every map it reads.
    CCTMXMapLimits m_limits;
};

}  // namespace basalt
