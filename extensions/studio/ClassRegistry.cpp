// The table of every class of this library that the object factory creates
// by name: the widgets, the layout reader's per-widget readers and the scene
// components. It stands in the readers' room, above every class it names,
// and the factory's own object file needs it: every program that links the
// factory links the table and every class in it.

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

namespace {

template <class W> bool isA(CCObject* object)
{
    return dynamic_cast<W*>(object) != nullptr;
}

}  // namespace

// Here rather than beside the factory: naming every class, the table keeps
// each one's object file in every program that links the factory, as a
// program that makes them only by name names none of them itself.
void ObjectFactory::addLibraryClasses()
{
    // The widgets, each with the layout reader's reader of its keys (found
    // by the class a file names, and registered too as "<widget>Reader").
    // A class stands before the classes it derives from, so that a
    // program's own widget class is read as its nearest class here.
    static const ObjectFactory::WidgetClass kWidgets[] = {
        {"Button", &ui::Button::createInstance, &ButtonReader::createInstance, &isA<ui::Button>},
        {"CheckBox", &ui::CheckBox::createInstance, &CheckBoxReader::createInstance, &isA<ui::CheckBox>},
        {"ImageView", &ui::ImageView::createInstance, &ImageViewReader::createInstance, &isA<ui::ImageView>},
        {"LabelAtlas", &ui::LabelAtlas::createInstance, &LabelAtlasReader::createInstance, &isA<ui::LabelAtlas>},
        {"LabelBMFont", &ui::LabelBMFont::createInstance, &LabelBMFontReader::createInstance, &isA<ui::LabelBMFont>},
        {"Label", &ui::Label::createInstance, &LabelReader::createInstance, &isA<ui::Label>},
        {"LoadingBar", &ui::LoadingBar::createInstance, &LoadingBarReader::createInstance, &isA<ui::LoadingBar>},
        {"Slider", &ui::Slider::createInstance, &SliderReader::createInstance, &isA<ui::Slider>},
        {"TextField", &ui::TextField::createInstance, &TextFieldReader::createInstance, &isA<ui::TextField>},
        {"ListView", &ui::ListView::createInstance, &ListViewReader::createInstance, &isA<ui::ListView>},
        {"ScrollView", &ui::ScrollView::createInstance, &ScrollViewReader::createInstance, &isA<ui::ScrollView>},
        {"PageView", &ui::PageView::createInstance, &PageViewReader::createInstance, &isA<ui::PageView>},
        {"Layout", &ui::Layout::createInstance, &LayoutReader::createInstance, &isA<ui::Layout>},
    };
    for (const ObjectFactory::WidgetClass& c : kWidgets) addWidgetClass(c);

    struct Entry
    {
        const char* name;
        ObjectCreator creator;
    };
    static const Entry kClasses[] = {
        // the common keys' reader, for a widget of no class above
        {"WidgetReader", &WidgetReader::createInstance},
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
        addType(info);
    }
}

}  // namespace extension
}  // namespace basalt
