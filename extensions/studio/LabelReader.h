#pragma once
// Readers of the three text widgets: a font label, a character-map label
// and a bitmap-font label.

#include "extensions/studio/PropertyTable.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace extension {

class LabelReader : public WidgetReader
{
public:
    ~LabelReader() override;
    static LabelReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys are the caller's).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class LabelAtlasReader : public WidgetReader
{
public:
    ~LabelAtlasReader() override;
    static LabelAtlasReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys are the caller's).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class LabelBMFontReader : public WidgetReader
{
public:
    ~LabelBMFontReader() override;
    static LabelBMFontReader* getInstance();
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
