#pragma once
// Readers of an image view's image and scale-9 settings and of a loading
// bar's texture, scale-9 settings, direction and percent.

#include "extensions/studio/PropertyTable.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

class ImageViewReader : public WidgetReader
{
public:
    ~ImageViewReader() override;
    static ImageViewReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys are the caller's).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class LoadingBarReader : public WidgetReader
{
public:
    ~LoadingBarReader() override;
    static LoadingBarReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys are the caller's).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

}  // namespace extension
}  // namespace basalt
