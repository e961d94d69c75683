#include "extensions/studio/SliderReader.h"

#include "extensions/GUI/Slider.h"
#include "extensions/GUI/TextField.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

namespace {

typedef void (ui::Slider::*SliderLoad)(const char*, ui::TextureResType);

}  // namespace

// ------------------------------------------------------------ SliderReader

BASALT_WIDGET_READER_INSTANCE(SliderReader)

void SliderReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::Slider* slider = dynamic_cast<ui::Slider*>(widget);
    if (!slider) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;
    auto load = [&](const char* key, SliderLoad operation) {
        loadJsonResource(slider, operation, options, key, directory);
    };

    const bool scale9 = helper->getBooleanValue(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    const float length = helper->getFloatValue(options, "length", 290);
    load("barFileNameData", &ui::Slider::loadBarTexture);
    if (scale9) slider->setSize(CCSize(length, slider->getContentSize().height));
    load("ballNormalData", &ui::Slider::loadSlidBallTextureNormal);
    load("ballPressedData", &ui::Slider::loadSlidBallTexturePressed);
    load("ballDisabledData", &ui::Slider::loadSlidBallTextureDisabled);
    slider->setPercent(helper->getIntValue(options, "percent"));
    load("progressBarData", &ui::Slider::loadProgressBarTexture);
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void SliderReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::Slider* slider = dynamic_cast<ui::Slider*>(widget);
    if (!slider || !loader || !node) return;
    beginSetBasicProperties(widget);
    int percent = 0;
    float length = 0;
    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        SliderLoad operation = nullptr;
        if (key == "scale9Enable") {
            slider->setScale9Enabled(valueToBool(value));
        } else if (key == "percent") {
            percent = valueToInt(value);
        } else if (key == "barFileNameData") {
            operation = &ui::Slider::loadBarTexture;
        } else if (key == "length") {
            length = valueToFloat(value);
        } else if (key == "ballNormalData") {
            operation = &ui::Slider::loadSlidBallTextureNormal;
        } else if (key == "ballPressedData") {
            operation = &ui::Slider::loadSlidBallTexturePressed;
        } else if (key == "ballDisabledData") {
            operation = &ui::Slider::loadSlidBallTextureDisabled;
        } else if (key == "progressBarData") {
            operation = &ui::Slider::loadProgressBarTexture;
        }
        std::string name;
        int type = 0;
        if (operation && binaryResource(loader, child, context.folder, &name, &type)) {
            (slider->*operation)(name.c_str(), (ui::TextureResType)type);
        }
    });
    endSetBasicProperties(widget);
    slider->setPercent(percent);
    if (slider->isScale9Enabled()) slider->setSize(CCSize(length, slider->getContentSize().height));
}

// --------------------------------------------------------- TextFieldReader

BASALT_WIDGET_READER_INSTANCE(TextFieldReader)

void TextFieldReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::TextField* field = dynamic_cast<ui::TextField*>(widget);
    if (!field) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    field->setPlaceHolder(helper->getStringValue(options, "placeHolder", "inputs words here"));
    field->setText(helper->getStringValue(options, "text", "Text Field"));
    field->setFontSize(clampFontSize(helper->getIntValue(options, "fontSize", 20)));
    field->setFontName(helper->getStringValue(options, "fontName", "微软雅黑"));
    if (helper->checkMemberExist(options, "touchSizeWidth") && helper->checkMemberExist(options, "touchSizeHeight")) {
        field->setTouchSize(CCSize(helper->getFloatValue(options, "touchSizeWidth"),
                                   helper->getFloatValue(options, "touchSizeHeight")));
    }
    const bool limited = helper->getBooleanValue(options, "maxLengthEnable");
    field->setMaxLengthEnabled(limited);
    if (limited) field->setMaxLength(clampNonNegative(helper->getIntValue(options, "maxLength", 10)));
    const bool password = helper->getBooleanValue(options, "passwordEnable");
    field->setPasswordEnabled(password);
    if (password) field->setPasswordStyleText(helper->getStringValue(options, "passwordStyleText", "*"));
    if (helper->checkMemberExist(options, "areaWidth") && helper->checkMemberExist(options, "areaHeight")) {
        field->setTextAreaSize(
            CCSize(helper->getFloatValue(options, "areaWidth"), helper->getFloatValue(options, "areaHeight")));
    }
    if (helper->checkMemberExist(options, "hAlignment")) {
        field->setTextHorizontalAlignment((CCTextAlignment)helper->getIntValue(options, "hAlignment"));
    }
    if (helper->checkMemberExist(options, "vAlignment")) {
        field->setTextVerticalAlignment((CCVerticalTextAlignment)helper->getIntValue(options, "vAlignment"));
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void TextFieldReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::TextField* field = dynamic_cast<ui::TextField*>(widget);
    if (!field || !loader || !node) return;
    beginSetBasicProperties(widget);
    readStagedChildren(widget, loader, node, [&](CsbNode*, const std::string& key, const std::string& value) {
        if (key == "placeHolder") {
            field->setPlaceHolder(value);
        } else if (key == "text") {
            field->setText(value);
        } else if (key == "fontSize") {
            field->setFontSize(clampFontSize(valueToInt(value)));
        } else if (key == "fontName") {
            field->setFontName(value);
        } else if (key == "touchSizeWidth") {
            field->setTouchSize(CCSize(valueToFloat(value), field->getTouchSize().height));
        } else if (key == "touchSizeHeight") {
            field->setTouchSize(CCSize(field->getTouchSize().width, valueToFloat(value)));
        } else if (key == "maxLengthEnable") {
            field->setMaxLengthEnabled(valueToBool(value));
        } else if (key == "maxLength") {
            field->setMaxLength(clampNonNegative(valueToInt(value)));
        } else if (key == "passwordEnable") {
            field->setPasswordEnabled(valueToBool(value));
        } else if (key == "passwordStyleText") {
            field->setPasswordStyleText(value.c_str());
        }
    });
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace basalt
