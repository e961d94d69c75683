#include "basalt/tilemaps/CCTMXXMLParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/base/ccTypes.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/xml/XmlLimits.h"
#include "basalt/support/ZipUtils.h"
#include "basalt/support/base64.h"
#include "basalt/tilemaps/CCTMXObjectGroup.h"

namespace basalt {

namespace {

// Sizes beyond these are refused rather than allocated: a layer of more
// cells would take more than 64 MB of GIDs.
constexpr long kMaxSide = 65536;
constexpr long long kMaxCells = 1ll << 24;
// Bounds for the whole map, however its cells are split into layers: maps
// from the editor have a few hundred cells on a side and a handful of
// layers (200 x 200 cells in 6 layers is 240 Ki cells). Every cell costs its
// GID, and every tile its quad in the layer's atlas and in the GL's copy of
// it (about 250 bytes in all), so 1 Mi cells keep a map under 300 MB even
// when every cell holds a tile.
constexpr long long kMaxMapCells = 1ll << 20;
constexpr unsigned int kMaxMapLayers = 256;
// External tilesets nested deeper than this are refused.
constexpr size_t kMaxFileDepth = 8;
// Tileset references of a map, inline or external, in the map or in its
// tileset files, each counted every time it is met: a real map uses a
// handful, a few dozen at most. Each costs its record, and an external one
// a parse of its file (read once per map).
constexpr unsigned int kMaxMapTilesets = 1024;
// Objects over all object groups, and points over all polygons: a real map
// places a few hundred objects, a polygon has tens of points. Each object is
// a dictionary of seven strings, about 4 KB once read, and each point one of
// two, about 1.7 KB: at the bounds a map's objects take under 64 MB and its
// polygons about 110 MB, where a few megabytes of text could ask for
// gigabytes.
constexpr unsigned int kMaxMapObjects = 16384;
constexpr unsigned long long kMaxMapPolygonPoints = 65536;
// Elements of a map and its tileset files together as the parser builds
// them, each file counted every time it is parsed, as their bytes count
// against kMaxXmlFileBytes: the whole map gets the budget one XML text has
// (kMaxXmlElements), about 30 MB of the parser's documents (about 100 bytes
// an element), which the documents of tileset files read inside the map's
// share rather than each having its own. The elements the reader keeps have
// their bounds (kMaxMapRecords and those above), and a map at every one of
// them, written as the editor writes it (a properties element around each
// record's properties, an image in each tile of an image collection),
// holds under 250 Ki elements: what is left is for elements the
// reader skips (an object's ellipse or point, a tile's animation frames,
// editor settings). Layer data in the XML tile form, one element a cell,
// is cut before the parser sees it (kUnreadLayerData) and not counted: the
// layer is not read, so its cells cost one scan of their bytes, which
// kMaxXmlFileBytes bounds. Counted over every element, the budget refused
// a 256 x 256 layer in that form, and 16,000 objects of three properties.
constexpr size_t kMaxMapElements = kMaxXmlElements;
// The parser's nodes of other kinds (texts, comments, CDATA sections,
// <!...>, <?...?>), shared by the map's texts in the same way: a map as the
// editor writes it holds a text for each layer's data and little else.
constexpr size_t kMaxMapNodes = kMaxXmlNodes;
// Properties, tileset tiles and object groups of a map: what the reader
// keeps for the elements that have no bound of their own, under 1 KB each
// (65,535 empty object groups: 45 MB, in 0.4 s), counted as they are read.
// 16,384 objects of three properties each hold 48 Ki; a real map a few
// hundred.
constexpr size_t kMaxMapRecords = size_t(1) << 16;
// Layer data in the XML tile form: a <data> element without an encoding.
const XmlUnreadContent kUnreadLayerData = {"data", "encoding"};

// One element's attributes as the SAX parser hands them: name and value
// pairs, ended by a null. An element has a handful, so they are looked up in
// place (the first of a repeated name counts) rather than copied into a map
// for every element: a map of thousands of objects paid that copy for each.
struct Attributes
{
    const char** atts;
};

std::string valueForKey(const Attributes& attributes, const char* key)
{
    if (attributes.atts) {
        for (const char** a = attributes.atts; a[0] && a[1]; a += 2) {
            if (std::strcmp(a[0], key) == 0) return a[1];
        }
    }
    return std::string();
}

// The leading decimal integer of the text, 0 when there is none, held within
// the int range.
long long readInt(const std::string& text)
{
    return ccIntFromText(text.c_str());
}

int clampToInt(double v)
{
    if (!(v == v)) return 0;
    if (v >= (double)INT_MAX) return INT_MAX;
    if (v <= (double)INT_MIN) return INT_MIN;
    return (int)v;
}

std::string decimal(long long v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%d", clampToInt((double)v));
    return buf;
}

void setString(CCDictionary* dict, const std::string& value, const std::string& key)
{
    CCString* s = new CCString(value);
    dict->setObject(s, key);
    s->release();
}

// An opacity as the map editor writes it, held within 0 to 1; none is 1,
// and what is not a number 0.
double readOpacity(const std::string& text)
{
    if (text.empty()) return 1.0;
    const double o = std::strtod(text.c_str(), nullptr);
    if (!(o == o)) return 0.0;
    return std::max(0.0, std::min(1.0, o));
}

// A layer or group offset in pixels, held within what any map could use:
// 2^24 pixels, past the widest map's 65,536 tiles of 256 pixels.
constexpr double kMaxPixelOffset = 16777216.0;

double clampOffset(double v)
{
    if (!(v == v)) return 0.0;
    return std::max(-kMaxPixelOffset, std::min(kMaxPixelOffset, v));
}

// A tint as the map editor writes it, "#AARRGGBB" or "#RRGGBB" (the '#'
// optional), into red, green, blue and alpha from 0 to 1; false when it is
// neither.
bool readTint(const std::string& text, double tint[4])
{
    size_t at = !text.empty() && text[0] == '#' ? 1 : 0;
    const size_t digits = text.size() - at;
    if (digits != 6 && digits != 8) return false;
    unsigned int bytes[4] = {255, 255, 255, 255};  // alpha first, as written
    for (size_t i = 0; i < digits / 2; ++i) {
        unsigned int byte = 0;
        for (int d = 0; d < 2; ++d) {
            const char c = text[at++];
            const int v = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (v < 0) return false;
            byte = byte * 16 + (unsigned int)v;
        }
        bytes[digits == 8 ? i : i + 1] = byte;
    }
    tint[0] = bytes[1] / 255.0;
    tint[1] = bytes[2] / 255.0;
    tint[2] = bytes[3] / 255.0;
    tint[3] = bytes[0] / 255.0;
    return true;
}

unsigned char colourByte(double v)
{
    return (unsigned char)ccClampToChannel(clampToInt(255.0 * v));
}

std::string directoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// ---------------------------------------------------------------- layer info

CCTMXLayerInfo::CCTMXLayerInfo()
    : m_pProperties(new CCDictionary())
    , m_tLayerSize(CCSizeZero)
    , m_pTiles(nullptr)
    , m_bVisible(true)
    , m_cOpacity(255)
    , m_bOwnTiles(true)
    , m_uMinGID(100000)
    , m_uMaxGID(0)
    , m_tOffset(CCPointZero)
    , m_tPixelOffset(CCPointZero)
    , m_tColor(ccWHITE)
{
}

CCTMXLayerInfo::~CCTMXLayerInfo()
{
    CC_SAFE_RELEASE(m_pProperties);
    if (m_bOwnTiles) {
        std::free(m_pTiles);
    }
    m_pTiles = nullptr;
}

void CCTMXLayerInfo::setProperties(CCDictionary* pProperties)
{
    CC_SAFE_RETAIN(pProperties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = pProperties;
}

// -------------------------------------------------------------- tileset info

CCTMXTilesetInfo::CCTMXTilesetInfo()
    : m_uFirstGid(0)
    , m_tTileSize(CCSizeZero)
    , m_uSpacing(0)
    , m_uMargin(0)
    , m_tImageSize(CCSizeZero)
{
}

CCTMXTilesetInfo::~CCTMXTilesetInfo() {}

CCRect CCTMXTilesetInfo::rectForGID(uint32_t gid)
{
    CCRect rect;
    rect.size = m_tTileSize;
    uint32_t local = (gid & kCCFlippedMask) - m_uFirstGid;
    float across = m_tTileSize.width + (float)m_uSpacing;
    float columnsF = across > 0 ? (m_tImageSize.width - (float)(2 * m_uMargin) + (float)m_uSpacing) / across : 0.0f;
    uint32_t columns = (columnsF >= 1.0f && columnsF < 4294967296.0f) ? (uint32_t)columnsF : 0;
    uint32_t column = columns ? local % columns : local;
    uint32_t row = columns ? local / columns : 0;
    rect.origin.x = (float)m_uMargin + (float)column * (m_tTileSize.width + (float)m_uSpacing);
    rect.origin.y = (float)m_uMargin + (float)row * (m_tTileSize.height + (float)m_uSpacing);
    return rect;
}

// ------------------------------------------------------------------ map info

CCTMXMapLimits::CCTMXMapLimits()
    : bytes(kMaxXmlFileBytes)
    , elements(kMaxMapElements)
    , nodes(kMaxMapNodes)
    , records(kMaxMapRecords)
    , layers(kMaxMapLayers)
    , cells(kMaxMapCells)
    , tilesets(kMaxMapTilesets)
    , objects(kMaxMapObjects)
    , polygonPoints(kMaxMapPolygonPoints)
{
}

CCTMXMapInfo::CCTMXMapInfo()
    : CCTMXMapInfo(CCTMXMapLimits())
{
}

CCTMXMapInfo::CCTMXMapInfo(const CCTMXMapLimits& limits)
    : m_nOrientation(CCTMXOrientationOrtho)
    , m_tMapSize(CCSizeZero)
    , m_tTileSize(CCSizeZero)
    , m_pLayers(nullptr)
    , m_pTilesets(nullptr)
    , m_pObjectGroups(nullptr)
    , m_nParentElement(TMXPropertyNone)
    , m_uParentGID(0)
    , m_nLayerAttribs(TMXLayerAttribNone)
    , m_bStoringCharacters(false)
    , m_pProperties(nullptr)
    , m_pTileProperties(nullptr)
    , m_uCurrentFirstGID(0)
    , m_uObjectCount(0)
    , m_uPolygonPoints(0)
    , m_uRecords(0)
    , m_uTilesetFileDepth(0)
    , m_uTileImages(0)
    , m_uTileShapes(0)
    , m_bChunkedData(false)
    , m_aChunk{0, 0, 0, 0}
    , m_uChunkCells(0)
    , m_uTilesetReferences(0)
    , m_bTilesetReferenced(false)
    , m_uBytesParsed(0)
    , m_uElementsParsed(0)
    , m_uNodesParsed(0)
    , m_bSawMap(false)
    , m_limits(limits)
{
}

CCTMXMapInfo::~CCTMXMapInfo()
{
    CC_SAFE_RELEASE(m_pTilesets);
    CC_SAFE_RELEASE(m_pLayers);
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pTileProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile)
{
    return formatWithTMXFile(tmxFile, CCTMXMapLimits());
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile, const CCTMXMapLimits& limits)
{
    CCTMXMapInfo* pRet = new CCTMXMapInfo(limits);
    if (pRet->initWithTMXFile(tmxFile)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCTMXMapInfo* CCTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath)
{
    return formatWithXML(tmxString, resourcePath, CCTMXMapLimits());
}

CCTMXMapInfo* CCTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath, const CCTMXMapLimits& limits)
{
    CCTMXMapInfo* pRet = new CCTMXMapInfo(limits);
    if (pRet->initWithXML(tmxString, resourcePath)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

void CCTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath)
{
    setTilesets(CCArray::create());
    setLayers(CCArray::create());
    if (tmxFileName) {
        // Called with a name only once the file utilities are there.
        m_sTMXFileName = CCFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
    }
    m_sTMXFileKey.clear();
    if (resourcePath) {
        m_sResources = resourcePath;
    }
    setObjectGroups(CCArray::createWithCapacity(4));
    CCDictionary* props = new CCDictionary();
    setProperties(props);
    props->release();
    CCDictionary* tileProps = new CCDictionary();
    CC_SAFE_RELEASE(m_pTileProperties);
    m_pTileProperties = tileProps;

    m_sCurrentString.clear();
    m_bStoringCharacters = false;
    m_nLayerAttribs = TMXLayerAttribNone;
    m_nParentElement = TMXPropertyNone;
    m_uCurrentFirstGID = 0;
    m_uObjectCount = 0;
    m_uPolygonPoints = 0;
    m_uRecords = 0;
    m_vOpen.clear();
    m_uTilesetFileDepth = 0;
    m_uTileImages = 0;
    m_uTileShapes = 0;
    m_vGroups.clear();
    m_bChunkedData = false;
    m_uChunkCells = 0;
    m_leftOut.clear();
    m_bSawMap = false;
    m_sError.clear();
    m_vFileStack.clear();
    m_tilesetFiles.clear();
    m_uTilesetReferences = 0;
    m_bTilesetReferenced = false;
    m_uBytesParsed = 0;
    m_uElementsParsed = 0;
    m_uNodesParsed = 0;
}

bool CCTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    if (!tmxFile || !*tmxFile) {
        CCLog("CCTMXMapInfo::initWithTMXFile refused: no file name");
        return false;
    }
    if (!CCFileUtils::sharedFileUtils()) {
        return false;  // no platform backend: said
    }
    internalInit(tmxFile, nullptr);
    bool ok = parseXMLFile(m_sTMXFileName.c_str());
    if (ok && !m_bSawMap) fail("no map element");
    if (!m_sError.empty()) {
        CCLog("cannot load tile map %s: %s", m_sTMXFileName.c_str(), m_sError.c_str());
        return false;
    }
    if (ok) tellLeftOut();
    return ok;
}

bool CCTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath)
{
    if (!tmxString) {
        CCLog("CCTMXMapInfo::initWithXML refused: NULL document");
        return false;
    }
    internalInit(nullptr, resourcePath);
    bool ok = parseXMLString(tmxString);
    if (!ok && m_sError.empty()) fail("not a well-formed document");
    if (ok && !m_bSawMap) fail("no map element");
    if (!m_sError.empty()) {
        CCLog("cannot load tile map from memory: %s", m_sError.c_str());
        return false;
    }
    tellLeftOut();
    return true;
}

bool CCTMXMapInfo::parseXMLString(const char* xmlString)
{
    const bool ok = parseText("the document", xmlString, std::strlen(xmlString));
    m_tilesetFiles.clear();  // the map is read: its tileset files' text is no longer needed
    return ok;
}

bool CCTMXMapInfo::parseText(const std::string& name, const char* data, size_t length)
{
    // The map and every tileset file it reads, each time it is read, count
    // against one budget of bytes, one of elements and one of other nodes,
    // before the parser builds a document of them.
    if (length > m_limits.bytes - m_uBytesParsed) {
        fail(name + ": past the " + std::to_string(m_limits.bytes) + " bytes a map and its tileset files may hold");
        return false;
    }
    m_uBytesParsed += length;
    std::string kept;
    const XmlShape shape = ccXmlShapeCuttingUnread(
        data, length, XmlQuotes::SingleOrDouble, kMaxXmlDepth, kMaxXmlAttributesPerElement, kMaxXmlAttributes,
        m_limits.elements - m_uElementsParsed, kUnreadLayerData, &kept, m_limits.nodes - m_uNodesParsed);
    if (shape.elements > m_limits.elements - m_uElementsParsed) {
        fail(name + ": past the " + std::to_string(m_limits.elements) +
             " elements a map and its tileset files may hold");
        return false;
    }
    if (shape.texts + shape.comments > m_limits.nodes - m_uNodesParsed) {
        fail(name + ": past the " + std::to_string(m_limits.nodes) +
             " text, comment, CDATA, <!...> and <?...?> nodes a map and its tileset files may hold");
        return false;
    }
    m_uElementsParsed += shape.elements;
    m_uNodesParsed += shape.texts + shape.comments;
    if (!kept.empty()) {
        data = kept.data();
        length = kept.size();
    }
    CCSAXParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    // A tileset file's elements stand in a document of their own: its root
    // has no parent, whatever element of the map named it.
    std::vector<unsigned char> open;
    open.swap(m_vOpen);
    const bool ok = parser.parse(data, (unsigned int)length);
    m_vOpen.swap(open);
    if (!ok && m_sError.empty()) {
        fail(name + ": " + (parser.getLastError()[0] ? parser.getLastError() : "cannot parse"));
    }
    return ok && m_sError.empty();
}

bool CCTMXMapInfo::parseXMLFile(const char* xmlFilename)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files || !xmlFilename) return false;  // no platform backend: said
    // The map and its tileset files are one read: each name resolved once.
    CCFileUtils::ReadScope names(xmlFilename);
    m_sTMXFileKey = CCFileUtils::keyForFile(xmlFilename);
    if (m_sTMXFileKey.empty()) return false;  // a name past the bounds: the scope says so
    const bool ok = parseFile(files->fullPathForFilename(xmlFilename), m_sTMXFileKey, true);
    m_tilesetFiles.clear();  // the map is read: its tileset files' text is no longer needed
    return ok;
}

bool CCTMXMapInfo::parseFile(const std::string& path, const std::string& key, bool map)
{
    // A tileset file is read once per map, however often and however
    // spelled the map and its tileset files name it: its text is kept, by
    // the file's key, for the map's other references (each still counts
    // against the map's bounds).
    std::string mapText;
    auto cached = m_tilesetFiles.find(key);
    const std::string* text = cached == m_tilesetFiles.end() ? nullptr : &cached->second;
    if (!text) {
        std::string read;
        std::string why;
        if (!ccReadRegularFile(path, m_limits.bytes, read, &why)) {
            fail(path + ": " + why);
            return false;
        }
        if (read.empty()) {
            fail(path + ": empty");
            return false;
        }
        if (map) {
            mapText.swap(read);
            text = &mapText;
        } else {
            text = &m_tilesetFiles.emplace(key, std::move(read)).first->second;
        }
    }
    m_vFileStack.push_back(OpenFile{path, key});
    if (!map) ++m_uTilesetFileDepth;
    const bool ok = parseText(map ? std::string("the map") : "tileset file " + path, text->data(), text->size());
    if (!map) --m_uTilesetFileDepth;
    m_vFileStack.pop_back();
    return ok;
}

bool CCTMXMapInfo::keepRecord(const char* kind, const std::string& name)
{
    if (m_uRecords < m_limits.records) {
        ++m_uRecords;
        return true;
    }
    fail(std::string(kind) + " \"" + name + "\" is one more than the " + std::to_string(m_limits.records) +
         " properties, tileset tiles and object groups a map may hold");
    return false;
}

void CCTMXMapInfo::fail(const std::string& reason)
{
    if (m_sError.empty()) {
        m_sError = reason.empty() ? std::string("refused") : reason;
    }
    m_bStoringCharacters = false;
}

std::string CCTMXMapInfo::pathRelativeToCurrentFile(const std::string& name) const
{
    // Names inside an external tileset are relative to that file, as the
    // map editor writes them; elsewhere to the map.
    const std::string& current = m_vFileStack.empty() ? m_sTMXFileName : m_vFileStack.back().path;
    if (current.find('/') != std::string::npos) {
        return directoryOf(current) + name;
    }
    if (m_sResources.empty()) return name;
    return m_sResources + "/" + name;
}

void CCTMXMapInfo::setLayers(CCArray* pLayers)
{
    CC_SAFE_RETAIN(pLayers);
    CC_SAFE_RELEASE(m_pLayers);
    m_pLayers = pLayers;
}

void CCTMXMapInfo::setTilesets(CCArray* pTilesets)
{
    CC_SAFE_RETAIN(pTilesets);
    CC_SAFE_RELEASE(m_pTilesets);
    m_pTilesets = pTilesets;
}

void CCTMXMapInfo::setObjectGroups(CCArray* pGroups)
{
    CC_SAFE_RETAIN(pGroups);
    CC_SAFE_RELEASE(m_pObjectGroups);
    m_pObjectGroups = pGroups;
}

void CCTMXMapInfo::setProperties(CCDictionary* pProperties)
{
    CC_SAFE_RETAIN(pProperties);
    CC_SAFE_RELEASE(m_pProperties);
    m_pProperties = pProperties;
}

void CCTMXMapInfo::startElement(void* ctx, const char* name, const char** atts)
{
    (void)ctx;
    if (!m_sError.empty() || !name) return;
    const Attributes attributeDict{atts};
    const std::string elementName = name;
    // An element is read by its parent: an image is a tileset's picture
    // only inside the tileset, an object group the map's only inside the
    // map. What stands elsewhere, and everything inside it, is not taken
    // (inside unread layer data, most of which is cut before the parser
    // sees it, nothing is).
    const Element parent = m_vOpen.empty() ? Element::None : (Element)m_vOpen.back();
    const Element element = elementFor(elementName, parent);
    m_vOpen.push_back((unsigned char)element);
    if (element == Element::Skipped) return;
    if (element == Element::ImageLayer) {
        leaveOut(Left::ImageLayers, valueForKey(attributeDict, "name"));
        m_vOpen.back() = (unsigned char)Element::Skipped;
        return;
    }
    if (element == Element::TileImage || element == Element::TileShapes) {
        // A tile's own picture (a tileset that is a collection of images)
        // and its collision shapes are not the map's: counted a tileset,
        // told once the map is read.
        ++(element == Element::TileImage ? m_uTileImages : m_uTileShapes);
        m_vOpen.back() = (unsigned char)Element::Skipped;
        return;
    }

    switch (element) {
    case Element::Map: startMap(atts); break;
    case Element::Tileset: startTileset(atts); break;
    case Element::Tile: startTile(atts); break;
    case Element::Layer: startLayer(atts); break;
    case Element::ObjectGroup: startObjectGroup(atts); break;
    case Element::Image: startImage(atts); break;
    case Element::Data: startData(atts); break;
    case Element::Object: startObject(atts); break;
    case Element::Property: startProperty(atts); break;
    case Element::Polygon: startPolygon(atts); break;
    case Element::Group: startGroup(atts); break;  // its layers and object groups are the map's
    case Element::Chunk: startChunk(atts); break;
    default: break;  // read for their children only
    }
}

void CCTMXMapInfo::startMap(const char** atts)
{
    const Attributes attributeDict{atts};
    m_bSawMap = true;
    const std::string& orientation = valueForKey(attributeDict, "orientation");
    if (orientation == "orthogonal")
        m_nOrientation = CCTMXOrientationOrtho;
    else if (orientation == "isometric")
        m_nOrientation = CCTMXOrientationIso;
    else if (orientation == "hexagonal")
        m_nOrientation = CCTMXOrientationHex;
    else {
        fail("unknown orientation \"" + orientation + "\"");
        return;
    }
    long long w = readInt(valueForKey(attributeDict, "width"));
    long long h = readInt(valueForKey(attributeDict, "height"));
    long long tw = readInt(valueForKey(attributeDict, "tilewidth"));
    long long th = readInt(valueForKey(attributeDict, "tileheight"));
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || tw < 0 || th < 0 || tw > kMaxSide || th > kMaxSide) {
        fail("map or tile size out of range");
        return;
    }
    m_tMapSize = CCSize((float)w, (float)h);
    m_tTileSize = CCSize((float)tw, (float)th);
    m_nParentElement = TMXPropertyMap;
}

void CCTMXMapInfo::startTileset(const char** atts)
{
    const Attributes attributeDict{atts};
    // The tileset a file holds for the reference that read it is that
    // reference's own, not one more.
    const std::string& source = valueForKey(attributeDict, "source");
    const bool brought = m_bTilesetReferenced && source.empty();
    m_bTilesetReferenced = false;
    if (!brought && !countTilesetReference(source.empty() ? "tileset \"" + valueForKey(attributeDict, "name") + "\""
                                                          : "tileset file " + source)) {
        return;
    }
    if (!source.empty()) {
        readTilesetFile(source, readInt(valueForKey(attributeDict, "firstgid")));
    } else {
        startInlineTileset(atts);
    }
}

bool CCTMXMapInfo::countTilesetReference(const std::string& what)
{
    // Every reference counts, external or inline, in the map or in a
    // tileset file, each time it is met: a tileset file naming others
    // would otherwise fan out into millions of reads within the bound.
    if (m_uTilesetReferences >= m_limits.tilesets) {
        char reason[120];
        std::snprintf(reason, sizeof(reason), " is one more than the %u tilesets a map may hold", m_limits.tilesets);
        fail(what + reason);
        return false;
    }
    ++m_uTilesetReferences;
    return true;
}

void CCTMXMapInfo::readTilesetFile(const std::string& source, long long firstGID)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) {
        fail("tileset file " + source + ": no file utilities");
        return;
    }
    // The file is known by its key, whatever the spelling of its name
    // ("./ts.tsx", "../dir/ts.tsx", a symbolic link to it).
    const std::string relative = pathRelativeToCurrentFile(source);
    const std::string path = files->fullPathForFilename(relative.c_str());
    const std::string key = CCFileUtils::keyForFile(relative.c_str());
    if (key.empty()) {
        fail("a tileset file's name is past the bounds of a file name");
        return;
    }
    const bool open = std::any_of(m_vFileStack.begin(), m_vFileStack.end(),
                                  [&](const OpenFile& file) { return file.key == key; });
    if (open || key == m_sTMXFileKey) {
        fail("tileset file " + path + " names itself");
        return;
    }
    if (m_vFileStack.size() >= kMaxFileDepth) {
        fail("tileset files nested too deep at " + path);
        return;
    }
    // The file's tileset takes the reference's first GID.
    m_uCurrentFirstGID = (uint32_t)std::max<long long>(0, firstGID);
    m_bTilesetReferenced = true;
    parseFile(path, key, false);
    m_uCurrentFirstGID = 0;
    m_bTilesetReferenced = false;
}

void CCTMXMapInfo::startInlineTileset(const char** atts)
{
    const Attributes attributeDict{atts};
    CCTMXTilesetInfo* tileset = new CCTMXTilesetInfo();
    tileset->m_sName = valueForKey(attributeDict, "name");
    if (m_uCurrentFirstGID == 0) {
        tileset->m_uFirstGid = (uint32_t)std::max<long long>(0, readInt(valueForKey(attributeDict, "firstgid")));
    } else {
        tileset->m_uFirstGid = m_uCurrentFirstGID;
        m_uCurrentFirstGID = 0;
    }
    tileset->m_uSpacing = (unsigned int)std::max<long long>(0, readInt(valueForKey(attributeDict, "spacing")));
    tileset->m_uMargin = (unsigned int)std::max<long long>(0, readInt(valueForKey(attributeDict, "margin")));
    long long tw = readInt(valueForKey(attributeDict, "tilewidth"));
    long long th = readInt(valueForKey(attributeDict, "tileheight"));
    if (tw < 0 || th < 0 || tw > kMaxSide || th > kMaxSide || tileset->m_uSpacing > kMaxSide ||
        tileset->m_uMargin > kMaxSide) {
        fail("tileset \"" + tileset->m_sName + "\" has a tile size out of range");
        tileset->release();
        return;
    }
    tileset->m_tTileSize = CCSize((float)tw, (float)th);
    m_pTilesets->addObject(tileset);
    tileset->release();
}

void CCTMXMapInfo::startTile(const char** atts)
{
    const Attributes attributeDict{atts};
    CCTMXTilesetInfo* info = static_cast<CCTMXTilesetInfo*>(m_pTilesets->lastObject());
    if (!info) return;
    long long id = readInt(valueForKey(attributeDict, "id"));
    if (!keepRecord("tile of tileset", info->m_sName)) return;
    m_uParentGID = info->m_uFirstGid + (uint32_t)id;
    CCDictionary* dict = new CCDictionary();
    m_pTileProperties->setObject(dict, (intptr_t)m_uParentGID);
    dict->release();
    m_nParentElement = TMXPropertyTile;
}

void CCTMXMapInfo::startLayer(const char** atts)
{
    const Attributes attributeDict{atts};
    long long w = readInt(valueForKey(attributeDict, "width"));
    long long h = readInt(valueForKey(attributeDict, "height"));
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxCells) {
        fail("layer \"" + valueForKey(attributeDict, "name") + "\" has a size out of range");
        return;
    }
    long long mapCells = w * h;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pLayers, pObj)
    {
        const CCSize& other = static_cast<CCTMXLayerInfo*>(pObj)->m_tLayerSize;
        mapCells += (long long)other.width * (long long)other.height;
    }
    char reason[120] = "";
    if (m_pLayers->count() >= m_limits.layers) {
        std::snprintf(reason, sizeof(reason), "is one more than the %u layers a map may hold", m_limits.layers);
    } else if (mapCells > m_limits.cells) {
        std::snprintf(reason, sizeof(reason), "brings the map to %lld cells, past the %lld a map may hold", mapCells,
                      m_limits.cells);
    }
    if (reason[0]) {
        fail("layer \"" + valueForKey(attributeDict, "name") + "\" " + reason);
        return;
    }
    CCTMXLayerInfo* layer = new CCTMXLayerInfo();
    layer->m_sName = valueForKey(attributeDict, "name");
    layer->m_tLayerSize = CCSize((float)w, (float)h);
    const GroupLook look = lookOf(atts);
    layer->m_bVisible = look.visible;
    layer->m_cOpacity = colourByte(look.opacity * look.tint[3]);
    layer->m_tPixelOffset = look.offset;
    layer->m_tColor = ccc3(colourByte(look.tint[0]), colourByte(look.tint[1]), colourByte(look.tint[2]));
    float x = (float)readInt(valueForKey(attributeDict, "x"));
    float y = (float)readInt(valueForKey(attributeDict, "y"));
    layer->m_tOffset = CCPoint(x, y);
    m_pLayers->addObject(layer);
    layer->release();
    m_nParentElement = TMXPropertyLayer;
    // Each layer states its own data form.
    m_nLayerAttribs = TMXLayerAttribNone;
}

void CCTMXMapInfo::startObjectGroup(const char** atts)
{
    const Attributes attributeDict{atts};
    const std::string& groupName = valueForKey(attributeDict, "name");
    if (!keepRecord("object group", groupName)) return;
    CCTMXObjectGroup* objectGroup = new CCTMXObjectGroup();
    objectGroup->setGroupName(groupName.c_str());
    CCPoint positionOffset;
    positionOffset.x = (float)readInt(valueForKey(attributeDict, "x")) * m_tTileSize.width;
    positionOffset.y = (float)readInt(valueForKey(attributeDict, "y")) * m_tTileSize.height;
    const GroupLook look = lookOf(atts);
    positionOffset.x += look.offset.x;
    positionOffset.y += look.offset.y;
    objectGroup->setPositionOffset(positionOffset);
    objectGroup->setVisible(look.visible);
    objectGroup->setOpacity(colourByte(look.opacity * look.tint[3]));
    objectGroup->setColor(ccc3(colourByte(look.tint[0]), colourByte(look.tint[1]), colourByte(look.tint[2])));
    m_pObjectGroups->addObject(objectGroup);
    objectGroup->release();
    m_nParentElement = TMXPropertyObjectGroup;
}

void CCTMXMapInfo::startImage(const char** atts)
{
    const Attributes attributeDict{atts};
    CCTMXTilesetInfo* tileset = static_cast<CCTMXTilesetInfo*>(m_pTilesets->lastObject());
    if (!tileset) return;
    tileset->m_sSourceImage = pathRelativeToCurrentFile(valueForKey(attributeDict, "source"));
}

void CCTMXMapInfo::startData(const char** atts)
{
    const Attributes attributeDict{atts};
    CCTMXLayerInfo* layer = static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject());
    // The form of one layer's data never carries over to the next.
    m_nLayerAttribs = TMXLayerAttribNone;
    m_sCurrentString.clear();
    const std::string& encoding = valueForKey(attributeDict, "encoding");
    const std::string& compression = valueForKey(attributeDict, "compression");
    if (encoding == "base64") {
        int attribs = TMXLayerAttribBase64;
        if (compression == "gzip")
            attribs |= TMXLayerAttribGzip;
        else if (compression == "zlib")
            attribs |= TMXLayerAttribZlib;
        else if (!compression.empty()) {
            fail("layer data compressed with unknown \"" + compression + "\"");
            return;
        }
        m_nLayerAttribs = attribs;
        m_bStoringCharacters = layer != nullptr;
        m_bChunkedData = false;
    } else if (encoding.empty() || encoding == "csv") {
        // Tiles given one by one or as comma-separated text are not read:
        // the layer stays without tiles and draws nothing, and nothing
        // the data holds is taken.
        m_vOpen.back() = (unsigned char)Element::Skipped;
        if (layer) leaveOut(encoding.empty() ? Left::XmlTileData : Left::CsvData, layer->m_sName);
    } else {
        fail("layer data in unknown encoding \"" + encoding + "\"");
        return;
    }
}

void CCTMXMapInfo::startObject(const char** atts)
{
    const Attributes attributeDict{atts};
    CCTMXObjectGroup* objectGroup = static_cast<CCTMXObjectGroup*>(m_pObjectGroups->lastObject());
    if (!objectGroup) return;
    if (m_uObjectCount >= m_limits.objects) {
        char reason[120];
        std::snprintf(reason, sizeof(reason), "\" is one more than the %u objects a map may hold", m_limits.objects);
        fail("object \"" + valueForKey(attributeDict, "name") + reason);
        return;
    }
    ++m_uObjectCount;
    CCDictionary* dict = new CCDictionary();
    static const char* const kStringKeys[] = {"name", "type", "width", "height", "gid"};
    for (const char* key : kStringKeys) {
        setString(dict, valueForKey(attributeDict, key), key);
    }
    const CCPoint& offset = objectGroup->getPositionOffset();
    long long x = readInt(valueForKey(attributeDict, "x")) + clampToInt(offset.x);
    setString(dict, decimal(x), "x");
    long long mapHeight = clampToInt((double)m_tMapSize.height * (double)m_tTileSize.height);
    long long y = mapHeight - (readInt(valueForKey(attributeDict, "y")) + clampToInt(offset.y)) -
                  readInt(valueForKey(attributeDict, "height"));
    setString(dict, decimal(y), "y");
    objectGroup->getObjects()->addObject(dict);
    dict->release();
    m_nParentElement = TMXPropertyObject;
}

void CCTMXMapInfo::startProperty(const char** atts)
{
    const Attributes attributeDict{atts};
    const std::string& propertyName = valueForKey(attributeDict, "name");
    const std::string& value = valueForKey(attributeDict, "value");
    CCDictionary* target = nullptr;
    const Element holder = m_vOpen.size() >= 3 ? (Element)m_vOpen[m_vOpen.size() - 3] : Element::None;
    switch (holder) {
    case Element::Map: target = m_pProperties; break;
    case Element::Layer: {
        CCTMXLayerInfo* layer = static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject());
        target = layer ? layer->getProperties() : nullptr;
        break;
    }
    case Element::ObjectGroup: {
        CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(m_pObjectGroups->lastObject());
        target = group ? group->getProperties() : nullptr;
        break;
    }
    case Element::Object: {
        CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(m_pObjectGroups->lastObject());
        target = group ? static_cast<CCDictionary*>(group->getObjects()->lastObject()) : nullptr;
        break;
    }
    case Element::Tile:
        target = static_cast<CCDictionary*>(m_pTileProperties->objectForKey((intptr_t)m_uParentGID));
        break;
    default: break;
    }
    if (target) {
        if (!keepRecord("property", propertyName)) return;
        setString(target, value, propertyName);
    }
}

void CCTMXMapInfo::startPolygon(const char** atts)
{
    const Attributes attributeDict{atts};
    CCTMXObjectGroup* objectGroup = static_cast<CCTMXObjectGroup*>(m_pObjectGroups->lastObject());
    CCDictionary* dict = objectGroup ? static_cast<CCDictionary*>(objectGroup->getObjects()->lastObject()) : nullptr;
    if (!dict) return;
    const std::string& points = valueForKey(attributeDict, "points");
    // Counted before any is read: one point a space-separated pair.
    const unsigned long long count = (unsigned long long)std::count(points.begin(), points.end(), ' ') + 1;
    if (count > m_limits.polygonPoints - m_uPolygonPoints) {
        char reason[160];
        std::snprintf(reason, sizeof(reason),
                      "a polygon of %llu points brings the map past the %llu polygon points it may hold", count,
                      m_limits.polygonPoints);
        fail(reason);
        return;
    }
    m_uPolygonPoints += count;
    const CCPoint& offset = objectGroup->getPositionOffset();
    CCArray* pointsArray = CCArray::create();
    size_t start = 0;
    while (start <= points.size()) {
        size_t end = points.find(' ', start);
        if (end == std::string::npos) end = points.size();
        std::string pair = points.substr(start, end - start);
        CCDictionary* pointDict = new CCDictionary();
        size_t comma = pair.find(',');
        setString(pointDict, decimal(readInt(pair.substr(0, comma)) + clampToInt(offset.x)), "x");
        if (comma != std::string::npos) {
            std::string second = pair.substr(comma + 1);
            second = second.substr(0, second.find(','));
            setString(pointDict, decimal(readInt(second) + clampToInt(offset.y)), "y");
        }
        pointsArray->addObject(pointDict);
        pointDict->release();
        start = end + 1;
    }
    dict->setObject(pointsArray, std::string("points"));
}

void CCTMXMapInfo::endLayerData()
{
    m_bStoringCharacters = false;
    CCTMXLayerInfo* layer = static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject());
    std::string text;
    text.swap(m_sCurrentString);
    // A layer in chunks has had them read one by one.
    if (!layer || m_bChunkedData) return;
    uint32_t* tiles = decodeCells(text, (unsigned long long)layer->m_tLayerSize.width,
                                  (unsigned long long)layer->m_tLayerSize.height, "layer \"" + layer->m_sName + "\"");
    if (!tiles) return;
    if (layer->m_bOwnTiles) std::free(layer->m_pTiles);
    layer->m_pTiles = tiles;
    layer->m_bOwnTiles = true;
}

uint32_t* CCTMXMapInfo::decodeCells(const std::string& text, unsigned long long w, unsigned long long h,
                                    const std::string& what)
{
    CCTMXLayerInfo* layer = static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject());
    const std::string& layerName = layer ? layer->m_sName : std::string();
    unsigned char* buffer = nullptr;
    int len = base64Decode(reinterpret_cast<const unsigned char*>(text.data()), (unsigned int)text.size(), &buffer);
    if (!buffer || len <= 0) {
        delete[] buffer;
        leaveOut(Left::UndecodedData, layerName);
        return nullptr;
    }

    const unsigned long long cells = w * h;
    const unsigned long long expected = cells * 4;
    unsigned long long size = (unsigned long long)len;
    if (m_nLayerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) {
        // The cells give the exact size: inflation stops as soon as the data
        // passes it, however far it would go.
        unsigned char* inflated = nullptr;
        unsigned int inflatedLength = 0;
        const int status = ZipUtils::inflateMemoryWithHint(buffer, (unsigned int)len, &inflated, &inflatedLength,
                                                           (unsigned int)expected, (unsigned int)expected);
        delete[] buffer;
        if (status == Z_BUF_ERROR) {
            char reason[160];
            std::snprintf(reason, sizeof(reason),
                          " inflates to more than the %llu bytes of GIDs its %llu x %llu cells need", expected, w, h);
            fail(what + reason);
            return nullptr;
        }
        if (status != Z_OK || !inflated || inflatedLength == 0) {
            delete[] inflated;
            leaveOut(Left::UninflatedData, layerName);
            return nullptr;
        }
        buffer = inflated;
        size = inflatedLength;
    }

    if (size != expected) {
        delete[] buffer;
        char reason[160];
        std::snprintf(reason, sizeof(reason), " holds %llu bytes of GIDs where %llu x %llu cells need %llu", size, w, h,
                      expected);
        fail(what + reason);
        return nullptr;
    }

    uint32_t* tiles = static_cast<uint32_t*>(std::malloc(std::max<size_t>((size_t)expected, 1)));
    if (!tiles) {
        delete[] buffer;
        fail("no memory for the GIDs of " + what);
        return nullptr;
    }
    for (unsigned long long i = 0; i < cells; ++i) {
        const unsigned char* p = buffer + i * 4;
        tiles[i] = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    }
    delete[] buffer;
    return tiles;
}

CCTMXMapInfo::GroupLook CCTMXMapInfo::lookOf(const char** atts)
{
    const Attributes attributeDict{atts};
    GroupLook look = m_vGroups.empty() ? GroupLook{true, 1.0, CCPointZero, {1.0, 1.0, 1.0, 1.0}} : m_vGroups.back();
    look.visible = look.visible && valueForKey(attributeDict, "visible") != "0";
    look.opacity *= readOpacity(valueForKey(attributeDict, "opacity"));
    const double x = std::strtod(valueForKey(attributeDict, "offsetx").c_str(), nullptr);
    const double y = std::strtod(valueForKey(attributeDict, "offsety").c_str(), nullptr);
    look.offset.x = (float)clampOffset(look.offset.x + clampOffset(x));
    look.offset.y = (float)clampOffset(look.offset.y + clampOffset(y));
    const std::string& tintText = valueForKey(attributeDict, "tintcolor");
    double tint[4];
    if (!tintText.empty() && !readTint(tintText, tint)) {
        leaveOut(Left::Tints, tintText);
    } else if (!tintText.empty()) {
        for (int i = 0; i < 4; ++i) look.tint[i] *= tint[i];
    }
    return look;
}

void CCTMXMapInfo::startGroup(const char** atts)
{
    m_vGroups.push_back(lookOf(atts));
}

void CCTMXMapInfo::startChunk(const char** atts)
{
    CCTMXLayerInfo* layer = static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject());
    if (!layer || !(m_nLayerAttribs & TMXLayerAttribBase64)) return;
    const Attributes attributeDict{atts};
    m_bChunkedData = true;
    m_sCurrentString.clear();
    m_bStoringCharacters = true;
    const long long x = readInt(valueForKey(attributeDict, "x"));
    const long long y = readInt(valueForKey(attributeDict, "y"));
    const long long w = readInt(valueForKey(attributeDict, "width"));
    const long long h = readInt(valueForKey(attributeDict, "height"));
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide) {
        fail("layer \"" + layer->m_sName + "\" has a chunk of a size out of range");
        return;
    }
    // Every chunk's cells are decoded, wherever they lie: they count
    // against the map's cells as a layer's do.
    if (w * h > m_limits.cells - m_uChunkCells) {
        char reason[160];
        std::snprintf(reason, sizeof(reason), "\" has chunks of more than the %lld cells a map may hold",
                      m_limits.cells);
        fail("layer \"" + layer->m_sName + reason);
        return;
    }
    m_uChunkCells += w * h;
    m_aChunk[0] = x;
    m_aChunk[1] = y;
    m_aChunk[2] = w;
    m_aChunk[3] = h;
}

void CCTMXMapInfo::endChunk()
{
    CCTMXLayerInfo* layer = static_cast<CCTMXLayerInfo*>(m_pLayers->lastObject());
    std::string text;
    text.swap(m_sCurrentString);
    if (!layer || !m_bChunkedData || m_aChunk[2] == 0 || m_aChunk[3] == 0) return;
    const long long x0 = m_aChunk[0], y0 = m_aChunk[1], w = m_aChunk[2], h = m_aChunk[3];
    m_aChunk[2] = m_aChunk[3] = 0;
    char what[160];
    std::snprintf(what, sizeof(what), "\" chunk at (%lld, %lld)", x0, y0);
    uint32_t* chunk = decodeCells(text, (unsigned long long)w, (unsigned long long)h,
                                  "layer \"" + layer->m_sName + what);
    if (!chunk) return;
    // The chunk's cells go into the layer's grid where they fall in it, a
    // later chunk's over an earlier one's; the tiles of cells past the
    // layer's edges are told once the map is read.
    const long long lw = (long long)layer->m_tLayerSize.width;
    const long long lh = (long long)layer->m_tLayerSize.height;
    if (!layer->m_pTiles && lw * lh > 0) {
        layer->m_pTiles = static_cast<uint32_t*>(std::calloc((size_t)(lw * lh), sizeof(uint32_t)));
        layer->m_bOwnTiles = true;
        if (!layer->m_pTiles) {
            std::free(chunk);
            fail("no memory for the GIDs of layer \"" + layer->m_sName + "\"");
            return;
        }
    }
    unsigned long long outside = 0;
    for (long long cy = 0; cy < h; ++cy) {
        for (long long cx = 0; cx < w; ++cx) {
            const uint32_t gid = chunk[cy * w + cx];
            const long long x = x0 + cx, y = y0 + cy;
            if (x >= 0 && y >= 0 && x < lw && y < lh) {
                layer->m_pTiles[y * lw + x] = gid;
            } else if (gid != 0) {
                ++outside;
            }
        }
    }
    std::free(chunk);
    if (outside) leaveOut(Left::ChunkTilesOutside, layer->m_sName, outside);
}

void CCTMXMapInfo::leaveOut(Left kind, const std::string& name, unsigned long long count)
{
    m_leftOut.add(kind, name, count);
}

void CCTMXMapInfo::tellLeftOut()
{
    // One line a kind for the whole map and its tileset files, however many
    // things of that kind it leaves out.
    static const char* const kTold[(size_t)Left::Count] = {
        "image layers are not drawn",
        "tiles with a picture of their own (a collection of images) are not drawn",
        "tiles' collision shapes are not read",
        "layers' CSV data is not read, the layers stay empty",
        "layers' XML tile data is not read, the layers stay empty",
        "layers' data does not decode, the layers stay empty",
        "layers' data does not inflate, the layers stay empty",
        "tiles of infinite-map chunks lie past their layer's cells and are not drawn",
        "tint colours are not read",
    };
    static const char* const kFirst[(size_t)Left::Count] = {
        "layer ", "in tileset ", "in tileset ", "layer ", "layer ", "layer ", "layer ", "in layer ", "",
    };
    const std::string& file = m_sTMXFileName.empty() ? std::string("from memory") : m_sTMXFileName;
    m_leftOut.tell([&](Left kind, unsigned long long count, const std::string& first) {
        CCLog("tile map %s: %llu %s (the first %s\"%s\")", file.c_str(), count, kTold[(size_t)kind],
              kFirst[(size_t)kind], first.c_str());
    });
}

void CCTMXMapInfo::endElement(void* ctx, const char* name)
{
    (void)ctx;
    if (!m_sError.empty() || !name || m_vOpen.empty()) return;
    const Element element = (Element)m_vOpen.back();
    m_vOpen.pop_back();
    if (element == Element::Tileset) {
        endTileset();
    } else if (element == Element::Data) {
        if (m_nLayerAttribs & TMXLayerAttribBase64) {
            endLayerData();
        }
        m_nLayerAttribs = TMXLayerAttribNone;
        m_bStoringCharacters = false;
        m_bChunkedData = false;
    } else if (element == Element::Chunk) {
        endChunk();
    } else if (element == Element::Group) {
        if (!m_vGroups.empty()) m_vGroups.pop_back();
    } else if (element == Element::Map || element == Element::Layer || element == Element::ObjectGroup ||
               element == Element::Object) {
        m_nParentElement = TMXPropertyNone;
    }
}

void CCTMXMapInfo::endTileset()
{
    CCTMXTilesetInfo* tileset = static_cast<CCTMXTilesetInfo*>(m_pTilesets->lastObject());
    const std::string name = tileset ? tileset->m_sName : std::string();
    if (m_uTileImages) leaveOut(Left::TileImages, name, m_uTileImages);
    if (m_uTileShapes) leaveOut(Left::TileShapes, name, m_uTileShapes);
    m_uTileImages = 0;
    m_uTileShapes = 0;
}

CCTMXMapInfo::Element CCTMXMapInfo::elementFor(const std::string& name, Element parent) const
{
    if (parent == Element::Skipped) return Element::Skipped;
    const bool inMap = parent == Element::Map || parent == Element::Group;
    if (name == "map") return parent == Element::None && m_uTilesetFileDepth == 0 ? Element::Map : Element::Skipped;
    if (name == "tileset") {
        // In the map, or the root of a tileset file the map names.
        const bool root = parent == Element::None && m_uTilesetFileDepth > 0;
        return parent == Element::Map || root ? Element::Tileset : Element::Skipped;
    }
    if (name == "tile") return parent == Element::Tileset ? Element::Tile : Element::Skipped;
    if (name == "image") {
        if (parent == Element::Tileset) return Element::Image;
        return parent == Element::Tile ? Element::TileImage : Element::Skipped;
    }
    if (name == "layer") return inMap ? Element::Layer : Element::Skipped;
    if (name == "data") return parent == Element::Layer ? Element::Data : Element::Skipped;
    if (name == "chunk") return parent == Element::Data ? Element::Chunk : Element::Skipped;
    if (name == "objectgroup") {
        if (inMap) return Element::ObjectGroup;
        return parent == Element::Tile ? Element::TileShapes : Element::Skipped;
    }
    if (name == "object") return parent == Element::ObjectGroup ? Element::Object : Element::Skipped;
    if (name == "polygon") return parent == Element::Object ? Element::Polygon : Element::Skipped;
    if (name == "properties") {
        const bool holds = parent == Element::Map || parent == Element::Layer || parent == Element::ObjectGroup ||
                           parent == Element::Object || parent == Element::Tile;
        return holds ? Element::Properties : Element::Skipped;
    }
    if (name == "property") return parent == Element::Properties ? Element::Property : Element::Skipped;
    if (name == "imagelayer") return inMap ? Element::ImageLayer : Element::Skipped;
    if (name == "group") return inMap ? Element::Group : Element::Skipped;
    return Element::Skipped;
}

void CCTMXMapInfo::textHandler(void* ctx, const char* ch, int len)
{
    (void)ctx;
    if (m_bStoringCharacters && ch && len > 0) {
        m_sCurrentString.append(ch, (size_t)len);
    }
}

}  // namespace basalt
