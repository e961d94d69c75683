// A program that names none of the creatable classes and registers none of
// them: reaching the factory must bring every one of them in from the
// static library, found by name from the program's start. The classes are
// told apart by their run-time type name only, since naming one here would
// make the linker keep its object file and hide a missing one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "extensions/GUI/ObjectFactory.h"
#include "GUI_registration/linked_each_way/TypeName.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;

TEST(FactoryRegistration, EveryRegisteredNameCreatesItsClass)
{
    // Renderers may hold textures: give them a context.
    basalt::test::HeadlessGL::instance().makeCurrent();
    const struct
    {
        const char* name;
        const char* type;
    } cases[] = {
        // widgets
        {"Button", "basalt::ui::Button"},
        {"CheckBox", "basalt::ui::CheckBox"},
        {"ImageView", "basalt::ui::ImageView"},
        {"Label", "basalt::ui::Label"},
        {"LabelAtlas", "basalt::ui::LabelAtlas"},
        {"LabelBMFont", "basalt::ui::LabelBMFont"},
        {"Layout", "basalt::ui::Layout"},
        {"ListView", "basalt::ui::ListView"},
        {"LoadingBar", "basalt::ui::LoadingBar"},
        {"PageView", "basalt::ui::PageView"},
        {"ScrollView", "basalt::ui::ScrollView"},
        {"Slider", "basalt::ui::Slider"},
        {"TextField", "basalt::ui::TextField"},
        // the layout reader's per-widget readers
        {"WidgetReader", "basalt::extension::WidgetReader"},
        {"ButtonReader", "basalt::extension::ButtonReader"},
        {"CheckBoxReader", "basalt::extension::CheckBoxReader"},
        {"ImageViewReader", "basalt::extension::ImageViewReader"},
        {"LabelReader", "basalt::extension::LabelReader"},
        {"LabelAtlasReader", "basalt::extension::LabelAtlasReader"},
        {"LabelBMFontReader", "basalt::extension::LabelBMFontReader"},
        {"LayoutReader", "basalt::extension::LayoutReader"},
        {"ListViewReader", "basalt::extension::ListViewReader"},
        {"LoadingBarReader", "basalt::extension::LoadingBarReader"},
        {"PageViewReader", "basalt::extension::PageViewReader"},
        {"ScrollViewReader", "basalt::extension::ScrollViewReader"},
        {"SliderReader", "basalt::extension::SliderReader"},
        {"TextFieldReader", "basalt::extension::TextFieldReader"},
        // scene components
        {"CCComRender", "basalt::extension::CCComRender"},
        {"CCComAudio", "basalt::extension::CCComAudio"},
        {"CCComAttribute", "basalt::extension::CCComAttribute"},
        {"CCComController", "basalt::extension::CCComController"},
    };
    for (const auto& c : cases) {
        CCObject* made = ObjectFactory::getInstance()->createObject(c.name);
        if (!made) {
            ADD_FAILURE() << c.name << " is not creatable by name";
            continue;
        }
        EXPECT_EQ(dynamicTypeName(made), c.type) << c.name;
    }
}

// Every way of looking a library class up finds it with no call and
// without a line, before and after the program registers classes of its
// own; the program's own are found too.
TEST(FactoryRegistration, EveryLookupFindsTheLibrarysClassesWithNoCall)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    ObjectFactory* factory = ObjectFactory::getInstance();
    const struct
    {
        const char* call;
        std::string (*lookup)(ObjectFactory*);
        const char* found;
    } cases[] = {
        {"createObject", [](ObjectFactory* f) { return dynamicTypeName(f->createObject("Button")); },
         "basalt::ui::Button"},
        {"createObject of a reader", [](ObjectFactory* f) { return dynamicTypeName(f->createObject("ButtonReader")); },
         "basalt::extension::ButtonReader"},
        {"createObject of a component",
         [](ObjectFactory* f) { return dynamicTypeName(f->createObject("CCComRender")); },
         "basalt::extension::CCComRender"},
        {"createGUI of an older name", [](ObjectFactory* f) { return dynamicTypeName(f->createGUI("TextButton")); },
         "basalt::ui::Button"},
        {"widgetClassNamed",
         [](ObjectFactory* f) {
             const ObjectFactory::WidgetClass* c = f->widgetClassNamed("Button");
             return c ? dynamicTypeName(c->reader()) : std::string("(no class)");
         },
         "basalt::extension::ButtonReader"},
        {"widgetClassOf",
         [](ObjectFactory* f) {
             const ObjectFactory::WidgetClass* c = f->widgetClassOf(f->createObject("Slider"));
             return std::string(c ? c->name : "(no class)");
         },
         "Slider"},
    };
    const auto everyLookupFinds = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& c : cases) {
            std::string found;
            const auto lines = basalt::test::loggedLines([&] { found = c.lookup(factory); });
            EXPECT_EQ(found, c.found) << c.call;
            EXPECT_TRUE(lines.empty()) << c.call << ": " << lines.front();
        }
    };
    everyLookupFinds("before the program registers anything");

    // The program's own classes: a plain one and a widget class with a
    // reader, each made and found without a line.
    const ObjectFactory::WidgetClass* button = factory->widgetClassNamed("Button");
    const ObjectFactory::WidgetClass* image = factory->widgetClassNamed("ImageView");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(image, nullptr);
    ObjectFactory::TInfo own("RegistrationButton", button->create);
    factory->registerWidgetClass({"RegistrationBadge", image->create, image->reader, [](CCObject*) { return false; }});
    std::string made;
    const ObjectFactory::WidgetClass* badge = nullptr;
    EXPECT_TRUE(basalt::test::loggedLines([&] {
                    made = dynamicTypeName(factory->createObject("RegistrationButton"));
                    badge = factory->widgetClassNamed("RegistrationBadge");
                }).empty());
    EXPECT_EQ(made, "basalt::ui::Button");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(dynamicTypeName(factory->createObject("RegistrationBadgeReader")), "basalt::extension::ImageViewReader");

    everyLookupFinds("after the program registered classes of its own");
}
