#pragma once
// The layer that brings widgets into a scene. It owns a root widget, takes
// single touches from the touch dispatcher, and claims a touch only when a
// widget is hit as it begins; that widget then gets the touch's remaining
// phases. Touches are told apart by their id, so each one reaches only the
// widgets it began on.

#include <map>

#include "basalt/layers/CCLayer.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

class TouchGroup : public CCLayer
{
public:
    TouchGroup();
    ~TouchGroup() override;
    static TouchGroup* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    void addWidget(Widget* widget);
    Widget* getRootWidget() { return m_pRootWidget; }
    // Widgets handling an active touch, of every touch down.
    CCArray* getSelectedWidgets() { return m_pSelectedWidgets; }
    virtual void clear();

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

protected:
    bool checkTouchEvent(Widget* root, CCTouch* touch, CCEvent* event);

    Widget* m_pRootWidget;
    CCArray* m_pSelectedWidgets;

private:
    // Hands the touch's last phase to every widget it selected, each leaving
    // the selection first.
    void endSelected(CCTouch* touch, CCEvent* event, bool cancelled);

    // The widgets each touch down selected as it began, by touch id; each
    // array is retained and its widgets are also in m_pSelectedWidgets.
    std::map<int, CCArray*> m_touchWidgets;
};

}  // namespace ui
}  // namespace basalt
