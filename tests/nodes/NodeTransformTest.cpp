#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCCamera.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/math/kmMat4.h"
#include "basalt/math/kmVec3.h"

using namespace basalt;

namespace {

class NodeTransformTest : public ::testing::Test
{
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

void expectPointNear(const CCPoint& actual, const CCPoint& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

CCNode* node(const CCPoint& position, const CCSize& size, const CCPoint& anchor)
{
    CCNode* n = CCNode::create();
    n->setContentSize(size);
    n->setAnchorPoint(anchor);
    n->setPosition(position);
    return n;
}

}  // namespace

// Where the node's own origin and unit axes land in its parent's space.
TEST_F(NodeTransformTest, NodeToParentForEachTransformInput)
{
    struct Case
    {
        const char* title;
        void (*setup)(CCNode*);
        CCPoint origin;  // image of (0, 0)
        CCPoint xAxis;   // image of (1, 0) minus the origin
        CCPoint yAxis;   // image of (0, 1) minus the origin
    } cases[] = {
        {"anchor folds into the translation",
         [](CCNode* n) {
             n->setContentSize(CCSize(100, 50));
             n->setAnchorPoint(CCPoint(0.5f, 0.5f));
             n->setPosition(200, 300);
         },
         CCPoint(150, 275), CCPoint(1, 0), CCPoint(0, 1)},
        {"ignoring the anchor places the origin at the position",
         [](CCNode* n) {
             n->setContentSize(CCSize(100, 50));
             n->setAnchorPoint(CCPoint(0.5f, 0.5f));
             n->setPosition(200, 300);
             n->ignoreAnchorPointForPosition(true);
         },
         CCPoint(200, 300), CCPoint(1, 0), CCPoint(0, 1)},
        {"rotation is clockwise", [](CCNode* n) { n->setRotation(90); }, CCPoint(0, 0), CCPoint(0, -1), CCPoint(1, 0)},
        {"rotation turns about the anchor",
         [](CCNode* n) {
             n->setContentSize(CCSize(10, 10));
             n->setAnchorPoint(CCPoint(0.5f, 0.5f));
             n->setRotation(180);
         },
         CCPoint(5, 5), CCPoint(-1, 0), CCPoint(0, -1)},
        {"scale stretches each axis", [](CCNode* n) { n->setScale(2, 3); }, CCPoint(0, 0), CCPoint(2, 0),
         CCPoint(0, 3)},
        {"rotation x alone shears", [](CCNode* n) { n->setRotationX(30); }, CCPoint(0, 0), CCPoint(1, 0),
         CCPoint(0.5f, 0.8660254f)},
        {"skew x leans the y axis", [](CCNode* n) { n->setSkewX(45); }, CCPoint(0, 0), CCPoint(1, 0), CCPoint(1, 1)},
        {"skew about the anchor keeps the anchor on the position",
         [](CCNode* n) {
             n->setContentSize(CCSize(10, 10));
             n->setAnchorPoint(CCPoint(0.5f, 0.5f));
             n->setPosition(20, 20);
             n->setSkewY(45);
         },
         CCPoint(15, 10), CCPoint(1, 1), CCPoint(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCNode* n = CCNode::create();
        c.setup(n);
        CCAffineTransform t = n->nodeToParentTransform();
        CCPoint o = CCPointApplyAffineTransform(CCPoint(0, 0), t);
        expectPointNear(o, c.origin);
        expectPointNear(CCPointApplyAffineTransform(CCPoint(1, 0), t) - o, c.xAxis);
        expectPointNear(CCPointApplyAffineTransform(CCPoint(0, 1), t) - o, c.yAxis);
    }
}

TEST_F(NodeTransformTest, CachedTransformAndDirtyRules)
{
    CCNode* n = node(CCPoint(10, 20), CCSize(40, 40), CCPoint(0.5f, 0.5f));
    CCAffineTransform first = n->nodeToParentTransform();
    EXPECT_FLOAT_EQ(first.tx, -10);

    // The vertex z is applied when drawing, not in the 2D transform.
    n->setVertexZ(5);
    EXPECT_FLOAT_EQ(n->nodeToParentTransform().tx, first.tx);

    // The same anchor or size again changes nothing.
    n->setAnchorPoint(CCPoint(0.5f, 0.5f));
    n->setContentSize(CCSize(40, 40));
    EXPECT_FLOAT_EQ(n->getAnchorPointInPoints().x, 20);

    n->setContentSize(CCSize(80, 40));
    EXPECT_FLOAT_EQ(n->getAnchorPointInPoints().x, 40);
    EXPECT_FLOAT_EQ(n->nodeToParentTransform().tx, -30);

    // Inverse maps back.
    CCAffineTransform inv = n->parentToNodeTransform();
    expectPointNear(CCPointApplyAffineTransform(CCPoint(-30, 0), inv), CCPoint(0, 0));
}

// The additional transform stays part of the node's transform until it is
// replaced: later property changes recompute with it, and the cached
// inverse follows both.
TEST_F(NodeTransformTest, AdditionalTransformStaysInStepWithTheInverse)
{
    CCNode* n = CCNode::create();
    n->setPosition(5, 0);
    EXPECT_FLOAT_EQ(n->parentToNodeTransform().tx, -5);  // cache the inverse

    n->setAdditionalTransform(CCAffineTransformMake(1, 0, 0, 1, 10, 0));
    EXPECT_FLOAT_EQ(n->nodeToParentTransform().tx, 15);
    EXPECT_FLOAT_EQ(n->nodeToParentTransform().tx, 15);  // cached with it
    EXPECT_FLOAT_EQ(n->parentToNodeTransform().tx, -15);
    expectPointNear(n->convertToNodeSpace(CCPoint(15, 0)), CCPoint(0, 0));

    n->setPosition(6, 0);
    EXPECT_FLOAT_EQ(n->nodeToParentTransform().tx, 16);
    EXPECT_FLOAT_EQ(n->parentToNodeTransform().tx, -16);

    n->setAdditionalTransform(CCAffineTransformMake(2, 0, 0, 2, 0, 0));
    n->setScale(3);
    const CCAffineTransform t = n->nodeToParentTransform();
    EXPECT_FLOAT_EQ(t.a, 6);
    EXPECT_FLOAT_EQ(t.tx, 12);  // applied after the node's own
    EXPECT_FLOAT_EQ(n->parentToNodeTransform().a, 1 / 6.0f);

    // The identity ends it.
    n->setAdditionalTransform(CCAffineTransformIdentity);
    EXPECT_FLOAT_EQ(n->nodeToParentTransform().a, 3);
    EXPECT_FLOAT_EQ(n->parentToNodeTransform().tx, -2);
}

// A node scaled to nothing along an axis has no inverse there: a point
// converted into it lands on the node point nearest to it (the
// least-squares inverse), so a flattened axis gives 0 and the other one
// still converts; a node scaled to 0 both ways gives its origin.
TEST_F(NodeTransformTest, ConvertingIntoAFlattenedNodeStaysFinite)
{
    struct Case
    {
        const char* title;
        float scaleX, scaleY;
        CCPoint world;
        CCPoint local;
    } cases[] = {
        {"scaled to 0", 0, 0, CCPoint(37, -12), CCPoint(0, 0)},
        {"flat across", 0, 2, CCPoint(37, 30), CCPoint(0, 10)},
        {"flat upward", 4, 0, CCPoint(50, 99), CCPoint(10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCNode* parent = node(CCPoint(5, 5), CCSize(10, 10), CCPoint(0, 0));
        CCNode* n = node(CCPoint(5, 5), CCSize(10, 10), CCPoint(0, 0));
        parent->addChild(n);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        for (const CCPoint& p : {n->convertToNodeSpace(c.world), n->convertToNodeSpaceAR(c.world),
                                 CCPointApplyAffineTransform(c.world, n->parentToNodeTransform())}) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
        }
        expectPointNear(n->convertToNodeSpace(c.world), c.local);
        parent->removeAllChildren();
    }
}

TEST_F(NodeTransformTest, BoundingBoxEnclosesTheRotatedNode)
{
    CCNode* n = node(CCPoint(0, 0), CCSize(10, 10), CCPoint(0.5f, 0.5f));
    CCRect upright = n->boundingBox();
    EXPECT_FLOAT_EQ(upright.size.width, 10);
    EXPECT_FLOAT_EQ(upright.origin.x, -5);

    n->setRotation(45);
    CCRect turned = n->boundingBox();
    EXPECT_NEAR(turned.size.width, 10 * std::sqrt(2.0f), 1e-3);
    EXPECT_NEAR(turned.origin.x, -5 * std::sqrt(2.0f), 1e-3);
}

// Points go to world space and back through chains of nodes with anchors,
// layers-like nodes that ignore their anchor, rotations and scales.
TEST_F(NodeTransformTest, ConversionsRoundTripThroughTheTree)
{
    struct Level
    {
        CCPoint position;
        CCSize size;
        CCPoint anchor;
        bool ignoreAnchor;
        float rotation;
        float scale;
    };
    struct Case
    {
        const char* title;
        std::vector<Level> levels;  // root first
        CCPoint local;              // a point in the deepest node
        CCPoint world;              // where it lands
    } cases[] = {
        {"anchored node under an unmoved root",
         {{CCPoint(0, 0), CCSize(640, 960), CCPoint(0.5f, 0.5f), true, 0, 1},
          {CCPoint(200, 300), CCSize(100, 50), CCPoint(0.5f, 0.5f), false, 0, 1}},
         CCPoint(0, 0),
         CCPoint(150, 275)},
        {"layer-like parent moved",
         {{CCPoint(0, 0), CCSize(640, 960), CCPoint(0.5f, 0.5f), true, 0, 1},
          {CCPoint(40, 60), CCSize(640, 960), CCPoint(0.5f, 0.5f), true, 0, 1},
          {CCPoint(10, 10), CCSize(20, 20), CCPoint(0, 0), false, 0, 1}},
         CCPoint(5, 5),
         CCPoint(55, 75)},
        {"rotated and scaled parent",
         {{CCPoint(0, 0), CCSize(640, 960), CCPoint(0.5f, 0.5f), true, 0, 1},
          {CCPoint(100, 100), CCSize(0, 0), CCPoint(0, 0), false, 90, 2},
          {CCPoint(10, 0), CCSize(4, 4), CCPoint(0.5f, 0.5f), false, 0, 1}},
         CCPoint(2, 2),
         CCPoint(100, 80)},
        {"three levels with anchors everywhere",
         {{CCPoint(320, 480), CCSize(640, 960), CCPoint(0.5f, 0.5f), false, 30, 1},
          {CCPoint(50, 80), CCSize(100, 100), CCPoint(0.25f, 0.75f), false, -45, 0.5f},
          {CCPoint(7, 9), CCSize(30, 10), CCPoint(1, 0), false, 10, 3}},
         CCPoint(3, 4),
         CCPoint(NAN, NAN)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCNode* parent = nullptr;
        CCNode* leaf = nullptr;
        CCNode* root = nullptr;
        for (const Level& l : c.levels) {
            CCNode* n = node(l.position, l.size, l.anchor);
            n->ignoreAnchorPointForPosition(l.ignoreAnchor);
            n->setRotation(l.rotation);
            n->setScale(l.scale);
            if (parent)
                parent->addChild(n);
            else
                root = n;
            parent = leaf = n;
        }
        CCPoint world = leaf->convertToWorldSpace(c.local);
        if (!std::isnan(c.world.x)) {
            expectPointNear(world, c.world);
        }
        expectPointNear(leaf->convertToNodeSpace(world), c.local);
        // The AR variants measure from the anchor.
        expectPointNear(leaf->convertToNodeSpaceAR(world), c.local - leaf->getAnchorPointInPoints());
        expectPointNear(leaf->convertToWorldSpaceAR(c.local - leaf->getAnchorPointInPoints()), world);
        root->removeAllChildren();
    }
}

TEST_F(NodeTransformTest, CameraIsMadeOnDemandAndStartsAsIdentity)
{
    CCNode* n = CCNode::create();
    CCCamera* camera = n->getCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(n->getCamera(), camera);
    EXPECT_FALSE(camera->isDirty());

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    camera->locate();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    for (int i = 0; i < 16; i++) {
        EXPECT_FLOAT_EQ(m.mat[i], (i % 5 == 0) ? 1.0f : 0.0f);
    }

    // Moving the eye makes the camera rebuild its look-at matrix.
    camera->setEyeXYZ(0, 0, 10);
    camera->setCenterXYZ(3, 0, 0);
    EXPECT_TRUE(camera->isDirty());
    kmGLLoadIdentity();
    camera->locate();
    EXPECT_FALSE(camera->isDirty());
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_GT(std::fabs(m.mat[8]), 0.1f);  // the view turned towards +x
    kmGLPopMatrix();
}

// Visiting applies the node's camera about its anchor: a camera turned
// half round about the z axis mirrors the node's content about the anchor.
TEST_F(NodeTransformTest, VisitAppliesTheCameraAboutTheAnchor)
{
    struct Probe : CCNode
    {
        kmMat4 seen;
        void draw() override { kmGLGetMatrix(KM_GL_MODELVIEW, &seen); }
    };
    Probe* probe = new Probe();
    probe->setContentSize(CCSize(10, 10));
    probe->setAnchorPoint(CCPoint(0.5f, 0.5f));
    probe->setPosition(100, 100);
    probe->getCamera()->setEyeXYZ(0, 0, 1);
    probe->getCamera()->setUpXYZ(0, -1, 0);  // upside down

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    probe->visit();
    kmGLPopMatrix();

    kmVec3 corner = {0, 0, 0};
    kmVec3 out;
    kmVec3TransformCoord(&out, &corner, &probe->seen);
    // The node's (0, 0) would be at (95, 95); the camera turns it about the
    // anchor (100, 100) to the opposite corner.
    EXPECT_NEAR(out.x, 105, 1e-3);
    EXPECT_NEAR(out.y, 105, 1e-3);
    probe->release();
}

// visit() multiplies each node's transform onto the model-view matrix with
// the node's vertex z as the z translation, so z adds up down the tree
// while the 2D transform ignores it.
TEST_F(NodeTransformTest, VisitAppliesPositionAndVertexZDownTheTree)
{
    struct Probe : CCNode
    {
        kmMat4 seen;
        void draw() override { kmGLGetMatrix(KM_GL_MODELVIEW, &seen); }
    };
    struct Case
    {
        const char* title;
        CCPoint parentPosition;
        float parentZ;
        CCPoint childPosition;
        float childZ;
        float scale;    // of the parent
        float x, y, z;  // translation the child draws with
    } cases[] = {
        {"no depth", CCPoint(10, 20), 0, CCPoint(1, 2), 0, 1, 11, 22, 0},
        {"child depth only", CCPoint(0, 0), 0, CCPoint(5, 5), 7, 1, 5, 5, 7},
        {"depths add up", CCPoint(3, 4), 2, CCPoint(0, 0), -5, 1, 3, 4, -3},
        {"parent scale reaches the child's position, not its depth", CCPoint(0, 0), 1, CCPoint(10, 10), 4, 2, 20, 20,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Probe* parent = new Probe();
        Probe* child = new Probe();
        parent->setPosition(c.parentPosition);
        parent->setVertexZ(c.parentZ);
        parent->setScale(c.scale);
        child->setPosition(c.childPosition);
        child->setVertexZ(c.childZ);
        parent->addChild(child);

        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLPushMatrix();
        kmGLLoadIdentity();
        parent->visit();
        kmGLPopMatrix();

        EXPECT_NEAR(parent->seen.mat[14], c.parentZ, 1e-5);
        EXPECT_NEAR(child->seen.mat[12], c.x, 1e-4);
        EXPECT_NEAR(child->seen.mat[13], c.y, 1e-4);
        EXPECT_NEAR(child->seen.mat[14], c.z, 1e-4);
        EXPECT_FLOAT_EQ(child->nodeToParentTransform().tx, c.childPosition.x);
        parent->release();
        child->release();
    }
}
