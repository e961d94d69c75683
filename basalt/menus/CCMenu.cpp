/*
 * Builds a menu from a list of items and turns one touch into presses and an activation. A touch
 * that begins on an item moves the state from waiting to tracking; moves shift the pressed look
 * between items, and the end activates whichever item is then selected. Cancelling or leaving the
 * stage drops the press without activating anything. The state and the selected item are shared by
 * all these handlers, and removing an item also clears the selection that points to it.
 */
#include "basalt/menus/CCMenu.h"

#include <new>

#include "basalt/base/CCArray.h"
#include "basalt/stage/CCStage.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"

namespace basalt {

CCMenu* CCMenu::create(CCMenuItem* item, ...)
{
    va_list args;
    va_start(args, item);
    CCMenu* pRet = CCMenu::createWithItems(item, args);
    va_end(args);
    return pRet;
}

// Reads items up to the first null and leaves va_end to the caller. A null first item means the
// list is never read and an empty menu is made.
CCMenu* CCMenu::createWithItems(CCMenuItem* item, va_list args)
{
    CCArray* pArray = nullptr;
    if (item) {
        pArray = CCArray::create(item, nullptr);
        CCMenuItem* i = va_arg(args, CCMenuItem*);
        while (i) {
            pArray->addObject(i);
            i = va_arg(args, CCMenuItem*);
        }
    }
    return CCMenu::createWithArray(pArray);
}

CCMenu* CCMenu::createWithArray(CCArray* pArrayOfItems)
{
    CCMenu* pRet = new (std::nothrow) CCMenu();
    if (pRet && pRet->initWithArray(pArrayOfItems)) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCMenu::init()
{
    return initWithArray(nullptr);
}

bool CCMenu::initWithArray(CCArray* pArrayOfItems)
{
    if (!CCLayer::init()) return false;

    // registerWithTouchDispatcher reads the priority, so it is set before touches are enabled.
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);

    m_bEnabled = true;
    // The menu's origin is the screen's centre; items sit around it.
    CCSize s = CCStage::current()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(ccp(0.5f, 0.5f));
    setContentSize(s);
    // On a 480 x 320 window the menu sits at (240, 160), so an item at (0, 0) appears in the
    // middle.
    setPosition(ccp(s.width / 2, s.height / 2));

    if (pArrayOfItems) {
        int z = 0;
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(pArrayOfItems, pObj)
        {
            CCMenuItem* item = static_cast<CCMenuItem*>(pObj);
            // Array order becomes z order: the first item gets 0, the next 1, and so on.
            addChild(item, z);
            z++;
        }
    }

    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;

    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::addChild(CCNode* child)
{
    CCLayer::addChild(child);
}

void CCMenu::addChild(CCNode* child, int zOrder)
{
    CCLayer::addChild(child, zOrder);
}

void CCMenu::addChild(CCNode* child, int zOrder, int tag)
{
    CCLayer::addChild(child, zOrder, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup)
{
    CCMenuItem* pMenuItem = dynamic_cast<CCMenuItem*>(child);
    // The tracked touch must not reach an item that has left.
    if (pMenuItem && m_pSelectedItem == pMenuItem) m_pSelectedItem = nullptr;
    CCNode::removeChild(child, cleanup);
}

void CCMenu::removeAllChildrenWithCleanup(bool cleanup)
{
    m_pSelectedItem = nullptr;
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

void CCMenu::onExit()
{
    // A menu that exits in mid-touch gives up the press here, so it is waiting again if it is
    // entered later.
    if (m_eState == kCCMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kCCMenuStateWaiting;
    }
    CCLayer::onExit();
}

void CCMenu::registerWithTouchDispatcher()
{
    // No dispatcher in a program without a director (the stage said so).
    if (CCTouchDispatcher* dispatcher = CCStage::current()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    // While one touch is tracked the state is not waiting, so a second touch is refused.
    if (m_eState != kCCMenuStateWaiting || !m_bVisible || !m_bEnabled) return false;

    // The menu's own flag says nothing about its ancestors; one hidden ancestor is enough to
    // refuse the touch.
    for (CCNode* c = m_pParent; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) return false;
    }

    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem) {
        m_eState = kCCMenuStateTrackingTouch;
        m_pSelectedItem->selected();
        return true;
    }
    return false;
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(event);
    if (m_eState != kCCMenuStateTrackingTouch) return;
    // The item may release the menu while it runs.
    retain();
    if (m_pSelectedItem) {
        // The pressed look is undone before the listener runs, and the state stays tracking until
        // it returns, so no new touch can begin inside the callback.
        m_pSelectedItem->unselected();
        m_pSelectedItem->activate();
    }
    m_eState = kCCMenuStateWaiting;
    release();
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(touch);
    CC_UNUSED_PARAM(event);
    if (m_eState != kCCMenuStateTrackingTouch) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    CC_UNUSED_PARAM(event);
    if (m_eState != kCCMenuStateTrackingTouch) return;
    CCMenuItem* currentItem = itemForTouch(touch);
    // Sliding off every item makes currentItem null but keeps tracking, so the finger can slide
    // back onto an item and press it again.
    if (currentItem != m_pSelectedItem) {
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = currentItem;
        if (m_pSelectedItem) m_pSelectedItem->selected();
    }
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch)
{
    CCPoint touchLocation = touch->getLocation();
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* pObject = nullptr;
        CCARRAY_FOREACH(m_pChildren, pObject)
        {
            CCMenuItem* pChild = dynamic_cast<CCMenuItem*>(pObject);
            if (pChild && pChild->isVisible() && pChild->isEnabled()) {
                CCPoint local = pChild->convertToNodeSpace(touchLocation);
                CCRect r = pChild->rect();
                // rect() is in the parent's space while local is in the item's own, so only the
                // size is kept and the origin moves to zero.
                r.origin = CCPointZero;
                if (r.containsPoint(local)) return pChild;
            }
        }
    }
    return nullptr;
}

}  // namespace basalt
