// Armatures drawn through a batch node give the same pixels as the same
// armatures drawn by themselves, while they play, move, nest and leave it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "extensions/studio/armature/CCBatchNode.h"
#include "extensions/studio/armature/CCSkin.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// Each drawing test builds the same armatures twice, advances both sets by the same number of
// kStep updates, draws them into the headless framebuffer and compares the pixels read back. Any
// update, move or colour change made to one set must be made to the other, or the comparison fails
// for reasons unrelated to batching.
class BatchNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        // A body with an arm swinging over ten frames, and a holder bone
        // showing a nested armature of one blue dot.
        registerArmature(
            "bn_swing", {{"body", "", {"red.png"}}, {"arm", "body", {"blue.png"}}},
            {{"swing",
              11,
              0,
              0,
              true,
              {{"body", {{0, 0, 0}, {10, 10, 0}}}, {"arm", {{0, 30, 0}, {10, 0, 30, 0, "", 0, 0, 0.7f, -0.7f}}}}}});
        registerArmature("bn_dot", {{"dot", "", {"blue.png"}}}, {{"idle", 1, 0, 0, false, {{"dot", {{0, 0, 20}}}}}});
        // The holder's display "@bn_dot" refers to the armature registered just above; the tests
        // reach the nested instance through getChildArmature on that bone.
        registerArmature("bn_outer", {{"base", "", {"red.png"}}, {"holder", "base", {"@bn_dot"}}},
                         {{"turn",
                           11,
                           0,
                           0,
                           true,
                           {{"base", {{0, 0, 0}, {10, 0, 0, 0, "", 0, 0, 1.0f, -1.0f}}}, {"holder", {{0, 40, 0}}}}}});
    }
    // Nodes made with create() belong to the autorelease pool, so draining it here frees what a
    // test left behind before the next one starts.
    void TearDown() override { drainAutoreleasePool(); }

    // Two scenes of the same armatures, one through a batch node: both
    // roots stand at (20, 10).
    struct Scenes
    {
        // These pointers hold no references: the scene is valid only until the pool is drained.
        CCNode* plain;
        CCBatchNode* batch;
        // Equal indexes are counterparts: 0 and 1 are swinging bodies, 2 is the armature with the
        // nested dot.
        std::vector<CCArmature*> plainArmatures, batchedArmatures;
    };

    // Starts the movement and then advances it by phase updates, so armatures sharing a movement
    // can stand at different poses; phase 0 adds no update after play.
    static CCArmature* make(const char* name, const char* movement, float x, float y, int phase)
    {
        CCArmature* a = CCArmature::create(name);
        a->setPosition(x, y);
        a->getAnimation()->play(movement);
        for (int i = 0; i < phase; ++i) a->update(kStep);
        return a;
    }

    static Scenes makeScenes()
    {
        Scenes s;
        s.plain = CCNode::create();
        s.batch = CCBatchNode::create();
        // The cast gives both entries the type CCNode*, which the braced list needs to deduce one
        // element type.
        for (CCNode* root : {s.plain, static_cast<CCNode*>(s.batch)}) {
            root->setPosition(20, 10);
            auto& list = root == s.plain ? s.plainArmatures : s.batchedArmatures;
            list.push_back(make("bn_swing", "swing", 60, 60, 0));
            list.push_back(make("bn_swing", "swing", 160, 80, 4));
            list.push_back(make("bn_outer", "turn", 100, 180, 2));
            // Scale and rotation on one armature make the batched path prove that it applies an
            // armature's own transform, not just its position.
            list[1]->setScale(1.5f);
            list[1]->setRotation(30);
            for (CCArmature* a : list) root->addChild(a);
        }
        return s;
    }

    // Clears to black first, so nothing remains from an earlier frame and lit() can take any
    // non-zero channel as drawn. Only the given root is visited, so the transform of a parent
    // above it would not be applied.
    static std::vector<uint8_t> frame(CCNode* root)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        return HeadlessGL::instance().readAll();
    }

    // Pixels that differ by more than 2 in any channel.
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        // A pixel counts once however many channels differ, and alpha is ignored. With 100 against
        // 102 it passes, with 100 against 103 it counts. Buffers of unequal size add one, so they
        // cannot compare as equal.
        int n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[i + c] - b[i + c]) > 2) {
                    ++n;
                    break;
                }
        return n + (int)(a.size() != b.size());
    }

    // Guards the comparisons: two blank frames would also have no differing pixels.
    static int lit(const std::vector<uint8_t>& a)
    {
        int n = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4) n += a[i] > 0 || a[i + 1] > 0 || a[i + 2] > 0;
        return n;
    }
};

TEST_F(BatchNodeTest, ArmaturesTakeTheBatchNodeAndShareItsAtlas)
{
    Scenes s = makeScenes();
    CCArmature* first = s.batchedArmatures[0];
    CCArmature* nested = s.batchedArmatures[2]->getBone("holder")->getChildArmature();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(first->getBatchNode(), s.batch);
    CCSkin* body = static_cast<CCSkin*>(first->getBone("body")->getDisplayRenderNode());
    CCTextureAtlas* shared = s.batch->getTextureAtlasWithTexture(body->getTexture());
    ASSERT_NE(shared, nullptr);
    // A second lookup has to return the same atlas rather than make another for that texture.
    EXPECT_EQ(s.batch->getTextureAtlasWithTexture(body->getTexture()), shared);
    // Every skin of every armature, nested ones included, writes into it.
    EXPECT_EQ(body->getTextureAtlas(), shared);
    // The arm shows blue.png while the body shows red.png, so this holds only if both images lie
    // on one texture.
    EXPECT_EQ(static_cast<CCSkin*>(s.batchedArmatures[1]->getBone("arm")->getDisplayRenderNode())->getTextureAtlas(),
              shared);
    EXPECT_EQ(static_cast<CCSkin*>(nested->getBone("dot")->getDisplayRenderNode())->getTextureAtlas(), shared);
    EXPECT_EQ(first->getTextureAtlasWithTexture(body->getTexture()), shared);
    EXPECT_EQ(nested->getTextureAtlasWithTexture(body->getTexture()), shared);
    // The plain ones keep atlases of their own.
    CCSkin* plainBody = static_cast<CCSkin*>(s.plainArmatures[0]->getBone("body")->getDisplayRenderNode());
    EXPECT_NE(plainBody->getTextureAtlas(), shared);
}

TEST_F(BatchNodeTest, SamePixelsAsWithoutWhilePlayingMovingAndLeaving)
{
    Scenes s = makeScenes();
    std::vector<uint8_t> plain = frame(s.plain);
    ASSERT_GT(lit(plain), 2000);
    EXPECT_EQ(differing(plain, frame(s.batch)), 0);

    // Playing: both scenes step the same way.
    for (int step = 1; step <= 7; ++step) {
        for (auto* list : {&s.plainArmatures, &s.batchedArmatures})
            for (CCArmature* a : *list) a->update(kStep);
        // Draws at steps 1, 4 and 7, while the updates run at every step.
        if (step % 3 == 1) {
            EXPECT_EQ(differing(frame(s.plain), frame(s.batch)), 0) << "step " << step;
        }
    }

    // Moved, turned, recoloured, one hidden, the batch node itself moved.
    for (auto* list : {&s.plainArmatures, &s.batchedArmatures}) {
        (*list)[0]->setPosition(300, 300);
        (*list)[2]->setRotation(-20);
        (*list)[1]->setColor(ccc3(255, 128, 128));
        (*list)[1]->setVisible(false);
        // Both sets take one more step after the changes and before drawing, which keeps their
        // poses equal.
        for (CCArmature* a : *list) a->update(kStep);
    }
    s.plain->setPosition(40, 30);
    s.batch->setPosition(40, 30);
    plain = frame(s.plain);
    EXPECT_EQ(differing(plain, frame(s.batch)), 0);
    (s.plainArmatures[1])->setVisible(true);
    // No update comes in between, so the armature reappears with the pose set above, and its new
    // colour is compared here for the first time.
    s.batchedArmatures[1]->setVisible(true);
    EXPECT_EQ(differing(frame(s.plain), frame(s.batch)), 0);

    // Taken out of the batch node into a plain node, an armature draws by
    // itself again, in the same place.
    CCArmature* leaving = s.batchedArmatures[2];
    // Keeps a reference of our own while the armature has no parent; the release follows once
    // holder has taken it.
    leaving->retain();
    s.batch->removeChild(leaving, false);
    EXPECT_EQ(leaving->getBatchNode(), nullptr);
    CCNode* holder = CCNode::create();
    // Same position as the batch node, so the armature's place on screen does not change.
    holder->setPosition(40, 30);
    holder->addChild(leaving);
    leaving->release();
    leaving->update(kStep);
    s.plainArmatures[2]->update(kStep);
    // The plain armature is drawn through its parent, so this is the whole plain scene. The other
    // side takes two visits, and frame() would clear between them, hence the single clear by hand.
    // The batch goes first because the departed armature is the last child in the plain scene.
    std::vector<uint8_t> expected = frame(s.plainArmatures[2]->getParent());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    s.batch->visit();
    holder->visit();
    EXPECT_EQ(differing(expected, HeadlessGL::instance().readAll()), 0);
}

TEST_F(BatchNodeTest, ArmatureOutlivingItsBatchNodeDrawsByItself)
{
    CCBatchNode* batch = CCBatchNode::create();
    // This reference carries the batch node past the drain below, which gives up the pool's
    // references. The later release is then the last one and destroys it, while the armature lives
    // on through its own retain.
    batch->retain();
    CCArmature* armature = make("bn_swing", "swing", 60, 60, 0);
    armature->retain();
    batch->addChild(armature);
    ASSERT_EQ(armature->getBatchNode(), batch);
    CCArmature* reference = make("bn_swing", "swing", 60, 60, 0);
    reference->retain();
    drainAutoreleasePool();
    batch->release();
    // The armature must have dropped its pointer by now, as the updates and drawing that follow
    // would otherwise reach a destroyed node.
    EXPECT_EQ(armature->getBatchNode(), nullptr);
    armature->update(kStep);
    reference->update(kStep);
    std::vector<uint8_t> expected = frame(reference);
    EXPECT_GT(lit(expected), 500);
    // Both armatures are drawn as roots at (60, 60) after one equal step, so their pixels can be
    // compared directly.
    EXPECT_EQ(differing(expected, frame(armature)), 0);
    armature->release();
    reference->release();
}

}  // namespace
