#pragma once
// Searches of a widget tree: the sibling a relative parameter refers to,
// and the widget a UI action drives.

namespace basalt {
namespace ui {

class Widget;

class UIHelper
{
public:
    // The first direct child whose relative parameter carries this name.
    static Widget* seekWidgetByRelativeName(Widget* root, const char* name);
    // The root or the first descendant (depth first, pre-order) with the tag.
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
};

}  // namespace ui
}  // namespace basalt
