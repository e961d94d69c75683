#include "layers/LayerTestSupport.h"
#include "basalt/effects/CCGrid.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"

using namespace basalt;
using basalt::test::near;
using basalt::test::toString;
using layers_test::DirectorTest;
using layers_test::Pixel;

namespace {

class GridTest : public DirectorTest
{
protected:
    // A scene with one node holding a red square at (100, 100, 200 x 200).
    CCScene* sceneWithSquare(CCNode** holder)
    {
        CCScene* scene = CCScene::create();
        *holder = CCNode::create();
        CCLayerColor* square = CCLayerColor::create(ccc4(255, 0, 0, 255), 200, 200);
        square->setPosition(100, 100);
        (*holder)->addChild(square);
        scene->addChild(*holder);
        return scene;
    }
};

}  // namespace

TEST_F(GridTest, RejectsUnusableSizes)
{
    const CCSize bad[] = {CCSize(0, 4), CCSize(4, -1), CCSize(1.5f, 2), CCSize(300, 300)};
    for (const CCSize& size : bad) {
        EXPECT_EQ(CCGrid3D::create(size), nullptr) << size.width << "x" << size.height;
        EXPECT_EQ(CCTiledGrid3D::create(size), nullptr) << size.width << "x" << size.height;
    }
    CCGrid3D* grid = CCGrid3D::create(CCSize(4, 3));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isActive());
    EXPECT_FLOAT_EQ(grid->getStep().x, 160);
    EXPECT_FLOAT_EQ(grid->getStep().y, 320);
    // Outside the grid: zero, and writes are ignored.
    ccVertex3F far = grid->vertex(CCPoint(5, 0));
    EXPECT_FLOAT_EQ(far.x, 0);
    grid->setVertex(CCPoint(-1, 9), far);
    ccVertex3F corner = grid->vertex(CCPoint(4, 3));
    EXPECT_FLOAT_EQ(corner.x, 640);
    EXPECT_FLOAT_EQ(corner.y, 960);
}

// Drawn through an active grid at rest, the subtree looks the same as
// without it; an inactive grid is not used at all.
TEST_F(GridTest, GridAtRestDrawsLikeNoGrid)
{
    CCNode* holder = nullptr;
    CCScene* scene = sceneWithSquare(&holder);
    const int probes[][2] = {{200, 200}, {105, 105}, {295, 295}, {90, 200}, {305, 200}, {500, 800}};

    drawFrame(scene);
    Pixel plain[6];
    for (int i = 0; i < 6; i++) plain[i] = pixel(probes[i][0], probes[i][1]);

    for (bool active : {false, true}) {
        SCOPED_TRACE(active ? "active grid" : "inactive grid");
        CCGrid3D* grid = CCGrid3D::create(CCSize(8, 8));
        ASSERT_NE(grid, nullptr);
        holder->setGrid(grid);
        grid->setActive(active);
        drawFrame(scene, 0, 0, 0);
        for (int i = 0; i < 6; i++) {
            Pixel got = pixel(probes[i][0], probes[i][1]);
            EXPECT_TRUE(near(got, plain[i], 3)) << "at " << probes[i][0] << "," << probes[i][1] << " got "
                                                << toString(got) << " want " << toString(plain[i]);
        }
    }
    holder->setGrid(nullptr);
}

// Moving one tile of a tiled grid moves that part of the picture.
TEST_F(GridTest, MovedTileMovesItsPicture)
{
    CCNode* holder = nullptr;
    CCScene* scene = sceneWithSquare(&holder);
    CCTiledGrid3D* grid = CCTiledGrid3D::create(CCSize(4, 6));  // tiles of 160 x 160
    ASSERT_NE(grid, nullptr);
    holder->setGrid(grid);
    grid->setActive(true);

    // Tile (0, 0) holds (0..160, 0..160): shift it right by 400.
    ccQuad3 tile = grid->originalTile(CCPoint(0, 0));
    ccQuad3 moved = tile;
    for (ccVertex3F* v : {&moved.bl, &moved.br, &moved.tl, &moved.tr}) v->x += 400;
    grid->setTile(CCPoint(0, 0), moved);
    EXPECT_FLOAT_EQ(grid->tile(CCPoint(0, 0)).bl.x, 400);
    EXPECT_FLOAT_EQ(grid->originalTile(CCPoint(0, 0)).bl.x, 0);

    drawFrame(scene);
    EXPECT_TRUE(near(pixel(130, 130), Pixel{0, 0, 0, 255}, 3)) << toString(pixel(130, 130));    // left behind
    EXPECT_TRUE(near(pixel(530, 130), Pixel{255, 0, 0, 255}, 3)) << toString(pixel(530, 130));  // arrived
    EXPECT_TRUE(near(pixel(200, 200), Pixel{255, 0, 0, 255}, 3)) << toString(pixel(200, 200));  // other tile
    holder->setGrid(nullptr);
}

// The grid pass draws off screen with a transparent clear colour and puts
// back the framebuffer and clear colour that were there before.
TEST_F(GridTest, GridPassRestoresFramebufferAndClearColour)
{
    CCNode* holder = nullptr;
    CCScene* scene = sceneWithSquare(&holder);
    CCGrid3D* grid = CCGrid3D::create(CCSize(2, 2));
    holder->setGrid(grid);
    grid->setActive(true);

    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLint fboBefore = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboBefore);
    kmGLPushMatrix();
    scene->visit();
    kmGLPopMatrix();
    GLint fboAfter = -2;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboAfter);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(fboAfter, fboBefore);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    EXPECT_EQ(m_director->getProjection(), kCCDirectorProjectionDefault);
    holder->setGrid(nullptr);
}
