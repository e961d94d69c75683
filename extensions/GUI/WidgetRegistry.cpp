/*
 * Fills an object factory with the creators of the concrete widget classes, so that a widget can
 * be made from its class name; one constant table pairs names with creators and one loop registers
 * them.
 */
#include "extensions/GUI/WidgetRegistry.h"

#include "extensions/GUI/Button.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/LabelBMFont.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/GUI/ObjectFactory.h"

namespace basalt {
namespace ui {

// The factory is dereferenced unchecked, so the caller must pass a live one.
void registerWidgetClasses(extension::ObjectFactory* factory)
{
    // Plain constants, readable during static initialisation whatever the
    // order in which the object files are initialised.
    struct Entry
    {
        // Points at a string literal, which lasts as long as the program, so nothing here owns or
        // frees it.
        const char* name;
        extension::ObjectCreator creator;
    };
    // A new widget class needs a row here and its header above; the loop takes its length from the
    // table.
    static const Entry kWidgets[] = {
        {"Button", &Button::createInstance},         {"CheckBox", &CheckBox::createInstance},
        {"ImageView", &ImageView::createInstance},   {"Label", &Label::createInstance},
        {"LabelAtlas", &LabelAtlas::createInstance}, {"LabelBMFont", &LabelBMFont::createInstance},
        {"Layout", &Layout::createInstance},         {"ListView", &ListView::createInstance},
        {"LoadingBar", &LoadingBar::createInstance}, {"PageView", &PageView::createInstance},
        {"ScrollView", &ScrollView::createInstance}, {"Slider", &Slider::createInstance},
        {"TextField", &TextField::createInstance},
    };
    for (const Entry& e : kWidgets) {
        // Built afresh on each pass, so no field carries over from the previous row.
        extension::ObjectFactory::TInfo info;
        info.typeName = e.name;
        info.creator = e.creator;
        factory->registerType(info);
    }
}

}  // namespace ui
}  // namespace basalt
