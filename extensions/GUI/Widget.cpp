/*
 * Implements the base of the GUI widgets: a node that keeps its widget children apart from its
 * plain renderer nodes, works out its size and position, and turns touches into listener events.
 * Both kinds of child also sit in the base node's list, so adding and removing must keep the two
 * records in step. Size and position are held as absolute values and as fractions of the parent;
 * onEnter settles them, and each size change runs down the tree through onSizeChanged. Subclasses
 * supply the visuals by overriding empty hooks, which init, the setters and the press states call.
 */
#include "extensions/GUI/Widget.h"

#include <cstring>

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

Widget::Widget()
    : m_bEnabled(true)
    , m_bBright(true)
    , m_bTouchEnabled(false)
    , m_bTouchPassedEnabled(false)
    , m_bFocus(false)
    , m_nBrightStyle(BRIGHT_NONE)
    , m_pTouchEventListener(nullptr)
    , m_pfnTouchEventSelector(nullptr)
    , m_strName("default")
    , m_nWidgetType(WidgetTypeWidget)
    , m_nActionTag(0)
    , m_bIgnoreSize(false)
    , m_bScale9Enabled(false)
    , m_bPrevIgnoreSize(true)
    , m_bAffectByClipping(false)
    , m_eSizeType(SIZE_ABSOLUTE)
    , m_ePositionType(POSITION_ABSOLUTE)
    , m_bReorderWidgetChildDirty(true)
    , m_bHitted(false)
    , m_pWidgetChildren(nullptr)
    , m_pLayoutParameterDictionary(nullptr)
    , m_pNodes(nullptr)
    , m_color(ccWHITE)
    , m_nOpacity(255)
    , m_bFlippedX(false)
    , m_bFlippedY(false)
{
}

Widget::~Widget()
{
    m_pTouchEventListener = nullptr;
    m_pfnTouchEventSelector = nullptr;
    if (m_pWidgetChildren) {
        m_pWidgetChildren->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pWidgetChildren);
    if (m_pLayoutParameterDictionary) {
        m_pLayoutParameterDictionary->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pLayoutParameterDictionary);
    if (m_pNodes) {
        m_pNodes->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pNodes);
}

Widget* Widget::create()
{
    return createInitialised<Widget>();
}

bool Widget::init()
{
    if (!CCNodeRGBA::init()) {
        return false;
    }
    // The create calls return autoreleased objects, so each container is retained here and
    // released in the destructor.
    m_pWidgetChildren = CCArray::create();
    m_pWidgetChildren->retain();
    m_pLayoutParameterDictionary = CCDictionary::create();
    m_pLayoutParameterDictionary->retain();
    m_pNodes = CCArray::create();
    m_pNodes->retain();
    // The renderer hook runs before the calls below because they reach overridable methods that
    // may use the renderer: setBright calls a press-state hook, and the next two can lead to size
    // and anchor overrides.
    initRenderer();
    setBright(true);
    // The constructor leaves m_bIgnoreSize false, so this call counts as a change: it takes the
    // content size as m_size and runs onSizeChanged.
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    return true;
}

void Widget::onEnter()
{
    // Only now is the parent known for certain, so fractions set earlier are resolved here. Doing
    // it before the base call means this widget has its size before its children enter and measure
    // themselves against it.
    updateSizeAndPosition();
    CCNodeRGBA::onEnter();
}

void Widget::onExit()
{
    // Updates do not survive leaving the scene; a subclass that needs them has to schedule them
    // again when it enters.
    unscheduleUpdate();
    CCNodeRGBA::onExit();
}

void Widget::visit()
{
    // A disabled widget skips its whole subtree, renderer nodes included, whatever the visible
    // flags say.
    if (m_bEnabled) {
        CCNodeRGBA::visit();
    }
}

// ---- widget children ----

void Widget::addChild(CCNode* child)
{
    // Null is let through with neutral values so that attach can refuse it and log the reason in
    // one place.
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : 0);
}

void Widget::addChild(CCNode* child, int zOrder)
{
    addChild(child, zOrder, child ? child->getTag() : 0);
}

void Widget::addChild(CCNode* child, int zOrder, int tag)
{
    if (attach(child, true, zOrder, tag)) {
        // The child is recorded only after attach accepted it; a refused child must not enter this
        // array, since the loops over it cast each entry to Widget.
        m_pWidgetChildren->addObject(child);
    }
}

bool Widget::attach(CCNode* node, bool asWidget, int zOrder, int tag)
{
    const char* what = asWidget ? "widget child" : "widget renderer node";
    if (!node) {
        CCLog("%s refused: null", what);
        return false;
    }
    // Each kind has one way in: asWidget true demands a Widget, false demands anything else. This
    // keeps m_pWidgetChildren purely widgets and m_pNodes free of them.
    if ((dynamic_cast<Widget*>(node) != nullptr) != asWidget) {
        CCLog("%s refused: %s", what,
              asWidget ? "not a widget (renderer nodes go through addNode)" : "a widget (widgets go through addChild)");
        return false;
    }
    if (node->getParent()) {
        CCLog("%s refused: it already has a parent", what);
        return false;
    }
    // Calls the base version by name, because Widget::addChild would come back here and refuse a
    // renderer node.
    CCNodeRGBA::addChild(node, zOrder, tag);
    return true;
}

CCNode* Widget::getChildByTag(int tag)
{
    CCObject* obj = nullptr;
    // Searches widget children only. A renderer node with the same tag is found by getNodeByTag
    // instead, and among equal tags the first in the array wins.
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        CCNode* child = static_cast<CCNode*>(obj);
        if (child->getTag() == tag) {
            return child;
        }
    }
    return nullptr;
}

CCArray* Widget::getChildren()
{
    return m_pWidgetChildren;
}

unsigned int Widget::getChildrenCount() const
{
    return m_pWidgetChildren ? m_pWidgetChildren->count() : 0;
}

Widget* Widget::getChildByName(const char* name)
{
    if (!name) {
        return nullptr;
    }
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        Widget* child = static_cast<Widget*>(obj);
        if (std::strcmp(child->getName(), name) == 0) {
            return child;
        }
    }
    return nullptr;
}

Widget* Widget::getWidgetParent()
{
    return dynamic_cast<Widget*>(getParent());
}

void Widget::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Widget::removeFromParentAndCleanup(bool cleanup)
{
    CCNodeRGBA::removeFromParentAndCleanup(cleanup);
}

void Widget::removeChild(CCNode* child)
{
    removeChild(child, true);
}

void Widget::removeChild(CCNode* child, bool cleanup)
{
    if (!child) {
        return;
    }
    // The array may hold the last reference: keep the child alive until
    // both records of it are gone.
    child->retain();
    CCNodeRGBA::removeChild(child, cleanup);
    m_pWidgetChildren->removeObject(child);
    child->release();
}

void Widget::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void Widget::removeChildByTag(int tag, bool cleanup)
{
    if (CCNode* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Widget::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        // The base call leaves m_pWidgetChildren alone, so the array can be walked safely and
        // emptied once afterwards. Renderer nodes are not in it and stay attached.
        CCNodeRGBA::removeChild(static_cast<CCNode*>(obj), cleanup);
    }
    m_pWidgetChildren->removeAllObjects();
}

void Widget::sortAllChildren()
{
    // The base flag is copied before the base sort, which may clear it; read afterwards, it could
    // hide that the widget array needs the same reordering.
    m_bReorderWidgetChildDirty = m_bReorderChildDirty;
    CCNodeRGBA::sortAllChildren();
    if (m_bReorderWidgetChildDirty) {
        sortByZOrderAndArrival(m_pWidgetChildren);
        m_bReorderWidgetChildDirty = false;
    }
}

// ---- renderer nodes ----

void Widget::addNode(CCNode* node)
{
    addNode(node, node ? node->getZOrder() : 0, node ? node->getTag() : 0);
}

void Widget::addNode(CCNode* node, int zOrder)
{
    addNode(node, zOrder, node ? node->getTag() : 0);
}

void Widget::addNode(CCNode* node, int zOrder, int tag)
{
    if (attach(node, false, zOrder, tag)) {
        m_pNodes->addObject(node);
    }
}

CCNode* Widget::getNodeByTag(int tag)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pNodes, obj)
    {
        CCNode* node = static_cast<CCNode*>(obj);
        if (node->getTag() == tag) {
            return node;
        }
    }
    return nullptr;
}

CCArray* Widget::getNodes()
{
    return m_pNodes;
}

void Widget::removeNode(CCNode* node)
{
    if (!node) {
        return;
    }
    node->retain();
    // Detaches the node from the base list; the attempt to drop it from m_pWidgetChildren finds
    // nothing, as renderer nodes are not kept there.
    removeChild(node);
    m_pNodes->removeObject(node);
    node->release();
}

void Widget::removeNodeByTag(int tag)
{
    if (CCNode* node = getNodeByTag(tag)) {
        removeNode(node);
    }
}

void Widget::removeAllNodes()
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pNodes, obj)
    {
        // removeChild does not change m_pNodes, so the loop walks a steady array that is cleared
        // in one step below.
        removeChild(static_cast<CCNode*>(obj));
    }
    m_pNodes->removeAllObjects();
}

// ---- flags and identity ----

void Widget::setEnabled(bool enabled)
{
    m_bEnabled = enabled;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        // The new value overwrites each child's own setting all the way down, so enabling a parent
        // also enables a child that had been disabled separately.
        static_cast<Widget*>(obj)->setEnabled(enabled);
    }
}

void Widget::setTouchEnabled(bool enabled)
{
    m_bTouchEnabled = enabled;
}

void Widget::setName(const char* name)
{
    // A std::string must not be assigned from a null pointer, so null becomes an empty name.
    m_strName = name ? name : "";
}

void Widget::setFlipX(bool flipX)
{
    m_bFlippedX = flipX;
    updateFlippedX();
}

void Widget::setFlipY(bool flipY)
{
    m_bFlippedY = flipY;
    updateFlippedY();
}

CCNode* Widget::getVirtualRenderer()
{
    return this;
}

const char* Widget::getDescription() const
{
    return "Widget";
}

// ---- colour and opacity ----

void Widget::setColor(const ccColor3B& color)
{
    // The colour is kept in the widget itself, so a renderer created later can be given it through
    // updateRGBAToRenderer.
    m_color = color;
    updateTextureColor();
}

void Widget::setOpacity(GLubyte opacity)
{
    m_nOpacity = opacity;
    updateTextureOpacity();
}

void Widget::updateColorToRenderer(CCNode* renderer)
{
    // A renderer that is null or has no colour interface gives null from the cast and is left as
    // it is.
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(renderer)) {
        rgba->setColor(m_color);
    }
}

void Widget::updateOpacityToRenderer(CCNode* renderer)
{
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(renderer)) {
        rgba->setOpacity(m_nOpacity);
    }
}

void Widget::updateRGBAToRenderer(CCNode* renderer)
{
    updateColorToRenderer(renderer);
    updateOpacityToRenderer(renderer);
}

void Widget::updateAnchorPoint()
{
    // Setting the same anchor again looks redundant, but it runs a subclass's setAnchorPoint
    // override, which can hand the anchor to its renderer.
    setAnchorPoint(getAnchorPoint());
}

void Widget::updateTextureColor() {}
void Widget::updateTextureOpacity() {}
void Widget::updateTextureRGBA() {}
void Widget::updateFlippedX() {}
void Widget::updateFlippedY() {}
void Widget::initRenderer() {}
void Widget::onPressStateChangedToNormal() {}
void Widget::onPressStateChangedToPressed() {}
void Widget::onPressStateChangedToDisabled() {}

// ---- size and position ----

const CCSize& Widget::getContentSize() const
{
    // For a plain widget the content size is m_size itself, so the assignments from getContentSize
    // below leave it unchanged; a subclass that overrides this method can supply its renderer's
    // size.
    return m_size;
}

namespace {
// A fraction of a parent dimension; 0 when the dimension has no extent.
float fraction(float value, float whole)
{
    return whole > 0 ? value / whole : 0.0f;
}
}  // namespace

CCSize Widget::parentSizeForPercent()
{
    if (Widget* parent = getWidgetParent()) {
        return parent->getSize();
    }
    if (CCNode* parent = getParent()) {
        return parent->getContentSize();
    }
    return CCSizeZero;
}

void Widget::updateSizeAndPosition()
{
    CCSize parentSize = CCSizeZero;
    if (Widget* parent = getWidgetParent()) {
        parentSize = parent->getLayoutSize();
    } else if (CCNode* node = getParent()) {
        parentSize = node->getContentSize();
    }
    updateSizeAndPosition(parentSize);
}

void Widget::updateSizeAndPosition(const CCSize& parentSize)
{
    switch (m_eSizeType) {
    case SIZE_ABSOLUTE:
        // The custom size is kept even while the content size is in force, and the fractions come
        // from the custom size. With 50 by 20 in a parent of 200 by 100 they are 0.25 and 0.2.
        m_size = m_bIgnoreSize ? getContentSize() : m_customSize;
        m_sizePercent = CCPoint(fraction(m_customSize.width, parentSize.width),
                                fraction(m_customSize.height, parentSize.height));
        break;
    case SIZE_PERCENT: {
        // Here the fractions lead: 0.5 and 0.25 of a parent of 200 by 100 give 100 by 25, which
        // also replaces the custom size.
        CCSize c(parentSize.width * m_sizePercent.x, parentSize.height * m_sizePercent.y);
        m_size = m_bIgnoreSize ? getContentSize() : c;
        m_customSize = c;
        break;
    }
    default:  // a type stored as given: the size stays
        break;
    }
    // Runs before the position is settled, so children are laid out against the new m_size
    // whichever position type applies.
    onSizeChanged();
    CCPoint p = getPosition();
    switch (m_ePositionType) {
    case POSITION_ABSOLUTE:
        // Unlike the size fractions, which are guarded per axis, one empty axis resets both
        // position fractions and so avoids dividing by zero.
        if (parentSize.width <= 0 || parentSize.height <= 0) {
            m_positionPercent = CCPointZero;
        } else {
            m_positionPercent = CCPoint(p.x / parentSize.width, p.y / parentSize.height);
        }
        break;
    case POSITION_PERCENT:
        p = CCPoint(parentSize.width * m_positionPercent.x, parentSize.height * m_positionPercent.y);
        break;
    default:  // a type stored as given: the position stays
        break;
    }
    setPosition(p);
}

void Widget::setSizeType(SizeType type)
{
    noticeNumberedChoice("Widget::setSizeType", type, SIZE_ABSOLUTE, SIZE_PERCENT);
    // The value is stored even when it lies outside the range; updateSizeAndPosition then leaves
    // the size as it is. Nothing is recalculated until that method next runs.
    m_eSizeType = type;
}

void Widget::setPositionType(PositionType type)
{
    noticeNumberedChoice("Widget::setPositionType", type, POSITION_ABSOLUTE, POSITION_PERCENT);
    m_ePositionType = type;
}

void Widget::setSize(const CCSize& size)
{
    m_customSize = size;
    m_size = m_bIgnoreSize ? getContentSize() : size;
    // Outside a running scene the fractions are not touched; for an absolute size,
    // updateSizeAndPosition derives them on entering.
    if (m_bRunning) {
        CCSize parentSize = parentSizeForPercent();
        m_sizePercent = CCPoint(fraction(m_customSize.width, parentSize.width),
                                fraction(m_customSize.height, parentSize.height));
    }
    onSizeChanged();
}

void Widget::setSizePercent(const CCPoint& percent)
{
    m_sizePercent = percent;
    // Until the widget is running the old custom size stands in, and the stored fractions take
    // effect in updateSizeAndPosition if the size type is SIZE_PERCENT.
    CCSize c = m_customSize;
    if (m_bRunning) {
        CCSize parentSize = parentSizeForPercent();
        c = CCSize(parentSize.width * percent.x, parentSize.height * percent.y);
    }
    m_size = m_bIgnoreSize ? getContentSize() : c;
    m_customSize = c;
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    // A scale-nine image is stretched to a chosen size, so following the content size is refused
    // while that mode is on.
    if (m_bScale9Enabled && ignore) {
        return;
    }
    if (ignore != m_bIgnoreSize) {
        m_bIgnoreSize = ignore;
        m_size = ignore ? getContentSize() : m_customSize;
        onSizeChanged();
    }
    m_bPrevIgnoreSize = ignore;
}

void Widget::setScale9Enabled(bool enabled)
{
    if (enabled == m_bScale9Enabled) {
        return;
    }
    m_bScale9Enabled = enabled;
    // The flag must already hold the new value here, because createImageRenderer reads it to
    // choose the sprite class.
    replaceImageRenderers();
    if (enabled) {
        // ignoreContentAdaptWithSize overwrites m_bPrevIgnoreSize, so the earlier setting is saved
        // first and put back after. If it was true, enabling leaves m_bIgnoreSize false and
        // m_bPrevIgnoreSize true, and disabling later restores true.
        bool ignoreBefore = m_bIgnoreSize;
        ignoreContentAdaptWithSize(false);
        m_bPrevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_bPrevIgnoreSize);
    }
    imageRenderersReplaced();
}

CCNode* Widget::createImageRenderer() const
{
    if (m_bScale9Enabled) {
        return extension::CCScale9Sprite::create();
    }
    return CCSprite::create();
}

void Widget::onSizeChanged()
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        // Each child measures itself against this widget and then runs its own onSizeChanged,
        // which carries the change to the leaves. An override that leaves out this loop stops the
        // change here.
        static_cast<Widget*>(obj)->updateSizeAndPosition();
    }
}

bool Widget::fitScale(const CCSize& content, float* sx, float* sy) const
{
    // On false the two outputs are not written, so a caller must check the result before using
    // them.
    if (content.width <= 0 || content.height <= 0) {
        return false;
    }
    *sx = m_size.width / content.width;
    *sy = m_size.height / content.height;
    return true;
}

void Widget::fitRendererToSize(CCNode* renderer)
{
    // With the content size in force the widget adapts to the renderer, at scale 1. Otherwise the
    // renderer is stretched: a widget of 200 by 50 around content of 100 by 100 gets scales 2 and
    // 0.5.
    if (m_bIgnoreSize) {
        renderer->setScale(1.0f);
        m_size = renderer->getContentSize();
        return;
    }
    float sx, sy;
    if (!fitScale(renderer->getContentSize(), &sx, &sy)) {
        renderer->setScale(1.0f);
        return;
    }
    renderer->setScaleX(sx);
    renderer->setScaleY(sy);
}

void Widget::setPosition(const CCPoint& pos)
{
    // Keeps the fraction in step with a move made in a running scene, so a later resize under
    // POSITION_PERCENT starts from the new place. Before that the stored fraction is left alone.
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            const CCSize& ps = parent->getSize();
            if (ps.width <= 0 || ps.height <= 0) {
                m_positionPercent = CCPointZero;
            } else {
                m_positionPercent = CCPoint(pos.x / ps.width, pos.y / ps.height);
            }
        }
    }
    CCNodeRGBA::setPosition(pos);
}

void Widget::setPositionPercent(const CCPoint& percent)
{
    m_positionPercent = percent;
    // Before the widget runs, the fraction is only stored; updateSizeAndPosition applies it on
    // entering if the position type is POSITION_PERCENT.
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            const CCSize& ps = parent->getSize();
            setPosition(CCPoint(ps.width * percent.x, ps.height * percent.y));
        }
    }
}

float Widget::getLeftInParent()
{
    // Edges come from the unscaled m_size: at x 100 with anchor 0.5 and width 40, left is 80 and
    // right is 120.
    return getPosition().x - getAnchorPoint().x * m_size.width;
}

float Widget::getBottomInParent()
{
    return getPosition().y - getAnchorPoint().y * m_size.height;
}

float Widget::getRightInParent()
{
    return getLeftInParent() + m_size.width;
}

float Widget::getTopInParent()
{
    return getBottomInParent() + m_size.height;
}

// ---- layout parameters ----

void Widget::setLayoutParameter(LayoutParameter* parameter)
{
    if (!parameter) {
        return;
    }
    // Keyed by layout type, so a widget holds at most one parameter of each type, and setting
    // another of that type replaces the first.
    m_pLayoutParameterDictionary->setObject(parameter, static_cast<intptr_t>(parameter->getLayoutType()));
}

LayoutParameter* Widget::getLayoutParameter(int type)
{
    return dynamic_cast<LayoutParameter*>(m_pLayoutParameterDictionary->objectForKey(static_cast<intptr_t>(type)));
}

// ---- touches ----

void Widget::addTouchEventListener(CCObject* target, SEL_TouchEvent selector)
{
    // The target is stored as a plain pointer without a retain, so it must outlive the widget or
    // be cleared by passing null.
    m_pTouchEventListener = target;
    m_pfnTouchEventSelector = selector;
}

bool Widget::hitTest(const CCPoint& worldPoint)
{
    CCPoint p = convertToNodeSpace(worldPoint);
    const CCPoint& anchor = getAnchorPoint();
    // The box is laid out around the anchor: a size of 100 by 40 with anchor 0.5, 0.5 accepts x
    // from -50 to 50 and y from -20 to 20, edges included.
    float left = -m_size.width * anchor.x;
    float bottom = -m_size.height * anchor.y;
    return p.x >= left && p.x <= left + m_size.width && p.y >= bottom && p.y <= bottom + m_size.height;
}

bool Widget::isShownOnScreen()
{
    // One hidden ancestor is enough to fail. Only visible flags are checked, not whether the
    // widget lies within the screen.
    for (CCNode* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

bool Widget::clippingParentAreaContainPoint(const CCPoint& worldPoint)
{
    m_bAffectByClipping = false;
    Layout* clippingParent = nullptr;
    // Finds the nearest clipping layout above. The recursion at the end repeats the test from
    // there, so a point counts only if it lies inside all the clipping ancestors.
    for (Widget* parent = getWidgetParent(); parent; parent = parent->getWidgetParent()) {
        Layout* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            m_bAffectByClipping = true;
            clippingParent = layout;
            break;
        }
    }
    if (!clippingParent) {
        return true;
    }
    if (!clippingParent->hitTest(worldPoint)) {
        return false;
    }
    return clippingParent->clippingParentAreaContainPoint(worldPoint);
}

bool Widget::onTouchBegan(CCTouch* touch, CCEvent*)
{
    // Cleared first, because TouchGroup reads this flag after the call to decide whether to select
    // the widget; a hit left from an earlier touch would select it wrongly.
    m_bHitted = false;
    if (m_bEnabled && m_bTouchEnabled && isShownOnScreen()) {
        m_touchStartPos = touch->getLocation();
        if (hitTest(m_touchStartPos) && clippingParentAreaContainPoint(m_touchStartPos)) {
            m_bHitted = true;
        }
    }
    if (!m_bHitted) {
        return false;
    }
    setFocused(true);
    if (Widget* parent = getWidgetParent()) {
        parent->checkChildInfo(0, this, m_touchStartPos);
    }
    // The listener may take the widget out of the tree, yet a member is read on the next line.
    // TouchGroup::checkTouchEvent holds a reference across this call for that reason.
    pushDownEvent();
    return !m_bTouchPassedEnabled;
}

void Widget::onTouchMoved(CCTouch* touch, CCEvent*)
{
    m_touchMovePos = touch->getLocation();
    // Focus follows the finger: sliding off drops the pressed look and sliding back restores it.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent()) {
        parent->checkChildInfo(1, this, m_touchMovePos);
    }
    moveEvent();
}

void Widget::onTouchEnded(CCTouch* touch, CCEvent*)
{
    m_touchEndPos = touch->getLocation();
    // Saved before it is cleared, as it decides the event below. The release point is not tested
    // again, so a touch whose last move was outside the widget ends as cancelled.
    bool focus = m_bFocus;
    setFocused(false);
    if (Widget* parent = getWidgetParent()) {
        parent->checkChildInfo(2, this, m_touchEndPos);
    }
    if (focus) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(CCTouch*, CCEvent*)
{
    setFocused(false);
    cancelUpEvent();
}

void Widget::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    // The base only passes the report up, so an ancestor that overrides this hears about touches
    // on widgets at any depth below it. The states are 0 for began, 1 for moved and 2 for ended.
    if (Widget* parent = getWidgetParent()) {
        parent->checkChildInfo(handleState, sender, touchPoint);
    }
}

void Widget::setFocused(bool focused)
{
    if (focused == m_bFocus) {
        return;
    }
    m_bFocus = focused;
    if (m_bBright) {
        setBrightStyle(focused ? BRIGHT_HIGHLIGHT : BRIGHT_NORMAL);
    } else {
        // A widget that is not bright keeps the disabled look whether or not it has focus.
        onPressStateChangedToDisabled();
    }
}

void Widget::setBright(bool bright)
{
    m_bBright = bright;
    if (bright) {
        // Resetting the style makes the next call differ from the stored value; otherwise
        // setBrightStyle could return early and leave the disabled look showing.
        m_nBrightStyle = BRIGHT_NONE;
        setBrightStyle(BRIGHT_NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(int style)
{
    if (style == m_nBrightStyle) {
        return;
    }
    m_nBrightStyle = style;
    if (style == BRIGHT_HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else if (style == BRIGHT_NORMAL) {
        onPressStateChangedToNormal();
    }
}

void Widget::sendTouchEvent(TouchEventType type)
{
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, type);
    }
}

void Widget::pushDownEvent()
{
    sendTouchEvent(TOUCH_EVENT_BEGAN);
}
void Widget::moveEvent()
{
    sendTouchEvent(TOUCH_EVENT_MOVED);
}
void Widget::releaseUpEvent()
{
    sendTouchEvent(TOUCH_EVENT_ENDED);
}
void Widget::cancelUpEvent()
{
    sendTouchEvent(TOUCH_EVENT_CANCELED);
}

// ---- cloning ----

Widget* Widget::clone()
{
    Widget* copy = createCloneInstance();
    if (!copy) {
        return nullptr;
    }
    // Properties come before children, so the setEnabled in copyProperties does not reach the
    // cloned children, which each copy their own flag. Renderer nodes and the touch listener are
    // not carried over.
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance()
{
    return Widget::create();
}

void Widget::copySpecialProperties(Widget*) {}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(model->getChildren(), obj)
    {
        // If a child's clone is null, attach logs it and the remaining children are still copied.
        addChild(static_cast<Widget*>(obj)->clone());
    }
}

void Widget::copyProperties(Widget* model)
{
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    m_bTouchPassedEnabled = false;
    setZOrder(model->getZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // The size fields are written directly, since the setters would recalculate them or call hooks
    // before all the values are in place.
    m_bIgnoreSize = model->m_bIgnoreSize;
    m_bPrevIgnoreSize = model->m_bPrevIgnoreSize;
    m_size = model->m_size;
    m_customSize = model->m_customSize;
    // Runs after the raw sizes and before colour, opacity and flips, so renderers that a subclass
    // sets up here still receive those.
    copySpecialProperties(model);
    m_eSizeType = model->getSizeType();
    m_sizePercent = model->m_sizePercent;
    m_ePositionType = model->m_ePositionType;
    m_positionPercent = model->m_positionPercent;
    // A fresh copy is not running, so setPosition leaves the fraction copied just above unchanged.
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationX(model->getRotationX());
    setRotationY(model->getRotationY());
    setFlipX(model->isFlipX());
    setFlipY(model->isFlipY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(model->m_pLayoutParameterDictionary, element)
    {
        // Each parameter is cloned, so changing the layout of the copy does not alter the model's.
        setLayoutParameter(static_cast<LayoutParameter*>(element->getObject())->clone());
    }
    onSizeChanged();
}

}  // namespace ui
}  // namespace basalt
