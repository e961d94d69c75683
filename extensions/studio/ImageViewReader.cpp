#include "extensions/studio/ImageViewReader.h"

#include "extensions/GUI/ImageView.h"
#include "extensions/GUI/LoadingBar.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

// --------------------------------------------------------- ImageViewReader

BASALT_WIDGET_READER_INSTANCE(ImageViewReader)

void ImageViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::ImageView* image = dynamic_cast<ui::ImageView*>(widget);
    if (!image) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;

    loadJsonResource(image, &ui::ImageView::loadTexture, options, "fileNameData", directory);
    const bool scale9 = helper->checkMemberExist(options, "scale9Enable") &&
                        helper->getBooleanValue(options, "scale9Enable");
    image->setScale9Enabled(scale9);
    if (scale9) {
        image->setSize(CCSize(helper->getFloatValue(options, "scale9Width", 80),
                              helper->getFloatValue(options, "scale9Height", 80)));
        image->setCapInsets(CCRect(
            helper->getFloatValue(options, "capInsetsX"), helper->getFloatValue(options, "capInsetsY"),
            helper->getFloatValue(options, "capInsetsWidth", 1), helper->getFloatValue(options, "capInsetsHeight", 1)));
    }
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void ImageViewReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::ImageView* image = dynamic_cast<ui::ImageView*>(widget);
    if (!image || !loader || !node) return;
    WidgetReader::setPropsFromCsb(widget, loader, node, context);
    beginSetBasicProperties(widget);
    float capX = 0, capY = 0, capWidth = 0, capHeight = 0;
    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        if (key == "scale9Enable") {
            image->setScale9Enabled(valueToBool(value));
        } else if (key == "fileNameData") {
            std::string name;
            int type = 0;
            if (binaryResource(loader, child, context.folder, &name, &type))
                image->loadTexture(name.c_str(), (ui::TextureResType)type);
        } else if (key == "scale9Width") {
            image->setSize(CCSize(valueToFloat(value), image->getSize().height));
        } else if (key == "scale9Height") {
            image->setSize(CCSize(image->getSize().width, valueToFloat(value)));
        } else if (key == "capInsetsX") {
            capX = valueToFloat(value);
        } else if (key == "capInsetsY") {
            capY = valueToFloat(value);
        } else if (key == "capInsetsWidth") {
            capWidth = valueToFloat(value);
        } else if (key == "capInsetsHeight") {
            capHeight = valueToFloat(value);
        }
    });
    if (image->isScale9Enabled()) image->setCapInsets(CCRect(capX, capY, capWidth, capHeight));
    endSetBasicProperties(widget);
}

// -------------------------------------------------------- LoadingBarReader

BASALT_WIDGET_READER_INSTANCE(LoadingBarReader)

void LoadingBarReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context)
{
    ui::LoadingBar* bar = dynamic_cast<ui::LoadingBar*>(widget);
    if (!bar) return;
    WidgetReader::setPropsFromJson(widget, options, context);
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    const std::string& directory = context.folder;

    loadJsonResource(bar, &ui::LoadingBar::loadTexture, options, "textureData", directory);
    const bool scale9 = helper->getBooleanValue(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    if (scale9) {
        bar->setCapInsets(CCRect(
            helper->getFloatValue(options, "capInsetsX"), helper->getFloatValue(options, "capInsetsY"),
            helper->getFloatValue(options, "capInsetsWidth", 1), helper->getFloatValue(options, "capInsetsHeight", 1)));
        bar->setSize(CCSize(helper->getFloatValue(options, "width"), helper->getFloatValue(options, "height")));
    }
    bar->setDirection(helper->getIntValue(options, "direction"));
    bar->setPercent(helper->getIntValue(options, "percent", 100));
    WidgetReader::setColorPropsFromJsonDictionary(widget, options);
}

void LoadingBarReader::setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context)
{
    ui::LoadingBar* bar = dynamic_cast<ui::LoadingBar*>(widget);
    if (!bar || !loader || !node) return;
    WidgetReader::setPropsFromCsb(widget, loader, node, context);
    beginSetBasicProperties(widget);
    float capX = 0, capY = 0, capWidth = 0, capHeight = 0;
    int percent = 0;
    readStagedChildren(widget, loader, node, [&](CsbNode* child, const std::string& key, const std::string& value) {
        if (key == "scale9Enable") {
            bar->setScale9Enabled(valueToBool(value));
        } else if (key == "textureData") {
            std::string name;
            int type = 0;
            if (binaryResource(loader, child, context.folder, &name, &type))
                bar->loadTexture(name.c_str(), (ui::TextureResType)type);
        } else if (key == "capInsetsX") {
            capX = valueToFloat(value);
        } else if (key == "capInsetsY") {
            capY = valueToFloat(value);
        } else if (key == "capInsetsWidth") {
            capWidth = valueToFloat(value);
        } else if (key == "capInsetsHeight") {
            capHeight = valueToFloat(value);
        } else if (key == "direction") {
            bar->setDirection(valueToInt(value));
        } else if (key == "percent") {
            percent = valueToInt(value);
        }
    });
    endSetBasicProperties(widget);
    bar->setPercent(percent);
    if (bar->isScale9Enabled()) bar->setCapInsets(CCRect(capX, capY, capWidth, capHeight));
}

}  // namespace extension
}  // namespace basalt
