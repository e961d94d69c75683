// The TMX reader: map, tileset, layer and object records, properties,
// external tilesets, every layer encoding, maps as the common map editor
// saves them, and hostile documents that must be refused cleanly.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TileMapTestSupport.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/tilemaps/CCTMXObjectGroup.h"
#include "basalt/tilemaps/CCTMXXMLParser.h"
#include "support/LoggedLines.h"
#include "support/XmlParserWork.h"

using namespace basalt;
using namespace tilemaps_test;
using basalt::test::TempDir;

namespace {

// The map's bounds, the real ones but for the one set lower so that a small
// map reaches it.
CCTMXMapLimits limitsWith(size_t CCTMXMapLimits::*bound, size_t value)
{
    CCTMXMapLimits limits;
    limits.*bound = value;
    return limits;
}

class TMXMapInfoTest : public ::testing::Test
{
protected:
    void TearDown() override { basalt::test::drainAutoreleasePool(); }

    CCTMXMapInfo* load(const std::string& name, const std::string& text,
                       const CCTMXMapLimits& limits = CCTMXMapLimits())
    {
        EXPECT_TRUE(basalt::test::writeText(dir.file(name), text));
        return CCTMXMapInfo::formatWithTMXFile(dir.file(name).c_str(), limits);
    }
    // Loads the map; with a bound, it must be refused in one line naming
    // the file and the bound, else load without a line.
    CCTMXMapInfo* loadWithinBound(const std::string& name, const std::string& text, const char* bound,
                                  const CCTMXMapLimits& limits = CCTMXMapLimits())
    {
        EXPECT_TRUE(basalt::test::writeText(dir.file(name), text));
        return loadFileWithinBound(name, bound, limits);
    }
    // The same for a map already written.
    CCTMXMapInfo* loadFileWithinBound(const std::string& name, const char* bound,
                                      const CCTMXMapLimits& limits = CCTMXMapLimits())
    {
        CCTMXMapInfo* info = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { info = CCTMXMapInfo::formatWithTMXFile(dir.file(name).c_str(), limits); });
        EXPECT_EQ(info != nullptr, bound == nullptr);
        if (!bound) {
            EXPECT_TRUE(lines.empty());
        } else if (lines.size() != 1u) {
            ADD_FAILURE() << lines.size() << " lines";
        } else {
            EXPECT_NE(lines[0].find(dir.file(name)), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(bound), std::string::npos) << lines[0];
        }
        return info;
    }
    TempDir dir;
};

std::string stringFor(CCDictionary* dict, const std::string& key)
{
    CCString* s = dict ? dynamic_cast<CCString*>(dict->objectForKey(key)) : nullptr;
    return s ? s->getCString() : "<absent>";
}

// A map's body, and the bound that refuses it.
struct BodyCase
{
    const char* what;
    std::string body;
    const char* bound;  // nullptr: the map loads
};

CCTMXLayerInfo* layerAt(CCTMXMapInfo* info, unsigned i)
{
    return static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
}

TEST_F(TMXMapInfoTest, EveryEncodingDecodesToTheSameGIDs)
{
    const std::vector<uint32_t> gids = {1, 2, 3, 4, 0, 0x80000002u, 0x40000003u, 0x20000004u};
    for (Encoding enc : {Encoding::Base64, Encoding::Zlib, Encoding::Gzip}) {
        SCOPED_TRACE((int)enc);
        CCTMXMapInfo* info = load(
            "enc.tmx", mapDocument("orthogonal", 4, 2, 8, 8,
                                   tilesetElement("t", 1, 8, 8, "t.png") + layerElement("L", 4, 2, gids, enc)));
        ASSERT_NE(info, nullptr);
        CCTMXLayerInfo* layer = layerAt(info, 0);
        ASSERT_NE(layer->m_pTiles, nullptr);
        EXPECT_EQ(std::vector<uint32_t>(layer->m_pTiles, layer->m_pTiles + 8), gids);
    }
}

TEST_F(TMXMapInfoTest, OneLayersCompressionDoesNotCarryOverToTheNext)
{
    const std::vector<uint32_t> a = {1, 2, 3, 4}, b = {4, 3, 2, 1};
    CCTMXMapInfo* info = load("mixed.tmx", mapDocument("orthogonal", 2, 2, 8, 8,
                                                       tilesetElement("t", 1, 8, 8, "t.png") +
                                                           layerElement("zipped", 2, 2, a, Encoding::Gzip) +
                                                           layerElement("plain", 2, 2, b, Encoding::Base64) +
                                                           layerElement("zlib", 2, 2, a, Encoding::Zlib)));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(layerAt(info, 1)->m_pTiles, layerAt(info, 1)->m_pTiles + 4), b);
    EXPECT_EQ(std::vector<uint32_t>(layerAt(info, 2)->m_pTiles, layerAt(info, 2)->m_pTiles + 4), a);
}

TEST_F(TMXMapInfoTest, MapTilesetLayerAndObjectRecords)
{
    std::string body =
        "<properties><property name=\"music\" value=\"sea.ogg\"/></properties>\n"
        "<tileset name=\"ground\" firstgid=\"1\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\" margin=\"1\">"
        "<image source=\"ground.png\"/>"
        "<tile id=\"3\"><properties><property name=\"solid\" value=\"yes\"/></properties></tile></tileset>\n" +
        layerElement("half", 10, 10, std::vector<uint32_t>(100, 1), Encoding::Base64, " opacity=\"0.5\"") +
        "<property name=\"dropped\" value=\"1\"/>\n" +
        layerElement("hidden", 10, 10, std::vector<uint32_t>(100, 0), Encoding::Base64,
                     " visible=\"0\" x=\"1\" y=\"2\"") +
        "<objectgroup name=\"things\">"
        "<properties><property name=\"kind\" value=\"spawn\"/></properties>"
        "<object name=\"door\" type=\"exit\" x=\"10\" y=\"20\" width=\"40\" height=\"30\">"
        "<properties><property name=\"to\" value=\"level2\"/></properties></object>"
        "<object name=\"hill\" x=\"5\" y=\"6\"><polygon points=\"0,0 32,0 32,-16\"/></object>"
        "</objectgroup>\n";
    CCTMXMapInfo* info = load("maps_level.tmx", mapDocument("orthogonal", 10, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);

    EXPECT_EQ(info->getOrientation(), CCTMXOrientationOrtho);
    EXPECT_EQ(info->getMapSize().width, 10);
    EXPECT_EQ(info->getTileSize().height, 32);
    EXPECT_EQ(stringFor(info->getProperties(), "music"), "sea.ogg");
    EXPECT_EQ(stringFor(info->getProperties(), "dropped"), "<absent>");

    ASSERT_EQ(info->getTilesets()->count(), 1u);
    CCTMXTilesetInfo* ts = static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    EXPECT_EQ(ts->m_sName, "ground");
    EXPECT_EQ(ts->m_uSpacing, 2u);
    EXPECT_EQ(ts->m_uMargin, 1u);
    // The image sits beside the map.
    EXPECT_EQ(ts->m_sSourceImage, dir.path() + "/ground.png");
    CCDictionary* tileProps = static_cast<CCDictionary*>(info->getTileProperties()->objectForKey((intptr_t)4));
    EXPECT_EQ(stringFor(tileProps, "solid"), "yes");

    ASSERT_EQ(info->getLayers()->count(), 2u);
    EXPECT_EQ(layerAt(info, 0)->m_cOpacity, 127);
    EXPECT_TRUE(layerAt(info, 0)->m_bVisible);
    EXPECT_EQ(layerAt(info, 1)->m_cOpacity, 255);
    EXPECT_FALSE(layerAt(info, 1)->m_bVisible);
    EXPECT_EQ(layerAt(info, 1)->m_tOffset.x, 1);
    EXPECT_EQ(layerAt(info, 1)->m_tOffset.y, 2);

    ASSERT_EQ(info->getObjectGroups()->count(), 1u);
    CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    EXPECT_STREQ(group->getGroupName(), "things");
    EXPECT_EQ(stringFor(group->getProperties(), "kind"), "spawn");
    CCDictionary* door = group->objectNamed("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(stringFor(door, "type"), "exit");
    EXPECT_EQ(stringFor(door, "x"), "10");
    // Flipped to a bottom-left origin: 320 - 20 - 30.
    EXPECT_EQ(stringFor(door, "y"), "270");
    EXPECT_EQ(stringFor(door, "to"), "level2");
    EXPECT_EQ(stringFor(door, "gid"), "");

    CCDictionary* hill = group->objectNamed("hill");
    ASSERT_NE(hill, nullptr);
    CCArray* points = dynamic_cast<CCArray*>(hill->objectForKey(std::string("points")));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 3u);
    CCDictionary* last = static_cast<CCDictionary*>(points->objectAtIndex(2));
    EXPECT_EQ(stringFor(last, "x"), "32");
    EXPECT_EQ(stringFor(last, "y"), "-16");
}

TEST_F(TMXMapInfoTest, ExternalTilesetTakesTheMapsFirstGIDAndItsOwnFolder)
{
    ASSERT_EQ(mkdir(dir.file("sets").c_str(), 0755), 0);
    ASSERT_TRUE(basalt::test::writeText(
        dir.file("sets/forest.tsx"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset name=\"forest\" firstgid=\"99\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" columns=\"2\">"
        "<image source=\"forest.png\" width=\"32\" height=\"32\"/>"
        "<tile id=\"1\"><properties><property name=\"tree\" value=\"oak\"/></properties></tile></tileset>\n"));
    CCTMXMapInfo* info = load("ext.tmx", mapDocument("orthogonal", 2, 1, 16, 16,
                                                     tilesetElement("a", 1, 16, 16, "a.png") +
                                                         "<tileset firstgid=\"5\" source=\"sets/forest.tsx\"/>\n" +
                                                         layerElement("L", 2, 1, {1, 5})));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    CCTMXTilesetInfo* ts = static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(1));
    EXPECT_EQ(ts->m_sName, "forest");
    EXPECT_EQ(ts->m_uFirstGid, 5u);
    EXPECT_EQ(ts->m_sSourceImage, dir.path() + "/sets/forest.png");
    CCDictionary* props = static_cast<CCDictionary*>(info->getTileProperties()->objectForKey((intptr_t)6));
    EXPECT_EQ(stringFor(props, "tree"), "oak");
}

TEST_F(TMXMapInfoTest, RectForGIDIgnoresFlagsAndHonoursSpacingAndMargin)
{
    CCTMXTilesetInfo ts;
    ts.m_uFirstGid = 1;
    ts.m_tTileSize = CCSize(32, 32);
    ts.m_tImageSize = CCSize(128, 128);
    CCRect r = ts.rectForGID(6);
    EXPECT_TRUE(r.equals(CCRect(32, 32, 32, 32)));
    EXPECT_TRUE(ts.rectForGID(6 | kCCTMXTileHorizontalFlag).equals(r));

    ts.m_uSpacing = 2;
    ts.m_uMargin = 1;
    ts.m_tImageSize = CCSize(1 + 32 + 2 + 32 + 1, 68);
    EXPECT_TRUE(ts.rectForGID(2).equals(CCRect(35, 1, 32, 32)));
    EXPECT_TRUE(ts.rectForGID(3).equals(CCRect(1, 35, 32, 32)));

    // Without a column the local id is the column itself.
    ts.m_tImageSize = CCSize(0, 0);
    EXPECT_TRUE(ts.rectForGID(3).origin.equals(CCPoint(1 + 2 * 34, 1)));
}

// The shape of a map as the common map editor writes it: version and
// editor attributes, ids, an external tileset with counts and image sizes,
// float object coordinates, typed properties, zlib data.
TEST_F(TMXMapInfoTest, MapsSavedByTheMapEditorLoad)
{
    ASSERT_TRUE(basalt::test::writeText(
        dir.file("terrain.tsx"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset version=\"1.10\" tiledversion=\"1.10.2\" name=\"terrain\" tilewidth=\"8\" tileheight=\"8\" "
        "tilecount=\"4\" columns=\"2\">\n <image source=\"terrain.png\" width=\"16\" height=\"16\"/>\n"
        " <tile id=\"0\">\n  <properties>\n   <property name=\"walkable\" type=\"bool\" value=\"true\"/>\n"
        "  </properties>\n </tile>\n</tileset>\n"));
    std::string doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
        "width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"3\" "
        "nextobjectid=\"2\">\n"
        " <editorsettings>\n  <export target=\"level.tmx\" format=\"tmx\"/>\n </editorsettings>\n"
        " <properties>\n  <property name=\"title\" value=\"Meadow\"/>\n"
        "  <property name=\"note\">two\nlines</property>\n </properties>\n"
        " <tileset firstgid=\"1\" source=\"terrain.tsx\"/>\n"
        " <layer id=\"1\" name=\"Tile Layer 1\" width=\"2\" height=\"2\">\n  " +
        dataElement({1, 2, 3, 4}, Encoding::Zlib) +
        "\n </layer>\n"
        " <objectgroup id=\"2\" name=\"Object Layer 1\">\n"
        "  <object id=\"1\" name=\"start\" type=\"spawn\" x=\"4.5\" y=\"3.25\" width=\"2\" height=\"2\">\n"
        "   <properties><property name=\"lives\" type=\"int\" value=\"3\"/></properties>\n"
        "  </object>\n"
        "  <object id=\"2\" x=\"1\" y=\"1\"><point/></object>\n"
        "  <object id=\"3\" x=\"0\" y=\"0\"><polyline points=\"0,0 4,4\"/></object>\n"
        " </objectgroup>\n"
        "</map>\n";
    CCTMXMapInfo* info = load("level.tmx", doc);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(stringFor(info->getProperties(), "title"), "Meadow");
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    EXPECT_EQ(static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0))->m_uFirstGid, 1u);
    ASSERT_NE(layerAt(info, 0)->m_pTiles, nullptr);
    EXPECT_EQ(layerAt(info, 0)->m_pTiles[3], 4u);
    CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    ASSERT_EQ(group->getObjects()->count(), 3u);
    CCDictionary* start = group->objectNamed("start");
    EXPECT_EQ(stringFor(start, "x"), "4");
    EXPECT_EQ(stringFor(start, "y"), "11");
    EXPECT_EQ(stringFor(start, "lives"), "3");
}

// Each such layer is told in one line; what its data holds is not taken
// (its cells once replaced the properties of the tileset's first tile).
TEST_F(TMXMapInfoTest, LayerDataInTileOrCSVFormLeavesTheLayerEmpty)
{
    const std::string tileset =
        "<tileset name=\"t\" firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/>"
        "<tile id=\"0\"><properties><property name=\"solid\" value=\"yes\"/></properties></tile></tileset>\n";
    CCTMXMapInfo* info = nullptr;
    const std::vector<std::string> lines = basalt::test::loggedLines([&] {
        info = load("csv.tmx",
                    mapDocument("orthogonal", 2, 1, 8, 8,
                                tileset + "<layer name=\"c\" width=\"2\" height=\"1\">"
                                          "<data encoding=\"csv\">1,2<tile/></data></layer>"
                                          "<layer name=\"x\" width=\"2\" height=\"1\"><data>"
                                          "<tile gid=\"1\"/><tile gid=\"2\"/></data></layer>"
                                          "<layer name=\"e\" width=\"2\" height=\"1\"><data encoding=\"\">"
                                          "<tile gid=\"1\"/><property name=\"p\" value=\"1\"/></data></layer>"));
    });
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers()->count(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(layerAt(info, i)->m_pTiles, nullptr) << i;
    // One line a kind: the CSV layer, and the two in the XML tile form.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("1 layers' CSV data is not read, the layers stay empty (the first layer \"c\")"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("2 layers' XML tile data is not read, the layers stay empty (the first layer \"x\")"),
              std::string::npos)
        << lines[1];
    CCDictionary* tile = static_cast<CCDictionary*>(info->getTileProperties()->objectForKey((intptr_t)1));
    EXPECT_EQ(stringFor(tile, "solid"), "yes");
    EXPECT_EQ(stringFor(layerAt(info, 2)->getProperties(), "p"), "<absent>");
}

// A layer in the XML tile form, one element a cell, is not read: its cells
// are cut before the parser sees them and cost no element of the map's
// bound, only a scan of their bytes. Counted, they refused a 256 x 256
// layer whole.
TEST_F(TMXMapInfoTest, ALayerInTheXmlTileFormCostsNoElementsOfTheMap)
{
    // As the editor writes it: a line a cell.
    const std::string map = mapDocument(
        "orthogonal", 256, 256, 8, 8,
        tilesetElement("t", 1, 8, 8, "t.png") + " <layer name=\"cells\" width=\"256\" height=\"256\">\n  <data>\n" +
            basalt::test::repeated("   <tile gid=\"1\"/>\n", 256 * 256) + "  </data>\n </layer>\n");
    // The map's bound, and one of the five elements left once the cells are
    // cut (map, tileset, image, layer and data).
    for (const CCTMXMapLimits& limits : {CCTMXMapLimits(), limitsWith(&CCTMXMapLimits::elements, 5)}) {
        SCOPED_TRACE(limits.elements);
        CCTMXMapInfo* info = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { info = load("cells.tmx", map, limits); });
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->getLayers()->count(), 1u);
        EXPECT_EQ(layerAt(info, 0)->m_pTiles, nullptr);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(
            lines[0].find("1 layers' XML tile data is not read, the layers stay empty (the first layer \"cells\")"),
            std::string::npos)
            << lines[0];
    }
    loadWithinBound("cells.tmx", map, "past the 4 elements", limitsWith(&CCTMXMapLimits::elements, 4));
}

// 16,000 objects of three properties each, as the editor writes them: 80,003
// elements, which the 64 Ki elements once counted over the whole document
// refused, though each object and each property is within its bound.
TEST_F(TMXMapInfoTest, SixteenThousandObjectsOfThreePropertiesEachRead)
{
    const std::string object = "  <object name=\"o\" x=\"8\" y=\"8\">\n   <properties>\n"
                               "    <property name=\"hp\" type=\"int\" value=\"3\"/>\n"
                               "    <property name=\"kind\" value=\"coin\"/>\n"
                               "    <property name=\"solid\" type=\"bool\" value=\"true\"/>\n"
                               "   </properties>\n  </object>\n";
    CCTMXMapInfo* info = loadWithinBound(
        "objects.tmx",
        mapDocument("orthogonal", 1, 1, 8, 8,
                    " <objectgroup name=\"g\">\n" + basalt::test::repeated(object, 16000) + " </objectgroup>\n"),
        nullptr);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getObjectGroups()->count(), 1u);
    CCArray* objects = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0))->getObjects();
    ASSERT_EQ(objects->count(), 16000u);
    // Each holds its seven records (name, type, x, y, width, height, gid)
    // and its three properties.
    for (unsigned i = 0; i < objects->count(); ++i) {
        ASSERT_EQ(static_cast<CCDictionary*>(objects->objectAtIndex(i))->count(), 10u) << i;
    }
    CCDictionary* last = static_cast<CCDictionary*>(objects->lastObject());
    EXPECT_EQ(stringFor(last, "hp") + stringFor(last, "kind") + stringFor(last, "solid"), "3cointrue");
}

// One object past the bound is refused in one line naming the object bound,
// whatever else the map holds: of three properties each, 16,385 objects
// were refused for their elements instead.
TEST_F(TMXMapInfoTest, AMapOneObjectPastTheBoundIsRefusedForIt)
{
    const std::string object = "<object x=\"1\" y=\"2\"><properties><property name=\"a\"/><property name=\"b\"/>"
                               "<property name=\"c\"/></properties></object>";
    auto objects = [](const std::string& unit, size_t count) {
        return mapDocument("orthogonal", 1, 1, 8, 8,
                           "<objectgroup name=\"g\">" + basalt::test::repeated(unit, count) + "</objectgroup>");
    };
    // The real object, element and record bounds over 256: 65 objects of
    // three properties each, 328 elements and 196 records, stand to these
    // as 16,385 such objects (81,928 elements, 49,156 records) stand to the
    // real ones.
    CCTMXMapLimits scaled;
    scaled.objects = 16384 / 256;
    scaled.elements = 262144 / 256;
    scaled.records = 65536 / 256;
    loadWithinBound("objects.tmx", objects(object, 64), nullptr, scaled);
    loadWithinBound("objects.tmx", objects(object, 65), "is one more than the 64 objects a map may hold", scaled);
    // The real bound, the one map at its size.
    loadWithinBound("objects.tmx", objects("<object/>", 16385), "is one more than the 16384 objects a map may hold");
}

// A map keeps at most 64 Ki properties, tileset tiles and object groups,
// counted as they are read, wherever they are; one more is refused in one
// line naming the file, the record and the bound. Properties the reader
// drops (of no map, layer, group, object or tile) cost nothing kept.
TEST_F(TMXMapInfoTest, MapsPastTheRecordBoundAreRefused)
{
    auto properties = [](size_t count) {
        return "<properties>" + basalt::test::repeated("<property name=\"p\"/>", count) + "</properties>\n";
    };
    auto groups = [](size_t count, size_t propertiesEach) {
        return basalt::test::repeated("<objectgroup name=\"g\"><properties>" +
                                          basalt::test::repeated("<property name=\"q\"/>", propertiesEach) +
                                          "</properties><object/></objectgroup>",
                                      count);
    };
    auto tiles = [](int count) {
        std::string body = "<tileset name=\"many\" firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">";
        for (int i = 0; i < count; ++i) body += "<tile id=\"" + std::to_string(i) + "\"/>";
        return body + "</tileset>\n";
    };
    const std::string layer = "<layer name=\"L\" width=\"1\" height=\"1\">" + properties(2) + "</layer>\n";
    const BodyCase cases[] = {
        {"64 properties of the map", properties(64), nullptr},
        {"65 properties of the map", properties(65), "property \"p\" is one more than the 64 properties"},
        {"64 in all", properties(10) + tiles(20) + layer + groups(8, 3), nullptr},
        {"65 in all, the last a tile", properties(10) + groups(8, 3) + layer + tiles(21),
         "tile of tileset \"many\" is one more than the 64 properties, tileset tiles and object groups"},
        {"65 in all, the last an object group", properties(10) + tiles(20) + layer + groups(9, 3),
         "object group \"g\" is one more than the 64"},
        {"dropped properties",
         properties(10) + groups(1, 0) + "<tileset name=\"d\" firstgid=\"1\">" + properties(1000) + "</tileset>",
         nullptr},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadWithinBound("records.tmx", mapDocument("orthogonal", 1, 1, 8, 8, c.body), c.bound,
                        limitsWith(&CCTMXMapLimits::records, 64));
    }
    // The real bound, the one case at its size.
    loadWithinBound("records.tmx", mapDocument("orthogonal", 1, 1, 8, 8, properties(65537)),
                    "is one more than the 65536 properties, tileset tiles and object groups a map may hold");
}

struct HostileCase
{
    const char* what;
    std::string document;
};

TEST_F(TMXMapInfoTest, HostileDocumentsAreRefused)
{
    const std::string ts = tilesetElement("t", 1, 8, 8, "t.png");
    std::vector<unsigned char> threeGids = gidBytes({1, 2, 3});
    std::vector<HostileCase> cases = {
        {"data shorter than width x height",
         mapDocument("orthogonal", 2, 2, 8, 8, ts + layerElement("L", 2, 2, {1, 2, 3}))},
        {"data longer than width x height",
         mapDocument("orthogonal", 2, 2, 8, 8, ts + layerElement("L", 2, 2, {1, 2, 3, 4, 5}))},
        {"compressed data shorter",
         mapDocument("orthogonal", 2, 2, 8, 8, ts + layerElement("L", 2, 2, {1, 2, 3}, Encoding::Zlib))},
        {"gzip data longer",
         mapDocument("orthogonal", 1, 1, 8, 8, ts + layerElement("L", 1, 1, {1, 2}, Encoding::Gzip))},
        {"odd byte count", mapDocument("orthogonal", 1, 1, 8, 8,
                                       ts +
                                           "<layer name=\"L\" width=\"1\" height=\"1\">"
                                           "<data encoding=\"base64\">" +
                                           basalt::test::base64Encode({1, 0, 0}) + "</data></layer>")},
        {"unknown orientation", mapDocument("staggered", 1, 1, 8, 8, ts)},
        {"no orientation", "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>"},
        {"unknown encoding", mapDocument("orthogonal", 1, 1, 8, 8,
                                         ts + "<layer name=\"L\" width=\"1\" height=\"1\">"
                                              "<data encoding=\"rot13\">AQAAAA==</data></layer>")},
        {"unknown compression",
         mapDocument("orthogonal", 1, 1, 8, 8,
                     ts + "<layer name=\"L\" width=\"1\" height=\"1\">"
                          "<data encoding=\"base64\" compression=\"zstd\">AQAAAA==</data></layer>")},
        {"negative layer size",
         mapDocument("orthogonal", 1, 1, 8, 8, ts + "<layer name=\"L\" width=\"-4\" height=\"2\"/>")},
        {"huge layer",
         mapDocument("orthogonal", 1, 1, 8, 8, ts + "<layer name=\"L\" width=\"60000\" height=\"60000\"/>")},
        {"tileset that names the map",
         mapDocument("orthogonal", 1, 1, 8, 8, "<tileset firstgid=\"1\" source=\"hostile.tmx\"/>")},
        {"missing external tileset",
         mapDocument("orthogonal", 1, 1, 8, 8, "<tileset firstgid=\"1\" source=\"nowhere.tsx\"/>")},
        {"not a map", "<tileset name=\"x\"/>"},
        {"malformed XML", mapDocument("orthogonal", 1, 1, 8, 8, ts + "<layer name=\"L\">")},
        {"truncated document", mapDocument("orthogonal", 1, 1, 8, 8, ts).substr(0, 90)},
        {"a layer of 20,000 attributes", mapDocument(
                                             "orthogonal", 1, 1, 8, 8,
                                             ts +
                                                 [] {
                                                     std::string layer = "<layer name=\"L\" width=\"1\" height=\"1\"";
                                                     for (int i = 0; i < 20000; ++i)
                                                         layer += " x" + std::to_string(i) + "=\"\"";
                                                     return layer + "/>";
                                                 }())},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load("hostile.tmx", c.document), nullptr);
    }
}

// An element of very many attributes costs the parser quadratic time,
// and the parser reads an end tag's attributes as a start tag's ("</x/>"
// is an empty element): past 256 on one tag, wherever it stands, the map
// is refused before it is parsed, in one line naming it and the bound.
TEST_F(TMXMapInfoTest, ATagOfTooManyAttributesIsRefusedInOneLine)
{
    using basalt::test::emptyAttributes;
    const std::string ts = tilesetElement("t", 1, 8, 8, "t.png");
    const std::string layer = layerElement("L", 1, 1, {1});
    // A map of one tile whose text `from` is replaced by `to`.
    auto map = [&](const std::string& from, const std::string& to) {
        std::string text = mapDocument("orthogonal", 1, 1, 8, 8, ts + layer);
        text.replace(text.rfind(from), from.size(), to);
        return text;
    };
    const char* const bound = "more than 256 attributes";
    const BodyCase cases[] = {
        {"the map's start tag", map("<map ", "<map" + emptyAttributes(300) + " "), bound},
        {"the map's end tag", map("</map>", "</map" + emptyAttributes(300) + ">"), bound},
        {"in single quotes", map("</map>", "</map" + emptyAttributes(300, '\'') + ">"), bound},
        {"after a '>' in quotes", map("</map>", "</map q='>'" + emptyAttributes(300) + ">"), bound},
        {"a layer's end tag", map("</layer>", "</layer" + emptyAttributes(300) + ">"), bound},
        {"layer data's end tag", map("</data>", "</data" + emptyAttributes(300) + ">"), bound},
        {"an end tag kept as an empty element", map("</map>", "</a" + emptyAttributes(300) + "/></map>"), bound},
        {"256 on the map's end tag", map("</map>", "</map" + emptyAttributes(256) + ">"), nullptr},
        {"256 on an end tag kept", map("</map>", "</a" + emptyAttributes(256) + "/></map>"), nullptr},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadWithinBound("wide.tmx", c.body, c.bound);
    }
}

// Compressed layer data is inflated no further than the 4 bytes a cell its
// layer needs: a few kilobytes that would inflate to megabytes stop there,
// and the map is refused with one line saying so.
TEST_F(TMXMapInfoTest, LayerDataInflatingPastItsCellsStopsThere)
{
    struct Case
    {
        int w, h, windowBits;
        const char* compression;
    };
    const Case cases[] = {{1, 1, 15, "zlib"}, {1, 1, 31, "gzip"}, {3, 2, 15, "zlib"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " " << c.compression);
        const std::string doc = mapDocument(
            "orthogonal", c.w, c.h, 8, 8,
            tilesetElement("t", 1, 8, 8, "t.png") + "<layer name=\"L\" width=\"" + std::to_string(c.w) +
                "\" height=\"" + std::to_string(c.h) + "\"><data encoding=\"base64\" compression=\"" + c.compression +
                "\">" + base64Encode(basalt::test::deflatedZeros(8 << 20, c.windowBits)) + "</data></layer>");
        CCTMXMapInfo* info = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines([&] { info = load("bomb.tmx", doc); });
        EXPECT_EQ(info, nullptr);
        ASSERT_EQ(lines.size(), 1u);
        const std::string bound = "more than the " + std::to_string(c.w * c.h * 4) + " bytes";
        EXPECT_NE(lines[0].find(bound), std::string::npos) << lines[0];
    }
}

// A map holds at most 256 layers and 1 Mi cells over all of them; one past
// either is refused with one line, before any layer's data is read.
TEST_F(TMXMapInfoTest, MapsPastTheLayerOrCellBoundAreRefused)
{
    auto layers = [](int count, int w, int h) {
        std::string body;
        for (int i = 0; i < count; ++i)
            body += "<layer name=\"L" + std::to_string(i) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
                    std::to_string(h) + "\"/>\n";
        return body;
    };
    struct Case
    {
        const char* what;
        std::string body;
        bool loads;
    };
    const Case cases[] = {
        {"256 layers", layers(256, 1, 1), true},
        {"257 layers", layers(257, 1, 1), false},
        {"one layer of 1 Mi cells", layers(1, 1024, 1024), true},
        {"1 Mi cells and one more", layers(1, 1024, 1024) + layers(1, 1, 1), false},
        {"two layers of 512 Ki cells", layers(2, 1024, 512), true},
        {"three layers of 512 Ki cells", layers(3, 1024, 512), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCTMXMapInfo* info = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { info = load("many.tmx", mapDocument("orthogonal", 1, 1, 8, 8, c.body)); });
        EXPECT_EQ(info != nullptr, c.loads);
        EXPECT_EQ(lines.size(), c.loads ? 0u : 1u);
    }
}

// A map holds at most so many tilesets (1024), objects over its object
// groups (16 Ki) and points over its polygons (64 Ki); one past any bound is
// refused with one line naming the file and the bound, as soon as the reader
// meets it (a few megabytes of objects or points would otherwise take
// gigabytes). The bounds are set lower here: the rule is the same.
TEST_F(TMXMapInfoTest, MapsPastTheTilesetObjectOrPointBoundAreRefused)
{
    auto tilesets = [](int count) {
        std::string body;
        for (int i = 0; i < count; ++i) body += tilesetElement("t" + std::to_string(i), 1 + 4 * i, 8, 8, "t.png");
        return body;
    };
    auto objects = [](int count) {
        std::string body = "<objectgroup name=\"g\">";
        for (int i = 0; i < count; ++i) body += "<object x=\"1\" y=\"2\"/>";
        return body + "</objectgroup>\n";
    };
    // Polygons of the given numbers of points, one object each.
    auto polygons = [](std::vector<int> counts) {
        std::string body = "<objectgroup name=\"p\">";
        for (int count : counts) {
            std::string points = "0,0";
            for (int i = 1; i < count; ++i) points += " " + std::to_string(i) + ",1";
            body += "<object x=\"0\" y=\"0\"><polygon points=\"" + points + "\"/></object>";
        }
        return body + "</objectgroup>\n";
    };
    CCTMXMapLimits limits;
    limits.tilesets = 16;
    limits.objects = 32;
    limits.polygonPoints = 64;
    const BodyCase cases[] = {
        {"16 tilesets", tilesets(16), nullptr},
        {"17 tilesets", tilesets(17), "16 tilesets"},
        {"16 tilesets and a tileset file", tilesets(16) + "<tileset firstgid=\"9999\" source=\"more.tsx\"/>",
         "16 tilesets"},
        {"32 objects", objects(16) + objects(16), nullptr},
        {"32 objects and one more", objects(16) + objects(17), "32 objects"},
        {"a polygon of 64 points", polygons({64}), nullptr},
        {"a polygon of 64 points and one more", polygons({65}), "64 polygon points"},
        {"polygons of 64 points and one more in all", polygons({3, 58, 4}), "64 polygon points"},
    };
    ASSERT_TRUE(basalt::test::writeText(dir.file("more.tsx"), tilesetElement("more", 1, 8, 8, "t.png")));
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.what);
        loadWithinBound("many.tmx", mapDocument("orthogonal", 1, 1, 8, 8, c.body), c.bound, limits);
    }
}

// Every tileset reference counts against the map's tileset bound, each time
// it is met. A tileset file's tileset is its root, so tileset files no longer
// fan out into one another (eight references a file, four levels deep, was
// 4,096 reads of the last from 2 KB of files).
// A file named twice is read once and still gives both tilesets, and the
// tileset a file holds for its reference is not counted a second time.
TEST_F(TMXMapInfoTest, TilesetReferencesCountEveryTimeTheyAreMet)
{
    auto references = [](const std::string& file, int count) {
        std::string body;
        for (int i = 0; i < count; ++i)
            body += "<tileset firstgid=\"" + std::to_string(1 + i) + "\" source=\"" + file + "\"/>";
        return body;
    };
    for (int level = 1; level <= 4; ++level)
        ASSERT_TRUE(
            basalt::test::writeText(dir.file("fan" + std::to_string(level) + ".tsx"),
                                    "<t>" + references("fan" + std::to_string(level + 1) + ".tsx", 8) + "</t>"));
    ASSERT_TRUE(basalt::test::writeText(dir.file("fan5.tsx"), "<t/>"));
    ASSERT_TRUE(basalt::test::writeText(dir.file("one.tsx"), tilesetElement("one", 1, 8, 8, "t.png")));
    // The bound set lower: the rule is the same.
    CCTMXMapLimits limits;
    limits.tilesets = 16;
    std::string inline15;
    for (int i = 0; i < 15; ++i) inline15 += tilesetElement("t" + std::to_string(i), 100 + i, 8, 8, "t.png");
    struct Case
    {
        const char* what;
        std::string body;
        size_t tilesets;    // when the map loads
        const char* bound;  // nullptr: the map loads
    };
    const Case cases[] = {
        // A tileset file's tileset is its root: references standing under
        // another root are no tileset's and are not followed.
        {"tileset files fanning out", references("fan1.tsx", 1), 0, nullptr},
        {"one tileset file named twice", references("one.tsx", 2), 2, nullptr},
        {"one tileset file named 16 times", references("one.tsx", 16), 16, nullptr},
        {"one tileset file named 17 times", references("one.tsx", 17), 0, "16 tilesets"},
        {"15 inline tilesets and a tileset file", inline15 + references("one.tsx", 1), 16, nullptr},
        {"15 inline tilesets and two tileset files", inline15 + references("one.tsx", 2), 0, "16 tilesets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCTMXMapInfo* info = loadWithinBound("fan.tmx", mapDocument("orthogonal", 1, 1, 8, 8, c.body), c.bound, limits);
        if (!info) continue;
        ASSERT_EQ(info->getTilesets()->count(), c.tilesets);
        if (!c.tilesets) continue;
        // Each reference gives its own first GID to the tileset it reads.
        CCTMXTilesetInfo* last = static_cast<CCTMXTilesetInfo*>(info->getTilesets()->lastObject());
        EXPECT_EQ(last->m_sName, "one");
        EXPECT_EQ(last->m_sSourceImage, dir.file("t.png"));
    }
    CCTMXMapInfo* twice = load("twice.tmx", mapDocument("orthogonal", 1, 1, 8, 8, references("one.tsx", 2)));
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(static_cast<CCTMXTilesetInfo*>(twice->getTilesets()->objectAtIndex(0))->m_uFirstGid, 1u);
    EXPECT_EQ(static_cast<CCTMXTilesetInfo*>(twice->getTilesets()->objectAtIndex(1))->m_uFirstGid, 2u);
}

// Rewrites its tileset file just before the map names it a second time:
// what the second tileset holds tells whether the file was read again.
class RewritingMapInfo : public CCTMXMapInfo
{
public:
    RewritingMapInfo(std::string file, std::string text)
        : m_file(std::move(file))
        , m_text(std::move(text))
    {
    }
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        bool reference = false;
        for (const char** a = atts; std::string(name) == "tileset" && a && *a; a += 2)
            reference = reference || std::string(*a) == "source";
        if (reference && ++m_references == 2) {
            EXPECT_TRUE(basalt::test::writeText(m_file, m_text));
        }
        CCTMXMapInfo::startElement(ctx, name, atts);
    }
    // Whether the text of any tileset file is still held.
    bool holdsTilesetText() const { return !m_tilesetFiles.empty(); }

private:
    std::string m_file;
    std::string m_text;
    int m_references = 0;
};

// A map given in memory reads a tileset file it names several times once,
// as a map read from a file does, lets its text go once the map is read,
// and names that file (not the map) when the file is refused.
TEST_F(TMXMapInfoTest, TilesetFilesOfAMapInMemoryAreReadOnceAndNamedInTheirErrors)
{
    const std::string reference = "<tileset firstgid=\"1\" source=\"one.tsx\"/>";
    const std::string map = mapDocument("orthogonal", 1, 1, 8, 8, reference + reference + reference);
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "in memory" : "from a file");
        ASSERT_TRUE(basalt::test::writeText(dir.file("one.tsx"), tilesetElement("one", 1, 8, 8, "t.png")));
        ASSERT_TRUE(basalt::test::writeText(dir.file("reread.tmx"), map));
        RewritingMapInfo* info = new RewritingMapInfo(dir.file("one.tsx"), tilesetElement("two", 1, 8, 8, "t.png"));
        const std::vector<std::string> lines = basalt::test::loggedLines([&] {
            EXPECT_TRUE(inMemory ? info->initWithXML(map.c_str(), dir.path().c_str())
                                 : info->initWithTMXFile(dir.file("reread.tmx").c_str()));
        });
        EXPECT_TRUE(lines.empty());
        ASSERT_EQ(info->getTilesets()->count(), 3u);
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i))->m_sName, "one") << i;
        }
        EXPECT_FALSE(info->holdsTilesetText());
        info->release();
    }

    ASSERT_TRUE(basalt::test::writeText(dir.file("bad.tsx"), "<tileset name=\"bad\""));
    const std::string bad = mapDocument("orthogonal", 1, 1, 8, 8, "<tileset firstgid=\"1\" source=\"bad.tsx\"/>");
    const std::vector<std::string> lines = basalt::test::loggedLines(
        [&] { EXPECT_EQ(CCTMXMapInfo::formatWithXML(bad.c_str(), dir.path().c_str()), nullptr); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("tileset file " + dir.file("bad.tsx") + ":"), std::string::npos) << lines[0];
}

// A map and its tileset files hold at most 256 Ki elements, 256 Ki other
// nodes (texts, comments...) and 16 MiB of text together, each tileset file
// counted every time it is read, checked before the parser builds a
// document of them: elements the reader skips cost the parser's document
// all the same (300,000 empty object groups, 4.2 MB, once took 295 MB). A
// file past 16 MiB is refused unread. Each bound is set lower where a case
// is about the rule rather than the real figure: one case of each stands
// at the real bound (the nodes' in tests/support/XmlNodeBoundTest.cpp).
TEST_F(TMXMapInfoTest, MapsPastTheElementOrByteBoundAreRefusedBeforeTheyAreParsed)
{
    // The map element and its newline-separated body: n elements in all.
    auto elements = [](size_t n, const std::string& unit) { return basalt::test::repeated(unit, n - 1); };
    const std::string header = mapDocument("orthogonal", 1, 1, 8, 8, "");
    const size_t headerBytes = header.size();
    // Padding in a comment, which holds no element: a map of exactly n bytes.
    auto bytes = [&](size_t n) {
        return mapDocument("orthogonal", 1, 1, 8, 8, "<!--" + std::string(n - headerBytes - 7, 'x') + "-->");
    };
    ASSERT_TRUE(basalt::test::writeText(dir.file("half.tsx"), "<t>" + basalt::test::repeated("<a/>", 511) + "</t>"));
    const std::string halfReference = "<tileset firstgid=\"1\" source=\"half.tsx\"/>";
    // 24 KiB of text in one tileset, of 64 KiB: read once, parsed at every
    // reference.
    ASSERT_TRUE(basalt::test::writeText(dir.file("wide.tsx"), "<t><!--" + std::string(24 << 10, 'x') + "--></t>"));
    const std::string wideReference = "<tileset firstgid=\"1\" source=\"wide.tsx\"/>";
    // 100 comments in one tileset file, of 256 nodes.
    ASSERT_TRUE(
        basalt::test::writeText(dir.file("notes.tsx"), "<t>" + basalt::test::repeated("<!---->", 100) + "</t>"));
    const std::string notesReference = "<tileset firstgid=\"1\" source=\"notes.tsx\"/>";
    const CCTMXMapLimits to256Nodes = limitsWith(&CCTMXMapLimits::nodes, 256);
    struct Case
    {
        const char* what;
        std::string text;
        const char* bound;  // nullptr: the map loads
        CCTMXMapLimits limits;
        // Not 0: the file is the map's header and tail this many bytes apart,
        // the bytes between a hole of the file system, for a file refused from
        // its size.
        size_t sparseBytes = 0;
    };
    const CCTMXMapLimits to1024 = limitsWith(&CCTMXMapLimits::elements, 1024);
    const CCTMXMapLimits to64Ki = limitsWith(&CCTMXMapLimits::bytes, 64 << 10);
    const Case cases[] = {
        {"a quarter of the elements", mapDocument("orthogonal", 1, 1, 8, 8, elements(256, "<a/>")), nullptr, to1024},
        // The real bound, the one case at its size.
        {"256 Ki elements and one more",
         mapDocument("orthogonal", 1, 1, 8, 8, elements(262145, "<a/>")),
         "past the 262144 elements a map and its tileset files may hold",
         {}},
        {"empty object groups past the bound", mapDocument("orthogonal", 1, 1, 8, 8, elements(1200, "<objectgroup/>")),
         "1024 elements a map", to1024},
        {"1024 elements", mapDocument("orthogonal", 1, 1, 8, 8, elements(1024, "<a/>")), nullptr, to1024},
        {"1024 elements and one more", mapDocument("orthogonal", 1, 1, 8, 8, elements(1025, "<a/>")),
         "past the 1024 elements", to1024},
        // The parser keeps "</a/>" as an empty element.
        {"1024 elements, end tags kept", mapDocument("orthogonal", 1, 1, 8, 8, elements(1024, "</a/>")), nullptr,
         to1024},
        {"1024 elements and one more, end tags kept", mapDocument("orthogonal", 1, 1, 8, 8, elements(1025, "</a/>")),
         "past the 1024 elements", to1024},
        // 3 + 512 + 512 elements, the second time the file is reused.
        {"a tileset file of 512 elements named twice",
         mapDocument("orthogonal", 1, 1, 8, 8, halfReference + halfReference), "past the 1024 elements", to1024},
        {"64 KiB", bytes(64 << 10), nullptr, to64Ki},
        {"64 KiB and one byte", bytes((64 << 10) + 1), "larger than the 65536 bytes", to64Ki},
        // The real bound, the one case at its size: refused unread.
        {"16 MiB and one byte", "", "larger than the 16777216 bytes", {}, (16 << 20) + 1},
        {"a tileset file of 24 KiB named twice", mapDocument("orthogonal", 1, 1, 8, 8, wideReference + wideReference),
         nullptr, to64Ki},
        {"a tileset file of 24 KiB named three times",
         mapDocument("orthogonal", 1, 1, 8, 8, wideReference + wideReference + wideReference), "past the 65536 bytes",
         to64Ki},
        {"a tileset file of 100 comments named twice",
         mapDocument("orthogonal", 1, 1, 8, 8, notesReference + notesReference), nullptr, to256Nodes},
        {"a tileset file of 100 comments named three times",
         mapDocument("orthogonal", 1, 1, 8, 8, notesReference + notesReference + notesReference),
         "past the 256 text, comment, CDATA, <!...> and <?...?> nodes a map", to256Nodes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sparseBytes) {
            ASSERT_TRUE(basalt::test::writeSparseText(dir.file("big.tmx"), header.substr(0, headerBytes - 7) + "<!--",
                                                      c.sparseBytes, "-->" + header.substr(headerBytes - 7)));
            loadFileWithinBound("big.tmx", c.bound, c.limits);
        } else {
            loadWithinBound("big.tmx", c.text, c.bound, c.limits);
        }
    }
    // In memory, the document alone counts.
    const std::string many = mapDocument("orthogonal", 1, 1, 8, 8, elements(1025, "<a/>"));
    const std::vector<std::string> lines = basalt::test::loggedLines(
        [&] { EXPECT_EQ(CCTMXMapInfo::formatWithXML(many.c_str(), "", to1024), nullptr); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("1024 elements a map"), std::string::npos) << lines[0];
}

TEST_F(TMXMapInfoTest, TilesetFilesThatNameThemselvesOrEachOtherAreRefused)
{
    ASSERT_TRUE(basalt::test::writeText(dir.file("self.tsx"), "<tileset firstgid=\"1\" source=\"self.tsx\"/>"));
    ASSERT_TRUE(basalt::test::writeText(dir.file("a.tsx"), "<tileset firstgid=\"1\" source=\"b.tsx\"/>"));
    ASSERT_TRUE(basalt::test::writeText(dir.file("b.tsx"), "<tileset firstgid=\"1\" source=\"a.tsx\"/>"));
    for (const char* tsx : {"self.tsx", "a.tsx"}) {
        SCOPED_TRACE(tsx);
        EXPECT_EQ(load("loop.tmx", mapDocument("orthogonal", 1, 1, 8, 8,
                                               std::string("<tileset firstgid=\"1\" source=\"") + tsx + "\"/>")),
                  nullptr);
    }
}

// Counts the tileset elements it is given: one per read of a tileset file
// that holds one.
class TilesetCountingMapInfo : public CCTMXMapInfo
{
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        if (name && std::string(name) == "tileset") ++tilesets;
        CCTMXMapInfo::startElement(ctx, name, atts);
    }
    int tilesets = 0;
};

// A tileset file is known by the file, not by the spelling of its name: one
// that names itself, however spelled, is read once and refused in one line
// saying so (spelled "./ts.tsx" it was read seven times over and refused as
// nested too deep).
TEST_F(TMXMapInfoTest, ATilesetFileNamingItselfAnyWayIsRefusedOnceForIt)
{
    ASSERT_EQ(mkdir(dir.file("dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("ts.tsx", dir.file("dir/link.tsx").c_str()), 0);
    for (const char* spelling : {"ts.tsx", "./ts.tsx", "../dir/ts.tsx", "link.tsx", ".//ts.tsx"}) {
        SCOPED_TRACE(spelling);
        ASSERT_TRUE(basalt::test::writeText(dir.file("dir/ts.tsx"),
                                            std::string("<tileset firstgid=\"1\" source=\"") + spelling + "\"/>"));
        ASSERT_TRUE(basalt::test::writeText(
            dir.file("self.tmx"),
            mapDocument("orthogonal", 1, 1, 8, 8, "<tileset firstgid=\"1\" source=\"dir/ts.tsx\"/>")));
        TilesetCountingMapInfo* info = new TilesetCountingMapInfo();
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { EXPECT_FALSE(info->initWithTMXFile(dir.file("self.tmx").c_str())); });
        // The map's reference and the file's own.
        EXPECT_EQ(info->tilesets, 2);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("names itself"), std::string::npos) << lines[0];
        info->release();
    }
}

TEST_F(TMXMapInfoTest, EveryPrefixOfAGoodMapFailsCleanlyOrLoads)
{
    std::string doc = mapDocument("isometric", 2, 2, 16, 8,
                                  tilesetElement("t", 1, 16, 8, "t.png") +
                                      layerElement("L", 2, 2, {1, 2, 3, 4}, Encoding::Gzip) +
                                      "<objectgroup name=\"g\"><object name=\"o\" x=\"1\" y=\"2\"/></objectgroup>");
    for (size_t cut : basalt::test::truncationPoints(doc.size())) {
        SCOPED_TRACE(cut);
        CCTMXMapInfo* info = load("cut.tmx", doc.substr(0, cut));
        // Only a whole document (the final newline aside) is well-formed.
        if (cut + 1 >= doc.size())
            EXPECT_NE(info, nullptr);
        else
            EXPECT_EQ(info, nullptr);
    }
    EXPECT_NE(load("whole.tmx", doc), nullptr);
}

TEST_F(TMXMapInfoTest, DocumentsInMemoryTakeNamesRelativeToTheResourcePath)
{
    std::string doc = mapDocument("hexagonal", 1, 1, 8, 8, tilesetElement("t", 1, 8, 8, "t.png"));
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(doc.c_str(), "/some/folder");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), CCTMXOrientationHex);
    EXPECT_EQ(static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0))->m_sSourceImage,
              "/some/folder/t.png");
    EXPECT_EQ(CCTMXMapInfo::formatWithXML("<map orientation=\"x\"/>", ""), nullptr);
    EXPECT_EQ(CCTMXMapInfo::formatWithXML(nullptr, ""), nullptr);
}

}  // namespace

// What the reader leaves out is told once a kind for the whole map and its
// tileset files, with its count, at every read, from a file or from memory:
// 100,000 image layers once logged a line each at each read.
TEST_F(TMXMapInfoTest, WhatIsLeftOutIsToldInOneLineAKindWithItsCount)
{
    auto repeat = [](int n, const std::function<std::string(int)>& one) {
        std::string out;
        for (int i = 0; i < n; ++i) out += one(i);
        return out;
    };
    const std::string tileset = tilesetElement("t", 1, 8, 8, "t.png");
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<std::string> lines;  // one a kind, in this order
    };
    const Case cases[] = {
        {"image layers, in and out of groups",
         repeat(1000,
                [](int i) {
                    return "<imagelayer name=\"i" + std::to_string(i) +
                           "\"><image source=\"a.png\"/>"
                           "</imagelayer>";
                }) +
             "<group name=\"g\"><group name=\"h\" visible=\"0\">" +
             repeat(1000, [](int) { return std::string("<imagelayer name=\"deep\"/>"); }) + "</group></group>",
         {"2000 image layers are not drawn (the first layer \"i0\")"}},
        {"tilesets of image collections and collision shapes, inline and in a file",
         repeat(300,
                [](int i) {
                    return "<tileset name=\"c" + std::to_string(i) + "\" firstgid=\"" + std::to_string(1 + 4 * i) +
                           "\" tilewidth=\"8\" tileheight=\"8\"><tile id=\"0\"><image source=\"a.png\"/></tile>"
                           "<tile id=\"1\"><objectgroup><object x=\"0\" y=\"0\"/></objectgroup></tile>"
                           "<tile id=\"2\"><objectgroup/></tile></tileset>";
                }) +
             "<tileset firstgid=\"2000\" source=\"shapes.tsx\"/>",
         {"301 tiles with a picture of their own (a collection of images) are not drawn (the first in tileset \"c0\")",
          "601 tiles' collision shapes are not read (the first in tileset \"c0\")"}},
        {"layers whose data is not read",
         tileset +
             repeat(60,
                    [](int) {
                        return std::string(
                            "<layer name=\"u\" width=\"1\" height=\"1\"><data encoding=\"base64\">!!!!</data></layer>");
                    }) +
             repeat(70,
                    [](int i) {
                        return "<layer name=\"c" + std::to_string(i) +
                               "\" width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer>";
                    }) +
             repeat(80, [](int) { return std::string("<layer name=\"x\" width=\"1\" height=\"1\"><data/></layer>"); }) +
             repeat(40,
                    [](int) {
                        return std::string("<layer name=\"z\" width=\"1\" height=\"1\"><data encoding=\"base64\" "
                                           "compression=\"zlib\">AAAAAAAA</data></layer>");
                    }),
         {"70 layers' CSV data is not read, the layers stay empty (the first layer \"c0\")",
          "80 layers' XML tile data is not read, the layers stay empty (the first layer \"x\")",
          "60 layers' data does not decode, the layers stay empty (the first layer \"u\")",
          "40 layers' data does not inflate, the layers stay empty (the first layer \"z\")"}},
        {"tints that are not colours",
         tileset + repeat(30,
                          [](int) {
                              return std::string("<group name=\"g\" tintcolor=\"#zz\"><objectgroup name=\"o\" "
                                                 "tintcolor=\"12345\"/></group>");
                          }),
         {"60 tint colours are not read (the first \"#zz\")"}},
    };
    ASSERT_TRUE(basalt::test::writeText(
        dir.file("shapes.tsx"),
        "<tileset name=\"s\" tilewidth=\"8\" tileheight=\"8\"><tile id=\"0\"><image source=\"b.png\"/></tile>"
        "<tile id=\"3\"><objectgroup/></tile></tileset>"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = mapDocument("orthogonal", 1, 1, 8, 8, c.body);
        for (int read = 0; read < 2; ++read) {
            for (bool fromFile : {true, false}) {
                SCOPED_TRACE(fromFile ? "from a file" : "from memory");
                CCTMXMapInfo* info = nullptr;
                const std::vector<std::string> lines = basalt::test::loggedLines([&] {
                    info = fromFile ? load("left.tmx", text)
                                    : CCTMXMapInfo::formatWithXML(text.c_str(), dir.path().c_str());
                });
                ASSERT_NE(info, nullptr);
                ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
                for (size_t i = 0; i < lines.size(); ++i) {
                    EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
                    EXPECT_NE(lines[i].find(fromFile ? dir.file("left.tmx") : "from memory"), std::string::npos)
                        << lines[i];
                }
            }
        }
    }
}
