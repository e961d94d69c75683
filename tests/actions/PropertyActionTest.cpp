/*
 * Checks what the property actions (move, rotate, scale, blink, fade, tint) write to a node, both
 * at chosen moments and while a manager runs them. Table-driven cases start an action on the node,
 * set it to one normalised time and compare a snapshot of the node with an expected one. The
 * expectation is built by editing a snapshot taken before the action starts, so it also pins the
 * properties the action must leave alone. Other tests step actions through the manager in ticks,
 * to cover stacking, finishing and reversal. The node is shared by the cases within a test, so it
 * has to be reset between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "ActionTestSupport.h"
#include "basalt/actions/CCActionEase.h"
#include "basalt/actions/CCBlink.h"
#include "basalt/actions/CCFadeTo.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/actions/CCTintTo.h"
#include "basalt/support/CCPointExtension.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// What the property actions write, read back from a coloured node.
struct NodeState
{
    float x, y, rotationX, rotationY, scaleX, scaleY;
    bool visible;
    // Held as int, so the bytes print as numbers and opacity has room for -1, the mark of a node
    // that has no colour protocol.
    int opacity, r, g, b;

    // Works on nodes without CCRGBAProtocol too: the cast then gives null, and the snapshot holds
    // black with opacity -1.
    static NodeState of(CCNode* n)
    {
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(n);
        ccColor3B c = rgba ? rgba->getColor() : ccc3(0, 0, 0);
        // The values are matched to the fields by position alone. Swapping two fields of the same
        // type without swapping them here would still compile and mix up the properties.
        return {n->getPosition().x,
                n->getPosition().y,
                n->getRotationX(),
                n->getRotationY(),
                n->getScaleX(),
                n->getScaleY(),
                n->isVisible(),
                rgba ? rgba->getOpacity() : -1,
                c.r,
                c.g,
                c.b};
    }
    // Positions, angles and scales may differ by less than 0.001, which absorbs float rounding in
    // the interpolation. Visibility, opacity and colour must match exactly, so a byte that is off
    // by one fails.
    bool operator==(const NodeState& o) const
    {
        auto near = [](float p, float q) { return std::fabs(p - q) < 1e-3f; };
        return near(x, o.x) && near(y, o.y) && near(rotationX, o.rotationX) && near(rotationY, o.rotationY) &&
               near(scaleX, o.scaleX) && near(scaleY, o.scaleY) && visible == o.visible && opacity == o.opacity &&
               r == o.r && g == o.g && b == o.b;
    }
};

// GoogleTest finds this through argument-dependent lookup when a comparison fails, so it has to
// stay in the same namespace as NodeState.
void PrintTo(const NodeState& s, std::ostream* os)
{
    *os << "pos (" << s.x << ", " << s.y << ") rot (" << s.rotationX << ", " << s.rotationY << ") scale (" << s.scaleX
        << ", " << s.scaleY << ") " << (s.visible ? "visible" : "hidden") << " opacity " << s.opacity << " rgb (" << s.r
        << ", " << s.g << ", " << s.b << ")";
}

class PropertyActionTest : public ActionFixture
{
protected:
    // reset() writes through node, so the base fixture's set-up has to come first.
    void SetUp() override
    {
        ActionFixture::SetUp();
        reset();
    }
    // Every case starts from the same node: at the origin, unrotated,
    // unscaled, visible, opaque white.
    void reset()
    {
        node->setPosition(ccp(0, 0));
        node->setRotationX(0);
        node->setRotationY(0);
        node->setScaleX(1);
        node->setScaleY(1);
        node->setVisible(true);
        rgba()->setOpacity(255);
        rgba()->setColor(ccc3(255, 255, 255));
    }
    // Null for a node without the colour protocol. reset() uses the result unchecked, so the
    // fixture's node must implement it.
    CCRGBAProtocol* rgba() { return dynamic_cast<CCRGBAProtocol*>(node); }
    NodeState state() { return NodeState::of(node); }
    // The state the action leaves at normalised time t, started on the node
    // in its current state.
    NodeState at(CCFiniteTimeAction* action, float t)
    {
        // Drives the action by hand, without manager or clock, so t is the fraction of the action
        // and not seconds. Each call starts the action afresh from the node's present state; to
        // look at a later moment of the same run, call update() on the action instead.
        action->startWithTarget(node);
        action->update(t);
        return state();
    }
    // Fields that change does not touch keep what the node holds at the moment of the call, so
    // when this is called matters.
    NodeState with(std::function<void(NodeState&)> change)
    {
        NodeState s = state();
        change(s);
        return s;
    }
};

TEST_F(PropertyActionTest, RotateToTurnsTheShortWayRound)
{
    struct Case
    {
        // halfway and end are the raw angles at times 0.5 and 1, not brought back into 0..360:
        // from 350 to 10 the node turns by 20 and ends at 370.
        float from, to, halfway, end;
    } cases[] = {
        {350, 10, 360, 370},     // +20
        {-350, 10, -350, -350},  // a difference of 360 is no turn
        {720, 270, -45, -90},    // 720 reduces to 0; 270 becomes -90
        {-90, 180, -135, -180},  // -90 + 270 wraps to -90 + -90
        {10, 190, 100, 190},     // exactly 180 stays
    };
    for (const Case& c : cases) {
        // Both axes get the same start because the one-angle create() turns both, and both ends
        // are checked below.
        node->setRotationX(c.from);
        node->setRotationY(c.from);
        CCRotateTo* a = CCRotateTo::create(1, c.to);
        EXPECT_FLOAT_EQ(at(a, 0.5f).rotationX, c.halfway) << c.from << " -> " << c.to;
        // Continues the run that at() started. Calling at() again would take the halfway angle as
        // a new start.
        a->update(1);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.end) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(node->getRotationY(), c.end) << c.from << " -> " << c.to;
    }
    // The axes are separate.
    node->setRotationX(0);
    node->setRotationY(0);
    // The loop left both axes turned, hence the return to 0 first. This object comes from new
    // rather than create(), so the test owns it and releases it below.
    CCRotateTo* both = new CCRotateTo();
    both->initWithDuration(1, 90, -90);
    EXPECT_EQ(at(both, 1), with([](NodeState& s) { s.rotationX = 90, s.rotationY = -90; }));
    both->release();
}

TEST_F(PropertyActionTest, EachActionWritesItsPropertyAtTimeT)
{
    struct Case
    {
        const char* what;
        // May be null, in which case the node stays as reset() left it.
        std::function<void(CCNode*)> setup;
        // A factory rather than an action, so each action is created inside the loop, just before
        // it is used.
        std::function<CCFiniteTimeAction*()> make;
        float t;
        // Edits the state from before the action. Bytes are truncated, not rounded: fading from
        // 100 to 200 gives 199.9 at 0.999, written as 199, and a fade in gives 127.5 at 0.5,
        // written as 127. Five blinks make slices of 0.2, hidden in their first half, so 0.05 is
        // hidden and 0.15 visible. A fade out starts from 255 whatever the node had: 255 * 0.75 is
        // 191, although the node was at 10.
        std::function<void(NodeState&)> expected;
    } cases[] = {
        {"rotate by, without wrapping", [](CCNode* n) { n->setRotationX(350); },
         [] { return CCRotateBy::create(1, 90, 30); }, 0.5f, [](NodeState& s) { s.rotationX = 395, s.rotationY = 15; }},
        {"move by", [](CCNode* n) { n->setPosition(ccp(10, 20)); }, [] { return CCMoveBy::create(1, ccp(100, -40)); },
         0.25f, [](NodeState& s) { s.x = 35, s.y = 10; }},
        {"move to", [](CCNode* n) { n->setPosition(ccp(10, 20)); }, [] { return CCMoveTo::create(1, ccp(110, 120)); },
         0.5f, [](NodeState& s) { s.x = 60, s.y = 70; }},
        {"move to where the node already is", [](CCNode* n) { n->setPosition(ccp(5, 5)); },
         [] { return CCMoveTo::create(1, ccp(5, 5)); }, 0.5f, [](NodeState& s) { s.x = 5, s.y = 5; }},
        {"scale to one scale", [](CCNode* n) { n->setScaleY(2); }, [] { return CCScaleTo::create(1, 3); }, 0.5f,
         [](NodeState& s) { s.scaleX = 2, s.scaleY = 2.5f; }},
        {"scale to two scales", nullptr, [] { return CCScaleTo::create(1, 0, 5); }, 0.25f,
         [](NodeState& s) { s.scaleX = 0.75f, s.scaleY = 2; }},
        {"blink: each slice starts hidden", nullptr, [] { return CCBlink::create(1, 5); }, 0.05f,
         [](NodeState& s) { s.visible = false; }},
        {"blink: and ends visible", nullptr, [] { return CCBlink::create(1, 5); }, 0.15f, [](NodeState&) {}},
        {"blink without blinks stays hidden", nullptr, [] { return CCBlink::create(1, 0); }, 0.99f,
         [](NodeState& s) { s.visible = false; }},
        {"fade in ignores the node's opacity", nullptr, [] { return CCFadeIn::create(1); }, 0.5f,
         [](NodeState& s) { s.opacity = 127; }},
        {"fade out", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setOpacity(10); },
         [] { return CCFadeOut::create(1); }, 0.25f, [](NodeState& s) { s.opacity = 191; }},
        {"fade to, halfway", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setOpacity(100); },
         [] { return CCFadeTo::create(1, 200); }, 0.5f, [](NodeState& s) { s.opacity = 150; }},
        {"fade to truncates", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setOpacity(100); },
         [] { return CCFadeTo::create(1, 200); }, 0.999f, [](NodeState& s) { s.opacity = 199; }},
        {"fade to, downwards", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setOpacity(200); },
         [] { return CCFadeTo::create(1, 0); }, 0.25f, [](NodeState& s) { s.opacity = 150; }},
        {"tint to", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setColor(ccc3(10, 20, 30)); },
         [] { return CCTintTo::create(1, 110, 220, 0); }, 0.5f, [](NodeState& s) { s.r = 60, s.g = 120, s.b = 15; }},
    };
    for (const Case& c : cases) {
        reset();
        if (c.setup) c.setup(node);
        // Has to be taken before at() changes the node; that way a property the action should not
        // touch is compared with its earlier value.
        NodeState expected = with(c.expected);
        CCFiniteTimeAction* a = c.make();
        EXPECT_EQ(at(a, c.t), expected) << c.what;

        // A copy does the same from the same start.
        reset();
        if (c.setup) c.setup(node);
        // Set before copying, so that the check below shows whether the copy carries the tag over.
        a->setTag(3);
        // The original has already run by now, so this also shows that a copy of a used action
        // starts afresh on its own target. copy() hands over a reference, which autorelease()
        // gives up.
        CCFiniteTimeAction* copy = static_cast<CCFiniteTimeAction*>(a->copy()->autorelease());
        EXPECT_EQ(copy->getTag(), 3) << c.what;
        EXPECT_FLOAT_EQ(copy->getDuration(), a->getDuration()) << c.what;
        EXPECT_EQ(at(copy, c.t), expected) << c.what << " (copy)";
    }
}

TEST_F(PropertyActionTest, MovesStackWithOtherMoves)
{
    node->setPosition(ccp(10, 10));
    run(CCMoveBy::create(1, ccp(100, 0)));
    run(CCMoveBy::create(1, ccp(0, 50)));
    // Five ticks finish a one-second action: the first only starts it at time 0 and the other four
    // add 0.25 s each. Both moves begin at (10, 10) and their shifts add up to (110, 60).
    ticks(5, 0.25f);
    EXPECT_EQ(state(), with([](NodeState& s) { s.x = 110, s.y = 60; }));

    // A move to keeps what others add on the way.
    reset();
    run(CCMoveTo::create(1, ccp(40, 0)));
    run(CCMoveBy::create(1, ccp(0, 20)));
    // The first tick takes no time, so three ticks reach 0.5 s: half of 40 across and half of 20
    // up.
    ticks(3, 0.25f);
    EXPECT_EQ(state(), with([](NodeState& s) { s.x = 20, s.y = 10; }));
    ticks(2, 0.25f);
    EXPECT_EQ(state(), with([](NodeState& s) { s.x = 40, s.y = 20; }));
    // Finished actions must leave the manager by themselves.
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST_F(PropertyActionTest, ABlinkEndsWithTheVisibilityFromBeforeIt)
{
    for (bool visibleBefore : {true, false}) {
        for (unsigned int blinks : {0u, 3u, 5u}) {
            reset();
            // Comes after reset(), which makes the node visible.
            node->setVisible(visibleBefore);
            run(CCBlink::create(1, blinks));
            // The last update is skipped (the blink is done); stop restores.
            ticks(5, 0.25f);
            EXPECT_EQ(node->isVisible(), visibleBefore) << blinks << " blinks";
            EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
        }
    }
}

TEST_F(PropertyActionTest, ColourActionsLeaveNodesWithoutColourAlone)
{
    CCNode* plain = new CCNode();
    plain->init();
    // Puts the node's actions on the test's manager, the one that ticks() steps and the check
    // below asks.
    plain->setActionManager(manager);
    run(CCFadeIn::create(0.5f), plain);
    run(CCFadeTo::create(0.5f, 10), plain);
    run(CCTintTo::create(0.5f, 1, 2, 3), plain);
    // Half-second actions are done after three ticks, the first of which takes no time. Fades and
    // tints on a node without colour must still run to their end and be removed.
    ticks(3, 0.25f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(plain), 0u);
    plain->release();

    // Without a target, updates do nothing.
    CCMoveBy* m = CCMoveBy::create(1, ccp(1, 1));
    m->update(0.5f);
    CCFadeIn::create(1)->update(0.5f);
    EXPECT_EQ(state(), with([](NodeState&) {}));
}

TEST_F(PropertyActionTest, EasedColourAndOpacityStopAtTheEndsInsteadOfWrapping)
{
    // Back and elastic curves hand times beyond 0..1; the byte written
    // stays within 0..255 (it used to wrap round to the other end).
    struct Case
    {
        const char* what;
        std::function<void(CCNode*)> setup;
        std::function<CCActionInterval*()> make;
        float t;
        // The back-in curve turns 0.42 into about -0.1. The tint from 200 to 0 therefore gives
        // 220, which fits, while 10 to 250 gives -14, held at 0; 128 to 128 does not move. The
        // elastic-out curve gives about 0.91 at 0.25, so a fade from 0 to 200 is at 182, showing
        // that values within range pass unaltered.
        std::function<void(NodeState&)> expected;
    } cases[] = {
        {"fade in backing off below 0", nullptr, [] { return CCEaseBackIn::create(CCFadeIn::create(1)); }, 0.42f,
         [](NodeState& s) { s.opacity = 0; }},
        {"fade in overshooting 1", nullptr, [] { return CCEaseBackOut::create(CCFadeIn::create(1)); }, 0.6f,
         [](NodeState& s) { s.opacity = 255; }},
        {"fade out springing past 1", nullptr, [] { return CCEaseElasticOut::create(CCFadeOut::create(1)); }, 0.1f,
         [](NodeState& s) { s.opacity = 0; }},
        {"fade to springing past its end", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setOpacity(50); },
         [] { return CCEaseElasticOut::create(CCFadeTo::create(1, 250)); }, 0.1f,
         [](NodeState& s) { s.opacity = 255; }},
        {"fade to springing within range", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setOpacity(0); },
         [] { return CCEaseElasticOut::create(CCFadeTo::create(1, 200)); }, 0.25f,
         [](NodeState& s) { s.opacity = 182; }},
        {"tint backing off", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setColor(ccc3(200, 10, 128)); },
         [] { return CCEaseBackIn::create(CCTintTo::create(1, 0, 250, 128)); }, 0.42f,
         [](NodeState& s) { s.r = 220, s.g = 0, s.b = 128; }},
        {"tint springing past white", [](CCNode* n) { dynamic_cast<CCRGBAProtocol*>(n)->setColor(ccc3(0, 0, 0)); },
         [] { return CCEaseElasticOut::create(CCTintTo::create(1, 255, 255, 255)); }, 0.1f,
         [](NodeState& s) { s.r = 255, s.g = 255, s.b = 255; }},
    };
    for (const Case& c : cases) {
        reset();
        if (c.setup) c.setup(node);
        NodeState expected = with(c.expected);
        EXPECT_EQ(at(c.make(), c.t), expected) << c.what;
    }
    // Out-of-range times handed directly are held the same way.
    EXPECT_EQ(at(CCFadeIn::create(1), -3.0f).opacity, 0);
    // Seven times 255 is 1785, far beyond a byte, and has to come out as 255.
    EXPECT_EQ(at(CCFadeIn::create(1), 7.0f).opacity, 255);
}

TEST_F(PropertyActionTest, EachReversibleActionRunsTheOtherWay)
{
    struct Case
    {
        const char* what;
        std::function<void(CCNode*)> setup;
        std::function<CCFiniteTimeAction*()> make;
        float t;
        // The reversed sequence spends its first half on the rotation, so at 0.5 the turn is
        // complete and x has not moved. The reversed spawn waits half its time before fading out,
        // so at 0.75 the fade is halfway, at 127, while the move is at -75. Sine-in becomes
        // sine-out, sin(45°) * -100 = -70.71. The elastic case reaches about 1.166 with period
        // 0.45, whereas a period of 0.3 would give about 0.91, so a lost period shows up.
        std::function<void(NodeState&)> expected;  // the reverse's effect at t
    } cases[] = {
        {"move by", nullptr, [] { return CCMoveBy::create(1, ccp(100, 40)); }, 0.25f,
         [](NodeState& s) { s.x = -25, s.y = -10; }},
        {"move to, before it ran: a zero move", nullptr, [] { return CCMoveTo::create(1, ccp(100, 40)); }, 0.5f,
         [](NodeState&) {}},
        {"rotate by", nullptr, [] { return CCRotateBy::create(1, 90, 30); }, 0.5f,
         [](NodeState& s) { s.rotationX = -45, s.rotationY = -15; }},
        {"blink: the same blink", nullptr, [] { return CCBlink::create(1, 5); }, 0.05f,
         [](NodeState& s) { s.visible = false; }},
        {"fade in: a fade out", nullptr, [] { return CCFadeIn::create(1); }, 0.25f,
         [](NodeState& s) { s.opacity = 191; }},
        {"fade out: a fade in", nullptr, [] { return CCFadeOut::create(1); }, 0.25f,
         [](NodeState& s) { s.opacity = 63; }},
        {"sequence: the second reversed first", nullptr,
         [] { return CCSequence::create(CCMoveBy::create(0.5f, ccp(100, 0)), CCRotateBy::create(0.5f, 90), nullptr); },
         0.5f, [](NodeState& s) { s.rotationX = -90, s.rotationY = -90; }},
        {"spawn: the padding comes first", nullptr,
         [] { return CCSpawn::create(CCMoveBy::create(1, ccp(100, 0)), CCFadeIn::create(0.5f), nullptr); }, 0.75f,
         [](NodeState& s) { s.x = -75, s.opacity = 127; }},
        {"ease: the opposite curve on the reversed action", nullptr,
         [] { return CCEaseSineIn::create(CCMoveBy::create(1, ccp(100, 0))); }, 0.5f,
         [](NodeState& s) { s.x = -70.71068f; }},
        {"elastic ease: the same period", nullptr,
         [] { return CCEaseElasticIn::create(CCMoveBy::create(1, ccp(100, 0)), 0.45f); }, 0.25f,
         [](NodeState& s) { s.x = -116.6116f; }},
        {"plain ease", nullptr, [] { return CCActionEase::create(CCMoveBy::create(1, ccp(100, 0))); }, 0.5f,
         [](NodeState& s) { s.x = -50; }},
    };
    for (const Case& c : cases) {
        reset();
        if (c.setup) c.setup(node);
        NodeState expected = with(c.expected);
        CCFiniteTimeAction* reversed = c.make()->reverse();
        // An assertion that ends the test, because at() would go on to use the null pointer.
        ASSERT_NE(reversed, nullptr) << c.what;
        EXPECT_EQ(at(reversed, c.t), expected) << c.what;
    }

    // A move to reverses the delta of its last start.
    reset();
    CCMoveTo* to = CCMoveTo::create(1, ccp(100, 40));
    // reverse() is called on this action after its run has finished and the manager has let go of
    // it, so the test keeps a reference of its own until the release below.
    to->retain();
    run(to);
    ticks(5, 0.25f);
    EXPECT_EQ(state(), with([](NodeState& s) { s.x = 100, s.y = 40; }));
    // Having run, the action knows its delta of (100, 40), so the reverse is a real move back,
    // unlike the zero move in the table above.
    run(to->reverse());
    ticks(5, 0.25f);
    EXPECT_EQ(state(), with([](NodeState&) {}));
    to->release();

    // A delay changes nothing on the node, so its duration is what there is to check.
    CCDelayTime* delay = static_cast<CCDelayTime*>(CCDelayTime::create(2)->reverse());
    EXPECT_FLOAT_EQ(delay->getDuration(), 2.0f);
}

TEST_F(PropertyActionTest, ReversesOfActionsWithoutOneAreNullAndCompositionsSaySo)
{
    // These actions aim at a fixed end value, and what they started from is not known before they
    // run, so there is nothing to reverse to.
    const std::function<CCFiniteTimeAction*()> none[] = {
        [] { return CCRotateTo::create(1, 90); },
        [] { return CCScaleTo::create(1, 2); },
        [] { return CCFadeTo::create(1, 9); },
        [] { return CCTintTo::create(1, 1, 2, 3); },
    };
    for (const auto& make : none) {
        CCFiniteTimeAction* a = make();
        EXPECT_EQ(a->reverse(), nullptr);
        // A composition around it has no reverse either, rather than one
        // that lost its inner action.
        EXPECT_EQ(CCSequence::create(CCDelayTime::create(1), a, nullptr)->reverse(), nullptr);
        EXPECT_EQ(CCSpawn::create(a, CCDelayTime::create(2), nullptr)->reverse(), nullptr);
        // The ease and repeat wrappers take an interval action, hence the cast. One action can sit
        // in several wrappers here because none of them is ever started.
        CCActionInterval* interval = static_cast<CCActionInterval*>(a);
        EXPECT_EQ(CCRepeatForever::create(interval)->reverse(), nullptr);
        EXPECT_EQ(CCActionEase::create(interval)->reverse(), nullptr);
        EXPECT_EQ(CCEaseBounceInOut::create(interval)->reverse(), nullptr);
        EXPECT_EQ(CCEaseElasticOut::create(interval, 0.5f)->reverse(), nullptr);
    }
}

TEST_F(PropertyActionTest, ARepeatedReverseMovesBackEveryPeriod)
{
    node->setPosition(ccp(100, 0));
    // The reverse is taken of the repeat as a whole, and must repeat the reversed move rather than
    // run it once.
    run(CCRepeatForever::create(CCMoveBy::create(0.5f, ccp(10, 0)))->reverse());
    ticks(5, 0.25f);
    // Five ticks make one second, the first taking no time. That is two periods of 0.5 s at -10
    // each: 100 - 20 = 80.
    EXPECT_FLOAT_EQ(node->getPosition().x, 80);
}

}  // namespace
