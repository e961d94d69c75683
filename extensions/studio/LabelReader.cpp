#include "extensions/studio/LabelReader.h"

#include <cctype>

#include "extensions/GUI/Label.h"
#include "extensions/GUI/LabelAtlas.h"
#include "extensions/GUI/LabelBMFont.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

namespace {

const char* const kDefaultText = "Text Label";

// A TrueType font named in a layout lies beside the layout file; any other
// name is a system font's.
bool isTrueTypeFile(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot);
    for (char& c : extension) c = (char)std::toupper((unsigned char)c);
    return extension == ".TTF";
}

// The path of a JSON resource reference of type 0 after the directory
// (an absent path names the directory itself); false for other types.
bool jsonFilePath(const rapidjson::Value& options, const char* key, const std::string& directory, std::string* name)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const rapidjson::Value& reference = helper->getSubDictionary(options, key);
    if (helper->getIntValue(reference, "resourceType") != 0) return false;
    const char* path = helper->getStringValue(reference, "path");
    *name = directory + (path ? path : "");
    return true;
}

}  // namespace

// ------------------------------------------------------------- LabelReader

BASALT_WIDGET_READER_INSTANCE(LabelReader)

void LabelReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::Label* label = dynamic_cast<ui::Label*>(widget);
    if (!label) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;

    label->setTouchScaleChangeEnabled(helper->getBooleanValue(options, "touchScaleEnable"));
    label->setText(helper->getStringValue(options, "text", kDefaultText));
    label->setFontSize(clampFontSize(helper->getIntValue(options, "fontSize", 20)));
    const std::string fontName = helper->getStringValue(options, "fontName", "微软雅黑");
    label->setFontName(isTrueTypeFile(fontName) ? directory + fontName : fontName);
    if (helper->checkMemberExist(options, "areaWidth") && helper->checkMemberExist(options, "areaHeight")) {
        label->setTextAreaSize(
            CCSize(helper->getFloatValue(options, "areaWidth"), helper->getFloatValue(options, "areaHeight")));
    }
    if (helper->checkMemberExist(options, "hAlignment")) {
        label->setTextHorizontalAlignment((CCTextAlignment)helper->getIntValue(options, "hAlignment"));
    }
    if (helper->checkMemberExist(options, "vAlignment")) {
        label->setTextVerticalAlignment((CCVerticalTextAlignment)helper->getIntValue(options, "vAlignment"));
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LabelReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::Label* label = dynamic_cast<ui::Label*>(widget);
    if (!label || !loader || !node) return;
    beginSetBasicProperties(widget);
    readStagedChildren(widget, loader, node, [&](CsbNode*, const std::string& key, const std::string& value) {
        if (key == "touchScaleEnable") {
            label->setTouchScaleChangeEnabled(valueToBool(value));
        } else if (key == "text") {
            label->setText(value);
        } else if (key == "fontSize") {
            label->setFontSize(clampFontSize(valueToInt(value)));
        } else if (key == "fontName") {
            label->setFontName(context.folder + value);
        } else if (key == "areaWidth") {
            label->setTextAreaSize(CCSize(valueToFloat(value), label->getTextAreaSize().height));
        } else if (key == "areaHeight") {
            label->setTextAreaSize(CCSize(label->getTextAreaSize().width, valueToFloat(value)));
        } else if (key == "hAlignment") {
            label->setTextHorizontalAlignment((CCTextAlignment)valueToInt(value));
        } else if (key == "vAlignment") {
            label->setTextVerticalAlignment((CCVerticalTextAlignment)valueToInt(value));
        }
    });
    endSetBasicProperties(widget);
}

// -------------------------------------------------------- LabelAtlasReader

BASALT_WIDGET_READER_INSTANCE(LabelAtlasReader)

void LabelAtlasReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::LabelAtlas* label = dynamic_cast<ui::LabelAtlas*>(widget);
    if (!label) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;
    std::string charMapFile;
    if (jsonFilePath(options, "charMapFileData", directory, &charMapFile)) {
        const char* startCharMap = helper->getStringValue(options, "startCharMap");
        label->setProperty(helper->getStringValue(options, "stringValue", "0123456789"), charMapFile,
                           clampNonNegative(helper->getIntValue(options, "itemWidth", 24)),
                           clampNonNegative(helper->getIntValue(options, "itemHeight", 32)),
                           startCharMap ? startCharMap : "");
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LabelAtlasReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::LabelAtlas* label = dynamic_cast<ui::LabelAtlas*>(widget);
    if (!label || !loader || !node) return;
    beginSetBasicProperties(widget);
    std::string stringValue, charMapFile, startCharMap;
    int type = 0;
    float itemWidth = 0, itemHeight = 0;
    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        if (key == "stringValue") {
            stringValue = value;
        } else if (key == "charMapFileData") {
            if (!binaryResource(loader, child, context.folder, &charMapFile, &type)) charMapFile.clear();
        } else if (key == "itemWidth") {
            itemWidth = valueToFloat(value);
        } else if (key == "itemHeight") {
            itemHeight = valueToFloat(value);
        } else if (key == "startCharMap") {
            startCharMap = value;
        }
    });
    if (type == 0) {
        label->setProperty(stringValue, charMapFile, clampNonNegative(truncateToInt(itemWidth)),
                           clampNonNegative(truncateToInt(itemHeight)), startCharMap);
    }
    endSetBasicProperties(widget);
}

// ------------------------------------------------------- LabelBMFontReader

BASALT_WIDGET_READER_INSTANCE(LabelBMFontReader)

void LabelBMFontReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options,
                                         const ReadContext& context)
{
    ui::LabelBMFont* label = dynamic_cast<ui::LabelBMFont*>(widget);
    if (!label) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;
    std::string fntFile;
    if (jsonFilePath(options, "fileNameData", directory, &fntFile)) label->setFntFile(fntFile.c_str());
    label->setText(helper->getStringValue(options, "text", kDefaultText));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LabelBMFontReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node,
                                        const ReadContext& context)
{
    ui::LabelBMFont* label = dynamic_cast<ui::LabelBMFont*>(widget);
    if (!label || !loader || !node) return;
    beginSetBasicProperties(widget);
    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        if (key == "fileNameData") {
            std::string name;
            int type = 0;
            if (binaryResource(loader, child, context.folder, &name, &type) && type == 0)
                label->setFntFile(name.c_str());
        } else if (key == "text") {
            label->setText(value.c_str());
        }
    });
    endSetBasicProperties(widget);
}

}  // namespace extension
}  // namespace basalt
