#pragma once
// Readers of the containers' own properties: a layout's size rule,
// clipping, background colour and image and layout type; a scroll view's
// inner size, direction and bounce; a list view's direction, gravity and
// margin. Each applies its base reader's properties first.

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
    void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options, const ReadContext& context) override;
    void setPropsFromCsb(ui::Widget* widget, CsbLoader* loader, CsbNode* node, const ReadContext& context) override;
};

class ScrollViewReader : public LayoutReader
{
public:
    ~ScrollViewReader() override;
    static ScrollViewReader* getInstance();
    static CCObject* createInstance();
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
