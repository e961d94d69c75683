/*
 * Checks the armature geometry: turning position, skew and scale records into matrices and back,
 * expressing a child in its parent's space, adding records field by field, hit testing a sprite,
 * and moving collider outlines with a transform. The record tests build their input with one
 * helper and release it themselves. The last two tests work on live objects, a sprite and a
 * detector, whose state carries over from one step to the next, so the order of their steps
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCTransformHelp.h"
#include "extensions/studio/armature/CCUtilMath.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

// Returns a new record that the caller owns and must release. Angles are in radians; fields not
// passed here keep their defaults.
CCBaseData* record(float x, float y, float kx, float ky, float sx, float sy)
{
    CCBaseData* d = new CCBaseData();
    d->x = x;
    d->y = y;
    d->skewX = kx;
    d->skewY = ky;
    d->scaleX = sx;
    d->scaleY = sy;
    return d;
}

}  // namespace

TEST(TransformHelpTest, NodeToMatrixTable)
{
    // The x axis follows skewY and the y axis skewX: a = sx cos ky, b = sx sin ky, c = sy sin kx,
    // d = sy cos kx. In the last row the negative sy flips c and d and leaves a and b alone.
    struct Case
    {
        float kx, ky, sx, sy;
        float a, b, c, d;
    } cases[] = {
        // skewX == -skewY: a rotation.
        {0.5f, -0.5f, 2, 3, 2 * std::cos(0.5f), -2 * std::sin(0.5f), 3 * std::sin(0.5f), 3 * std::cos(0.5f)},
        // otherwise: the two skews apart.
        {0.5f, 0.5f, 2, 3, 2 * std::cos(0.5f), 2 * std::sin(0.5f), 3 * std::sin(0.5f), 3 * std::cos(0.5f)},
        {0, 0, 1, 1, 1, 0, 0, 1},
        {0.2f, 0.7f, 1, -1, std::cos(0.7f), std::sin(0.7f), -std::sin(0.2f), -std::cos(0.2f)},
    };
    for (const Case& c : cases) {
        CCBaseData* n = record(7, -8, c.kx, c.ky, c.sx, c.sy);
        CCAffineTransform m;
        CCTransformHelp::nodeToMatrix(*n, m);
        EXPECT_NEAR(m.a, c.a, 1e-6);
        EXPECT_NEAR(m.b, c.b, 1e-6);
        EXPECT_NEAR(m.c, c.c, 1e-6);
        EXPECT_NEAR(m.d, c.d, 1e-6);
        // The position is carried over untouched by skew and scale, so it is compared exactly.
        EXPECT_EQ(m.tx, 7);
        EXPECT_EQ(m.ty, -8);
        n->release();
    }
}

TEST(TransformHelpTest, MatrixToNodeInvertsNodeToMatrix)
{
    // Columns are x, y, skewX, skewY, scaleX, scaleY. The scales are positive and the skews within
    // a quarter turn, because a matrix does not tell a negative scale from a half turn more of
    // skew; such a record might not come back as it went in.
    const float cases[][6] = {
        {0, 0, 0, 0, 1, 1},
        {10, -5, 0.3f, -0.3f, 2, 0.5f},
        {1, 2, 0.2f, 0.9f, 1.5f, 3},
        {-4, 4, -1.2f, 1.4f, 0.25f, 4},
    };
    for (const auto& c : cases) {
        CCBaseData* in = record(c[0], c[1], c[2], c[3], c[4], c[5]);
        CCBaseData* out = new CCBaseData();
        // Set beforehand to show that matrixToNode() leaves the draw order alone; a matrix has
        // nothing to say about it.
        out->zOrder = 5;
        CCAffineTransform m;
        CCTransformHelp::nodeToMatrix(*in, m);
        CCTransformHelp::matrixToNode(m, *out);
        EXPECT_NEAR(out->x, c[0], 1e-5);
        EXPECT_NEAR(out->y, c[1], 1e-5);
        EXPECT_NEAR(out->skewX, c[2], 1e-5);
        EXPECT_NEAR(out->skewY, c[3], 1e-5);
        EXPECT_NEAR(out->scaleX, c[4], 1e-5);
        EXPECT_NEAR(out->scaleY, c[5], 1e-5);
        EXPECT_EQ(out->zOrder, 5);
        in->release();
        out->release();
    }
}

// A child's transform composed with its parent's gives back the original
// after transformFromParent: the record is expressed in the parent's space.
TEST(TransformHelpTest, TransformFromParentTable)
{
    // The first row only shifts: 15 - 10 = 5. The second divides by the parent's scale: (8, 4)
    // becomes (4, 2). In the third the parent maps (x, y) to (y, -x), so the point that lands on
    // (0, 5) is (-5, 0), and the equal angles cancel to 0.
    struct Case
    {
        float px, py, pk, psx;  // parent: position, rotation, uniform scale
        float x, y, k;          // child in world space
        float ex, ey, ek;       // expected, parent space
    } cases[] = {
        {10, 0, 0, 1, 15, 3, 0.25f, 5, 3, 0.25f},
        {0, 0, 0, 2, 8, 4, 0, 4, 2, 0},
        // Parent turned a quarter (skewX = -skewY = -pi/2 turns x onto -y).
        {0, 0, 1.5707964f, 1, 0, 5, 1.5707964f, -5, 0, 0},
    };
    for (const Case& c : cases) {
        // One angle k stands for a pure rotation, given as skewX = k and skewY = -k.
        CCBaseData* parent = record(c.px, c.py, c.pk, -c.pk, c.psx, c.psx);
        CCBaseData* node = record(c.x, c.y, c.k, -c.k, 1, 1);
        // The node is rewritten in place, from world space to the parent's space.
        CCTransformHelp::transformFromParent(*node, *parent);
        EXPECT_NEAR(node->x, c.ex, 1e-4);
        EXPECT_NEAR(node->y, c.ey, 1e-4);
        EXPECT_NEAR(node->skewX, c.ek, 1e-4);
        EXPECT_NEAR(node->skewY, -c.ek, 1e-4);
        parent->release();
        node->release();
    }
}

TEST(TransformHelpTest, ConcatAndSubAreFieldWise)
{
    CCBaseData* t = record(1, 2, 0.1f, 0.2f, 1, 1);
    // This and the next field are set so that the test can see them come through the add and
    // subtract pair unchanged.
    t->zOrder = 3;
    t->a = 10;
    CCBaseData* s = record(10, 20, 1, 2, 0.5f, 0.25f);
    CCTransformHelp::nodeConcat(*t, *s);
    EXPECT_FLOAT_EQ(t->x, 11);
    EXPECT_FLOAT_EQ(t->skewY, 2.2f);
    // Scales are added like the other fields, not multiplied: 1 + 0.25 = 1.25. Records used this
    // way hold differences, and nodeSub() with the same record undoes the step.
    EXPECT_FLOAT_EQ(t->scaleY, 1.25f);
    CCTransformHelp::nodeSub(*t, *s);
    EXPECT_FLOAT_EQ(t->x, 1);
    EXPECT_FLOAT_EQ(t->scaleY, 1);
    EXPECT_EQ(t->zOrder, 3);
    EXPECT_EQ(t->a, 10);
    t->release();
    s->release();
}

TEST(TransformHelpTest, SpriteContainsPointEdgesIncluded)
{
    test::prepareGL();
    CCSprite* sprite = CCSprite::create();
    ASSERT_NE(sprite, nullptr);
    // Holds the sprite for the whole test; the release at the end balances it.
    sprite->retain();
    sprite->setContentSize(CCSize(10, 10));
    // With the anchor at the corner, local points are simply the world point minus (100, 50).
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setPosition(CCPoint(100, 50));
    struct Case
    {
        CCPoint world;
        bool inside;
        CCPoint local;
    } cases[] = {
        {CCPoint(100, 50), true, CCPoint(0, 0)},
        {CCPoint(110, 60), true, CCPoint(10, 10)},
        {CCPoint(110.5f, 55), false, CCPoint(10.5f, 5)},
        {CCPoint(99, 55), false, CCPoint(-1, 5)},
    };
    for (const Case& c : cases) {
        CCPoint out;
        // The local point is filled in for misses as well: 110.5 gives 10.5, half a unit outside
        // the width of 10.
        EXPECT_EQ(CCUtilMath::spriteContainsPoint(sprite, c.world, out), c.inside);
        EXPECT_NEAR(out.x, c.local.x, 1e-4);
        EXPECT_NEAR(out.y, c.local.y, 1e-4);
    }
    // A null sprite contains nothing. This form leaves out the local point.
    EXPECT_FALSE(CCUtilMath::spriteContainsPoint(nullptr, CCPoint(0, 0)));
    sprite->release();
}

TEST(ColliderDetectorTest, BodiesFollowTheTransformWhileActive)
{
    // The test owns both contours and releases them at its end, after the detector has been used.
    CCContourData* square = new CCContourData();
    square->init();
    const CCPoint corners[] = {CCPoint(-10, 5), CCPoint(10, 5), CCPoint(10, -5), CCPoint(-10, -5)};
    for (const CCPoint& p : corners) square->addVertex(p);
    CCContourData* line = new CCContourData();
    line->init();
    // A single point is enough: the detector still makes a body for this contour.
    line->addVertex(CCPoint(1, 1));
    CCArray* contours = CCArray::create();
    contours->addObject(square);
    contours->addObject(line);

    CCColliderDetector* detector = CCColliderDetector::create(nullptr);
    ASSERT_NE(detector, nullptr);
    detector->addContourDataList(contours);
    // A null list is accepted and adds nothing, so the count below stays at 2.
    detector->addContourDataList(nullptr);
    CCArray* bodies = detector->getColliderBodyList();
    ASSERT_EQ(bodies->count(), 2u);
    ColliderBody* body = static_cast<ColliderBody*>(bodies->objectAtIndex(0));
    // The body refers to the contour it was given, not to a copy. Its calculated vertices are a
    // separate list with one entry for each contour vertex.
    EXPECT_EQ(body->getContourData(), square);
    ASSERT_EQ(body->getCalculatedVertexList()->count(), 4u);
    auto vertex = [&](ColliderBody* b, unsigned i) {
        return static_cast<CCContourVertex2*>(b->getCalculatedVertexList()->objectAtIndex(i));
    };

    CCAffineTransform moved = CCAffineTransformTranslate(CCAffineTransformIdentity, 100, 50);
    detector->updateTransform(moved);  // inactive: nothing moves
    // Calculated vertices start at 0 and not at the contour's own -10; they hold nothing useful
    // until the first active update.
    EXPECT_EQ(vertex(body, 0)->x, 0);

    detector->setActive(true);
    // Repeating the call must not upset the state or switch it back.
    detector->setActive(true);
    detector->updateTransform(moved);
    // The contour's (-10, 5) moved by (100, 50).
    EXPECT_FLOAT_EQ(vertex(body, 0)->x, 90);
    EXPECT_FLOAT_EQ(vertex(body, 0)->y, 55);
    EXPECT_FLOAT_EQ(vertex(static_cast<ColliderBody*>(bodies->objectAtIndex(1)), 0)->x, 101);

    // Rotated a quarter turn and scaled by 2 about the origin.
    CCAffineTransform turned = CCAffineTransformMake(0, 2, -2, 0, 0, 0);
    // Each update starts again from the contour's vertices. Applied to the moved corner (110, 55),
    // this matrix would give (-110, 220).
    detector->updateTransform(turned);
    EXPECT_NEAR(vertex(body, 1)->x, -10, 1e-5);  // (10, 5) -> (-10, 20)
    EXPECT_NEAR(vertex(body, 1)->y, 20, 1e-5);

    // Switching off freezes the vertices where they are: the next transform would put this x at
    // 110, but it stays at -10.
    detector->setActive(false);
    detector->updateTransform(moved);
    EXPECT_NEAR(vertex(body, 1)->x, -10, 1e-5);
    square->release();
    line->release();
    CCPoolManager::sharedPoolManager()->pop();
}
