#pragma once
// A clipping container showing a window onto a larger inner container that
// the user drags vertically, horizontally or both, with optional bouncing
// at the edges and an inertial fling after release. Children given to the
// scroll view go into the inner container. A touch that began on a child
// is taken over once it has been dragged further than a few points.

#include "extensions/GUI/Layout.h"

namespace basalt {
namespace ui {

class UIScrollInterface
{
public:
    virtual ~UIScrollInterface() = default;

protected:
    virtual void handlePressLogic(const CCPoint& touchPoint) = 0;
    virtual void handleMoveLogic(const CCPoint& touchPoint) = 0;
    virtual void handleReleaseLogic(const CCPoint& touchPoint) = 0;
    virtual void interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint) = 0;
};

typedef enum {
    SCROLLVIEW_DIR_NONE,
    SCROLLVIEW_DIR_VERTICAL,
    SCROLLVIEW_DIR_HORIZONTAL,
    SCROLLVIEW_DIR_BOTH
} SCROLLVIEW_DIR;

// A scroll direction as a plain int: 0 none, 1 vertical, 2 horizontal, 3
// both (the SCROLLVIEW_DIR values).
typedef int ScrollViewDir;

typedef enum {
    SCROLLVIEW_EVENT_SCROLL_TO_TOP,
    SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM,
    SCROLLVIEW_EVENT_SCROLL_TO_LEFT,
    SCROLLVIEW_EVENT_SCROLL_TO_RIGHT,
    SCROLLVIEW_EVENT_SCROLLING,
    SCROLLVIEW_EVENT_BOUNCE_TOP,
    SCROLLVIEW_EVENT_BOUNCE_BOTTOM,
    SCROLLVIEW_EVENT_BOUNCE_LEFT,
    SCROLLVIEW_EVENT_BOUNCE_RIGHT
} ScrollviewEventType;

typedef void (CCObject::*SEL_ScrollViewEvent)(CCObject*, ScrollviewEventType);
#define scrollvieweventselector(_SELECTOR) static_cast<::basalt::ui::SEL_ScrollViewEvent>(&_SELECTOR)

// The scrolled container: its children measure percent sizes and
// positions against the visible scroll view, not against the container.
class ScrollInnerContainer : public Layout
{
public:
    static ScrollInnerContainer* create();
    const CCSize& getLayoutSize() override;
};

class ScrollView : public Layout, public UIScrollInterface
{
public:
    ScrollView();
    ~ScrollView() override;
    static ScrollView* create();
    static CCObject* createInstance();
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // A value outside 0..3 is kept as given, said in one line: the view
    // then scrolls in no direction.
    virtual void setDirection(ScrollViewDir dir);
    ScrollViewDir getDirection() const { return m_eDirection; }
    Layout* getInnerContainer() const { return m_pInnerContainer; }
    void setInnerContainerSize(const CCSize& size);
    const CCSize& getInnerContainerSize() const { return m_pInnerContainer->getSize(); }
    void setBounceEnabled(bool enabled) { m_bBounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bBounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_bInertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_bInertiaScrollEnabled; }
    // The target is not retained.
    void addEventListenerScrollView(CCObject* target, SEL_ScrollViewEvent selector);
    bool isAutoScrolling() const { return m_bAutoScroll; }
    bool isBouncing() const { return m_bBouncing; }

    // Children and renderer nodes live in the inner container.
    using Layout::addChild;
    void addChild(CCNode* child, int zOrder, int tag) override;
    CCNode* getChildByTag(int tag) override;
    CCArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    void removeChild(CCNode* child) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Widget* getChildByName(const char* name) override;
    void addNode(CCNode* node) override;
    void addNode(CCNode* node, int zOrder) override;
    void addNode(CCNode* node, int zOrder, int tag) override;
    CCNode* getNodeByTag(int tag) override;
    CCArray* getNodes() override;
    void removeNode(CCNode* node) override;
    void removeNodeByTag(int tag) override;
    void removeAllNodes() override;
    void setLayoutType(LayoutType type) override;
    LayoutType getLayoutType() const override;
    void doLayout() override;

    bool onTouchBegan(CCTouch* touch, CCEvent* event) override;
    void onTouchMoved(CCTouch* touch, CCEvent* event) override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    void onTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint) override;
    const char* getDescription() const override { return "ScrollView"; }

    // Moves the container by at most (dx, dy); false when an edge stopped it.
    virtual bool scrollChildren(float dx, float dy);

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    virtual void endRecordSlidAction();
    void handlePressLogic(const CCPoint& touchPoint) override;
    void handleMoveLogic(const CCPoint& touchPoint) override;
    void handleReleaseLogic(const CCPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint) override;

    void moveChildren(float dx, float dy);
    void autoScrollChildren(float dt);
    void bounceChildren(float dt);
    void recordSlidTime(float dt);
    void startRecordSlidAction();
    bool checkNeedBounce();
    void checkBounceBoundary();
    void startBounceChildren(float speed);
    void stopBounceChildren();
    bool bounceScrollChildren(float dx, float dy);
    void startAutoScrollChildrenWithOriginalSpeed(const CCPoint& dir, float speed, bool attenuated, float acceleration);
    void stopAutoScrollChildren();
    void scrollEvent(ScrollviewEventType type);

    Layout* m_pInnerContainer;
    ScrollViewDir m_eDirection;
    CCPoint m_touchBeganPoint;
    CCPoint m_touchMovedPoint;
    CCPoint m_touchEndedPoint;
    CCPoint m_touchMovingPoint;
    CCPoint m_autoScrollDir;
    float m_fTopBoundary;
    float m_fBottomBoundary;
    float m_fLeftBoundary;
    float m_fRightBoundary;
    float m_fBounceTopBoundary;
    float m_fBounceBottomBoundary;
    float m_fBounceLeftBoundary;
    float m_fBounceRightBoundary;
    bool m_bAutoScroll;
    float m_fAutoScrollAddUpTime;
    float m_fAutoScrollOriginalSpeed;
    float m_fAutoScrollAcceleration;
    bool m_bIsAutoScrollSpeedAttenuated;
    bool m_bBePressed;
    float m_fSlidTime;
    CCPoint m_moveChildPoint;
    float m_fChildFocusCancelOffset;
    bool m_bLeftBounceNeeded;
    bool m_bTopBounceNeeded;
    bool m_bRightBounceNeeded;
    bool m_bBottomBounceNeeded;
    bool m_bBounceEnabled;
    bool m_bBouncing;
    CCPoint m_bounceDir;
    float m_fBounceOriginalSpeed;
    bool m_bInertiaScrollEnabled;
    CCObject* m_pScrollViewEventListener;
    SEL_ScrollViewEvent m_pfnScrollViewEventSelector;
};

}  // namespace ui
}  // namespace basalt
