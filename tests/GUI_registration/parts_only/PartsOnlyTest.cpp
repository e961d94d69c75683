// A program written to the library's published calls alone, as an outside
// game is: it reads layouts and makes widgets, readers and components by
// name without registering anything of the library's, and its own classes,
// registered before and after the first layout, hide none of the library's.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/ObjectFactory.h"
#include "GUI_registration/linked_each_way/TypeName.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CCActionNode.h"
#include "extensions/studio/CCActionObject.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/armature/CCTweenFunction.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

// The program's own widget class, derived from a library one.
class Badge : public ui::ImageView
{
public:
    static CCObject* createInstance()
    {
        Badge* badge = new Badge();
        if (!badge->init()) {
            delete badge;
            return nullptr;
        }
        badge->autorelease();
        return badge;
    }
};

// Registered while the program starts, before anything of the library is
// used.
ObjectFactory::TInfo g_badge("Badge", &Badge::createInstance);

struct Made
{
    const char* name;
    const char* type;
};

// Every name the library makes, and what it makes.
const Made kWidgets[] = {
    {"Button", "basalt::ui::Button"},         {"CheckBox", "basalt::ui::CheckBox"},
    {"ImageView", "basalt::ui::ImageView"},   {"Label", "basalt::ui::Label"},
    {"LabelAtlas", "basalt::ui::LabelAtlas"}, {"LabelBMFont", "basalt::ui::LabelBMFont"},
    {"LoadingBar", "basalt::ui::LoadingBar"}, {"Slider", "basalt::ui::Slider"},
    {"TextField", "basalt::ui::TextField"},   {"Layout", "basalt::ui::Layout"},
    {"ScrollView", "basalt::ui::ScrollView"}, {"ListView", "basalt::ui::ListView"},
    {"PageView", "basalt::ui::PageView"},
};
const Made kOlderNames[] = {
    {"Panel", "basalt::ui::Layout"},
    {"TextArea", "basalt::ui::Label"},
    {"TextButton", "basalt::ui::Button"},
};
const Made kReadersAndComponents[] = {
    {"WidgetReader", "basalt::extension::WidgetReader"},
    {"ButtonReader", "basalt::extension::ButtonReader"},
    {"CheckBoxReader", "basalt::extension::CheckBoxReader"},
    {"ImageViewReader", "basalt::extension::ImageViewReader"},
    {"LabelReader", "basalt::extension::LabelReader"},
    {"LabelAtlasReader", "basalt::extension::LabelAtlasReader"},
    {"LabelBMFontReader", "basalt::extension::LabelBMFontReader"},
    {"LoadingBarReader", "basalt::extension::LoadingBarReader"},
    {"SliderReader", "basalt::extension::SliderReader"},
    {"TextFieldReader", "basalt::extension::TextFieldReader"},
    {"LayoutReader", "basalt::extension::LayoutReader"},
    {"ScrollViewReader", "basalt::extension::ScrollViewReader"},
    {"ListViewReader", "basalt::extension::ListViewReader"},
    {"PageViewReader", "basalt::extension::PageViewReader"},
    {"CCComRender", "basalt::extension::CCComRender"},
    {"CCComAudio", "basalt::extension::CCComAudio"},
    {"CCComAttribute", "basalt::extension::CCComAttribute"},
    {"CCComController", "basalt::extension::CCComController"},
};

// Every library name, and the program's own ones, make what they name, by
// createGUI and (but for the older names) by createObject, without a line.
void expectEveryNameMade(const char* when, const std::vector<Made>& own)
{
    SCOPED_TRACE(when);
    ObjectFactory* factory = ObjectFactory::getInstance();
    const auto lines = basalt::test::loggedLines([&] {
        for (const Made& c : kWidgets) {
            EXPECT_EQ(dynamicTypeName(factory->createObject(c.name)), c.type) << c.name;
            EXPECT_EQ(dynamicTypeName(factory->createGUI(c.name)), c.type) << c.name;
        }
        for (const Made& c : kOlderNames) EXPECT_EQ(dynamicTypeName(factory->createGUI(c.name)), c.type) << c.name;
        for (const Made& c : kReadersAndComponents)
            EXPECT_EQ(dynamicTypeName(factory->createObject(c.name)), c.type) << c.name;
        for (const Made& c : own) EXPECT_EQ(dynamicTypeName(factory->createObject(c.name)), c.type) << c.name;
    });
    EXPECT_TRUE(lines.empty()) << lines.front();
}

CCNode* child(ui::Widget* parent, int tag)
{
    return parent ? parent->getChildByTag(tag) : nullptr;
}

// A layout of the current format: a panel (by its older name) holding a
// button (by its older name), a slider and the program's own badge.
const char* const kCurrentLayout = R"({"version":"1.2.0.0","designWidth":480,"designHeight":320,
  "widgetTree":{"classname":"Panel","options":{"tag":1,"width":480,"height":320},"children":[
    {"classname":"TextButton","options":{"tag":2,"x":10},"children":[]},
    {"classname":"Slider","options":{"tag":3,"x":20},"children":[]},
    {"classname":"Badge","options":{"tag":4,"x":30},"children":[]}]}})";

// A layout of the older format (no version): a panel holding a button and
// a text area, by their older names.
const char* const kOlderLayout = R"({"designWidth":480,"designHeight":320,
  "widgetTree":{"classname":"Panel","options":{"tag":1,"width":480,"height":320},"children":[
    {"classname":"TextButton","options":{"tag":2,"x":10},"children":[]},
    {"classname":"TextArea","options":{"tag":3,"x":20},"children":[]}]}})";

}  // namespace

TEST(PartsOnly, ReadsLayoutsAndMakesEveryClassByNameWithNoCall)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCPoolManager::sharedPoolManager()->push();

    // Before the first layout: the program's own class and every one of
    // the library's.
    expectEveryNameMade("before the first layout", {{"Badge", "(anonymous namespace)::Badge"}});

    basalt::test::TempDir dir;
    ASSERT_TRUE(basalt::test::writeText(dir.file("current.json"), kCurrentLayout));
    ASSERT_TRUE(basalt::test::writeText(dir.file("older.json"), kOlderLayout));

    ui::Widget* current = GUIReader::shareReader()->widgetFromJsonFile(dir.file("current.json").c_str());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(dynamicTypeName(current), "basalt::ui::Layout");
    EXPECT_EQ(current->getTag(), 1);
    const struct
    {
        int tag;
        const char* type;
        float x;
    } currentChildren[] = {
        {2, "basalt::ui::Button", 10}, {3, "basalt::ui::Slider", 20}, {4, "(anonymous namespace)::Badge", 30}};
    for (const auto& c : currentChildren) {
        CCNode* made = child(current, c.tag);
        EXPECT_EQ(dynamicTypeName(made), c.type) << c.tag;
        if (made) {
            EXPECT_FLOAT_EQ(made->getPosition().x, c.x) << c.type;
        }
    }

    ui::Widget* older = GUIReader::shareReader()->widgetFromJsonFile(dir.file("older.json").c_str());
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(dynamicTypeName(older), "basalt::ui::Layout");
    EXPECT_EQ(dynamicTypeName(child(older, 2)), "basalt::ui::Button");
    EXPECT_EQ(dynamicTypeName(child(older, 3)), "basalt::ui::Label");

    // A class of the program's own registered after the first layout.
    ObjectFactory::TInfo late("LateBadge", &Badge::createInstance);
    expectEveryNameMade("after the first layout",
                        {{"Badge", "(anonymous namespace)::Badge"}, {"LateBadge", "(anonymous namespace)::Badge"}});

    CCPoolManager::sharedPoolManager()->pop();
}

// The easing call with the curve's list or none.
TEST(PartsOnly, EasesWithAListOrNone)
{
    const float bezier[8] = {0, 0, 0.5f, 1, 0.5f, 1, 1, 1};
    EXPECT_FLOAT_EQ(CCTweenFunction::tweenTo(0.25f, kEaseLinear, nullptr), 0.25f);
    EXPECT_FLOAT_EQ(CCTweenFunction::tweenTo(0.3f, kEaseCustomBezier, nullptr), 0.3f);
    EXPECT_GT(CCTweenFunction::tweenTo(0.25f, kEaseCustomBezier, bezier), 0.4f);
    EXPECT_NEAR(CCTweenFunction::tweenTo(1.0f, kEaseExpoIn, nullptr), 0.999f, 1e-6f);
}

namespace {

// A track of the program's own that reads its JSON as the library's does.
class CountingTrack : public ActionNode
{
public:
    void initWithDictionary(const rapidjson::Value& dic, CCObject* root) override
    {
        ++reads;
        ActionNode::initWithDictionary(dic, root);
    }
    int reads = 0;
};

}  // namespace

// A program's own track overrides the reading call, and an action reads its
// tracks, each by the calls as published.
TEST(PartsOnly, ReadsActionsThroughThePublishedCalls)
{
    CCPoolManager::sharedPoolManager()->push();
    rapidjson::Document track;
    track.Parse(R"({"ActionTag":7,"actionframelist":[{"frameid":0,"positionx":1,"positiony":2},
                                                    {"frameid":5,"positionx":3,"positiony":4}]})");
    CountingTrack counting;
    ActionNode& asTrack = counting;
    asTrack.initWithDictionary(track, nullptr);
    EXPECT_EQ(counting.reads, 1);
    EXPECT_EQ(counting.getActionTag(), 7);
    EXPECT_EQ(counting.getLastFrameIndex(), 5);

    rapidjson::Document action;
    action.Parse(R"({"name":"slide","loop":true,"unittime":0.2,"actionnodelist":[
        {"ActionTag":7,"actionframelist":[{"frameid":0,"positionx":1,"positiony":2}]},
        {"ActionTag":8,"actionframelist":[{"frameid":2,"positionx":3,"positiony":4}]}]})");
    ActionObject* read = new ActionObject();
    read->initWithDictionary(action, nullptr);
    EXPECT_STREQ(read->getName(), "slide");
    EXPECT_TRUE(read->getLoop());
    ASSERT_NE(read->getActionNodes(), nullptr);
    EXPECT_EQ(read->getActionNodes()->count(), 2u);
    read->release();
    CCPoolManager::sharedPoolManager()->pop();
}
