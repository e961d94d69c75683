/*
 * Keeps a row of pages one view width apart and slides them together, by finger or by a timed
 * turn. Page i belongs at width * (i - current index), plus a shared drag while the row is off its
 * place. Touches on the view or passed up by a child widget go through press, move and release
 * logic: a move shifts the row at once, a release usually calls scrollToPage, and update works off
 * the distance set there. Adding or removing a page reads the drag first, then corrects the index,
 * the end pages and the positions.
 */
#include "extensions/GUI/PageView.h"

#include <algorithm>
#include <cmath>

#include "basalt/base/CCCommon.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouch.h"

namespace basalt {
namespace ui {

namespace {
// Seconds a turn takes whatever its distance, since scrollToPage derives the speed from it.
const float kPageScrollTime = 0.2f;
const float kChildFocusCancelOffset = 5.0f;
}  // namespace

PageView::PageView()
    : m_nCurPageIdx(0)
    , m_pPages(nullptr)
    , m_eTouchMoveDir(PAGEVIEW_TOUCHLEFT)
    , m_fTouchStartLocation(0)
    , m_fTouchMoveStartLocation(0)
    , m_pLeftChild(nullptr)
    , m_pRightChild(nullptr)
    , m_fLeftBoundary(0)
    , m_fRightBoundary(0)
    , m_bIsAutoScrolling(false)
    , m_fAutoScrollDistance(0)
    , m_fAutoScrollSpeed(0)
    , m_nAutoScrollDir(0)
    , m_fChildFocusCancelOffset(kChildFocusCancelOffset)
    , m_pPageViewEventListener(nullptr)
    , m_pfnPageViewEventSelector(nullptr)
{
}

PageView::~PageView()
{
    m_pPageViewEventListener = nullptr;
    m_pfnPageViewEventSelector = nullptr;
    // Emptying the array lets go of the pages even if someone who got it from getPages still holds
    // the array.
    if (m_pPages) {
        m_pPages->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pPages);
}

PageView* PageView::create()
{
    return createInitialised<PageView>();
}

CCObject* PageView::createInstance()
{
    return create();
}

bool PageView::init()
{
    if (!Layout::init()) {
        return false;
    }
    // Layout::init has already run at this point, so an override that can be reached from it must
    // accept a null m_pPages.
    m_pPages = CCArray::create();
    m_pPages->retain();
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter()
{
    Layout::onEnter();
    // Without this, a turn set up by scrollToPage would never move, as update does all the
    // stepping.
    scheduleUpdate();
}

void PageView::addEventListenerPageView(CCObject* target, SEL_PageViewEvent selector)
{
    m_pPageViewEventListener = target;
    m_pfnPageViewEventSelector = selector;
}

// Comes as the last act of update, after the scrolling flag is cleared, so a handler can start the
// next turn with scrollToPage.
void PageView::pageTurningEvent()
{
    if (m_pPageViewEventListener && m_pfnPageViewEventSelector) {
        (m_pPageViewEventListener->*m_pfnPageViewEventSelector)(this, PAGEVIEW_EVENT_TURNING);
    }
}

// ---- pages ----

void PageView::addPage(Layout* page)
{
    insertPage(page, m_pPages ? (int)m_pPages->count() : 0);
}

// Accepts an index from 0 to the page count, where the count itself appends. A refused page leaves
// the view unchanged.
void PageView::insertPage(Layout* page, int index)
{
    if (!page || page->getWidgetType() != WidgetTypeContainer) {
        CCLog("page refused: not a container");
        return;
    }
    if (m_pPages->containsObject(page) || page->getParent()) {
        CCLog("page refused: already has a parent");
        return;
    }
    if (index < 0 || index > (int)m_pPages->count()) {
        CCLog("page refused: index %d outside 0..%u", index, m_pPages->count());
        return;
    }
    if (!page->getSize().equals(m_size)) {
        page->setSize(m_size);
    }
    // Must be read before the index or the array changes, because it is the position of the page
    // at m_nCurPageIdx.
    float drag = currentDrag();
    // The page on show stays on show when a page goes in before it.
    if (index <= m_nCurPageIdx && m_pPages->count() > 0) {
        // With B on show at index 1 of A, B, C, a page put in at 1 pushes B to 2 and the index
        // follows. The first page of an empty view leaves it at 0.
        ++m_nCurPageIdx;
    }
    m_pPages->insertObject(page, (unsigned int)index);
    addChild(page);
    updateBoundaryPages();
    placePages(drag);
}

float PageView::currentDrag()
{
    Layout* current = getPage(m_nCurPageIdx);
    return current ? current->getPosition().x : 0.0f;
}

void PageView::placePages(float drag)
{
    // With width 300, page 1 on show and a drag of -40, pages 0, 1 and 2 go to -340, -40 and 260.
    for (unsigned int i = 0; i < m_pPages->count(); ++i) {
        static_cast<Layout*>(m_pPages->objectAtIndex(i))->setPosition(ccp(getPositionXByIndex((int)i) + drag, 0));
    }
    // A running turn heads for the same page at its new place.
    if (m_bIsAutoScrolling) {
        // The remaining distance is measured again and gets the full turn time anew.
        scrollToPage(m_nCurPageIdx);
    }
}

Layout* PageView::getPage(int index)
{
    if (index < 0 || index >= (int)m_pPages->count()) {
        return nullptr;
    }
    return static_cast<Layout*>(m_pPages->objectAtIndex((unsigned int)index));
}

void PageView::removePage(Layout* page)
{
    if (!page || !m_pPages->containsObject(page)) {
        CCLog("page removal refused: not a page of this view");
        return;
    }
    removeChild(page, true);
}

void PageView::removePageAtIndex(int index)
{
    removePage(getPage(index));
}

// Every change of the pages recomputes the first and last page and puts
// the pages back in their places, so no removed page is ever moved.
void PageView::removeChild(CCNode* child, bool cleanup)
{
    if (m_pPages && child && m_pPages->containsObject(child)) {
        float drag = currentDrag();
        int index = (int)m_pPages->indexOfObject(child);
        // The array and the node tree both drop their reference below; this one keeps the child
        // alive until both are done.
        child->retain();
        m_pPages->removeObject(child);
        Layout::removeChild(child, cleanup);
        child->release();
        int count = (int)m_pPages->count();
        // A page removed before the one on show pulls the index down with it. If the page on show
        // goes, its follower takes over the same index, unless it was the last: of three pages
        // with index 2, removing page 2 leaves a count of 2 and the index becomes 1.
        if (index < m_nCurPageIdx || m_nCurPageIdx >= count) {
            m_nCurPageIdx = count > 0 ? std::max(m_nCurPageIdx - 1, 0) : 0;
        }
        updateBoundaryPages();
        if (count == 0) {
            m_bIsAutoScrolling = false;
            return;
        }
        placePages(drag);
        return;
    }
    Layout::removeChild(child, cleanup);
}

void PageView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pPages) {
        m_pPages->removeAllObjects();
    }
    Layout::removeAllChildrenWithCleanup(cleanup);
    updateBoundaryPages();
    m_nCurPageIdx = 0;
    m_bIsAutoScrolling = false;
}

float PageView::getPositionXByIndex(int index) const
{
    return m_size.width * (float)(index - m_nCurPageIdx);
}

// The end pages are plain pointers without a reference of their own, so this has to follow each
// change of the array.
void PageView::updateBoundaryPages()
{
    if (!m_pPages || m_pPages->count() == 0) {
        m_pLeftChild = m_pRightChild = nullptr;
        return;
    }
    m_pLeftChild = static_cast<Widget*>(m_pPages->objectAtIndex(0));
    m_pRightChild = static_cast<Widget*>(m_pPages->lastObject());
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    m_fRightBoundary = m_size.width;
    updateChildrenSize();
    updateChildrenPosition();
}

void PageView::updateChildrenSize()
{
    if (!m_pPages) {
        return;
    }
    for (unsigned int i = 0; i < m_pPages->count(); ++i) {
        static_cast<Layout*>(m_pPages->objectAtIndex(i))->setSize(m_size);
    }
}

// Places the row from the index alone, so a drag is not kept here as it is in placePages.
void PageView::updateChildrenPosition()
{
    if (!m_pPages) {
        return;
    }
    int count = (int)m_pPages->count();
    if (count == 0) {
        m_nCurPageIdx = 0;
        return;
    }
    if (m_nCurPageIdx >= count) {
        m_nCurPageIdx = count - 1;
    }
    for (int i = 0; i < count; ++i) {
        static_cast<Layout*>(m_pPages->objectAtIndex((unsigned int)i))->setPosition(ccp(getPositionXByIndex(i), 0));
    }
}

void PageView::scrollToPage(int index)
{
    if (index < 0 || index >= (int)m_pPages->count()) {
        return;
    }
    // The index changes before the pages move, so during a turn getCurPageIndex already names the
    // target.
    m_nCurPageIdx = index;
    // Moving the row by the target's negated x brings the target to 0. With width 300 and the row
    // dragged to -180, the next page sits at 120, so d is -120 and the speed 120 / 0.2 = 600 units
    // a second.
    float d = -getPage(index)->getPosition().x;
    m_fAutoScrollDistance = d;
    m_fAutoScrollSpeed = std::fabs(d) / kPageScrollTime;
    m_nAutoScrollDir = d > 0 ? 1 : 0;
    m_bIsAutoScrolling = true;
}

void PageView::update(float dt)
{
    if (!m_bIsAutoScrolling) {
        return;
    }
    float step = m_fAutoScrollSpeed * dt;
    if (m_nAutoScrollDir == 1) {
        // The last step moves just what is left, so a long frame cannot carry the row past the
        // page.
        if (m_fAutoScrollDistance - step <= 0) {
            scrollPages(m_fAutoScrollDistance);
            m_fAutoScrollDistance = 0;
            m_bIsAutoScrolling = false;
        } else {
            m_fAutoScrollDistance -= step;
            scrollPages(step);
        }
    } else {
        if (m_fAutoScrollDistance + step >= 0) {
            scrollPages(m_fAutoScrollDistance);
            m_fAutoScrollDistance = 0;
            m_bIsAutoScrolling = false;
        } else {
            m_fAutoScrollDistance += step;
            scrollPages(-step);
        }
    }
    // Settling back on the same page ends here too, even over a distance of zero, so the event
    // does not prove that the page changed.
    if (!m_bIsAutoScrolling) {
        pageTurningEvent();
    }
}

// Returns false when the step was cut at an end of the row or there are no pages. The end to test
// follows from the last finger direction, not from the sign of offset.
bool PageView::scrollPages(float offset)
{
    if (!m_pPages || m_pPages->count() == 0 || !m_pLeftChild || !m_pRightChild) {
        return false;
    }
    bool ok = true;
    if (m_eTouchMoveDir == PAGEVIEW_TOUCHRIGHT) {
        // With the first page's left edge at -20, a step of 50 would reach 30, so it is cut to 20
        // and the edge stops at 0.
        if (m_fLeftBoundary <= m_pLeftChild->getLeftInParent() + offset) {
            offset = m_fLeftBoundary - m_pLeftChild->getLeftInParent();
            ok = false;
        }
    } else if (m_fRightBoundary >= m_pRightChild->getRightInParent() + offset) {
        offset = m_fRightBoundary - m_pRightChild->getRightInParent();
        ok = false;
    }
    movePages(offset);
    return ok;
}

void PageView::movePages(float offset)
{
    for (unsigned int i = 0; i < m_pPages->count(); ++i) {
        Layout* page = static_cast<Layout*>(m_pPages->objectAtIndex(i));
        m_movePagePoint = ccp(page->getPosition().x + offset, page->getPosition().y);
        page->setPosition(m_movePagePoint);
    }
}

// ---- touches ----

void PageView::handlePressLogic(const CCPoint& touchPoint)
{
    CCPoint p = convertToNodeSpace(touchPoint);
    m_fTouchMoveStartLocation = p.x;
    m_fTouchStartLocation = p.x;
}

void PageView::handleMoveLogic(const CCPoint& touchPoint)
{
    CCPoint p = convertToNodeSpace(touchPoint);
    float offset = p.x - m_fTouchMoveStartLocation;
    m_fTouchMoveStartLocation = p.x;
    // A move without horizontal change keeps the former direction.
    if (offset < 0) {
        m_eTouchMoveDir = PAGEVIEW_TOUCHLEFT;
    } else if (offset > 0) {
        m_eTouchMoveDir = PAGEVIEW_TOUCHRIGHT;
    }
    scrollPages(offset);
}

void PageView::handleReleaseLogic(const CCPoint&)
{
    Layout* page = getPage(m_nCurPageIdx);
    if (!page) {
        return;
    }
    float x = page->getPosition().x;
    float half = m_size.width / 2.0f;
    int count = (int)m_pPages->count();
    // With width 300, an x of -150 or less turns to the next page and 150 or more to the previous
    // one; between these the row slides back.
    if (x <= -half) {
        // Nothing follows the last page, so the row goes back in one step without a timed turn.
        if (m_nCurPageIdx >= count - 1) {
            scrollPages(-x);
        } else {
            scrollToPage(m_nCurPageIdx + 1);
        }
    } else if (x >= half) {
        if (m_nCurPageIdx <= 0) {
            scrollPages(-x);
        } else {
            scrollToPage(m_nCurPageIdx - 1);
        }
    } else {
        scrollToPage(m_nCurPageIdx);
    }
}

void PageView::interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    switch (handleState) {
    case 0: handlePressLogic(touchPoint); break;
    case 1:
        // Small sideways moves stay with the child. The press point is still the reference, so the
        // first move past the limit, say 7 units, shifts the row by all 7.
        if (std::fabs(sender->getTouchStartPos().x - touchPoint.x) > m_fChildFocusCancelOffset) {
            sender->setFocused(false);
            handleMoveLogic(touchPoint);
        }
        break;
    case 2: handleReleaseLogic(touchPoint); break;
    default: break;
    }
}

void PageView::checkChildInfo(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    interceptTouchEvent(handleState, sender, touchPoint);
}

bool PageView::onTouchBegan(CCTouch* touch, CCEvent* event)
{
    bool pass = Layout::onTouchBegan(touch, event);
    if (m_bHitted) {
        handlePressLogic(touch->getLocation());
    }
    return pass;
}

void PageView::onTouchMoved(CCTouch* touch, CCEvent*)
{
    m_touchMovePos = touch->getLocation();
    handleMoveLogic(m_touchMovePos);
    // The parent hears of the move with this view as sender, so a scrolling parent can follow the
    // same finger.
    if (Widget* parent = getWidgetParent()) {
        parent->checkChildInfo(1, this, m_touchMovePos);
    }
    moveEvent();
}

void PageView::onTouchEnded(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

// A cancelled touch settles the row like a release; otherwise it could stay between two pages.
void PageView::onTouchCancelled(CCTouch* touch, CCEvent* event)
{
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

// ---- copying ----

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copyClonedWidgetChildren(Widget* model)
{
    PageView* view = dynamic_cast<PageView*>(model);
    if (!view) {
        return;
    }
    // Each page is cloned and goes through addPage, which fits it to this view's size. The model's
    // current page is not carried over, so a fresh copy starts on page 0.
    for (unsigned int i = 0; i < view->m_pPages->count(); ++i) {
        if (Layout* page = dynamic_cast<Layout*>(static_cast<Layout*>(view->m_pPages->objectAtIndex(i))->clone())) {
            addPage(page);
        }
    }
}

void PageView::copySpecialProperties(Widget* model)
{
    if (dynamic_cast<PageView*>(model)) {
        Layout::copySpecialProperties(model);
    }
}

}  // namespace ui
}  // namespace basalt
