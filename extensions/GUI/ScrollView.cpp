/*
 * Scrolls content by moving one inner container behind a clipping view; calls that add, find or
 * remove children are forwarded to that container. Touches on the view or reported by a child
 * widget end in the press, move and release logic. Moves go through scrollChildren, which cuts
 * each step at the limits and tells the listener. A release starts either a bounce back or a
 * fling, and update advances them until they stop or a new press ends them. The limits come from
 * the view's size, so onSizeChanged must run before scrolling makes sense.
 */
#include "extensions/GUI/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouch.h"
#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

namespace {
// Units per second squared. Together with the speed cap below, a fling started by a release lasts
// at most 1 second and covers at most 1000 * 1000 / (2 * 1000) = 500 units.
const float kAutoScrollAcceleration = -1000.0f;
const float kAutoScrollMaxSpeed = 1000.0f;
// A release after a shorter drag starts no fling.
const float kMinFlingDragTime = 0.016f;
// Seconds a bounce takes from any distance; checkNeedBounce divides the distance by it to get the
// speed.
const float kBounceBackTime = 0.2f;
const float kChildFocusCancelOffset = 5.0f;
const int kInnerContainerZ = 1;
const int kInnerContainerTag = 1;

// A zero vector has no direction and would divide by zero, so it yields (1, 0). Callers pair it
// with a speed that is zero in that case, so nothing moves.
CCPoint normalised(const CCPoint& v)
{
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 0 ? ccp(v.x / len, v.y / len) : ccp(1.0f, 0.0f);
}
}  // namespace

// ---- inner container ----

ScrollInnerContainer* ScrollInnerContainer::create()
{
    return createInitialised<ScrollInnerContainer>();
}

// Reports the size of the view around it, not its own, which may be much larger than what is
// visible. Without a parent it falls back to its own size.
const CCSize& ScrollInnerContainer::getLayoutSize()
{
    if (Widget* parent = getWidgetParent()) {
        return parent->getSize();
    }
    return m_size;
}

// ---- creation ----

ScrollView::ScrollView()
    : m_pInnerContainer(nullptr)
    , m_eDirection(SCROLLVIEW_DIR_VERTICAL)
    , m_fTopBoundary(0)
    , m_fBottomBoundary(0)
    , m_fLeftBoundary(0)
    , m_fRightBoundary(0)
    , m_fBounceTopBoundary(0)
    , m_fBounceBottomBoundary(0)
    , m_fBounceLeftBoundary(0)
    , m_fBounceRightBoundary(0)
    , m_bAutoScroll(false)
    , m_fAutoScrollAddUpTime(0)
    , m_fAutoScrollOriginalSpeed(0)
    , m_fAutoScrollAcceleration(kAutoScrollAcceleration)
    , m_bIsAutoScrollSpeedAttenuated(false)
    , m_bBePressed(false)
    , m_fSlidTime(0)
    , m_fChildFocusCancelOffset(kChildFocusCancelOffset)
    , m_bLeftBounceNeeded(false)
    , m_bTopBounceNeeded(false)
    , m_bRightBounceNeeded(false)
    , m_bBottomBounceNeeded(false)
    , m_bBounceEnabled(false)
    , m_bBouncing(false)
    , m_fBounceOriginalSpeed(0)
    , m_bInertiaScrollEnabled(true)
    , m_pScrollViewEventListener(nullptr)
    , m_pfnScrollViewEventSelector(nullptr)
{
}

ScrollView::~ScrollView()
{
    m_pScrollViewEventListener = nullptr;
    m_pfnScrollViewEventSelector = nullptr;
}

ScrollView* ScrollView::create()
{
    return createInitialised<ScrollView>();
}

CCObject* ScrollView::createInstance()
{
    return create();
}

bool ScrollView::init()
{
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setClippingEnabled(true);
    // The container was made by initRenderer, so Layout::init must have reached that before this
    // line. With its touch off, the view handles the drags itself.
    m_pInnerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    m_pInnerContainer = ScrollInnerContainer::create();
    // The call has to name Layout, because this class's own addChild forwards to the inner
    // container and would add the container to itself.
    Layout::addChild(m_pInnerContainer, kInnerContainerZ, kInnerContainerTag);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    // Flings, bounces and the timing of a drag all advance in update, so none of them works
    // without this.
    scheduleUpdate();
}

void ScrollView::addEventListenerScrollView(CCObject* target, SEL_ScrollViewEvent selector)
{
    m_pScrollViewEventListener = target;
    m_pfnScrollViewEventSelector = selector;
}

void ScrollView::scrollEvent(ScrollviewEventType type)
{
    if (m_pScrollViewEventListener && m_pfnScrollViewEventSelector) {
        (m_pScrollViewEventListener->*m_pfnScrollViewEventSelector)(this, type);
    }
}

// ---- children, forwarded to the inner container ----

void ScrollView::addChild(CCNode* child, int zOrder, int tag)
{
    m_pInnerContainer->addChild(child, zOrder, tag);
}
CCNode* ScrollView::getChildByTag(int tag)
{
    return m_pInnerContainer->getChildByTag(tag);
}
// Lists what callers added; the inner container itself does not show up.
CCArray* ScrollView::getChildren()
{
    return m_pInnerContainer->getChildren();
}
unsigned int ScrollView::getChildrenCount() const
{
    return m_pInnerContainer->getChildrenCount();
}
void ScrollView::removeChild(CCNode* child)
{
    removeChild(child, true);
}
void ScrollView::removeChild(CCNode* child, bool cleanup)
{
    m_pInnerContainer->removeChild(child, cleanup);
}
void ScrollView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    m_pInnerContainer->removeAllChildrenWithCleanup(cleanup);
}
Widget* ScrollView::getChildByName(const char* name)
{
    return m_pInnerContainer->getChildByName(name);
}
void ScrollView::addNode(CCNode* node)
{
    // A null node gets 0 for both values instead of being read here, and is then passed on to the
    // inner container.
    addNode(node, node ? node->getZOrder() : 0, node ? node->getTag() : 0);
}
void ScrollView::addNode(CCNode* node, int zOrder)
{
    addNode(node, zOrder, node ? node->getTag() : 0);
}
void ScrollView::addNode(CCNode* node, int zOrder, int tag)
{
    m_pInnerContainer->addNode(node, zOrder, tag);
}
CCNode* ScrollView::getNodeByTag(int tag)
{
    return m_pInnerContainer->getNodeByTag(tag);
}
CCArray* ScrollView::getNodes()
{
    return m_pInnerContainer->getNodes();
}
void ScrollView::removeNode(CCNode* node)
{
    m_pInnerContainer->removeNode(node);
}
void ScrollView::removeNodeByTag(int tag)
{
    m_pInnerContainer->removeNodeByTag(tag);
}
void ScrollView::removeAllNodes()
{
    m_pInnerContainer->removeAllNodes();
}
void ScrollView::setLayoutType(LayoutType type)
{
    m_pInnerContainer->setLayoutType(type);
}
LayoutType ScrollView::getLayoutType() const
{
    return m_pInnerContainer->getLayoutType();
}
void ScrollView::doLayout()
{
    // The view has no arrangement of its own to compute, since setLayoutType goes to the inner
    // container; clearing the flag is enough.
    m_bDoLayoutDirty = false;
}

// ---- size ----

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    // The bottom and left limits stay at 0, so only these two depend on the size.
    m_fTopBoundary = m_size.height;
    m_fRightBoundary = m_size.width;
    // With bouncing on, an edge of the content may be pulled a third of the view inwards. For a
    // view 300 wide and 600 high, the top edge may come down to 400, the bottom edge up to 200,
    // the left edge to 100 and the right edge to 200.
    float bx = m_size.width / 3.0f;
    float by = m_size.height / 3.0f;
    m_fBounceTopBoundary = m_size.height - by;
    m_fBounceBottomBoundary = by;
    m_fBounceLeftBoundary = bx;
    m_fBounceRightBoundary = m_size.width - bx;
    const CCSize& inner = m_pInnerContainer->getSize();
    // The container is kept at least as large as the view in both directions, so at rest it can
    // cover the view completely.
    m_pInnerContainer->setSize(CCSizeMake(std::max(inner.width, m_size.width), std::max(inner.height, m_size.height)));
    // Shows the top of the content first: a view 300 high with content 500 high puts the container
    // at y = -200.
    m_pInnerContainer->setPosition(ccp(0, m_size.height - m_pInnerContainer->getSize().height));
}

// Raises the wanted size to at least the view's, then shifts the container so that a change in
// height happens at its lower end. The shift uses scrollChildren, so the listener can receive
// scroll events from this call.
void ScrollView::setInnerContainerSize(const CCSize& size)
{
    CCSize old = m_pInnerContainer->getSize();
    CCSize n(std::max(size.width, m_size.width), std::max(size.height, m_size.height));
    m_pInnerContainer->setSize(n);
    switch (m_eDirection) {
    // Content growing from 500 to 800 gives a shift of -300, which leaves the top edge where it
    // was.
    case SCROLLVIEW_DIR_VERTICAL: scrollChildren(0, old.height - n.height); break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        // Width needs a shift just when the right edge has come to or inside the view. In a view
        // 300 wide, content at x = -300 shrinking from 600 to 400 ends at 100, and the shift of
        // 200 brings it back to 300.
        if (m_pInnerContainer->getRightInParent() <= m_size.width) {
            scrollChildren(old.width - n.width, 0);
        }
        break;
    case SCROLLVIEW_DIR_BOTH: {
        float dx = m_pInnerContainer->getRightInParent() <= m_size.width ? old.width - n.width : 0;
        scrollChildren(dx, old.height - n.height);
        break;
    }
    default: break;
    }
    Layout* c = m_pInnerContainer;
    const CCPoint& ap = c->getAnchorPoint();
    const CCSize& cs = c->getSize();
    // These corrections close gaps left after the shift. They allow for the anchor: content 400
    // wide with anchor 0.5 in a view 300 wide has its left edge at 0 when x is 200 and its right
    // edge at 300 when x is 100. As the content is no smaller than the view, closing one gap does
    // not open the opposite one.
    if (c->getLeftInParent() > 0) {
        c->setPosition(ccp(ap.x * cs.width, c->getPosition().y));
    }
    if (c->getRightInParent() < m_size.width) {
        c->setPosition(ccp(m_size.width - (1.0f - ap.x) * cs.width, c->getPosition().y));
    }
    if (c->getPosition().y > 0) {
        c->setPosition(ccp(c->getPosition().x, ap.y * cs.height));
    }
    if (c->getTopInParent() < m_size.height) {
        c->setPosition(ccp(c->getPosition().x, m_size.height - (1.0f - ap.y) * cs.height));
    }
}

// ---- motion ----

void ScrollView::moveChildren(float dx, float dy)
{
    // No limit is tested and no event sent here; the callers have already cut the step.
    m_moveChildPoint = ccpAdd(m_pInnerContainer->getPosition(), ccp(dx, dy));
    m_pInnerContainer->setPosition(m_moveChildPoint);
}

void ScrollView::update(float dt)
{
    // The fling runs first because it may end in a bounce, which then takes its first step in the
    // same frame.
    if (m_bAutoScroll) {
        autoScrollChildren(dt);
    }
    if (m_bBouncing) {
        bounceChildren(dt);
    }
    recordSlidTime(dt);
}

void ScrollView::recordSlidTime(float dt)
{
    // Counts the whole time the finger is down, including pauses, so holding still before the
    // release makes the fling slower.
    if (m_bBePressed) {
        m_fSlidTime += dt;
    }
}

// Moves the content by the step, cut at the limits, and returns false when a limit was reached,
// which is how a fling learns to stop. The scrolling event goes out before the move, so a listener
// still sees the old position.
bool ScrollView::scrollChildren(float dx, float dy)
{
    scrollEvent(SCROLLVIEW_EVENT_SCROLLING);
    float top = m_bBounceEnabled ? m_fBounceTopBoundary : m_fTopBoundary;
    float bottom = m_bBounceEnabled ? m_fBounceBottomBoundary : m_fBottomBoundary;
    float left = m_bBounceEnabled ? m_fBounceLeftBoundary : m_fLeftBoundary;
    float right = m_bBounceEnabled ? m_fBounceRightBoundary : m_fRightBoundary;
    Layout* c = m_pInnerContainer;
    bool ok = true;
    // Each test compares with the step as it came in.
    const float inX = dx, inY = dy;
    auto bottomTest = [&] {
        // With the limit at 0 and the bottom edge at -20, a step of 50 would lift the edge to 30,
        // so it is cut to 20. The other three tests work the same way for their edges.
        if (bottom <= c->getBottomInParent() + inY) {
            dy = bottom - c->getBottomInParent();
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
            ok = false;
        }
    };
    auto topTest = [&] {
        if (c->getTopInParent() + inY <= top) {
            dy = top - c->getTopInParent();
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
            ok = false;
        }
    };
    auto rightTest = [&] {
        if (c->getRightInParent() + inX <= right) {
            dx = right - c->getRightInParent();
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
            ok = false;
        }
    };
    auto leftTest = [&] {
        if (left <= c->getLeftInParent() + inX) {
            dx = left - c->getLeftInParent();
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
            ok = false;
        }
    };
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL:
        // Both tests run whatever the sign, so a zero step at a limit still reports that limit.
        bottomTest();
        topTest();
        moveChildren(0, dy);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        rightTest();
        leftTest();
        moveChildren(dx, 0);
        break;
    case SCROLLVIEW_DIR_BOTH:
        // Here the sign picks the test, so an axis that does not move reports nothing.
        if (inX > 0) leftTest();
        if (inX < 0) rightTest();
        if (inY > 0) bottomTest();
        if (inY < 0) topTest();
        moveChildren(dx, dy);
        break;
    default: break;
    }
    return ok;
}

// Counterpart of scrollChildren for the way back: it stops an edge at the view's own edge rather
// than at the wider bounce limit. False means an edge has arrived. With the top edge at 280 in a
// view 300 high, a step of 30 is cut to 20.
bool ScrollView::bounceScrollChildren(float dx, float dy)
{
    Layout* c = m_pInnerContainer;
    bool ok = true;
    if (dx > 0 && c->getRightInParent() + dx >= m_fRightBoundary) {
        dx = m_fRightBoundary - c->getRightInParent();
        scrollEvent(SCROLLVIEW_EVENT_BOUNCE_RIGHT);
        ok = false;
    }
    if (dx < 0 && c->getLeftInParent() + dx <= m_fLeftBoundary) {
        dx = m_fLeftBoundary - c->getLeftInParent();
        scrollEvent(SCROLLVIEW_EVENT_BOUNCE_LEFT);
        ok = false;
    }
    if (dy > 0 && c->getTopInParent() + dy >= m_fTopBoundary) {
        dy = m_fTopBoundary - c->getTopInParent();
        scrollEvent(SCROLLVIEW_EVENT_BOUNCE_TOP);
        ok = false;
    }
    if (dy < 0 && c->getBottomInParent() + dy <= m_fBottomBoundary) {
        dy = m_fBottomBoundary - c->getBottomInParent();
        scrollEvent(SCROLLVIEW_EVENT_BOUNCE_BOTTOM);
        ok = false;
    }
    if (dx != 0 || dy != 0) {
        moveChildren(dx, dy);
    }
    return ok;
}

void ScrollView::startRecordSlidAction()
{
    // A press catches moving content, whether it is flung or bouncing, and starts the drag clock
    // at zero.
    if (m_bAutoScroll) {
        stopAutoScrollChildren();
    }
    if (m_bBouncing) {
        stopBounceChildren();
    }
    m_fSlidTime = 0.0f;
}

void ScrollView::endRecordSlidAction()
{
    // Content pulled past an edge goes back first; a fling on top of that would work against the
    // bounce.
    if (checkNeedBounce()) {
        return;
    }
    // Besides dropping flings after a mere tap, this keeps the division by m_fSlidTime below away
    // from zero.
    if (!m_bInertiaScrollEnabled || m_fSlidTime <= kMinFlingDragTime) {
        return;
    }
    float distance = 0;
    CCPoint dir = CCPointZero;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL:
        distance = m_touchEndedPoint.y - m_touchBeganPoint.y;
        dir = distance < 0 ? ccp(0, -1) : ccp(0, 1);
        break;
    case SCROLLVIEW_DIR_HORIZONTAL:
        distance = m_touchEndedPoint.x - m_touchBeganPoint.x;
        dir = distance < 0 ? ccp(-1, 0) : ccp(1, 0);
        break;
    case SCROLLVIEW_DIR_BOTH: {
        CCPoint v = ccpSub(m_touchEndedPoint, m_touchBeganPoint);
        distance = ccpLength(v);
        dir = normalised(v);
        break;
    }
    default: break;
    }
    // The speed is the average over the whole press. A drag of 120 units in 0.3 seconds gives 400
    // units a second, which runs out after 0.4 seconds and 80 units.
    float speed = std::min(std::fabs(distance) / m_fSlidTime, kAutoScrollMaxSpeed);
    startAutoScrollChildrenWithOriginalSpeed(dir, speed, true, kAutoScrollAcceleration);
    m_fSlidTime = 0.0f;
}

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const CCPoint& dir, float speed, bool attenuated,
                                                          float acceleration)
{
    // Clears the time added up by an earlier fling; otherwise the new one would begin partway
    // through its slowdown.
    stopAutoScrollChildren();
    m_autoScrollDir = dir;
    m_bIsAutoScrollSpeedAttenuated = attenuated;
    m_fAutoScrollOriginalSpeed = speed;
    m_bAutoScroll = true;
    m_fAutoScrollAcceleration = acceleration;
}

void ScrollView::stopAutoScrollChildren()
{
    m_bAutoScroll = false;
    m_fAutoScrollOriginalSpeed = 0.0f;
    m_fAutoScrollAddUpTime = 0.0f;
}

void ScrollView::autoScrollChildren(float dt)
{
    float t0 = m_fAutoScrollAddUpTime;
    m_fAutoScrollAddUpTime = t0 + dt;
    float s = m_fAutoScrollOriginalSpeed, a = m_fAutoScrollAcceleration;
    if (m_bIsAutoScrollSpeedAttenuated) {
        // Tests the speed at the end of this step. With speed 400, acceleration -1000, 0.1 seconds
        // gone and a step of 0.1, it is 200, and the content moves 250 * 0.1 = 25 units. Once it
        // would be zero or less, the fling ends without a further move.
        if (s + a * (t0 + dt) > 0) {
            // The exact distance under constant deceleration in this step.
            float distance = (s + a * (2.0f * t0 + dt) * 0.5f) * dt;
            if (scrollChildren(distance * m_autoScrollDir.x, distance * m_autoScrollDir.y)) {
                return;
            }
        }
    } else if (scrollChildren(s * dt * m_autoScrollDir.x, s * dt * m_autoScrollDir.y)) {
        return;
    }
    // With bouncing on, the fling may have run past the view's edge up to the bounce limit, so the
    // way back is started here.
    stopAutoScrollChildren();
    checkNeedBounce();
}

// An edge lying exactly on the view's edge needs no bounce. Each edge that does need one is also
// reported to the listener.
void ScrollView::checkBounceBoundary()
{
    Layout* c = m_pInnerContainer;
    m_bBottomBounceNeeded = c->getBottomInParent() > m_fBottomBoundary;
    if (m_bBottomBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
    m_bTopBounceNeeded = c->getTopInParent() < m_fTopBoundary;
    if (m_bTopBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
    m_bRightBounceNeeded = c->getRightInParent() < m_fRightBoundary;
    if (m_bRightBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
    m_bLeftBounceNeeded = c->getLeftInParent() > m_fLeftBoundary;
    if (m_bLeftBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
}

// Picks the edge or corner to bring back, sets direction and speed, and returns true if a bounce
// was started. With bouncing off it does nothing.
bool ScrollView::checkNeedBounce()
{
    if (!m_bBounceEnabled) {
        return false;
    }
    checkBounceBoundary();
    Layout* c = m_pInnerContainer;
    const float W = m_size.width, H = m_size.height;
    CCPoint target, corner;
    // Corners come before single edges, as a single-edge case would leave the other axis out of
    // place. In a view 300 by 300 with the left edge at 30 and the top at 260, v is (-30, 40), its
    // length 50, the direction (-0.6, 0.8) and the speed 50 / 0.2 = 250.
    if (m_bTopBounceNeeded && m_bLeftBounceNeeded) {
        target = ccp(0, H), corner = ccp(c->getLeftInParent(), c->getTopInParent());
    } else if (m_bTopBounceNeeded && m_bRightBounceNeeded) {
        target = ccp(W, H), corner = ccp(c->getRightInParent(), c->getTopInParent());
    } else if (m_bBottomBounceNeeded && m_bLeftBounceNeeded) {
        target = ccp(0, 0), corner = ccp(c->getLeftInParent(), c->getBottomInParent());
    } else if (m_bBottomBounceNeeded && m_bRightBounceNeeded) {
        target = ccp(W, 0), corner = ccp(c->getRightInParent(), c->getBottomInParent());
    } else if (m_bTopBounceNeeded) {
        target = ccp(0, H), corner = ccp(0, c->getTopInParent());
    } else if (m_bBottomBounceNeeded) {
        target = ccp(0, 0), corner = ccp(0, c->getBottomInParent());
    } else if (m_bLeftBounceNeeded) {
        target = ccp(0, 0), corner = ccp(c->getLeftInParent(), 0);
    } else if (m_bRightBounceNeeded) {
        target = ccp(W, 0), corner = ccp(c->getRightInParent(), 0);
    } else {
        return false;
    }
    CCPoint v = ccpSub(target, corner);
    m_bounceDir = normalised(v);
    startBounceChildren(ccpLength(v) / kBounceBackTime);
    return true;
}

void ScrollView::startBounceChildren(float speed)
{
    m_fBounceOriginalSpeed = speed;
    m_bBouncing = true;
}

void ScrollView::stopBounceChildren()
{
    m_bBouncing = false;
    m_fBounceOriginalSpeed = 0.0f;
    m_bLeftBounceNeeded = m_bRightBounceNeeded = m_bTopBounceNeeded = m_bBottomBounceNeeded = false;
}

void ScrollView::bounceChildren(float dt)
{
    // Stopping also sets the speed to zero, so the step computed below is zero and moves nothing.
    if (m_fBounceOriginalSpeed <= 0.0f) {
        stopBounceChildren();
    }
    float step = dt * m_fBounceOriginalSpeed;
    if (!bounceScrollChildren(m_bounceDir.x * step, m_bounceDir.y * step)) {
        stopBounceChildren();
    }
}

// ---- touches ----

void ScrollView::handlePressLogic(const CCPoint& touchPoint)
{
    m_touchBeganPoint = convertToNodeSpace(touchPoint);
    // The began point stays fixed for measuring the fling, while the moving point is replaced by
    // each move to give the step since the last one.
    m_touchMovingPoint = m_touchBeganPoint;
    startRecordSlidAction();
    // From now on update adds frame time to the drag clock.
    m_bBePressed = true;
}

void ScrollView::handleMoveLogic(const CCPoint& touchPoint)
{
    m_touchMovedPoint = convertToNodeSpace(touchPoint);
    CCPoint delta = ccpSub(m_touchMovedPoint, m_touchMovingPoint);
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_eDirection) {
    case SCROLLVIEW_DIR_VERTICAL: scrollChildren(0.0f, delta.y); break;
    case SCROLLVIEW_DIR_HORIZONTAL: scrollChildren(delta.x, 0.0f); break;
    case SCROLLVIEW_DIR_BOTH: scrollChildren(delta.x, delta.y); break;
    default: break;
    }
}

void ScrollView::handleReleaseLogic(const CCPoint& touchPoint)
{
    // Must be set before endRecordSlidAction, which measures the fling from the began point to
    // this one.
    m_touchEndedPoint = convertToNodeSpace(touchPoint);
    endRecordSlidAction();
    m_bBePressed = false;
}

bool ScrollView::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool pass = Layout::onTouchBegan(touch, event);
    if (m_bHitted) {
        handlePressLogic(m_touchStartPos);
    }
    return pass;
}

void ScrollView::onTouchMoved(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(m_touchMovePos);
}

void ScrollView::onTouchEnded(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

// Ends the drag as a release would; otherwise the clock would keep running and pulled content
// would not return.
void ScrollView::onTouchCancelled(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void ScrollView::interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    switch (handleState) {
    case 0: handlePressLogic(touchPoint); break;
    case 1:
        // Distance counts in both axes here. Past the limit the child loses its focus, so the
        // touch scrolls the content instead of pressing the child.
        if (ccpDistance(sender->getTouchStartPos(), touchPoint) > m_fChildFocusCancelOffset) {
            sender->setFocused(false);
            handleMoveLogic(touchPoint);
        }
        break;
    case 2: handleReleaseLogic(touchPoint); break;
    default: break;
    }
}

// Entry for widgets inside the view, which report their touches as 0 for press, 1 for move and 2
// for release; a nested PageView reports its moves this way.
void ScrollView::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

// ---- copying ----

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

void ScrollView::setDirection(ScrollViewDir dir)
{
    noticeNumberedChoice("ScrollView::setDirection", dir, SCROLLVIEW_DIR_NONE, SCROLLVIEW_DIR_BOTH);
    // The value is stored whatever the check above finds. One outside the known directions falls
    // into the default branches, where the content does not move.
    m_eDirection = dir;
}

void ScrollView::copySpecialProperties(Widget* model)
{
    ScrollView* view = dynamic_cast<ScrollView*>(model);
    if (!view) {
        return;
    }
    Layout::copySpecialProperties(model);
    // The size goes through the setter, so it is raised to this view's size where the model's is
    // smaller. The scroll position and the listener are not copied here.
    setInnerContainerSize(view->getInnerContainerSize());
    setDirection(view->getDirection());
    setBounceEnabled(view->m_bBounceEnabled);
    setInertiaScrollEnabled(view->m_bInertiaScrollEnabled);
}

}  // namespace ui
}  // namespace basalt
