// UI actions of layout files: key frames and their easing, tracks read from
// JSON and ".csb", played on a widget at a fixed time step, and set to the
// state of a time point; the manager's filing by file name.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DocTree.h"
#include "basalt/actions/CCActionEase.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccAngles.h"
#include "basalt/director/CCDirector.h"
#include "basalt/scheduler/CCScheduler.h"
#include "extensions/GUI/Layout.h"
#include "extensions/studio/CCActionFrame.h"
#include "extensions/studio/CCActionManagerEx.h"
#include "extensions/studio/CCActionNode.h"
#include "extensions/studio/CCActionObject.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/armature/CCEaseExtraActions.h"
#include "support/LoggedLines.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// The fixture's widgets are a running root and one child, the target, whose action tag 77 is the
// tag the tracks in these tests name. Only root is retained by hand: target lives as long as root
// holds it as a child, so a test must not take it out of root and go on using it.
class UIActionTest : public ::testing::Test
{
protected:
    // The pool is pushed before either widget is created, so that their autoreleased references,
    // and those of whatever a test body creates, land in the pool that TearDown pops. Creating a
    // widget above the push would leave its reference in an outer pool.
    void SetUp() override
    {
        prepareGL();
        CCDirector::sharedDirector();
        CCPoolManager::sharedPoolManager()->push();
        root = ui::Layout::create();
        // Balances the release in TearDown. The reference that create gives belongs to the pool,
        // so this one keeps root alive independently of it.
        root->retain();
        target = ui::Layout::create();
        target->setActionTag(77);
        root->addChild(target);
        root->onEnter();  // running, so that actions run
    }
    // Takes down in reverse order of use. The manager is shared by all tests, so its actions,
    // whose tracks refer to target, go first; then the actions still running on the two widgets
    // are stopped, root leaves the running state and is released, and the pool is popped last
    // because it may hold the final references to frames and nodes the test made.
    void TearDown() override
    {
        ActionManager::shareManager()->releaseActions();
        root->stopAllActions();
        target->stopAllActions();
        root->onExit();
        root->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    // Advances the scheduler by a fixed dt without a clock or any drawing, so the time played is
    // exactly frames times dt: step(30) is half a second. The root must be running, as SetUp
    // leaves it, for the target's actions to move.
    void step(int frames, float dt = 1.0f / 60)
    {
        for (int i = 0; i < frames; ++i) CCDirector::sharedDirector()->getScheduler()->update(dt);
    }

    // Parses JSON text kept alive by the fixture.
    const rapidjson::Value& json(const std::string& text)
    {
        // Each document sits behind its own pointer, so a reference returned earlier stays valid
        // when a later call makes the vector grow. Tests that read several texts in a loop depend
        // on this.
        documents.emplace_back(new rapidjson::Document());
        // Parse copies the strings it meets into the document, unlike in-place parsing, so the
        // text may be a temporary that ends with the call.
        documents.back()->Parse<0>(text.c_str());
        return *documents.back();
    }

    ui::Layout* root = nullptr;
    ui::Layout* target = nullptr;
    std::vector<std::unique_ptr<rapidjson::Document>> documents;
};

// Binds a loader to a ".csb" image of the document; the bytes live with it.
struct CsbImage
{
    // The loader is given a pointer into bytes, so the member order matters: bytes is declared
    // first, which builds it before the loader and destroys it after. The result of reading is
    // left in ok, which a test asserts before it touches root().
    explicit CsbImage(const Doc& doc)
        : bytes(CsbWriter().write(doc))
    {
        ok = loader.ReadCsbBinBuff(bytes.data(), bytes.size());
    }
    CsbNode* root() { return loader.GetRootCsbNode(); }
    CsbNode* child(CsbNode* node, int i) { return &node->GetChildArray(&loader)[i]; }
    std::vector<unsigned char> bytes;
    CsbLoader loader;
    bool ok = false;
};

// Reads a ".csb" track of the target's tag (77) holding one frame record.
void readCsbTrack(const Doc& frame, ActionNode* node, CCObject* root)
{
    // Callers get the result through node. A failed ASSERT here returns from this function only,
    // so the caller goes on with an empty node and fails at its own count check. The image ends
    // with this function too, so what callers examine afterwards is what the node took over during
    // initWithBinary.
    Doc track = obj("");
    track.add(num("ActionTag", 77));
    track.add(arr("actionframelist", {frame}));
    CsbImage image(track);
    ASSERT_TRUE(image.ok);
    node->initWithBinary(&image.loader, image.root(), root);
}

// The value a move frame's eased action puts on x (0 to 1) at time t.
float easedAt(int easingType, const std::vector<float>& parameters, float t)
{
    // Runs the move by hand, without the scheduler: the node starts at 0, the frame's position is
    // 1000, and update(t) places x at 1000 times the eased fraction. For type 4 at t = 0.25 the
    // node stands at 62.5, and the division gives back 0.0625. A curve that overshoots, as type 24
    // does, shows as a value below 0 or above 1.
    CCNode* node = CCNode::create();
    node->setPosition(CCPointZero);
    ActionMoveFrame* frame = new ActionMoveFrame();
    // The pool takes over the reference from new, so the frame outlives this call and goes when
    // TearDown pops the pool.
    frame->autorelease();
    frame->setEasingType(easingType);
    frame->setEasingParameter(parameters);
    frame->setPosition(CCPoint(1000, 0));
    CCActionInterval* action = frame->getAction(1.0f);
    action->startWithTarget(node);
    action->update(t);
    return node->getPosition().x / 1000;
}

}  // namespace

// Samples each type at a quarter, three quarters and the end. The two inner points tell an "in"
// curve from its "out" partner: type 4 gives 0.0625 and 0.5625, type 5 gives 0.4375 and 0.9375. An
// "in-out" curve has values that add up to 1, as 0.125 and 0.875 do for type 6.
TEST_F(UIActionTest, EveryEasingTypeGivesItsCurve)
{
    const float pi = kCCPiF;
    auto cube = [](float t) { return t * t * t; };
    struct Case
    {
        int type;
        float at25, at75;
        // Most curves end at 1, so only the rows that differ name this value. Type 16 follows
        // 2^(10(t - 1)) - 0.001, which is 0.999 at t = 1, and type 18 ends at 1 - 2^-11 =
        // 0.9995117.
        float at100 = 1;
    } cases[] = {
        {0, 0.25f, 0.75f},
        {1, 1 - std::cos(0.25f * pi / 2), 1 - std::cos(0.75f * pi / 2)},
        {2, std::sin(0.25f * pi / 2), std::sin(0.75f * pi / 2)},
        {3, 0.1464466f, 0.8535534f},
        {4, 0.0625f, 0.5625f},
        {5, 1 - 0.75f * 0.75f, 1 - 0.0625f},
        {6, 0.125f, 0.875f},
        {7, cube(0.25f), cube(0.75f)},
        {8, 1 - cube(0.75f), 1 - cube(0.25f)},
        {9, 4 * cube(0.25f), 1 - 4 * cube(0.25f)},
        {10, std::pow(0.25f, 4.0f), std::pow(0.75f, 4.0f)},
        {11, 1 - 0.75f * 0.75f, 1 - 0.0625f},  // the quadratic wrapper, as type 5
        {12, 8 * std::pow(0.25f, 4.0f), 1 - 8 * std::pow(0.25f, 4.0f)},
        {13, std::pow(0.25f, 5.0f), std::pow(0.75f, 5.0f)},
        {14, 1 - std::pow(0.75f, 5.0f), 1 - std::pow(0.25f, 5.0f)},
        {15, 16 * std::pow(0.25f, 5.0f), 1 - 16 * std::pow(0.25f, 5.0f)},
        {16, 0.004524272f, 0.1757767f, 0.999f},  // the engine's curve stops short
        {17, 0.8232233f, 0.9944757f},
        {18, 0.015625f, 0.984375f, 0.9995117f},
        {19, 1 - std::sqrt(1 - 0.0625f), 1 - std::sqrt(1 - 0.5625f)},
        {20, std::sqrt(1 - 0.5625f), std::sqrt(1 - 0.0625f)},
        {21, (1 - std::sqrt(1 - 0.25f)) / 2, (1 + std::sqrt(1 - 0.25f)) / 2},
        {22, -0.005524272f, 0.08838834f},
        {23, 0.9116117f, 1.005524f},
        {24, -0.007812501f, 1.007813f},
        {25, -0.06413656f, 0.1825903f},
        {26, 0.8174097f, 1.0641366f},
        {27, -0.09968185f, 1.0996818f},
        {28, 0.02734376f, 0.5273438f},
        {29, 0.4726562f, 0.9726562f},
        {30, 0.1171875f, 0.8828125f},
        {31, 0.25f, 0.75f},
        {-2, 0.25f, 0.75f},
    };
    // The tolerance of 2e-4 is 0.2 units on the 1000-unit move. It absorbs float rounding but is
    // still smaller than the 0.0005 by which type 18 misses 1, so the two odd end values are
    // really tested.
    for (const Case& c : cases) {
        EXPECT_NEAR(c.at25, easedAt(c.type, {}, 0.25f), 2e-4f) << "easing type " << c.type;
        EXPECT_NEAR(c.at75, easedAt(c.type, {}, 0.75f), 2e-4f) << "easing type " << c.type;
        EXPECT_NEAR(c.at100, easedAt(c.type, {}, 1.0f), 2e-4f) << "easing type " << c.type;
    }

    // Type -1: a curve through the four parameters; further ones ignored.
    std::vector<float> p = {0.1f, 0.2f, 0.3f, 0.4f, 9.0f};
    // The cubic Bezier written out as the reference. With 0.1, 0.2, 0.3 and 0.4 the control values
    // are evenly spaced, so the curve is 0.1 + 0.3t: 0.175 at a quarter and 0.325 at three
    // quarters. It does not start at 0, which shows that the given end values are used, and the
    // fifth value, 9, would throw the result far off if it were read.
    auto bezier = [&](float t) {
        float u = 1 - t;
        return p[0] * u * u * u + 3 * p[1] * t * u * u + 3 * p[2] * t * t * u + p[3] * t * t * t;
    };
    EXPECT_NEAR(bezier(0.25f), easedAt(-1, p, 0.25f), 2e-4f);
    EXPECT_NEAR(bezier(0.75f), easedAt(-1, p, 0.75f), 2e-4f);
    // Fewer than four: no crash, a curve from 0 to 1.
    EXPECT_NEAR(1.0f, easedAt(-1, {0.0f}, 1.0f), 2e-4f);
}

// Looks at the object getEasingAction returns instead of at the motion it produces, which tells a
// wrapper from the bare action even where both would move alike.
TEST_F(UIActionTest, EasingWrapsOrPassesTheActionThrough)
{
    // The frame stands on the stack, so its storage ends with the scope and it must not be
    // autoreleased or kept by anything that outlives the test.
    ActionMoveFrame frame;
    CCActionInterval* inner = CCMoveTo::create(1, CCPointZero);
    // For linear easing and for numbers outside the known types the same pointer comes back, so no
    // wrapper is added.
    for (int type : {0, 31, -2}) {
        frame.setEasingType(type);
        EXPECT_EQ(inner, frame.getEasingAction(inner)) << type;
    }
    frame.setEasingType(11);
    EXPECT_NE(nullptr, dynamic_cast<CCEaseQuadraticActionOut*>(frame.getEasingAction(inner)));
    frame.setEasingType(10);
    EXPECT_NE(nullptr, dynamic_cast<CCEaseQuarticActionIn*>(frame.getEasingAction(inner)));
    // With no action to wrap, the answer is null even though an easing type with a wrapper, 10, is
    // still set.
    EXPECT_EQ(nullptr, frame.getEasingAction(nullptr));

    // The base class has no action of its own to give: it answers null and writes a line to
    // stderr. The capture therefore has to start before getAction is called and be collected after
    // it.
    ActionFrame plain;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, plain.getAction(1));
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("Need a definition of <getAction> for ActionFrame")) << said;
}

// Plays each frame to its end and looks at the target. A frame fresh from new leads to scale 1,
// opacity 255, white and the origin. An opacity set directly on a frame keeps its low eight bits
// on the way to the widget: 256 gives 0, 300 gives 300 - 256 = 44, and -1 gives 255.
TEST_F(UIActionTest, FramesReachTheirValuesAndNewOnesTheirDefaults)
{
    struct Case
    {
        const char* what;
        ActionFrame* frame;
        // Asks the target after the action has ended; the lambdas reach it through the fixture, so
        // one loop can serve frames of different kinds.
        std::function<bool()> reached;
    };
    ActionFadeFrame* fade256 = new ActionFadeFrame();
    fade256->setOpacity(256);
    ActionFadeFrame* fade300 = new ActionFadeFrame();
    fade300->setOpacity(300);
    ActionFadeFrame* fadeMinus = new ActionFadeFrame();
    fadeMinus->setOpacity(-1);
    std::vector<Case> cases = {
        {"new scale", new ActionScaleFrame(), [&] { return target->getScaleX() == 1 && target->getScaleY() == 1; }},
        {"new fade", new ActionFadeFrame(), [&] { return target->getOpacity() == 255; }},
        {"new tint", new ActionTintFrame(), [&] { return target->getColor().g == 255; }},
        {"new move", new ActionMoveFrame(), [&] { return target->getPosition().equals(CCPointZero); }},
        {"fade 256", fade256, [&] { return target->getOpacity() == 0; }},
        {"fade 300", fade300, [&] { return target->getOpacity() == 44; }},
        {"fade -1", fadeMinus, [&] { return target->getOpacity() == 255; }},
    };
    for (Case& c : cases) {
        c.frame->autorelease();
        // The target starts from values that none of the rows expects, so an action that did
        // nothing would fail its check. They are set anew in each pass because the frames share
        // one target.
        target->setScale(3);
        target->setOpacity(100);
        target->setColor(ccc3(1, 2, 3));
        target->setPosition(CCPoint(5, 5));
        CCActionInterval* action = c.frame->getAction(0.5f);
        ASSERT_NE(nullptr, action) << c.what;
        action->startWithTarget(target);
        // Update takes a fraction of the action, so 1 goes straight to the end and the half-second
        // duration plays no part.
        action->update(1);
        EXPECT_TRUE(c.reached()) << c.what;
    }
}

// A rotation frame with a predecessor turns by the plain difference of the two angles, 350 - 10 =
// 340 degrees, without reducing it to the shorter -20.
TEST_F(UIActionTest, RotationFramesTurnByTheUnwrappedDifference)
{
    ActionRotationFrame from, to;
    from.setRotation(10);
    to.setRotation(350);
    // A turn by a difference adds to the angle the target has when the action starts, not to the
    // previous frame's. The two are made equal here, as they are when a track plays in order.
    target->setRotation(10);
    CCActionInterval* by = to.getAction(1, &from);
    EXPECT_NE(nullptr, dynamic_cast<CCRotateBy*>(by));
    by->startWithTarget(target);
    by->update(0.5f);
    EXPECT_FLOAT_EQ(180, target->getRotation());  // 10 + 340 / 2: forward, the long way

    // Without a previous frame there is no difference to take, so the frame gives an action to an
    // absolute angle. The first frame of a track is in this position.
    CCActionInterval* absolute = to.getAction(1, nullptr);
    EXPECT_NE(nullptr, dynamic_cast<CCRotateTo*>(absolute));

    // Other kinds ignore the previous frame.
    ActionMoveFrame move, previousMove;
    move.setPosition(CCPoint(7, 8));
    previousMove.setPosition(CCPoint(100, 100));
    target->setPosition(CCPointZero);
    // The move ends at its own 7. Had the previous frame counted as it does for rotation, the
    // target would have moved by 7 - 100 and ended at -93.
    CCActionInterval* moveAction = move.getAction(1, &previousMove);
    moveAction->startWithTarget(target);
    moveAction->update(1);
    EXPECT_FLOAT_EQ(7, target->getPosition().x);
}

// Follows a track from JSON text through the manager to the widget. Frames 10 and 20 at 0.1 s a
// frame lie one second apart, and that second is the whole playing time: the time before frame 10
// is not waited out.
TEST_F(UIActionTest, JsonTrackPlaysFromItsFirstFrameAtOnce)
{
    const rapidjson::Value& animation = json(R"({"actionlist":[{"name":"slide","loop":false,"unittime":0.1,
        "actionnodelist":[{"ActionTag":77,"actionframelist":[
            {"frameid":10,"positionx":100,"positiony":50},
            {"frameid":20,"positionx":200,"positiony":50}]}]}]})");
    // The action is filed under the file's name alone, which is why the lookup below leaves out
    // "ui/".
    ActionManager::shareManager()->initWithDictionary("ui/slide.json", animation, root);
    ActionObject* action = ActionManager::shareManager()->getActionByName("slide.json", "slide");
    ASSERT_NE(nullptr, action);
    ActionNode* track = static_cast<ActionNode*>(action->getActionNodes()->objectAtIndex(0));
    // The track found its widget by searching from root for action tag 77.
    EXPECT_EQ(target, track->getTargetNode());
    EXPECT_EQ(10, track->getFirstFrameIndex());
    EXPECT_EQ(20, track->getLastFrameIndex());

    target->setPosition(CCPointZero);
    track->playAction();
    step(2, 0.001f);                                  // an action's first step only starts it
    EXPECT_NEAR(100, target->getPosition().x, 0.2f);  // no wait of one second first
    // Half of the one-second move: the 0.001 s already played plus 30/60 s puts x at about 150.1,
    // inside the tolerance.
    step(30, 1.0f / 60);
    EXPECT_NEAR(150, target->getPosition().x, 0.5f);
    EXPECT_FALSE(track->isActionDone());
    // The time played is now 0.001 + 61/60 s, just past the end, so the target stands exactly on
    // the last frame's value.
    step(31, 1.0f / 60);
    EXPECT_FLOAT_EQ(200, target->getPosition().x);
    EXPECT_TRUE(track->isActionDone());
}

// A track holds at most ActionNode::kMaxTrackFrames frame records: one at
// the bound reads and plays through (its steps pair about 14 deep), one
// past it is left empty with one line naming the file and the bound. (A
// ".csb" node counts its children in a byte: its tracks stay far below.)
TEST_F(UIActionTest, TracksPastTheFrameBoundAreLeftEmptyInOneLine)
{
    const int bound = ActionNode::kMaxTrackFrames;
    // Runs the same check on both sides of the bound: the last count that is accepted and the
    // first that is refused.
    for (int count : {bound, bound + 1}) {
        SCOPED_TRACE(count);
        std::string frames;
        for (int i = 0; i < count; ++i) {
            // Each frame's x equals its id, so the final position alone tells whether the last
            // record was reached: it must be count - 1.
            frames += std::string(i ? "," : "") + "{\"frameid\":" + std::to_string(i) +
                      ",\"positionx\":" + std::to_string(i) + ",\"positiony\":0}";
        }
        const rapidjson::Value& animation = json(R"({"actionlist":[{"name":"long","unittime":0.001,
            "actionnodelist":[{"ActionTag":77,"actionframelist":[)" +
                                                 frames + "]}]}]}");
        // Only what is logged while the file is being read is collected, so the line checked below
        // comes from the reading and not from a later play.
        const std::vector<std::string> lines = loggedLines(
            [&] { ActionManager::shareManager()->initWithDictionary("ui/long.json", animation, root); });
        ActionObject* read = ActionManager::shareManager()->getActionByName("long.json", "long");
        ASSERT_NE(nullptr, read);
        ActionNode* node = static_cast<ActionNode*>(read->getActionNodes()->objectAtIndex(0));
        // The refusal concerns the track and not the action: the action is still found by its name
        // and still has its track, which then holds no frames at all instead of the first part of
        // them.
        if (count > bound) {
            EXPECT_EQ(0u, node->getFrames(kKeyframeMove)->count());
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::string::npos, lines[0].find("ui/long.json")) << lines[0];
            EXPECT_NE(std::string::npos, lines[0].find(std::to_string(bound))) << lines[0];
            continue;
        }
        EXPECT_TRUE(lines.empty());
        ASSERT_EQ((unsigned)count, node->getFrames(kKeyframeMove)->count());
        target->setPosition(CCPointZero);
        node->playAction();
        step(2, 0.001f);
        // Three steps of 8 s make 24 s. The long track is passed in a few large steps, so its
        // sequence also has to cope with a step that spans thousands of frames.
        step(3, 8.0f);  // past the last frame, 16.383 s in
        EXPECT_FLOAT_EQ((float)(count - 1), target->getPosition().x);
        EXPECT_TRUE(node->isActionDone());
    }
}

// One JSON object can feed several kinds of frame: the first record has keys for a move, a
// rotation and a tint and gives one frame of each, all with its frame id and easing. No record
// names an opacity, so no fade frame is made.
TEST_F(UIActionTest, JsonFrameObjectsFileOneFramePerPropertyPresent)
{
    const rapidjson::Value& trackJson = json(R"({"ActionTag":77,"actionframelist":[
        {"frameid":3,"tweenType":4,"tweenParameter":[0.5,null],"positionx":1,"rotation":90,"colorr":300},
        {"frameid":5,"scalex":2}]})");
    ActionNode track;
    track.initWithDictionary(trackJson, root);
    ASSERT_EQ(1u, track.getFrames(kKeyframeMove)->count());
    ASSERT_EQ(1u, track.getFrames(kKeyframeRotate)->count());
    ASSERT_EQ(1u, track.getFrames(kKeyframeTint)->count());
    ASSERT_EQ(1u, track.getFrames(kKeyframeScale)->count());
    EXPECT_EQ(0u, track.getFrames(kKeyframeFade)->count());
    ActionFrame* move = static_cast<ActionFrame*>(track.getFrames(kKeyframeMove)->objectAtIndex(0));
    EXPECT_EQ(3, move->getFrameIndex());
    EXPECT_EQ(4, move->getEasingType());
    ASSERT_EQ(2u, move->getEasingParameters().size());
    // A null in the parameter list is read as 0 and keeps its place, so the parameters after it
    // would not shift.
    EXPECT_FLOAT_EQ(0, move->getEasingParameters()[1]);
    ActionTintFrame* tint = static_cast<ActionTintFrame*>(track.getFrames(kKeyframeTint)->objectAtIndex(0));
    // Colour channels keep their low eight bits, 300 - 256 = 44, and a channel that JSON leaves
    // out reads as 0. The ".csb" form gives 255 for it instead.
    EXPECT_EQ(44, tint->getColor().r);
    EXPECT_EQ(0, tint->getColor().g);
    ActionScaleFrame* scale = static_cast<ActionScaleFrame*>(track.getFrames(kKeyframeScale)->objectAtIndex(0));
    EXPECT_FLOAT_EQ(2, scale->getScaleX());
    EXPECT_FLOAT_EQ(0, scale->getScaleY());  // "scaley" absent
}

// In a ".csb" record the order of the keys matters. Values are gathered as they come, and one key
// of each kind, "colorr" for a tint and "positiony" for a move, files the frame with what has been
// seen so far. What comes after that key is too late for the frame.
TEST_F(UIActionTest, BinaryRecordsCompleteFramesAtTheirLastKey)
{
    Doc animation = obj("");
    Doc actionList = arr("actionlist");
    Doc action = obj("");
    action.add(str("name", "pulse"));
    action.add(str("loop", "true"));
    Doc tracks = arr("actionnodelist");
    Doc track = obj("");
    track.add(num("ActionTag", 77));
    Doc frames = arr("actionframelist");
    Doc first = obj("");
    first.add(num("frameid", 2));
    first.add(num("colorr", 10));    // colorg, colorb never given: 255
    first.add(num("positiony", 9));  // no positionx before: x 0
    first.add(num("scalex", 3));     // never completed: no scale frame
    frames.add(first);
    Doc second = obj("");
    second.add(num("colorb", 30));
    second.add(num("colorg", 20));
    second.add(num("colorr", 5));
    second.add(num("frameid", 8));  // after its completing key: frame 0
    frames.add(second);
    track.add(frames);
    tracks.add(track);
    action.add(tracks);
    actionList.add(action);
    animation.add(actionList);

    CsbImage image(animation);
    ASSERT_TRUE(image.ok);
    ActionManager::shareManager()->initWithBinary("b/pulse.csb", root, &image.loader, image.root());
    ActionObject* read = ActionManager::shareManager()->getActionByName("pulse.csb", "pulse");
    ASSERT_NE(nullptr, read);
    // The flag is read as a number from its text, and the word has no number in it.
    EXPECT_FALSE(read->getLoop());               // "true" reads as 0
    EXPECT_FLOAT_EQ(0.1f, read->getUnitTime());  // binary default
    ActionNode* node = static_cast<ActionNode*>(read->getActionNodes()->objectAtIndex(0));
    CCArray* tints = node->getFrames(kKeyframeTint);
    ASSERT_EQ(2u, tints->count());
    ActionTintFrame* tint = static_cast<ActionTintFrame*>(tints->objectAtIndex(0));
    EXPECT_EQ(10, tint->getColor().r);
    EXPECT_EQ(255, tint->getColor().g);
    EXPECT_EQ(255, tint->getColor().b);
    EXPECT_EQ(2, tint->getFrameIndex());
    ActionTintFrame* later = static_cast<ActionTintFrame*>(tints->objectAtIndex(1));
    EXPECT_EQ(20, later->getColor().g);
    // When "colorr" filed this tint, "frameid" had not been read yet. The 8 that follows does not
    // reach back, and the 2 of the record before is not carried over either.
    EXPECT_EQ(0, later->getFrameIndex());
    ASSERT_EQ(1u, node->getFrames(kKeyframeMove)->count());
    EXPECT_FLOAT_EQ(9,
                    static_cast<ActionMoveFrame*>(node->getFrames(kKeyframeMove)->objectAtIndex(0))->getPosition().y);
    EXPECT_EQ(0u, node->getFrames(kKeyframeScale)->count());
}

// In ".csb" only the text "1" switches looping on; "2" does not, although it is a number other
// than zero.
TEST_F(UIActionTest, LoopTextsAndUnitTimeDefaultsOfBothForms)
{
    struct Case
    {
        const char* loop;
        bool expected;
    } cases[] = {{"1", true}, {"true", false}, {"2", false}, {"0", false}};
    for (const Case& c : cases) {
        Doc animation = obj("");
        Doc list = arr("actionlist");
        list.add(obj("", {str("name", "a"), str("loop", c.loop)}));
        animation.add(list);
        CsbImage image(animation);
        ASSERT_TRUE(image.ok);
        // Each pass files under the same name and replaces the action of the pass before, so the
        // lookup sees the current row.
        ActionManager::shareManager()->initWithBinary("loop.csb", root, &image.loader, image.root());
        ActionObject* action = ActionManager::shareManager()->getActionByName("loop.csb", "a");
        ASSERT_NE(nullptr, action);
        EXPECT_EQ(c.expected, action->getLoop()) << c.loop;
    }
    ActionManager::shareManager()->initWithDictionary("plain.json", json(R"({"actionlist":[{"name":"a"}]})"), root);
    ActionObject* jsonAction = ActionManager::shareManager()->getActionByName("plain.json", "a");
    ASSERT_NE(nullptr, jsonAction);
    // JSON leaves the unit time at 0 when the key is missing, while the binary form falls back to
    // 0.1.
    EXPECT_FLOAT_EQ(0, jsonAction->getUnitTime());
}

// At 0.1 s a frame the two frames lie at 1.0 s and 2.0 s, and 1.5 s is halfway between them, hence
// 150. The answer is true only within that span. A time before it returns false but still applies
// the first frame, so the result does not tell whether the target was touched.
TEST_F(UIActionTest, UpdateToTimeSetsTheStateOfATimePoint)
{
    ActionNode track;
    ActionMoveFrame* a = new ActionMoveFrame();
    a->autorelease();
    a->setFrameIndex(10);
    a->setPosition(CCPoint(100, 0));
    ActionMoveFrame* b = new ActionMoveFrame();
    b->autorelease();
    b->setFrameIndex(20);
    b->setPosition(CCPoint(200, 0));
    track.addFrame(a);
    track.addFrame(b);
    track.setTarget(target);
    track.setUnitTime(0.1f);

    struct Case
    {
        float time;
        bool result;
        float x;
    } cases[] = {
        {0.5f, false, 100},                     // before the first frame: its value
        {1.0f, true, 100},                      // exactly on a frame
        {1.5f, true, 150},                      // between two frames
        {2.0f, true, 200},  {3.0f, false, -1},  // after the last: nothing changes
    };
    for (const Case& c : cases) {
        // Starting from -1, a value no frame holds, makes a call that leaves the target alone
        // visible: the last row expects -1 back.
        target->setPosition(CCPoint(-1, 0));
        EXPECT_EQ(c.result, track.updateToTime(c.time)) << c.time;
        EXPECT_NEAR(c.x, target->getPosition().x, 1e-3f) << c.time;
    }

    // Without a target nothing is applied, the answer is the same.
    ActionNode lonely;
    ActionMoveFrame* c = new ActionMoveFrame();
    c->autorelease();
    c->setFrameIndex(10);
    lonely.addFrame(c);
    lonely.setUnitTime(0.1f);
    EXPECT_TRUE(lonely.updateToTime(1.0f));
    // Without a target no action is built, and a play then leaves the track done instead of
    // waiting for an end that cannot come.
    EXPECT_EQ(nullptr, lonely.rebuildAction());
    lonely.playAction();
    EXPECT_TRUE(lonely.isActionDone());
}

// A new unit time while the track plays stops the playing sequence on the
// target first: nothing keeps moving it out of reach of stopAction, and the
// next play runs at the new pace.
TEST_F(UIActionTest, NewUnitTimeStopsThePlayingSequence)
{
    ActionNode track;
    ActionMoveFrame* a = new ActionMoveFrame();
    a->autorelease();
    a->setFrameIndex(0);
    ActionMoveFrame* b = new ActionMoveFrame();
    b->autorelease();
    b->setFrameIndex(10);
    b->setPosition(CCPoint(100, 0));
    track.addFrame(a);
    track.addFrame(b);
    track.setTarget(target);
    track.setUnitTime(0.1f);
    track.playAction();
    // The first step only starts the sequence, so 29/60 s of the one-second move are played and x
    // is near 48, well inside the limits checked below.
    step(30);
    EXPECT_FALSE(track.isActionDone());
    const float x = target->getPosition().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 100);

    // The sequence was built for the old unit time, so changing it ends the play. The target stays
    // where it was caught, and nothing starts again until playAction is called.
    track.setUnitTime(0.2f);
    EXPECT_TRUE(track.isActionDone());
    EXPECT_EQ(0u, target->numberOfRunningActions());
    step(60);
    EXPECT_FLOAT_EQ(x, target->getPosition().x);

    track.playAction();
    // Ten frames at 0.2 s last two seconds. After 59/60 s x is near 49, while the old pace would
    // have brought it to about 98.
    step(60);  // halfway at the new pace
    EXPECT_NEAR(50, target->getPosition().x, 1);
    step(70);
    EXPECT_TRUE(track.isActionDone());
    EXPECT_NEAR(100, target->getPosition().x, 1e-3f);
}

// The key is what follows the last forward slash. A backslash does not divide, so a Windows path
// without forward slashes is its own key.
TEST_F(UIActionTest, FilesShareAKeyByNameAndTheLaterReplaces)
{
    ActionManager* manager = ActionManager::shareManager();
    EXPECT_EQ("menu.json", ActionManager::fileKey("a/menu.json"));
    EXPECT_EQ("menu.json", ActionManager::fileKey("menu.json"));
    EXPECT_EQ("c:\\x.json", ActionManager::fileKey("c:\\x.json"));
    manager->initWithDictionary("a/menu.json", json(R"({"actionlist":[{"name":"first"}]})"), root);
    // Lookups cut the folder off as well, so a different folder with the same file name finds this
    // action.
    EXPECT_NE(nullptr, manager->getActionByName("b/menu.json", "first"));
    // Reading a second file with the same key replaces the whole list and does not merge into it:
    // "first" is gone afterwards.
    manager->initWithDictionary("b/menu.json", json(R"({"actionlist":[{"name":"second"}]})"), root);
    EXPECT_EQ(nullptr, manager->getActionByName("menu.json", "first"));
    EXPECT_NE(nullptr, manager->getActionByName("menu.json", "second"));
    EXPECT_EQ(nullptr, manager->playActionByName("menu.json", "nothing"));
}

TEST_F(UIActionTest, LoopingActionStartsAgainWhenEveryTrackIsDone)
{
    const rapidjson::Value& animation = json(R"({"actionlist":[{"name":"spin","loop":true,"unittime":0.1,
        "actionnodelist":[{"ActionTag":77,"actionframelist":[{"frameid":0,"rotation":0},{"frameid":5,"rotation":90}]}]}]})");
    ActionManager::shareManager()->initWithDictionary("spin.json", animation, root);
    ActionObject* action = ActionManager::shareManager()->playActionByName("spin.json", "spin");
    ASSERT_NE(nullptr, action);
    EXPECT_TRUE(action->isPlaying());
    step(16);  // a quarter second of a half-second track, after the starting step
    EXPECT_NEAR(45, target->getRotation(), 1.0f);
    // 35/60 s have been played since the start, past the half second the track takes. An action
    // without looping would now stand at 90 degrees and be done.
    step(20);  // done at 0.5 s and started again
    EXPECT_TRUE(action->isPlaying());
    EXPECT_LT(target->getRotation(), 90.0f);
    action->stop();
    EXPECT_FALSE(action->isPlaying());
}

// An opacity a layout's action track gives is held within 0..255 when read,
// from JSON and from ".csb" text alike (an int near INT_MAX, kept as a
// float, once came back as 2^31), and the fade reaches it.
TEST_F(UIActionTest, OpacityReadFromATrackIsHeldWithinTheByteRange)
{
    // The rows include 2147483585 because floats near 2^31 lie 128 apart: it is past the midpoint
    // between 2147483520 and 2147483648 and rounds up to 2^31, which no longer fits an int. The
    // limit has to hold for such a value too.
    struct Row
    {
        const char* text;
        int expect;
    } rows[] = {{"2147483647", 255}, {"2147483585", 255}, {"-2147483648", 0}, {"256", 255},
                {"300", 255},        {"-1", 0},           {"0", 0},           {"128", 128}};
    for (const Row& row : rows) {
        // The number is handed to both forms as text, so the test puts no conversion of its own
        // between the row and the reader.
        SCOPED_TRACE(row.text);
        ActionNode fromJson;
        fromJson.initWithDictionary(
            json(std::string(R"({"ActionTag":77,"actionframelist":[{"frameid":0,"opacity":)") + row.text + "}]}"),
            root);
        ActionNode fromCsb;
        readCsbTrack(obj("", {num("frameid", 0), num("opacity", row.text)}), &fromCsb, root);
        for (ActionNode* node : {&fromJson, &fromCsb}) {
            CCArray* fades = node->getFrames(kKeyframeFade);
            ASSERT_EQ(1u, fades->count());
            ActionFadeFrame* fade = static_cast<ActionFadeFrame*>(fades->objectAtIndex(0));
            // Reading clamps where setOpacity on a frame does not: 300 from a file gives 255,
            // while 300 set directly on a fade frame ends as 44 on the widget.
            EXPECT_EQ(row.expect, fade->getOpacity());
            // 100 is not among the expected results, so a fade that did nothing would show.
            target->setOpacity(100);
            CCActionInterval* action = fade->getAction(0.5f);
            ASSERT_NE(nullptr, action);
            action->startWithTarget(target);
            action->update(1);
            EXPECT_EQ(row.expect, target->getOpacity());
        }
    }
}

// A track's Bezier easing (-1) takes up to four control values from its
// list, JSON or ".csb": a list of any length, 0 to 8 values, is read only
// within its length, a missing value standing where a straight line would
// put it and values past the fourth ignored. Here every value given is
// the line's own, so each list plays the move as a straight line.
TEST_F(UIActionTest, BezierEasingListsOfAnyLengthAreReadWithinThemselves)
{
    // With control values 0, 1/3, 2/3 and 1 the cubic Bezier is x = t. The later entries of 5 and
    // -5 would bend the move far off that line if one of them were used.
    const float line[8] = {0.0f, 1.0f / 3, 2.0f / 3, 1.0f, 5.0f, -5.0f, 5.0f, -5.0f};
    for (int count = 0; count <= 8; ++count) {
        SCOPED_TRACE(count);
        std::string values;
        std::vector<Doc> items;
        for (int i = 0; i < count; ++i) {
            // The text form keeps six decimals, so 1/3 becomes 0.333333. On a 1000-unit move that
            // is far below the tolerance of 0.5.
            values += (i ? "," : "") + std::to_string(line[i]);
            items.push_back(num("", std::to_string(line[i])));
        }
        ActionNode fromJson;
        fromJson.initWithDictionary(json(R"({"ActionTag":77,"actionframelist":[{"frameid":0,"tweenType":-1,)"
                                         R"("tweenParameter":[)" +
                                         values + R"(],"positionx":1000,"positiony":0}]})"),
                                    root);
        Doc frame = obj("");
        frame.add(num("frameid", 0));
        frame.add(num("tweenType", -1));
        frame.add(arr("tweenParameter", items));
        frame.add(num("positionx", 1000));
        frame.add(num("positiony", 0));
        ActionNode fromCsb;
        readCsbTrack(frame, &fromCsb, root);
        for (ActionNode* node : {&fromJson, &fromCsb}) {
            CCArray* moves = node->getFrames(kKeyframeMove);
            ASSERT_EQ(1u, moves->count());
            ActionFrame* move = static_cast<ActionFrame*>(moves->objectAtIndex(0));
            // The frame stores the list as it was given, eight values included. Leaving out the
            // surplus and filling in what is missing happens when the action is made.
            EXPECT_EQ((size_t)count, move->getEasingParameters().size());
            target->setPosition(CCPointZero);
            CCActionInterval* action = move->getAction(1.0f);
            ASSERT_NE(nullptr, action);
            action->startWithTarget(target);
            for (float t : {0.25f, 0.5f, 0.75f}) {
                action->update(t);
                EXPECT_NEAR(target->getPosition().x, 1000 * t, 0.5f) << t;
            }
        }
    }
}
