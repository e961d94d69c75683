// Layout files read into widget trees: the version switch, the class and
// reader names, the common widget properties in JSON and in ".csb" (direct
// and staged forms), the tree walk's attach rules, design sizes, custom
// widget classes and damaged files. Every layout is written by the tests,
// most of them in both encodings from one description.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DocTree.h"
#include "LayoutTestSupport.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/WidgetReader.h"
#include "support/CountedResolutions.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// A widget class of the application's own, without a reader of its own.
class TestWidget : public ui::Widget
{
public:
    // The widget comes back autoreleased, so whoever asks for it must attach or retain it before
    // the pool drains. The return type is CCObject because ObjectFactory stores creators for
    // readers as well as widgets under one signature.
    static CCObject* createInstance()
    {
        TestWidget* widget = new TestWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
    // Both custom fields are written by CustomParser::parse and not by a layout reader. They keep
    // their initial values, empty and 0, unless the parse callback was registered and ran.
    std::string customText;
    int customNumber = 0;
};

// A custom subclass of a container: read by the scroll view's reader.
class TestScroller : public ui::ScrollView
{
public:
    // Each subclass needs its own creator: the inherited kind would build the base class, and the
    // tests' dynamic_cast to TestScroller would fail.
    static CCObject* createInstance()
    {
        TestScroller* widget = new TestScroller();
        widget->init();
        widget->autorelease();
        return widget;
    }
};

// A widget class of the application's own with a reader of its own, which
// reads the common keys and then "level" into the widget's tag.
class LevelWidget : public ui::Widget
{
public:
    static CCObject* createInstance()
    {
        LevelWidget* widget = new LevelWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
};

// Derived from LevelWidget and registered only by name: read as one.
class DeepLevelWidget : public LevelWidget
{
public:
    // Hides LevelWidget::createInstance, so the factory entry for this name builds the derived
    // type and not a plain LevelWidget.
    static CCObject* createInstance()
    {
        DeepLevelWidget* widget = new DeepLevelWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
};

// Multiplies "level" by 100 in both encodings so that a tag can be traced to this reader: level 3
// gives tag 300, a value that stands nowhere in the layout itself. The two overrides must stay in
// step, since the same expectations run against JSON and ".csb".
class LevelReader : public WidgetReader
{
public:
    // One instance serves the whole process and is not released. Each call returns the same
    // pointer, which the registration test relies on when it compares this result with what the
    // factory hands out.
    static CCObject* createInstance()
    {
        static LevelReader* instance = new LevelReader();
        return instance;
    }
    void setPropsFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options) override
    {
        // The common pass goes first so that the tag set from "level" is the last one written.
        WidgetReader::setPropsFromJsonDictionary(widget, options);
        widget->setTag(DictionaryHelper::sharedHelper()->getIntValue(options, "level") * 100);
    }
    void setPropsFromBinary(ui::Widget* widget, CsbLoader* loader, CsbNode* node) override
    {
        WidgetReader::setPropsFromBinary(widget, loader, node);
        // Binary attributes arrive as key and value texts, so the node's children are walked and
        // compared by name. Without a "level" child the tag stays as the common pass left it,
        // whereas the JSON override sets the tag on every call.
        forEachChild(loader, node, [&](CsbNode*, const std::string& key, const std::string& value) {
            if (key == "level") widget->setTag(valueToInt(value) * 100);
        });
    }
};

// The type check handed to the factory with LevelWidget's reader. Because dynamic_cast also
// accepts subclasses, a DeepLevelWidget matches here and gets LevelReader without an entry of its
// own.
bool isLevelWidget(CCObject* object)
{
    return dynamic_cast<LevelWidget*>(object) != nullptr;
}

// These file-scope objects register their classes while the program starts, before the first test
// runs, so that layouts can name them. LevelWidget is left out on purpose of this list: its test
// registers it at run time together with its reader.
ObjectFactory::TInfo g_testWidgetType("TestWidget", &TestWidget::createInstance);
ObjectFactory::TInfo g_deepLevelType("DeepLevelWidget", &DeepLevelWidget::createInstance);
ObjectFactory::TInfo g_testScrollerType("TestScroller", &TestScroller::createInstance);

// The parse callback an application registers for its custom class.
class CustomParser : public CCObject
{
public:
    // The signature must match what parseselector casts to: the class name from the file, the
    // created widget and the parsed "customProperty" object.
    void parse(const std::string& classType, CCObject* widget, const rapidjson::Value& custom)
    {
        // Recorded before the type check, so that the test counts each call, even one that came
        // with a widget of another class.
        calls.push_back(classType);
        TestWidget* test = dynamic_cast<TestWidget*>(widget);
        if (!test) return;
        DictionaryHelper* helper = DictionaryHelper::sharedHelper();
        const char* text = helper->getStringValue(custom, "text");
        // A missing or non-text "text" may come back as null, and a std::string must not be
        // assigned from a null pointer, so null becomes the empty string.
        test->customText = text ? text : "";
        test->customNumber = helper->getIntValue(custom, "number");
    }
    std::vector<std::string> calls;
};

// Tests of this fixture run once for each encoding. They pass GetParam() to read(), which writes
// the same description in that form and loads it, and they branch on it only where the two forms
// differ.
class LayoutBothEncodings : public LayoutReaderTest, public ::testing::WithParamInterface<Encoding>
{
};

// The naming function ends the test names in Json or Csb in place of an index, so a failure shows
// at once which encoding broke. The names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Encodings, LayoutBothEncodings, ::testing::Values(Json, Csb),
                         [](const ::testing::TestParamInfo<Encoding>& tested) {
                             return tested.param == Json ? std::string("Json") : std::string("Csb");
                         });

}  // namespace

TEST(GUIReaderTest, VersionTextsGiveTheirIntegers)
{
    struct Case
    {
        const char* text;
        int expected;
    } cases[] = {
        {"1.0.0.0", 1000},
        {"0.2.4.0", 240},
        {"0.2.5.0", 250},
        {"0.3.0.0", 300},
        {"1.2.3.4", 1234},
        {"1.0.0", 0},
        {"10.0.0", 0},
        {"1.2.3", 0},
        {"", 0},
        {"1.2.3.4.5", 1234},
        {"12.a.3.0", 12030},
        // No dots: each part is the rest less its last character.
        {"1234567", 1234567 * 1000 + 123456 * 100 + 12345 * 10 + 1234},
        // Too large for an int: the largest int, not an overflow.
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    GUIReader* reader = GUIReader::shareReader();
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, reader->getVersionInteger(c.text)) << c.text;
    }
    // A null text is a valid argument and reads as version 0, like an empty one.
    EXPECT_EQ(0, reader->getVersionInteger(nullptr));
}

// This mapping works on names alone and creates no widget. Old names are translated first and
// "Reader" is then appended, so "Panel" becomes "Layout" and "LayoutReader". A name outside the
// table passes through, which is why "TestWidget" yields "TestWidgetReader" although no such
// reader is registered; the lookup by widget in the next test covers that case.
TEST(GUIReaderTest, LegacyClassNamesMapToCurrentClassesAndReaders)
{
    WidgetPropertiesReader0300 reader;
    struct Case
    {
        const char* name;
        const char* guiClass;
        const char* readerName;
    } cases[] = {
        {"Panel", "Layout", "LayoutReader"},
        {"TextArea", "Label", "LabelReader"},
        {"TextButton", "Button", "ButtonReader"},
        {"ImageView", "ImageView", "ImageViewReader"},
        {"TestWidget", "TestWidget", "TestWidgetReader"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.guiClass, reader.getGUIClassName(c.name)) << c.name;
        // The explicit std::string selects the overload that works on a class name; the other
        // overload takes a widget and looks at its type.
        EXPECT_EQ(c.readerName, reader.getWidgetReaderClassName(std::string(c.name))) << c.name;
    }
}

// Here the reader is chosen by the widget's type and not its name. TestScroller therefore gets
// "ScrollViewReader", and TestWidget, which matches no more specific class, ends at the common
// "WidgetReader".
TEST_F(LayoutReaderTest, ReaderNameFollowsTheNearestBuiltInClass)
{
    WidgetPropertiesReader0300 reader;
    struct Case
    {
        ui::Widget* widget;
        const char* readerName;
    } cases[] = {
        {ui::Button::create(), "ButtonReader"},
        {ui::CheckBox::create(), "CheckBoxReader"},
        {ui::LabelAtlas::create(), "LabelAtlasReader"},
        {ui::Label::create(), "LabelReader"},
        {ui::ListView::create(), "ListViewReader"},
        {ui::ScrollView::create(), "ScrollViewReader"},
        {static_cast<ui::Widget*>(TestScroller::createInstance()), "ScrollViewReader"},
        {ui::PageView::create(), "PageViewReader"},
        {ui::Layout::create(), "LayoutReader"},
        {static_cast<ui::Widget*>(TestWidget::createInstance()), "WidgetReader"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.readerName, reader.getWidgetReaderClassName(c.widget)) << c.readerName;
    // The cast picks the widget overload. A null widget gives an empty name, which callers can
    // tell from the fallback "WidgetReader".
    EXPECT_EQ("", reader.getWidgetReaderClassName((ui::Widget*)nullptr));

    // "TextArea" is created as a label; a name registered as something
    // other than a widget creates nothing.
    EXPECT_NE(nullptr, dynamic_cast<ui::Label*>(reader.createGUI("TextArea")));
    EXPECT_EQ(nullptr, reader.createGUI("WidgetReader"));
    EXPECT_EQ(nullptr, reader.createGUI("NoSuchClass"));
    // The type check works in the other direction too: asking for a reader under a name that
    // belongs to a widget class gives null and not an object of the wrong kind.
    EXPECT_NE(nullptr, reader.createWidgetReaderProtocol("WidgetReader"));
    EXPECT_EQ(nullptr, reader.createWidgetReaderProtocol("Button"));
}

TEST_F(LayoutReaderTest, DesignSizeIsStoredPerFileAndReplaced)
{
    GUIReader* reader = GUIReader::shareReader();
    // The same file is stored twice with different sizes. The second must replace the first, since
    // a lookup that found the older entry would give 480 by 320.
    reader->storeFileDesignSize("x.json", CCSize(480, 320));
    reader->storeFileDesignSize("x.json", CCSize(640, 960));
    CCSize size = reader->getFileDesignSize("x.json");
    EXPECT_FLOAT_EQ(640, size.width);
    EXPECT_FLOAT_EQ(960, size.height);
    // A file that was not read gives a zero size and no error, so a caller has to treat zero as
    // unknown.
    EXPECT_FLOAT_EQ(0, reader->getFileDesignSize("never-read.json").width);
}

// The common JSON keys, each with what it must do to the widget.
TEST_F(LayoutReaderTest, CommonJsonPropertiesAreApplied)
{
    // Nearly every value differs from the widget's default, so a key that is skipped shows up as a
    // failed expectation. "anchorPointY" and "flipY" are left out to show that one half of a pair
    // can be given without the other.
    Doc tree = widgetNode("", "TestWidget",
                          {num("tag", 7),
                           num("actiontag", 42),
                           num("actionTag", 9),
                           str("name", "hero"),
                           boolean("touchAble", true),
                           num("x", 12),
                           num("y", 34),
                           num("scaleX", 2),
                           num("scaleY", 3),
                           num("rotation", 45),
                           boolean("visible", false),
                           num("ZOrder", 5),
                           num("width", 100),
                           num("height", 50),
                           boolean("ignoreSize", false),
                           num("sizeType", 1),
                           num("positionType", 1),
                           num("sizePercentX", 0.5),
                           num("sizePercentY", 0.25),
                           num("positionPercentX", 0.1),
                           num("positionPercentY", 0.2),
                           num("opacity", 300),
                           num("colorR", 256),
                           num("colorG", -1),
                           num("colorB", 300),
                           num("anchorPointX", 0.2),
                           boolean("flipX", true)});
    ui::Widget* w = read(layoutDoc(tree), Json);
    ASSERT_NE(nullptr, w);
    // The colour keys are the per-widget readers' last step: not applied
    // by the common reader's own pass.
    EXPECT_EQ(255, w->getOpacity());
    // The widget node's second member is its options object. It is parsed here on its own because
    // the colour step takes the options and not the whole widget node.
    rapidjson::Document options;
    options.Parse<0>(toJson(tree.items[1], false).c_str());
    ASSERT_TRUE(options.IsObject());
    WidgetReader::getInstance()->setColorPropsFromJsonDictionary(w, options);
    EXPECT_EQ(7, w->getTag());
    // "actiontag" and "actionTag" differ only in case but go to different places: 42 into the
    // widget's own action tag and 9 into the TimelineActionData kept as its user object. The JSON
    // lookup must therefore stay case sensitive.
    EXPECT_EQ(42, w->getActionTag());
    TimelineActionData* data = dynamic_cast<TimelineActionData*>(w->getUserObject());
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(9, data->getActionTag());
    EXPECT_STREQ("hero", w->getName());
    EXPECT_TRUE(w->isTouchEnabled());
    EXPECT_FLOAT_EQ(12, w->getPosition().x);
    EXPECT_FLOAT_EQ(34, w->getPosition().y);
    EXPECT_FLOAT_EQ(2, w->getScaleX());
    EXPECT_FLOAT_EQ(3, w->getScaleY());
    EXPECT_FLOAT_EQ(45, w->getRotation());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(5, w->getZOrder());
    EXPECT_FLOAT_EQ(100, w->getSize().width);
    EXPECT_EQ(ui::SIZE_PERCENT, w->getSizeType());
    EXPECT_EQ(ui::POSITION_PERCENT, w->getPositionType());
    EXPECT_FLOAT_EQ(0.25f, w->getSizePercent().y);
    EXPECT_FLOAT_EQ(0.2f, w->getPositionPercent().y);
    EXPECT_EQ(44, w->getOpacity());  // low eight bits of 300
    ccColor3B colour = w->getColor();
    // The components wrap and are not clamped: 256 becomes 0, -1 becomes 255, and 300 becomes 300
    // - 256 = 44.
    EXPECT_EQ(0, colour.r);
    EXPECT_EQ(255, colour.g);
    EXPECT_EQ(44, colour.b);
    EXPECT_FLOAT_EQ(0.2f, w->getAnchorPoint().x);
    EXPECT_FLOAT_EQ(0.5f, w->getAnchorPoint().y);  // a plain widget's default
    EXPECT_TRUE(w->isFlipX());
    EXPECT_FALSE(w->isFlipY());
}

TEST_F(LayoutReaderTest, AbsentJsonKeysTakeTheirDefaults)
{
    // "colorB" is missing on purpose: in JSON the colour is applied only when all three components
    // are there.
    Doc tree = widgetNode("", "TestWidget", {num("colorR", 10), num("colorG", 20)});
    ui::Widget* w = read(layoutDoc(tree), Json);
    ASSERT_NE(nullptr, w);
    EXPECT_STREQ("default", w->getName());
    // The user object is attached even when the file has no "actionTag", so code that looks it up
    // can count on finding one that holds 0.
    TimelineActionData* data = dynamic_cast<TimelineActionData*>(w->getUserObject());
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, data->getActionTag());
    EXPECT_TRUE(w->isVisible());  // no "visible": left as it was
    EXPECT_FLOAT_EQ(1, w->getScaleX());
    EXPECT_FLOAT_EQ(0, w->getRotation());
    EXPECT_EQ(255, w->getOpacity());
    EXPECT_EQ(255, w->getColor().r);  // only two of the three components: unchanged
    EXPECT_FLOAT_EQ(0.5f, w->getAnchorPoint().x);
    EXPECT_EQ(nullptr, w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR));
}

TEST_F(LayoutReaderTest, LayoutParametersOfBothKindsAndNone)
{
    // The "type" number chooses the parameter class: 1 gives a linear one and 2 a relative one,
    // each with keys of its own.
    Doc linear = widgetNode(
        "", "TestWidget",
        {obj("layoutParameter", {num("type", 1), num("gravity", 2), num("marginLeft", 3), num("marginTop", 4),
                                 num("marginRight", 5), num("marginDown", 6)})});
    Doc relative = widgetNode("", "TestWidget",
                              {obj("layoutParameter", {num("type", 2), str("relativeName", "me"),
                                                       str("relativeToName", "you"), num("align", 3)})});
    // A margin beside type 0 must not bring a parameter into being: the type alone decides.
    Doc none = widgetNode("", "TestWidget", {obj("layoutParameter", {num("type", 0), num("marginLeft", 3)})});
    // The loop covers both encodings inside one test. The third argument of read() gives the three
    // layouts different names.
    for (Encoding e : {Json, Csb}) {
        ui::Widget* w = read(layoutDoc(linear), e, "linear");
        ASSERT_NE(nullptr, w);
        ui::LinearLayoutParameter* lp = dynamic_cast<ui::LinearLayoutParameter*>(
            w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR));
        ASSERT_NE(nullptr, lp) << e;
        // The file stores gravity and align as plain numbers, so the enums are compared as
        // integers, with no mapping between.
        EXPECT_EQ(2, (int)lp->getGravity());
        EXPECT_FLOAT_EQ(3, lp->getMargin().left);
        EXPECT_FLOAT_EQ(6, lp->getMargin().bottom);

        w = read(layoutDoc(relative), e, "relative");
        ASSERT_NE(nullptr, w);
        ui::RelativeLayoutParameter* rp = dynamic_cast<ui::RelativeLayoutParameter*>(
            w->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE));
        ASSERT_NE(nullptr, rp) << e;
        EXPECT_STREQ("me", rp->getRelativeName());
        EXPECT_STREQ("you", rp->getRelativeToWidgetName());
        EXPECT_EQ(3, (int)rp->getAlign());

        w = read(layoutDoc(none), e, "none");
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(nullptr, w->getLayoutParameter(ui::LAYOUT_PARAMETER_LINEAR)) << e;
        EXPECT_EQ(nullptr, w->getLayoutParameter(ui::LAYOUT_PARAMETER_RELATIVE)) << e;
    }
}

// The direct ".csb" form: each attribute as it comes, "x" alone keeps y.
TEST_F(LayoutReaderTest, CsbDirectFormAppliesAttributesAsTheyCome)
{
    // The second coordinate of each pair comes first: "y" before "x" and "height" before "width".
    // Each attribute is applied when it is met, so the later one must keep the other half: after y
    // = 34, reading x = 12 has to leave (12, 34). An unknown key is passed over without ending the
    // walk.
    Doc tree = widgetNode("", "TestWidget",
                          {boolean("ignoreSize", false), num("tag", 7), str("name", ""), num("y", 34), num("x", 12),
                           num("height", 50), num("width", 100), num("sizePercentY", 0.25), boolean("visible", false),
                           num("rotation", 30), num("ZOrder", -2), str("unknownKey", "ignored")});
    ui::Widget* w = read(layoutDoc(tree), Csb);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(7, w->getTag());
    // An empty name is replaced by "default", the same name a widget gets in JSON when the key is
    // absent.
    EXPECT_STREQ("default", w->getName());
    EXPECT_FLOAT_EQ(12, w->getPosition().x);
    EXPECT_FLOAT_EQ(34, w->getPosition().y);
    EXPECT_FLOAT_EQ(100, w->getSize().width);
    EXPECT_FLOAT_EQ(50, w->getSize().height);
    EXPECT_FLOAT_EQ(0.25f, w->getSizePercent().y);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FLOAT_EQ(30, w->getRotation());
    EXPECT_EQ(-2, w->getZOrder());
}

TEST_P(LayoutBothEncodings, ChildrenAreAttachedInStoredOrderAndUnknownClassesSkipped)
{
    // Four children are listed and three are attached. The unknown class sits in the middle, so
    // the test also shows that the walk goes on with the next sibling and, in ".csb", steps over
    // the whole lost subtree correctly.
    Doc tree = widgetNode(
        "", "Layout", {},
        {widgetNode("", "TestWidget", {str("name", "A")}),
         widgetNode("", "NoSuchClass", {str("name", "lost")}, {widgetNode("", "TestWidget", {str("name", "orphan")})}),
         widgetNode("", "TestWidget", {str("name", "B"), num("ZOrder", -1)}),
         widgetNode("", "TestWidget", {str("name", "C")})});
    ui::Widget* root = read(layoutDoc(tree), GetParam());
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(3u, root->getChildrenCount());
    EXPECT_STREQ("A", child(root, 0)->getName());
    // B has Z order -1 and still follows A: reading keeps the file's order in the children list
    // and only records the Z order on the widget.
    EXPECT_STREQ("B", child(root, 1)->getName());
    EXPECT_STREQ("C", child(root, 2)->getName());
    EXPECT_EQ(-1, child(root, 1)->getZOrder());
    // The child of a widget that could not be created is dropped with it and not moved up to the
    // nearest known parent.
    EXPECT_EQ(nullptr, root->getChildByName("orphan"));
}

TEST_P(LayoutBothEncodings, PagesTakeOnlyContainersAndListsTakeItems)
{
    Doc tree = widgetNode(
        "", "Layout", {},
        {widgetNode("", "PageView", {},
                    {widgetNode("", "Button", {}), widgetNode("", "Layout", {}), widgetNode("", "Panel", {})}),
         widgetNode("", "ListView", {},
                    {widgetNode("", "TestWidget", {str("name", "first")}),
                     widgetNode("", "TestWidget", {str("name", "second")})})});
    ui::Widget* root = read(layoutDoc(tree), GetParam());
    ASSERT_NE(nullptr, root);
    ui::PageView* pages = dynamic_cast<ui::PageView*>(child(root, 0));
    ASSERT_NE(nullptr, pages);
    // Three children are offered. The Button is refused as a page; the Layout and the Panel, which
    // is created as a Layout, are taken, which makes two.
    EXPECT_EQ(2u, pages->getPages()->count());
    // A list view's entries are checked through getItems(), as they have to arrive as items for
    // the list to arrange them, and in the stored order.
    ui::ListView* list = dynamic_cast<ui::ListView*>(child(root, 1));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2u, list->getItems()->count());
    EXPECT_STREQ("first", static_cast<ui::Widget*>(list->getItems()->objectAtIndex(0))->getName());
}

// The sheets a layout lists are known by their files: one listed under
// several spellings is read once and its picture decoded once. Past the
// layout's picture bound the rest are refused in one line naming the layout
// and the bound, and the layout still reads.
TEST_P(LayoutBothEncodings, ListedSheetsAreKnownByTheirFilesAndBounded)
{
    // The folder must exist before the pictures are written into it. The return value is not
    // needed, because the asserted writes below fail if it could not be made.
    mkdir(dir.file("sheets").c_str(), 0700);
    for (const std::string name : {"ui", "more", "third"}) {
        ASSERT_TRUE(writePNG(dir.file("sheets/" + name + ".png"), 2, 2, solid(2, 2, 9, 9, 9, 255)));
        // Each sheet holds a single frame called after the sheet, such as "ui-frame", so a loaded
        // frame shows which sheet was read. The metadata names no picture, so the sheet's picture
        // has to be found from its own name: "ui.plist" goes with "ui.png".
        ASSERT_TRUE(writeText(dir.file("sheets/" + name + ".plist"),
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>frames</key><dict><key>" +
                                  name +
                                  "-frame</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
                                  "<string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict></dict>"
                                  "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict>"
                                  "</plist>\n"));
    }
    // Both caches are shared by the whole process. They are emptied first so that the picture
    // count and the frames found below come from this layout alone.
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    textures->removeAllTextures();
    std::vector<Doc> listed;
    // The first four entries are one file in four spellings, then come two more files. With a
    // bound of 2, "ui" and "more" fit and "third" is refused. If spellings were counted as
    // separate pictures, the bound would already be used up before "more".
    for (const char* sheet : {"sheets/ui.plist", "sheets/./ui.plist", "sheets/../sheets/ui.plist", "./sheets//ui.plist",
                              "sheets/more.plist", "sheets/third.plist"}) {
        listed.push_back(str("", sheet));
    }
    Doc layout = layoutDoc(widgetNode("", "Panel", {}),
                           {num("designWidth", 480), num("designHeight", 320), arr("textures", std::move(listed))});

    // Only the number of pictures is lowered. The byte bound stays at its maximum, so a refusal
    // can only come from the count.
    CCPictureBudget::setBounds(2, CCPictureBudget::kMaxDecodedBytes);
    ui::Widget* root = nullptr;
    std::vector<std::string> lines = loggedLines([&] { root = read(layout, GetParam()); });
    // The bounds apply to the whole process, so they go back right after the read and before the
    // first ASSERT, which could leave the test early and let the bound of 2 reach later tests.
    CCPictureBudget::restoreBounds();
    EXPECT_NE(root, nullptr);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(lastPath), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("at most 2 pictures"), std::string::npos) << lines[0];
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    EXPECT_NE(frames->spriteFrameByName("ui-frame"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("more-frame"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("third-frame"), nullptr);
    // One texture for the four spellings of "ui" and one for "more"; the refused sheet has left no
    // picture behind.
    EXPECT_EQ(textures->count(), 2u);
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    textures->removeAllTextures();
}

// A layout whose image widgets name one picture, however that name is
// spelled, asks the file system what it names once per read (the names are
// counted as the platform's file side is asked, not timed); a second read
// asks again, and a spelling past the bound of a name is refused in one
// line for the read, never asked.
TEST_P(LayoutBothEncodings, EachNameIsResolvedOncePerRead)
{
    const int kWidgets = 60;
    // The folder "a" has to be there, because a path through "a/.." resolves on the file system
    // only if "a" exists.
    mkdir(dir.file("a").c_str(), 0700);
    ASSERT_TRUE(writePNG(dir.file("pic.png"), 2, 2, solid(2, 2, 9, 9, 9, 255)));
    // Builds a long spelling of the same file. Each step adds five characters and the name itself
    // seven, so 100 steps make 507 characters, which is accepted, and 790 steps make 3957, which
    // is past the bound.
    const auto steps = [](int n) {
        std::string name;
        for (int i = 0; i < n; ++i) name += "a/../";
        return name + "pic.png";
    };
    struct Case
    {
        const char* what;
        std::string name;
        bool refused;
    } cases[] = {
        {"plainly", "pic.png", false},
        {"through ./ and doubled slashes", ".//./pic.png", false},
        {"through 100 a/.. steps", steps(100), false},
        {"through 790 a/.. steps", steps(790), true},
    };
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountedResolutions counted;
        // Starts each case without the picture, so the texture check below cannot be met by one
        // that an earlier case loaded.
        textures->removeAllTextures();
        std::vector<Doc> images;
        for (int i = 0; i < kWidgets; ++i) {
            // All sixty widgets name the picture in the same spelling. A resolution made per
            // widget would be counted 60 times in place of once.
            images.push_back(
                widgetNode("", "ImageView",
                           {obj("fileNameData", {str("path", c.name), str("plistFile", ""), num("resourceType", 0)})}));
        }
        Doc layout = layoutDoc(widgetNode("", "Panel", {}, std::move(images)));
        // The loop variable hides the fixture's read(), which is why the call below goes through
        // this->read. The second round runs with the texture already cached and must still ask
        // once: what a name resolves to is remembered for one read only.
        for (int read = 1; read <= 2; ++read) {
            ui::Widget* root = nullptr;
            std::vector<std::string> lines = loggedLines([&] { root = this->read(layout, GetParam()); });
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getChildrenCount(), (unsigned)kWidgets);
            // The count sums over each recorded name that contains "pic.png", so asking once under
            // the short spelling and again under the full path would count as two.
            int asked = 0;
            for (const auto& entry : CountedResolutions::counts()) {
                if (entry.first.find("pic.png") != std::string::npos) asked += entry.second;
            }
            EXPECT_EQ(asked, c.refused ? 0 : 1) << "read " << read;
            // The lookup uses the plain path whatever spelling the layout had, so the texture must
            // be cached under the file's resolved path and not under the text of the layout.
            EXPECT_EQ(textures->textureForKey(dir.file("pic.png").c_str()) != nullptr, !c.refused);
            // The counts are kept outside the loop's scope, so without clearing them here the
            // second read would add to the first and show 2.
            CountedResolutions::counts().clear();
            // Sixty widgets share the refused name, yet one line is expected: the refusal is
            // remembered for the read just as a resolved path is.
            ASSERT_EQ(lines.size(), c.refused ? 1u : 0u) << ::testing::PrintToString(lines);
            if (c.refused) {
                EXPECT_NE(lines[0].find(lastPath + ": file name "), std::string::npos) << lines[0];
            }
        }
    }
    textures->removeAllTextures();
}

TEST_P(LayoutBothEncodings, ZeroSizedLayoutRootTakesTheDesignSize)
{
    // The Panel has no size of its own, so the root takes 480 by 320, the design size that
    // layoutDoc writes when no other members are given.
    ui::Widget* root = read(layoutDoc(widgetNode("", "Panel", {})), GetParam());
    ASSERT_NE(nullptr, root);
    EXPECT_NE(nullptr, dynamic_cast<ui::Layout*>(root));
    EXPECT_FLOAT_EQ(480, root->getSize().width);
    EXPECT_FLOAT_EQ(320, root->getSize().height);
    CCSize stored = GUIReader::shareReader()->getFileDesignSize(lastPath.c_str());
    EXPECT_FLOAT_EQ(480, stored.width);

    // A root of another class: JSON gives it the design size, ".csb" not.
    Doc sized = widgetNode("", "TestWidget", {boolean("ignoreSize", false)});
    // Written under a name of its own, so this read does not touch the file or the stored size of
    // the first layout.
    root = read(layoutDoc(sized), GetParam(), "plain");
    ASSERT_NE(nullptr, root);
    EXPECT_FLOAT_EQ(GetParam() == Json ? 480 : 0, root->getSize().width);
}

TEST_P(LayoutBothEncodings, MissingDesignSizeStoresTheWindowSize)
{
    ::testing::internal::CaptureStderr();
    // The member list replaces the default design keys, leaving only the height. The width then
    // reads as 0.
    ui::Widget* root = read(layoutDoc(widgetNode("", "Layout", {}), {num("designHeight", 320)}), GetParam());
    std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, root);
    // Comparing two booleans checks both directions: JSON must print the message and ".csb" must
    // not.
    EXPECT_EQ(GetParam() == Json, printed.find("Read design size error!") != std::string::npos) << printed;
    // The stored size is all or nothing. Although the height of 320 was in the file, the window's
    // width and height are both stored, while the root is sized from the values as read.
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    CCSize stored = GUIReader::shareReader()->getFileDesignSize(lastPath.c_str());
    EXPECT_FLOAT_EQ(window.width, stored.width);
    EXPECT_FLOAT_EQ(window.height, stored.height);
    // JSON sizes the root with what it read, (0, 320); ".csb" as well.
    EXPECT_FLOAT_EQ(0, root->getSize().width);
    EXPECT_FLOAT_EQ(320, root->getSize().height);
}

TEST_F(LayoutReaderTest, CsbDesignSizeAfterTheTreeIsNotUsed)
{
    // Put together member by member so that "widgetTree" comes before the two design keys. The
    // root is already built when those are reached in the binary form, so its width stays 0 and
    // the window size is stored for the file.
    Doc layout = obj("");
    layout.add(str("version", "1.2.0.0"));
    Doc tree = widgetNode("widgetTree", "Layout", {});
    layout.add(std::move(tree));
    layout.add(num("designWidth", 480));
    layout.add(num("designHeight", 320));
    ui::Widget* root = read(layout, Csb);
    ASSERT_NE(nullptr, root);
    EXPECT_FLOAT_EQ(0, root->getSize().width);
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    EXPECT_FLOAT_EQ(window.width, GUIReader::shareReader()->getFileDesignSize(lastPath.c_str()).width);
}

// A program's widget class registered with its reader is read by it, found
// by the class the file names, and so is a class derived from it; a class
// missing a part is refused with one line.
TEST_P(LayoutBothEncodings, AProgramsWidgetClassIsReadByItsOwnReader)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    // Registers four parts together: the class name, the widget creator, the reader creator and
    // the type check that lets subclasses find the reader. The factory is shared, and this test
    // runs once per encoding, so the same registration may be made twice in one process and must
    // be harmless when repeated.
    factory->registerWidgetClass(
        {"LevelWidget", &LevelWidget::createInstance, &LevelReader::createInstance, &isLevelWidget});
    EXPECT_EQ(LevelReader::createInstance(), factory->createObject("LevelWidgetReader"));
    const std::vector<std::string> refused = loggedLines([&] {
        // The reader creator is null here, so the entry is incomplete and has to be refused as a
        // whole.
        factory->registerWidgetClass({"HalfWidget", &LevelWidget::createInstance, nullptr, &isLevelWidget});
    });
    ASSERT_EQ(1u, refused.size());
    EXPECT_NE(std::string::npos, refused[0].find("HalfWidget")) << refused[0];
    // Nothing of the refused class may remain: its widget creator was valid, but the name still
    // creates no object.
    EXPECT_EQ(nullptr, factory->createObject("HalfWidget"));

    Doc tree = widgetNode("", "Layout", {},
                          {widgetNode("", "LevelWidget", {num("level", 3), num("x", 5)}),
                           widgetNode("", "DeepLevelWidget", {num("level", 4)})});
    ui::Widget* root = read(layoutDoc(tree), GetParam());
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(2u, root->getChildren()->count());
    ui::Widget* level = static_cast<ui::Widget*>(root->getChildren()->objectAtIndex(0));
    ui::Widget* deep = static_cast<ui::Widget*>(root->getChildren()->objectAtIndex(1));
    ASSERT_NE(nullptr, dynamic_cast<LevelWidget*>(level));
    // The file's level 3 times 100 shows that LevelReader read the widget, and the x of 5 below
    // shows that it ran the common pass too.
    EXPECT_EQ(300, level->getTag());
    EXPECT_FLOAT_EQ(5, level->getPosition().x);
    ASSERT_NE(nullptr, dynamic_cast<DeepLevelWidget*>(deep));
    // 4 times 100: the derived class has no reader under its own name and was matched through
    // isLevelWidget.
    EXPECT_EQ(400, deep->getTag());
}

TEST_P(LayoutBothEncodings, CustomClassesGetTheNearestReaderAndTheirParseCallback)
{
    // The parser lives on this function's stack while the reader that holds its address is shared
    // by the process. This decides where it has to be unregistered below.
    CustomParser parser;
    GUIReader::shareReader()->registerTypeAndCallBack("TestWidget", &parser, parseselector(CustomParser::parse));
    Doc tree = widgetNode(
        "", "TestScroller", {num("tag", 3)},
        {widgetNode("", "TestWidget", {num("tag", 4), str("customProperty", "{\"text\":\"hi\",\"number\":5}")}),
         widgetNode("", "TestWidget", {str("customProperty", "{broken")})});
    ui::Widget* root = read(layoutDoc(tree), GetParam());
    // The callback is cleared before the first ASSERT, since an early return would otherwise leave
    // the shared reader with the address of a destroyed parser.
    GUIReader::shareReader()->registerTypeAndCallBack("TestWidget", nullptr, nullptr);
    ASSERT_NE(nullptr, root);
    EXPECT_NE(nullptr, dynamic_cast<TestScroller*>(root));
    // One call for each TestWidget, including the one whose "customProperty" does not parse. The
    // scroller has no callback and adds none.
    ASSERT_EQ(2u, parser.calls.size());
    EXPECT_EQ("TestWidget", parser.calls[0]);
    TestScroller* scroller = static_cast<TestScroller*>(root);
    // Children of a scroll view are added to its inner container, so they are looked up there and
    // not among the view's own nodes.
    CCArray* items = scroller->getInnerContainer()->getChildren();
    ASSERT_EQ(2u, items->count());
    TestWidget* first = dynamic_cast<TestWidget*>(items->objectAtIndex(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(4, first->getTag());
    EXPECT_EQ("hi", first->customText);
    EXPECT_EQ(5, first->customNumber);
    TestWidget* second = dynamic_cast<TestWidget*>(items->objectAtIndex(1));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("", second->customText);  // a text that does not parse reads as empty
}

TEST_F(LayoutReaderTest, OlderAndDamagedFilesGiveNoWidget)
{
    GUIReader* reader = GUIReader::shareReader();
    Doc tree = widgetNode("", "TestWidget", {});
    // A version that is too old is refused before the tree matters: the same tree reads well in
    // other tests under the default version.
    EXPECT_EQ(nullptr, read(layoutDoc(tree, {}, "0.2.4.0"), Csb, "old"));
    Doc noVersion = obj("");
    // A ".csb" without a version member is refused as well, although its widget tree is valid.
    noVersion.add(widgetNode("widgetTree", "TestWidget", {}));
    EXPECT_EQ(nullptr, read(noVersion, Csb, "unversioned"));

    struct Case
    {
        const char* name;
        // Held as std::string because one case starts with a NUL byte. As a C string that text
        // would end at once and only repeat the empty case, so it is built with an explicit length
        // of 3.
        std::string text;
    } jsonCases[] = {
        {"empty", ""},
        {"not json", "this is not json"},
        {"array", "[1, 2, 3]"},
        {"truncated", "{\"version\":\"1.2.0.0\",\"widgetTree\":{\"classname\":\"TestWidget\""},
        {"leading nul", std::string("\0{}", 3)},
        {"nested 300,000 deep", "{\"version\":\"1.2.0.0\",\"widgetTree\":" + std::string(300000, '[')},
    };
    // Each text must end in null and not in a crash. The 300,000 open brackets test the parser's
    // depth: one that recursed for each level without a limit would run out of stack before it
    // reached the end of the text.
    for (const Case& c : jsonCases) {
        std::string path = dir.file(std::string(c.name) + ".json");
        writeText(path, c.text);
        EXPECT_EQ(nullptr, reader->widgetFromJsonFile(path.c_str())) << c.name;
    }
    EXPECT_EQ(nullptr, reader->widgetFromJsonFile(dir.file("missing.json").c_str()));
    EXPECT_EQ(nullptr, reader->widgetFromBinaryFile(dir.file("missing.csb").c_str()));
    std::string garbage = dir.file("garbage.csb");
    // The file is long enough not to count as empty, but none of its bytes form a valid header, so
    // the loader has to refuse it by its content.
    writeText(garbage, std::string(200, 'x'));
    EXPECT_EQ(nullptr, reader->widgetFromBinaryFile(garbage.c_str()));
}

// An empty file of either form is refused with one line naming it.
TEST_F(LayoutReaderTest, AnEmptyLayoutFileIsRefusedInOneLine)
{
    GUIReader* reader = GUIReader::shareReader();
    for (const char* name : {"empty.json", "empty.csb"}) {
        const std::string path = dir.file(name);
        writeText(path, "");
        ui::Widget* root = nullptr;
        const std::vector<std::string> lines = loggedLines([&] {
            // The file's ending picks the entry point, as each form has a function of its own and
            // neither is chosen by the reader.
            root = std::strstr(name, ".csb") ? reader->widgetFromBinaryFile(path.c_str())
                                             : reader->widgetFromJsonFile(path.c_str());
        });
        EXPECT_EQ(nullptr, root) << name;
        ASSERT_EQ(1u, lines.size()) << name;
        EXPECT_NE(std::string::npos, lines[0].find(path)) << lines[0];
    }
}

// Members of other types than the format's: defaults, never a crash.
TEST_F(LayoutReaderTest, MembersOfTheWrongTypeReadAsDefaults)
{
    // Each text is valid JSON, so parsing succeeds and the wrong types only show when members are
    // looked up: a number for the tree or the class name, a text for a size or a list, null among
    // the children. Each lookup has to check the type before it uses the value.
    const char* texts[] = {
        R"({"version":"1.2.0.0","widgetTree":5})",
        R"({"version":"1.2.0.0","designWidth":"wide","widgetTree":{"classname":7}})",
        R"({"version":"1.2.0.0","textures":"sheet","widgetTree":{"classname":"TestWidget","options":[1],"children":"x"}})",
        R"({"version":"1.2.0.0","widgetTree":{"classname":"TestWidget","options":{"x":"far","name":3,"layoutParameter":7},"children":[5,null,{}]},"animation":[]})",
        R"({"version":1250,"widgetTree":{"classname":"TestWidget"}})",
    };
    int i = 0;
    for (const char* text : texts) {
        std::string path = dir.file("typed" + std::to_string(i++) + ".json");
        writeText(path, text);
        ui::Widget* root = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
        // Whether such a file yields a widget is left open. What is fixed is that a widget which
        // does come back has the defaults, for example x = 0 for "far" and the name "default" for
        // 3.
        if (root) {
            EXPECT_FLOAT_EQ(0, root->getPosition().x) << text;
            EXPECT_STREQ("default", root->getName()) << text;
        }
    }
}

// Binary attributes are stored as text and converted on reading. Numbers take the leading part, so
// " 7x" is 7 and "-3.5" is cut toward zero to -3 as an int. Among these texts only "1" is true:
// "true" and "2" are both false, so a writer has to store flags as 0 or 1.
TEST(WidgetReaderTest, CsbValueConversions)
{
    struct Case
    {
        const char* text;
        int asInt;
        bool asBool;
        float asFloat;
    } cases[] = {
        {"1", 1, true, 1},    {"0", 0, false, 0},         {"true", 0, false, 0}, {"2", 2, false, 2},
        {" 7x", 7, false, 7}, {"-3.5", -3, false, -3.5f}, {"", 0, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.asInt, WidgetReader::valueToInt(c.text)) << c.text;
        EXPECT_EQ(c.asBool, WidgetReader::valueToBool(c.text)) << c.text;
        EXPECT_FLOAT_EQ(c.asFloat, WidgetReader::valueToFloat(c.text)) << c.text;
    }
    // Layout colours come as ints: each keeps its low eight bits.
    int red = 256, green = -1, blue = 300;
    ccColor3B colour = ccc3(red, green, blue);
    EXPECT_EQ(0, colour.r);
    EXPECT_EQ(255, colour.g);
    EXPECT_EQ(44, colour.b);
}

// The staged form of the per-widget readers: every widget starts from the
// defaults, whatever the widget read before by the same reader set;
// "adaptScreen" takes the window.
TEST_F(LayoutReaderTest, StagedCsbFormStartsEachWidgetFromTheDefaultsAndAdaptsToTheScreen)
{
    // Runs the staged sequence on one widget: begin, one call per attribute, end. Begin resets the
    // values that the reader collects and end applies them, so leaving either out would carry
    // values over or lose them. The options are wrapped in a holder because the writer's top
    // object becomes the root node, and the options are its first child.
    auto readStaged = [&](const Doc& options, ui::Widget* widget) {
        Doc holder = obj("");
        holder.add(options);
        std::vector<unsigned char> bytes = CsbWriter().write(holder);
        CsbLoader loader;
        // An ASSERT inside the lambda leaves only the lambda. The test goes on, and the
        // expectations after the call then report the widget as unread.
        ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
        CsbNode* node = &loader.GetRootCsbNode()->GetChildArray(&loader)[0];
        // The reader is one shared object, so whatever it collected for the last widget is still
        // at hand when the next one begins. The four widgets below are read one after another to
        // test that.
        WidgetReader* reader = WidgetReader::getInstance();
        reader->beginSetBasicProperties(widget);
        CsbNode* children = node->GetChildArray(&loader);
        for (int i = 0; i < node->GetChildNum(); ++i) reader->setBasicPropertyFromBinary(widget, &loader, &children[i]);
        reader->endSetBasicProperties(widget);
    };
    ui::Widget* first = static_cast<ui::Widget*>(TestWidget::createInstance());
    first->ignoreContentAdaptWithSize(false);
    // A position other than zero, so that a missing "y" taken from the widget (6) can be told from
    // one that defaults to 0.
    first->setPosition(CCPoint(5, 6));
    readStaged(
        obj("options", {num("width", 200), num("height", 80), num("x", 10), num("colorR", 10), num("opacity", 128),
                        num("anchorPointX", 0.25), num("sizePercentX", 0.5), num("positionPercentY", 0.75)}),
        first);
    EXPECT_FLOAT_EQ(0.5f, first->getSizePercent().x);
    EXPECT_FLOAT_EQ(0.75f, first->getPositionPercent().y);
    EXPECT_FLOAT_EQ(200, first->getSize().width);
    EXPECT_FLOAT_EQ(10, first->getPosition().x);
    EXPECT_FLOAT_EQ(6, first->getPosition().y);  // "y" absent: the widget's own
    EXPECT_EQ(10, first->getColor().r);
    // Only "colorR" was given, and the staged form still applies the colour, filling the missing
    // components with 255. The JSON form leaves the colour alone in such a case.
    EXPECT_EQ(255, first->getColor().g);
    EXPECT_EQ(128, first->getOpacity());
    EXPECT_FLOAT_EQ(0.25f, first->getAnchorPoint().x);

    ui::Widget* second = static_cast<ui::Widget*>(TestWidget::createInstance());
    second->ignoreContentAdaptWithSize(false);
    // Only the height is given, so a width of 200 or the percentages of the first widget would
    // show here if they had been carried over.
    readStaged(obj("options", {num("height", 40)}), second);
    EXPECT_FLOAT_EQ(0, second->getSize().width);  // nothing from the first
    EXPECT_FLOAT_EQ(40, second->getSize().height);
    EXPECT_FLOAT_EQ(0, second->getSizePercent().x);
    EXPECT_FLOAT_EQ(0, second->getPositionPercent().y);

    ui::Widget* third = static_cast<ui::Widget*>(TestWidget::createInstance());
    third->ignoreContentAdaptWithSize(false);
    // Both "adaptScreen" and a width are given, and the window's width must win over the stored
    // 100.
    readStaged(obj("options", {boolean("adaptScreen", true), num("width", 100)}), third);
    CCSize window = CCDirector::sharedDirector()->getWinSize();
    EXPECT_FLOAT_EQ(window.width, third->getSize().width);
    ui::Widget* fourth = static_cast<ui::Widget*>(TestWidget::createInstance());
    fourth->ignoreContentAdaptWithSize(false);
    readStaged(obj("options", {num("width", 30)}), fourth);
    EXPECT_FLOAT_EQ(30, fourth->getSize().width);  // the window was the third's
    EXPECT_FLOAT_EQ(0, fourth->getSize().height);
}

TEST_F(LayoutReaderTest, CsbResourcePathsResolveByType)
{
    // Read one layout so that the reader's file path is this folder.
    ASSERT_NE(nullptr, read(layoutDoc(widgetNode("", "TestWidget", {})), Csb));
    const std::string folder = GUIReader::shareReader()->getFilePath();
    ASSERT_FALSE(folder.empty());
    // The folder has to end in a slash, because resource paths are made by plain joining: without
    // it the folder's name and "img.png" would run together.
    EXPECT_EQ('/', folder.back());

    // Type 0 is a file beside the layout and gets the folder in front. Type 1 is a sprite frame
    // name and is kept as it stands. Another type gives an empty path, and so does the
    // two-character "ab" under either known type.
    struct Case
    {
        const char* path;
        int type;
        std::string expected;
    } cases[] = {
        {"img.png", 0, folder + "img.png"},
        {"frame.png", 1, "frame.png"},
        {"img.png", 2, ""},
        {"ab", 0, ""},
        {"ab", 1, ""},
    };
    for (const Case& c : cases) {
        Doc holder = obj("");
        // The node has the same three members that image widgets store under "fileNameData", so
        // the function is tested on the shape it meets in real layouts.
        holder.add(obj("ref", {str("path", c.path), str("plistFile", ""), num("resourceType", c.type)}));
        std::vector<unsigned char> bytes = CsbWriter().write(holder);
        CsbLoader loader;
        ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
        CsbNode* ref = &loader.GetRootCsbNode()->GetChildArray(&loader)[0];
        EXPECT_EQ(c.expected, WidgetReader::getInstance()->getResourcePath(&loader, ref, c.type)) << c.path;
    }
}
