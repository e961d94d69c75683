#pragma once
// A clipping container showing one of several full-size pages at a time,
// side by side horizontally. Dragged past half a page, it settles on the
// next or previous page on release, otherwise back on the current one.

#include "extensions/GUI/ScrollView.h"

namespace basalt {
namespace ui {

typedef enum {
    PAGEVIEW_EVENT_TURNING
} PageViewEventType;

typedef void (CCObject::*SEL_PageViewEvent)(CCObject*, PageViewEventType);
#define pagevieweventselector(_SELECTOR) static_cast<::basalt::ui::SEL_PageViewEvent>(&_SELECTOR)

typedef enum {
    PAGEVIEW_TOUCHLEFT,
    PAGEVIEW_TOUCHRIGHT
} PVTouchDir;

class PageView : public Layout, public UIScrollInterface
{
public:
    PageView();
    ~PageView() override;
    static PageView* create();
    static CCObject* createInstance();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // Pages are containers; anything else, or a page already here, is
    // refused.
    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    CCArray* getPages() { return m_pPages; }
    Layout* getPage(int index);
    void scrollToPage(int index);
    int getCurPageIndex() const { return m_nCurPageIdx; }
    bool isAutoScrolling() const { return m_bIsAutoScrolling; }
    // The target is not retained.
    void addEventListenerPageView(CCObject* target, SEL_PageViewEvent selector);

    using Layout::addChild;
    using Layout::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setLayoutType(LayoutType) override {}
    LayoutType getLayoutType() const override { return LAYOUT_ABSOLUTE; }
    void doLayout() override { m_bDoLayoutDirty = false; }

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    const char* getDescription() const override { return "PageView"; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void handlePressLogic(const CCPoint& touchPoint) override;
    void handleMoveLogic(const CCPoint& touchPoint) override;
    void handleReleaseLogic(const CCPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    virtual bool scrollPages(float offset);

    float getPositionXByIndex(int index) const;
    void updateBoundaryPages();
    void updateChildrenSize();
    void updateChildrenPosition();
    void movePages(float offset);
    // Where the page on show sits now, dragged or turning.
    float currentDrag();
    // Every page in its place beside the page on show, kept `drag` off.
    void placePages(float drag);
    void pageTurningEvent();

    int m_nCurPageIdx;
    CCArray* m_pPages;
    PVTouchDir m_eTouchMoveDir;
    float m_fTouchStartLocation;
    float m_fTouchMoveStartLocation;
    CCPoint m_movePagePoint;
    Widget* m_pLeftChild;
    Widget* m_pRightChild;
    float m_fLeftBoundary;
    float m_fRightBoundary;
    bool m_bIsAutoScrolling;
    float m_fAutoScrollDistance;
    float m_fAutoScrollSpeed;
    int m_nAutoScrollDir;
    float m_fChildFocusCancelOffset;
    CCObject* m_pPageViewEventListener;
    SEL_PageViewEvent m_pfnPageViewEventSelector;
};

}  // namespace ui
}  // namespace basalt
