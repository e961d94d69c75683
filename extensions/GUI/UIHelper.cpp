/*
 * Finds a widget through the widgets' own child arrays, by relative-layout name or by action tag,
 * and returns it without retaining it, or null when nothing matches.
 */
#include "extensions/GUI/UIHelper.h"

#include <cstring>

#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

Widget* UIHelper::seekWidgetByRelativeName(Widget* root, const char* name)
{
    if (!root || !name) {
        return nullptr;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(root->getChildren(), obj)
    {
        Widget* child = static_cast<Widget*>(obj);
        // A child without a relative parameter yields null here and is skipped below.
        RelativeLayoutParameter* parameter = dynamic_cast<RelativeLayoutParameter*>(
            child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        if (parameter && std::strcmp(parameter->getRelativeName(), name) == 0) {
            return child;
        }
    }
    return nullptr;
}

Widget* UIHelper::seekActionWidgetByActionTag(Widget* root, int tag)
{
    if (!root) {
        return nullptr;
    }
    // New widgets carry action tag 0, so a search for 0 stops at the root unless its tag was
    // changed.
    if (root->getActionTag() == tag) {
        return root;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(root->getChildren(), obj)
    {
        if (Widget* found = seekActionWidgetByActionTag(static_cast<Widget*>(obj), tag)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace ui
}  // namespace basalt
