// Touches through the platform view, the touch dispatcher and a touch
// group to widgets: which widget a touch finds, which phases and listener
// events it gets, and what falls through to the layer below.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/support/CCPointExtension.h"
#include "director/DirectorFixture.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/TouchGroup.h"
#include "GUITouchFixture.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

// A touchable container that records what its children report to it.
class Watcher : public Layout
{
public:
    static Watcher* make()
    {
        Watcher* w = new Watcher();
        w->init();
        w->autorelease();
        return w;
    }
    void checkChildInfo(int state, Widget* sender, const CCPoint& p) override
    {
        states.push_back(std::string(sender->getName()) + ":" + std::to_string(state));
        Layout::checkChildInfo(state, sender, p);
    }
    std::vector<std::string> states;
};

// A touch-enabled widget of the given size whose centre sits at a point.
Widget* pad(const char* name, CCPoint centre, CCSize size, Recorder* recorder)
{
    Widget* w = Widget::create();
    w->ignoreContentAdaptWithSize(false);
    w->setSize(size);
    w->setPosition(centre);
    w->setName(name);
    w->setTouchEnabled(true);
    w->addTouchEventListener(recorder, toucheventselector(Recorder::onTouch));
    return w;
}

typedef std::vector<std::string> Events;

}  // namespace

// One widget, scripts of one touch, and what its listener hears.
TEST_F(TouchGroupTest, PhasesReachTheWidgetTheTouchBeganOn)
{
    Widget* a = pad("a", ccp(200, 200), CCSizeMake(100, 100), recorder);
    group->addWidget(a);
    const CCPoint in = ccp(200, 200), edge = ccp(248, 152), out = ccp(400, 400);
    struct Case
    {
        const char* what;
        std::vector<std::pair<char, CCPoint>> steps;
        Events events;
        int belowBegan;
    };
    const std::vector<Case> cases = {
        {"tap", {{'b', in}, {'e', in}}, {"a:began", "a:ended"}, 0},
        {"just inside the corner", {{'b', edge}, {'e', edge}}, {"a:began", "a:ended"}, 0},
        {"moved out and released", {{'b', in}, {'m', out}, {'e', out}}, {"a:began", "a:moved", "a:canceled"}, 0},
        {"moved out and back",
         {{'b', in}, {'m', out}, {'m', in}, {'e', in}},
         {"a:began", "a:moved", "a:moved", "a:ended"},
         0},
        {"cancelled", {{'b', in}, {'c', in}}, {"a:began", "a:canceled"}, 0},
        {"begins outside: not claimed", {{'b', out}, {'m', in}, {'e', in}}, {}, 1},
    };
    for (const Case& c : cases) {
        recorder->events.clear();
        below->began = 0;
        run(c.steps);
        EXPECT_EQ(recorder->events, c.events) << c.what;
        EXPECT_EQ(below->began, c.belowBegan) << c.what;
        EXPECT_FALSE(a->isFocused()) << c.what;
        EXPECT_EQ(group->getSelectedWidgets()->count(), 0u) << c.what;
    }
}

TEST_F(TouchGroupTest, TheTopmostWidgetHitTakesTheTouch)
{
    // A and B overlap; B was added later and is found first.
    group->addWidget(pad("a", ccp(200, 200), CCSizeMake(100, 100), recorder));
    group->addWidget(pad("b", ccp(250, 200), CCSizeMake(100, 100), recorder));
    run({{'b', ccp(230, 200)}, {'e', ccp(230, 200)}});
    EXPECT_EQ(recorder->events, (Events{"b:began", "b:ended"}));

    // Raising A above B by z-order makes A the one found, once sorted for
    // drawing.
    recorder->events.clear();
    group->getRootWidget()->getChildByName("a")->setZOrder(5);
    frame();  // drawn: drawing sorts the children
    run({{'b', ccp(230, 200)}, {'e', ccp(230, 200)}});
    EXPECT_EQ(recorder->events, (Events{"a:began", "a:ended"}));
}

TEST_F(TouchGroupTest, ChildrenComeBeforeTheirContainer)
{
    Watcher* box = Watcher::make();
    box->setName("box");
    box->setSize(CCSizeMake(300, 300));
    box->setPosition(ccp(100, 100));
    box->setTouchEnabled(true);
    box->addTouchEventListener(recorder, toucheventselector(Recorder::onTouch));
    Widget* inner = pad("inner", ccp(150, 150), CCSizeMake(100, 100), recorder);
    box->addChild(inner);
    group->addWidget(box);

    const CCPoint onInner = ccp(250, 250), outside = ccp(380, 380);
    run({{'b', onInner}, {'m', outside}, {'e', outside}});
    EXPECT_EQ(recorder->events, (Events{"inner:began", "inner:moved", "inner:canceled"}));
    EXPECT_EQ(box->states, (Events{"inner:0", "inner:1", "inner:2"})) << "the parent hears every phase but cancel";

    // With the child not taking touches, the container takes them.
    recorder->events.clear();
    box->states.clear();
    inner->setTouchEnabled(false);
    run({{'b', onInner}, {'c', onInner}});
    EXPECT_EQ(recorder->events, (Events{"box:began", "box:canceled"}));
    EXPECT_TRUE(box->states.empty());

    // A clipping container hides the part of a child outside it.
    recorder->events.clear();
    inner->setTouchEnabled(true);
    box->setTouchEnabled(false);
    box->setClippingEnabled(true);
    inner->setPosition(ccp(290, 150));  // spans x 340..440 in the world; the box ends at 400
    run({{'b', ccp(420, 250)}, {'e', ccp(420, 250)}});
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(below->began, 1);
    run({{'b', ccp(380, 250)}, {'e', ccp(380, 250)}});
    EXPECT_EQ(recorder->events, (Events{"inner:began", "inner:ended"}));
}

TEST_F(TouchGroupTest, DisabledHiddenOrUntouchableWidgetsAreNotHit)
{
    Widget* a = pad("a", ccp(200, 200), CCSizeMake(100, 100), recorder);
    group->addWidget(a);
    struct Case
    {
        const char* what;
        std::function<void(bool)> set;  // true: the condition holds
    };
    const std::vector<Case> cases = {
        {"disabled", [&](bool on) { a->setEnabled(!on); }},
        {"not touch enabled", [&](bool on) { a->setTouchEnabled(!on); }},
        {"hidden", [&](bool on) { a->setVisible(!on); }},
        {"under a hidden parent", [&](bool on) { group->getRootWidget()->setVisible(!on); }},
    };
    for (const Case& c : cases) {
        recorder->events.clear();
        below->began = 0;
        c.set(true);
        run({{'b', ccp(200, 200)}, {'e', ccp(200, 200)}});
        EXPECT_TRUE(recorder->events.empty()) << c.what;
        EXPECT_EQ(below->began, 1) << c.what;
        c.set(false);
        run({{'b', ccp(200, 200)}, {'e', ccp(200, 200)}});
        EXPECT_EQ(recorder->events, (Events{"a:began", "a:ended"})) << c.what << ", restored";
    }
}

// While one touch holds a widget, a second touch that hits none is not the
// group's: it falls through to the layer below, and the held widget hears
// only its own touch. Touches on two widgets each reach only their own.
TEST_F(TouchGroupTest, EachTouchReachesOnlyTheWidgetItBeganOn)
{
    const CCPoint a = ccp(200, 200), b = ccp(500, 200), empty = ccp(500, 800);
    group->addWidget(pad("a", a, CCSizeMake(100, 100), recorder));
    group->addWidget(pad("b", b, CCSizeMake(100, 100), recorder));

    begin(a, 0);
    begin(empty, 1);
    EXPECT_EQ(below->began, 1);
    move(empty + ccp(10, 0), 1);
    end(empty + ccp(10, 0), 1);
    end(a, 0);
    EXPECT_EQ(recorder->events, (Events{"a:began", "a:ended"}));

    recorder->events.clear();
    begin(a, 0);
    begin(b, 1);
    move(b + ccp(10, 0), 1);
    end(b + ccp(10, 0), 1);
    move(a + ccp(10, 0), 0);
    cancel(a + ccp(10, 0), 0);
    EXPECT_EQ(recorder->events, (Events{"a:began", "b:began", "b:moved", "b:ended", "a:moved", "a:canceled"}));
    EXPECT_EQ(group->getSelectedWidgets()->count(), 0u);
    EXPECT_EQ(below->began, 1);
}

// The group holds a widget that left the tree during its touch; it must
// keep it alive until the widget has taken the last phase.
TEST_F(TouchGroupTest, WidgetRemovedDuringItsTouchGetsTheEnd)
{
    for (char phase : {'e', 'c'}) {
        recorder->events.clear();
        Widget* a = pad("a", ccp(200, 200), CCSizeMake(100, 100), recorder);
        group->addWidget(a);
        tick();  // the pool lets go: the tree alone holds the widget
        begin(ccp(200, 200));
        group->clear();  // now only the selection holds it
        tick();
        if (phase == 'e') {
            end(ccp(200, 200));
            EXPECT_EQ(recorder->events, (Events{"a:began", "a:ended"}));
        } else {
            cancel(ccp(200, 200));
            EXPECT_EQ(recorder->events, (Events{"a:began", "a:canceled"}));
        }
    }
}

namespace {
// Takes the widget out of its tree as soon as it is pressed.
class Remover : public Recorder
{
public:
    void onTouchRemoving(CCObject* sender, TouchEventType type)
    {
        onTouch(sender, type);
        if (type == TOUCH_EVENT_BEGAN) static_cast<Widget*>(sender)->removeFromParent();
    }
};
}  // namespace

TEST_F(TouchGroupTest, WidgetRemovedByItsOwnListenerAsTheTouchBegins)
{
    Remover remover;
    Widget* a = pad("a", ccp(200, 200), CCSizeMake(100, 100), &remover);
    a->addTouchEventListener(&remover, toucheventselector(Remover::onTouchRemoving));
    group->addWidget(a);
    tick();  // the tree alone holds the widget
    begin(ccp(200, 200));
    EXPECT_EQ(group->getRootWidget()->getChildrenCount(), 0u);
    EXPECT_EQ(below->began, 0) << "the touch was claimed";
    move(ccp(210, 200));
    end(ccp(210, 200));
    EXPECT_EQ(remover.events, (Events{"a:began", "a:moved", "a:ended"}));
}

TEST_F(TouchGroupTest, ButtonsAndTheirClones)
{
    Button* button = Button::create();
    EXPECT_TRUE(button->isTouchEnabled()) << "a new button takes touches";
    button->ignoreContentAdaptWithSize(false);
    button->setSize(CCSizeMake(100, 60));
    button->setPosition(ccp(200, 200));
    button->setName("button");
    button->addTouchEventListener(recorder, toucheventselector(Recorder::onTouch));
    group->addWidget(button);
    Widget* copy = button->clone();
    copy->setPosition(ccp(400, 200));
    group->addWidget(copy);

    run({{'b', ccp(200, 200)}, {'e', ccp(200, 200)}});
    EXPECT_EQ(recorder->events, (Events{"button:began", "button:ended"}));
    recorder->events.clear();
    run({{'b', ccp(400, 200)}, {'e', ccp(400, 200)}});
    EXPECT_TRUE(recorder->events.empty()) << "the clone has no listener";
    EXPECT_EQ(below->began, 0) << "but it takes the touch";
}

TEST_F(TouchGroupTest, TheGroupLeavesTheDispatcherWhenItLeaves)
{
    group->addWidget(pad("a", ccp(200, 200), CCSizeMake(100, 100), recorder));
    group->retain();
    group->removeFromParent();
    run({{'b', ccp(200, 200)}, {'e', ccp(200, 200)}});
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(below->began, 1);
    group->release();
}
