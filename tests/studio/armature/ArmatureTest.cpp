#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "basalt/base/ccAngles.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "extensions/studio/armature/CCSkin.h"
#include "extensions/studio/armature/CCTween.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// A body with an arm: the body sits at (50, 50); the arm, its child, swings
// from (30, 0) to (0, 30) relative to it over ten frames in "swing", and
// stays out in "rest" (a single key frame).
void registerTwoBone(const char* name = "twobone", float version = 0.3f)
{
    registerArmature(name, {{"body", "", {"red.png"}}, {"arm", "body", {"blue.png", "red"}}},
                     {{"rest", 1, 0, 0, false, {{"body", {{0, 50, 50}}}, {"arm", {{0, 30, 0}}}}},
                      {"swing",
                       11,
                       0,
                       0,
                       false,
                       {{"body", {{0, 50, 50}, {10, 50, 50}}}, {"arm", {{0, 30, 0, 0, "out"}, {10, 0, 30, 0, "in"}}}}}},
                     version);
}

class ArmatureTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override { drainAutoreleasePool(); }
};

TEST_F(ArmatureTest, CreatedByNameWithBonesParentsFirst)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    ASSERT_NE(armature, nullptr);
    CCBone* body = armature->getBone("body");
    CCBone* arm = armature->getBone("arm");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getParentBone(), body);
    EXPECT_EQ(armature->getTopBoneList()->count(), 1u);
    EXPECT_EQ(armature->getBone("nope"), nullptr);
    // The first movement's frame 0 chose each bone's display.
    EXPECT_EQ(arm->getDisplayManager()->getCurrentDisplayIndex(), 0);
    EXPECT_EQ(arm->getDisplayRenderNodeType(), (int)CS_DISPLAY_SPRITE);
    // World values: the arm's offset is applied in the body's space.
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->x, 80);
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->y, 50);
    // Both skins share the atlas of their one texture.
    CCSkin* a = static_cast<CCSkin*>(body->getDisplayRenderNode());
    CCSkin* b = static_cast<CCSkin*>(arm->getDisplayRenderNode());
    EXPECT_NE(a->getTextureAtlas(), nullptr);
    EXPECT_EQ(a->getTextureAtlas(), b->getTextureAtlas());
    EXPECT_EQ(armature->getTextureAtlasWithTexture(a->getTexture()), a->getTextureAtlas());
}

// Each bone is made after its parent, in the order the bones are listed
// otherwise; a bone whose chain of parents does not end at a top bone (a
// parent not described, a loop) is a top bone. A chain as long as an
// armature may be (kMaxArmatureBones), listed from its end, is made, played
// and drawn without making or updating it recursing past what a thread has.
TEST_F(ArmatureTest, BonesAreMadeParentsFirstAndBrokenChainsMakeTopBones)
{
    registerArmature("tree",
                     {{"hand", "arm", {}},
                      {"arm", "chest", {}},
                      {"hip", "", {}},
                      {"chest", "hip", {}},
                      {"lost", "ghost", {}},
                      {"x", "y", {}},
                      {"y", "x", {}}},
                     {});
    CCArmature* tree = CCArmature::create("tree");
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> made, tops;
    for (unsigned i = 0; i < tree->getChildrenCount(); ++i)
        made.push_back(static_cast<CCBone*>(tree->getChildren()->objectAtIndex(i))->getName());
    for (unsigned i = 0; i < tree->getTopBoneList()->count(); ++i)
        tops.push_back(static_cast<CCBone*>(tree->getTopBoneList()->objectAtIndex(i))->getName());
    EXPECT_EQ(made, (std::vector<std::string>{"hip", "chest", "arm", "hand", "lost", "x", "y"}));
    EXPECT_EQ(tops, (std::vector<std::string>{"hip", "lost", "x", "y"}));
    EXPECT_EQ(tree->getBone("hand")->getParentBone(), tree->getBone("arm"));
    EXPECT_EQ(tree->getBone("chest")->getParentBone(), tree->getBone("hip"));

    std::vector<BoneSpec> chain;
    for (int i = kMaxArmatureBones - 1; i >= 0; --i)
        chain.push_back({"b" + std::to_string(i), i ? "b" + std::to_string(i - 1) : "", {}});
    registerArmature("chain", chain, {{"still", 2, 0, 0, true, {{"b0", {{0, 50, 50}}}}}});
    CCArmature* armature = CCArmature::create("chain");
    ASSERT_NE(armature, nullptr);
    ASSERT_EQ(armature->getChildrenCount(), (unsigned)kMaxArmatureBones);
    EXPECT_EQ(armature->getTopBoneList()->count(), 1u);
    int depth = 0;
    for (CCBone* bone = armature->getBone(("b" + std::to_string(kMaxArmatureBones - 1)).c_str()); bone->getParentBone();
         bone = bone->getParentBone())
        ++depth;
    EXPECT_EQ(depth, kMaxArmatureBones - 1);
    armature->getAnimation()->play("still");
    armature->update(kStep);
    armature->visit();
    EXPECT_FLOAT_EQ(armature->getBone("b1")->getWorldInfo()->x, 50);
}

TEST_F(ArmatureTest, UnnamedArmatureIsEmptyAndUnknownNameIsHarmless)
{
    CCArmature* empty = CCArmature::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getName(), "new_armature");
    EXPECT_EQ(empty->getBoneDic()->count(), 0u);
    EXPECT_NE(CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData("new_armature"), nullptr);

    CCArmature* unknown = CCArmature::create("no such armature");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getBoneDic()->count(), 0u);
    unknown->getAnimation()->play("walk");
    unknown->getAnimation()->playWithIndex(3);
    unknown->update(kStep);
    EXPECT_FALSE(unknown->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, TwoPosesDrawnThroughTheSharedAtlas)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    ASSERT_NE(armature, nullptr);
    // The offset and anchor terms cancel: the armature's origin is its
    // position.
    armature->setPosition(100, 100);

    // First pose: red body centred at (150, 150), blue arm at (180, 150).
    EXPECT_EQ(drawAndRead(armature, 150, 150), kRed);
    EXPECT_EQ(drawAndRead(armature, 180, 150), kBlue);
    EXPECT_EQ(drawAndRead(armature, 150, 180), kBlack);

    // Second pose, at the end of "swing": the arm is above the body.
    armature->getAnimation()->play("swing");
    for (int i = 0; i < 12; ++i) armature->update(kStep);
    EXPECT_EQ(drawAndRead(armature, 150, 150), kRed);
    EXPECT_EQ(drawAndRead(armature, 150, 180), kBlue);
    EXPECT_EQ(drawAndRead(armature, 180, 150), kBlack);

    // Hidden armatures draw nothing.
    armature->setVisible(false);
    EXPECT_EQ(drawAndRead(armature, 150, 150), kBlack);
}

TEST_F(ArmatureTest, SwingInterpolatesBetweenKeyFrames)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    CCBone* arm = armature->getBone("arm");
    armature->getAnimation()->play("swing");
    // The pass is 11 frames over 10 frames of key frames, without blend-in:
    // after k updates the played frame is 10k/11.
    struct
    {
        int updates;
        float x;
    } rows[] = {{0, 30}, {1, 30 - 30.0f / 11}, {6, 30 - 30 * 6.0f / 11}, {11, 0}, {20, 0}};
    int done = 0;
    for (auto& r : rows) {
        for (; done < r.updates; ++done) armature->update(kStep);
        EXPECT_NEAR(arm->getWorldInfo()->x - 50, r.x, 1e-3f) << r.updates;
        EXPECT_NEAR(arm->getWorldInfo()->y - 50, 30 - r.x, 1e-3f) << r.updates;
    }
    EXPECT_TRUE(armature->getAnimation()->isComplete());
}

TEST_F(ArmatureTest, EventsInOrderAndNothingAfterCompletion)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    EventLog log;
    log.listenTo(armature);
    armature->getAnimation()->play("swing");
    for (log.step = 1; log.step <= 15; ++log.step) armature->update(kStep);
    // play poses at once (step 0); the key frame at 10 is reached at step 11.
    std::vector<std::string> expected = {"frame arm out 0/0 @0", "start swing @0", "frame arm in 10/10 @11",
                                         "complete swing @11"};
    EXPECT_EQ(log.entries, expected);
}

TEST_F(ArmatureTest, LoopingMovementStartsOnceThenLoops)
{
    registerArmature("looper", {{"b", "", {"red.png"}}}, {{"spin", 4, 2, 0, true, {{"b", {{0, 0, 0}, {3, 10, 0}}}}}});
    CCArmature* armature = CCArmature::create("looper");
    EventLog log;
    log.listenTo(armature);
    armature->getAnimation()->play("spin");
    EXPECT_EQ(armature->getAnimation()->getLoop(), kLoopBlendToLoop);
    for (log.step = 1; log.step <= 11; ++log.step) armature->update(kStep);
    std::vector<std::string> expected = {"start spin @2", "loop spin @6", "loop spin @10"};
    EXPECT_EQ(log.entries, expected);
    EXPECT_EQ(armature->getAnimation()->getLoop(), kLoopLooping);
}

TEST_F(ArmatureTest, BlendInEasesWithAQuarterSine)
{
    registerArmature("blender", {{"b", "", {"red.png"}}},
                     {{"a", 1, 0, 0, false, {{"b", {{0, 0, 0}}}}}, {"far", 1, 4, 0, false, {{"b", {{0, 40, 0}}}}}});
    CCArmature* armature = CCArmature::create("blender");
    CCBone* bone = armature->getBone("b");
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->x, 0);
    armature->getAnimation()->play("far");
    armature->update(kStep);
    armature->update(kStep);
    // Half the blend-in: sin(45 degrees) of the way.
    EXPECT_NEAR(bone->getWorldInfo()->x, 40 * std::sin(kCCPi / 4), 1e-3);
    armature->update(kStep);
    armature->update(kStep);
    EXPECT_NEAR(bone->getWorldInfo()->x, 40, 1e-3);
}

// A track of a single key frame blends to it once and then holds it, looping
// or not, however long the movement keeps being updated.
TEST_F(ArmatureTest, SingleKeyFrameTrackBlendsOnceThenHolds)
{
    registerArmature("holder", {{"b", "", {"red.png"}}},
                     {{"a", 1, 0, 0, false, {{"b", {{0, 0, 0}}}}},
                      {"once", 1, 4, 0, false, {{"b", {{0, 40, 0}}}}},
                      {"looped", 1, 4, 0, true, {{"b", {{0, 40, 0}}}}}});
    for (const char* movement : {"once", "looped"}) {
        CCArmature* armature = CCArmature::create("holder");
        CCBone* bone = armature->getBone("b");
        armature->getAnimation()->play(movement);
        for (int step = 1; step <= 4; ++step) armature->update(kStep);
        for (int step = 5; step <= 20; ++step) {
            armature->update(kStep);
            EXPECT_NEAR(bone->getWorldInfo()->x, 40, 1e-3) << movement << " step " << step;
        }
    }
}

TEST_F(ArmatureTest, ListPlayRunsEachMovementOnceInTurn)
{
    registerArmature(
        "lister", {{"b", "", {"red.png"}}},
        {{"A", 3, 0, 0, true, {{"b", {{0, 0, 0}, {2, 1, 0}}}}}, {"B", 3, 0, 0, true, {{"b", {{0, 0, 0}, {2, 1, 0}}}}}});
    for (bool loop : {false, true}) {
        CCArmature* armature = CCArmature::create("lister");
        EventLog log;
        log.listenTo(armature);
        armature->getAnimation()->playWithNames({"A", "B"}, 0, loop);
        std::vector<std::string> ids;
        for (log.step = 1; log.step <= 12; ++log.step) {
            armature->update(kStep);
            ids.push_back(armature->getAnimation()->getCurrentMovementID());
        }
        int completes = 0;
        for (auto& e : log.entries) completes += e.rfind("complete", 0) == 0;
        if (loop) {
            EXPECT_EQ(ids.back(), "A") << "loop";
            EXPECT_EQ(completes, 4);
        } else {
            EXPECT_EQ(ids.back(), "B");
            EXPECT_EQ(completes, 2);
            EXPECT_TRUE(armature->getAnimation()->isComplete());
        }
    }
}

TEST_F(ArmatureTest, BoneWithoutTrackIsHiddenUnlessItIgnoresTheMovement)
{
    registerArmature("partial", {{"a", "", {"red.png"}}, {"b", "", {"blue.png"}}},
                     {{"both", 1, 0, 0, false, {{"a", {{0, 0, 0}}}, {"b", {{0, 0, 0}}}}},
                      {"onlyA", 1, 0, 0, false, {{"a", {{0, 0, 0}}}}}});
    CCArmature* armature = CCArmature::create("partial");
    EXPECT_NE(armature->getBone("b")->getDisplayRenderNode(), nullptr);
    armature->getAnimation()->play("onlyA");
    EXPECT_EQ(armature->getBone("b")->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(armature->getBone("b")->getDisplayRenderNodeType(), (int)CS_DISPLAY_MAX);

    armature->getAnimation()->play("both");
    armature->getBone("b")->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("onlyA");
    EXPECT_NE(armature->getBone("b")->getDisplayRenderNode(), nullptr);
}

TEST_F(ArmatureTest, SpeedScaleReachesEveryTween)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    armature->getAnimation()->play("swing");
    armature->getAnimation()->setSpeedScale(2);
    EXPECT_FLOAT_EQ(armature->getAnimation()->getProcessScale(), 2);
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTween()->getProcessScale(), 2);
    EXPECT_FLOAT_EQ(armature->getBone("body")->getTween()->getProcessScale(), 2);
}

TEST_F(ArmatureTest, ArmatureRemovedInItsOwnEventCallbackIsNotUsedAfterwards)
{
    registerTwoBone();
    CCNode* scene = CCNode::create();
    scene->retain();
    CCArmature* armature = CCArmature::create("twobone");
    scene->addChild(armature);
    EventLog log;
    log.listenTo(armature);
    bool removed = false;
    // Both callbacks remove it: the frame event first, then further events
    // of the same update must still be delivered safely.
    log.onFrameHook = [&](CCBone* bone) {
        if (!removed && std::string(bone->getName()) == "arm" && log.step > 1) {
            removed = true;
            bone->getArmature()->removeFromParentAndCleanup(true);
        }
    };
    armature->getAnimation()->play("swing");
    drainAutoreleasePool();
    for (log.step = 1; log.step <= 15 && !removed; ++log.step) armature->update(kStep);
    EXPECT_TRUE(removed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(log.entries.back(), "complete swing @11");
    scene->release();
}

// Two bones whose key frames at 2 and 3 carry events: one update of four
// frames passes all of them, so four frame events wait in one queue.
void registerEventPair()
{
    registerArmature("evpair", {{"a", "", {"red.png"}}, {"b", "", {"blue.png"}}},
                     {{"m",
                       10,
                       0,
                       0,
                       false,
                       {{"a", {{0, 0, 0}, {2, 1, 0, 0, "a1"}, {3, 2, 0, 0, "a2"}, {9, 3, 0}}},
                        {"b", {{0, 0, 0}, {2, 1, 0, 0, "b1"}, {3, 2, 0, 0, "b2"}, {9, 3, 0}}}}}});
}

TEST_F(ArmatureTest, BoneRemovedInAFrameCallbackLosesItsQueuedEvents)
{
    // The first delivered event removes a bone whose events are still
    // queued (its own, or the other bone's): those are dropped, never
    // delivered with a freed or detached bone, and the rest still arrive.
    for (bool removeOwnBone : {true, false}) {
        registerEventPair();
        CCArmature* armature = CCArmature::create("evpair");
        armature->retain();
        EventLog log;
        log.listenTo(armature);
        armature->getAnimation()->play("m");
        drainAutoreleasePool();
        std::string removed;
        log.onFrameHook = [&](CCBone* bone) {
            if (!removed.empty()) return;
            CCBone* victim = removeOwnBone ? bone : armature->getBone(bone->getName() == "a" ? "b" : "a");
            removed = victim->getName();
            armature->removeBone(victim, false);
        };
        log.step = 1;
        armature->update(4 * kStep);
        ASSERT_FALSE(removed.empty());
        EXPECT_EQ(armature->getBone(removed.c_str()), nullptr);
        std::string survivor = removed == "a" ? "b" : "a";
        std::vector<std::string> frames;
        for (const std::string& e : log.entries)
            if (e.rfind("frame", 0) == 0) frames.push_back(e.substr(6, 1));
        // The first event came from whichever bone the armature updates
        // first; after it only the surviving bone speaks.
        ASSERT_FALSE(frames.empty());
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], survivor) << removeOwnBone;
        // Own bone: its second event is dropped, the other's two arrive.
        // Other bone: both of its events are dropped.
        EXPECT_EQ(frames.size(), removeOwnBone ? 3u : 2u) << removeOwnBone;
        // The armature goes on without the bone.
        for (int i = 0; i < 10; ++i) armature->update(kStep);
        EXPECT_TRUE(armature->getAnimation()->isComplete());
        armature->release();
    }
}

TEST_F(ArmatureTest, BonesRemovedInAMovementCallbackAreNotUsedAfterwards)
{
    // The list play queues "complete A" and starts B in the same update;
    // the callback takes every bone out and then drops the armature.
    registerArmature("mvrm", {{"a", "", {"red.png"}}, {"b", "a", {"blue.png"}}},
                     {{"A", 2, 0, 0, false, {{"a", {{0, 0, 0}, {1, 5, 0, 0, "ea"}}}, {"b", {{0, 0, 0}}}}},
                      {"B", 2, 0, 0, false, {{"a", {{0, 0, 0}, {1, 5, 0, 0, "eb"}}}, {"b", {{0, 0, 0}}}}}});
    CCNode* scene = CCNode::create();
    scene->retain();
    CCArmature* armature = CCArmature::create("mvrm");
    scene->addChild(armature);
    EventLog log;
    log.listenTo(armature);
    int removals = 0;
    log.onMovementHook = [&](CCArmature* target, int kind) {
        if (kind != kMovementComplete || removals++) return;
        std::vector<CCBone*> bones;
        CCDictElement* el = nullptr;
        CCDICT_FOREACH(target->getBoneDic(), el)
        {
            bones.push_back(static_cast<CCBone*>(el->getObject()));
        }
        for (CCBone* bone : bones) target->removeBone(bone, true);
        target->removeFromParentAndCleanup(true);
    };
    armature->getAnimation()->playWithNames({"A", "B"}, 0, false);
    drainAutoreleasePool();
    for (log.step = 1; log.step <= 4 && removals == 0; ++log.step) armature->update(kStep);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    scene->release();
}

TEST_F(ArmatureTest, NestedArmatureCallbackRemovingItsHolderBone)
{
    // The inner armature raises a frame event while the outer armature's
    // bone update drives it; the callback takes the holder bone (and with
    // it the inner armature) out of the outer armature, or a later top bone
    // of the outer armature.
    registerArmature("ticker", {{"dot", "", {"blue.png"}}},
                     {{"tick", 6, 0, 0, true, {{"dot", {{0, 0, 0}, {2, 0, 5, 0, "tick"}, {5, 0, 0}}}}}});
    for (const char* victimName : {"holder", "tail"}) {
        registerArmature("host", {{"holder", "", {"@ticker"}}, {"tail", "", {"red.png"}}},
                         {{"m", 1, 0, 0, false, {{"holder", {{0, 40, 0}}}, {"tail", {{0, 0, 0}}}}}});
        CCArmature* outer = CCArmature::create("host");
        outer->retain();
        CCBone* holder = outer->getBone("holder");
        CCArmature* inner = holder->getChildArmature();
        ASSERT_NE(inner, nullptr);
        inner->getAnimation()->play("tick");
        EventLog log;
        log.listenTo(inner);
        int ticks = 0;
        log.onFrameHook = [&](CCBone*) {
            if (ticks++ == 0) outer->removeBone(outer->getBone(victimName), false);
        };
        drainAutoreleasePool();
        for (int i = 0; i < 8; ++i) outer->update(kStep);
        EXPECT_GE(ticks, 1) << victimName;
        EXPECT_EQ(outer->getBone(victimName), nullptr) << victimName;
        outer->release();
    }
}

TEST_F(ArmatureTest, NestedArmatureKeptAfterItsHolderBoneIsGoneHasNoParentBone)
{
    registerArmature("kept", {{"dot", "", {"blue.png"}}}, {{"idle", 1, 0, 0, false, {{"dot", {{0, 0, 20}}}}}});
    registerArmature("keeper", {{"holder", "", {"@kept"}}}, {{"m", 1, 0, 0, false, {{"holder", {{0, 40, 0}}}}}});
    CCArmature* outer = CCArmature::create("keeper");
    CCArmature* inner = outer->getBone("holder")->getChildArmature();
    ASSERT_NE(inner, nullptr);
    inner->retain();
    outer->retain();
    drainAutoreleasePool();
    outer->removeBone(outer->getBone("holder"), false);
    EXPECT_EQ(inner->getParentBone(), nullptr);
    inner->update(kStep);
    EXPECT_FLOAT_EQ(inner->getBone("dot")->getWorldInfo()->y, 20);
    inner->release();
    outer->release();
}

TEST_F(ArmatureTest, MovementStartedByAKeyFrameRemovesItsHolderInItsCallback)
{
    // The holder's first key frame starts "hello" on the nested armature,
    // whose frame-0 event arrives while the outer tween is still stepping
    // (inside play and inside later updates).
    registerArmature("greeter", {{"dot", "", {"blue.png"}}},
                     {{"idle", 1, 0, 0, false, {{"dot", {{0, 0, 0}}}}},
                      {"hello", 4, 0, 0, false, {{"dot", {{0, 0, 0, 0, "hi"}, {3, 0, 5}}}}}});
    registerArmature("porch", {{"holder", "", {"@greeter"}}, {"other", "", {"red.png"}}},
                     {{"m", 6, 0, 0, true, {{"holder", {{0, 40, 0}, {5, 45, 0}}}, {"other", {{0, 0, 0}, {5, 1, 0}}}}}});
    CCAnimationData* anim = CCArmatureDataManager::sharedArmatureDataManager()->getAnimationData("porch");
    anim->getMovement("m")->getMovementBoneData("holder")->getFrameData(0)->movementName = "hello";
    CCArmature* outer = CCArmature::create("porch");
    outer->retain();
    CCArmature* inner = outer->getBone("holder")->getChildArmature();
    ASSERT_NE(inner, nullptr);
    EventLog log;
    log.listenTo(inner);
    log.onFrameHook = [&](CCBone*) {
        if (CCBone* holder = outer->getBone("holder")) outer->removeBone(holder, false);
    };
    drainAutoreleasePool();
    outer->getAnimation()->play("m");
    for (int i = 0; i < 8; ++i) outer->update(kStep);
    EXPECT_EQ(outer->getBone("holder"), nullptr);
    EXPECT_FALSE(log.entries.empty());
    EXPECT_NE(outer->getBone("other"), nullptr);
    outer->release();
}

TEST_F(ArmatureTest, FrameEventCallbackThatJumpsRaisesNoFurtherFrameEvents)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    EventLog log;
    log.listenTo(armature);
    int jumps = 0;
    log.onFrameHook = [&](CCBone* bone) {
        if (++jumps == 1) bone->getArmature()->getAnimation()->gotoAndPlay(10);
    };
    armature->getAnimation()->play("swing");
    armature->update(kStep);
    EXPECT_EQ(jumps, 1);
}

TEST_F(ArmatureTest, GotoAndPlayOutsideTheMovementIsIgnored)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    armature->getAnimation()->play("swing");
    armature->update(kStep);
    float before = armature->getAnimation()->getCurrentPercent();
    armature->getAnimation()->gotoAndPlay(-1);
    armature->getAnimation()->gotoAndPlay(11);
    EXPECT_EQ(armature->getAnimation()->getCurrentPercent(), before);
    armature->getAnimation()->gotoAndPause(5);
    EXPECT_NEAR(armature->getAnimation()->getCurrentPercent(), 0.5f, 1e-6f);
    EXPECT_TRUE(armature->getAnimation()->isPause());
}

TEST_F(ArmatureTest, BoneTreeEditing)
{
    registerArmature("tree", {{"root", "", {"red.png"}}, {"c1", "root", {}}, {"c2", "root", {}}, {"g", "c1", {}}},
                     {{"m", 1, 0, 0, false, {{"root", {{0, 0, 0}}}}}});
    CCArmature* armature = CCArmature::create("tree");
    CCBone* root = armature->getBone("root");
    CCBone* c1 = armature->getBone("c1");
    CCBone* g = armature->getBone("g");
    ASSERT_TRUE(root && c1 && g);
    EXPECT_EQ(g->getParentBone(), c1);

    CCBone* c2 = armature->getBone("c2");
    armature->changeBoneParent(c2, nullptr);
    EXPECT_EQ(c2->getParentBone(), nullptr);
    EXPECT_FALSE(armature->getTopBoneList()->containsObject(c2));
    armature->changeBoneParent(c2, "c1");
    EXPECT_EQ(c2->getParentBone(), c1);
    armature->changeBoneParent(c2, "no such bone");
    EXPECT_EQ(c2->getParentBone(), nullptr);
    EXPECT_TRUE(armature->getTopBoneList()->containsObject(c2));
    armature->changeBoneParent(c2, "c1");

    // With recursion the removed bone's descendants are detached too, and
    // only the removed bone leaves the dictionary.
    armature->removeBone(c1, true);
    EXPECT_EQ(armature->getBone("c1"), nullptr);
    EXPECT_NE(armature->getBone("g"), nullptr);
    EXPECT_EQ(root->getChildrenBone()->count(), 0u);
    EXPECT_EQ(g->getParentBone(), nullptr);
    EXPECT_EQ(c2->getParentBone(), nullptr);
    EXPECT_EQ(g->getDisplayRenderNode(), nullptr);
    armature->update(kStep);
}

TEST_F(ArmatureTest, DisplayNamesAndSwitching)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    CCBone* arm = armature->getBone("arm");
    CCDisplayManager* dm = arm->getDisplayManager();
    // "red" without its extension still finds the frame "red.png".
    ASSERT_NE(dm->getDecorativeDisplayByIndex(1)->getDisplay(), nullptr);
    dm->changeDisplayWithIndex(1, true);
    EXPECT_TRUE(dm->isForceChangeDisplay());
    EXPECT_EQ(arm->getDisplayRenderNode(), dm->getDecorativeDisplayByIndex(1)->getDisplay());
    dm->changeDisplayWithIndex(7, false);  // refused
    EXPECT_EQ(dm->getCurrentDisplayIndex(), 1);
    dm->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(arm->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(arm->getDisplayRenderNodeType(), (int)CS_DISPLAY_MAX);
}

TEST_F(ArmatureTest, CombinedDataAddsTheRestPoseBelowItIgnoresIt)
{
    struct
    {
        float version;
        float x;
    } rows[] = {{0.3f, 15}, {0.2f, 10}};
    for (auto& r : rows) {
        registerArmature("rest", {{"b", "", {"red.png"}}}, {{"m", 1, 0, 0, false, {{"b", {{0, 10, 0}}}}}}, r.version);
        CCArmatureData* data = CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData("rest");
        data->getBoneData("b")->x = 5;
        CCArmature* armature = CCArmature::create("rest");
        armature->getAnimation()->play("m");
        EXPECT_FLOAT_EQ(armature->getBone("b")->getWorldInfo()->x, r.x) << r.version;
    }
}

TEST_F(ArmatureTest, BoneBlendColourAndOpacityReachTheQuads)
{
    // The arm overlaps the body: at (60, 50) both cover the pixel.
    registerArmature("overlap", {{"body", "", {"red.png"}}, {"arm", "body", {"blue.png"}}},
                     {{"m", 1, 0, 0, false, {{"body", {{0, 50, 50}}}, {"arm", {{0, 10, 0}}}}}});
    CCArmature* armature = CCArmature::create("overlap");
    armature->setPosition(0, 0);
    EXPECT_EQ(drawAndRead(armature, 55, 50), kBlue);

    // An additive bone is drawn alone with its blend, then the armature's
    // blend is restored for what follows.
    ccBlendFunc additive = {GL_ONE, GL_ONE};
    armature->getBone("arm")->setBlendFunc(additive);
    EXPECT_TRUE(armature->getBone("arm")->isBlendDirty());
    EXPECT_EQ(drawAndRead(armature, 55, 50), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(drawAndRead(armature, 45, 50), kRed);

    // Colour set on the armature cascades through the bones to the skins.
    armature->getBone("arm")->setBlendFunc(ccBlendFunc{CC_BLEND_SRC, CC_BLEND_DST});
    armature->setColor(ccc3(0, 0, 128));
    EXPECT_TRUE(near(drawAndRead(armature, 55, 50), Pixel{0, 0, 128, 255}, 2));
    EXPECT_EQ(drawAndRead(armature, 45, 50), kBlack);
    // A colour set on a bone itself is overridden by the next cascade.
    armature->getBone("body")->setColor(ccc3(255, 255, 255));
    armature->setColor(ccc3(255, 255, 255));
    EXPECT_EQ(drawAndRead(armature, 45, 50), kRed);
}

TEST_F(ArmatureTest, NestedArmatureSharesTheOuterAtlasAndFollowsItsBone)
{
    registerArmature("inner", {{"dot", "", {"blue.png"}}}, {{"idle", 1, 0, 0, false, {{"dot", {{0, 0, 20}}}}}});
    registerArmature("outer", {{"body", "", {"red.png"}}, {"holder", "body", {"@inner"}}},
                     {{"m", 1, 0, 0, false, {{"body", {{0, 50, 50}}}, {"holder", {{0, 40, 0}}}}}});
    CCArmature* outer = CCArmature::create("outer");
    CCBone* holder = outer->getBone("holder");
    CCArmature* inner = holder->getChildArmature();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getParentBone(), holder);
    EXPECT_EQ(holder->getDisplayRenderNodeType(), (int)CS_DISPLAY_ARMATURE);
    CCSkin* red = static_cast<CCSkin*>(outer->getBone("body")->getDisplayRenderNode());
    CCSkin* blue = static_cast<CCSkin*>(inner->getBone("dot")->getDisplayRenderNode());
    EXPECT_EQ(red->getTextureAtlas(), blue->getTextureAtlas());

    // The dot sits 20 above the holder, which sits at (90, 50).
    outer->update(kStep);
    EXPECT_EQ(drawAndRead(outer, 90, 70), kBlue);
    EXPECT_EQ(drawAndRead(outer, 50, 50), kRed);

    // Switching the holder away from the nested armature clears it.
    holder->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(holder->getChildArmature(), nullptr);
    EXPECT_EQ(drawAndRead(outer, 90, 70), kBlack);
}

TEST_F(ArmatureTest, SkinTakesItsOffsetFromSkinData)
{
    addColourFrames();
    CCSkin* skin = CCSkin::createWithSpriteFrameName("red.png");
    ASSERT_NE(skin, nullptr);
    CCBaseData data;
    data.skewX = 0.5f;
    data.skewY = 0.5f;
    data.x = 3;
    skin->setSkinData(data);
    EXPECT_NEAR(skin->getRotationX(), 28.64789f, 1e-4f);
    EXPECT_NEAR(skin->getRotationY(), -28.64789f, 1e-4f);
    EXPECT_FLOAT_EQ(skin->getPositionX(), 3);
    EXPECT_EQ(CCSkin::createWithSpriteFrameName("no such frame.png"), nullptr);
}

// An additional transform stays in use until it is replaced, as on any node:
// every recomputation of the armature's transform (which carries the bounding
// box's origin offset) applies it after the armature's own.
TEST_F(ArmatureTest, AdditionalTransformIsKeptAcrossRecomputes)
{
    registerTwoBone();
    CCArmature* armature = CCArmature::create("twobone");
    ASSERT_NE(armature, nullptr);
    armature->setPosition(100, 40);
    const CCAffineTransform own = armature->nodeToParentTransform();

    armature->setAdditionalTransform(CCAffineTransformMake(1, 0, 0, 1, 10, 0));
    for (float x : {100.0f, 120.0f}) {
        SCOPED_TRACE(x);
        armature->setPosition(x, 40);
        const CCAffineTransform t = armature->nodeToParentTransform();
        EXPECT_FLOAT_EQ(t.tx, own.tx + (x - 100) + 10);
        EXPECT_FLOAT_EQ(t.ty, own.ty);
    }
}

}  // namespace

// Frame data made in code may hold any int in a colour channel: between
// two key frames the tween holds each channel within 0..255 before it
// becomes an int again, and the difference of two frames saturates.
TEST_F(ArmatureTest, ColourChannelsSetInCodeTweenWithinTheByteRange)
{
    registerTwoBone("colours");
    CCMovementBoneData* track = CCArmatureDataManager::sharedArmatureDataManager()
                                    ->getAnimationData("colours")
                                    ->getMovement("swing")
                                    ->getMovementBoneData("arm");
    ASSERT_NE(track, nullptr);
    const int from[4] = {INT_MAX, INT_MIN, 256, -1};
    const int to[4] = {INT_MIN, INT_MAX, -1, 256};
    for (int f = 0; f < 2; ++f) {
        CCFrameData* frame = track->getFrameData(f);
        const int* v = f == 0 ? from : to;
        frame->useColorInfo = true;
        frame->a = v[0];
        frame->r = v[1];
        frame->g = v[2];
        frame->b = v[3];
    }
    CCArmature* armature = CCArmature::create("colours");
    CCBone* arm = armature->getBone("arm");
    armature->getAnimation()->play("swing");
    for (int updates = 0; updates <= 12; ++updates) {
        SCOPED_TRACE(updates);
        CCFrameData* now = arm->getTweenData();
        for (int channel : {now->a, now->r, now->g, now->b}) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 255);
        }
        if (updates == 1) {
            // Early in the pass: still near the first frame's channels.
            EXPECT_EQ(now->a, 255);
            EXPECT_EQ(now->r, 0);
        }
        armature->update(kStep);
    }
}

// A movement's speed (its "sc" in a file, or set in code) may be any float:
// the played frame index a frame event reports and the current frame index
// are held within the int range, however far past its end one update
// plays.
TEST_F(ArmatureTest, HugeSpeedKeepsFrameIndexesWithinTheIntRange)
{
    for (float speed : {2147483648.0f, 1e30f, -1e30f}) {
        SCOPED_TRACE(speed);
        registerTwoBone("fast");
        CCArmature* armature = CCArmature::create("fast");
        EventLog log;
        log.listenTo(armature);
        armature->getAnimation()->play("swing");
        armature->getAnimation()->setSpeedScale(speed);
        for (log.step = 1; log.step <= 3; ++log.step) {
            armature->update(kStep);
            armature->getAnimation()->getCurrentFrameIndex();
        }
        // Forward, the first update ends the pass; backward, none moves it.
        std::vector<std::string> expected = {"frame arm out 0/0 @0", "start swing @0"};
        if (speed > 0) expected.insert(expected.end(), {"frame arm in 10/10 @1", "complete swing @1"});
        EXPECT_EQ(log.entries, expected);
    }
}
