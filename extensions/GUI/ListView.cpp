/*
 * Keeps an ordered array of items beside the inner container's children, so an item's place in the
 * list comes from the array and not from child order. Adding, removing, or changing the gravity,
 * margin or size only raises m_bRefreshViewDirty. The next sortAllChildren then runs refreshView,
 * which sets z-orders, layout parameters and the container's length in one pass. Touches travel
 * the other way: the touched widget is traced up to its item, whose index is stored before the
 * listener is called.
 */
#include "extensions/GUI/ListView.h"

#include "basalt/base/ccCArray.h"
#include "basalt/base/CCCommon.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

ListView::ListView()
    : m_pModel(nullptr)
    , m_eGravity(LISTVIEW_GRAVITY_CENTER_HORIZONTAL)
    , m_fItemsMargin(0)
    , m_pListViewEventListener(nullptr)
    , m_pfnListViewEventSelector(nullptr)
    , m_nCurSelectedIndex(0)
    , m_bRefreshViewDirty(true)
    , m_pItems(nullptr)
{
}

ListView::~ListView()
{
    m_pListViewEventListener = nullptr;
    m_pfnListViewEventSelector = nullptr;
    // Emptying the array first lets go of the items even if a caller still retains the array it
    // got from getItems.
    if (m_pItems) {
        m_pItems->removeAllObjects();
    }
    CC_SAFE_RELEASE(m_pItems);
    CC_SAFE_RELEASE(m_pModel);
}

ListView* ListView::create()
{
    return createInitialised<ListView>();
}

CCObject* ListView::createInstance()
{
    return create();
}

bool ListView::init()
{
    if (!ScrollView::init()) {
        return false;
    }
    // CCArray::create gives an autoreleased array, so the retain is what keeps it until the
    // destructor. If the base init fails, m_pItems stays null, which is why the destructor tests
    // it.
    m_pItems = CCArray::create();
    m_pItems->retain();
    setLayoutType(LAYOUT_LINEAR_VERTICAL);
    return true;
}

void ListView::setItemModel(Widget* model)
{
    if (!model) {
        return;
    }
    // Retaining before releasing keeps the widget alive when the model already held is passed in
    // again. A null model is ignored, so this call cannot clear the one held.
    model->retain();
    CC_SAFE_RELEASE(m_pModel);
    m_pModel = model;
}

void ListView::pushBackCustomItem(Widget* item)
{
    insertCustomItem(item, m_pItems ? (int)m_pItems->count() : 0);
}

void ListView::insertCustomItem(Widget* item, int index)
{
    if (!item) {
        CCLog("list item refused: null");
        return;
    }
    // An index equal to the count appends: with three items, 0 to 3 are accepted.
    if (index < 0 || index > (int)m_pItems->count()) {
        CCLog("list item refused: index %d outside 0..%u", index, m_pItems->count());
        return;
    }
    if (item->getParent() || m_pItems->containsObject(item)) {
        CCLog("list item refused: already has a parent");
        return;
    }
    // The item must be in the array before remedyLayoutParameter runs, because that asks getIndex
    // whether the item is the first. An insertion at 0 also makes the former first item need a
    // gap, which the refresh requested below gives it.
    m_pItems->insertObject(item, (unsigned int)index);
    remedyLayoutParameter(item);
    addChild(item);
    m_bRefreshViewDirty = true;
}

void ListView::removeItem(int index)
{
    // A negative index becomes the largest unsigned value, which getItem answers with null, so
    // both kinds of bad index end in the one refusal below.
    Widget* item = getItem(index < 0 ? ~0u : (unsigned int)index);
    if (!item) {
        CCLog("list item removal refused: no item %d", index);
        return;
    }
    removeChild(item, true);
}

Widget* ListView::getItem(unsigned int index)
{
    if (index >= m_pItems->count()) {
        return nullptr;
    }
    return static_cast<Widget*>(m_pItems->objectAtIndex(index));
}

int ListView::getIndex(Widget* item) const
{
    // Null and an item not in the list both give -1, as does a call before init has made the
    // array.
    if (!item || !m_pItems) {
        return -1;
    }
    unsigned int i = m_pItems->indexOfObject(item);
    return i == CC_INVALID_INDEX ? -1 : (int)i;
}

// An item taken out of the container leaves the list too, so the list
// never keeps an item that is no longer shown.
void ListView::removeChild(CCNode* child, bool cleanup)
{
    if (Widget* item = dynamic_cast<Widget*>(child)) {
        if (m_pItems && m_pItems->containsObject(item)) {
            // The array and the container may hold the last references, so this one keeps the item
            // alive until the base class has finished with it.
            item->retain();
            m_pItems->removeObject(item);
            ScrollView::removeChild(item, cleanup);
            item->release();
            m_bRefreshViewDirty = true;
            return;
        }
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    if (m_pItems) {
        m_pItems->removeAllObjects();
    }
    m_bRefreshViewDirty = true;
}

void ListView::setGravity(ListViewGravity gravity)
{
    // This only reports a number outside the six; the value is still stored below.
    noticeNumberedChoice("ListView::setGravity", gravity, LISTVIEW_GRAVITY_LEFT, LISTVIEW_GRAVITY_CENTER_VERTICAL);
    if (gravity == m_eGravity) {
        return;
    }
    m_eGravity = gravity;
    m_bRefreshViewDirty = true;
}

void ListView::setItemsMargin(float margin)
{
    if (margin == m_fItemsMargin) {
        return;
    }
    m_fItemsMargin = margin;
    m_bRefreshViewDirty = true;
}

void ListView::setDirection(ScrollViewDir dir)
{
    // Other directions are dropped before the base class hears of them, so the layout type and the
    // scroll direction change together.
    if (dir == SCROLLVIEW_DIR_VERTICAL) {
        setLayoutType(LAYOUT_LINEAR_VERTICAL);
    } else if (dir == SCROLLVIEW_DIR_HORIZONTAL) {
        setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    } else {
        return;
    }
    ScrollView::setDirection(dir);
}

void ListView::remedyLayoutParameter(Widget* item)
{
    if (!item) {
        return;
    }
    if (m_eDirection != SCROLLVIEW_DIR_VERTICAL && m_eDirection != SCROLLVIEW_DIR_HORIZONTAL) {
        return;
    }
    LinearLayoutParameter* param = dynamic_cast<LinearLayoutParameter*>(
        item->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    // The cast gives null both for no parameter and for one of another type; either way a new
    // linear one is set.
    if (!param) {
        param = LinearLayoutParameter::create();
        item->setLayoutParameter(param);
    }
    // The gap is a margin on an item's leading side, and the first item has none. Three items with
    // a margin of 10 get 0, 10 and 10, which matches the sum in updateInnerContainerSize.
    bool first = getIndex(item) == 0;
    if (m_eDirection == SCROLLVIEW_DIR_VERTICAL) {
        param->setMargin(first ? Margin() : Margin(0, m_fItemsMargin, 0, 0));
        // A gravity meant for the other axis reaches the default and leaves the parameter's own
        // gravity alone. The same holds for the horizontal switch below.
        switch (m_eGravity) {
        case LISTVIEW_GRAVITY_LEFT: param->setGravity(LINEAR_GRAVITY_LEFT); break;
        case LISTVIEW_GRAVITY_RIGHT: param->setGravity(LINEAR_GRAVITY_RIGHT); break;
        case LISTVIEW_GRAVITY_CENTER_HORIZONTAL: param->setGravity(LINEAR_GRAVITY_CENTER_HORIZONTAL); break;
        default: break;
        }
    } else {
        param->setMargin(first ? Margin() : Margin(m_fItemsMargin, 0, 0, 0));
        switch (m_eGravity) {
        case LISTVIEW_GRAVITY_TOP: param->setGravity(LINEAR_GRAVITY_TOP); break;
        case LISTVIEW_GRAVITY_BOTTOM: param->setGravity(LINEAR_GRAVITY_BOTTOM); break;
        case LISTVIEW_GRAVITY_CENTER_VERTICAL: param->setGravity(LINEAR_GRAVITY_CENTER_VERTICAL); break;
        default: break;
        }
    }
}

void ListView::updateInnerContainerSize()
{
    int count = (int)m_pItems->count();
    // There is one gap fewer than there are items: three items 40 high with a margin of 10 give 2
    // * 10 + 120 = 140. The test for an empty list avoids a length of minus one margin.
    float total = count > 0 ? (count - 1) * m_fItemsMargin : 0;
    for (int i = 0; i < count; ++i) {
        const CCSize& s = static_cast<Widget*>(m_pItems->objectAtIndex(i))->getSize();
        total += m_eDirection == SCROLLVIEW_DIR_VERTICAL ? s.height : s.width;
    }
    if (m_eDirection == SCROLLVIEW_DIR_VERTICAL) {
        setInnerContainerSize(CCSizeMake(m_size.width, total));
    } else if (m_eDirection == SCROLLVIEW_DIR_HORIZONTAL) {
        setInnerContainerSize(CCSizeMake(total, m_size.height));
    }
}

void ListView::refreshView()
{
    for (unsigned int i = 0; i < m_pItems->count(); ++i) {
        Widget* item = static_cast<Widget*>(m_pItems->objectAtIndex(i));
        // Z-orders equal to the indexes make child order follow list order, whatever order the
        // items were added in.
        item->setZOrder((int)i);
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
    // The container places the items again in their new order.
    m_pInnerContainer->setLayoutType(m_pInnerContainer->getLayoutType());
}

void ListView::sortAllChildren()
{
    ScrollView::sortAllChildren();
    // However many changes came since the last sort, they cost one refresh. The flag is cleared
    // afterwards, so one raised by the refresh itself, such as through a size change, does not ask
    // for another.
    if (m_bRefreshViewDirty) {
        refreshView();
        m_bRefreshViewDirty = false;
    }
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    // The container's size across the scroll direction is taken from the list's own size, so it
    // has to be worked out again.
    m_bRefreshViewDirty = true;
}

void ListView::addEventListenerListView(CCObject* target, SEL_ListViewEvent selector)
{
    m_pListViewEventListener = target;
    m_pfnListViewEventSelector = selector;
}

void ListView::interceptTouchEvent(int handleState, Widget* sender, const CCPoint& touchPoint)
{
    ScrollView::interceptTouchEvent(handleState, sender, touchPoint);
    // State 1 goes to the base class alone. State 0 is reported as the start of a selection, and
    // the remaining states as its end.
    if (handleState == 1) {
        return;
    }
    // The touch may have landed on a widget nested inside an item, so the walk climbs until it
    // meets a direct child of the inner container. If it meets none, the previous index stays.
    for (Widget* w = sender; w; w = w->getWidgetParent()) {
        if (w->getWidgetParent() == m_pInnerContainer) {
            m_nCurSelectedIndex = getIndex(w);
            break;
        }
    }
    if (m_pListViewEventListener && m_pfnListViewEventSelector) {
        (m_pListViewEventListener->*m_pfnListViewEventSelector)(this, handleState == 0 ? LISTVIEW_ONSELECTEDITEM_START
                                                                                       : LISTVIEW_ONSELECTEDITEM_END);
    }
}

Widget* ListView::createCloneInstance()
{
    return ListView::create();
}

void ListView::copyClonedWidgetChildren(Widget* model)
{
    ListView* list = dynamic_cast<ListView*>(model);
    if (!list) {
        return;
    }
    // The clones go through the ordinary insertion, so they get their own layout parameters and
    // keep the source's order.
    for (unsigned int i = 0; i < list->m_pItems->count(); ++i) {
        pushBackCustomItem(static_cast<Widget*>(list->m_pItems->objectAtIndex(i))->clone());
    }
}

void ListView::copySpecialProperties(Widget* model)
{
    ListView* list = dynamic_cast<ListView*>(model);
    if (!list) {
        return;
    }
    ScrollView::copySpecialProperties(model);
    // The model is shared with the source list and retained, not cloned. A source without a model
    // leaves this list's model as it was.
    setItemModel(list->m_pModel);
    setItemsMargin(list->m_fItemsMargin);
    setGravity(list->m_eGravity);
}

}  // namespace ui
}  // namespace basalt
