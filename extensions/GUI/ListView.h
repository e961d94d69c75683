#pragma once
// A scroll view whose children are a list of items laid out one after
// another in the scroll direction, with a fixed gap between them and an
// alignment across it; the inner container is kept as long as the items.

#include "extensions/GUI/ScrollView.h"

namespace basalt {
namespace ui {

// Where a list puts its items across the scroll direction: 0 left, 1
// right, 2 centred (vertical lists); 3 top, 4 bottom, 5 centred
// (horizontal lists).
enum {
    LISTVIEW_GRAVITY_LEFT,
    LISTVIEW_GRAVITY_RIGHT,
    LISTVIEW_GRAVITY_CENTER_HORIZONTAL,
    LISTVIEW_GRAVITY_TOP,
    LISTVIEW_GRAVITY_BOTTOM,
    LISTVIEW_GRAVITY_CENTER_VERTICAL
};
typedef int ListViewGravity;

typedef enum {
    LISTVIEW_ONSELECTEDITEM_START,
    LISTVIEW_ONSELECTEDITEM_END
} ListViewEventType;

typedef void (CCObject::*SEL_ListViewEvent)(CCObject*, ListViewEventType);
#define listvieweventselector(_SELECTOR) static_cast<::basalt::ui::SEL_ListViewEvent>(&_SELECTOR)

class ListView : public ScrollView
{
public:
    ListView();
    ~ListView() override;
    static ListView* create();
    static CCObject* createInstance();
    bool init() override;

    void setItemModel(Widget* model);
    void pushBackCustomItem(Widget* item);
    // Puts the item before the one now at index (at the end when index is
    // the count); any other index is refused.
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    CCArray* getItems() { return m_pItems; }
    Widget* getItem(unsigned int index);
    int getIndex(Widget* item) const;
    // A number none of the six is kept as given, said in one line: the
    // items' gravities are then left as they are.
    void setGravity(ListViewGravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_fItemsMargin; }
    void refreshView();
    int getCurSelectedIndex() const { return m_nCurSelectedIndex; }
    // The target is not retained.
    void addEventListenerListView(CCObject* target, SEL_ListViewEvent selector);

    using ScrollView::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void setDirection(ScrollViewDir dir) override;
    const char* getDescription() const override { return "ListView"; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    void remedyLayoutParameter(Widget* item);
    void updateInnerContainerSize();

    Widget* m_pModel;
    ListViewGravity m_eGravity;
    float m_fItemsMargin;
    CCObject* m_pListViewEventListener;
    SEL_ListViewEvent m_pfnListViewEventSelector;
    int m_nCurSelectedIndex;
    bool m_bRefreshViewDirty;
    CCArray* m_pItems;
};

}  // namespace ui
}  // namespace basalt
