#pragma once
// The container widget, as far as the widget base needs it: a widget whose
// node content size is its widget size, hit over the rectangle (0, 0,
// width, height), and whose clipping flag confines the touches of the
// widgets below it. Backgrounds, the clipping itself when drawing, and the
// placement of children are still to come.

#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

class Layout : public Widget
{
public:
    Layout();
    ~Layout() override = default;
    static Layout* create();
    bool init() override;

    virtual void setClippingEnabled(bool enabled) { m_bClippingEnabled = enabled; }
    bool isClippingEnabled() const { return m_bClippingEnabled; }

    bool hitTest(const CCPoint& worldPoint) override;
    const char* getDescription() const override { return "Layout"; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    bool m_bClippingEnabled;
};

}  // namespace ui
}  // namespace basalt
