// List view and page view: items and pages placed in order, and items and
// pages added, inserted and removed while the view is being dragged or is
// turning, on a fixed frame step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/GUI/ListView.h"
#include "extensions/GUI/PageView.h"
#include "GUITestSupport.h"
#include "GUITouchFixture.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

// Builds list views and page views of known size, drives them with scripted touches and fixed time
// steps, and checks the resulting positions, indices and events. A view is made by listOf or
// pagesOf, which also put it into the group at (100, 100), so touch points are given in the
// group's coordinates and item positions in the container's. After a touch or a scroll the views
// need further steps to settle, which frames supplies. The listeners write into one Turns object
// that lives for a single test, so a test that compares several drags has to reset its count
// itself.
Widget* item(float w, float h, const char* name)
{
    Layout* it = Layout::create();
    it->setSize(CCSizeMake(w, h));
    it->setName(name);
    return it;
}

// Derives from CCObject because the listener calls take a CCObject target with a member function.
// Page events are only counted, while list events are kept in order so that a start can be told
// from an end.
class Turns : public CCObject
{
public:
    void onTurn(CCObject*, PageViewEventType) { ++turns; }
    void onList(CCObject*, ListViewEventType type) { list.push_back(type); }
    int turns = 0;
    std::vector<int> list;
};

class ListPageViewTest : public TouchGroupTest
{
protected:
    void SetUp() override
    {
        TouchGroupTest::SetUp();
        turns = new Turns();
    }
    void TearDown() override
    {
        // Gives back the reference that new created in SetUp.
        turns->release();
        TouchGroupTest::TearDown();
    }
    // n display ticks. The views move and release what was removed in the
    // scheduler's update and at the frame's end, and no case looks at the
    // picture, so only the last tick is drawn.
    void frames(int n)
    {
        // The loop stops one short of n, so frames(5) runs four ticks and one drawn frame,
        // frames(1) only draws, and frames(0) does nothing.
        for (int i = 0; i + 1 < n; ++i) tick(kStep);
        if (n > 0) frame(kStep);
    }
    ListView* listOf(float w, float h)
    {
        ListView* list = ListView::create();
        list->setSize(CCSizeMake(w, h));
        list->setPosition(ccp(100, 100));
        group->addWidget(list);
        return list;
    }
    PageView* pagesOf(int count)
    {
        PageView* pageView = PageView::create();
        pageView->setSize(CCSizeMake(300, 200));
        pageView->setPosition(ccp(100, 100));
        // Listening starts before the first page goes in, so a turn event raised by adding pages
        // would be counted too. The check for exactly one event after one scroll depends on there
        // being none.
        pageView->addEventListenerPageView(turns, pagevieweventselector(Turns::onTurn));
        for (int i = 0; i < count; ++i) {
            Layout* page = Layout::create();
            // The pages get no size here. The view gives each its own 300 x 200, which is what
            // later puts them at 0, 300 and 600.
            page->setName(("page" + std::to_string(i)).c_str());
            pageView->addPage(page);
        }
        group->addWidget(pageView);
        return pageView;
    }
    static std::vector<float> pageXs(PageView* view)
    {
        std::vector<float> xs;
        for (unsigned int i = 0; i < view->getPages()->count(); ++i)
            xs.push_back(static_cast<Layout*>(view->getPages()->objectAtIndex(i))->getPosition().x);
        return xs;
    }
    static void expectXs(PageView* view, const std::vector<float>& xs)
    {
        std::vector<float> got = pageXs(view);
        // A wrong count ends the helper here, before the loop could read past the end of got. The
        // assertion returns from this helper only, and the calling test goes on.
        ASSERT_EQ(got.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(got[i], xs[i], 1e-3) << "page " << i;
    }
    static std::vector<std::string> names(ListView* list)
    {
        std::vector<std::string> out;
        for (unsigned int i = 0; i < list->getItems()->count(); ++i)
            out.push_back(static_cast<Widget*>(list->getItems()->objectAtIndex(i))->getName());
        return out;
    }
    Turns* turns = nullptr;
};

TEST_F(ListPageViewTest, ListPlacesItemsTopDownWithTheGap)
{
    ListView* list = listOf(100, 100);
    list->setItemsMargin(10);
    std::vector<Widget*> items;
    for (const char* n : {"a", "b", "c"}) {
        items.push_back(item(60, 40, n));
        list->pushBackCustomItem(items.back());
    }
    frame(kStep);
    // Three items of 40 and two gaps of 10 make 140. The tops count down from there: 140, then 140
    // - 40 - 10 = 90, then 40. Across, a 60 wide item in a 100 wide list leaves 20 on each side.
    EXPECT_EQ(list->getInnerContainerSize(), CCSizeMake(100, 140));
    EXPECT_FLOAT_EQ(items[0]->getTopInParent(), 140);
    EXPECT_FLOAT_EQ(items[1]->getTopInParent(), 90);
    EXPECT_FLOAT_EQ(items[2]->getTopInParent(), 40);
    EXPECT_FLOAT_EQ(items[1]->getLeftInParent(), 20) << "centred across";

    // A list runs along one axis, so the request for both is ignored and the direction and layout
    // set before it stay.
    list->setDirection(SCROLLVIEW_DIR_BOTH);
    EXPECT_EQ(list->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    EXPECT_EQ(list->getLayoutType(), LAYOUT_LINEAR_VERTICAL);
}

TEST_F(ListPageViewTest, ShortListKeepsTheViewSizeItemsAtTheTop)
{
    ListView* list = listOf(100, 300);
    Widget* only = item(50, 40, "only");
    list->pushBackCustomItem(only);
    frame(kStep);
    // The single item needs only 40, but the container does not shrink below the view's 300, and
    // the item hangs from that upper edge.
    EXPECT_EQ(list->getInnerContainerSize(), CCSizeMake(100, 300));
    EXPECT_FLOAT_EQ(only->getTopInParent(), 300);
}

TEST_F(ListPageViewTest, ListItemsChangeWhileDragging)
{
    ListView* list = listOf(100, 100);
    // Without inertia the release adds no movement, so the last position comes from the drag
    // alone.
    list->setInertiaScrollEnabled(false);
    for (const char* n : {"a", "b", "c", "d"}) list->pushBackCustomItem(item(100, 50, n));
    frame(kStep);
    begin(ccp(150, 150));
    move(ccp(150, 200));
    frame(kStep);

    // The indices below refer to the list as each call leaves it: a b c d, then first a b c d,
    // then first a between b c d. Index 4 is now "c", and index 0 is still "first".
    list->insertCustomItem(item(100, 50, "first"), 0);
    list->insertCustomItem(item(100, 50, "between"), 2);
    list->removeItem(4);                  // "c"
    list->removeChild(list->getItem(0));  // "first", through the container call
    // An index past the end and a null item are both refused, which is why four items remain.
    list->insertCustomItem(item(100, 50, "bad"), 9);
    list->pushBackCustomItem(nullptr);
    frame(kStep);
    EXPECT_EQ(names(list), (std::vector<std::string>{"a", "between", "b", "d"}));
    EXPECT_EQ(list->getChildrenCount(), 4u);
    EXPECT_EQ(list->getInnerContainerSize(), CCSizeMake(100, 200));
    for (int i = 0; i < 4; ++i) {
        // Four items of 50 fill the 200 high container without gaps, so the tops are 200, 150, 100
        // and 50.
        EXPECT_FLOAT_EQ(list->getItem(i)->getTopInParent(), 200 - 50 * i) << i;
        EXPECT_EQ(list->getIndex(list->getItem(i)), i);
    }
    // The drag goes on over the new items and stops at the new bottom.
    move(ccp(150, 500));
    // In a 100 high view the bottom of a 200 high container can lie between -100 and 0. Moving 300
    // points further would overshoot by far, so 0 shows that the limit was applied to the changed
    // content.
    end(ccp(150, 500));
    frame(kStep);
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getBottomInParent(), 0);
}

TEST_F(ListPageViewTest, TouchOnAnItemSelectsIt)
{
    ListView* list = listOf(100, 100);
    list->addEventListenerListView(turns, listvieweventselector(Turns::onList));
    for (const char* n : {"a", "b"}) {
        Widget* it = item(100, 50, n);
        // The button takes the touch, not the item around it. The list still has to report the
        // index of the item that holds the button.
        Widget* button = item(40, 40, "button");
        button->setTouchEnabled(true);
        it->addChild(button);
        list->pushBackCustomItem(it);
    }
    frame(kStep);
    begin(ccp(120, 120));  // the button of the second item
    end(ccp(120, 120));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    EXPECT_EQ(turns->list, (std::vector<int>{LISTVIEW_ONSELECTEDITEM_START, LISTVIEW_ONSELECTEDITEM_END}));
}

TEST_F(ListPageViewTest, PagesTurnByScrollAndDrag)
{
    PageView* pageView = pagesOf(3);
    expectXs(pageView, {0, 300, 600});
    pageView->scrollToPage(2);
    // Thirteen steps are enough for a turn across two pages, after which every page has moved left
    // by 600.
    frames(13);
    EXPECT_FALSE(pageView->isAutoScrolling());
    expectXs(pageView, {-600, -300, 0});
    EXPECT_EQ(turns->turns, 1);

    struct Case
    {
        const char* what;
        float dx;
        int page;
        int turnEvents;
    };
    // The cases share one view and run in order: the first two start and end on page 2, and the
    // third leaves page 1 on show. Half a page is 150, so 140 falls back and 160 turns. Settling
    // on the same page raises an event as well.
    const Case cases[] = {
        // The last page cannot be dragged left at all: it settles where it is.
        {"last page dragged left stays", -200, 2, 1},
        {"less than half settles back", 140, 2, 1},
        {"more than half turns", 160, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the event left by the scroll above or by the case before.
        turns->turns = 0;
        begin(ccp(250, 200));
        move(ccp(250 + c.dx, 200));
        end(ccp(250 + c.dx, 200));
        frames(15);
        EXPECT_EQ(pageView->getCurPageIndex(), c.page);
        EXPECT_NEAR(pageView->getPage(c.page)->getPosition().x, 0, 1e-3);
        EXPECT_EQ(turns->turns, c.turnEvents);
    }
}

TEST_F(ListPageViewTest, PagesRefusedAndResized)
{
    PageView* pageView = pagesOf(0);
    pageView->addPage(nullptr);
    Layout* big = Layout::create();
    big->setSize(CCSizeMake(999, 9));
    pageView->addPage(big);
    // Adding the same page again changes nothing, and its own 999 x 9 gives way to the view's
    // size.
    pageView->addPage(big);
    EXPECT_EQ(pageView->getPages()->count(), 1u);
    EXPECT_EQ(big->getSize(), CCSizeMake(300, 200));
}

TEST_F(ListPageViewTest, PagesRemovedWhileTurningAreForgotten)
{
    PageView* pageView = pagesOf(4);
    pageView->scrollToPage(2);
    frames(5);  // mid-turn
    ASSERT_TRUE(pageView->isAutoScrolling());
    Layout* showing = pageView->getPage(2);
    pageView->removePageAtIndex(0);
    // With page 0 gone the others have moved down by one, so index 2 now means "page3" and the
    // target sits at index 1.
    pageView->removePage(pageView->getPage(2));  // the last page, "page3"
    EXPECT_EQ(pageView->getPage(pageView->getCurPageIndex()), showing) << "the page on show stays the target";
    frames(20);  // the removed pages are released at the frame's end
    EXPECT_FALSE(pageView->isAutoScrolling());
    expectXs(pageView, {-300, 0});
    // Dragging after the removal reaches only the remaining pages (a kept
    // pointer to a removed page would be read here).
    begin(ccp(250, 200));
    move(ccp(100, 200));
    // The touch first pulls left, where no page follows, then far enough right to pass the
    // half-page mark, so the index goes from 1 to 0.
    move(ccp(500, 200));
    end(ccp(500, 200));
    frames(15);
    EXPECT_EQ(pageView->getCurPageIndex(), 0);
    EXPECT_NEAR(pageView->getPage(0)->getPosition().x, 0, 1e-3);

    // Inserting before the page on show while dragging keeps it on show.
    begin(ccp(250, 200));
    move(ccp(230, 200));
    Layout* front = Layout::create();
    pageView->insertPage(front, 0);
    EXPECT_EQ(pageView->getCurPageIndex(), 1);
    // The drag had moved the page by 230 - 250 = -20. The insertion changes its index from 0 to 1
    // but not its place, and 20 points are too few to turn, so it settles at 0 after release.
    EXPECT_NEAR(pageView->getPage(1)->getPosition().x, -20, kTouchSlack);
    end(ccp(230, 200));
    frames(15);
    expectXs(pageView, {-300, 0, 300});

    pageView->removeAllChildren();
    EXPECT_EQ(pageView->getPages()->count(), 0u);
    // Nothing is expected of this drag except that a view without pages gets through it.
    begin(ccp(250, 200));
    move(ccp(100, 200));
    end(ccp(100, 200));
    frames(3);
}

}  // namespace
