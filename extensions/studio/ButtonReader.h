#pragma once
// Readers of a button's state images, scale-9 settings and title, and of a
// check box's five state images.

#include "extensions/studio/PropertyTable.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

class ButtonReader : public WidgetReader
{
public:
    ~ButtonReader() override;
    static ButtonReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys are the caller's).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class CheckBoxReader : public WidgetReader
{
public:
    ~CheckBoxReader() override;
    static CheckBoxReader* getInstance();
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
