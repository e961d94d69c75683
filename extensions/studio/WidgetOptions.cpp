// The per-class JSON operations: the current-format reader's, which fill a
// widget of one known class straight from its "options", and the whole
// reading of older layout files, which know only such operations.

#include <cstring>

#include "basalt/director/CCDirector.h"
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
#include "extensions/GUI/ScrollView.h"
#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/studio/CCActionManagerEx.h"
#include "extensions/studio/ButtonReader.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/ImageViewReader.h"
#include "extensions/studio/LabelReader.h"
#include "extensions/studio/LayoutReader.h"
#include "extensions/studio/SliderReader.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

namespace {

DictionaryHelper* helper()
{
    return DictionaryHelper::sharedHelper();
}

GLubyte low8(int value)
{
    return (GLubyte)(value & 0xff);
}

CCRect capInsetsOf(const rapidjson::Value& o)
{
    return CCRect(helper()->getFloatValue(o, "capInsetsX"), helper()->getFloatValue(o, "capInsetsY"),
                  helper()->getFloatValue(o, "capInsetsWidth"), helper()->getFloatValue(o, "capInsetsHeight"));
}

// A container's clipping (a scroll area clips by its own rule), whether its
// background image stretches by nine slices, and its background colours.
// Returns the nine-slice flag.
bool applyContainerFlags(ui::Layout* layout, const rapidjson::Value& options)
{
    DictionaryHelper* h = helper();
    if (!dynamic_cast<ui::ScrollView*>(layout)) layout->setClippingEnabled(h->getBooleanValue(options, "clipAble"));
    const bool scale9 = h->getBooleanValue(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);
    setBackGroundColorsFromJson(layout, options);
    return scale9;
}

// A scroll area's inner size and direction (an out-of-range direction
// refused, none kept).
void applyScrollArea(ui::ScrollView* scroll, const rapidjson::Value& options)
{
    DictionaryHelper* h = helper();
    scroll->setInnerContainerSize(
        CCSize(h->getFloatValue(options, "innerWidth"), h->getFloatValue(options, "innerHeight")));
    ScrollViewReader::setDirectionFromFile(scroll, WidgetReader::truncateToInt(h->getFloatValue(options, "direction")),
                                           0);
}

}  // namespace

void setColorPropsWithWhiteDefault(ui::Widget* widget, const rapidjson::Value& options)
{
    // Older files read them as the current reader's operations do.
    WidgetReader::readColourJson(widget, options, JsonForm::Operations);
}

void setBackGroundColorsFromJson(ui::Layout* layout, const rapidjson::Value& options)
{
    DictionaryHelper* h = helper();
    auto color = [&](const char* r, const char* g, const char* b) {
        return ccc3(low8(h->getIntValue(options, r)), low8(h->getIntValue(options, g)),
                    low8(h->getIntValue(options, b)));
    };
    const ccColor3B solid = color("bgColorR", "bgColorG", "bgColorB");
    const ccColor3B start = color("bgStartColorR", "bgStartColorG", "bgStartColorB");
    const ccColor3B end = color("bgEndColorR", "bgEndColorG", "bgEndColorB");
    layout->setBackGroundColorVector(
        CCPoint(h->getFloatValue(options, "vectorX"), h->getFloatValue(options, "vectorY")));
    const int opacity = h->getIntValue(options, "bgColorOpacity");
    layout->setBackGroundColorType((ui::LayoutBackGroundColorType)h->getIntValue(options, "colorType"));
    layout->setBackGroundColor(start, end);
    layout->setBackGroundColor(solid);
    layout->setBackGroundColorOpacity(low8(opacity));
}

// ------------------------------------------------- ClassOperationsReader

template <class W>
void ClassOperationsReader::readClass(ui::Widget* widget, const rapidjson::Value& options, OwnJson own)
{
    if (!dynamic_cast<W*>(widget)) return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    own(widget, options, m_form, m_context.folder);
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void ClassOperationsReader::setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options)
{
    setColorPropsWithWhiteDefault(widget, options);
}

void ClassOperationsReader::setPropsForButtonFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::Button>(widget, options, &ButtonReader::readOwnJson);
}

void ClassOperationsReader::setPropsForCheckBoxFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::CheckBox>(widget, options, &CheckBoxReader::readOwnJson);
}

void ClassOperationsReader::setPropsForImageViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::ImageView>(widget, options, &ImageViewReader::readOwnJson);
}

void ClassOperationsReader::setPropsForLabelFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::Label>(widget, options, &LabelReader::readOwnJson);
}

void ClassOperationsReader::setPropsForLabelAtlasFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::LabelAtlas>(widget, options, &LabelAtlasReader::readOwnJson);
}

void ClassOperationsReader::setPropsForLabelBMFontFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options)
{
    readClass<ui::LabelBMFont>(widget, options, &LabelBMFontReader::readOwnJson);
}

void ClassOperationsReader::setPropsForLoadingBarFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::LoadingBar>(widget, options, &LoadingBarReader::readOwnJson);
}

void ClassOperationsReader::setPropsForSliderFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::Slider>(widget, options, &SliderReader::readOwnJson);
}

void ClassOperationsReader::setPropsForTextFieldFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::TextField>(widget, options, &TextFieldReader::readOwnJson);
}

void ClassOperationsReader::setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(widget);
    if (!scroll) return;
    setPropsForLayoutFromJsonDictionary(widget, options);
    DictionaryHelper* h = helper();
    applyScrollArea(scroll, options);
    scroll->setBounceEnabled(h->getBooleanValue(options, "bounceEnable"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

// ------------------------------------------------ WidgetPropertiesReader0300

void WidgetPropertiesReader0300::setPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options)
{
    WidgetReader::readCommonJson(widget, options, JsonForm::Operations);
}

void WidgetPropertiesReader0300::setPropsForLayoutFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options)
{
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout) return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    DictionaryHelper* h = helper();
    if (h->getBooleanValue(options, "adaptScreen")) {
        layout->setSize(CCDirector::sharedDirector()->getWinSize());
    } else {
        layout->setSize(CCSize(h->getFloatValue(options, "width"), h->getFloatValue(options, "height")));
    }
    const bool scale9 = applyContainerFlags(layout, options);
    WidgetReader::loadJsonResource(layout, &ui::Layout::setBackGroundImage, options, "backGroundImageData",
                                   m_context.folder);
    if (scale9) layout->setBackGroundImageCapInsets(capInsetsOf(options));
    layout->setLayoutType((ui::LayoutType)h->getIntValue(options, "layoutType"));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForPageViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    setPropsForLayoutFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForListViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    ui::ListView* list = dynamic_cast<ui::ListView*>(widget);
    if (!list) return;
    setPropsForLayoutFromJsonDictionary(widget, options);
    DictionaryHelper* h = helper();
    applyScrollArea(list, options);
    list->setGravity((ui::ListViewGravity)h->getIntValue(options, "gravity"));
    list->setItemsMargin(h->getFloatValue(options, "itemMargin"));
}

// ----------------------------------------------- WidgetPropertiesReader0250

ui::Widget* WidgetPropertiesReader0250::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                     const char* fileName)
{
    beginRead(fullPath, fileName);
    const CCSize design = loadSheetsAndDesignSize(data);
    ui::Widget* root = widgetFromJsonDictionary(helper()->getSubDictionary(data, "widgetTree"));
    endRead();
    if (!root) return nullptr;
    if (root->getContentSize().equals(CCSizeZero)) root->setSize(design);
    ActionManager::shareManager()->initWithDictionary(fileName, helper()->getSubDictionary(data, "animation"), root);
    return root;
}

ui::Widget* WidgetPropertiesReader0250::widgetFromJsonDictionary(const rapidjson::Value& data)
{
    // The class names older files use; any other (even a current one such
    // as "Layout") is left out with its children.
    static const char* const kOlderNames[] = {"Button",     "CheckBox", "Label",       "LabelAtlas", "LoadingBar",
                                              "ScrollView", "TextArea", "TextButton",  "TextField",  "ImageView",
                                              "Panel",      "Slider",   "LabelBMFont", "DragPanel"};
    typedef void (WidgetPropertiesReader0250::*Fill)(ui::Widget*, const rapidjson::Value&);
    struct Kind
    {
        const char* classname;
        Fill fill;
    };
    static const Kind kinds[] = {
        {"Button", &WidgetPropertiesReader0250::setPropsForButtonFromJsonDictionary},
        {"CheckBox", &WidgetPropertiesReader0250::setPropsForCheckBoxFromJsonDictionary},
        {"Label", &WidgetPropertiesReader0250::setPropsForLabelFromJsonDictionary},
        {"LabelAtlas", &WidgetPropertiesReader0250::setPropsForLabelAtlasFromJsonDictionary},
        {"LoadingBar", &WidgetPropertiesReader0250::setPropsForLoadingBarFromJsonDictionary},
        {"ScrollView", &WidgetPropertiesReader0250::setPropsForScrollViewFromJsonDictionary},
        {"TextField", &WidgetPropertiesReader0250::setPropsForTextFieldFromJsonDictionary},
        {"ImageView", &WidgetPropertiesReader0250::setPropsForImageViewFromJsonDictionary},
        {"Layout", &WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary},
        {"Slider", &WidgetPropertiesReader0250::setPropsForSliderFromJsonDictionary},
        {"LabelBMFont", &WidgetPropertiesReader0250::setPropsForLabelBMFontFromJsonDictionary},
    };
    const char* name = helper()->getStringValue(data, "classname");
    if (!name) return nullptr;
    bool known = false;
    for (const char* older : kOlderNames) known = known || std::strcmp(older, name) == 0;
    if (!known) return nullptr;
    // Older files' dragging panel is a scroll view.
    const std::string classname = std::strcmp(name, "DragPanel") == 0 ? std::string("ScrollView")
                                                                      : ObjectFactory::currentClassName(name);
    const Kind* kind = nullptr;
    for (const Kind& k : kinds) {
        if (classname == k.classname) kind = &k;
    }
    ui::Widget* widget = kind ? dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createGUI(classname)) : nullptr;
    if (!widget) return nullptr;
    (this->*kind->fill)(widget, helper()->getSubDictionary(data, "options"));

    const int count = helper()->getArrayCount(data, "children");
    for (int i = 0; i < count; ++i) {
        ui::Widget* child = widgetFromJsonDictionary(helper()->getDictionaryFromArray(data, "children", i));
        if (child) widget->addChild(child);
    }
    return widget;
}

std::string WidgetPropertiesReader0250::imageName(const rapidjson::Value& options, const char* key,
                                                  ui::TextureResType* type) const
{
    int resourceType = 0;
    std::string name = olderImageName(options, key, m_context.folder, &resourceType);
    *type = (ui::TextureResType)resourceType;
    return name;
}

void WidgetPropertiesReader0250::setPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options)
{
    WidgetReader::readCommonJson(widget, options, JsonForm::Older);
}

void WidgetPropertiesReader0250::setPropsForLayoutFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options)
{
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout) return;
    setPropsForWidgetFromJsonDictionary(widget, options);
    const bool scale9 = applyContainerFlags(layout, options);
    ui::TextureResType type = ui::UI_TEX_TYPE_LOCAL;
    const std::string image = imageName(options, "backGroundImage", &type);
    layout->setBackGroundImage(image.c_str(), type);
    if (scale9) layout->setBackGroundImageCapInsets(capInsetsOf(options));
    setColorPropsForWidgetFromJsonDictionary(widget, options);
}

}  // namespace extension
}  // namespace basalt
