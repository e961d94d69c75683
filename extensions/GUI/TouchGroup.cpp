#include "extensions/GUI/TouchGroup.h"

#include "basalt/platform/CCCommon.h"
#include "basalt/platform/CCPlatformMacros.h"

namespace basalt {
namespace ui {

TouchGroup::TouchGroup()
    : m_pRootWidget(nullptr)
    , m_pSelectedWidgets(nullptr)
{
}

TouchGroup::~TouchGroup()
{
    if (m_pSelectedWidgets) {
        m_pSelectedWidgets->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pSelectedWidgets);
    CC_SAFE_RELEASE(m_pRootWidget);
}

TouchGroup* TouchGroup::create()
{
    return createInitialised<TouchGroup>();
}

bool TouchGroup::init()
{
    if (!CCLayer::init()) {
        return false;
    }
    m_pSelectedWidgets = CCArray::create();
    m_pSelectedWidgets->retain();
    m_pRootWidget = Widget::create();
    m_pRootWidget->retain();
    addChild(m_pRootWidget);
    return true;
}

void TouchGroup::onEnter()
{
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    CCLayer::onEnter();
}

void TouchGroup::onExit()
{
    setTouchEnabled(false);
    CCLayer::onExit();
}

void TouchGroup::onEnterTransitionDidFinish()
{
    CCLayer::onEnterTransitionDidFinish();
}

void TouchGroup::addWidget(Widget* widget)
{
    m_pRootWidget->addChild(widget);
}

void TouchGroup::clear()
{
    m_pRootWidget->removeAllChildren();
}

bool TouchGroup::checkTouchEvent(Widget* root, CCTouch* touch, CCEvent* event)
{
    CCArray* children = root->getChildren();
    for (int i = static_cast<int>(children->count()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(children->count())) {
            continue;  // a listener removed widgets during the search
        }
        if (checkTouchEvent(static_cast<Widget*>(children->objectAtIndex(i)), touch, event)) {
            return true;
        }
    }
    // A listener may take the widget out of the tree as the touch begins;
    // keep it alive until it has been looked at and selected.
    root->retain();
    bool result = root->onTouchBegan(touch, event);
    if (root->isHitted()) {
        m_pSelectedWidgets->addObject(root);
        result = true;
    }
    root->release();
    return result;
}

bool TouchGroup::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    checkTouchEvent(m_pRootWidget, touch, event);
    return m_pSelectedWidgets->count() > 0;
}

void TouchGroup::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    // A listener may change the selection; walk a snapshot that keeps
    // every widget alive until it has been called.
    CCArray* snapshot = CCArray::create();
    snapshot->addObjectsFromArray(m_pSelectedWidgets);
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(snapshot, obj)
    {
        static_cast<Widget*>(obj)->onTouchMoved(touch, event);
    }
}

void TouchGroup::endSelected(CCTouch* touch, CCEvent* event, bool cancelled)
{
    unsigned int n = m_pSelectedWidgets->count();
    for (unsigned int i = 0; i < n && m_pSelectedWidgets->count() > 0; ++i) {
        Widget* widget = static_cast<Widget*>(m_pSelectedWidgets->objectAtIndex(0));
        // The selection may hold the last reference (the widget left the
        // tree during the touch): keep it alive until it has been called.
        widget->retain();
        m_pSelectedWidgets->removeObjectAtIndex(0);
        if (cancelled) {
            widget->onTouchCancelled(touch, event);
        } else {
            widget->onTouchEnded(touch, event);
        }
        widget->release();
    }
}

void TouchGroup::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    endSelected(touch, event, false);
}

void TouchGroup::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    endSelected(touch, event, true);
}

}  // namespace ui
}  // namespace basalt
