// The scroll view driven by synthetic touches on a fixed frame step: drags
// within the edges, bouncing back, the fling after release, and a child
// whose touch the view takes over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/GUI/ScrollView.h"
#include "GUITestSupport.h"
#include "GUITouchFixture.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

// Drives a 200 x 200 scroll view with synthetic touches and fixed steps, then checks where its
// inner container lies and which events were raised. A touch test sets the container size and the
// bounce and inertia it needs, sends a press, moves and a release, and lets frames play out
// whatever motion follows. Positions are edges of the container in the view's coordinates: a top
// of 200 is the start of the content and a bottom of 0 its end. Scroll events are recorded here,
// while a child's touch events go to the separate recorder.
class ScrollEvents : public Recorder
{
public:
    void onScroll(CCObject*, ScrollviewEventType type) { scrolls.push_back(type); }
    int count(ScrollviewEventType type) const
    {
        int n = 0;
        // Each match adds 1, since the comparison is evaluated before the addition.
        for (int t : scrolls) n += t == type;
        return n;
    }
    std::vector<int> scrolls;
};

class ScrollViewTest : public TouchGroupTest
{
protected:
    void SetUp() override
    {
        TouchGroupTest::SetUp();
        events = new ScrollEvents();
        view = ScrollView::create();
        view->setSize(CCSizeMake(200, 200));
        view->setPosition(ccp(100, 100));  // spans 100..300 on both axes
        view->addEventListenerScrollView(events, scrollvieweventselector(ScrollEvents::onScroll));
        group->addWidget(view);
    }
    void TearDown() override
    {
        events->release();
        TouchGroupTest::TearDown();
    }
    float containerBottom() { return view->getInnerContainer()->getBottomInParent(); }
    float containerTop() { return view->getInnerContainer()->getTopInParent(); }
    // A drag of (0, dy) in n frames, one move per frame.
    void drag(CCPoint from, float dy, int frames)
    {
        // Time passes before each move, so the view sees the drag last n steps. With 0 frames the
        // loop is skipped and only a press and a release are sent, which leaves the content where
        // it was.
        begin(from);
        for (int i = 1; i <= frames; ++i) {
            tick(kStep);
            move(ccp(from.x, from.y + dy * i / frames));
        }
        end(ccp(from.x, from.y + dy));
    }
    // n display ticks. The view moves in the scheduler's update and no
    // case looks at the picture, so only the last tick is drawn.
    void frames(int n)
    {
        for (int i = 0; i + 1 < n; ++i) tick(kStep);
        if (n > 0) frame(kStep);
    }
    ScrollEvents* events = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, InnerContainerSizeAndPlacement)
{
    view->setInnerContainerSize(CCSizeMake(100, 100));
    EXPECT_EQ(view->getInnerContainerSize(), CCSizeMake(200, 200)) << "never smaller than the view";
    // A 600 high container with its top at 200 has its bottom at -400. Growing to 900 pushes the
    // bottom to -700 and leaves the top alone.
    view->setInnerContainerSize(CCSizeMake(200, 600));
    EXPECT_FLOAT_EQ(containerTop(), 200) << "the content's top stays at the view's top";
    view->setInnerContainerSize(CCSizeMake(200, 900));
    EXPECT_FLOAT_EQ(containerTop(), 200);

    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(SIZE_PERCENT);
    // The percentage is set before the child has a parent and becomes a size once it is added.
    // Half of the view is 100 high, while half of the container would be 450.
    child->setSizePercent(ccp(0.5f, 0.5f));
    view->addChild(child);
    EXPECT_EQ(child->getWidgetParent(), view->getInnerContainer());
    EXPECT_EQ(child->getSize(), CCSizeMake(100, 100)) << "percent of the view, not of the container";
    EXPECT_EQ(view->getChildrenCount(), 1u);
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(view->getInnerContainer()->getParent(), view) << "the container itself stays";
}

TEST_F(ScrollViewTest, DragStopsAtTheHardEdges)
{
    view->setInnerContainerSize(CCSizeMake(200, 600));
    view->setInertiaScrollEnabled(false);
    // Drops what the setup may have raised, so that the counts below cover the three moves only.
    events->scrolls.clear();
    begin(ccp(200, 150));
    move(ccp(200, 250));
    EXPECT_NEAR(containerBottom(), -300, kTouchSlack);
    // The finger travels 750 further while only 300 are left, so the container stops at 0. The
    // next move cannot shift it at all, yet still raises both events.
    move(ccp(200, 1000));
    EXPECT_FLOAT_EQ(containerBottom(), 0) << "stopped exactly at the bottom edge";
    move(ccp(200, 1100));
    EXPECT_FLOAT_EQ(containerBottom(), 0);
    EXPECT_EQ(events->count(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM), 2) << "once per move that hits the edge";
    EXPECT_EQ(events->count(SCROLLVIEW_EVENT_SCROLLING), 3);
    end(ccp(200, 1100));
    frames(30);
    EXPECT_FLOAT_EQ(containerBottom(), 0);
}

TEST_F(ScrollViewTest, BouncesBackInAFifthOfASecond)
{
    view->setInnerContainerSize(CCSizeMake(200, 600));
    view->setBounceEnabled(true);
    begin(ccp(200, 250));
    move(ccp(200, 50));  // pull the content down past the top
    EXPECT_NEAR(containerTop(), 200 - 200.0f / 3, 1e-3) << "a third of the view past the edge at most";
    end(ccp(200, 50));
    EXPECT_TRUE(view->isBouncing());
    // The bounce takes 0.2 s, which is 12 steps of a sixtieth of a second. It is still running
    // after 11 and over after 13, so the pair of checks brackets its length.
    frames(11);
    EXPECT_TRUE(view->isBouncing());
    EXPECT_EQ(events->count(SCROLLVIEW_EVENT_BOUNCE_TOP), 0);
    frames(2);
    EXPECT_FALSE(view->isBouncing());
    EXPECT_FLOAT_EQ(containerTop(), 200);
    EXPECT_EQ(events->count(SCROLLVIEW_EVENT_BOUNCE_TOP), 1) << "raised on arrival";
}

TEST_F(ScrollViewTest, FlingFollowsAQuickDrag)
{
    struct Case
    {
        const char* what;
        bool inertia;
        int dragFrames;
        float dy;
        float travel;  // after release
    };
    // The fling figure fits a speed that falls evenly from 600 to 0 in 0.6 s: after 35 steps,
    // 0.583 s, that is 350 - 170.14 = 179.86. The last 0.14 lies within the tolerance.
    const Case cases[] = {
        // 300 points in 0.5 s: 600 points/s, about 180 points in 0.6 s.
        {"fling", true, 30, 300, 179.86f},
        {"inertia off", false, 30, 300, 0},
        // Released before any frame: no drag time, no fling.
        {"too quick", true, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->setInnerContainerSize(CCSizeMake(200, 5000));
        // Every case starts from the same place, with 4000 points of room above, so neither the
        // drag nor the fling can reach an edge.
        view->getInnerContainer()->setPosition(ccp(0, -4000));
        view->setInertiaScrollEnabled(c.inertia);
        drag(ccp(200, 120), c.dy, c.dragFrames);
        float released = containerBottom();
        EXPECT_NEAR(released, -4000 + (c.dragFrames ? c.dy : 0), kTouchSlack);
        frames(35);
        EXPECT_NEAR(containerBottom() - released, c.travel, 2.0f);
        // Ten more steps would show any movement that is left.
        frames(10);
        EXPECT_NEAR(containerBottom() - released, c.travel, 2.0f) << "the fling is over";
        EXPECT_FALSE(view->isAutoScrolling());
    }
}

TEST_F(ScrollViewTest, FlingStoppedByAnEdgeBouncesBack)
{
    view->setInnerContainerSize(CCSizeMake(200, 400));
    view->setBounceEnabled(true);
    // The drag brings the bottom from -200 to -50, so the fling has only 50 points before it meets
    // the edge.
    drag(ccp(200, 110), 150, 10);  // 900 points/s upwards, 200 points of room
    frames(120);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FALSE(view->isBouncing());
    EXPECT_FLOAT_EQ(containerBottom(), 0) << "back at the bottom edge";
    EXPECT_EQ(events->count(SCROLLVIEW_EVENT_BOUNCE_BOTTOM), 1);
}

TEST_F(ScrollViewTest, ChildDraggedFurtherThanFivePointsLosesTheTouch)
{
    view->setInnerContainerSize(CCSizeMake(200, 600));
    view->setInertiaScrollEnabled(false);
    Widget* button = Widget::create();
    button->ignoreContentAdaptWithSize(false);
    button->setSize(CCSizeMake(100, 100));
    button->setPosition(ccp(100, 500));  // view point (200, 200) at the container's start
    button->setName("button");
    button->setTouchEnabled(true);
    button->addTouchEventListener(recorder, toucheventselector(Recorder::onTouch));
    view->addChild(button);
    frame(kStep);

    struct Case
    {
        const char* what;
        float dy;
        std::vector<std::string> events;
        float moved;
    };
    // Up to five points the child keeps the touch and the view stays still. Seven points cancel
    // the child, and the view then moves by the full 7, not just by the 2 beyond the limit.
    const std::vector<Case> cases = {
        {"tap", 0, {"button:began", "button:ended"}, 0},
        {"four points", 4, {"button:began", "button:moved", "button:ended"}, 0},
        {"seven points", 7, {"button:began", "button:moved", "button:canceled"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the movement of the case before, so that the button is under the press point
        // again.
        view->getInnerContainer()->setPosition(ccp(0, -400));
        recorder->events.clear();
        begin(ccp(200, 200));
        // A tap sends no move at all, since even a move of zero length could be recorded as one.
        if (c.dy != 0) move(ccp(200, 200 + c.dy));
        end(ccp(200, 200 + c.dy));
        EXPECT_EQ(recorder->events, c.events);
        EXPECT_NEAR(containerBottom(), -400 + c.moved, 0.5f) << "the view follows from the press point";
    }
}

}  // namespace
