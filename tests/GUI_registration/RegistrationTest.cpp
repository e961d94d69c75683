// A program that names none of the creatable classes: its one call to
// registerLibraryClasses must bring every one of them in from the static
// library. The classes are told apart by their run-time type name only,
// since naming one here would make the linker keep its object file and
// hide a missing registration.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "extensions/studio/ClassRegistry.h"
#include "extensions/GUI/ObjectFactory.h"
#include "support/HeadlessGL.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

std::string dynamicTypeName(const CCObject* object)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*object).name();
    std::free(demangled);
    return name;
}

}  // namespace

TEST(FactoryRegistration, EveryRegisteredNameCreatesItsClass)
{
    // Renderers may hold textures: give them a context.
    basalt::test::HeadlessGL::instance().makeCurrent();
    registerLibraryClasses(ObjectFactory::getInstance());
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
