#include "extensions/GUI/Layout.h"

namespace basalt {
namespace ui {

Layout::Layout() : m_bClippingEnabled(false) { m_nWidgetType = WidgetTypeContainer; }

Layout* Layout::create() { return createInitialised<Layout>(); }

bool Layout::init()
{
    if (!Widget::init()) {
        return false;
    }
    // A container keeps the size it is given; it adapts to no content.
    ignoreContentAdaptWithSize(false);
    setSize(CCSizeZero);
    setAnchorPoint(CCPointZero);
    return true;
}

bool Layout::hitTest(const CCPoint& worldPoint)
{
    CCPoint p = convertToNodeSpace(worldPoint);
    return p.x >= 0 && p.x <= m_size.width && p.y >= 0 && p.y <= m_size.height;
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    CCNodeRGBA::setContentSize(m_size);
}

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model)
{
    if (Layout* layout = dynamic_cast<Layout*>(model)) {
        setClippingEnabled(layout->isClippingEnabled());
    }
}

}  // namespace ui
}  // namespace basalt
