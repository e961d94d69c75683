#pragma once
// Readers of the containers' own properties: a layout's size rule,
// clipping, background colour and image and layout type; a scroll view's
// inner size, direction and bounce; a list view's direction, gravity and
// margin. Each applies its base reader's properties first; a page view reads
// as a layout.

#include "extensions/studio/PropertyTable.h"
#include "extensions/studio/WidgetReader.h"

namespace basalt {
namespace ui {
class ScrollView;
}
namespace extension {

class LayoutReader : public WidgetReader
{
public:
    ~LayoutReader() override;
    static LayoutReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys are the caller's), after the size in the forms that read
    // it here (older files size a container with the common keys).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class ScrollViewReader : public LayoutReader
{
public:
    ~ScrollViewReader() override;
    static ScrollViewReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys and the base class's are the caller's).
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
    // Sets a scroll or list view's direction as a file gives it. A value
    // outside the enumeration is refused with one line: the view gets the
    // fallback (the key's default) when one is given, else keeps its own.
    static void setDirectionFromFile(ui::ScrollView* view, int direction, int fallback = -1);
};

class ListViewReader : public ScrollViewReader
{
public:
    ~ListViewReader() override;
    static ListViewReader* getInstance();
    static CCObject* createInstance();
    // The class's own keys of a JSON "options" object in the form (the
    // common keys and the base classes' are the caller's). The per-class
    // operations read the scroll area here too, without its bounce.
    static void readOwnJson(ui::Widget* widget, const rapidjson::Value& options, JsonForm form,
                            const std::string& folder);
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class PageViewReader : public LayoutReader
{
public:
    ~PageViewReader() override;
    static PageViewReader* getInstance();
    static CCObject* createInstance();
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

}  // namespace extension
}  // namespace basalt
