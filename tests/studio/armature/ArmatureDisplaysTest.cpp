// Bone displays through a playing armature: particle systems that follow
// their bone, and collision contours whose world vertices (and the
// armature's bounding box) follow the bone's transform.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "extensions/studio/armature/CCBatchNode.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "extensions/studio/armature/CCSkin.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

const float kHalfPi = 1.5707964f;

class ArmatureDisplaysTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override { drainAutoreleasePool(); }

    // A particle file: up to 20 red particles of 16 points that stand still
    // where they are born and live a second, born 20 a second for ever.
    std::string writeSparks()
    {
        EXPECT_TRUE(writePNG(dir.file("dot.png"), 8, 8, solid(8, 8, 255, 0, 0, 255)));
        std::string plist = dir.file("sparks.plist");
        std::string keys;
        auto real = [&](const char* key, const char* value) {
            keys += std::string("<key>") + key + "</key><real>" + value + "</real>";
        };
        real("maxParticles", "20");
        real("duration", "-1");
        real("particleLifespan", "1");
        real("emitterType", "0");
        real("speed", "0");
        real("startParticleSize", "16");
        real("finishParticleSize", "-1");
        for (const char* c : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
                              "finishColorGreen", "finishColorBlue", "finishColorAlpha"})
            real(c, "1");
        EXPECT_TRUE(writeText(plist, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                         keys + "<key>textureFileName</key><string>dot.png</string></dict></plist>\n"));
        return plist;
    }

    TempDir dir;
};

// A torch whose first display is a particle system and second a sprite; in
// "wave" it moves from (0, 0) to (30, 0) over ten frames, turning half a
// radian and growing to twice its size; in "swap" it shows the sprite from
// frame 3 to frame 6.
CCArmature* makeTorch(const std::string& sparks)
{
    registerArmature("torch", {{"torch", "", {sparks, "blue.png"}}},
                     {{"wave", 11, 0, 0, false, {{"torch", {{0, 0, 0}, {10, 30, 0, 0, "", 0, 0, 0.5f, -0.5f, 2, 2}}}}},
                      {"swap", 9, 0, 0, false, {{"torch", {{0, 0, 0, 0}, {3, 0, 0, 1}, {6, 0, 0, 0}, {8, 0, 0, 0}}}}}});
    return CCArmature::create("torch");
}

TEST_F(ArmatureDisplaysTest, ParticleDisplayFollowsItsBonePositionAndScaleButNotItsTurn)
{
    CCArmature* armature = makeTorch(writeSparks());
    ASSERT_NE(armature, nullptr);
    CCBone* torch = armature->getBone("torch");
    ASSERT_EQ(torch->getDisplayRenderNodeType(), (int)CS_DISPLAY_PARTICLE);
    CCParticleSystemQuad* sparks = dynamic_cast<CCParticleSystemQuad*>(torch->getDisplayRenderNode());
    ASSERT_NE(sparks, nullptr);
    // The armature draws the system without holding it as a child.
    EXPECT_EQ(sparks->getParent(), armature);
    EXPECT_FALSE(armature->getChildren()->containsObject(sparks));
    EXPECT_TRUE(sparks->isActive());

    armature->getAnimation()->play("wave");
    int done = 0;
    for (int steps : {0, 4, 8, 11, 15}) {
        for (; done < steps; ++done) armature->update(kStep);
        CCBaseData* world = torch->getWorldInfo();
        EXPECT_FLOAT_EQ(sparks->getPositionX(), world->x) << steps;
        EXPECT_FLOAT_EQ(sparks->getPositionY(), world->y) << steps;
        EXPECT_NEAR(sparks->getScaleX(), world->scaleX, 1e-5f) << steps;
        EXPECT_EQ(sparks->getRotation(), 0) << steps;
    }
    EXPECT_NEAR(sparks->getPositionX(), 30, 1e-4f);
    EXPECT_NEAR(sparks->getScaleX(), 2, 1e-5f);
    EXPECT_NEAR(torch->getWorldInfo()->skewX, 0.5f, 1e-6f);
    // The bone's update steps the system: it has been emitting.
    EXPECT_GT(sparks->getParticleCount(), 0u);
}

TEST_F(ArmatureDisplaysTest, ParticleDisplayIsDrawnWhereItsBoneIs)
{
    CCArmature* armature = makeTorch(writeSparks());
    CCParticleSystemQuad* sparks = static_cast<CCParticleSystemQuad*>(
        armature->getBone("torch")->getDisplayRenderNode());
    sparks->setPositionType(kCCPositionTypeGrouped);
    armature->setPosition(100, 100);
    for (int i = 0; i < 6; ++i) armature->update(kStep);
    ASSERT_GT(sparks->getParticleCount(), 0u);
    EXPECT_TRUE(near(drawAndRead(armature, 100, 100), Pixel{255, 0, 0, 255}, 2));
    EXPECT_EQ(drawAndRead(armature, 100, 112), (Pixel{0, 0, 0, 255}));

    // At the end of "wave" the system stands at (130, 100) at twice the size.
    armature->getAnimation()->play("wave");
    for (int i = 0; i < 12; ++i) armature->update(kStep);
    EXPECT_TRUE(near(drawAndRead(armature, 130, 100), Pixel{255, 0, 0, 255}, 2));
    EXPECT_TRUE(near(drawAndRead(armature, 130, 114), Pixel{255, 0, 0, 255}, 2));
    EXPECT_EQ(drawAndRead(armature, 100, 100), (Pixel{0, 0, 0, 255}));
}

TEST_F(ArmatureDisplaysTest, ParticleDisplayUnderABatchNodeIsDrawnInItsArmaturesSpace)
{
    // Skins go into the batch node's atlases in its space; a particle system
    // is drawn by itself, and must still get the armature's transform.
    std::string plist = writeSparks();
    CCBatchNode* batch = CCBatchNode::create();
    batch->setPosition(20, 10);
    CCArmature* armature = makeTorch(plist);
    batch->addChild(armature);
    armature->setPosition(80, 90);
    CCParticleSystemQuad* sparks = static_cast<CCParticleSystemQuad*>(
        armature->getBone("torch")->getDisplayRenderNode());
    sparks->setPositionType(kCCPositionTypeGrouped);
    for (int i = 0; i < 6; ++i) armature->update(kStep);
    ASSERT_GT(sparks->getParticleCount(), 0u);
    EXPECT_TRUE(near(drawAndRead(batch, 100, 100), Pixel{255, 0, 0, 255}, 2));
    EXPECT_EQ(drawAndRead(batch, 100, 112), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(drawAndRead(batch, 80, 90), (Pixel{0, 0, 0, 255}));

    // The same torch as the display of another armature's bone, 30 along.
    registerArmature("torch_holder", {{"hand", "", {"@torch"}}}, {{"hold", 1, 0, 0, false, {{"hand", {{0, 30, 0}}}}}});
    CCArmature* outer = CCArmature::create("torch_holder");
    batch->removeChild(armature, true);
    batch->addChild(outer);
    outer->setPosition(50, 90);
    CCArmature* nested = outer->getBone("hand")->getChildArmature();
    ASSERT_NE(nested, nullptr);
    sparks = static_cast<CCParticleSystemQuad*>(nested->getBone("torch")->getDisplayRenderNode());
    sparks->setPositionType(kCCPositionTypeGrouped);
    for (int i = 0; i < 6; ++i) outer->update(kStep);
    ASSERT_GT(sparks->getParticleCount(), 0u);
    EXPECT_TRUE(near(drawAndRead(batch, 100, 100), Pixel{255, 0, 0, 255}, 2));
    EXPECT_EQ(drawAndRead(batch, 70, 100), (Pixel{0, 0, 0, 255}));
}

TEST_F(ArmatureDisplaysTest, ParticleDisplaySwitchedAwayRestsAndRestartsWhenShownAgain)
{
    CCArmature* armature = makeTorch(writeSparks());
    CCBone* torch = armature->getBone("torch");
    CCParticleSystemQuad* sparks = static_cast<CCParticleSystemQuad*>(torch->getDisplayRenderNode());
    for (int i = 0; i < 10; ++i) armature->update(kStep);
    ASSERT_GT(sparks->getParticleCount(), 0u);

    // The key frames of "swap" show the sprite from frame 3 to frame 6.
    armature->getAnimation()->play("swap");
    struct
    {
        int steps;
        int type;
    } rows[] = {{2, CS_DISPLAY_PARTICLE}, {4, CS_DISPLAY_SPRITE}, {6, CS_DISPLAY_SPRITE}, {8, CS_DISPLAY_PARTICLE}};
    int done = 0;
    float elapsedWhenHidden = -1;
    for (auto& r : rows) {
        for (; done < r.steps; ++done) armature->update(kStep);
        EXPECT_EQ(torch->getDisplayRenderNodeType(), r.type) << r.steps;
        if (r.type == CS_DISPLAY_SPRITE) {
            EXPECT_NE(dynamic_cast<CCSkin*>(torch->getDisplayRenderNode()), nullptr);
            // Hidden, the system is not stepped: it keeps its state.
            if (elapsedWhenHidden < 0) elapsedWhenHidden = sparks->getElapsed();
            EXPECT_EQ(sparks->getElapsed(), elapsedWhenHidden) << r.steps;
        }
    }
    // Shown again it started over: it has run only since the switch back.
    EXPECT_EQ(torch->getDisplayRenderNode(), sparks);
    EXPECT_LT(sparks->getElapsed(), 3 * kStep);
    EXPECT_EQ(sparks->getParent(), armature);

    // Switched away by hand and forced, the key frames leave it hidden.
    torch->changeDisplayWithIndex(1, true);
    for (int i = 0; i < 5; ++i) armature->update(kStep);
    EXPECT_EQ(torch->getDisplayRenderNodeType(), (int)CS_DISPLAY_SPRITE);
}

TEST_F(ArmatureDisplaysTest, ParticleDisplayOutlivingItsArmatureNoLongerPointsAtIt)
{
    CCNode* scene = CCNode::create();
    scene->retain();
    CCArmature* armature = makeTorch(writeSparks());
    scene->addChild(armature);
    CCParticleSystemQuad* sparks = static_cast<CCParticleSystemQuad*>(
        armature->getBone("torch")->getDisplayRenderNode());
    sparks->retain();
    drainAutoreleasePool();
    for (int i = 0; i < 5; ++i) armature->update(kStep);

    // Out of the scene the armature is no longer updated, nor is the system.
    scene->removeChild(armature, true);
    float elapsed = sparks->getElapsed();
    EXPECT_EQ(sparks->getElapsed(), elapsed);

    // The armature is gone: the system has no parent, and stands alone.
    EXPECT_EQ(sparks->getParent(), nullptr);
    sparks->update(kStep);
    sparks->visit();
    EXPECT_GT(sparks->getElapsed(), elapsed);
    sparks->release();
    scene->release();
}

TEST_F(ArmatureDisplaysTest, ParticleDisplayOfARemovedBoneDoesNotPointAtTheArmatureLater)
{
    CCArmature* armature = makeTorch(writeSparks());
    armature->retain();
    CCBone* torch = armature->getBone("torch");
    CCParticleSystemQuad* sparks = static_cast<CCParticleSystemQuad*>(torch->getDisplayRenderNode());
    sparks->retain();
    drainAutoreleasePool();
    armature->removeBone(torch, false);
    armature->release();
    EXPECT_EQ(sparks->getParent(), nullptr);
    sparks->update(kStep);
    sparks->visit();
    sparks->release();
}

// ---------------------------------------------------------------- colliders

// "hitbox.png" shows the red cell; its texture data carries a triangle
// contour around the anchor point, pointing along x.
void registerHitbox()
{
    addColourFrames();
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    if (!cache->spriteFrameByName("hitbox.png")) {
        CCSpriteFrame* red = cache->spriteFrameByName("red.png");
        cache->addSpriteFrame(CCSpriteFrame::createWithTexture(red->getTexture(), CCRect(0, 0, 20, 20)), "hitbox.png");
    }
    CCTextureData* texture = new CCTextureData();
    texture->init();
    texture->name = "hitbox";
    CCContourData* contour = new CCContourData();
    contour->init();
    contour->addVertex(CCPoint(10, 0));
    contour->addVertex(CCPoint(0, 5));
    contour->addVertex(CCPoint(-10, 0));
    texture->addContourData(contour);
    contour->release();
    CCArmatureDataManager::sharedArmatureDataManager()->addTextureData("hitbox", texture);
    texture->release();
}

// v turned by the bone's angle (skewX = -skewY = a turns clockwise).
CCPoint turned(const CCPoint& v, float a)
{
    return CCPoint(v.x * std::cos(a) + v.y * std::sin(a), -v.x * std::sin(a) + v.y * std::cos(a));
}

TEST_F(ArmatureDisplaysTest, ColliderVerticesAndBoundingBoxFollowThePlayingBone)
{
    registerHitbox();
    // The fist moves from (0, 0) to (40, 20) over ten frames, turning a
    // quarter turn clockwise.
    registerArmature(
        "fighter", {{"fist", "", {"hitbox.png"}}},
        {{"idle", 1, 0, 0, false, {{"fist", {{0, 0, 0}}}}},
         {"punch", 11, 0, 0, false, {{"fist", {{0, 0, 0}, {10, 40, 20, 0, "", 0, 0, kHalfPi, -kHalfPi}}}}}});
    CCArmature* armature = CCArmature::create("fighter");
    ASSERT_NE(armature, nullptr);
    CCBone* fist = armature->getBone("fist");
    CCArray* bodies = fist->getColliderBodyList();
    ASSERT_NE(bodies, nullptr);
    ASSERT_EQ(bodies->count(), 1u);
    CCArray* vertices = static_cast<ColliderBody*>(bodies->objectAtIndex(0))->getCalculatedVertexList();
    ASSERT_EQ(vertices->count(), 3u);
    const CCPoint contour[] = {CCPoint(10, 0), CCPoint(0, 5), CCPoint(-10, 0)};

    armature->setPosition(100, 50);
    armature->setScale(2);
    armature->getAnimation()->play("punch");

    // Expected in the armature's parent space: the armature's position plus
    // twice (the bone's position plus the turned contour vertex).
    int done = 0;
    for (int steps : {0, 3, 7, 11}) {
        for (; done < steps; ++done) armature->update(kStep);
        CCBaseData* world = fist->getWorldInfo();
        ASSERT_NEAR(world->skewX, -world->skewY, 1e-6f);
        for (unsigned i = 0; i < 3; ++i) {
            CCPoint v = turned(contour[i], world->skewX);
            CCContourVertex2* got = static_cast<CCContourVertex2*>(vertices->objectAtIndex(i));
            EXPECT_NEAR(got->x, 100 + 2 * (world->x + v.x), 1e-3f) << steps << " vertex " << i;
            EXPECT_NEAR(got->y, 50 + 2 * (world->y + v.y), 1e-3f) << steps << " vertex " << i;
        }
        // The skin's 20 x 20 square turned by the bone's angle, bounded.
        float a = world->skewX;
        float half = 10 * (std::fabs(std::cos(a)) + std::fabs(std::sin(a)));
        CCRect box = armature->boundingBox();
        EXPECT_NEAR(box.origin.x + box.size.width / 2, 100 + 2 * world->x, 1e-3f) << steps;
        EXPECT_NEAR(box.origin.y + box.size.height / 2, 50 + 2 * world->y, 1e-3f) << steps;
        EXPECT_NEAR(box.size.width, 4 * half, 1e-3f) << steps;
        EXPECT_NEAR(box.size.height, 4 * half, 1e-3f) << steps;
    }
    // The end pose, worked out by hand: the triangle now points down.
    CCContourVertex2* tip = static_cast<CCContourVertex2*>(vertices->objectAtIndex(0));
    EXPECT_NEAR(tip->x, 100 + 2 * 40, 1e-3f);
    EXPECT_NEAR(tip->y, 50 + 2 * (20 - 10), 1e-3f);
    // The 20 x 20 skin, a quarter turn round its centre, is the same square.
    CCRect box = armature->boundingBox();
    EXPECT_NEAR(box.origin.x, 100 + 2 * (40 - 10), 1e-3f);
    EXPECT_NEAR(box.origin.y, 50 + 2 * (20 - 10), 1e-3f);
    EXPECT_NEAR(box.size.width, 40, 1e-3f);
    EXPECT_NEAR(box.size.height, 40, 1e-3f);

    // The armature moves while the bone stands still: the next update
    // carries the contour along.
    armature->setPosition(0, 0);
    armature->update(kStep);
    EXPECT_NEAR(tip->x, 2 * 40, 1e-3f);
    EXPECT_NEAR(tip->y, 2 * (20 - 10), 1e-3f);
    EXPECT_NEAR(armature->boundingBox().origin.x, 2 * (40 - 10), 1e-3f);

    // Another display has no contour: the detector is switched off and the
    // body list is gone with it; the vertices keep their last values.
    fist->changeDisplayWithIndex(-1, true);
    EXPECT_EQ(fist->getColliderBodyList(), nullptr);
    armature->setPosition(300, 300);
    armature->update(kStep);
    EXPECT_NEAR(tip->x, 2 * 40, 1e-3f);
    CCArmatureDataManager::sharedArmatureDataManager()->removeTextureData("hitbox");
}

TEST_F(ArmatureDisplaysTest, ColliderOfANestedArmatureFollowsTheOuterBone)
{
    registerHitbox();
    registerArmature("glove", {{"fist", "", {"hitbox.png"}}}, {{"idle", 1, 0, 0, false, {{"fist", {{0, 10, 0}}}}}});
    registerArmature("boxer", {{"arm", "", {"@glove"}}},
                     {{"jab", 11, 0, 0, false, {{"arm", {{0, 0, 0}, {10, 50, 0}}}}}});
    CCArmature* boxer = CCArmature::create("boxer");
    CCArmature* glove = boxer->getBone("arm")->getChildArmature();
    ASSERT_NE(glove, nullptr);
    CCArray* bodies = glove->getBone("fist")->getColliderBodyList();
    ASSERT_NE(bodies, nullptr);
    CCContourVertex2* tip = static_cast<CCContourVertex2*>(
        static_cast<ColliderBody*>(bodies->objectAtIndex(0))->getCalculatedVertexList()->objectAtIndex(0));
    boxer->setPosition(100, 100);
    boxer->getAnimation()->play("jab");
    for (int i = 0; i < 12; ++i) boxer->update(kStep);
    // The fist sits 10 along the arm, which ends at 50; the tip is 10
    // further. A nested armature's parent space is the outer armature's:
    // the outer armature's own transform maps them into the scene.
    EXPECT_NEAR(tip->x, 50 + 10 + 10, 1e-3f);
    EXPECT_NEAR(tip->y, 0, 1e-3f);
    CCPoint inScene = CCPointApplyAffineTransform(CCPoint(tip->x, tip->y), boxer->nodeToParentTransform());
    EXPECT_NEAR(inScene.x, 170, 1e-3f);
    EXPECT_NEAR(inScene.y, 100, 1e-3f);
    CCArmatureDataManager::sharedArmatureDataManager()->removeTextureData("hitbox");
}

// A bone that shows its own armature, or two armatures that show each
// other: the display that would close the loop is refused with one line,
// and the rest of the armature is made.
TEST_F(ArmatureDisplaysTest, NestingThatLoopsBackIsRefusedWithOneLine)
{
    // Each bone shows its first display from the first frame.
    auto idle = [](std::vector<std::string> bones) {
        MovementSpec m = {"idle", 1, 0, 0, false, {}};
        for (const std::string& b : bones) m.tracks.push_back({b, {{0, 0, 0}}});
        return std::vector<MovementSpec>{m};
    };
    registerArmature("ouroboros", {{"tail", "", {"@ouroboros"}}, {"head", "", {"red.png"}}}, idle({"tail", "head"}));
    registerArmature("yin", {{"a", "", {"@yang"}}}, idle({"a"}));
    registerArmature("yang", {{"b", "", {"@yin"}}}, idle({"b"}));
    struct Case
    {
        const char* outer;
        std::vector<const char*> path;  // bones down to the one refused
    } cases[] = {{"ouroboros", {"tail"}}, {"yin", {"a", "b"}}, {"yang", {"b", "a"}}};
    for (const Case& c : cases) {
        CCArmature* outer = nullptr;
        std::vector<std::string> lines = loggedLines([&] { outer = CCArmature::create(c.outer); });
        ASSERT_NE(outer, nullptr) << c.outer;
        CCArmature* at = outer;
        for (size_t i = 0; i + 1 < c.path.size(); ++i) {
            at = at->getBone(c.path[i])->getChildArmature();
            ASSERT_NE(at, nullptr) << c.outer << " " << c.path[i];
        }
        EXPECT_EQ(at->getBone(c.path.back())->getChildArmature(), nullptr) << c.outer;
        ASSERT_EQ(lines.size(), 1u) << c.outer << ": " << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(c.outer), std::string::npos) << lines[0];
        outer->update(kStep);
    }
    EXPECT_NE(CCArmature::create("ouroboros")->getBone("head"), nullptr);
}

}  // namespace
