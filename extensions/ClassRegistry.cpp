#include "extensions/ClassRegistry.h"

#include "extensions/GUI/Button.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/LabelBMFont.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/studio/ButtonReader.h"
#include "extensions/studio/ImageViewReader.h"
#include "extensions/studio/LabelReader.h"
#include "extensions/studio/LayoutReader.h"
#include "extensions/studio/SliderReader.h"
#include "extensions/studio/WidgetReader.h"
#include "extensions/studio/components/CCComAttribute.h"
#include "extensions/studio/components/CCComAudio.h"
#include "extensions/studio/components/CCComController.h"
#include "extensions/studio/components/CCComRender.h"

namespace basalt {
namespace extension {

// The factory is declared with the widgets, which know nothing of the
// readers and components above them; its instance is made here, where every
// class is known.
ObjectFactory* ObjectFactory::getInstance()
{
    static ObjectFactory* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new ObjectFactory();
        // Static initialisers in a library's object files run only when the
        // linker keeps those files; one table that names every class keeps
        // them wherever the factory itself is linked.
        registerLibraryClasses(s_instance);
    }
    return s_instance;
}

void registerLibraryClasses(ObjectFactory* factory)
{
    struct Entry
    {
        const char* name;
        ObjectCreator creator;
    };
    static const Entry kClasses[] = {
        // widgets
        {"Button", &ui::Button::createInstance},
        {"CheckBox", &ui::CheckBox::createInstance},
        {"ImageView", &ui::ImageView::createInstance},
        {"Label", &ui::Label::createInstance},
        {"LabelAtlas", &ui::LabelAtlas::createInstance},
        {"LabelBMFont", &ui::LabelBMFont::createInstance},
        {"Layout", &ui::Layout::createInstance},
        {"ListView", &ui::ListView::createInstance},
        {"LoadingBar", &ui::LoadingBar::createInstance},
        {"PageView", &ui::PageView::createInstance},
        {"ScrollView", &ui::ScrollView::createInstance},
        {"Slider", &ui::Slider::createInstance},
        {"TextField", &ui::TextField::createInstance},
        // the layout reader's per-widget readers, found as "<widget>Reader"
        {"WidgetReader", &WidgetReader::createInstance},
        {"ButtonReader", &ButtonReader::createInstance},
        {"CheckBoxReader", &CheckBoxReader::createInstance},
        {"ImageViewReader", &ImageViewReader::createInstance},
        {"LabelReader", &LabelReader::createInstance},
        {"LabelAtlasReader", &LabelAtlasReader::createInstance},
        {"LabelBMFontReader", &LabelBMFontReader::createInstance},
        {"LayoutReader", &LayoutReader::createInstance},
        {"ListViewReader", &ListViewReader::createInstance},
        {"LoadingBarReader", &LoadingBarReader::createInstance},
        {"PageViewReader", &PageViewReader::createInstance},
        {"ScrollViewReader", &ScrollViewReader::createInstance},
        {"SliderReader", &SliderReader::createInstance},
        {"TextFieldReader", &TextFieldReader::createInstance},
        // scene components, named by the scene files
        {"CCComRender", &CCComRender::createInstance},
        {"CCComAudio", &CCComAudio::createInstance},
        {"CCComAttribute", &CCComAttribute::createInstance},
        {"CCComController", &CCComController::createInstance},
    };
    for (const Entry& e : kClasses) {
        ObjectFactory::TInfo info;
        info.typeName = e.name;
        info.creator = e.creator;
        factory->registerType(info);
    }
}

}  // namespace extension
}  // namespace basalt
