/*
 * Checks how the director relates window, design and GL coordinates: point conversion, projection
 * matrices, the visible area and touches delivered to layers. It also checks which views the
 * director owns, and the hash of type names. The fixture's window is 640 by 960 with a design of
 * the same size, so one design unit is one pixel until a case sets another design. The view is
 * shared and outlives each director, so a case that hangs a local object on the view or the
 * director must detach it before returning.
 */
#include "DirectorFixture.h"

#include <GLES2/gl2.h>

#include "basalt/layers/CCLayer.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmMat4.h"
#include "basalt/base/CCTypeInfo.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "support/SyntheticTouch.h"

using namespace basalt;
using basalt::test::DirectorTest;

namespace {

// The same point in both systems: ui has its origin at the top left with y down, gl at the bottom
// left with y up.
struct Conversion
{
    CCPoint ui;
    CCPoint gl;
};

// With a height of 960, gl.y is 960 - ui.y: 200 becomes 760. The last pair lies outside the window
// and shows that nothing is clamped, as 1000 becomes -40.
const Conversion kConversions[] = {
    {{0, 0}, {0, 960}},       {{640, 960}, {640, 0}},    {{320, 480}, {320, 480}},
    {{100, 200}, {100, 760}}, {{-10, 1000}, {-10, -40}},
};

TEST_F(DirectorTest, ConvertToGLAndBackUnderBothProjections)
{
    for (ccDirectorProjection projection : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        director->setProjection(projection);
        EXPECT_EQ(director->getProjection(), projection);
        // The perspective uses a slightly short degrees-to-radians constant,
        // so the z = 0 plane fills the window only to within a unit or so.
        const float tol = projection == kCCDirectorProjection2D ? 0.001f : 1.0f;
        for (const Conversion& c : kConversions) {
            CCPoint inGL = director->convertToGL(c.ui);
            EXPECT_NEAR(inGL.x, c.gl.x, tol) << "projection " << projection << " ui " << c.ui.x << "," << c.ui.y;
            EXPECT_NEAR(inGL.y, c.gl.y, tol) << "projection " << projection << " ui " << c.ui.x << "," << c.ui.y;
            CCPoint ui = director->convertToUI(c.gl);
            EXPECT_NEAR(ui.x, c.ui.x, tol) << "projection " << projection;
            EXPECT_NEAR(ui.y, c.ui.y, tol) << "projection " << projection;
        }
    }
}

TEST_F(DirectorTest, ProjectionMatricesAndViewport)
{
    view->setDesignResolutionSize(320, 480, kResolutionShowAll);  // scale 2
    director->setProjection(kCCDirectorProjection2D);
    kmMat4 p;
    kmGLGetMatrix(KM_GL_PROJECTION, &p);
    // Matrices are stored by columns, so mat[12] is the x translation. Together the two map x from
    // 0..320 to -1..1: 320 * 2/320 - 1 is 1.
    EXPECT_FLOAT_EQ(p.mat[0], 2.0f / 320);
    EXPECT_FLOAT_EQ(p.mat[5], 2.0f / 480);
    EXPECT_FLOAT_EQ(p.mat[10], -2.0f / 2048);
    EXPECT_FLOAT_EQ(p.mat[12], -1.0f);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    // The viewport is in window pixels, not design units: 320 by 480 at scale 2.
    EXPECT_EQ(vp[2], 640);
    EXPECT_EQ(vp[3], 960);

    director->setProjection(kCCDirectorProjection3D);
    kmGLGetMatrix(KM_GL_PROJECTION, &p);
    // With mat[11] at -1 and mat[15] at 0, the w that x and y are divided by is -z, which makes
    // distant points smaller. An orthographic matrix has 0 and 1 there instead.
    EXPECT_FLOAT_EQ(p.mat[11], -1.0f);
    EXPECT_FLOAT_EQ(p.mat[15], 0.0f);
    kmMat4 mv;
    kmGLGetMatrix(KM_GL_MODELVIEW, &mv);
    // The eye looks at the middle of the window from zeye.
    EXPECT_NEAR(mv.mat[12], -160.0f, 0.01f);
    EXPECT_NEAR(mv.mat[13], -240.0f, 0.01f);
    EXPECT_NEAR(mv.mat[14], -director->getZEye(), 0.01f);
    // About 415 for a design height of 480. The distance follows the design height, not the
    // window's 960 pixels.
    EXPECT_NEAR(director->getZEye(), 480 / 1.1566f, 0.001f);
}

TEST_F(DirectorTest, CustomProjectionAsksTheDelegate)
{
    struct Custom : CCDirectorDelegate
    {
        int calls = 0;
        void updateProjection() override { ++calls; }
    } custom;
    director->setProjection(kCCDirectorProjectionCustom);  // no delegate: nothing happens
    director->setDelegate(&custom);
    director->setProjection(kCCDirectorProjectionCustom);
    EXPECT_EQ(custom.calls, 1);
    EXPECT_EQ(director->getProjection(), kCCDirectorProjectionCustom);
    // The delegate is a local object, so the director must not keep its address after this body.
    director->setDelegate(nullptr);
}

TEST_F(DirectorTest, WindowSizesFollowTheDesignResolution)
{
    // The expected values follow from the 640 by 960 window. NoBorder takes the larger of 640/640
    // and 960/1136, so the scale is 1; 960 of the 1136 units are visible, starting at (1136 - 960)
    // / 2 = 88. FixedWidth scales by 640/750 and replaces the given height with 960 * 750/640 =
    // 1125.
    struct Case
    {
        CCSize design;
        ResolutionPolicy policy;
        CCSize win, visible;
        CCPoint origin;
    } cases[] = {
        {{640, 960}, kResolutionShowAll, {640, 960}, {640, 960}, {0, 0}},
        {{320, 480}, kResolutionExactFit, {320, 480}, {320, 480}, {0, 0}},
        {{640, 1136}, kResolutionNoBorder, {640, 1136}, {640, 960}, {0, 88}},
        {{750, 1334}, kResolutionFixedWidth, {750, 1125}, {750, 1125}, {0, 0}},
    };
    for (const Case& c : cases) {
        view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_FLOAT_EQ(director->getWinSize().width, c.win.width);
        EXPECT_FLOAT_EQ(director->getWinSize().height, c.win.height);
        EXPECT_NEAR(director->getVisibleSize().width, c.visible.width, 0.01f);
        EXPECT_NEAR(director->getVisibleSize().height, c.visible.height, 0.01f);
        EXPECT_NEAR(director->getVisibleOrigin().x, c.origin.x, 0.01f);
        EXPECT_NEAR(director->getVisibleOrigin().y, c.origin.y, 0.01f);
    }
    director->setContentScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 2.0f);
    // The last row left a width of 750 units; times the content scale of 2 that is 1500.
    EXPECT_FLOAT_EQ(director->getWinSizeInPixels().width, 1500);
}

TEST_F(DirectorTest, AnotherViewsDesignDoesNotMoveTheDirector)
{
    // Never handed to the director, so its design of 50 by 50 must not show in the director's
    // window size.
    CCEGLView other;
    other.setFrameSize(100, 100);
    other.setDesignResolutionSize(50, 50, kResolutionShowAll);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 640);
}

TEST_F(DirectorTest, SettingTheSameViewAgainDoesNothing)
{
    // Takes the dispatcher's place as the view's delegate. Whether it is still there after the
    // second setOpenGLView tells if the view was set up again.
    struct Counter : EGLTouchDelegate
    {
        int calls = 0;
        void touchesBegan(CCSet*, CCEvent*) override { ++calls; }
        void touchesMoved(CCSet*, CCEvent*) override { ++calls; }
        void touchesEnded(CCSet*, CCEvent*) override { ++calls; }
        void touchesCancelled(CCSet*, CCEvent*) override { ++calls; }
    } counter;
    view->setTouchDelegate(&counter);
    director->setOpenGLView(view);
    {
        // Had the view been set up again, the dispatcher would be its delegate.
        basalt::test::SyntheticTouches fingers(view);
        fingers.tap(1, 5, 5);
    }
    // One call for the press and one for the lift.
    EXPECT_EQ(counter.calls, 2);
    // The view outlives this case and the counter does not, so the dispatcher goes back in its
    // place.
    view->setTouchDelegate(director->getTouchDispatcher());
}

TEST_F(DirectorTest, ASecondViewReplacesAndFreesTheFirstUnlessShared)
{
    CCEGLView* other = new CCEGLView();
    other->setFrameSize(320, 480);
    // The director now owns this view and deletes it when another is set, so the test has no
    // delete of its own and must not use other after that.
    director->setOpenGLView(other);
    EXPECT_EQ(director->getOpenGLView(), other);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 320);
    // The shared view is kept; the other one is deleted by the director (the
    // sanitizer would report a leak or a double free otherwise).
    director->setOpenGLView(view);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 640);
    EXPECT_EQ(CCEGLView::sharedOpenGLView(), view);
}

TEST_F(DirectorTest, PurgingTheDirectorFreesItsOwnViewButKeepsTheSharedOne)
{
    class TrackedView : public CCEGLView
    {
    public:
        explicit TrackedView(bool* aliveFlag)
            : alive(aliveFlag)
        {
            *alive = true;
        }
        ~TrackedView() override { *alive = false; }
        bool* alive;
    };
    bool alive = false;
    // Ownership passes to the director, whose purge must delete the view and so clear the flag.
    director->setOpenGLView(new TrackedView(&alive));
    director->runWithScene(scene("a"));
    frame();
    // Also nulls the fixture's pointer, which keeps TearDown from ending the director again.
    endDirector();
    EXPECT_FALSE(alive);
    // The shared view outlives every director.
    EXPECT_EQ(CCEGLView::sharedOpenGLView(), view);
    EXPECT_EQ(view->getWindow(), gl->window());
}

TEST(DirectorWithoutView, VisibleAreaIsEmptyAndConversionsPassThrough)
{
    // There is no fixture here, so the GL context has to be made current by hand before the
    // director is created.
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCDirector* director = CCDirector::sharedDirector();
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 0);
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 0);
    EXPECT_FLOAT_EQ(director->getVisibleOrigin().x, 0);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 0);
    // Without a view there is no height to flip y against, so the point comes back unchanged.
    CCPoint p = director->convertToGL(CCPoint(3, 4));
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 4);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    director->end();
    // Ending takes effect only at the next tick. Without this one the director would be left over
    // for the cases that follow.
    director->mainLoop();
}

TEST_F(DirectorTest, TouchesReachLayersThroughTheDispatcherInGLCoordinates)
{
    class TouchLayer : public CCLayer
    {
    public:
        std::vector<CCPoint> began;
        // Records the location in GL coordinates and returns true to claim the touch.
        bool ccTouchBegan(CCTouch* t, CCEvent*) override
        {
            began.push_back(t->getLocation());
            return true;
        }
    };
    // The 2D projection converts precisely enough for the 0.01 tolerance below; the 3D one can be
    // off by about a unit.
    director->setProjection(kCCDirectorProjection2D);
    basalt::test::LogScene* s = scene("s");
    TouchLayer* layer = new TouchLayer();
    layer->init();
    layer->setTouchMode(kCCTouchesOneByOne);
    layer->setTouchEnabled(true);
    s->addChild(layer);
    layer->release();
    director->runWithScene(s);
    // Enters the scene; before this tick the layer is not yet part of a running scene and could
    // not receive touches.
    frame();
    {
        basalt::test::SyntheticTouches fingers(view);
        fingers.begin(1, 0, 0);
        fingers.begin(2, 100, 200);
    }
    ASSERT_EQ(layer->began.size(), 2u);
    EXPECT_NEAR(layer->began[0].x, 0, 0.01f);
    EXPECT_NEAR(layer->began[0].y, 960, 0.01f);
    EXPECT_NEAR(layer->began[1].x, 100, 0.01f);
    // The touch at window y 200 arrives as 960 - 200 = 760.
    EXPECT_NEAR(layer->began[1].y, 760, 0.01f);
}

TEST_F(DirectorTest, DrawsTheRunningSceneIntoTheView)
{
    basalt::test::LogScene* s = scene("s");
    s->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
    director->runWithScene(s);
    frame();
    basalt::test::Pixel p = gl->readPixel(320, 480);
    EXPECT_TRUE(basalt::test::near(p, basalt::test::Pixel{255, 0, 0, 255})) << basalt::test::toString(p);
}

// A single "a" hashes to 65, the code of the capital letter, so letters are raised to upper case
// first, and "ab" and "AB" agree. An empty name and a null one both give 0.
TEST(TypeInfo, HashOfTheTypeNameIgnoresCase)
{
    struct Case
    {
        const char* name;
        unsigned int hash;
    } cases[] = {
        {"", 0u}, {"a", 65u}, {"ab", 1090545169u}, {"AB", 1090545169u}, {"N6basalt10CCDirectorE", 2624185911u},
    };
    for (const Case& c : cases) EXPECT_EQ(getHashCodeByString(c.name), c.hash) << c.name;
    EXPECT_EQ(getHashCodeByString(nullptr), 0u);
}

TEST_F(DirectorTest, ClassTypeInfoIsTheHashOfItsTypeName)
{
    // The same number as for "N6basalt10CCDirectorE" in the table above. That is the name typeid
    // gives under the Itanium C++ ABI, so the value holds only on compilers that mangle names this
    // way.
    EXPECT_EQ(director->getClassTypeInfo(), 2624185911L);
    EXPECT_EQ(director->getClassTypeInfo(), director->getClassTypeInfo());
}

}  // namespace
