// The immediate draw primitives: what they fill and outline, their draw
// calls, and the shared program they keep until the director's purge.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "basalt/draw/CCDrawingPrimitives.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/support/CCPointExtension.h"
#include "director/DirectorFixture.h"
#include "layers/LayerTestSupport.h"

using namespace basalt;
using basalt::test::near;
using basalt::test::Pixel;
using basalt::test::toString;

namespace {

class DrawPrimitivesTest : public layers_test::DirectorTest
{
protected:
    void TearDown() override
    {
        ccDrawColor4F(1, 1, 1, 1);
        layers_test::DirectorTest::TearDown();
    }
    static bool nearRGB(const Pixel& a, const Pixel& b, int tolerance = 3)
    {
        return near(Pixel{a.r, a.g, a.b, 0}, Pixel{b.r, b.g, b.b, 0}, tolerance);
    }
    // A one-pixel line may land on either row next to its exact position.
    bool lineNear(int x, int y, bool horizontal, const Pixel& colour)
    {
        for (int d = -1; d <= 1; ++d)
            if (nearRGB(horizontal ? pixel(x, y + d) : pixel(x + d, y), colour)) return true;
        return false;
    }
    void clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

using basalt::test::kBlack;
using basalt::test::kRed;
using basalt::test::kWhite;

}  // namespace

TEST_F(DrawPrimitivesTest, SolidRectFillsBetweenItsCornersInOneDraw)
{
    clear();
    const unsigned int draws = g_uNumberOfDraws;
    ccDrawSolidRect(ccp(100, 200), ccp(300, 250), ccc4f(1, 0, 0, 1));
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_TRUE(nearRGB(pixel(200, 225), kRed));
    EXPECT_TRUE(nearRGB(pixel(101, 201), kRed));
    EXPECT_TRUE(nearRGB(pixel(298, 248), kRed));
    EXPECT_TRUE(nearRGB(pixel(200, 260), kBlack));
    EXPECT_TRUE(nearRGB(pixel(90, 225), kBlack));

    // Corners given the other way round fill the same rectangle.
    clear();
    ccDrawSolidRect(ccp(300, 250), ccp(100, 200), ccc4f(1, 0, 0, 1));
    EXPECT_TRUE(nearRGB(pixel(200, 225), kRed));
}

TEST_F(DrawPrimitivesTest, SolidPolyIsAFanFromTheFirstPoint)
{
    clear();
    CCPoint triangle[] = {ccp(100, 100), ccp(300, 100), ccp(100, 300)};
    ccDrawSolidPoly(triangle, 3, ccc4f(0, 0, 1, 1));
    EXPECT_TRUE(nearRGB(pixel(150, 150), Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(nearRGB(pixel(250, 250), kBlack)) << "beyond the hypotenuse";
}

TEST_F(DrawPrimitivesTest, PolyOutlineClosedOrOpenInTheDrawColour)
{
    // A right angle: (100, 100) -> (300, 100) -> (300, 300); closing it adds
    // the diagonal back to the start.
    CCPoint points[] = {ccp(100.5f, 100.5f), ccp(300.5f, 100.5f), ccp(300.5f, 300.5f)};
    struct Case
    {
        bool closed;
        bool diagonalDrawn;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        clear();
        ccDrawPoly(points, 3, c.closed);
        EXPECT_TRUE(lineNear(200, 100, true, kWhite)) << "closed " << c.closed;
        EXPECT_TRUE(lineNear(300, 200, false, kWhite)) << "closed " << c.closed;
        EXPECT_EQ(lineNear(200, 200, true, kWhite), c.diagonalDrawn) << "closed " << c.closed;
    }

    ccDrawColor4B(255, 0, 0, 255);
    clear();
    ccDrawPoly(points, 3, false);
    EXPECT_TRUE(lineNear(200, 100, true, kRed));
}

TEST_F(DrawPrimitivesTest, NothingToDrawDrawsNothing)
{
    clear();
    const unsigned int draws = g_uNumberOfDraws;
    ccDrawPoly(nullptr, 0, true);
    ccDrawSolidPoly(nullptr, 3, ccc4f(1, 1, 1, 1));
    EXPECT_EQ(g_uNumberOfDraws, draws);
}

TEST_F(DrawPrimitivesTest, FreeLetsTheNextPrimitiveFetchTheProgramAgain)
{
    ccDrawSolidRect(ccp(0, 0), ccp(1, 1), ccc4f(1, 1, 1, 1));
    ccDrawFree();
    // A fresh shader cache: the primitives must not use the program they
    // held before.
    CCShaderCache::purgeSharedShaderCache();
    clear();
    ccDrawSolidRect(ccp(100, 100), ccp(200, 200), ccc4f(1, 0, 0, 1));
    EXPECT_TRUE(nearRGB(pixel(150, 150), kRed));
}

// The director's purge lets go of the primitives' program with the other
// caches, so nothing holds a program of a shader cache that is gone.
using DirectorPurgeTest = basalt::test::DirectorTest;

TEST_F(DirectorPurgeTest, ReleasesTheDrawPrimitivesProgram)
{
    director->runWithScene(scene("a"));
    frame();
    ccDrawFree();  // whatever earlier tests left
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    ASSERT_NE(program, nullptr);
    program->retain();
    const unsigned int held = program->retainCount();
    ccDrawSolidRect(ccp(0, 0), ccp(10, 10), ccc4f(1, 1, 1, 1));
    EXPECT_EQ(program->retainCount(), held + 1) << "the primitives keep their program";

    endDirector();
    EXPECT_EQ(program->retainCount(), 1u) << "the purge left the program held by the cache or the primitives";
    program->release();
}
