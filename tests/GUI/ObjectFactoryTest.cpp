// Creating widgets by class name, old layout names included.

#include <gtest/gtest.h>

#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/ObjectFactory.h"
#include "labels/LabelTestSupport.h"
#include "support/LibraryClasses.h"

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
