// The per-class JSON operations: the current-format reader's, which fill a
// widget of one known class straight from its "options", and the whole
// reading of older layout files, which know only such operations.

#include <cstring>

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
#include "extensions/studio/TableReader.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

namespace {

DictionaryHelper* helper()
{
    return DictionaryHelper::sharedHelper();
}

}  // namespace

// ------------------------------------------------- ClassOperationsReader

template <class W>
void ClassOperationsReader::readClass(ui::Widget* widget, const rapidjson::Value& options, OwnJson own)
{
    // New for each widget, so no size or colour read for one can reach the next.
    CommonValues common;
    // The result is dropped: a null widget, or one that is not a W, is simply left untouched.
    TableReader::readJson<W>(widget, options, m_rules, m_context.folder, own, common);
}

void ClassOperationsReader::setPropsForWidgetFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // Covers the common keys without the colour keys, which
    // setColorPropsForWidgetFromJsonDictionary reads in a walk of its own. No values are handed
    // over, so what is read lives only for this call.
    WidgetReader::readCommonJson(widget, options, m_rules);
}

void ClassOperationsReader::setColorPropsForWidgetFromJsonDictionary(ui::Widget* widget,
                                                                     const rapidjson::Value& options)
{
    WidgetReader::readColourJson(widget, options, m_rules);
}

void ClassOperationsReader::setPropsForLayoutFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // The class test also accepts classes derived from ui::Layout, which is how the views below
    // can start with this operation.
    readClass<ui::Layout>(widget, options, &LayoutReader::readOwnJson);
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
    // The slider's length is fitted inside readOwnJson, thus after the common size and before the
    // colour keys.
    readClass<ui::Slider>(widget, options, &SliderReader::readOwnJson);
}

void ClassOperationsReader::setPropsForTextFieldFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    readClass<ui::TextField>(widget, options, &TextFieldReader::readOwnJson);
}

void ClassOperationsReader::setPropsForScrollViewFromJsonDictionary(ui::Widget* widget, const rapidjson::Value& options)
{
    // Tested before the layout step, which would otherwise fill a plain layout and leave it half
    // read as a scroll view.
    if (!dynamic_cast<ui::ScrollView*>(widget)) return;
    // This is a whole walk of its own: common keys, layout keys, then colour keys.
    setPropsForLayoutFromJsonDictionary(widget, options);
    // The scroll view's keys come last and get fresh common values, so they cannot see the size or
    // anchor that the layout step read.
    ScrollViewReader::readOwnJson(widget, options, m_rules, m_context.folder, CommonValues());
}

// ------------------------------------------------ WidgetPropertiesReader0300

void WidgetPropertiesReader0300::setPropsForPageViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    // Only the layout keys are read for a page view, and the only class test is the one for
    // ui::Layout.
    setPropsForLayoutFromJsonDictionary(widget, options);
}

void WidgetPropertiesReader0300::setPropsForListViewFromJsonDictionary(ui::Widget* widget,
                                                                       const rapidjson::Value& options)
{
    // As with the scroll view, the narrower class is tested first so that another layout is not
    // filled halfway.
    if (!dynamic_cast<ui::ListView*>(widget)) return;
    setPropsForLayoutFromJsonDictionary(widget, options);
    ListViewReader::readOwnJson(widget, options, m_rules, m_context.folder, CommonValues());
}

// ----------------------------------------------- WidgetPropertiesReader0250

ui::Widget* WidgetPropertiesReader0250::createWidget(const rapidjson::Value& data, const char* fullPath,
                                                     const char* fileName)
{
    // Paired with endRead below; the sheets and the widget tree are loaded between the two.
    beginRead(fullPath, fileName);
    const CCSize design = loadSheetsAndDesignSize(data);
    ui::Widget* root = widgetFromJsonDictionary(helper()->getSubDictionary(data, "widgetTree"));
    // Runs before the null test, so the read is closed even when the root could not be built.
    endRead();
    // A root without a known class name ends here, and no actions are registered for the file.
    if (!root) return nullptr;
    // Only a root with both sides zero takes the design size; one of 100 by 0 keeps its own.
    if (root->getContentSize().equals(CCSizeZero)) root->setSize(design);
    // Comes after the tree is built, because the actions are handed its root. They are registered
    // under the file name.
    ActionManager::shareManager()->initWithDictionary(fileName, helper()->getSubDictionary(data, "animation"), root);
    return root;
}

// Builds one widget, fills it from its options and then calls itself for each child. Null means
// the entry is left out, and its children are then never looked at.
ui::Widget* WidgetPropertiesReader0250::widgetFromJsonDictionary(const rapidjson::Value& data)
{
    // The class names older files use; any other (even a current one such
    // as "Layout") is left out with its children.
    static const char* const kOlderNames[] = {"Button",     "CheckBox", "Label",       "LabelAtlas", "LoadingBar",
                                              "ScrollView", "TextArea", "TextButton",  "TextField",  "ImageView",
                                              "Panel",      "Slider",   "LabelBMFont", "DragPanel"};
    // A pointer to member, so the table can be static while the chosen operation runs on this
    // reader with its rules and context.
    typedef void (WidgetPropertiesReader0250::*Fill)(ui::Widget*, const rapidjson::Value&);
    struct Kind
    {
        const char* classname;
        Fill fill;
    };
    // Keyed by current class names, not by those in the file. "Panel", "TextArea" and "TextButton"
    // pass the test of older names but have no row here, so they depend on currentClassName giving
    // them a listed name; the "Layout" row is reached only through such a translation.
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
    // The match is exact, case included.
    for (const char* older : kOlderNames) known = known || std::strcmp(older, name) == 0;
    if (!known) return nullptr;
    // Older files' dragging panel is a scroll view.
    const std::string classname = std::strcmp(name, "DragPanel") == 0 ? std::string("ScrollView")
                                                                      : ObjectFactory::currentClassName(name);
    // Stays null when the translated name has no row, and then no object is created.
    const Kind* kind = nullptr;
    for (const Kind& k : kinds) {
        if (classname == k.classname) kind = &k;
    }
    // The object is made only once an operation to fill it is known; the cast also turns a failed
    // creation, or an object that is no widget, into null.
    ui::Widget* widget = kind ? dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createGUI(classname)) : nullptr;
    if (!widget) return nullptr;
    (this->*kind->fill)(widget, helper()->getSubDictionary(data, "options"));

    // The widget's own options are applied before its children are built and added.
    const int count = helper()->getArrayCount(data, "children");
    for (int i = 0; i < count; ++i) {
        ui::Widget* child = widgetFromJsonDictionary(helper()->getDictionaryFromArray(data, "children", i));
        // A child that was left out makes no gap: of three entries with an unknown one in the
        // middle, two are added in file order.
        if (child) widget->addChild(child);
    }
    // Called once, after the last child. The test uses the length of the array, so it also runs
    // when all entries were left out.
    if (count > 0) tellUnplaceableChildren(widget);
    return widget;
}

}  // namespace extension
}  // namespace basalt
