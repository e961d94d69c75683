#include "extensions/GUI/TouchGroup.h"

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/touch/CCTouch.h"

namespace basalt {
namespace ui {

TouchGroup::TouchGroup()
    : m_pRootWidget(nullptr)
    , m_pSelectedWidgets(nullptr)
{
}

TouchGroup::~TouchGroup()
{
    for (auto& entry : m_touchWidgets) {
        entry.second->release();
    }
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
    const unsigned int before = m_pSelectedWidgets->count();
    checkTouchEvent(m_pRootWidget, touch, event);
    const unsigned int after = m_pSelectedWidgets->count();
    if (after == before) {
        return false;  // no widget hit: the touch is not ours
    }
    CCArray* widgets = CCArray::createWithCapacity(after - before);
    for (unsigned int i = before; i < after; ++i) {
        widgets->addObject(m_pSelectedWidgets->objectAtIndex(i));
    }
    widgets->retain();
    // A touch begins again under an id only once its last phase came; a
    // selection left under the id is stale.
    auto found = m_touchWidgets.find(touch->getID());
    if (found != m_touchWidgets.end()) {
        found->second->release();
        found->second = widgets;
    } else {
        m_touchWidgets[touch->getID()] = widgets;
    }
    return true;
}

void TouchGroup::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    auto found = m_touchWidgets.find(touch->getID());
    if (found == m_touchWidgets.end()) {
        return;
    }
    // A listener may change the selection; walk a snapshot that keeps
    // every widget alive until it has been called.
    CCArray* snapshot = CCArray::create();
    snapshot->addObjectsFromArray(found->second);
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(snapshot, obj)
    {
        static_cast<Widget*>(obj)->onTouchMoved(touch, event);
    }
}

void TouchGroup::endSelected(CCTouch* touch, CCEvent* event, bool cancelled)
{
    auto found = m_touchWidgets.find(touch->getID());
    if (found == m_touchWidgets.end()) {
        return;
    }
    // The touch's own array keeps its widgets alive (the selection may have
    // held the last other reference, the widget having left the tree during
    // the touch) until each has been called.
    CCArray* widgets = found->second;
    m_touchWidgets.erase(found);
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(widgets, obj)
    {
        m_pSelectedWidgets->removeObject(obj);
    }
    CCARRAY_FOREACH(widgets, obj)
    {
        Widget* widget = static_cast<Widget*>(obj);
        if (cancelled) {
            widget->onTouchCancelled(touch, event);
        } else {
            widget->onTouchEnded(touch, event);
        }
    }
    widgets->release();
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
