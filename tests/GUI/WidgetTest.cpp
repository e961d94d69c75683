// The widget base: sizes and positions under the absolute and percent
// rules, widget children apart from renderer nodes, layout parameters and
// the tree searches, and cloning.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/UIHelper.h"
#include "extensions/GUI/Widget.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

// Exercises the widget base class without simulated input: sizes and positions, child lists,
// layout parameters, tree searches and cloning. Most expectations compare a widget before and
// after it starts running under a stage node, because a percent set earlier is just stored and is
// turned into points on entering. The stage is a plain node that is already running, so adding a
// widget to it triggers that step. Points are compared with a small tolerance, since percents and
// points are derived from each other by float arithmetic.
inline bool samePoint(const CCPoint& a, const CCPoint& b)
{
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
}

// A widget that takes the size it is given (no renderer to adapt to).
Widget* sized(float w, float h)
{
    Widget* widget = Widget::create();
    // Must be off for the size to count: a plain widget that adapts to its content reports a zero
    // size and keeps the given one only as its custom size.
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(CCSizeMake(w, h));
    return widget;
}

// Gives each test a running 640 by 960 stage and an autorelease pool of its own, so that nothing
// it creates has to be released by hand.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        CCDirector::sharedDirector();
        CCPoolManager::sharedPoolManager()->push();
        stage = CCNode::create();
        // create() hands out an autoreleased node. This reference is the fixture's own and is
        // paired with the release in TearDown.
        stage->retain();
        stage->setContentSize(CCSizeMake(640, 960));
        stage->onEnter();  // children added from now on are running
    }
    void TearDown() override
    {
        stage->onExit();
        stage->release();
        // Popped last, after the stage has exited and let go of its children, so widgets still
        // held by the pool live until here.
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCNode* stage = nullptr;
};

}  // namespace

// Size and position rules, each case a child put under a parent widget.
TEST_F(WidgetTest, SizeAndPositionRules)
{
    struct Case
    {
        const char* what;
        CCSize parent;
        // Runs while the child has no parent, so percents given here are stored and not yet
        // applied.
        std::function<void(Widget*)> before;          // on the child before it enters
        // Runs on a live tree, where a change takes effect at once. The cases with no earlier step
        // start from a child of zero size at the origin.
        std::function<void(Widget*, Widget*)> after;  // (child, parent) once running
        CCSize size;
        // Percents are fractions of the parent, with x for width and y for height: 0.5 means half.
        CCPoint sizePercent;
        CCPoint position;
        CCPoint positionPercent;
    };
    const std::vector<Case> cases = {
        {"absolute size and position give their percents", CCSizeMake(400, 200),
         [](Widget* c) {
             // On entering, the percents are derived from these: 200 / 400 and 100 / 200 are both
             // 0.5, and the position gives 100 / 400 = 50 / 200 = 0.25.
             c->setSize(CCSizeMake(200, 100));
             c->setPosition(ccp(100, 50));
         },
         nullptr, CCSizeMake(200, 100), ccp(0.5f, 0.5f), ccp(100, 50), ccp(0.25f, 0.25f)},
        {"percent size follows the parent", CCSizeMake(400, 200),
         [](Widget* c) {
             // 0.25 of 400 and 0.5 of 200 both come to 100.
             c->setSizeType(SIZE_PERCENT);
             c->setSizePercent(ccp(0.25f, 0.5f));
         },
         nullptr, CCSizeMake(100, 100), ccp(0.25f, 0.5f), CCPointZero, CCPointZero},
        {"percent position follows the parent", CCSizeMake(400, 200),
         [](Widget* c) {
             // 0.5 of 400 is 200 and 0.25 of 200 is 50.
             c->setPositionType(POSITION_PERCENT);
             c->setPositionPercent(ccp(0.5f, 0.25f));
         },
         nullptr, CCSizeZero, CCPointZero, ccp(200, 50), ccp(0.5f, 0.25f)},
        {"percent size under a zero parent is zero, and follows a later size", CCSizeZero,
         [](Widget* c) {
             // The child enters with a zero size but keeps its percents, so the parent's later 400
             // by 200 makes it 100 by 100.
             c->setSizeType(SIZE_PERCENT);
             c->setSizePercent(ccp(0.25f, 0.5f));
         },
         [](Widget*, Widget* p) { p->setSize(CCSizeMake(400, 200)); }, CCSizeMake(100, 100), ccp(0.25f, 0.5f),
         CCPointZero, CCPointZero},
        {"a parent without width zeroes the percents", CCSizeMake(0, 200),
         [](Widget* c) {
             // The two percents treat a missing width differently. The size percent loses just x
             // and keeps y = 50 / 200 = 0.25, while the position percent becomes zero on both axes
             // although the parent has a height.
             c->setSize(CCSizeMake(50, 50));
             c->setPosition(ccp(10, 10));
         },
         nullptr, CCSizeMake(50, 50), ccp(0, 0.25f), ccp(10, 10), CCPointZero},
        {"a running percent applies at once whatever the size type", CCSizeMake(400, 200), nullptr,
         [](Widget* c, Widget*) { c->setSizePercent(ccp(0.5f, 0.5f)); }, CCSizeMake(200, 100), ccp(0.5f, 0.5f),
         CCPointZero, CCPointZero},
        {"moving a running widget keeps its percent in step", CCSizeMake(400, 200), nullptr,
         [](Widget* c, Widget*) { c->setPosition(ccp(300, 150)); }, CCSizeZero, CCPointZero, ccp(300, 150),
         ccp(0.75f, 0.75f)},
        {"a percent given to a running widget moves it at once", CCSizeMake(400, 200), nullptr,
         [](Widget* c, Widget*) { c->setPositionPercent(ccp(0.1f, 0.9f)); }, CCSizeZero, CCPointZero, ccp(40, 180),
         ccp(0.1f, 0.9f)},
    };
    for (const Case& c : cases) {
        Widget* parent = sized(c.parent.width, c.parent.height);
        Widget* child = Widget::create();
        child->ignoreContentAdaptWithSize(false);
        if (c.before) c.before(child);
        // The child joins the parent before the parent joins the stage, so both enter together and
        // the parent's size is already known.
        parent->addChild(child);
        stage->addChild(parent);
        if (c.after) c.after(child, parent);
        EXPECT_TRUE(child->getSize().equals(c.size))
            << c.what << ": " << child->getSize().width << " x " << child->getSize().height;
        EXPECT_TRUE(samePoint(child->getSizePercent(), c.sizePercent)) << c.what;
        EXPECT_TRUE(samePoint(child->getPosition(), c.position)) << c.what;
        EXPECT_TRUE(samePoint(child->getPositionPercent(), c.positionPercent)) << c.what;
        // Takes the case off the stage, so the next one starts with it empty.
        parent->removeFromParent();
    }
}

TEST_F(WidgetTest, RulesBeforeEnteringAndUnderPlainNodes)
{
    // Not running: a percent is only stored.
    Widget* w = sized(30, 40);
    w->setSizePercent(ccp(0.5f, 0.5f));
    EXPECT_TRUE(w->getSize().equals(CCSizeMake(30, 40)));
    EXPECT_TRUE(samePoint(w->getSizePercent(), ccp(0.5f, 0.5f)));

    // Under a plain node a position percent waits for onEnter, which
    // measures against the node's content size.
    w->setPositionType(POSITION_PERCENT);
    w->setPositionPercent(ccp(0.5f, 0.25f));
    EXPECT_TRUE(samePoint(w->getPosition(), CCPointZero));
    stage->addChild(w);
    // Measured against the stage: 0.5 of 640 is 320 and 0.25 of 960 is 240.
    EXPECT_TRUE(samePoint(w->getPosition(), ccp(320, 240)));

    // A plain widget adapting to its content keeps its size: it has none.
    Widget* plain = Widget::create();
    plain->setSize(CCSizeMake(50, 50));
    EXPECT_TRUE(plain->getSize().equals(CCSizeZero));
    // The refused size is not lost: it waits as the custom size and takes effect when adaptation
    // is switched off below.
    EXPECT_TRUE(plain->getCustomSize().equals(CCSizeMake(50, 50)));
    plain->ignoreContentAdaptWithSize(false);
    EXPECT_TRUE(plain->getSize().equals(CCSizeMake(50, 50)));

    // Edges in the parent's space follow position, anchor and size.
    Widget* e = sized(100, 40);
    e->setPosition(ccp(200, 100));
    // The anchor is the centre by default, so a width of 100 at x = 200 spans 150 to 250, and a
    // height of 40 at y = 100 spans 80 to 120.
    EXPECT_FLOAT_EQ(e->getLeftInParent(), 150);
    EXPECT_FLOAT_EQ(e->getRightInParent(), 250);
    EXPECT_FLOAT_EQ(e->getBottomInParent(), 80);
    EXPECT_FLOAT_EQ(e->getTopInParent(), 120);

    // Hits include the edges, and follow the anchor.
    const struct
    {
        // Two opposite corners and the centre must hit. The two points 0.1 beyond an edge must
        // miss.
        CCPoint at;
        bool hit;
    } points[] = {{ccp(150, 80), true},
                  {ccp(250, 120), true},
                  {ccp(149.9f, 100), false},
                  {ccp(200, 120.1f), false},
                  {ccp(200, 100), true}};
    for (const auto& p : points) {
        EXPECT_EQ(e->hitTest(p.at), p.hit) << p.at.x << ", " << p.at.y;
    }
    e->setAnchorPoint(CCPointZero);
    // With the anchor at the lower left corner the widget spans 200 to 300 by 100 to 140, so this
    // is its far corner.
    EXPECT_TRUE(e->hitTest(ccp(300, 140)));
    EXPECT_FALSE(e->hitTest(ccp(199, 100)));
}

TEST_F(WidgetTest, WidgetChildrenAndRendererNodesStayApart)
{
    Widget* w = sized(100, 100);
    CCNode* renderer = CCSprite::create();
    // Tag 7 is used by this node alone, so the two lookups below show that each search stays
    // within its own list.
    w->addNode(renderer, 0, 7);
    Widget* a = Widget::create();
    a->setName("same");
    Widget* b = Widget::create();
    b->setName("same");
    // The first child gets the higher z-order, so the order of adding and the sorted order differ.
    w->addChild(a, 2, 1);
    w->addChild(b, 1, 2);
    EXPECT_EQ(w->getChildrenCount(), 2u);
    EXPECT_FALSE(w->getChildren()->containsObject(renderer));
    EXPECT_EQ(w->getNodeByTag(7), renderer);
    EXPECT_EQ(w->getChildByTag(7), nullptr) << "renderer nodes are not widget children";
    EXPECT_EQ(w->getChildByName("same"), a) << "the first one added";

    // Drawing order sorts the widget children by z-order.
    w->sortAllChildren();
    EXPECT_EQ(w->getChildren()->objectAtIndex(0), b);
    // The search walks the list in its present order, so with duplicate names the answer can
    // change after a sort.
    EXPECT_EQ(w->getChildByName("same"), b) << "first in sort order";

    // What is not a widget is refused as a child, and a widget as a node.
    Widget* other = Widget::create();
    w->addChild(CCSprite::create());
    w->addNode(other);
    // Both calls leave the lists as they were: two widget children and one renderer node.
    EXPECT_EQ(w->getChildrenCount(), 2u);
    EXPECT_EQ(w->getNodes()->count(), 1u);
    EXPECT_EQ(other->getParent(), nullptr);

    w->removeAllChildren();
    EXPECT_EQ(w->getChildrenCount(), 0u);
    EXPECT_EQ(renderer->getParent(), w) << "renderer nodes stay";
    w->removeNodeByTag(7);
    // The pointer can still be read after the removal because the fixture's pool holds a reference
    // to the sprite.
    EXPECT_EQ(renderer->getParent(), nullptr);
    EXPECT_EQ(w->getNodes()->count(), 0u);
}

TEST_F(WidgetTest, EnabledFlagsReachTheWholeTree)
{
    Layout* box = Layout::create();
    Widget* child = Widget::create();
    // A third level shows that the flag goes beyond direct children, both when it is cleared and
    // when it is set again.
    Widget* grandchild = Widget::create();
    child->addChild(grandchild);
    box->addChild(child);
    box->setEnabled(false);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(grandchild->isEnabled());
    box->setEnabled(true);
    EXPECT_TRUE(grandchild->isEnabled());
}

TEST_F(WidgetTest, LayoutParametersOnePerType)
{
    Widget* w = Widget::create();
    LinearLayoutParameter* first = LinearLayoutParameter::create();
    LinearLayoutParameter* second = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    w->setLayoutParameter(first);
    w->setLayoutParameter(relative);
    // Has the same type as the first one and so takes its place. The relative parameter has its
    // own slot and stays.
    w->setLayoutParameter(second);
    // A null parameter is ignored and clears neither slot.
    w->setLayoutParameter(nullptr);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), second);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE), relative);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_NONE), nullptr);

    // Clones copy the values but not the placement flag.
    relative->setAlign(17);
    relative->setRelativeName("me");
    relative->setRelativeToWidgetName("you");
    relative->setMargin(Margin(1, 2, 3, 4));
    relative->setPut(true);
    RelativeLayoutParameter* copy = static_cast<RelativeLayoutParameter*>(relative->clone());
    // The clone is a separate object, so a later change to one does not reach the other.
    EXPECT_NE(copy, relative);
    EXPECT_EQ(copy->getAlign(), 17);
    EXPECT_STREQ(copy->getRelativeName(), "me");
    EXPECT_STREQ(copy->getRelativeToWidgetName(), "you");
    EXPECT_TRUE(copy->getMargin().equals(Margin(1, 2, 3, 4)));
    EXPECT_FALSE(copy->isPut());

    // From a plain parameter only the margin comes over.
    first->setGravity(LINEAR_GRAVITY_RIGHT);
    LayoutParameter* plain = LayoutParameter::create();
    plain->setMargin(Margin(5, 5, 5, 5));
    // The plain parameter has a margin but no gravity to offer, so the gravity set above must
    // survive.
    first->copyProperties(plain);
    EXPECT_EQ(first->getGravity(), LINEAR_GRAVITY_RIGHT);
    EXPECT_TRUE(first->getMargin().equals(Margin(5, 5, 5, 5)));
    relative->setAlign(99);
    EXPECT_EQ(relative->getAlign(), 99) << "values beyond the table are kept";
}

TEST_F(WidgetTest, TreeSearches)
{
    Widget* root = Widget::create();
    Widget* a = Widget::create();
    Widget* b = Widget::create();
    Widget* deep = Widget::create();
    root->addChild(a);
    root->addChild(b);
    // The tree is root with children a and b, and deep below a.
    a->addChild(deep);
    // Attaches a relative parameter holding the widget's own layout name and the name of the
    // widget it is placed against.
    auto named = [](Widget* w, const char* own, const char* to) {
        RelativeLayoutParameter* p = RelativeLayoutParameter::create();
        p->setRelativeName(own);
        p->setRelativeToWidgetName(to);
        w->setLayoutParameter(p);
    };
    // The first child refers to "x" while the second is called "x". A search comparing the wrong
    // field would stop at the first child.
    named(a, "a", "x");
    named(b, "x", "");
    named(deep, "deep", "");
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(root, "x"), b) << "its own name, not the one it refers to";
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(root, "deep"), nullptr) << "direct children only";
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(nullptr, "a"), nullptr);

    // No tag has been set yet, so the search for 0 matches the root itself before it looks at any
    // child.
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 0), root);
    deep->setActionTag(5);
    b->setActionTag(5);
    // The order visited is root, a, deep, b. A search going level by level would have found b
    // first.
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 5), deep) << "depth first, pre-order";
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 6), nullptr);
}

namespace {
// Counts the touch events delivered to it, so a test can tell whether a listener was called.
class Sink : public CCObject
{
public:
    void on(CCObject*, TouchEventType) { ++events; }
    int events = 0;
};
}  // namespace

// A clone carries every property and child of the model, but no listener.
TEST_F(WidgetTest, CloneKeepsEveryPropertyAndChild)
{
    Sink sink;
    Layout* model = Layout::create();
    model->setSize(CCSizeMake(300, 200));
    model->setClippingEnabled(true);
    model->setName("panel");
    // The two tags have different values, so a clone that mixed up the tag and the action tag
    // would fail.
    model->setTag(12);
    model->setActionTag(34);
    model->setZOrder(3);
    model->setPosition(ccp(10, 20));
    // The x and y values differ here and in the scale below, so swapped axes would show.
    model->setAnchorPoint(ccp(0.25f, 0.75f));
    model->setScaleX(1.5f);
    model->setScaleY(0.5f);
    model->setRotation(30);
    model->setFlipX(true);
    model->setColor(ccc3(10, 20, 30));
    model->setOpacity(40);
    model->setTouchEnabled(true);
    // Set to false, as visibility is below, so that a clone left with a fresh widget's state would
    // not pass.
    model->setBright(false);
    model->setVisible(false);
    model->addTouchEventListener(&sink, toucheventselector(Sink::on));
    LinearLayoutParameter* linear = LinearLayoutParameter::create();
    linear->setGravity(LINEAR_GRAVITY_BOTTOM);
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    relative->setAlign(5);
    model->setLayoutParameter(linear);
    // Of another type than the linear one, so the model holds both and the clone must bring both
    // over.
    model->setLayoutParameter(relative);

    Widget* child = Widget::create();
    child->ignoreContentAdaptWithSize(false);
    child->setSizeType(SIZE_PERCENT);
    // The model is not running, so the percents are merely stored and the clone has to copy them
    // as they are.
    child->setSizePercent(ccp(0.5f, 0.25f));
    child->setPositionType(POSITION_PERCENT);
    child->setPositionPercent(ccp(0.5f, 0.5f));
    child->setName("inner");
    model->addChild(child);
    // A child of a more specific class, to check that cloning keeps the class and its own values
    // as well as the base ones.
    Label* label = Label::create();
    label->setName("caption");
    label->setText("Hi");
    label->setFontSize(20);
    model->addChild(label);

    Layout* copy = dynamic_cast<Layout*>(model->clone());
    // Stops here if the clone is not a layout, because the checks that follow go through the
    // pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getName(), "panel");
    EXPECT_EQ(copy->getTag(), 12);
    EXPECT_EQ(copy->getActionTag(), 34);
    EXPECT_EQ(copy->getZOrder(), 3);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_TRUE(copy->getSize().equals(CCSizeMake(300, 200)));
    EXPECT_TRUE(samePoint(copy->getPosition(), ccp(10, 20)));
    EXPECT_TRUE(samePoint(copy->getAnchorPoint(), ccp(0.25f, 0.75f)));
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(copy->getRotation(), 30);
    EXPECT_TRUE(copy->isFlipX());
    // Left alone in the model, so it shows that flipping x does not carry over to y.
    EXPECT_FALSE(copy->isFlipY());
    EXPECT_EQ(copy->getColor().g, 20);
    EXPECT_EQ(copy->getOpacity(), 40);
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->isBright());
    EXPECT_FALSE(copy->isVisible());
    LinearLayoutParameter* copiedLinear = dynamic_cast<LinearLayoutParameter*>(
        copy->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    RelativeLayoutParameter* copiedRelative = dynamic_cast<RelativeLayoutParameter*>(
        copy->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    ASSERT_NE(copiedLinear, nullptr);
    ASSERT_NE(copiedRelative, nullptr);
    // The clone owns a copy of the parameter and does not share the model's.
    EXPECT_NE(copiedLinear, linear);
    EXPECT_EQ(copiedLinear->getGravity(), LINEAR_GRAVITY_BOTTOM);
    EXPECT_EQ(copiedRelative->getAlign(), 5);

    ASSERT_EQ(copy->getChildrenCount(), 2u);
    Widget* copiedChild = copy->getChildByName("inner");
    ASSERT_NE(copiedChild, nullptr);
    // Children are cloned too: the name matches but the object is a new one.
    EXPECT_NE(copiedChild, child);
    EXPECT_EQ(copiedChild->getSizeType(), SIZE_PERCENT);
    EXPECT_TRUE(samePoint(copiedChild->getSizePercent(), ccp(0.5f, 0.25f)));
    Label* copiedLabel = dynamic_cast<Label*>(copy->getChildByName("caption"));
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_STREQ(copiedLabel->getStringValue(), "Hi");
    EXPECT_EQ(copiedLabel->getFontSize(), 20);

    // The percents apply once the clone runs.
    stage->addChild(copy);
    // Half of the clone's width of 300 is 150, and a quarter of its height of 200 is 50.
    EXPECT_TRUE(copiedChild->getSize().equals(CCSizeMake(150, 50)));
    // Half of 300 by 200 gives (150, 100). The clone's own scale plays no part in these numbers.
    EXPECT_TRUE(samePoint(copiedChild->getPosition(), ccp(150, 100)));

    // No listener came over: touching the clone reaches nobody.
    EXPECT_EQ(sink.events, 0);
}
