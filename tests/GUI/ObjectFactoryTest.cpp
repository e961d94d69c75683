// Creating widgets by class name, old layout names included.

#include <gtest/gtest.h>

#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/ObjectFactory.h"
#include "labels/LabelTestSupport.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

CCObject* makeNothing()
{
    return nullptr;
}

typedef LabelTest ObjectFactoryTest;

}  // namespace

TEST_F(ObjectFactoryTest, NamesAndOldNames)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    EXPECT_EQ(factory, ObjectFactory::getInstance());
    const struct
    {
        const char* name;
        bool gui;          // through createGUI
        const char* made;  // description of what is made, null for nothing
    } cases[] = {
        {"Button", false, "Button"}, {"Label", false, "Label"},      {"TextButton", true, "Button"},
        {"TextArea", true, "Label"}, {"TextButton", false, nullptr}, {"TextArea", false, nullptr},
        {"Widget", false, nullptr},  {"Widget", true, nullptr},      {"button", true, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        CCObject* made = c.gui ? factory->createGUI(c.name) : factory->createObject(c.name);
        if (!c.made) {
            EXPECT_EQ(made, nullptr) << c.name;
            continue;
        }
        ui::Widget* widget = dynamic_cast<ui::Widget*>(made);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_STREQ(widget->getDescription(), c.made) << c.name;
        EXPECT_EQ(made->retainCount(), 1u) << c.name << ": autoreleased, owned by nobody yet";
    }
}

CCObject* makeLabel()
{
    return ui::Label::create();
}

TEST_F(ObjectFactoryTest, TheFirstRegistrationStays)
{
    ObjectFactory::TInfo again("Button", &makeNothing);
    CCObject* made = ObjectFactory::getInstance()->createObject("Button");
    EXPECT_NE(dynamic_cast<ui::Button*>(made), nullptr);

    ObjectFactory::TInfo fresh("TestOnlyNothing", &makeNothing);
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("TestOnlyNothing"), nullptr);
}

// A widget class whose name a record already holds keeps that record, and
// still gets its reader's name and is found as a class: each name stands
// alone. A second class under a name found is not added.
TEST_F(ObjectFactoryTest, AWidgetClassUnderATakenNameKeepsItsOtherNames)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    ObjectFactory::TInfo taken("TestOnlyTakenWidget", &ui::Label::createInstance);
    factory->registerWidgetClass({"TestOnlyTakenWidget", &ui::Button::createInstance,
                                  factory->widgetClassNamed("Button")->reader, [](CCObject*) { return false; }});
    factory->registerWidgetClass(
        {"TestOnlyTakenWidget", &ui::Button::createInstance, &makeNothing, [](CCObject*) { return false; }});

    EXPECT_NE(dynamic_cast<ui::Label*>(factory->createObject("TestOnlyTakenWidget")), nullptr) << "the record stays";
    const ObjectFactory::WidgetClass* found = factory->widgetClassNamed("TestOnlyTakenWidget");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->reader, factory->widgetClassNamed("Button")->reader) << "the first class stays";
    EXPECT_NE(factory->createObject("TestOnlyTakenWidgetReader"), nullptr);
    EXPECT_EQ(factory->createObject("TestOnlyTakenWidgetReader"), factory->createObject("ButtonReader"));
}

// A record under a name taken, the library's or the program's, is ignored
// without a line; a record without a name or a creator is refused with one
// line naming it, and registers nothing.
TEST_F(ObjectFactoryTest, ARecordIsIgnoredSilentlyUnderATakenNameAndRefusedAloudWithoutANameOrCreator)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    ObjectFactory::TInfo first("TestOnlyFirstLabel", &makeLabel);
    const struct
    {
        const char* name;
        ObjectCreator creator;
        const char* line;  // the line's reason, null for none
        const char* made;  // the description of what the name then makes, null for nothing
    } cases[] = {
        {"Button", &makeNothing, nullptr, "Button"},
        {"ButtonReader", &makeLabel, nullptr, nullptr},
        {"CCComRender", &makeLabel, nullptr, nullptr},
        {"TestOnlyFirstLabel", &ui::Button::createInstance, nullptr, "Label"},
        {"", &makeLabel, "the record \"\" refused: a name and a creator are needed", nullptr},
        {"TestOnlyNoCreator", nullptr, "the record \"TestOnlyNoCreator\" refused: a name and a creator are needed",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = loggedLines([&] { ObjectFactory::TInfo record(c.name, c.creator); });
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
        CCObject* made = factory->createObject(c.name);
        ui::Widget* widget = dynamic_cast<ui::Widget*>(made);
        if (c.made) {
            ASSERT_NE(widget, nullptr);
            EXPECT_STREQ(widget->getDescription(), c.made);
        } else if (*c.name && c.creator) {
            EXPECT_NE(made, nullptr) << "the library's object stays";
            EXPECT_EQ(widget, nullptr);
        } else {
            EXPECT_EQ(made, nullptr);
        }
    }
}

namespace {

class TestOnlyPlainWidget : public ui::Widget
{
public:
    static CCObject* createInstance()
    {
        TestOnlyPlainWidget* widget = new TestOnlyPlainWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
};

bool isTestOnlyPlainWidget(CCObject* object)
{
    return dynamic_cast<TestOnlyPlainWidget*>(object) != nullptr;
}

}  // namespace

// The nearest class of an object is asked again after a class joins: a
// class of no registered kind is found once its own class is registered,
// and the library's classes are still found for theirs.
TEST_F(ObjectFactoryTest, TheNearestClassOfAnObjectFollowsTheClassesRegistered)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    CCObject* plain = TestOnlyPlainWidget::createInstance();
    CCObject* button = factory->createObject("Button");
    EXPECT_EQ(factory->widgetClassOf(plain), nullptr);
    ASSERT_NE(factory->widgetClassOf(button), nullptr);
    EXPECT_STREQ(factory->widgetClassOf(button)->name, "Button");

    factory->registerWidgetClass({"TestOnlyPlainWidget", &TestOnlyPlainWidget::createInstance,
                                  factory->widgetClassNamed("Button")->reader, &isTestOnlyPlainWidget});
    const ObjectFactory::WidgetClass* found = factory->widgetClassOf(plain);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "TestOnlyPlainWidget");
    EXPECT_STREQ(factory->widgetClassOf(button)->name, "Button");
    EXPECT_STREQ(factory->widgetClassOf(TestOnlyPlainWidget::createInstance())->name, "TestOnlyPlainWidget");
}
