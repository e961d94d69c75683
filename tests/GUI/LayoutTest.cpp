// The container: placement of children by the linear and relative rules,
// clipping by stencil and by scissor (nested, read back as pixels), and
// the background renderers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/support/CCPointExtension.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"
#include "GUITestSupport.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

// Switches content adaptation off before setting the size, so the widget keeps w by h although it
// has no content of its own. The anchor matters to the placement tests, because a child's position
// is where its anchor point lands, not always its lower left corner.
Widget* sizedChild(float w, float h, CCPoint anchor)
{
    Widget* widget = Widget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(CCSizeMake(w, h));
    widget->setAnchorPoint(anchor);
    return widget;
}

// Builds a solid box that serves as paint for the pixel tests. Its lower left corner sits at (x,
// y) in the parent's space, so a box at (-50, -50) of 400 x 400 overhangs a 100 x 100 parent on
// all sides and leaves the clipping to decide what shows.
Layout* colouredBox(float x, float y, float w, float h, const ccColor3B& colour)
{
    Layout* box = Layout::create();
    box->setSize(CCSizeMake(w, h));
    box->setPosition(ccp(x, y));
    box->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    box->setBackGroundColor(colour);
    return box;
}

// Gives each test a running node to draw under and an autorelease pool of its own. Layouts that
// are only placed or queried, never drawn, need not be added to the stage.
class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        CCDirector::sharedDirector();
        // Pushed before the stage is created, so the objects the test creates collect in this pool
        // and go when TearDown pops it.
        CCPoolManager::sharedPoolManager()->push();
        stage = CCNode::create();
        // The fixture's own reference, given back in TearDown. No scene holds the stage, so
        // onEnter and onExit are called by hand as well.
        stage->retain();
        stage->onEnter();
    }
    void TearDown() override
    {
        // The stage leaves the running state while its children are still alive, then loses the
        // fixture's reference. The pool goes last, as it still holds references to what the test
        // created.
        stage->onExit();
        stage->release();
        CCPoolManager::sharedPoolManager()->pop();
    }
    // Lays the layout out the way a drawn frame does.
    static void layOut(Layout* layout) { layout->sortAllChildren(); }
    CCNode* stage = nullptr;
};

// One row of a linear table: size, anchor and layout parameter going in, position coming out. The
// position is that of the anchor point, so a centred anchor adds half the child's size to the
// corner the layout computes.
struct LinearChild
{
    float w, h, ax, ay;
    // Kept as an int so that a row can say 0 for no gravity; the test casts it to LinearGravity.
    int gravity;
    Margin margin;
    float x, y;  // expected position
};

// W and H are the layout's size. Children are added in list order, which is also the order they
// are stacked in.
struct LinearCase
{
    const char* name;
    LayoutType type;
    float W, H;
    std::vector<LinearChild> children;
};

// A vertical layout fills from the top edge down and a horizontal one from the left edge on.
// Margins along that direction add up between neighbours, while gravity picks the edge across it,
// and with it the margin that counts.
TEST_F(LayoutTest, LinearLayoutsPlaceChildrenInOrder)
{
    const Margin none;
    // Margins read left, top, right, bottom. With top margins, y is 200 - 10 - 50 = 140, then 140
    // - 10 - 50 = 80, then 20. A bottom margin of 30 puts the next child at 150 - 30 - 50 = 70.
    // Right gravity gives 100 - 30 + 5 = 75: the left margin shifts the child and the 9 is
    // ignored. In the row, x is 40 + 5 = 45, then 45 + 40 + 7 = 92. Bottom gravity ignores the 8,
    // leaving y at half the height, 10. Centre vertical gives (100 - 20) / 2 - 4 = 36.
    const std::vector<LinearCase> cases = {
        {"vertical stack",
         LAYOUT_LINEAR_VERTICAL,
         100,
         200,
         {{20, 50, 0, 0, 0, none, 0, 150}, {20, 50, 0, 0, 0, none, 0, 100}, {20, 50, 0, 0, 0, none, 0, 50}}},
        {"vertical top margins",
         LAYOUT_LINEAR_VERTICAL,
         100,
         200,
         {{20, 50, 0, 0, 0, Margin(0, 10, 0, 0), 0, 140},
          {20, 50, 0, 0, 0, Margin(0, 10, 0, 0), 0, 80},
          {20, 50, 0, 0, 0, Margin(0, 10, 0, 0), 0, 20}}},
        {"vertical bottom margin moves the next",
         LAYOUT_LINEAR_VERTICAL,
         100,
         200,
         {{20, 50, 0, 0, 0, Margin(0, 0, 0, 30), 0, 150}, {20, 50, 0, 0, 0, none, 0, 70}}},
        {"vertical gravity right, right margin unused",
         LAYOUT_LINEAR_VERTICAL,
         100,
         200,
         {{30, 20, 0, 0, LINEAR_GRAVITY_RIGHT, Margin(5, 0, 9, 0), 75, 180}}},
        {"vertical gravity centre, centred anchor",
         LAYOUT_LINEAR_VERTICAL,
         100,
         200,
         {{30, 20, 0.5f, 0.5f, LINEAR_GRAVITY_CENTER_HORIZONTAL, none, 50, 190}}},
        {"horizontal row",
         LAYOUT_LINEAR_HORIZONTAL,
         300,
         100,
         {{40, 20, 0, 0, 0, none, 0, 80},
          {40, 20, 0, 0, 0, Margin(5, 0, 7, 0), 45, 80},
          {40, 20, 0, 0, 0, none, 92, 80}}},
        {"horizontal gravity bottom, centred anchor",
         LAYOUT_LINEAR_HORIZONTAL,
         300,
         100,
         {{40, 20, 0.5f, 0.5f, LINEAR_GRAVITY_BOTTOM, Margin(0, 0, 0, 8), 20, 10}}},
        {"horizontal gravity centre vertical",
         LAYOUT_LINEAR_HORIZONTAL,
         300,
         100,
         {{40, 20, 0, 0, LINEAR_GRAVITY_CENTER_VERTICAL, Margin(0, 4, 0, 0), 0, 36}}},
    };
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* layout = Layout::create();
        layout->setSize(CCSizeMake(c.W, c.H));
        // Set before any child is added, so that addChild supplies the linear parameter fetched
        // below. The test edits that parameter in place rather than attaching its own.
        layout->setLayoutType(c.type);
        std::vector<Widget*> made;
        for (const LinearChild& spec : c.children) {
            Widget* child = sizedChild(spec.w, spec.h, ccp(spec.ax, spec.ay));
            layout->addChild(child);
            LinearLayoutParameter* p = dynamic_cast<LinearLayoutParameter*>(
                child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
            // Stops the test here, since the next lines use the pointer.
            ASSERT_NE(p, nullptr) << "a linear layout supplies a linear parameter";
            p->setGravity(static_cast<LinearGravity>(spec.gravity));
            p->setMargin(spec.margin);
            made.push_back(child);
        }
        layOut(layout);
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_FLOAT_EQ(made[i]->getPosition().x, c.children[i].x) << "child " << i;
            EXPECT_FLOAT_EQ(made[i]->getPosition().y, c.children[i].y) << "child " << i;
        }
    }
}

// Changing a child's position does not mark the layout dirty, but changing the layout's size does.
// Code that moves a child by hand therefore keeps that position only until the next change that
// dirties the layout.
TEST_F(LayoutTest, PlacementRunsOnlyWhenDirty)
{
    Layout* layout = Layout::create();
    layout->setSize(CCSizeMake(100, 200));
    layout->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    Widget* child = sizedChild(10, 50, CCPointZero);
    layout->addChild(child);
    layOut(layout);
    // Differs from the placed position (0, 150) in both coordinates, so a placement that ran again
    // would show.
    child->setPosition(ccp(3, 4));
    layOut(layout);
    EXPECT_FLOAT_EQ(child->getPosition().y, 4) << "a clean layout leaves moved children alone";
    layout->setSize(CCSizeMake(100, 300));
    layOut(layout);
    // The new height gives 300 - 50 = 250, and x returns from 3 to 0: a placement overwrites both
    // coordinates.
    EXPECT_FLOAT_EQ(child->getPosition().y, 250);
    EXPECT_FLOAT_EQ(child->getPosition().x, 0);
}

// One row of the relative table. Other children refer to this one through name, and target names
// the child it is placed against. The last two floats are the expected position of the anchor
// point.
struct RelativeChild
{
    const char* name;    // its own relative name
    const char* target;  // relative-to name
    int align;
    float w, h, ax, ay;
    Margin margin;
    float x, y;
};

// Covers placement against the parent, against a sibling, and the two fallbacks, for a target that
// does not exist and for an alignment number without a rule.
TEST_F(LayoutTest, RelativeLayoutTable)
{
    // In a 200 x 100 layout.
    const Margin none;
    struct Case
    {
        const char* name;
        std::vector<RelativeChild> children;
    };
    // Against the parent, "f" is centred at (200 - 20) / 2 = 90 and lifted by its bottom margin to
    // 3; its side margins do not count. "b", listed before its target, still ends on top of it at
    // 80 + 20 = 100. Beside "a", which covers x 80 to 120 and y 40 to 60, "r" lands at 120 + 2 =
    // 122, "l" at 80 - 10 - 4 = 66 and 40 + 6 = 46, and "under" at 40 - 10 - 1 = 29. The missing
    // target yields the left and bottom margins; alignment 30 ignores margins too.
    const std::vector<Case> cases = {
        {"parent corners and centre",
         {{"a", "", 1, 20, 10, 0, 0, none, 0, 90},
          {"b", "", 3, 20, 10, 0, 0, none, 180, 90},
          {"c", "", 5, 20, 10, 0.5f, 0.5f, none, 100, 50},
          {"d", "", 7, 20, 10, 0, 0, none, 0, 0},
          {"e", "", 9, 20, 10, 1, 1, none, 200, 10},
          {"f", "", 8, 20, 10, 0, 0, Margin(3, 3, 3, 3), 90, 3}}},
        {"target listed after its follower waits a pass",
         {{"b", "a", 10, 20, 10, 0, 0, none, 0, 100}, {"a", "", 1, 30, 20, 0, 0, none, 0, 80}}},
        {"beside the target",
         {{"a", "", 5, 40, 20, 0, 0, none, 80, 40},
          {"r", "a", 17, 10, 10, 0, 0, Margin(2, 0, 0, 0), 122, 45},
          {"l", "a", 15, 10, 10, 0, 0, Margin(0, 0, 4, 6), 66, 46},
          {"under", "a", 20, 10, 10, 0, 0, Margin(0, 1, 0, 0), 95, 29}}},
        {"missing target: origin plus own margin", {{"x", "nobody", 18, 10, 10, 0, 0, Margin(4, 0, 0, 6), 4, 6}}},
        {"alignment beyond the table stays at the origin", {{"x", "", 30, 10, 10, 0, 0, Margin(4, 4, 4, 4), 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* layout = Layout::create();
        layout->setSize(CCSizeMake(200, 100));
        layout->setLayoutType(LAYOUT_RELATIVE);
        std::vector<Widget*> made;
        for (const RelativeChild& spec : c.children) {
            Widget* child = sizedChild(spec.w, spec.h, ccp(spec.ax, spec.ay));
            RelativeLayoutParameter* p = RelativeLayoutParameter::create();
            p->setRelativeName(spec.name);
            p->setRelativeToWidgetName(spec.target);
            p->setAlign(spec.align);
            p->setMargin(spec.margin);
            // Attached before addChild, so the child arrives with its names and alignment already
            // in place.
            child->setLayoutParameter(p);
            layout->addChild(child);
            made.push_back(child);
        }
        layOut(layout);
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_FLOAT_EQ(made[i]->getPosition().x, c.children[i].x) << c.children[i].name;
            EXPECT_FLOAT_EQ(made[i]->getPosition().y, c.children[i].y) << c.children[i].name;
        }
    }
}

// Children that wait for each other, or for themselves, can never be placed. The placement has to
// notice that and return, and still place the child that depends on no one.
TEST_F(LayoutTest, RelativeCycleEndsAndPlacesTheRest)
{
    Layout* layout = Layout::create();
    layout->setSize(CCSizeMake(200, 100));
    layout->setLayoutType(LAYOUT_RELATIVE);
    const char* names[][2] = {{"a", "b"}, {"b", "a"}, {"self", "self"}, {"free", ""}};
    std::vector<Widget*> made;
    for (auto& n : names) {
        Widget* child = sizedChild(10, 10, CCPointZero);
        // A position no rule would produce here, so an untouched child can be told from one placed
        // at the origin.
        child->setPosition(ccp(-5, -5));
        RelativeLayoutParameter* p = RelativeLayoutParameter::create();
        p->setRelativeName(n[0]);
        p->setRelativeToWidgetName(n[1]);
        // Children with a target name get an alignment relative to it; one without gets an
        // alignment relative to the parent, which puts "free" at x = 200 - 10 = 190, y = 0.
        p->setAlign(n[1][0] ? 16 : 9);
        child->setLayoutParameter(p);
        layout->addChild(child);
        made.push_back(child);
    }
    layOut(layout);  // must return
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(made[i]->getPosition().x, -5) << "a child on a cycle stays where it was";
    }
    EXPECT_FLOAT_EQ(made[3]->getPosition().x, 190);
    EXPECT_FLOAT_EQ(made[3]->getPosition().y, 0);
}

// Long chains place every child against its target in one placement,
// whatever order the children are listed in: each placed against the one
// listed after it, against the one before it, or all against the first.
// A chain that leads into a ring leaves the ring and every child behind
// it where they were, and the layout counts them.
TEST_F(LayoutTest, RelativeChainsOfManyChildrenPlaceEachAgainstItsTarget)
{
    // Long enough that a placement which resolves one link per pass, or recurses once per link,
    // would have 1499 links to get through in the worst listing order.
    const int n = 1500;
    enum Shape {
        kEachAgainstTheNext,
        kEachAgainstThePrevious,
        kAllAgainstTheFirst,
        kChainIntoARing
    };
    for (Shape shape : {kEachAgainstTheNext, kEachAgainstThePrevious, kAllAgainstTheFirst, kChainIntoARing}) {
        SCOPED_TRACE(shape);
        Layout* layout = Layout::create();
        layout->setSize(CCSizeMake(200, 100));
        layout->setLayoutType(LAYOUT_RELATIVE);
        std::vector<Widget*> made;
        // The child at the chain's root, and each child's steps from it.
        auto steps = [&](int i) {
            switch (shape) {
            case kEachAgainstTheNext: return n - 1 - i;
            case kEachAgainstThePrevious: return i;
            default: return i == 0 ? 0 : 1;
            }
        };
        for (int i = 0; i < n; ++i) {
            Widget* child = sizedChild(10, 10, CCPointZero);
            // Marks the child as not yet placed; the ring case expects to find this value again.
            child->setPosition(ccp(-7, -7));
            RelativeLayoutParameter* p = RelativeLayoutParameter::create();
            p->setRelativeName(("w" + std::to_string(i)).c_str());
            std::string target;
            switch (shape) {
            case kEachAgainstTheNext: target = i + 1 < n ? "w" + std::to_string(i + 1) : ""; break;
            case kEachAgainstThePrevious: target = i > 0 ? "w" + std::to_string(i - 1) : ""; break;
            case kAllAgainstTheFirst: target = i > 0 ? "w0" : ""; break;
            // w0 .. w(n-3) each against the next; the last two against
            // each other.
            case kChainIntoARing: target = "w" + std::to_string(i + 1 < n ? i + 1 : n - 2); break;
            }
            p->setRelativeToWidgetName(target.c_str());
            // Right of the target, centred on it; the root at the left
            // side's middle.
            p->setAlign(target.empty() ? 4 : 17);
            child->setLayoutParameter(p);
            layout->addChild(child);
            made.push_back(child);
        }
        layOut(layout);
        const bool ring = shape == kChainIntoARing;
        // The count takes in the children behind the ring as well as the two on it, hence all n of
        // them.
        EXPECT_EQ(layout->tellUnplaceableChildren(), ring ? n : 0);
        for (int i = 0; i < n; ++i) {
            const CCPoint at = made[(size_t)i]->getPosition();
            if (ring) {
                // ASSERT rather than EXPECT, so a broken placement reports its first wrong child
                // and not up to 1500 of them.
                ASSERT_TRUE(at.equals(ccp(-7, -7))) << i << ": " << at.x << ", " << at.y;
                continue;
            }
            ASSERT_FLOAT_EQ(at.x, 10.0f * steps(i)) << i;
            // The root is centred on the left side at (100 - 10) / 2 = 45, and centring equal
            // heights on each other passes that y along the chain unchanged.
            ASSERT_FLOAT_EQ(at.y, 45) << i;
        }
    }
}

// A change of layout type gives children already present the parameter the new type needs.
// Parameters are held per kind, so the linear one survives a switch to relative and would keep its
// settings on the way back.
TEST_F(LayoutTest, ParametersSuppliedByType)
{
    Layout* layout = Layout::create();
    Widget* child = sizedChild(1, 1, CCPointZero);
    layout->addChild(child);
    EXPECT_EQ(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nullptr);
    layout->setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    LinearLayoutParameter* linear = dynamic_cast<LinearLayoutParameter*>(
        child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->getGravity(), LINEAR_GRAVITY_NONE);
    EXPECT_TRUE(linear->getMargin().equals(Margin()));
    layout->setLayoutType(LAYOUT_RELATIVE);
    EXPECT_NE(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE), nullptr);
    EXPECT_EQ(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), linear) << "existing parameters are kept";
}

// ---- clipping ----

TEST_F(LayoutTest, StencilClippingNestedCutsToEachBox)
{
    Layout* outer = colouredBox(10, 10, 100, 100, ccc3(0, 0, 255));
    outer->setClippingEnabled(true);
    outer->addChild(colouredBox(-50, -50, 400, 400, ccc3(255, 0, 0)));
    Layout* inner = Layout::create();
    inner->setSize(CCSizeMake(20, 20));
    inner->setPosition(ccp(40, 40));
    inner->setClippingEnabled(true);
    inner->addChild(colouredBox(-100, -100, 400, 400, ccc3(0, 255, 0)));
    outer->addChild(inner);
    stage->addChild(outer);
    // Stencil is the clipping type a layout starts with, as no type was set here.
    ASSERT_NE(outer->getClippingStencil(), nullptr);
    drawOnBlack(stage);
    EXPECT_EQ(pixelAt(5, 5), kBlack);
    EXPECT_EQ(pixelAt(15, 15), kRed);
    EXPECT_EQ(pixelAt(105, 105), kRed);
    EXPECT_EQ(pixelAt(115, 50), kBlack);
    EXPECT_EQ(pixelAt(55, 55), kGreen);
    EXPECT_EQ(pixelAt(75, 55), kRed);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "the stencil test is put back as it was";
}

// The outer box covers 10 to 60 and the inner one 40 to 140, so green may show only where they
// overlap, 40 to 60. Point (65, 45) is inside the inner box alone and (35, 35) inside the outer
// alone; a nested stencil that replaced the outer one would paint the first.
TEST_F(LayoutTest, StencilClippingOfInnerOverhangIsCutByOuter)
{
    Layout* outer = Layout::create();
    outer->setSize(CCSizeMake(50, 50));
    outer->setPosition(ccp(10, 10));
    outer->setClippingEnabled(true);
    Layout* inner = Layout::create();
    inner->setSize(CCSizeMake(100, 100));
    inner->setPosition(ccp(30, 30));
    inner->setClippingEnabled(true);
    inner->addChild(colouredBox(-200, -200, 600, 600, ccc3(0, 255, 0)));
    outer->addChild(inner);
    stage->addChild(outer);
    drawOnBlack(stage);
    EXPECT_EQ(pixelAt(45, 45), kGreen);
    EXPECT_EQ(pixelAt(65, 45), kBlack) << "outside the outer box";
    EXPECT_EQ(pixelAt(35, 35), kBlack) << "outside the inner box";
}

// No size is set, so the clipping area is empty. An empty area must hide the children, not be
// taken as a reason to skip clipping; otherwise the red box would cover (50, 50).
TEST_F(LayoutTest, ZeroSizedClippingLayoutDrawsNoChild)
{
    for (LayoutClippingType type : {LAYOUT_CLIPPING_STENCIL, LAYOUT_CLIPPING_SCISSOR}) {
        SCOPED_TRACE(type);
        Layout* box = Layout::create();
        box->setClippingType(type);
        box->setClippingEnabled(true);
        box->addChild(colouredBox(0, 0, 100, 100, ccc3(255, 0, 0)));
        stage->addChild(box);
        drawOnBlack(stage);
        EXPECT_EQ(pixelAt(50, 50), kBlack);
        // Takes this round's box away, so the scissor round is judged on its own drawing.
        stage->removeChild(box, true);
    }
}

// There is one GL scissor rectangle, so an inner layout overwrites the outer one's and has to put
// it back. The outer box covers 10 to 110, the inner 20 to 40, and blue starts at x = 10 + 50 =
// 60. Point (50, 25) lies between green and blue, so it stays black.
TEST_F(LayoutTest, NestedScissorRestoresTheOuterBox)
{
    Layout* outer = Layout::create();
    outer->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    outer->setClippingEnabled(true);
    outer->setSize(CCSizeMake(100, 100));
    outer->setPosition(ccp(10, 10));
    Layout* inner = Layout::create();
    inner->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    inner->setClippingEnabled(true);
    inner->setSize(CCSizeMake(20, 20));
    inner->setPosition(ccp(10, 10));
    inner->addChild(colouredBox(-100, -100, 400, 400, ccc3(0, 255, 0)));
    outer->addChild(inner, 1);
    // Drawn after the inner layout: must fill the whole outer box.
    outer->addChild(colouredBox(50, -100, 400, 400, ccc3(0, 0, 255)), 2);
    stage->addChild(outer);
    drawOnBlack(stage);
    EXPECT_EQ(pixelAt(25, 25), kGreen);
    EXPECT_EQ(pixelAt(50, 25), kBlack);
    EXPECT_EQ(pixelAt(100, 100), kBlue) << "the outer box is back for later children";
    EXPECT_EQ(pixelAt(100, 5), kBlack);
    EXPECT_EQ(pixelAt(115, 50), kBlack);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the outer layout ends the scissor test";
    // The rectangle is in world coordinates: 10 + 10 = 20.
    const CCRect& r = inner->getClippingRect();
    EXPECT_FLOAT_EQ(r.origin.x, 20);
    EXPECT_FLOAT_EQ(r.size.width, 20);
}

// The inner box spans x -10 to 40 and y 30 to 90 in the world, the outer x 10 to 110 and y 50 to
// 150. Their overlap starts at (10, 50) and is 30 wide and 40 high. The inner layout keeps the
// default clipping type, so the cut does not depend on both using scissor, and nothing needs to be
// drawn first.
TEST_F(LayoutTest, ClippingRectCutBelowParent)
{
    Layout* outer = Layout::create();
    outer->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    outer->setClippingEnabled(true);
    outer->setSize(CCSizeMake(100, 100));
    outer->setPosition(ccp(10, 50));
    Layout* inner = Layout::create();
    inner->setClippingEnabled(true);
    inner->setSize(CCSizeMake(50, 60));
    inner->setPosition(ccp(-20, -20));
    outer->addChild(inner);
    stage->addChild(outer);
    CCRect r = inner->getClippingRect();
    EXPECT_FLOAT_EQ(r.origin.x, 10);
    EXPECT_FLOAT_EQ(r.origin.y, 50);
    EXPECT_FLOAT_EQ(r.size.width, 30);
    EXPECT_FLOAT_EQ(r.size.height, 40);
}

// The clipping rectangle follows the layout wherever its world transform
// changes: its own move or scale, an ancestor's move, or its clipping
// parent's.
TEST_F(LayoutTest, ClippingRectFollowsEveryTransformChange)
{
    CCNode* holder = CCNode::create();
    Layout* outer = Layout::create();
    outer->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    outer->setClippingEnabled(true);
    outer->setSize(CCSizeMake(100, 100));
    outer->setPosition(ccp(10, 50));
    Layout* inner = Layout::create();
    inner->setClippingEnabled(true);
    inner->setSize(CCSizeMake(50, 60));
    inner->setPosition(ccp(-20, -20));
    outer->addChild(inner);
    holder->addChild(outer);
    stage->addChild(holder);
    // Asks for the rectangle afresh on each call, so a value kept from before the last move shows
    // up as a mismatch.
    auto expectRect = [&](Layout* l, CCRect want, const char* what) {
        const CCRect r = l->getClippingRect();
        EXPECT_TRUE(r.equals(want)) << what << ": (" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", "
                                    << r.size.height << ")";
    };
    expectRect(inner, CCRectMake(10, 50, 30, 40), "at first");
    // Asking for both rectangles before anything moves gives a cached value the chance to go stale
    // in the steps that follow.
    expectRect(outer, CCRectMake(10, 50, 100, 100), "outer at first");

    holder->setPosition(ccp(5, 7));  // an ancestor that is no layout
    expectRect(outer, CCRectMake(15, 57, 100, 100), "ancestor moved");
    // Both layouts move with the holder by (5, 7), so the overlap keeps its size and only its
    // origin shifts.
    expectRect(inner, CCRectMake(15, 57, 30, 40), "ancestor moved");

    outer->setPosition(ccp(0, 0));  // the clipping parent
    // The inner box now spans x -15 to 35 and y -13 to 47, cut by the outer one at 5 and 7: again
    // 30 x 40.
    expectRect(inner, CCRectMake(5, 7, 30, 40), "clipping parent moved");

    inner->setPosition(ccp(10, 10));  // the layout itself
    // At 5 + 10 and 7 + 10 the inner box lies wholly inside the outer one, so its full 50 x 60
    // remains.
    expectRect(inner, CCRectMake(15, 17, 50, 60), "moved itself");
    inner->setScale(2);
    // Doubled to 100 x 120 from the same corner, it would reach 115 and 137; the outer box ends at
    // 105 and 107, which leaves 90 each way.
    expectRect(inner, CCRectMake(15, 17, 90, 90), "scaled itself");
}

// The stencil node exists only while clipping is on and the type is stencil. Switching the type
// keeps clipping enabled and swaps the means, so a pointer from getClippingStencil must not be
// kept across a switch.
TEST_F(LayoutTest, ClippingTypeSwitchDropsAndRemakesStencil)
{
    Layout* box = Layout::create();
    box->setClippingEnabled(true);
    ASSERT_NE(box->getClippingStencil(), nullptr);
    box->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    EXPECT_EQ(box->getClippingStencil(), nullptr);
    EXPECT_TRUE(box->isClippingEnabled());
    box->setClippingType(LAYOUT_CLIPPING_STENCIL);
    EXPECT_NE(box->getClippingStencil(), nullptr);
}

// ---- backgrounds ----

TEST_F(LayoutTest, BackgroundColourLayersSwitch)
{
    Layout* box = Layout::create();
    box->setSize(CCSizeMake(30, 40));
    box->setBackGroundColor(ccc3(1, 2, 3));
    box->setBackGroundColorOpacity(100);
    box->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    CCLayerGradient* gradient = box->getBackGroundGradientLayer();
    ASSERT_NE(gradient, nullptr);
    box->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    EXPECT_EQ(box->getBackGroundGradientLayer(), gradient);
    box->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    EXPECT_EQ(box->getBackGroundGradientLayer(), nullptr);
    CCLayerColor* solid = box->getBackGroundColorLayer();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->getColor().b, 3);
    EXPECT_EQ(solid->getOpacity(), 100);
    EXPECT_TRUE(solid->getContentSize().equals(CCSizeMake(30, 40)));
    // Negative, so the colour is drawn behind the layout's children.
    EXPECT_EQ(solid->getZOrder(), -2);
    box->setBackGroundColorType(LAYOUT_COLOR_NONE);
    EXPECT_EQ(box->getBackGroundColorLayer(), nullptr);
}

// Switching scale 9 replaces the renderer, so the layout must remember the file and load it into
// the new one. The scale 9 renderer exists even before it has an image, and takes the layout's 40
// x 20; the plain sprite keeps the image's own 8 x 6.
TEST_F(LayoutTest, BackgroundImageRenderers)
{
    ImageFolder files;
    std::string image = files.solidImage("layout-bg.png", 8, 6, 255, 0, 0);
    Layout* box = Layout::create();
    box->setSize(CCSizeMake(40, 20));
    box->setBackGroundImage("");
    EXPECT_EQ(box->getBackGroundImage(), nullptr);
    box->setBackGroundImageScale9Enabled(true);
    EXPECT_NE(dynamic_cast<extension::CCScale9Sprite*>(box->getBackGroundImage()), nullptr);
    box->setBackGroundImage(image.c_str());
    EXPECT_TRUE(box->getBackGroundImageTextureSize().equals(CCSizeMake(40, 20))) << "stretched to the layout";
    // The image is centred, at half the layout's width of 40.
    EXPECT_FLOAT_EQ(box->getBackGroundImage()->getPosition().x, 20);
    box->setBackGroundImageScale9Enabled(false);
    EXPECT_EQ(dynamic_cast<extension::CCScale9Sprite*>(box->getBackGroundImage()), nullptr);
    EXPECT_TRUE(box->getBackGroundImageTextureSize().equals(CCSizeMake(8, 6))) << "the image is loaded again";
}

// A clone must rebuild its renderers from the copied properties, not just copy values: it has a
// colour layer carrying the colour, and no stencil, because its clipping type is scissor.
TEST_F(LayoutTest, CloneCarriesTheLayoutProperties)
{
    Layout* box = Layout::create();
    box->setLayoutType(LAYOUT_RELATIVE);
    box->setClippingType(LAYOUT_CLIPPING_SCISSOR);
    box->setClippingEnabled(true);
    box->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    box->setBackGroundColor(ccc3(9, 8, 7));
    Layout* copy = dynamic_cast<Layout*>(box->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLayoutType(), LAYOUT_RELATIVE);
    EXPECT_EQ(copy->getClippingType(), LAYOUT_CLIPPING_SCISSOR);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingStencil(), nullptr);
    ASSERT_NE(copy->getBackGroundColorLayer(), nullptr);
    EXPECT_EQ(copy->getBackGroundColorLayer()->getColor().r, 9);
}

}  // namespace
