// Character-map labels: the cell each byte picks, the quads and content
// size a text gives, colour with premultiplied alpha, and the pixels drawn.

#include <gtest/gtest.h>

#include <vector>

#include "LabelTestSupport.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "basalt/textures/CCTextureCache.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// A map of 4 x 2 cells of 8 x 8 pixels, each a colour of its own:
// row 0 red, green, blue, white; row 1 yellow, cyan, magenta, grey.
const uint8_t kCells[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 255},
                              {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {128, 128, 128}};

class LabelAtlasTest : public LabelTest
{
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        std::vector<uint8_t> px(32 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t* c = kCells[(y / 8) * 4 + x / 8];
                uint8_t* p = &px[((size_t)y * 32 + x) * 4];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
        mapPath = dir.file("map.png");
        ASSERT_TRUE(writePNG(mapPath, 32, 16, px));
    }
    void TearDown() override
    {
        LabelTest::TearDown();
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }

    // Cell (column, row) of quad i, from its top-left texture coordinate.
    static void cellOf(CCLabelAtlas* label, int i, int* column, int* row)
    {
        ccV3F_C4B_T2F_Quad q = label->getTextureAtlas()->getQuads()[i];
        *column = (int)(q.tl.texCoords.u * 4 + 0.5f);
        *row = (int)(q.tl.texCoords.v * 2 + 0.5f);
    }

    TempDir dir;
    std::string mapPath;
};

}  // namespace

TEST_F(LabelAtlasTest, EachBytePicksItsCellFromTheStartCharacter)
{
    CCLabelAtlas* label = CCLabelAtlas::create("0347", mapPath.c_str(), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemsPerRow(), 4u);
    EXPECT_EQ(label->getItemsPerColumn(), 2u);
    const int expected[][2] = {{0, 0}, {3, 0}, {0, 1}, {3, 1}};
    for (int i = 0; i < 4; ++i) {
        int column = -1, row = -1;
        cellOf(label, i, &column, &row);
        EXPECT_EQ(column, expected[i][0]) << i;
        EXPECT_EQ(row, expected[i][1]) << i;
        ccV3F_C4B_T2F_Quad q = label->getTextureAtlas()->getQuads()[i];
        EXPECT_FLOAT_EQ(q.bl.vertices.x, 8.0f * i);
        EXPECT_FLOAT_EQ(q.tr.vertices.x, 8.0f * i + 8);
        EXPECT_FLOAT_EQ(q.tr.vertices.y, 8.0f);
    }
    // A byte below the start character wraps around to cell 255 (column
    // 3, row 63 of a 4-wide map): far outside, but computed, not a fault.
    label->setString("/");
    int column = -1, row = -1;
    cellOf(label, 0, &column, &row);
    EXPECT_EQ(column, 255 % 4);
    EXPECT_EQ(row, 255 / 4);
}

TEST_F(LabelAtlasTest, TextLengthSetsQuadsAndSize)
{
    CCLabelAtlas* label = CCLabelAtlas::create("01", mapPath.c_str(), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(16, 8)));
    EXPECT_EQ(label->getQuadsToDraw(), 2u);

    label->setString("0123456");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 7u);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 7u);
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(56, 8)));

    label->setString("");
    EXPECT_TRUE(label->getContentSize().equals(CCSizeMake(0, 8)));
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
    EXPECT_TRUE(drawAndFindInk(label).empty());

    CCLabelAtlas* empty = CCLabelAtlas::create("", mapPath.c_str(), 8, 8, '0');
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getContentSize().equals(CCSizeMake(0, 8)));
}

TEST_F(LabelAtlasTest, RefusesMapsWithoutACell)
{
    EXPECT_EQ(CCLabelAtlas::create("0", dir.file("none.png").c_str(), 8, 8, '0'), nullptr);
    EXPECT_EQ(CCLabelAtlas::create("0", nullptr, 8, 8, '0'), nullptr);
    // Cells wider or higher than the map, or of no size.
    EXPECT_EQ(CCLabelAtlas::create("0", mapPath.c_str(), 64, 8, '0'), nullptr);
    EXPECT_EQ(CCLabelAtlas::create("0", mapPath.c_str(), 8, 32, '0'), nullptr);
    EXPECT_EQ(CCLabelAtlas::create("0", mapPath.c_str(), 0, 8, '0'), nullptr);
    CCLabelAtlas* never = new CCLabelAtlas();
    never->setString("12");  // refused: never initialised
    EXPECT_STREQ(never->getString(), "");
    never->release();
}

// Premultiplied colours follow the opacity; the colour as set is kept.
TEST_F(LabelAtlasTest, ColourWithPremultipliedAlpha)
{
    CCLabelAtlas* label = CCLabelAtlas::create("0", mapPath.c_str(), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    label->setOpacityModifyRGB(true);
    label->setColor(ccc3(255, 0, 0));
    label->setOpacity(128);
    EXPECT_EQ(label->getDisplayedColor().r, 128);
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getColor().g, 0);

    label->setOpacityModifyRGB(false);
    EXPECT_EQ(label->getColor().r, 255);
}

// Drawn at (100, 100) scaled 4 times: each byte's cell colour lies in its
// own 32-pixel column, tinted by the label's colour.
TEST_F(LabelAtlasTest, DrawsEachCellInItsPlace)
{
    CCLabelAtlas* label = CCLabelAtlas::create("0257", mapPath.c_str(), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(CCPointZero);
    label->setPosition(ccp(100, 100));
    label->setScale(4);
    g_uNumberOfDraws = 0;
    const InkBox ink = drawAndFindInk(label);
    EXPECT_EQ(g_uNumberOfDraws, 1u) << "four quads, one draw call";
    EXPECT_EQ(ink.left, 100) << ink;
    EXPECT_EQ(ink.right, 227) << ink;
    EXPECT_EQ(ink.bottom, 100) << ink;
    EXPECT_EQ(ink.top, 131) << ink;
    HeadlessGL& gl = HeadlessGL::instance();
    const int cells[] = {0, 2, 5, 7};
    for (int i = 0; i < 4; ++i) {
        Pixel p = gl.readPixel(100 + 32 * i + 16, 116);
        EXPECT_TRUE(near(Pixel{p.r, p.g, p.b, 255},
                         Pixel{kCells[cells[i]][0], kCells[cells[i]][1], kCells[cells[i]][2], 255}, 3))
            << i << ": " << toString(p);
    }

    label->setColor(ccc3(0, 255, 0));
    drawAndFindInk(label);
    Pixel white = gl.readPixel(100 + 16, 116);  // cell 0 is red: tinted green it is black
    EXPECT_LE(white.r, 3);
    Pixel cyan = gl.readPixel(100 + 64 + 16, 116);  // cell 5 is cyan: green stays
    EXPECT_GE(cyan.g, 250);
    EXPECT_LE(cyan.b, 3);
}

// The text it already shows is not laid out again: a quad changed by hand
// stays as it is until the text really changes.
TEST_F(LabelAtlasTest, SameTextIsNotLaidOutAgain)
{
    CCLabelAtlas* label = CCLabelAtlas::create("12", mapPath.c_str(), 8, 8, '0');
    ASSERT_NE(label, nullptr);
    CCTextureAtlas* atlas = label->getTextureAtlas();
    atlas->getQuads()[0].bl.vertices.x = -99;
    label->setString("12");
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].bl.vertices.x, -99);
    label->setString("13");
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].bl.vertices.x, 0);
}
