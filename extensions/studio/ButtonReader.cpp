#include "extensions/studio/ButtonReader.h"

#include "extensions/GUI/Button.h"
#include "extensions/GUI/CheckBox.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

namespace {

const char* const kDefaultFontName = "微软雅黑";

GLubyte low8(int value)
{
    return (GLubyte)(value & 0xff);
}

}  // namespace

// ------------------------------------------------------------ ButtonReader

BASALT_WIDGET_READER_INSTANCE(ButtonReader)

void ButtonReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::Button* button = dynamic_cast<ui::Button*>(widget);
    if (!button) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;

    const bool scale9 = helper->getBooleanValue(options, "scale9Enable");
    button->setScale9Enabled(scale9);

    loadJsonResource(button, &ui::Button::loadTextureNormal, options, "normalData", directory);
    loadJsonResource(button, &ui::Button::loadTexturePressed, options, "pressedData", directory);
    loadJsonResource(button, &ui::Button::loadTextureDisabled, options, "disabledData", directory);
    if (scale9) {
        button->setCapInsets(CCRect(
            helper->getFloatValue(options, "capInsetsX"), helper->getFloatValue(options, "capInsetsY"),
            helper->getFloatValue(options, "capInsetsWidth"), helper->getFloatValue(options, "capInsetsHeight")));
        if (helper->checkMemberExist(options, "scale9Width") && helper->checkMemberExist(options, "scale9Height")) {
            button->setSize(
                CCSize(helper->getFloatValue(options, "scale9Width"), helper->getFloatValue(options, "scale9Height")));
        }
    }
    if (helper->checkMemberExist(options, "text")) {
        const char* text = helper->getStringValue(options, "text");
        if (text) button->setTitleText(text);
    }
    button->setTitleColor(ccc3(low8(helper->getIntValue(options, "textColorR", 255)),
                               low8(helper->getIntValue(options, "textColorG", 255)),
                               low8(helper->getIntValue(options, "textColorB", 255))));
    button->setTitleFontSize(clampFontSize(helper->getFloatValue(options, "fontSize", 14)));
    button->setTitleFontName(helper->getStringValue(options, "fontName", kDefaultFontName));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void ButtonReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::Button* button = dynamic_cast<ui::Button*>(widget);
    if (!button || !loader || !node) return;
    WidgetReader::setPropsFromCsb(widget, loader, node, context);
    beginSetBasicProperties(widget);

    float capX = 0, capY = 0, capWidth = 0, capHeight = 0;
    float scale9Width = 0, scale9Height = 0;
    int red = 255, green = 255, blue = 255;

    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        std::string name;
        int type = 0;
        if (key == "scale9Enable") {
            button->setScale9Enabled(valueToBool(value));
        } else if (key == "normalData") {
            if (binaryResource(loader, child, context.folder, &name, &type)) {
                button->loadTextureNormal(name.c_str(), (ui::TextureResType)type);
            }
        } else if (key == "pressedData") {
            if (binaryResource(loader, child, context.folder, &name, &type)) {
                button->loadTexturePressed(name.c_str(), (ui::TextureResType)type);
            }
        } else if (key == "disabledData") {
            if (binaryResource(loader, child, context.folder, &name, &type)) {
                button->loadTextureDisabled(name.c_str(), (ui::TextureResType)type);
            }
        } else if (key == "text") {
            button->setTitleText(value);
        } else if (key == "capInsetsX") {
            capX = valueToFloat(value);
        } else if (key == "capInsetsY") {
            capY = valueToFloat(value);
        } else if (key == "capInsetsWidth") {
            capWidth = valueToFloat(value);
        } else if (key == "capInsetsHeight") {
            capHeight = valueToFloat(value);
        } else if (key == "scale9Width") {
            scale9Width = valueToFloat(value);
        } else if (key == "scale9Height") {
            scale9Height = valueToFloat(value);
        } else if (key == "textColorR") {
            red = valueToInt(value);
        } else if (key == "textColorG") {
            green = valueToInt(value);
        } else if (key == "textColorB") {
            blue = valueToInt(value);
        } else if (key == "fontSize") {
            button->setTitleFontSize(clampFontSize(valueToFloat(value)));
        } else if (key == "fontName") {
            button->setTitleFontName(value.c_str());
        }
    });
    endSetBasicProperties(widget);
    if (button->isScale9Enabled()) {
        button->setCapInsets(CCRect(capX, capY, capWidth, capHeight));
        button->setSize(CCSize(scale9Width, scale9Height));
    }
    button->setTitleColor(ccc3(low8(red), low8(green), low8(blue)));
}

// ---------------------------------------------------------- CheckBoxReader

namespace {

typedef void (ui::CheckBox::*CheckBoxLoad)(const char*, ui::TextureResType);

struct CheckBoxImage
{
    const char* key;
    CheckBoxLoad load;
};

const CheckBoxImage kCheckBoxImages[] = {
    {"backGroundBoxData", &ui::CheckBox::loadTextureBackGround},
    {"backGroundBoxSelectedData", &ui::CheckBox::loadTextureBackGroundSelected},
    {"frontCrossData", &ui::CheckBox::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &ui::CheckBox::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &ui::CheckBox::loadTextureFrontCrossDisabled},
};

}  // namespace

BASALT_WIDGET_READER_INSTANCE(CheckBoxReader)

void CheckBoxReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::CheckBox* box = dynamic_cast<ui::CheckBox*>(widget);
    if (!box) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    const std::string& directory = context.folder;
    for (const CheckBoxImage& image : kCheckBoxImages) loadJsonResource(box, image.load, options, image.key, directory);
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void CheckBoxReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::CheckBox* box = dynamic_cast<ui::CheckBox*>(widget);
    if (!box || !loader || !node) return;
    beginSetBasicProperties(widget);
    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string&) {
        for (const CheckBoxImage& image : kCheckBoxImages) {
            if (key != image.key) continue;
            std::string name;
            int type = 0;
            if (binaryResource(loader, child, context.folder, &name, &type)) {
                (box->*image.load)(name.c_str(), (ui::TextureResType)type);
            }
            break;
        }
    });
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace basalt
