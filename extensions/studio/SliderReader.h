#pragma once
// Readers of a slider's images, scale-9 flag, track length and percent,
// and of a text field's placeholder, text, font, limits and text area.

#include "extensions/studio/PropertyTable.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

class SliderReader : public WidgetReader
{
public:
    ~SliderReader() override;
    static SliderReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys are the caller's).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class TextFieldReader : public WidgetReader
{
public:
    ~TextFieldReader() override;
    static TextFieldReader* getInstance();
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
