// Tile maps drawn headless: each orientation and encoding reaches the
// screen at the cell positions its projection gives, tile flips turn the
// tile image, several tilesets and external tilesets draw, hidden layers
// are left out, and maps whose GIDs lie beyond their tileset are refused.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TileMapTestSupport.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCString.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "basalt/tilemaps/CCTMXObjectGroup.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace tilemaps_test;
using basalt::test::HeadlessGL;
using basalt::test::Pixel;
using basalt::test::TempDir;
using basalt::test::toString;

namespace {

using basalt::test::kBlack;

class TMXTiledMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        basalt::test::prepareGL();
        // Four 8x8 tiles: red, green, blue, white (GIDs 1 to 4).
        ASSERT_TRUE(writeSolidTileset(dir.file("solid.png"), 2, 2, 8, 8));
    }
    void TearDown() override
    {
        CCPictureBudget::restoreBounds();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        basalt::test::drainAutoreleasePool();
    }
    CCTMXTiledMap* load(const std::string& name, const std::string& text)
    {
        EXPECT_TRUE(basalt::test::writeText(dir.file(name), text));
        return CCTMXTiledMap::create(dir.file(name).c_str());
    }
    Pixel at(int x, int y) { return HeadlessGL::instance().readPixel(x, y); }
    TempDir dir;
};

// The colour the cells' quads leave at each pixel centre: the last drawn
// quad (row by row) that covers it.
void expectCellsDrawn(CCTMXLayer* layer, const CCPoint& origin, const std::vector<uint32_t>& gids, int w, int h, int tw,
                      int th)
{
    struct Quad
    {
        float x, y;
        Pixel colour;
    };
    std::vector<Quad> quads;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t gid = gids[(size_t)(y * w + x)];
            if (!gid) continue;
            CCPoint p = layer->positionAt(CCPoint((float)x, (float)y));
            quads.push_back({origin.x + p.x, origin.y + p.y, palette()[gid - 1]});
        }
    for (const Quad& q : quads) {
        int px = (int)q.x + tw / 2, py = (int)q.y + th / 2;
        Pixel expected = kBlack;
        for (const Quad& other : quads)
            if (px + 0.5f > other.x && px + 0.5f < other.x + tw && py + 0.5f > other.y && py + 0.5f < other.y + th)
                expected = other.colour;
        Pixel got = HeadlessGL::instance().readPixel(px, py);
        EXPECT_TRUE(basalt::test::near(got, expected))
            << "at " << px << "," << py << ": " << toString(got) << " expected " << toString(expected);
    }
}

TEST_F(TMXTiledMapTest, EveryOrientationAndEncodingDrawsItsCells)
{
    struct Case
    {
        const char* orientation;
        int tw, th;
        Encoding enc;
    };
    const Case cases[] = {
        {"orthogonal", 8, 8, Encoding::Base64}, {"orthogonal", 8, 8, Encoding::Zlib},
        {"orthogonal", 8, 8, Encoding::Gzip},   {"isometric", 8, 8, Encoding::Zlib},
        {"hexagonal", 8, 8, Encoding::Gzip},
    };
    const std::vector<uint32_t> gids = {1, 2, 0, 3, 4, 1, 2, 0, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + std::to_string((int)c.enc));
        CCTMXTiledMap* map = load(
            "m.tmx", mapDocument(c.orientation, 3, 3, c.tw, c.th,
                                 tilesetElement("solid", 1, 8, 8, "solid.png") + layerElement("L", 3, 3, gids, c.enc)));
        ASSERT_NE(map, nullptr);
        CCTMXLayer* layer = static_cast<CCTMXLayer*>(map->getChildByTag(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 7u);
        map->setPosition(CCPoint(20, 20));
        drawNode(map);
        expectCellsDrawn(layer, CCPoint(20, 20), gids, 3, 3, c.tw, c.th);
        EXPECT_EQ(at(10, 10), kBlack);
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
}

// A layer's atlas takes room for the tiles it holds, not for its cells: a
// large layer with three tiles reserves three quads, a full one a quad a
// cell, an empty one none; each draws exactly its tiles.
TEST_F(TMXTiledMapTest, AtlasTakesRoomForTheTilesPresentOnly)
{
    struct Case
    {
        const char* what;
        int w, h;
        std::vector<std::pair<int, uint32_t>> tiles;  // cell index, GID
    };
    const int big = 512;
    const Case cases[] = {
        {"sparse", big, big, {{(big - 1) * big, 1}, {(big - 1) * big + 1, 2}, {(big - 2) * big + 2, 3}}},
        {"full", 2, 2, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {"empty", 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> gids((size_t)(c.w * c.h), 0);
        for (const auto& tile : c.tiles) gids[(size_t)tile.first] = tile.second;
        CCTMXTiledMap* map = load("m.tmx", mapDocument("orthogonal", c.w, c.h, 8, 8,
                                                       tilesetElement("solid", 1, 8, 8, "solid.png") +
                                                           layerElement("L", c.w, c.h, gids, Encoding::Zlib)));
        ASSERT_NE(map, nullptr);
        CCTMXLayer* layer = static_cast<CCTMXLayer*>(map->getChildByTag(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), c.tiles.size());
        EXPECT_EQ(layer->getTextureAtlas()->getCapacity(), std::max<size_t>(c.tiles.size(), 1));
        EXPECT_LE(layer->getAtlasIndexArray()->max, c.tiles.size() + 2);
        drawNode(map);
        expectCellsDrawn(layer, CCPointZero, gids, c.w, c.h, 8, 8);
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
}

TEST_F(TMXTiledMapTest, CellPositionsFollowTheProjection)
{
    std::vector<uint32_t> zeros(100, 0);
    CCTMXTiledMap* ortho = load("o.tmx", mapDocument("orthogonal", 10, 10, 32, 32, layerElement("L", 10, 10, zeros)));
    ASSERT_NE(ortho, nullptr);
    CCTMXLayer* layer = static_cast<CCTMXLayer*>(ortho->getChildByTag(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->positionAt(CCPoint(0, 0)).equals(CCPoint(0, 288)));
    EXPECT_TRUE(layer->positionAt(CCPoint(9, 9)).equals(CCPoint(288, 0)));
    EXPECT_TRUE(layer->getContentSize().equals(CCSize(320, 320)));
    EXPECT_TRUE(ortho->getContentSize().equals(CCSize(320, 320)));
    // A layer without tiles draws nothing and has no texture.
    EXPECT_EQ(layer->getTexture(), nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 0u);

    CCTMXTiledMap* iso = load("i.tmx", mapDocument("isometric", 10, 10, 64, 32, layerElement("L", 10, 10, zeros)));
    ASSERT_NE(iso, nullptr);
    EXPECT_TRUE(static_cast<CCTMXLayer*>(iso->getChildByTag(0))->positionAt(CCPoint(0, 0)).equals(CCPoint(288, 288)));

    CCTMXTiledMap* hex = load("h.tmx", mapDocument("hexagonal", 10, 10, 32, 32, layerElement("L", 10, 10, zeros)));
    ASSERT_NE(hex, nullptr);
    CCTMXLayer* hexLayer = static_cast<CCTMXLayer*>(hex->getChildByTag(0));
    EXPECT_TRUE(hexLayer->positionAt(CCPoint(0, 0)).equals(CCPoint(0, 288)));
    EXPECT_TRUE(hexLayer->positionAt(CCPoint(1, 0)).equals(CCPoint(24, 272)));

    CCTMXTiledMap* offset = load("off.tmx",
                                 mapDocument("orthogonal", 10, 10, 32, 32,
                                             layerElement("L", 10, 10, zeros, Encoding::Base64, " x=\"1\" y=\"2\"")));
    ASSERT_NE(offset, nullptr);
    EXPECT_TRUE(offset->getChildByTag(0)->getPosition().equals(CCPoint(32, -64)));
}

// Tiles with four quadrants: the flags turn and mirror the tile image the
// way the map editor shows it (diagonal first, then horizontal, then
// vertical).
TEST_F(TMXTiledMapTest, FlipFlagsTurnAndMirrorTheTile)
{
    // One 8x8 tile: red top left, green top right, blue bottom left, white
    // bottom right.
    std::vector<uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Pixel& c = palette()[(size_t)((y >= 4) * 2 + (x >= 4))];
            uint8_t* p = &px[(size_t)(y * 8 + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    ASSERT_TRUE(basalt::test::writePNG(dir.file("quad.png"), 8, 8, px));

    for (uint32_t flags = 0; flags < 8; ++flags) {
        bool d = flags & 1, h = flags & 2, v = flags & 4;
        uint32_t gid = 1 | (d ? kCCTMXTileDiagonalFlag : 0) | (h ? kCCTMXTileHorizontalFlag : 0) |
                       (v ? kCCTMXTileVerticalFlag : 0);
        SCOPED_TRACE("d" + std::to_string(d) + " h" + std::to_string(h) + " v" + std::to_string(v));
        CCTMXTiledMap* map = load(
            "f.tmx", mapDocument("orthogonal", 1, 1, 8, 8,
                                 tilesetElement("q", 1, 8, 8, "quad.png") + layerElement("L", 1, 1, {gid})));
        ASSERT_NE(map, nullptr);
        map->setPosition(CCPoint(16, 16));
        drawNode(map);
        // Each shown quadrant (column u, row r from the top) comes from the
        // source quadrant reached by undoing v, then h, then d.
        for (int r = 0; r < 2; ++r)
            for (int u = 0; u < 2; ++u) {
                int su = u, sr = r;
                if (v) sr = 1 - sr;
                if (h) su = 1 - su;
                if (d) std::swap(su, sr);
                Pixel expected = palette()[(size_t)(sr * 2 + su)];
                Pixel got = at(16 + u * 4 + 2, 16 + (1 - r) * 4 + 2);
                EXPECT_TRUE(basalt::test::near(got, expected))
                    << "quadrant " << u << "," << r << ": " << toString(got) << " expected " << toString(expected);
            }
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
}

TEST_F(TMXTiledMapTest, SeveralTilesetsAndAnExternalOneDrawTheirLayers)
{
    // A second tileset of four tiles in palette colours 4 to 7, read through
    // a tileset file.
    ASSERT_TRUE(writeSolidTileset(dir.file("more.png"), 2, 2, 8, 8, 4));
    ASSERT_TRUE(basalt::test::writeText(dir.file("more.tsx"), "<tileset name=\"more\" tilewidth=\"8\" tileheight=\"8\">"
                                                              "<image source=\"more.png\"/></tileset>"));
    CCTMXTiledMap* map = load("two.tmx",
                              mapDocument("orthogonal", 2, 1, 8, 8,
                                          tilesetElement("solid", 1, 8, 8, "solid.png") +
                                              "<tileset firstgid=\"5\" source=\"more.tsx\"/>" +
                                              layerElement("first", 2, 1, {1, 4}) +
                                              layerElement("hidden", 2, 1, {2, 2}, Encoding::Base64, " visible=\"0\"") +
                                              layerElement("second", 2, 1, {0, 8}, Encoding::Zlib)));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    CCTMXLayer* first = static_cast<CCTMXLayer*>(map->getChildByTag(0));
    CCTMXLayer* second = static_cast<CCTMXLayer*>(map->getChildByTag(1));
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->getLayerName(), "first");
    EXPECT_EQ(first->getTileSet()->m_sName, "solid");
    EXPECT_EQ(second->getTileSet()->m_sName, "more");
    EXPECT_EQ(second->getTileSet()->m_uFirstGid, 5u);
    map->setPosition(CCPoint(8, 8));
    drawNode(map);
    EXPECT_TRUE(basalt::test::near(at(12, 12), palette()[0]));
    // The second layer's tile 8 (colour 7) covers the first layer's white.
    EXPECT_TRUE(basalt::test::near(at(20, 12), palette()[7])) << toString(at(20, 12));
}

// A layer takes the last tileset whose first GID one of its tiles reaches,
// flip flags aside, found in one pass over the cells: a map at the tileset
// bound with a layer at the cell bound builds at once.
TEST_F(TMXTiledMapTest, ALayerFindsItsTilesetAmongManyInOnePass)
{
    std::string tilesets;
    for (int i = 0; i < 1024; ++i) tilesets += tilesetElement("t" + std::to_string(i), 1 + 4 * i, 8, 8, "solid.png");
    struct Case
    {
        uint32_t gid;
        const char* tileset;
    };
    // t700 holds GIDs 2801 to 2804.
    const Case cases[] = {{2801, "t700"}, {2804 | kCCTMXTileHorizontalFlag, "t700"}, {4, "t0"}, {4096, "t1023"}};
    // One empty layer for every case, only its one tile set anew.
    std::vector<uint32_t> gids(1024 * 1024, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        gids[1024 * 1000 + 3] = c.gid;
        CCTMXTiledMap* map = load("many.tmx",
                                  mapDocument("orthogonal", 1024, 1024, 8, 8,
                                              tilesets + layerElement("L", 1024, 1024, gids, Encoding::Zlib)));
        ASSERT_NE(map, nullptr);
        CCTMXLayer* layer = static_cast<CCTMXLayer*>(map->getChildByTag(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getTileSet()->m_sName, c.tileset);
        EXPECT_EQ(layer->getTiles()[1024 * 1000 + 3], c.gid);
    }
}

TEST_F(TMXTiledMapTest, OpacityVertexZAndProperties)
{
    std::string props = "<properties><property name=\"cc_vertexz\" value=\"automatic\"/>"
                        "<property name=\"cc_alpha_func\" value=\"0.5\"/></properties>";
    std::string doc = mapDocument("orthogonal", 1, 10, 8, 8,
                                  tilesetElement("solid", 1, 8, 8, "solid.png") +
                                      "<layer name=\"auto\" width=\"1\" height=\"10\" opacity=\"0.5\">" + props +
                                      dataElement(std::vector<uint32_t>(10, 1), Encoding::Base64) + "</layer>" +
                                      "<layer name=\"fixed\" width=\"1\" height=\"10\"><properties>"
                                      "<property name=\"cc_vertexz\" value=\"-7\"/></properties>" +
                                      dataElement(std::vector<uint32_t>(10, 2), Encoding::Base64) + "</layer>");
    CCTMXTiledMap* map = load("z.tmx", doc);
    ASSERT_NE(map, nullptr);
    CCTMXLayer* autoLayer = static_cast<CCTMXLayer*>(map->getChildByTag(0));
    CCTMXLayer* fixed = static_cast<CCTMXLayer*>(map->getChildByTag(1));
    EXPECT_TRUE(autoLayer->isUsingAutomaticVertexZ());
    EXPECT_EQ(autoLayer->getLayerOpacity(), 127);
    EXPECT_EQ(fixed->getVertexZValue(), -7);
    ASSERT_NE(autoLayer->propertyNamed("cc_alpha_func"), nullptr);
    // Row 0 lies deepest, row 9 nearest.
    ccV3F_C4B_T2F_Quad* quads = autoLayer->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.z, -10);
    EXPECT_FLOAT_EQ(quads[9].bl.vertices.z, -1);
    EXPECT_FLOAT_EQ(fixed->getTextureAtlas()->getQuads()[3].bl.vertices.z, -7);
    EXPECT_EQ(autoLayer->getTextureAtlas()->getQuads()[0].bl.colors.a, 127);
    // Adding children to a tile layer is refused.
    CCSprite* sprite = CCSprite::create();
    fixed->addChild(sprite);
    EXPECT_EQ(fixed->getChildrenCount(), 0u);
}

TEST_F(TMXTiledMapTest, GIDsBeyondTheirTilesetOrMissingImagesAreRefused)
{
    const std::string ts = tilesetElement("solid", 1, 8, 8, "solid.png");
    // solid.png holds GIDs 1 to 4.
    EXPECT_EQ(load("beyond.tmx", mapDocument("orthogonal", 2, 1, 8, 8, ts + layerElement("L", 2, 1, {1, 5}))), nullptr);
    EXPECT_EQ(load("far.tmx", mapDocument("orthogonal", 1, 1, 8, 8, ts + layerElement("L", 1, 1, {0x1FFFFFFF}))),
              nullptr);
    EXPECT_EQ(
        load("noimage.tmx", mapDocument("orthogonal", 1, 1, 8, 8,
                                        tilesetElement("gone", 1, 8, 8, "gone.png") + layerElement("L", 1, 1, {1}))),
        nullptr);
    // The last tile is within.
    EXPECT_NE(load("last.tmx", mapDocument("orthogonal", 1, 1, 8, 8, ts + layerElement("L", 1, 1, {4}))), nullptr);
    EXPECT_EQ(CCTMXTiledMap::create(dir.file("missing.tmx").c_str()), nullptr);
}

// An element is read by its parent, as the map editor writes it: a picture
// is a tileset's only inside the tileset (an image layer's backdrop, or a
// tile's own picture, once became the picture of the tileset read last and
// every tile layer drew from it), and an object group is the map's only
// inside the map or one of its groups (a tile's collision shapes once became
// an unnamed group of phantom objects). What is not drawn is told in one
// line; the tile layers draw their cells as before.
TEST_F(TMXTiledMapTest, ElementsAreReadByTheirParent)
{
    // A picture in other colours than the tileset's.
    ASSERT_TRUE(writeSolidTileset(dir.file("backdrop.png"), 2, 2, 8, 8, 6));
    const std::string solid = "<tileset name=\"solid\" firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                              "<image source=\"solid.png\" width=\"16\" height=\"16\"/>";
    const std::string things = "<objectgroup name=\"things\"><object name=\"door\" x=\"0\" y=\"0\"/></objectgroup>";
    const std::vector<uint32_t> gids = {1, 2, 3, 4};
    const std::string layer = layerElement("ground", 2, 2, gids);
    struct Case
    {
        const char* what;
        std::string body;
        const char* line;  // the one line said, or nullptr for none
    };
    const Case cases[] = {
        {"an image layer",
         solid + "</tileset>" + layer + things +
             "<imagelayer name=\"sky\"><image source=\"backdrop.png\"/></imagelayer>",
         "1 image layers are not drawn (the first layer \"sky\")"},
        {"an image layer in a group",
         solid + "</tileset><group name=\"g\">" + layer + things +
             "<imagelayer name=\"sky\"><image source=\"backdrop.png\"/></imagelayer>"
             "</group>",
         "1 image layers are not drawn (the first layer \"sky\")"},
        {"a collection of images",
         solid + "</tileset>" +
             "<tileset name=\"pictures\" firstgid=\"5\" tilewidth=\"16\" tileheight=\"16\">"
             "<tile id=\"0\"><image source=\"backdrop.png\"/></tile>"
             "<tile id=\"1\"><image source=\"backdrop.png\"/></tile></tileset>" +
             layer + things,
         "2 tiles with a picture of their own (a collection of images) are not drawn (the first in tileset "
         "\"pictures\")"},
        {"a tile's collision shapes",
         solid +
             "<tile id=\"0\"><objectgroup draworder=\"index\">"
             "<object id=\"1\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"
             "<object id=\"2\" x=\"1\" y=\"1\"><polygon points=\"0,0 4,4 0,4\"/></object>"
             "</objectgroup></tile></tileset>" +
             layer + things,
         "1 tiles' collision shapes are not read (the first in tileset \"solid\")"},
        {"a group's layer and objects", solid + "</tileset><group name=\"g\">" + layer + things + "</group>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCTMXTiledMap* map = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { map = load("parents.tmx", mapDocument("orthogonal", 2, 2, 8, 8, c.body)); });
        ASSERT_NE(map, nullptr);
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
            EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        }
        CCTMXLayer* ground = static_cast<CCTMXLayer*>(map->getChildByTag(0));
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->getTileSet()->m_sSourceImage, dir.file("solid.png"));
        map->setPosition(CCPoint(8, 8));
        drawNode(map);
        expectCellsDrawn(ground, CCPoint(8, 8), gids, 2, 2, 8, 8);
        // The map's one object group, with its one object.
        ASSERT_EQ(map->getObjectGroups()->count(), 1u);
        CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(map->getObjectGroups()->objectAtIndex(0));
        EXPECT_STREQ(group->getGroupName(), "things");
        EXPECT_EQ(group->getObjects()->count(), 1u);
        // No tileset takes a picture that is not its own.
        CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(dir.file("parents.tmx").c_str());
        ASSERT_NE(info, nullptr);
        for (unsigned i = 0; i < info->getTilesets()->count(); ++i) {
            CCTMXTilesetInfo* tileset = static_cast<CCTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(i));
            EXPECT_EQ(tileset->m_sSourceImage, tileset->m_sName == "solid" ? dir.file("solid.png") : "")
                << tileset->m_sName;
        }
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
}

// The pixel where a 2 x 2 layer of 8 x 8 white tiles, drawn with the map at
// (8, 24) and moved by a pixel offset (x right, y down), shows its cell
// (cx, cy) counted from the top left.
Pixel cellPixel(const CCPoint& offset, int cx, int cy)
{
    const int x = 8 + (int)offset.x + cx * 8 + 4;
    const int y = 24 - (int)offset.y + (1 - cy) * 8 + 4;
    return HeadlessGL::instance().readPixel(x, y);
}

// A group's visibility, opacity, offset and tint reach every layer and
// object group inside it, nested groups composed as the map editor draws
// them: hidden if any is hidden, opacities multiplied, offsets added, tints
// multiplied (a tint's alpha multiplying the opacity). Each shape is read
// and drawn: a hidden layer draws nothing, an offset moves the pixels, an
// opacity blends them over black, a tint colours the white tiles.
TEST_F(TMXTiledMapTest, GroupsComposeVisibilityOpacityOffsetAndTint)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> groups;  // attributes of each group, outermost first
        std::string own;                  // the layer's and the object group's own attributes
        bool visible;
        int opacity;  // 0 to 255
        CCPoint offset;
        Pixel colour;  // the tint
    };
    const Pixel white = basalt::test::kWhite;
    const Case cases[] = {
        {"no group", {}, "", true, 255, CCPointZero, white},
        {"an empty group", {""}, "", true, 255, CCPointZero, white},
        {"a hidden group", {"visible=\"0\" opacity=\"0.25\" offsetx=\"8\""}, "", false, 63, CCPoint(8, 0), white},
        {"hidden outer, visible inner",
         {"visible=\"0\"", "visible=\"1\""},
         "visible=\"1\"",
         false,
         255,
         CCPointZero,
         white},
        {"visible outer, hidden inner", {"", "visible=\"0\""}, "", false, 255, CCPointZero, white},
        {"a hidden layer in visible groups", {"", ""}, "visible=\"0\"", false, 255, CCPointZero, white},
        {"opacities multiplied",
         {"opacity=\"0.5\"", "opacity=\"0.5\""},
         "opacity=\"0.5\"",
         true,
         31,
         CCPointZero,
         white},
        {"offsets added",
         {"offsetx=\"8\" offsety=\"4\"", "offsetx=\"16\""},
         "offsetx=\"-8\" offsety=\"4\"",
         true,
         255,
         CCPoint(16, 8),
         white},
        {"fractional and negative offsets",
         {"offsetx=\"-4.5\" offsety=\"-8\""},
         "offsetx=\"0.5\"",
         true,
         255,
         CCPoint(-4, -8),
         white},
        {"tints multiplied",
         {"tintcolor=\"#ff00ff\"", "tintcolor=\"#ffff8000\""},
         "",
         true,
         255,
         CCPointZero,
         {255, 0, 0, 255}},
        {"a tint's alpha is an opacity", {"tintcolor=\"#00ffffff\""}, "", true, 0, CCPointZero, white},
        {"a layer's own tint under a group's",
         {"tintcolor=\"#00ff00\""},
         "tintcolor=\"#ffff00\"",
         true,
         255,
         CCPointZero,
         {0, 255, 0, 255}},
        {"opacities held within 0 to 1", {"opacity=\"7\""}, "opacity=\"-3\"", true, 0, CCPointZero, white},
        {"an opacity past 1 is 1", {"opacity=\"1e40\""}, "", true, 255, CCPointZero, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string open, close;
        for (const std::string& attributes : c.groups) {
            open += "<group name=\"g\" " + attributes + ">";
            close += "</group>";
        }
        std::string layer = layerElement("L", 2, 2, {4, 4, 4, 4}, Encoding::Base64, " " + c.own);
        std::string objects = "<objectgroup name=\"things\" " + c.own +
                              "><object name=\"door\" x=\"8\" y=\"8\" width=\"0\" height=\"0\"/></objectgroup>";
        CCTMXTiledMap* map = load(
            "groups.tmx", mapDocument("orthogonal", 2, 2, 8, 8,
                                      tilesetElement("solid", 1, 8, 8, "solid.png") + open + layer + objects + close));
        ASSERT_NE(map, nullptr);
        // Read: the object group takes what the layer takes.
        ASSERT_EQ(map->getObjectGroups()->count(), 1u);
        CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(map->getObjectGroups()->objectAtIndex(0));
        EXPECT_EQ(group->isVisible(), c.visible);
        EXPECT_NEAR(group->getOpacity(), c.opacity, 1);
        EXPECT_EQ(group->getColor().r, c.colour.r);
        EXPECT_EQ(group->getColor().g, c.colour.g);
        EXPECT_EQ(group->getColor().b, c.colour.b);
        CCDictionary* door = group->objectNamed("door");
        ASSERT_NE(door, nullptr);
        // Objects are placed y up from the map's bottom (16 pixels high).
        EXPECT_EQ(static_cast<CCString*>(door->objectForKey(std::string("x")))->intValue(), 8 + (int)c.offset.x);
        EXPECT_EQ(static_cast<CCString*>(door->objectForKey(std::string("y")))->intValue(), 8 - (int)c.offset.y);
        // Drawn: a hidden layer is not made, the others at their offset,
        // opacity and tint.
        map->setPosition(CCPoint(8, 24));
        drawNode(map);
        CCTMXLayer* drawn = static_cast<CCTMXLayer*>(map->getChildByTag(0));
        if (!c.visible) {
            EXPECT_EQ(drawn, nullptr);
            for (int cell = 0; cell < 4; ++cell) {
                EXPECT_EQ(cellPixel(CCPointZero, cell % 2, cell / 2), kBlack) << cell;
                EXPECT_EQ(cellPixel(c.offset, cell % 2, cell / 2), kBlack) << cell;
            }
            CCTextureCache::sharedTextureCache()->removeAllTextures();
            continue;
        }
        ASSERT_NE(drawn, nullptr);
        EXPECT_NEAR(drawn->getLayerOpacity(), c.opacity, 1);
        auto scaled = [&](uint8_t v) { return (uint8_t)(v * c.opacity / 255); };
        const Pixel expected = {scaled(c.colour.r), scaled(c.colour.g), scaled(c.colour.b), 255};
        for (int cell = 0; cell < 4; ++cell) {
            const Pixel got = cellPixel(c.offset, cell % 2, cell / 2);
            EXPECT_TRUE(basalt::test::near(got, expected, 3)) << cell << ": " << toString(got);
        }
        if (c.offset.x != 0 || c.offset.y != 0) {
            // Where the layer stands without the offset, and it does not
            // reach once moved, nothing is drawn.
            EXPECT_EQ(cellPixel(CCPointZero, c.offset.x > 0 ? 0 : 1, c.offset.y > 0 ? 0 : 1), kBlack);
        }
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
}

// A map as the map editor saves it, with layer folders nested: a hidden
// debug folder, a collision folder inside a half-transparent and moved
// folder, an image layer and objects in a folder. It draws as the editor
// does: the ground, the moved and blended decoration, nothing of the hidden
// folders; the image layer is told once.
TEST_F(TMXTiledMapTest, AMapWithNestedFoldersAsTheEditorSavesItDrawsAsTheEditorDoes)
{
    ASSERT_TRUE(writeSolidTileset(dir.file("backdrop.png"), 2, 2, 8, 8, 6));
    const std::string doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
        "width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"9\" "
        "nextobjectid=\"2\">\n"
        " <tileset firstgid=\"1\" name=\"solid\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n"
        "  <image source=\"solid.png\" width=\"16\" height=\"16\"/>\n"
        " </tileset>\n"
        " <layer id=\"1\" name=\"ground\" width=\"2\" height=\"2\">\n"
        "  <data encoding=\"csv\">\n1,1,\n1,1\n</data>\n"
        " </layer>\n"
        " <layer id=\"2\" name=\"ground b64\" width=\"2\" height=\"2\">\n  " +
        dataElement({1, 1, 1, 1}, Encoding::Zlib) +
        "\n </layer>\n"
        " <group id=\"3\" name=\"decor\" opacity=\"0.5\" offsetx=\"8\" offsety=\"-8\">\n"
        "  <group id=\"4\" name=\"collision\" visible=\"0\">\n"
        "   <layer id=\"5\" name=\"solid\" width=\"2\" height=\"2\">\n    " +
        dataElement({3, 3, 3, 3}, Encoding::Zlib) +
        "\n   </layer>\n"
        "  </group>\n"
        "  <layer id=\"6\" name=\"flowers\" width=\"2\" height=\"2\" tintcolor=\"#00ff00\">\n   " +
        dataElement({0, 0, 4, 0}, Encoding::Zlib) +
        "\n  </layer>\n"
        "  <imagelayer id=\"7\" name=\"sky\">\n   <image source=\"backdrop.png\" width=\"16\" height=\"16\"/>\n"
        "  </imagelayer>\n"
        "  <objectgroup id=\"8\" name=\"spawns\">\n"
        "   <object id=\"1\" name=\"start\" x=\"0\" y=\"0\"/>\n"
        "  </objectgroup>\n"
        " </group>\n"
        " <group id=\"9\" name=\"debug\" visible=\"0\">\n"
        "  <group id=\"10\" name=\"grid\">\n"
        "   <layer id=\"11\" name=\"grid\" width=\"2\" height=\"2\">\n    " +
        dataElement({2, 2, 2, 2}, Encoding::Zlib) +
        "\n   </layer>\n"
        "  </group>\n"
        " </group>\n"
        "</map>\n";
    CCTMXTiledMap* map = nullptr;
    const std::vector<std::string> lines = basalt::test::loggedLines([&] { map = load("folders.tmx", doc); });
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("1 image layers are not drawn (the first layer \"sky\")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("1 layers' CSV data is not read"), std::string::npos) << lines[1];
    // The visible layers: the ground twice (the first empty) and the flowers.
    ASSERT_EQ(map->getChildrenCount(), 3u);
    CCTMXLayer* flowers = static_cast<CCTMXLayer*>(map->getChildByTag(2));
    EXPECT_STREQ(flowers->getLayerName(), "flowers");
    CCTMXObjectGroup* spawns = static_cast<CCTMXObjectGroup*>(map->getObjectGroups()->objectAtIndex(0));
    EXPECT_EQ(spawns->getOpacity(), 127);
    EXPECT_EQ(static_cast<CCString*>(spawns->objectNamed("start")->objectForKey(std::string("x")))->intValue(), 8);
    map->setPosition(CCPoint(8, 24));
    drawNode(map);
    // The ground is red; the flower, white tinted green at half opacity,
    // in the bottom left cell, lies over the ground's top right cell, moved
    // 8 right and 8 up.
    EXPECT_TRUE(basalt::test::near(cellPixel(CCPointZero, 0, 0), basalt::test::kRed));
    EXPECT_TRUE(basalt::test::near(cellPixel(CCPointZero, 0, 1), basalt::test::kRed));
    EXPECT_TRUE(basalt::test::near(cellPixel(CCPointZero, 1, 1), basalt::test::kRed));
    EXPECT_TRUE(basalt::test::near(cellPixel(CCPointZero, 1, 0), Pixel{128, 128, 0, 255}, 3))
        << toString(cellPixel(CCPointZero, 1, 0));
    // Nothing past the map: the flower moved no further.
    EXPECT_EQ(cellPixel(CCPoint(16, 0), 0, 0), kBlack);
    EXPECT_EQ(cellPixel(CCPoint(0, -16), 0, 0), kBlack);
}

// An infinite map's layer comes in chunks: each is read into the layer's
// grid where it falls in it (negative and far chunks too, a later chunk
// over an earlier one), and the tiles past the layer's cells are told in
// one line with their count.
TEST_F(TMXTiledMapTest, InfiniteMapsReadEveryChunkIntoTheLayersGrid)
{
    struct Chunk
    {
        int x, y, w, h;
        std::vector<uint32_t> gids;
    };
    struct Case
    {
        const char* what;
        std::vector<Chunk> chunks;
        std::vector<uint32_t> expected;  // the layer's 4 x 2 cells
        unsigned long long outside;      // tiles told as past the layer
    };
    const Case cases[] = {
        {"two chunks side by side",
         {{0, 0, 2, 2, {1, 2, 3, 4}}, {2, 0, 2, 2, {4, 3, 2, 1}}},
         {1, 2, 4, 3, 3, 4, 2, 1},
         0},
        {"a chunk at negative coordinates",
         {{-1, -1, 2, 2, {1, 2, 3, 4}}, {2, 1, 2, 1, {2, 2}}},
         {4, 0, 0, 0, 0, 0, 2, 2},
         3},
        {"overlapping chunks: the later one's cells",
         {{0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}}, {1, 0, 2, 2, {2, 0, 3, 4}}},
         {1, 2, 0, 1, 1, 3, 4, 1},
         0},
        {"a chunk past the layer",
         {{0, 0, 1, 1, {3}}, {4, 0, 2, 2, {1, 1, 1, 1}}, {0, 2, 2, 1, {1, 0}}},
         {3, 0, 0, 0, 0, 0, 0, 0},
         5},
        {"empty cells past the layer are not told",
         {{3, 1, 3, 3, {2, 0, 0, 0, 0, 0, 0, 0, 0}}},
         {0, 0, 0, 0, 0, 0, 0, 2},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Encoding enc : {Encoding::Base64, Encoding::Zlib}) {
            std::string data = dataElement({}, enc);
            // The chunks inside the layer's data element, in its encoding.
            std::string chunks;
            for (const Chunk& chunk : c.chunks) {
                std::string inner = dataElement(chunk.gids, enc);
                inner = inner.substr(inner.find('>') + 1);
                inner = inner.substr(0, inner.rfind("</data>"));
                chunks += "<chunk x=\"" + std::to_string(chunk.x) + "\" y=\"" + std::to_string(chunk.y) +
                          "\" width=\"" + std::to_string(chunk.w) + "\" height=\"" + std::to_string(chunk.h) + "\">" +
                          inner + "</chunk>\n";
            }
            data = data.substr(0, data.find('>') + 1) + "\n" + chunks + "</data>";
            const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" "
                                    "width=\"4\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">\n" +
                                    tilesetElement("solid", 1, 8, 8, "solid.png") +
                                    "<layer name=\"L\" width=\"4\" height=\"2\">" + data + "</layer>\n</map>\n";
            CCTMXTiledMap* map = nullptr;
            const std::vector<std::string> lines = basalt::test::loggedLines([&] { map = load("inf.tmx", doc); });
            ASSERT_NE(map, nullptr);
            if (c.outside) {
                ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
                EXPECT_NE(lines[0].find(std::to_string(c.outside) + " tiles of infinite-map chunks lie past"),
                          std::string::npos)
                    << lines[0];
            } else {
                EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
            }
            CCTMXLayer* layer = static_cast<CCTMXLayer*>(map->getChildByTag(0));
            ASSERT_NE(layer, nullptr);
            ASSERT_NE(layer->getTiles(), nullptr);
            EXPECT_EQ(std::vector<uint32_t>(layer->getTiles(), layer->getTiles() + 8), c.expected);
            map->setPosition(CCPoint(8, 8));
            drawNode(map);
            expectCellsDrawn(layer, CCPoint(8, 8), c.expected, 4, 2, 8, 8);
            CCTextureCache::sharedTextureCache()->removeAllTextures();
        }
    }
}

// Chunks cost their cells against the map's bound wherever they lie; a
// chunk whose data does not match its size refuses the map in one line
// naming the chunk.
TEST_F(TMXTiledMapTest, InfiniteMapChunksAreBounded)
{
    auto mapOf = [](const std::string& chunks) {
        return mapDocument("orthogonal", 2, 2, 8, 8,
                           tilesetElement("solid", 1, 8, 8, "solid.png") +
                               "<layer name=\"L\" width=\"2\" height=\"2\"><data encoding=\"base64\">" + chunks +
                               "</data></layer>");
    };
    auto chunk = [](int x, int w, int h, size_t cells) {
        return "<chunk x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\">" + base64Encode(gidBytes(std::vector<uint32_t>(cells, 1))) + "</chunk>";
    };
    CCTMXMapLimits limits;
    limits.cells = 16;
    struct Case
    {
        const char* what;
        std::string chunks;
        const char* bound;
    };
    const Case cases[] = {
        {"at the bound", chunk(0, 4, 2, 8) + chunk(-4, 4, 2, 8), nullptr},
        {"one cell past it", chunk(0, 4, 2, 8) + chunk(-4, 4, 2, 8) + chunk(9, 1, 1, 1),
         "chunks of more than the 16 cells"},
        {"a chunk larger than its data", chunk(0, 2, 2, 3), "chunk at (0, 0) holds 12 bytes"},
        {"a chunk of a size out of range", chunk(0, -1, 2, 0), "chunk of a size out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCTMXTiledMap* map = nullptr;
        const std::string doc = mapOf(c.chunks);
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { map = CCTMXTiledMap::createWithXML(doc.c_str(), dir.path().c_str(), limits); });
        EXPECT_EQ(map != nullptr, c.bound == nullptr);
        if (!c.bound) continue;
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.bound), std::string::npos) << lines[0];
    }
}

// The map's bounds set lower, so that a small map reaches every one of them.
struct MapBounds
{
    unsigned int layers, cells, tilesets, objects, points, records;
};

CCTMXMapLimits limitsOf(const MapBounds& b)
{
    CCTMXMapLimits limits;
    limits.layers = b.layers;
    limits.cells = b.cells;
    limits.tilesets = b.tilesets;
    limits.objects = b.objects;
    limits.polygonPoints = b.points;
    limits.records = b.records;
    return limits;
}

class MapBuiltFromInfo : public CCTMXTiledMap
{
public:
    bool build(CCTMXMapInfo* info) { return buildWithMapInfo(info); }
};

// A map at every bound at once, as the editor writes it: the layers share
// the cells, every cell holds a tile, the objects hold the records the map
// properties leave, two polygons share the points. more names one bound
// to pass by one.
std::string mapAtEveryBound(const MapBounds& b, const std::string& more = "")
{
    const int side = 4;
    const unsigned int layers = b.layers + (more == "layers");
    std::string body = "<properties>";
    const unsigned int objectProperties = b.objects - 2;
    const unsigned int mapProperties = b.records - 1 - objectProperties + (more == "records");
    for (unsigned int i = 0; i < mapProperties; ++i) body += "<property name=\"p" + std::to_string(i) + "\"/>";
    body += "</properties>\n";
    for (unsigned int i = 0; i < b.tilesets + (more == "tilesets"); ++i)
        body += tilesetElement("t" + std::to_string(i), 1 + 4 * (int)i, 8, 8, "solid.png");
    for (unsigned int i = 0; i < layers; ++i) {
        // Past the cell bound, the first layer by a row.
        const int height = (int)(b.cells / b.layers) / side + (more == "cells" && i == 0);
        std::vector<uint32_t> gids((size_t)(side * height));
        for (size_t c = 0; c < gids.size(); ++c) gids[c] = 1 + (uint32_t)(c + i) % 4;
        body += layerElement("L" + std::to_string(i), side, height, gids, Encoding::Zlib);
    }
    body += "<objectgroup name=\"things\">";
    for (unsigned int i = 0; i < objectProperties; ++i)
        body += "<object x=\"8\" y=\"8\"><properties><property name=\"hp\" value=\"3\"/></properties></object>";
    if (more == "objects") body += "<object x=\"8\" y=\"8\"/>";
    for (unsigned int polygon = 0; polygon < 2; ++polygon) {
        std::string points = "0,0";
        for (unsigned int i = 1; i < b.points / 2 + (more == "points" ? polygon : 0); ++i)
            points += " " + std::to_string(i) + ",1";
        body += "<object x=\"0\" y=\"0\"><polygon points=\"" + points + "\"/></object>";
    }
    return mapDocument("orthogonal", side, side, 8, 8, body + "</objectgroup>\n");
}

// The bounds hold together: a map at every one of them at once reads, builds
// and draws every tile; one past any of them is refused in one line naming
// that bound. (The map at the real bounds costs what the limits list says:
// fuzz_tmx replays it within its limits.)
TEST_F(TMXTiledMapTest, AMapAtEveryBoundAtOnceBuildsAndDraws)
{
    const MapBounds bounds = {8, 8 * 16, 16, 32, 64, 128};
    struct Case
    {
        const char* more;
        const char* bound;  // nullptr: the map builds
    };
    const Case cases[] = {
        {"", nullptr},
        {"layers", "the 8 layers"},
        {"cells", "past the 128 a map may hold"},
        {"tilesets", "the 16 tilesets"},
        {"objects", "the 32 objects"},
        {"points", "the 64 polygon points"},
        {"records", "the 128 properties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.more);
        ASSERT_TRUE(basalt::test::writeText(dir.file("bounds.tmx"), mapAtEveryBound(bounds, c.more)));
        CCTMXMapInfo* info = new CCTMXMapInfo(limitsOf(bounds));
        bool read = false;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { read = info->initWithTMXFile(dir.file("bounds.tmx").c_str()); });
        EXPECT_EQ(read, c.bound == nullptr);
        if (c.bound) {
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
            EXPECT_NE(lines[0].find(c.bound), std::string::npos) << lines[0];
            info->release();
            continue;
        }
        EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        MapBuiltFromInfo* map = new MapBuiltFromInfo();
        ASSERT_TRUE(map->build(info));
        ASSERT_EQ(map->getChildrenCount(), bounds.layers);
        for (unsigned int i = 0; i < bounds.layers; ++i) {
            CCTMXLayer* layer = static_cast<CCTMXLayer*>(map->getChildByTag((int)i));
            EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), bounds.cells / bounds.layers) << i;
        }
        CCTMXObjectGroup* group = static_cast<CCTMXObjectGroup*>(map->getObjectGroups()->objectAtIndex(0));
        EXPECT_EQ(group->getObjects()->count(), bounds.objects);
        // The last layer covers the others.
        const unsigned int last = bounds.layers - 1;
        std::vector<uint32_t> gids(16);
        for (unsigned int cell = 0; cell < 16; ++cell) gids[cell] = 1 + (cell + last) % 4;
        drawNode(map);
        expectCellsDrawn(static_cast<CCTMXLayer*>(map->getChildByTag((int)last)), CCPointZero, gids, 4, 4, 8, 8);
        map->release();
        info->release();
    }
}

// The limits a map is made with are the ones its reading keeps, from a file
// or from memory; the map made without them keeps the real ones.
TEST_F(TMXTiledMapTest, AMapIsReadWithinTheLimitsItIsMadeWith)
{
    std::string body = tilesetElement("t", 1, 8, 8, "solid.png");
    for (int i = 0; i < 2; ++i) body += layerElement("L" + std::to_string(i), 1, 1, {1});
    const std::string text = mapDocument("orthogonal", 1, 1, 8, 8, body);
    ASSERT_TRUE(basalt::test::writeText(dir.file("two.tmx"), text));
    CCTMXMapLimits oneLayer;
    oneLayer.layers = 1;
    const struct
    {
        const char* what;
        std::function<CCTMXTiledMap*()> make;
        bool made;
    } cases[] = {
        {"file, one layer", [&] { return CCTMXTiledMap::create(dir.file("two.tmx").c_str(), oneLayer); }, false},
        {"memory, one layer", [&] { return CCTMXTiledMap::createWithXML(text.c_str(), dir.path().c_str(), oneLayer); },
         false},
        {"file, real limits", [&] { return CCTMXTiledMap::create(dir.file("two.tmx").c_str()); }, true},
        {"memory, real limits", [&] { return CCTMXTiledMap::createWithXML(text.c_str(), dir.path().c_str()); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCTMXTiledMap* map = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines([&] { map = c.make(); });
        EXPECT_EQ(map != nullptr, c.made);
        if (c.made) {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("the 1 layers a map may hold"), std::string::npos) << lines[0];
    }
}

// Tilesets naming one image by different spellings share one texture: the
// picture is decoded once, however the map spells its path.
TEST_F(TMXTiledMapTest, OneImageSpelledManyWaysIsOneTexture)
{
    mkdir(dir.file("sub").c_str(), 0700);
    const std::string spellings[] = {"solid.png", "./solid.png", "sub/../solid.png", "sub//.//../solid.png"};
    std::string body;
    for (int i = 0; i < 4; ++i) body += tilesetElement("t" + std::to_string(i), 1 + 4 * i, 8, 8, spellings[i]);
    for (int i = 0; i < 4; ++i) body += layerElement("L" + std::to_string(i), 1, 1, {(uint32_t)(1 + 4 * i)});
    CCTMXTiledMap* map = load("spelled.tmx", mapDocument("orthogonal", 1, 1, 8, 8, body));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getChildrenCount(), 4u);
    CCTexture2D* texture = static_cast<CCTMXLayer*>(map->getChildByTag(0))->getTexture();
    for (int i = 0; i < 4; ++i) {
        CCTMXLayer* layer = static_cast<CCTMXLayer*>(map->getChildByTag(i));
        EXPECT_EQ(layer->getTileSet()->m_sName, "t" + std::to_string(i));
        EXPECT_EQ(layer->getTexture(), texture) << spellings[i];
    }
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->count(), 1u);
}

// A map naming more pictures than its budget is refused in one line that
// names the map and the bound; one spelled two ways is one picture.
TEST_F(TMXTiledMapTest, AMapPastItsPictureBoundIsRefusedInOneLine)
{
    ASSERT_TRUE(writeSolidTileset(dir.file("more.png"), 2, 2, 8, 8, 4));
    ASSERT_TRUE(writeSolidTileset(dir.file("third.png"), 2, 2, 8, 8, 2));
    CCPictureBudget::setBounds(2, CCPictureBudget::kMaxDecodedBytes);
    auto mapOf = [](const std::vector<std::string>& images) {
        std::string body;
        for (size_t i = 0; i < images.size(); ++i) {
            body += tilesetElement("t" + std::to_string(i), 1 + 4 * (int)i, 8, 8, images[i]);
        }
        for (size_t i = 0; i < images.size(); ++i) {
            body += layerElement("L" + std::to_string(i), 1, 1, {(uint32_t)(1 + 4 * i)});
        }
        return mapDocument("orthogonal", 1, 1, 8, 8, body);
    };
    EXPECT_NE(load("two.tmx", mapOf({"solid.png", "more.png", "./solid.png"})), nullptr);
    CCTMXTiledMap* refused = nullptr;
    std::vector<std::string> lines = basalt::test::loggedLines([&] {
        refused = load("three.tmx", mapOf({"solid.png", "more.png", "./solid.png", "third.png"}));
    });
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(dir.file("three.tmx")), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("at most 2 pictures"), std::string::npos) << lines[0];
}

}  // namespace
