#include "extensions/studio/LayoutReader.h"

#include "basalt/director/CCDirector.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/ListView.h"
#include "extensions/GUI/PageView.h"
#include "extensions/GUI/ScrollView.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

namespace {

GLubyte low8(int value)
{
    return (GLubyte)(value & 0xff);
}

ccColor3B colorFrom(int r, int g, int b)
{
    return ccc3(low8(r), low8(g), low8(b));
}

}  // namespace

// ------------------------------------------------------------ LayoutReader

BASALT_WIDGET_READER_INSTANCE(LayoutReader)

void LayoutReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;

    if (helper->getBooleanValue(options, "adaptScreen")) {
        layout->setSize(CCDirector::sharedDirector()->getWinSize());
    } else {
        layout->setSize(CCSize(helper->getFloatValue(options, "width"), helper->getFloatValue(options, "height")));
    }
    layout->setClippingEnabled(helper->getBooleanValue(options, "clipAble"));
    const bool scale9 = helper->getBooleanValue(options, "backGroundScale9Enable");
    layout->setBackGroundImageScale9Enabled(scale9);

    // Solid and end colours default by the container's class.
    int solid[3] = {150, 200, 255};
    int end[3] = {150, 200, 255};
    if (dynamic_cast<ui::PageView*>(layout)) {
        solid[0] = 150, solid[1] = 150, solid[2] = 100;
        end[0] = 255, end[1] = 150, end[2] = 100;
    } else if (dynamic_cast<ui::ListView*>(layout)) {
        solid[0] = 150, solid[1] = 150, solid[2] = 255;
        end[0] = 150, end[1] = 150, end[2] = 255;
    } else if (dynamic_cast<ui::ScrollView*>(layout)) {
        solid[0] = 255, solid[1] = 150, solid[2] = 100;
        end[0] = 255, end[1] = 150, end[2] = 100;
    }
    ccColor3B solidColor = colorFrom(helper->getIntValue(options, "bgColorR", solid[0]),
                                     helper->getIntValue(options, "bgColorG", solid[1]),
                                     helper->getIntValue(options, "bgColorB", solid[2]));
    ccColor3B startColor = colorFrom(helper->getIntValue(options, "bgStartColorR", 255),
                                     helper->getIntValue(options, "bgStartColorG", 255),
                                     helper->getIntValue(options, "bgStartColorB", 255));
    ccColor3B endColor = colorFrom(helper->getIntValue(options, "bgEndColorR", end[0]),
                                   helper->getIntValue(options, "bgEndColorG", end[1]),
                                   helper->getIntValue(options, "bgEndColorB", end[2]));
    layout->setBackGroundColorVector(
        CCPoint(helper->getFloatValue(options, "vectorX"), helper->getFloatValue(options, "vectorY", -0.5f)));
    const int colorOpacity = helper->getIntValue(options, "bgColorOpacity", 100);
    layout->setBackGroundColorType((ui::LayoutBackGroundColorType)helper->getIntValue(options, "colorType", 1));
    layout->setBackGroundColor(startColor, endColor);
    layout->setBackGroundColor(solidColor);
    layout->setBackGroundColorOpacity(low8(colorOpacity));

    loadJsonResource(layout, &ui::Layout::setBackGroundImage, options, "backGroundImageData", directory);
    layout->setBackGroundImageColor(colorFrom(helper->getIntValue(options, "colorR", 255),
                                              helper->getIntValue(options, "colorG", 255),
                                              helper->getIntValue(options, "colorB", 255)));
    layout->setBackGroundImageOpacity(low8(helper->getIntValue(options, "opacity", 255)));
    if (scale9) {
        layout->setBackGroundImageCapInsets(CCRect(
            helper->getFloatValue(options, "capInsetsX"), helper->getFloatValue(options, "capInsetsY"),
            helper->getFloatValue(options, "capInsetsWidth", 1), helper->getFloatValue(options, "capInsetsHeight", 1)));
    }
    layout->setLayoutType((ui::LayoutType)helper->getIntValue(options, "layoutType"));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LayoutReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::Layout* layout = dynamic_cast<ui::Layout*>(widget);
    if (!layout || !loader || !node) return;
    WidgetReader::setPropsFromCsb(widget, loader, node, context);
    beginSetBasicProperties(widget);

    // Kept until the walk is over; no class defaults in this form.
    int solid[3] = {0, 0, 0}, start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
    float vectorX = 0, vectorY = 0;
    int colorOpacity = 0, colorType = 0, layoutType = 0;
    float capX = 0, capY = 0, capWidth = 0, capHeight = 0;

    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        if (key == "clipAble") {
            layout->setClippingEnabled(valueToBool(value));
        } else if (key == "backGroundScale9Enable") {
            layout->setBackGroundImageScale9Enabled(valueToBool(value));
        } else if (key == "bgColorR") {
            solid[0] = valueToInt(value);
        } else if (key == "bgColorG") {
            solid[1] = valueToInt(value);
        } else if (key == "bgColorB") {
            solid[2] = valueToInt(value);
        } else if (key == "bgStartColorR") {
            start[0] = valueToInt(value);
        } else if (key == "bgStartColorG") {
            start[1] = valueToInt(value);
        } else if (key == "bgStartColorB") {
            start[2] = valueToInt(value);
        } else if (key == "bgEndColorR") {
            end[0] = valueToInt(value);
        } else if (key == "bgEndColorG") {
            end[1] = valueToInt(value);
        } else if (key == "bgEndColorB") {
            end[2] = valueToInt(value);
        } else if (key == "vectorX") {
            vectorX = valueToFloat(value);
        } else if (key == "vectorY") {
            vectorY = valueToFloat(value);
        } else if (key == "bgColorOpacity") {
            colorOpacity = valueToInt(value);
        } else if (key == "colorType") {
            colorType = valueToInt(value);
        } else if (key == "backGroundImageData") {
            std::string name;
            int type = 0;
            if (binaryResource(loader, child, context.folder, &name, &type)) {
                layout->setBackGroundImage(name.c_str(), (ui::TextureResType)type);
            }
        } else if (key == "capInsetsX") {
            capX = valueToFloat(value);
        } else if (key == "capInsetsY") {
            capY = valueToFloat(value);
        } else if (key == "capInsetsWidth") {
            capWidth = valueToFloat(value);
        } else if (key == "capInsetsHeight") {
            capHeight = valueToFloat(value);
        } else if (key == "layoutType") {
            layoutType = valueToInt(value);
        }
    });

    layout->setBackGroundColorVector(CCPoint(vectorX, vectorY));
    layout->setBackGroundColorType((ui::LayoutBackGroundColorType)colorType);
    layout->setBackGroundColor(colorFrom(start[0], start[1], start[2]), colorFrom(end[0], end[1], end[2]));
    layout->setBackGroundColor(colorFrom(solid[0], solid[1], solid[2]));
    layout->setBackGroundColorOpacity(low8(colorOpacity));
    layout->setBackGroundImageColor(m_color);
    layout->setBackGroundImageOpacity(low8(m_nOpacity));
    if (layout->isBackGroundImageScale9Enabled()) {
        layout->setBackGroundImageCapInsets(CCRect(capX, capY, capWidth, capHeight));
    }
    endSetBasicProperties(widget);
    layout->setLayoutType((ui::LayoutType)layoutType);
}

// -------------------------------------------------------- ScrollViewReader

BASALT_WIDGET_READER_INSTANCE(ScrollViewReader)

void ScrollViewReader::setDirectionFromFile(ui::ScrollView* view, int direction, int fallback)
{
    auto inRange = [](int d) { return d >= ui::SCROLLVIEW_DIR_NONE && d <= ui::SCROLLVIEW_DIR_BOTH; };
    if (!inRange(direction)) {
        CCLog("layout direction %d refused: outside %d..%d", direction, (int)ui::SCROLLVIEW_DIR_NONE,
              (int)ui::SCROLLVIEW_DIR_BOTH);
        if (!inRange(fallback)) return;
        direction = fallback;
    }
    view->setDirection((ui::SCROLLVIEW_DIR)direction);
}

void ScrollViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(widget);
    if (!scroll) return;
    LayoutReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    scroll->setInnerContainerSize(
        CCSize(helper->getFloatValue(options, "innerWidth", 200), helper->getFloatValue(options, "innerHeight", 200)));
    // A list's reader sets the direction itself, with the list's default.
    if (!dynamic_cast<ui::ListView*>(scroll)) {
        setDirectionFromFile(scroll, truncateToInt(helper->getFloatValue(options, "direction", 1)), 1);
    }
    scroll->setBounceEnabled(helper->getBooleanValue(options, "bounceEnable"));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void ScrollViewReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::ScrollView* scroll = dynamic_cast<ui::ScrollView*>(widget);
    if (!scroll || !loader || !node) return;
    LayoutReader::setPropsFromCsb(widget, loader, node, context);
    float innerWidth = 0, innerHeight = 0;
    forEachChild(loader, node, [&](CsbNode*, const std::string& key, const std::string& value) {
        if (key == "innerWidth") {
            innerWidth = valueToFloat(value);
        } else if (key == "innerHeight") {
            innerHeight = valueToFloat(value);
        } else if (key == "direction" && !dynamic_cast<ui::ListView*>(scroll)) {
            setDirectionFromFile(scroll, valueToInt(value));
        } else if (key == "bounceEnable") {
            scroll->setBounceEnabled(valueToBool(value));
        }
    });
    scroll->setInnerContainerSize(CCSize(innerWidth, innerHeight));
}

// ---------------------------------------------------------- ListViewReader

BASALT_WIDGET_READER_INSTANCE(ListViewReader)

void ListViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::ListView* list = dynamic_cast<ui::ListView*>(widget);
    if (!list) return;
    ScrollViewReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    setDirectionFromFile(list, truncateToInt(helper->getFloatValue(options, "direction", 2)), 2);
    list->setGravity((ui::ListViewGravity)helper->getIntValue(options, "gravity", 3));
    list->setItemsMargin(helper->getFloatValue(options, "itemMargin"));
}

void ListViewReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::ListView* list = dynamic_cast<ui::ListView*>(widget);
    if (!list || !loader || !node) return;
    ScrollViewReader::setPropsFromCsb(widget, loader, node, context);
    forEachChild(loader, node, [&](CsbNode*, const std::string& key, const std::string& value) {
        if (key == "direction") {
            setDirectionFromFile(list, valueToInt(value));
        } else if (key == "gravity") {
            list->setGravity((ui::ListViewGravity)valueToInt(value));
        } else if (key == "itemMargin") {
            list->setItemsMargin(valueToFloat(value));
        }
    });
}

// ---------------------------------------------------------- PageViewReader

BASALT_WIDGET_READER_INSTANCE(PageViewReader)

void PageViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    LayoutReader::setPropsFromJson(widget, options, context);
}

void PageViewReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    LayoutReader::setPropsFromCsb(widget, loader, node, context);
}

}  // namespace extension
}  // namespace basalt
