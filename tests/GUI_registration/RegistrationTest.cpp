// A program that names no widget class: the factory alone must bring every
// widget class in from the static library, registered before main.

#include <gtest/gtest.h>

#include <string>

#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/Widget.h"
#include "support/HeadlessGL.h"

using namespace basalt;
using namespace basalt::extension;

TEST(WidgetRegistration, EveryWidgetNameCreatesItsClass)
{
    // Renderers may hold textures: give them a context.
    basalt::test::HeadlessGL::instance().makeCurrent();
    const char* names[] = {"Button",     "Label",  "LabelAtlas", "LabelBMFont", "Layout",   "CheckBox", "ImageView",
                           "LoadingBar", "Slider", "ScrollView", "ListView",    "PageView", "TextField"};
    for (const char* name : names) {
        CCObject* made = ObjectFactory::getInstance()->createObject(name);
        ui::Widget* widget = dynamic_cast<ui::Widget*>(made);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(std::string(widget->getDescription()), name);
    }
}
