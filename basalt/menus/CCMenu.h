#pragma once
// A full-screen layer that tracks one touch at a time over its item
// children and activates the item under the finger when the touch ends
// there.

#include <cstdarg>

#include "basalt/layers/CCLayer.h"
#include "basalt/menus/CCMenuItem.h"
#include "basalt/base/CCPlatformMacros.h"

namespace basalt {

class CCArray;

typedef enum {
    kCCMenuStateWaiting,
    kCCMenuStateTrackingTouch,
} tCCMenuState;

enum {
    // The menu's touch priority: ahead of layers at the default 0.
    kCCMenuHandlerPriority = -128,
};

class CCMenu : public CCLayerRGBA
{
public:
    CCMenu()
        : m_bEnabled(false)
        , m_eState(kCCMenuStateWaiting)
        , m_pSelectedItem(nullptr)
    {
    }
    ~CCMenu() override {}

    // A NULL-terminated list of items.
    static CCMenu* create(CCMenuItem* item, ...) CC_REQUIRES_NULL_TERMINATION;
    static CCMenu* createWithArray(CCArray* pArrayOfItems);
    static CCMenu* createWithItems(CCMenuItem* firstItem, va_list args);

    bool init() override;
    bool initWithArray(CCArray* pArrayOfItems);

    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    using CCLayerRGBA::removeChild;
    // Forgets the selected item too: a tracked touch must not reach it.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    using CCLayerRGBA::removeAllChildren;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;

    void onExit() override;

    void setOpacityModifyRGB(bool bValue) override { CC_UNUSED_PARAM(bValue); }
    bool isOpacityModifyRGB(void) override { return false; }

    virtual bool isEnabled() { return m_bEnabled; }
    // A disabled menu takes no new touch; a tracked one runs to its end.
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    int getState() const { return m_eState; }
    CCMenuItem* getSelectedItem() const { return m_pSelectedItem; }

protected:
    // The first visible, enabled item under the touch, in child order.
    CCMenuItem* itemForTouch(CCTouch* touch);

    bool m_bEnabled;
    tCCMenuState m_eState;
    CCMenuItem* m_pSelectedItem;
};

}  // namespace basalt
