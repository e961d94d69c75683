// The less common calls of the library's published interface, made as a
// program that knows only that interface makes them: a reader of its own
// overriding the readers' entry points, the scroll direction and the
// widgets' other numbered choices as ints, the matrix stack from a node's own visit, the support functions, the
// inflaters as plain functions, the text field's event type, an armature's
// animation through the armature's header, and the script handler fields
// of a node, a timer and the director.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "basalt/basalt.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/WidgetReader.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "studio/DocTree.h"
#include "support/GLTestSetup.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

// A widget class of the program's own, read by its own reader.
class Star : public ui::ImageView
{
public:
    // Two-phase creation: `new` gives a reference count of one and `init()` may fail, in which
    // case nothing else holds the object and it is deleted directly. A Star that succeeds is
    // autoreleased, so it lives past the pool's next pop only if something has retained it by
    // then. The return type is CCObject* because the factory's registration takes a creation
    // function of that shape.
    static CCObject* createInstance()
    {
        Star* star = new Star();
        if (!star->init()) {
            delete star;
            return nullptr;
        }
        star->autorelease();
        return star;
    }
    // Stays 0 until StarReader finds a "points" key, so the test's 5 can only come from the
    // layout.
    int points = 0;
    // Names the entry point that finished last, "json" or "csb"; empty if neither reached its end
    // for this star.
    std::string readFrom;
};

// Reads the common keys as the library does, then the star's "points".
class StarReader : public WidgetReader
{
public:
    // One reader serves the whole program. Unlike a Star it is not autoreleased, so the pointer
    // stays good after any pool is popped; sharing it works because the reader keeps no state
    // between widgets.
    static CCObject* createInstance()
    {
        static StarReader* instance = new StarReader();
        return instance;
    }
    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override
    {
        // The library's part runs first and reads the common keys. Without it the star would have
        // neither its tag nor its position, and the test's getChildByTag(7) would not find it.
        WidgetReader::setPropsFromJsonDictionary(widget, options);
        // A widget of another class gives null here and is left with just the common keys applied.
        Star* star = dynamic_cast<Star*>(widget);
        if (!star) return;
        star->points = DictionaryHelper::sharedHelper()->getIntValue(options, "points");
        star->readFrom = "json";
    }
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node) override
    {
        WidgetReader::setPropsFromBinary(widget, loader, node);
        Star* star = dynamic_cast<Star*>(widget);
        if (!star) return;
        // The children are one contiguous array, valid for indices 0 to GetChildNum() - 1, each
        // holding a key's name and its value. Names and values are looked up through the loader,
        // which therefore has to be the one the node came from.
        CsbNode* children = node->GetChildArray(loader);
        for (int i = 0; i < node->GetChildNum(); ++i) {
            // The name may be null, and strcmp takes no null, so it is tested first. Keys other
            // than "points" are passed over here; the common ones were read by the base call
            // above.
            const char* name = children[i].GetName(loader);
            if (name && std::strcmp(name, "points") == 0) star->points = valueToInt(children[i].GetValue(loader));
        }
        star->readFrom = "csb";
    }
};

// These two objects tie the names in a layout to the classes, and are constructed at start-up,
// before a test runs. The first name has to equal the "classname" that starLayout() writes; the
// second is that name followed by "Reader". Change one of them alone and the layout reader no
// longer gets from the layout to this reader.
ObjectFactory::TInfo g_star("Star", &Star::createInstance);
ObjectFactory::TInfo g_starReader("StarReader", &StarReader::createInstance);

// One tree feeds both encodings, so the JSON and the binary file must give the same star: tag 7, x
// 12 and 5 points.
test::Doc starLayout()
{
    using namespace basalt::test;
    Doc star = obj("", {str("classname", "Star"), obj("options", {num("tag", 7), num("x", 12), num("points", 5)}),
                        arr("children")});
    Doc tree = obj("widgetTree", {str("classname", "Layout"),
                                  obj("options", {num("tag", 1), num("width", 100), num("height", 100)})});
    // The array is filled before it is added to the tree, so the tree holds the star whether or
    // not add() copies its argument.
    Doc children = arr("children");
    children.add(star);
    tree.add(children);
    return obj("", {str("version", "1.2.0.0"), num("designWidth", 100), num("designHeight", 100), tree});
}

}  // namespace

// The program's reader is the one the layout reader calls for its class,
// through the override of either entry point, and the common keys it
// leaves to the library are read too.
TEST(PartCalls, AReaderOfTheProgramsOwnIsCalledForEitherEncoding)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    // The widgets made below are autoreleased into this pool and released together at the matching
    // pop, so they stay usable to the end of the loop without being retained.
    CCPoolManager::sharedPoolManager()->push();
    basalt::test::TempDir dir;
    ASSERT_TRUE(basalt::test::writeText(dir.file("stars.json"), basalt::test::toJson(starLayout())));
    ASSERT_TRUE(basalt::test::writeBytes(dir.file("stars.csb"), basalt::test::CsbWriter().write(starLayout())));

    const struct
    {
        // The expected mark also chooses the entry point in the loop, so a row cannot ask for one
        // encoding and check for the other.
        const char* file;
        const char* readFrom;
    } cases[] = {{"stars.json", "json"}, {"stars.csb", "csb"}};
    for (const auto& c : cases) {
        const std::string path = dir.file(c.file);
        GUIReader* reader = GUIReader::shareReader();
        // Wrapping one side in std::string compares the characters; two plain char pointers would
        // compare their addresses.
        ui::Widget* root = c.readFrom == std::string("json") ? reader->widgetFromJsonFile(path.c_str())
                                                             : reader->widgetFromBinaryFile(path.c_str());
        ASSERT_NE(root, nullptr) << c.file;
        // The cast fails unless the factory made a Star, and a plain ImageView in its place would
        // not do. That the tag finds the child at all shows that the common keys were read.
        Star* star = dynamic_cast<Star*>(root->getChildByTag(7));
        ASSERT_NE(star, nullptr) << c.file;
        EXPECT_EQ(star->readFrom, c.readFrom);
        EXPECT_EQ(star->points, 5) << c.file;
        EXPECT_FLOAT_EQ(star->getPosition().x, 12) << c.file;
    }
    CCPoolManager::sharedPoolManager()->pop();
}

// A direction is an int 0..3, a scroll view keeping any other as given;
// a list view takes only the two linear ones.
TEST(PartCalls, ScrollDirectionsAreInts)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCPoolManager::sharedPoolManager()->push();
    ui::ScrollView* scroll = ui::ScrollView::create();
    ui::ListView* list = ui::ListView::create();
    const struct
    {
        // The rows run in order on the same two widgets, and the list's column depends on that.
        // After 2 the list holds 2 through the rows for 0 and 3, which it does not take; 1 moves
        // it to 1, and 4 and -1 leave it there. Reordering the rows changes what the list column
        // must say.
        ui::ScrollViewDir set;
        ui::ScrollViewDir scroll;
        ui::ScrollViewDir list;
        size_t lines;
    } cases[] = {{2, 2, 2, 0}, {0, 0, 2, 0}, {3, 3, 2, 0}, {1, 1, 1, 0}, {4, 4, 1, 1}, {-1, -1, 1, 1}};
    for (const auto& c : cases) {
        // Both setters share one capture, so the expected count is their sum: for 4 and for -1 the
        // two calls together log a single line, and a list refusing 0 or 3 logs none.
        const auto lines = basalt::test::loggedLines([&] {
            scroll->setDirection(c.set);
            list->setDirection(c.set);
        });
        EXPECT_EQ(scroll->getDirection(), c.scroll) << c.set;
        EXPECT_EQ(list->getDirection(), c.list) << c.set;
        EXPECT_EQ(lines.size(), c.lines) << c.set;
    }
    // The table leaves the list at 1, so this is a real change of direction, and the layout type
    // has to follow it.
    list->setDirection(2);
    EXPECT_EQ(list->getLayoutType(), ui::LAYOUT_LINEAR_HORIZONTAL);
    CCPoolManager::sharedPoolManager()->pop();
}

namespace {

// A white w x h picture as a PNG file.
bool writePicture(const std::string& path, int w, int h)
{
    // Four bytes a pixel, all 255, gives opaque white; a 4 x 2 picture takes 32 bytes. The cast
    // comes first so that the whole product is worked out in size_t.
    std::vector<unsigned char> rgba((size_t)w * h * 4, 255);
    CCImage image;
    // Raw pixels carry no size of their own, so the width and height are passed along. If the
    // image cannot be made, `&&` stops before a file is written.
    return image.initWithImageData(rgba.data(), (int)rgba.size(), CCImage::kFmtRawData, w, h) &&
           image.saveToFile(path.c_str());
}

}  // namespace

// The widgets' other numbered choices are plain ints too, written as a
// program writes them, and the getters give them back as ints.
TEST(PartCalls, NumberedChoicesAreInts)
{
    basalt::test::prepare2DProjection();
    CCPoolManager::sharedPoolManager()->push();
    basalt::test::TempDir dir;
    ASSERT_TRUE(writePicture(dir.file("a.png"), 4, 2));
    // The string is kept in a variable because `a` points into it. Taking c_str() from the
    // temporary that dir.file() returns would leave `a` dangling at the end of the statement.
    const std::string png = dir.file("a.png");
    const char* a = png.c_str();

    ui::Layout* layout = ui::Layout::create();
    // C++ converts no int to an enum by itself, so calls written with bare numbers, here and
    // below, compile only while the parameters are ints. The test is as much about compiling as
    // about running.
    layout->setLayoutType(1);
    layout->setBackGroundColorType(1);
    layout->setBackGroundImage(a, 0);
    layout->setClippingType(1);
    EXPECT_EQ(layout->getLayoutType(), 1);
    EXPECT_EQ(layout->getBackGroundColorType(), 1);
    EXPECT_EQ(layout->getClippingType(), 1);
    EXPECT_NE(layout->getBackGroundColorLayer(), nullptr);
    // The size is that of the picture written above, which shows that source 0 read the file
    // rather than merely being accepted.
    EXPECT_TRUE(layout->getBackGroundImageTextureSize().equals(CCSizeMake(4, 2)));

    ui::ListView* list = ui::ListView::create();
    list->setGravity(0);
    ui::Widget* item = ui::Widget::create();
    // The item is given no layout parameter here, so the one read back below is the list's doing.
    // The list's gravity 0 arrives in it as LINEAR_GRAVITY_LEFT.
    list->pushBackCustomItem(item);
    list->refreshView();
    auto* itemParameter = static_cast<ui::LinearLayoutParameter*>(
        item->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR));
    ASSERT_NE(itemParameter, nullptr);
    EXPECT_EQ(itemParameter->getGravity(), ui::LINEAR_GRAVITY_LEFT);

    ui::Label* label = ui::Label::create();
    label->setTextHorizontalAlignment(1);
    label->setTextVerticalAlignment(1);
    EXPECT_EQ(label->getTextHorizontalAlignment(), 1);
    EXPECT_EQ(label->getTextVerticalAlignment(), 1);
    ui::TextField* field = ui::TextField::create();
    field->setTextHorizontalAlignment(2);
    field->setTextVerticalAlignment(2);
    // For the text field the numbers are read where they take effect, at its renderer: 2 is the
    // right alignment across and the bottom one down.
    EXPECT_EQ(field->getTextFieldRenderer()->getHorizontalAlignment(), kCCTextAlignmentRight);
    EXPECT_EQ(field->getTextFieldRenderer()->getVerticalAlignment(), kCCVerticalTextAlignmentBottom);

    ui::LinearLayoutParameter* parameter = ui::LinearLayoutParameter::create();
    parameter->setGravity(1);
    EXPECT_EQ(parameter->getGravity(), 1);
    ui::Widget* widget = ui::Widget::create();
    widget->setSizeType(1);
    widget->setPositionType(1);
    EXPECT_EQ(widget->getSizeType(), 1);
    EXPECT_EQ(widget->getPositionType(), 1);

    ui::Button* button = ui::Button::create();
    // The empty third name leaves the button without a disabled image; the closing 0 says that the
    // other two are files.
    button->loadTextures(a, a, "", 0);
    EXPECT_TRUE(button->isNormalTextureLoaded());
    EXPECT_TRUE(button->isPressedTextureLoaded());
    ui::CheckBox* box = ui::CheckBox::create();
    box->loadTextures(a, a, a, a, a, 0);
    EXPECT_TRUE(box->renderer(ui::CheckBox::kCrossDisabled)->getContentSize().equals(CCSizeMake(4, 2)));
    ui::ImageView* image = ui::ImageView::create();
    image->loadTexture(a, 0);
    EXPECT_TRUE(image->getContentSize().equals(CCSizeMake(4, 2)));
    ui::Slider* slider = ui::Slider::create();
    slider->loadBarTexture(a, 0);
    slider->loadSlidBallTextures(a, a, a, 0);
    EXPECT_TRUE(slider->getVirtualRenderer()->getContentSize().equals(CCSizeMake(4, 2)));
    ui::LoadingBar* bar = ui::LoadingBar::create();
    bar->loadTexture(a, 0);
    EXPECT_TRUE(bar->getContentSize().equals(CCSizeMake(4, 2)));

    // The comparisons above would also pass for an enum, which converts to int when compared. Only
    // these checks pin the exact type, and they do so at compile time, since decltype does not run
    // the call inside it.
    static_assert(std::is_same<decltype(layout->getLayoutType()), int>::value, "a layout type is an int");
    static_assert(std::is_same<decltype(layout->getBackGroundColorType()), int>::value, "a colour type is an int");
    static_assert(std::is_same<decltype(layout->getClippingType()), int>::value, "a clipping type is an int");
    static_assert(std::is_same<decltype(parameter->getGravity()), int>::value, "a gravity is an int");
    static_assert(std::is_same<decltype(widget->getSizeType()), int>::value, "a size type is an int");
    static_assert(std::is_same<decltype(widget->getPositionType()), int>::value, "a position type is an int");
    static_assert(std::is_same<ui::TextureResType, int>::value, "an image source is an int");
    static_assert(std::is_same<ui::ListViewGravity, int>::value, "a list's gravity is an int");
    CCPoolManager::sharedPoolManager()->pop();
}

// A number a setter gives no meaning to is said in one line naming the
// call and the number, and kept as given: read back, or, for a list's
// gravity, shown as no gravity in the parameter a new item gets. Every
// number it names is taken without a line.
TEST(PartCalls, ANumberedChoiceOutsideItsValuesIsSaidAndKept)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCPoolManager::sharedPoolManager()->push();
    ui::Layout* layout = ui::Layout::create();
    ui::ScrollView* scroll = ui::ScrollView::create();
    ui::ListView* list = ui::ListView::create();
    ui::Label* label = ui::Label::create();
    ui::TextField* field = ui::TextField::create();
    ui::LinearLayoutParameter* parameter = ui::LinearLayoutParameter::create();
    ui::Widget* widget = ui::Widget::create();
    // A list's gravity shows in the parameter it gives a new item.
    auto listGravity = [list] {
        // Each call adds a fresh item, so the gravity read is the one the list holds now and not
        // one an earlier item was given.
        ui::Widget* item = ui::Widget::create();
        list->pushBackCustomItem(item);
        list->refreshView();
        int gravity = static_cast<ui::LinearLayoutParameter*>(item->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR))
                          ->getGravity();
        // Taking the item out leaves the list as empty for the next call as it was for this one.
        list->removeItem(list->getIndex(item));
        return gravity;
    };
    const struct
    {
        const char* call;
        // Setter and getter are wrapped as functions of an int, so one loop can drive widgets of
        // unrelated classes. The lambdas capture the local pointers by reference and are run only
        // inside this test, while the pool keeps the widgets.
        std::function<void(int)> set;
        std::function<int()> state;
        // Both ends are included: 0 and 3 for a layout type means that 0, 1, 2 and 3 are named.
        int first, last;
        bool stateIsTheValue;  // else it is shownForUnknown for a number outside first..last
        // The default lets a row stop at the flag above; only the list's gravity row gives a value
        // of its own.
        int shownForUnknown = 0;
    } cases[] = {
        {"Layout::setLayoutType", [&](int v) { layout->setLayoutType(v); }, [&] { return layout->getLayoutType(); }, 0,
         3, true},
        {"Layout::setBackGroundColorType", [&](int v) { layout->setBackGroundColorType(v); },
         [&] { return layout->getBackGroundColorType(); }, 0, 2, true},
        {"Layout::setClippingType", [&](int v) { layout->setClippingType(v); },
         [&] { return layout->getClippingType(); }, 0, 1, true},
        {"ScrollView::setDirection", [&](int v) { scroll->setDirection(v); }, [&] { return scroll->getDirection(); }, 0,
         3, true},
        {"ListView::setGravity", [&](int v) { list->setGravity(v); }, listGravity, 0, 5, false,
         ui::LINEAR_GRAVITY_NONE},
        {"Label::setTextHorizontalAlignment", [&](int v) { label->setTextHorizontalAlignment(v); },
         [&] { return (int)label->getTextHorizontalAlignment(); }, 0, 2, true},
        {"Label::setTextVerticalAlignment", [&](int v) { label->setTextVerticalAlignment(v); },
         [&] { return (int)label->getTextVerticalAlignment(); }, 0, 2, true},
        {"TextField::setTextHorizontalAlignment", [&](int v) { field->setTextHorizontalAlignment(v); },
         [&] { return (int)field->getTextFieldRenderer()->getHorizontalAlignment(); }, 0, 2, true},
        {"TextField::setTextVerticalAlignment", [&](int v) { field->setTextVerticalAlignment(v); },
         [&] { return (int)field->getTextFieldRenderer()->getVerticalAlignment(); }, 0, 2, true},
        {"LinearLayoutParameter::setGravity", [&](int v) { parameter->setGravity(v); },
         [&] { return parameter->getGravity(); }, 0, 6, true},
        {"Widget::setSizeType", [&](int v) { widget->setSizeType(v); }, [&] { return widget->getSizeType(); }, 0, 1,
         true},
        {"Widget::setPositionType", [&](int v) { widget->setPositionType(v); },
         [&] { return widget->getPositionType(); }, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        for (int v = c.first; v <= c.last; ++v) {
            EXPECT_TRUE(basalt::test::loggedLines([&] { c.set(v); }).empty()) << v;
            // For the list's gravity only the silence is checked in this loop, because the item's
            // number need not equal the list's.
            if (c.stateIsTheValue) {
                EXPECT_EQ(c.state(), v);
            }
        }
        // The nearest numbers on either side of the range, then the extremes of int. For a
        // clipping type, 0 to 1, these are 2, -1, INT_MIN and INT_MAX.
        for (int bad : {c.last + 1, c.first - 1, INT_MIN, INT_MAX}) {
            // Starts each bad number from a known good state, so a state left by the previous one
            // cannot pass for this one's. 1 lies inside the range of every row, the narrowest
            // being 0 to 1. The call is made outside the capture, so it adds nothing to the count
            // below.
            c.set(1);
            const auto lines = basalt::test::loggedLines([&] { c.set(bad); });
            ASSERT_EQ(lines.size(), 1u) << bad;
            EXPECT_NE(lines[0].find(c.call), std::string::npos) << lines[0];
            // The brackets make the match exact: for 4 the line must hold "(4)", which neither
            // "(14)" nor "(42)" would satisfy.
            EXPECT_NE(lines[0].find("(" + std::to_string(bad) + ")"), std::string::npos) << lines[0];
            EXPECT_EQ(c.state(), c.stateIsTheValue ? bad : c.shownForUnknown) << bad;
        }
    }

    // A kept number moves nothing when the parent lays its children out:
    // the child keeps its size and position, as with no gravity.
    for (int bad : {7, -1, INT_MIN, INT_MAX}) {
        // 7 is one past the highest gravity the parameter names, 6, and is outside the two-valued
        // size and position types as well, so one number serves all three setters below.
        SCOPED_TRACE(bad);
        ui::Layout* parent = ui::Layout::create();
        parent->setSize(CCSizeMake(100, 80));
        parent->setLayoutType(ui::LAYOUT_LINEAR_HORIZONTAL);
        ui::Widget* child = ui::Widget::create();
        // Lets the 10 x 20 set next stand, instead of the widget taking the size of its content.
        child->ignoreContentAdaptWithSize(false);
        child->setSize(CCSizeMake(10, 20));
        child->setPosition(ccp(3, 4));
        // The percentages are there to show up if a kept type were read as a percentage: half of
        // the 100 x 80 parent would make the child 50 x 40 and put it at (50, 40), far from what
        // is checked below.
        child->setSizePercent(ccp(0.5f, 0.5f));
        child->setPositionPercent(ccp(0.5f, 0.5f));
        ui::LinearLayoutParameter* linear = ui::LinearLayoutParameter::create();
        // The lines these three setters log were checked above; capturing them here only keeps
        // them out of the output.
        basalt::test::loggedLines([&] {
            linear->setGravity(bad);
            child->setSizeType(bad);
            child->setPositionType(bad);
        });
        child->setLayoutParameter(linear);
        parent->addChild(child);
        parent->onEnter();
        // The child settles its own size and position before the parent places it, since the row
        // is laid out from the children's sizes.
        child->updateSizeAndPosition();
        parent->doLayout();
        // The horizontal row is a named layout type, so the parent does place the child, and (3,
        // 4) gives way. With the anchor in the middle, x is 0 + 10 / 2 = 5 and y is 80 - 20 / 2 =
        // 70. The size stays as set, since the kept size type is not taken for a percentage.
        EXPECT_TRUE(child->getSize().equals(CCSizeMake(10, 20)));
        EXPECT_FLOAT_EQ(child->getPosition().x, 5);   // left edge at 0, anchor in the middle
        EXPECT_FLOAT_EQ(child->getPosition().y, 70);  // top edge at the top, as with no gravity
        parent->onExit();
    }
    CCPoolManager::sharedPoolManager()->pop();
}

namespace {

// A renderer node that counts the times it is drawn.
class CountedNode : public CCNode
{
public:
    static CountedNode* create()
    {
        CountedNode* node = new CountedNode();
        node->init();
        node->autorelease();
        return node;
    }
    void visit() override
    {
        // Counts first and then draws as any node does. A parent that skips its children never
        // gets here, so an unchanged count means that nothing was drawn.
        ++visits;
        CCNode::visit();
    }
    int visits = 0;
};

// Draws node, which says nothing as it does.
void drawQuietly(CCNode* node)
{
    // An EXPECT inside a helper records a failure and lets the caller go on; the SCOPED_TRACE of
    // the calling loop tells which reader and which number it was.
    EXPECT_TRUE(basalt::test::loggedLines([node] { node->visit(); }).empty());
}

}  // namespace

// What reads a numbered choice kept as given takes it for no choice and
// comes to no harm: a layout places none of its children, shows no
// background colour and, clipping, draws nothing; a scroll view does not
// move; a label or text field renders its text empty, and renders it
// again once given an alignment it names.
TEST(PartCalls, AKeptNumberedChoiceIsReadAsNoChoice)
{
    basalt::test::prepare2DProjection();
    CCPoolManager::sharedPoolManager()->push();
    // Runs a setter and drops the lines it logs; the wording and the count are the business of the
    // test before this one.
    auto quietly = [](const std::function<void()>& f) { basalt::test::loggedLines(f); };
    // A text widget's renderer shows its text, or nothing.
    auto textShown = [](CCNode* renderer) { return renderer->getContentSize().width > 0; };
    const struct
    {
        const char* reader;
        // The first named number is 0 in every row, so the loop at the end can use -1 as the
        // number just below.
        int last;  // the last number the setter names
        std::function<void(int)> check;
    } cases[] = {
        {"a layout type", ui::LAYOUT_RELATIVE,
         [&](int bad) {
             // Each check builds its own widgets, so nothing that one bad number leaves behind
             // reaches the next.
             ui::Layout* layout = ui::Layout::create();
             layout->setSize(CCSizeMake(100, 80));
             layout->setLayoutType(ui::LAYOUT_LINEAR_VERTICAL);
             ui::Widget* child = ui::Widget::create();
             child->ignoreContentAdaptWithSize(false);
             child->setSize(CCSizeMake(10, 20));
             layout->addChild(child);
             // The child is moved by hand after it was added, so a parent that still placed its
             // children would overwrite (3, 4) and be found out.
             child->setPosition(ccp(3, 4));
             quietly([&] { layout->setLayoutType(bad); });
             drawQuietly(layout);
             EXPECT_TRUE(child->getPosition().equals(ccp(3, 4)));
             // The counter-check: with a named type again, drawing has to move the child. Without
             // it, a layout that never placed anything during drawing would pass the check above.
             layout->setLayoutType(ui::LAYOUT_LINEAR_VERTICAL);
             drawQuietly(layout);
             EXPECT_FALSE(child->getPosition().equals(ccp(3, 4))) << "placed again in a column";
         }},
        {"a background colour type", ui::LAYOUT_COLOR_GRADIENT,
         [&](int bad) {
             ui::Layout* layout = ui::Layout::create();
             layout->setSize(CCSizeMake(100, 80));
             // Starts from each type that has a background layer of its own, so that both the
             // solid and the gradient layer are seen to go when the kept number arrives.
             for (int shown : {ui::LAYOUT_COLOR_SOLID, ui::LAYOUT_COLOR_GRADIENT}) {
                 layout->setBackGroundColorType(shown);
                 quietly([&] { layout->setBackGroundColorType(bad); });
                 EXPECT_EQ(layout->getBackGroundColorLayer(), nullptr) << shown;
                 EXPECT_EQ(layout->getBackGroundGradientLayer(), nullptr) << shown;
                 // These setters run while there is neither layer to colour, so they must manage
                 // with storing their values.
                 layout->setBackGroundColorOpacity(100);
                 layout->setBackGroundColor(ccc3(1, 2, 3));
                 layout->setBackGroundColor(ccc3(1, 2, 3), ccc3(4, 5, 6));
                 layout->setBackGroundColorVector(ccp(1, 0));
                 drawQuietly(layout);
             }
             // The opacity of 100 was set while no layer existed. Finding it on the new layer
             // shows that the setter stored it for later.
             layout->setBackGroundColorType(ui::LAYOUT_COLOR_SOLID);
             ASSERT_NE(layout->getBackGroundColorLayer(), nullptr);
             EXPECT_EQ(layout->getBackGroundColorLayer()->getOpacity(), 100);
         }},
        {"a clipping type", ui::LAYOUT_CLIPPING_SCISSOR,
         [&](int bad) {
             ui::Layout* layout = ui::Layout::create();
             layout->setSize(CCSizeMake(100, 80));
             CountedNode* drawn = CountedNode::create();
             // Added as a bare node rather than as a child widget, so that its visits tell whether
             // the layout draws its contents.
             layout->addNode(drawn);
             ui::Layout* inner = ui::Layout::create();
             inner->setSize(CCSizeMake(50, 40));
             inner->setClippingEnabled(true);
             inner->setClippingType(ui::LAYOUT_CLIPPING_SCISSOR);
             layout->addChild(inner);
             layout->setClippingEnabled(true);
             quietly([&] { layout->setClippingType(bad); });
             EXPECT_TRUE(layout->isClippingEnabled());
             EXPECT_EQ(layout->getClippingStencil(), nullptr);
             // The inner layout clips by a named type inside a parent whose type is a kept number;
             // its rectangle must still come out as its own 50 x 40 at the origin.
             EXPECT_TRUE(inner->getClippingRect().equals(CCRectMake(0, 0, 50, 40)));
             drawQuietly(layout);
             EXPECT_EQ(drawn->visits, 0);
             // The same layout draws the node once clipping is off, so it was the clipping that
             // held it back before. The kept type does no harm while clipping is disabled.
             layout->setClippingEnabled(false);
             drawQuietly(layout);
             EXPECT_EQ(drawn->visits, 1);
             layout->setClippingEnabled(true);
             layout->setClippingType(ui::LAYOUT_CLIPPING_STENCIL);
             EXPECT_NE(layout->getClippingStencil(), nullptr);
         }},
        {"a scroll direction", ui::SCROLLVIEW_DIR_BOTH,
         [&](int bad) {
             ui::ScrollView* scroll = ui::ScrollView::create();
             scroll->setSize(CCSizeMake(100, 100));
             // An inner container of 200 x 200 in a view of 100 x 100 leaves room to scroll both
             // ways, so a container that stays put does so because of the direction and not for
             // want of room.
             scroll->setInnerContainerSize(CCSizeMake(200, 200));
             quietly([&] { scroll->setDirection(bad); });
             // A copy, not a reference: the comparison below needs the place from before the
             // moves.
             const CCPoint at = scroll->getInnerContainer()->getPosition();
             // Up and to the left, which every direction but none follows.
             scroll->scrollChildren(-20, 20);
             // Growing the container is a second way to shift it, besides scrolling, and must
             // leave it in place too.
             scroll->setInnerContainerSize(CCSizeMake(300, 300));
             EXPECT_TRUE(scroll->getInnerContainer()->getPosition().equals(at));
             drawQuietly(scroll);
         }},
        {"a label's horizontal alignment", kCCTextAlignmentRight,
         [&](int bad) {
             // The label is tried both sizing itself to its text and held to a given size, since
             // its renderer is measured differently in the two cases.
             for (bool adapts : {true, false}) {
                 ui::Label* label = ui::Label::create();
                 label->setText("Ab");
                 label->ignoreContentAdaptWithSize(adapts);
                 label->setSize(CCSizeMake(50, 20));
                 quietly([&] { label->setTextHorizontalAlignment(bad); });
                 EXPECT_FALSE(textShown(label->getVirtualRenderer())) << adapts;
                 drawQuietly(label);
                 // Only the alignment is given again, not the text, so "Ab" coming back shows that
                 // the label kept it while its renderer was empty.
                 label->setTextHorizontalAlignment(kCCTextAlignmentCenter);
                 EXPECT_TRUE(textShown(label->getVirtualRenderer())) << adapts;
             }
         }},
        {"a label's vertical alignment", kCCVerticalTextAlignmentBottom,
         [&](int bad) {
             // The same two ways of sizing as for the horizontal alignment, which is left alone
             // here so that only the vertical one can empty the renderer.
             for (bool adapts : {true, false}) {
                 ui::Label* label = ui::Label::create();
                 label->setText("Ab");
                 label->ignoreContentAdaptWithSize(adapts);
                 label->setSize(CCSizeMake(50, 20));
                 quietly([&] { label->setTextVerticalAlignment(bad); });
                 EXPECT_FALSE(textShown(label->getVirtualRenderer())) << adapts;
                 drawQuietly(label);
                 label->setTextVerticalAlignment(kCCVerticalTextAlignmentCenter);
                 EXPECT_TRUE(textShown(label->getVirtualRenderer())) << adapts;
             }
         }},
        {"a text field's alignments", kCCTextAlignmentRight,
         [&](int bad) {
             ui::TextField* field = ui::TextField::create();
             field->setText("Ab");
             quietly([&] { field->setTextHorizontalAlignment(bad); });
             EXPECT_FALSE(textShown(field->getTextFieldRenderer()));
             drawQuietly(field);
             // The horizontal alignment is put right before the vertical one is spoiled. Otherwise
             // the empty text further down could still be the fault of the first and would say
             // nothing about the second.
             field->setTextHorizontalAlignment(kCCTextAlignmentCenter);
             EXPECT_TRUE(textShown(field->getTextFieldRenderer()));
             quietly([&] { field->setTextVerticalAlignment(bad); });
             EXPECT_FALSE(textShown(field->getTextFieldRenderer()));
             drawQuietly(field);
             field->setTextVerticalAlignment(kCCVerticalTextAlignmentCenter);
             EXPECT_TRUE(textShown(field->getTextFieldRenderer()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        // One past the last named number, one below the first, and the extremes of int.
        for (int bad : {c.last + 1, -1, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(bad);
            c.check(bad);
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
}

namespace {

std::string sizeText(const CCSize& size)
{
    // Cuts each side to a whole number, so 4.0 by 2.0 gives "4x2" and a widget with no image gives
    // "0x0". As text, a mismatch prints readably.
    return std::to_string((int)size.width) + "x" + std::to_string((int)size.height);
}

}  // namespace

// An image source other than a file (0) or a frame (1) is said in one line
// by every image loader, the loaders of several images at once included;
// the loader stores the name and the source and loads nothing, the widget
// showing the image it showed, and a copy, loading what was stored, shows
// none. A loader given no name says nothing and stores nothing.
TEST(PartCalls, AnImageSourceOutsideItsValuesIsSaidAndLoadsNothing)
{
    basalt::test::prepare2DProjection();
    CCPoolManager::sharedPoolManager()->push();
    basalt::test::TempDir dir;
    // The two pictures differ in size so that the size alone tells which one is shown: 4x2 is
    // a.png, 8x6 is b.png and 0x0 is none.
    ASSERT_TRUE(writePicture(dir.file("a.png"), 4, 2));
    ASSERT_TRUE(writePicture(dir.file("b.png"), 8, 6));
    const std::string a = dir.file("a.png");
    const std::string b = dir.file("b.png");

    const struct
    {
        const char* call;
        // The functions of a row belong together: `load` and `shown` cast without checking to the
        // class that `make` creates, so pairing them with another row's widget would be undefined
        // behaviour.
        std::function<ui::Widget*()> make;
        std::function<void(ui::Widget*, const char*, int)> load;
        std::function<CCSize(ui::Widget*)> shown;
    } cases[] = {
        {"Layout::setBackGroundImage", [] { return ui::Layout::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::Layout*>(w)->setBackGroundImage(f, t); },
         [](ui::Widget* w) { return static_cast<ui::Layout*>(w)->getBackGroundImageTextureSize(); }},
        {"Button::loadTextures", [] { return ui::Button::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::Button*>(w)->loadTextures(f, f, f, t); },
         [](ui::Widget* w) { return static_cast<ui::Button*>(w)->getPressedRenderer()->getContentSize(); }},
        {"Button::loadTextureNormal", [] { return ui::Button::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::Button*>(w)->loadTextureNormal(f, t); },
         [](ui::Widget* w) { return static_cast<ui::Button*>(w)->getNormalRenderer()->getContentSize(); }},
        {"CheckBox::loadTextures", [] { return ui::CheckBox::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::CheckBox*>(w)->loadTextures(f, f, f, f, f, t); },
         [](ui::Widget* w) { return static_cast<ui::CheckBox*>(w)->renderer(ui::CheckBox::kCross)->getContentSize(); }},
        {"CheckBox::loadTextureFrontCross", [] { return ui::CheckBox::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::CheckBox*>(w)->loadTextureFrontCross(f, t); },
         [](ui::Widget* w) { return static_cast<ui::CheckBox*>(w)->renderer(ui::CheckBox::kCross)->getContentSize(); }},
        {"ImageView::loadTexture", [] { return ui::ImageView::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::ImageView*>(w)->loadTexture(f, t); },
         [](ui::Widget* w) { return w->getContentSize(); }},
        {"Slider::loadBarTexture", [] { return ui::Slider::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::Slider*>(w)->loadBarTexture(f, t); },
         [](ui::Widget* w) { return w->getVirtualRenderer()->getContentSize(); }},
        {"Slider::loadSlidBallTextures", [] { return ui::Slider::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::Slider*>(w)->loadSlidBallTextures(f, f, f, t); },
         [](ui::Widget* w) {
             // The ball node only holds the images, so the size is taken from its first child.
             CCNode* ball = static_cast<ui::Slider*>(w)->getBallNode();
             return static_cast<CCNode*>(ball->getChildren()->objectAtIndex(0))->getContentSize();
         }},
        {"LoadingBar::loadTexture", [] { return ui::LoadingBar::create(); },
         [](ui::Widget* w, const char* f, int t) { static_cast<ui::LoadingBar*>(w)->loadTexture(f, t); },
         [](ui::Widget* w) { return w->getContentSize(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ui::Widget* widget = c.make();
        c.load(widget, a.c_str(), 0);
        // An ASSERT, since everything after compares with this starting image and would mean
        // nothing without it.
        ASSERT_EQ(sizeText(c.shown(widget)), "4x2");
        for (int bad : {2, -1, INT_MAX}) {
            // Restores a good stored name and source. The round before left b.png with a bad
            // source stored, and without this the copy made two lines below would load that and
            // show "0x0".
            c.load(widget, a.c_str(), 0);
            EXPECT_TRUE(basalt::test::loggedLines([&] { c.load(widget, "", bad); }).empty()) << bad;
            // A copy loads what is stored, so "4x2" shows that the empty name replaced neither the
            // stored name nor the stored source.
            EXPECT_EQ(sizeText(c.shown(widget->clone())), "4x2") << bad;
            const auto lines = basalt::test::loggedLines([&] { c.load(widget, b.c_str(), bad); });
            // One line for the call, not one for each image: the check box passes five names here
            // and still has to log once.
            ASSERT_EQ(lines.size(), 1u) << bad;
            EXPECT_NE(lines[0].find(c.call), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("(" + std::to_string(bad) + ")"), std::string::npos) << lines[0];
            // Still a.png: neither b.png's 8x6 nor an emptied renderer.
            EXPECT_EQ(sizeText(c.shown(widget)), "4x2") << bad;
            ui::Widget* copy = nullptr;
            // Cloning loads the stored bad source and may log in turn; those lines are not the
            // subject, so they are dropped.
            basalt::test::loggedLines([&] { copy = widget->clone(); });
            EXPECT_EQ(sizeText(c.shown(copy)), "0x0") << bad;
        }
    }
    CCPoolManager::sharedPoolManager()->pop();
}

namespace {

// A node whose own visit moves what it draws with the matrix stack; its
// draw records the model-view translation it is drawn with.
class Shifted : public CCNode
{
public:
    void visit() override
    {
        // This replaces CCNode's visit altogether, so the node's own transform and children play
        // no part. The push and the pop must pair up, or the shift of (10, 20) would carry over to
        // whatever is drawn next.
        kmGLPushMatrix();
        kmGLTranslatef(10, 20, 0);
        draw();
        kmGLPopMatrix();
    }
    void draw() override
    {
        kmMat4 m;
        kmGLGetMatrix(KM_GL_MODELVIEW, &m);
        // The matrix is stored column by column, so elements 12 and 13 are the x and y of its
        // translation.
        drawnAt = CCPoint(m.mat[12], m.mat[13]);
    }
    CCPoint drawnAt;
};

}  // namespace

TEST(PartCalls, ANodesOwnVisitMovesItsDrawingWithTheMatrixStack)
{
    // Push, load and multiply act on the stack chosen here, and Shifted::visit() chooses none
    // itself; its draw() reads the model-view matrix, so that has to be the current stack.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmMat4 start;
    kmMat4Translation(&start, 1, 2, 0);
    // Starts from (1, 2) rather than from the identity, so the test sees the node's shift added to
    // what was there: 1 + 10 = 11 and 2 + 20 = 22.
    kmGLMultMatrix(&start);

    Shifted node;
    node.visit();
    EXPECT_FLOAT_EQ(node.drawnAt.x, 11);
    EXPECT_FLOAT_EQ(node.drawnAt.y, 22);
    kmMat4 after;
    // The pop inside visit() must bring back (1, 2); 11 and 22 here would mean that the node's
    // shift had leaked out.
    kmGLGetMatrix(KM_GL_MODELVIEW, &after);
    EXPECT_FLOAT_EQ(after.mat[12], 1);
    EXPECT_FLOAT_EQ(after.mat[13], 2);
    kmGLPopMatrix();
}

TEST(PartCalls, SupportFunctions)
{
    // The smallest power of two that is not below the input: 3 gives 4, 1000 gives 1024, and 1025
    // goes on to 2048. A power of two comes back unchanged, even the top bit of a 32-bit number,
    // and 0 stays 0.
    const struct
    {
        unsigned long in;
        unsigned long pot;
    } pots[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {1025, 2048}, {1ul << 31, 1ul << 31}};
    for (const auto& c : pots) EXPECT_EQ(ccNextPOT(c.in), c.pot) << c.in;

    const struct
    {
        // A line break inside the text is skipped, and two padding signs leave a single byte. One
        // lone character carries six bits, too few for a byte, and is refused, as is the empty
        // text.
        const char* in;
        const char* out;  // null: refused
    } texts[] = {{"aGVsbG8=", "hello"}, {"aGVs\nbG8=", "hello"}, {"YQ==", "a"}, {"Y", nullptr}, {"", nullptr}};
    for (const auto& c : texts) {
        unsigned char* out = nullptr;
        int length = base64Decode(reinterpret_cast<const unsigned char*>(c.in), std::strlen(c.in), &out);
        if (!c.out) {
            EXPECT_EQ(length, 0) << c.in;
            EXPECT_EQ(out, nullptr) << c.in;
            continue;
        }
        ASSERT_NE(out, nullptr) << c.in;
        // Built from the returned length, so the check does not depend on the decoded bytes ending
        // in a zero.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), length), c.out);
        // The decoder's buffer passes to the caller, who frees it with delete[]; a refused text
        // has left the pointer null and there is nothing to free.
        delete[] out;
    }

    const struct
    {
        const char* utf8;
        // A code point above 0xFFFF takes two units. The four-byte row is 0x1F600: less 0x10000 it
        // is 0xF600, whose upper ten bits, 0x3D, give 0xD83D and whose lower ten, 0x200, give
        // 0xDE00. The last row spells zero in two bytes where one would do, which UTF-8 forbids.
        std::vector<unsigned short> units;  // empty with valid false: refused
        bool valid;
    } utf[] = {{"", {}, true},
               {"A", {0x41}, true},
               {"\xC3\xA9", {0xE9}, true},
               {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, true},
               {"\xC0\x80", {}, false}};
    for (const auto& c : utf) {
        // Starts at -1 so that the empty string, whose length is 0, shows whether the call wrote
        // the length at all.
        int length = -1;
        unsigned short* units = cc_utf16_from_utf8(c.utf8, &length);
        if (!c.valid) {
            EXPECT_EQ(units, nullptr) << c.utf8;
            continue;
        }
        ASSERT_NE(units, nullptr) << c.utf8;
        EXPECT_EQ(length, (int)c.units.size()) << c.utf8;
        // cc_wcslen gets no length, so agreeing with the count also shows that the units end in a
        // zero.
        EXPECT_EQ(cc_wcslen(units), (int)c.units.size()) << c.utf8;
        EXPECT_EQ(std::vector<unsigned short>(units, units + cc_wcslen(units)), c.units) << c.utf8;
        delete[] units;
    }

    // AB along x from the origin, 2 long; where CD's line crosses it.
    const struct
    {
        float ax, ay, bx, by, cx, cy, dx, dy;
        bool crosses;
        // The crossing as a fraction of AB, from 0 at A to 1 at B: with AB 2 long, x = 1 gives 0.5
        // and x = 3 gives 1.5. A crossing beyond B still counts, for both are taken as lines
        // without ends. Parallel lines do not cross, and neither does a line whose two points
        // coincide.
        float t;
    } lines[] = {{0, 0, 2, 0, 1, -1, 1, 1, true, 0.5f}, {0, 0, 2, 0, 3, -1, 3, 1, true, 1.5f},
                 {0, 0, 2, 0, 0, 1, 2, 1, false, 0},    {0, 0, 0, 0, 1, -1, 1, 1, false, 0},
                 {0, 0, 2, 0, 1, 1, 1, 1, false, 0},    {0, 0, 0, 2, -1, 1, 1, 1, true, 0.5f}};
    for (const auto& c : lines) {
        float t = -1;
        EXPECT_EQ(ccVertexLineIntersect(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, &t), c.crosses);
        // `t` is compared only where there is a crossing; for the other rows the test leaves open
        // what it holds.
        if (c.crosses) {
            EXPECT_NEAR(t, c.t, 1e-5f);
        }
    }
}

TEST(PartCalls, InflatersArePlainFunctions)
{
    std::string text;
    for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
    // compress() takes the buffer's size in packedLength and gives back the bytes it used, so the
    // vector starts at the worst case and is trimmed afterwards. Left untrimmed, its tail would be
    // handed to the inflaters as data.
    uLongf packedLength = compressBound(text.size());
    std::vector<unsigned char> packed(packedLength);
    ASSERT_EQ(compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
    packed.resize(packedLength);

    unsigned char* out = nullptr;
    ASSERT_EQ(ccInflateMemory(packed.data(), packed.size(), &out), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), text.size()), text);
    delete[] out;
    // The hint is a guess at the unpacked size and must not change the result. The text is 4390
    // bytes long, so 1 and 64 are too small, the third is exact, and 1 << 20 is far too large.
    for (unsigned int hint : {1u, 64u, (unsigned int)text.size(), 1u << 20}) {
        ASSERT_EQ(ccInflateMemoryWithHint(packed.data(), packed.size(), &out, hint), text.size()) << hint;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), text.size()), text) << hint;
        delete[] out;
    }
    // Three bytes are a stream cut short. `out` still holds the address freed in the last round,
    // so finding it null shows that a failed call clears it.
    EXPECT_EQ(ccInflateMemory(packed.data(), 3, &out), 0u);
    EXPECT_EQ(out, nullptr);

    basalt::test::TempDir dir;
    const std::string gz = dir.file("text.gz");
    gzFile file = gzopen(gz.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, text.data(), text.size()), (int)text.size());
    // Closing writes out what zlib still buffers, so the file is complete only after this line and
    // must not be read before it.
    gzclose(file);
    ASSERT_EQ(ccInflateGZipFile(gz.c_str(), &out), (int)text.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), text.size()), text);
    // The file inflaters' buffers are released with free(), the memory inflaters' above with
    // delete[]; the two must not be mixed.
    std::free(out);

    // The unpacked size goes into the last four of the 16 header bytes, highest byte first: 4390
    // is 0x1126, so they are 0, 0, 0x11 and 0x26.
    const unsigned int n = text.size();
    std::vector<unsigned char> ccz = {'C',
                                      'C',
                                      'Z',
                                      '!',
                                      0,
                                      0,
                                      0,
                                      2,
                                      0,
                                      0,
                                      0,
                                      0,
                                      (unsigned char)(n >> 24),
                                      (unsigned char)(n >> 16),
                                      (unsigned char)(n >> 8),
                                      (unsigned char)n};
    // Room for the whole file first: at -O3, GCC 12 takes the insert that
    // grows the vector for a copy past its 16 bytes (-Warray-bounds).
    ccz.reserve(ccz.size() + packed.size());
    // The zlib stream used above follows the header directly.
    ccz.insert(ccz.end(), packed.begin(), packed.end());
    ASSERT_TRUE(basalt::test::writeBytes(dir.file("text.ccz"), ccz));
    ASSERT_EQ(ccInflateCCZFile(dir.file("text.ccz").c_str(), &out), (int)text.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), text.size()), text);
    std::free(out);
    // A file that is not there gives -1, not 0, and again clears the pointer, which until then
    // held the address just freed.
    EXPECT_EQ(ccInflateCCZFile(dir.file("none.ccz").c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
}

namespace {

class FieldListener : public CCObject
{
public:
    // The parameters must match what textfieldeventselector casts to, since the field calls back
    // through that type. The events are kept in order, so the test can compare the whole list.
    void onEvent(CCObject*, ui::TextFieldEventType type) { events.push_back(type); }
    std::vector<ui::TextFieldEventType> events;
};

}  // namespace

// A game's own helper under a plain name, beside `using namespace basalt`:
// the engine's free helpers carry its prefix, so the game's calls reach its
// own function and compile without qualification.
unsigned char low8(int value)
{
    // Gives the second byte, bits 8 to 15: 0x1234 gives 0x12, and 300, which is 256 + 44, gives 1.
    // The cast drops everything above those bits.
    return static_cast<unsigned char>(value >> 8);
}

TEST(PartCalls, AGamesOwnPlainNamesDoNotClashWithTheEngines)
{
    // value, the game's low8 (its second byte), the engine's wrapped channel
    const int cases[][3] = {{0x1234, 0x12, 0x34}, {256, 1, 0}, {-1, 0xff, 0xff}, {300, 1, 44}, {255, 0, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(low8(c[0]), c[1]);
        // Wrapping keeps the lowest byte, so 300 becomes 44 and 256 becomes 0, while clamping
        // stops at the ends, so 300 becomes 255 and -1 becomes 0. The values other than 255 give a
        // different result under each of the two.
        EXPECT_EQ(ccWrapToChannel(c[0]), c[2]);
        EXPECT_EQ(ccClampToChannel(c[0]), c[0] < 0 ? 0 : c[0] > 255 ? 255 : c[0]);
    }
}

TEST(PartCalls, TextFieldEventsCarryTheirType)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCPoolManager::sharedPoolManager()->push();
    // A local object outside the pool, so it is still there when the pop below lets go of the
    // field that was given its address.
    FieldListener listener;
    ui::TextField* field = ui::TextField::create();
    field->addEventListenerTextField(&listener, textfieldeventselector(FieldListener::onEvent));
    field->getTextFieldRenderer()->setAttachWithIME(true);
    // Attaching the renderer only marks it; the field notices the mark when it is updated and then
    // sends the event, so no real keyboard is needed.
    field->update(0);
    EXPECT_EQ(listener.events, std::vector<ui::TextFieldEventType>{ui::TEXTFIELD_EVENT_ATTACH_WITH_IME});
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(PartCalls, AnArmaturePlaysByIndexThroughItsOwnHeader)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCPoolManager::sharedPoolManager()->push();
    basalt::test::TempDir dir;
    ASSERT_TRUE(basalt::test::writeText(dir.file("walker.json"),
                                        R"({"armature_data": [{"name": "walker", "bone_data": [{"name": "body"}]}],
            "animation_data": [{"name": "walker", "mov_data": [
              {"name": "idle", "dr": 2, "lp": true, "mov_bone_data": [{"name": "body", "frame_data": [{"fi": 0, "dI": -1}, {"fi": 1, "dI": -1}]}]},
              {"name": "run", "dr": 2, "lp": true, "mov_bone_data": [{"name": "body", "frame_data": [{"fi": 0, "dI": -1}, {"fi": 1, "dI": -1}]}]}]}]})"));
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(dir.file("walker.json").c_str());
    // Looks the data up by the name inside the file, so the file must have been added first. The
    // bone named in each movement has to match the armature's one bone, "body".
    CCArmature* armature = CCArmature::create("walker");
    ASSERT_NE(armature, nullptr);
    // Indices follow the order of the movements in the data: 0 is "idle" and 1 is "run". Playing 1
    // first and then 0 makes both calls change the movement.
    armature->getAnimation()->playWithIndex(1);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "run");
    armature->getAnimation()->playWithIndex(0);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "idle");
    // The data manager is shared by the whole program, so the entry is taken out again, under the
    // same path it was added with.
    CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(dir.file("walker.json").c_str());
    CCPoolManager::sharedPoolManager()->pop();
}

namespace {

// A script engine that records what it is asked to run and drop.
class RecordingEngine : public CCScriptEngineProtocol
{
public:
    struct Run
    {
        int handler;
        float dt;
        // Exact comparison of floats holds here because 0.25 and 0.5 have exact binary forms and
        // are passed on without arithmetic.
        bool operator==(const Run& o) const { return handler == o.handler && dt == o.dt; }
    };
    // The engine writes into vectors that the test owns, so they remain readable whatever becomes
    // of the engine; they must outlive it.
    explicit RecordingEngine(std::vector<Run>* runs, std::vector<int>* removed)
        : m_runs(runs)
        , m_removed(removed)
    {
    }
    void removeScriptObjectByCCObject(CCObject*) override {}
    void removeScriptHandler(int handler) override { m_removed->push_back(handler); }
    int executeSchedule(int handler, float dt, CCNode*) override
    {
        m_runs->push_back({handler, dt});
        return 0;
    }

private:
    std::vector<Run>* m_runs;
    std::vector<int>* m_removed;
};

class ScriptedNode : public CCNode
{
public:
    // Returns a reference to the protected field, so the test can both read it and plant a handler
    // number in it.
    int& updateHandler() { return m_nUpdateScriptHandler; }
};

class ScriptedTimer : public CCTimer
{
public:
    int& handler() { return m_nScriptHandler; }
};

class DirectorFields : public CCDirector
{
public:
    // The member is protected, so it can be named only through the derived class. Its pointer
    // still has CCDirector's type, because that is where it is declared, and so it works on the
    // shared director, which is no DirectorFields.
    static char* CCDirector::*fpsText() { return &DirectorFields::m_pszFPS; }
};

}  // namespace

// The script handler fields start at 0 and stay there with no engine; one
// an engine hands out is run by the update or the timer and dropped when
// the update ends.
TEST(PartCalls, ScriptHandlerFieldsRunOnlyWithAnEngine)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCDirector* director = CCDirector::sharedDirector();
    ASSERT_NE(director->*DirectorFields::fpsText(), nullptr);

    std::vector<RecordingEngine::Run> runs;
    std::vector<int> removed;
    // The round without an engine comes first, before one has been set here, and the other round
    // removes its engine at the end.
    for (bool engine : {false, true}) {
        SCOPED_TRACE(engine ? "with an engine" : "without an engine");
        runs.clear();
        removed.clear();
        if (engine) CCScriptEngineManager::sharedManager()->setScriptEngine(new RecordingEngine(&runs, &removed));

        ScriptedNode* node = new ScriptedNode();
        EXPECT_EQ(node->updateHandler(), 0);
        // Plants a number as if an engine had handed it out. unscheduleUpdate() puts the field
        // back to 0 in both rounds, but only with an engine is 5 also reported as removed.
        node->updateHandler() = 5;
        node->update(0.25f);
        node->unscheduleUpdate();
        EXPECT_EQ(node->updateHandler(), 0);
        node->release();

        ScriptedTimer* timer = new ScriptedTimer();
        // With neither target nor selector, the script handler is the only thing this timer can
        // run.
        timer->initWithTarget(nullptr, nullptr, 0.5f, kCCRepeatForever, 0);
        EXPECT_EQ(timer->handler(), 0);
        timer->handler() = 9;
        // The first update only starts the timer's clock; the second brings it to the interval of
        // 0.5 and fires. That is why a single run of handler 9, with 0.5, is expected below.
        timer->update(0);
        timer->update(0.5f);
        timer->release();

        if (engine) {
            EXPECT_EQ(runs, (std::vector<RecordingEngine::Run>{{5, 0.25f}, {9, 0.5f}}));
            // Only the node's handler is dropped. Releasing the timer reports nothing, so 9 does
            // not appear.
            EXPECT_EQ(removed, std::vector<int>{5});
            CCScriptEngineManager::sharedManager()->removeScriptEngine();
        } else {
            EXPECT_TRUE(runs.empty());
        }
    }
}
