/*
 * Places child widgets in a line or relative to each other, draws a colour or image background
 * behind them and clips drawing to the layout's rectangle. Changes to children, size or layout
 * type mark the placement dirty, and sortAllChildren runs doLayout, which places once and clears
 * the mark. visit chooses plain, stencil or scissor drawing. Nested stencil layouts share a depth
 * counter, while scissor layouts intersect their world rectangle with that of a clipping ancestor.
 * Background setters store their values first, so a node built later starts from them.
 */
#include "extensions/GUI/Layout.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <unordered_map>

#include "basalt/director/CCDirector.h"
#include "basalt/draw/CCDrawNode.h"
#include "basalt/draw/CCDrawingPrimitives.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/base/CCCommon.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/textures/CCPictureBudget.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/LayoutParameter.h"
#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

using extension::CCScale9Sprite;

namespace {
// Both backgrounds lie below z 0, and the colour at -2 is drawn before the image at -1, so the
// image covers it.
const int kColorLayerZ = -2;
const int kImageZ = -1;
const int kRendererTagNone = -1;

// Stencil clipping shares the frame buffer's stencil bits among nested
// layouts: each level takes the next bit.
GLint g_stencilBits = -1;
// Index of the stencil bit in use by the innermost layout being drawn; -1 means that no stencil
// clipping is under way.
GLint g_stencilDepth = -1;
}  // namespace

Layout::Layout()
    : m_bClippingEnabled(false)
    , m_bBackGroundScale9Enabled(false)
    , m_pBackGroundImage(nullptr)
    , m_backGroundImageCapInsets(CCRectZero)
    , m_colorType(LAYOUT_COLOR_NONE)
    , m_eBGImageTexType(UI_TEX_TYPE_LOCAL)
    , m_pColorRender(nullptr)
    , m_pGradientRender(nullptr)
    , m_cColor(ccWHITE)
    , m_gStartColor(ccWHITE)
    , m_gEndColor(ccWHITE)
    , m_AlongVector(ccp(0.0f, -1.0f))
    , m_cOpacity(255)
    , m_backGroundImageTextureSize(CCSizeZero)
    , m_eLayoutType(LAYOUT_ABSOLUTE)
    , m_eClippingType(LAYOUT_CLIPPING_STENCIL)
    , m_pClippingStencil(nullptr)
    , m_bHandleScissor(false)
    , m_clippingRect(CCRectZero)
    , m_pClippingParent(nullptr)
    , m_bDoLayoutDirty(true)
    , m_bUnplaceableTold(false)
    , m_bClippingRectDirty(true)
    , m_clippingWorldTransform(CCAffineTransformIdentity)
    , m_backGroundImageColor(ccWHITE)
    , m_backGroundImageOpacity(255)
{
    m_nWidgetType = WidgetTypeContainer;
}

Layout::~Layout()
{
    // The stencil node is held by an explicit retain and is not a child, so it must be released
    // here. The background nodes go with the child list.
    CC_SAFE_RELEASE(m_pClippingStencil);
}

Layout* Layout::create()
{
    return createInitialised<Layout>();
}

CCObject* Layout::createInstance()
{
    return create();
}

bool Layout::init()
{
    if (!Widget::init()) {
        return false;
    }
    // A container keeps the size it is given; it adapts to no content.
    ignoreContentAdaptWithSize(false);
    setSize(CCSizeZero);
    setAnchorPoint(CCPointZero);
    return true;
}

void Layout::onEnter()
{
    Widget::onEnter();
    if (m_pClippingStencil) {
        // The stencil node is outside the child list, so enter and exit have to be passed to it by
        // hand.
        m_pClippingStencil->onEnter();
    }
    // While off stage the layout may have been given other ancestors, and its clipping rectangle
    // depends on them.
    m_bDoLayoutDirty = true;
    m_bClippingRectDirty = true;
}

void Layout::onExit()
{
    Widget::onExit();
    if (m_pClippingStencil) {
        m_pClippingStencil->onExit();
    }
}

// ---- children ----

void Layout::addChild(CCNode* child, int zOrder, int tag)
{
    // A plain node gives null in the cast and gets no parameter; it is still added below.
    supplyLayoutParameterToChild(dynamic_cast<Widget*>(child));
    Widget::addChild(child, zOrder, tag);
    m_bDoLayoutDirty = true;
}

void Layout::removeChild(CCNode* child)
{
    removeChild(child, true);
}

void Layout::removeChild(CCNode* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    m_bDoLayoutDirty = true;
}

void Layout::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    m_bDoLayoutDirty = true;
}

void Layout::sortAllChildren()
{
    Widget::sortAllChildren();
    // Placement hangs on the sorting step, so several changes made before it cost one placement.
    doLayout();
}

void Layout::setLayoutType(LayoutType type)
{
    noticeNumberedChoice("Layout::setLayoutType", type, LAYOUT_ABSOLUTE, LAYOUT_RELATIVE);
    m_eLayoutType = type;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        // The cast relies on m_pWidgetChildren holding nothing but widgets. Children added under
        // another layout type may lack the parameter the new one reads.
        supplyLayoutParameterToChild(static_cast<Widget*>(obj));
    }
    m_bDoLayoutDirty = true;
}

// Gives a child the default parameter its layout type reads, without which the placing methods
// skip it. A parameter already there is kept, and an absolute layout needs none.
void Layout::supplyLayoutParameterToChild(Widget* child)
{
    if (!child) {
        return;
    }
    switch (m_eLayoutType) {
    case LAYOUT_RELATIVE:
        if (!child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE)) {
            child->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    case LAYOUT_LINEAR_VERTICAL:
    case LAYOUT_LINEAR_HORIZONTAL:
        if (!child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR)) {
            child->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    default: break;
    }
}

bool Layout::hitTest(const CCPoint& worldPoint)
{
    // In node space the layout's rectangle starts at the origin whatever its anchor, so a plain
    // range check is enough. Points exactly on an edge count as hits.
    CCPoint p = convertToNodeSpace(worldPoint);
    return p.x >= 0 && p.x <= m_size.width && p.y >= 0 && p.y <= m_size.height;
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    // Keeps the node's content size equal to the widget's, since anchor and coordinate conversions
    // work from the content size.
    CCNodeRGBA::setContentSize(m_size);
    setStencilClippingSize(m_size);
    m_bDoLayoutDirty = true;
    m_bClippingRectDirty = true;
    if (m_pBackGroundImage) {
        m_pBackGroundImage->setPosition(ccp(m_size.width / 2.0f, m_size.height / 2.0f));
        if (m_bBackGroundScale9Enabled) {
            // The flag tells which class the image node has; a plain sprite is only centred, while
            // a nine-slice is also stretched.
            static_cast<CCScale9Sprite*>(m_pBackGroundImage)->setPreferredSize(m_size);
        }
    }
    if (m_pColorRender) {
        m_pColorRender->setContentSize(m_size);
    }
    if (m_pGradientRender) {
        m_pGradientRender->setContentSize(m_size);
    }
}

// ---- placement ----

void Layout::doLayout()
{
    if (!m_bDoLayoutDirty) {
        return;
    }
    switch (m_eLayoutType) {
    case LAYOUT_LINEAR_VERTICAL: placeLinearVertical(); break;
    case LAYOUT_LINEAR_HORIZONTAL: placeLinearHorizontal(); break;
    case LAYOUT_RELATIVE: placeRelative(); break;
    default: break;
    }
    // Cleared for an absolute layout too, where the children simply keep their positions.
    m_bDoLayoutDirty = false;
}

// Stacks children from the top down in child order. topBoundary is the y under which the next
// child starts, and each placed child moves it.
void Layout::placeLinearVertical()
{
    const CCSize& layoutSize = m_size;
    float topBoundary = layoutSize.height;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        Widget* child = static_cast<Widget*>(obj);
        LinearLayoutParameter* param = dynamic_cast<LinearLayoutParameter*>(
            child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        if (!param) {
            continue;
        }
        CCPoint ap = child->getAnchorPoint();
        CCSize cs = child->getSize();
        // Positions refer to the anchor point, so the left edge sits at 0 when x is the anchor's
        // share of the width. This is also the result for gravities not listed below.
        float x = ap.x * cs.width;
        // With a boundary of 100, a height of 20 and an anchor y of 0, the child is put at 80 and
        // its top edge touches the boundary.
        float y = topBoundary - (1.0f - ap.y) * cs.height;
        switch (param->getGravity()) {
        // In a layout 100 wide, a child 40 wide with anchor x 0 gets 50 - 20 = 30, leaving 30 on
        // both sides.
        case LINEAR_GRAVITY_CENTER_HORIZONTAL: x = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x); break;
        case LINEAR_GRAVITY_RIGHT: x = layoutSize.width - (1.0f - ap.x) * cs.width; break;
        default: break;
        }
        const Margin& mg = param->getMargin();
        // Left and top margins shift the child under each gravity; y grows upwards, hence the
        // minus for the top.
        x += mg.left;
        y -= mg.top;
        child->setPosition(ccp(x, y));
        // Read after setPosition, so the top margin is already included. A bottom edge at 75 with
        // a bottom margin of 3 makes the next child start from 72.
        topBoundary = child->getBottomInParent() - mg.bottom;
    }
}

// The sideways counterpart: leftBoundary starts at 0 and grows to the right, and gravity now
// chooses the vertical place.
void Layout::placeLinearHorizontal()
{
    const CCSize& layoutSize = m_size;
    float leftBoundary = 0.0f;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        Widget* child = static_cast<Widget*>(obj);
        LinearLayoutParameter* param = dynamic_cast<LinearLayoutParameter*>(
            child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        if (!param) {
            continue;
        }
        CCPoint ap = child->getAnchorPoint();
        CCSize cs = child->getSize();
        float x = leftBoundary + ap.x * cs.width;
        // Top alignment, which also serves gravities not listed below.
        float y = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (param->getGravity()) {
        case LINEAR_GRAVITY_BOTTOM: y = ap.y * cs.height; break;
        case LINEAR_GRAVITY_CENTER_VERTICAL: y = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y); break;
        default: break;
        }
        const Margin& mg = param->getMargin();
        x += mg.left;
        y -= mg.top;
        child->setPosition(ccp(x, y));
        // With a right edge at 60 and a right margin of 5, the next child starts from 65 before
        // its own left margin.
        leftBoundary = child->getRightInParent() + mg.right;
    }
}

namespace {
// Where a relative child goes for its alignment, against target (the
// sibling its alignment names, placed before it, or null).
CCPoint relativePosition(Layout* layout, Widget* child, RelativeLayoutParameter* param, Widget* target)
{
    const CCSize& ls = layout->getSize();
    CCPoint ap = child->getAnchorPoint();
    CCSize cs = child->getSize();
    int align = param->getAlign();
    float x = 0, y = 0;
    // These alignments refer to the layout itself and need no target.
    if (align >= 0 && align <= 9) {
        // Each of the six values is where the anchor point must lie for the child to touch that
        // edge or be centred.
        float left = ap.x * cs.width;
        float centreX = ls.width * 0.5f - cs.width * (0.5f - ap.x);
        float right = ls.width - (1.0f - ap.x) * cs.width;
        float top = ls.height - (1.0f - ap.y) * cs.height;
        float centreY = ls.height * 0.5f - cs.height * (0.5f - ap.y);
        float bottom = ap.y * cs.height;
        const float xs[3] = {left, centreX, right};
        const float ys[3] = {top, centreY, bottom};
        // Alignments 0 and 1 are the top left; 2 to 9 run across the rows:
        // 2, 3 top; 4, 5, 6 middle; 7, 8, 9 bottom.
        static const int kCol[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
        static const int kRow[10] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
        // Alignment 6, for instance, takes column 2 and row 1: the right edge, centred vertically.
        x = xs[kCol[align]];
        y = ys[kRow[align]];
    } else if (align >= 10 && align <= 21) {
        // Without a target x and y stay 0, and the margins below are then the whole position.
        if (target) {
            float tL = target->getLeftInParent(), tR = target->getRightInParent();
            float tT = target->getTopInParent(), tB = target->getBottomInParent();
            CCSize ts = target->getSize();
            // Starts at the middle of the target, steps back half the child's width and adds the
            // anchor's share. A target from 20 to 60 and a child 10 wide with anchor x 0 give 40 -
            // 5 = 35.
            float centreX = tL + ts.width * 0.5f + ap.x * cs.width - cs.width * 0.5f;
            float centreY = tB + ts.height * 0.5f + ap.y * cs.height - cs.height * 0.5f;
            // 10 to 12 lie above the target, 13 to 15 to its left, 16 to 18 to its right and 19 to
            // 21 below. Within each group the order is left, centre, right or top, centre, bottom.
            switch (align) {
            case 10: x = tL + ap.x * cs.width, y = tT + ap.y * cs.height; break;
            case 11: x = centreX, y = tT + ap.y * cs.height; break;
            case 12: x = tR - (1.0f - ap.x) * cs.width, y = tT + ap.y * cs.height; break;
            case 13: x = tL - (1.0f - ap.x) * cs.width, y = tT - (1.0f - ap.y) * cs.height; break;
            case 14: x = tL - (1.0f - ap.x) * cs.width, y = centreY; break;
            case 15: x = tL - (1.0f - ap.x) * cs.width, y = tB + ap.y * cs.height; break;
            case 16: x = tR + ap.x * cs.width, y = tT - (1.0f - ap.y) * cs.height; break;
            case 17: x = tR + ap.x * cs.width, y = centreY; break;
            case 18: x = tR + ap.x * cs.width, y = tB + ap.y * cs.height; break;
            case 19: x = tL + ap.x * cs.width, y = tB - (1.0f - ap.y) * cs.height; break;
            case 20: x = centreX, y = tB - (1.0f - ap.y) * cs.height; break;
            default: x = tR - (1.0f - ap.x) * cs.width, y = tB - (1.0f - ap.y) * cs.height; break;
            }
        }
    }
    // The child's own margin, on the sides its alignment faces.
    const Margin& mg = param->getMargin();
    enum {
        kNone,
        kPlus,
        kMinus
    };
    struct Rule
    {
        int x;
        int y;
    };  // x: left (+) or right (-); y: bottom (+) or top (-)
    // Indexed by alignment, so the entries must stay in step with the cases above. Entry 17, right
    // of the target and centred, adds the left margin and leaves y alone.
    static const Rule kRules[22] = {
        {kPlus, kMinus}, {kPlus, kMinus},  {kNone, kMinus}, {kMinus, kMinus}, {kPlus, kNone},  {kNone, kNone},
        {kMinus, kNone}, {kPlus, kPlus},   {kNone, kPlus},  {kMinus, kPlus},  {kPlus, kPlus},  {kNone, kPlus},
        {kMinus, kPlus}, {kMinus, kMinus}, {kMinus, kNone}, {kMinus, kPlus},  {kPlus, kMinus}, {kPlus, kNone},
        {kPlus, kPlus},  {kPlus, kMinus},  {kNone, kMinus}, {kMinus, kMinus},
    };
    // Guards the table; an alignment outside 0 to 21 yields the origin without margins.
    if (align >= 0 && align <= 21) {
        const Rule& r = kRules[align];
        if (r.x == kPlus) x += mg.left;
        if (r.x == kMinus) x -= mg.right;
        if (r.y == kPlus) y += mg.bottom;
        if (r.y == kMinus) y -= mg.top;
    }
    return ccp(x, y);
}
}  // namespace

// Sorts the relative children so that a target comes before those placed against it, and returns
// how many cannot be ordered. With a null order it only counts.
int Layout::relativePlacingOrder(std::vector<std::pair<Widget*, Widget*>>* order)
{
    // The children with a relative parameter, and the first of them under
    // each relative name, as a look-up by name finds it.
    std::vector<Widget*> children;
    std::unordered_map<std::string, size_t> named;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        Widget* child = static_cast<Widget*>(obj);
        RelativeLayoutParameter* param = dynamic_cast<RelativeLayoutParameter*>(
            child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        if (!param) continue;
        // emplace leaves an existing entry alone, which is what makes the first child win when
        // names repeat.
        named.emplace(param->getRelativeName(), children.size());
        children.push_back(child);
    }
    // One past the last index stands for no target, so it must never be used to index state or
    // children.
    const size_t kNone = children.size();
    std::vector<size_t> target(children.size(), kNone);
    for (size_t i = 0; i < children.size(); ++i) {
        RelativeLayoutParameter* param = static_cast<RelativeLayoutParameter*>(
            children[i]->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        const int align = param->getAlign();
        const char* name = param->getRelativeToWidgetName();
        // Only alignments 10 to 21 refer to a sibling; a target name on other alignments is
        // ignored.
        if (align < 10 || align > 21 || !name || !name[0]) continue;
        auto found = named.find(name);
        // An unknown name leaves the child without a target, so it still counts as placeable. A
        // child naming itself becomes a ring of one.
        if (found != named.end()) target[i] = found->second;
    }

    // Each child follows the chain of the children it is placed against
    // until a placed one, one placed against nothing, or one already on
    // the chain (a ring): every child is walked once.
    enum State : unsigned char {
        kNew,
        kOnChain,
        kPlaced,
        kUnplaceable
    };
    std::vector<State> state(children.size(), kNew);
    std::vector<size_t> chain;
    int unplaceable = 0;
    for (size_t first = 0; first < children.size(); ++first) {
        if (state[first] != kNew) continue;
        chain.clear();
        size_t at = first;
        // Testing for kNone first keeps the index within the state vector.
        while (at != kNone && state[at] == kNew) {
            state[at] = kOnChain;
            chain.push_back(at);
            at = target[at];
        }
        // The walk may also stop at a child already found unplaceable, so children hanging on a
        // ring are counted along with the ring itself.
        const bool placeable = at == kNone || state[at] == kPlaced;
        // Runs backwards because the end of the chain has to be placed first. If A is against B
        // and B against C, the chain is A, B, C and the order becomes C, B, A. The decrement in
        // the condition lets the unsigned index stop at 0.
        for (size_t k = chain.size(); k-- > 0;) {
            const size_t i = chain[k];
            state[i] = placeable ? kPlaced : kUnplaceable;
            if (!placeable) {
                ++unplaceable;
            } else if (order) {
                order->emplace_back(children[i], target[i] == kNone ? nullptr : children[target[i]]);
            }
        }
    }
    return unplaceable;
}

// Counts and reports without moving a child; layout types other than relative have nothing to
// order and give 0.
int Layout::tellUnplaceableChildren()
{
    const int unplaceable = m_eLayoutType == LAYOUT_RELATIVE ? relativePlacingOrder(nullptr) : 0;
    tellUnplaceable(unplaceable);
    return unplaceable;
}

void Layout::tellUnplaceable(int unplaceable)
{
    // A count of 0 resets the flag, so a ring that is resolved and later comes back is reported
    // again. While a ring remains, repeated placements stay silent.
    if (unplaceable == 0 || m_bUnplaceableTold) {
        m_bUnplaceableTold = unplaceable != 0;
        return;
    }
    m_bUnplaceableTold = true;
    // Said once for the layout; while a layout file is read, once for the
    // file, with the count of its layouts.
    const std::string name = std::string("\"") + getName() + "\"";
    // A true result means the budget has taken over the message, so the line below is not logged
    // as well.
    if (!CCPictureBudget::skipped("relative layouts with children left where they are: they are placed against "
                                  "each other in a ring",
                                  name)) {
        CCLog("relative layout %s: %d children left where they are: they are placed against each other in a ring",
              name.c_str(), unplaceable);
    }
}

void Layout::placeRelative()
{
    // Every child comes after the one it is placed against, so one pass
    // places them all: a pass a child, each looking its target up by name,
    // cost 38 s for 2,000 children each placed against the next.
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pWidgetChildren, obj)
    {
        LayoutParameter* param = static_cast<Widget*>(obj)->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE);
        // The marks of an earlier placement are cleared first; children in a ring then end with
        // the mark off and their old position.
        if (RelativeLayoutParameter* relative = dynamic_cast<RelativeLayoutParameter*>(param)) relative->setPut(false);
    }
    std::vector<std::pair<Widget*, Widget*>> order;
    const int unplaceable = relativePlacingOrder(&order);
    for (const auto& placed : order) {
        Widget* child = placed.first;
        RelativeLayoutParameter* param = static_cast<RelativeLayoutParameter*>(
            child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        // The target has its final position by now, thanks to the order, so its edges can be read
        // directly. This also means setPosition must happen inside the loop and not be gathered up
        // for later.
        child->setPosition(relativePosition(this, child, param, placed.second));
        param->setPut(true);
    }
    tellUnplaceable(unplaceable);
}

// ---- drawing and clipping ----

void Layout::visit()
{
    // A disabled layout draws neither itself nor its children.
    if (!m_bEnabled) {
        return;
    }
    if (!m_bClippingEnabled) {
        CCNodeRGBA::visit();
        return;
    }
    switch (m_eClippingType) {
    case LAYOUT_CLIPPING_STENCIL: stencilClippingVisit(); break;
    case LAYOUT_CLIPPING_SCISSOR: scissorClippingVisit(); break;
    default: break;
    }
}

void Layout::stencilClippingVisit()
{
    // Without a usable stencil node or a free bit, the content is drawn without this level's
    // clipping. With 8 bits, depths 0 to 7 are usable and a ninth nested layout takes this path.
    // Returning before the increment keeps the depth balanced.
    if (!m_pClippingStencil || !m_pClippingStencil->isVisible() || g_stencilBits < 1 ||
        g_stencilDepth + 1 == g_stencilBits) {
        CCNodeRGBA::visit();
        return;
    }
    ++g_stencilDepth;
    // At depth 2 the mask is 4 and maskLE is 7, which is this bit together with the two outer
    // ones.
    GLint mask = 1 << g_stencilDepth;
    GLint maskLE = mask | (mask - 1);

    // The state is read back from GL because an outer stencil layout may be in the middle of its
    // own drawing; its test must be in force again for its remaining children.
    GLboolean wasEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, depthFail = 0, depthPass = 0;
    GLboolean depthWrite = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);

    glEnable(GL_STENCIL_TEST);
    // Limits stencil writes to this level's bit, so clearing and drawing below leave the outer
    // levels' bits as they are.
    glStencilMask(mask);
    glDepthMask(GL_FALSE);

    // This level's bit cleared over the whole screen.
    glStencilFunc(GL_NEVER, mask, mask);
    // GL_NEVER fails each fragment, so the fail operation writes the stencil and no colour reaches
    // the screen. Sibling layouts at the same depth reuse this bit, which is why it is cleared
    // first.
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    // With both matrices set to identity, the square from -1 to 1 covers the whole viewport.
    ccDrawSolidRect(ccp(-1, -1), ccp(1, 1), ccc4f(1, 1, 1, 1));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    // Leaves the modelview stack selected, which the push and transform below depend on.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();

    // The layout's rectangle set in this bit.
    glStencilFunc(GL_NEVER, mask, mask);
    // Replaces with the reference value, limited by the write mask, so this bit becomes 1 wherever
    // the stencil shape is drawn.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    kmGLPushMatrix();
    // The stencil node has no parent, so the layout's own transform is applied by hand to bring
    // its rectangle into place.
    transform();
    m_pClippingStencil->visit();
    kmGLPopMatrix();

    // Depth writes come back before the content is drawn; they were off only for the two stencil
    // passes.
    glDepthMask(depthWrite);

    // Content only where this bit and every outer one are set.
    glStencilFunc(GL_EQUAL, maskLE, maskLE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // Nested stencil layouts are drawn inside this call and take the next bit, so the depth must
    // not drop until it returns.
    CCNodeRGBA::visit();

    glStencilFunc(func, ref, valueMask);
    glStencilOp(fail, depthFail, depthPass);
    glStencilMask(writeMask);
    if (!wasEnabled) {
        glDisable(GL_STENCIL_TEST);
    }
    --g_stencilDepth;
}

void Layout::scissorClippingVisit()
{
    // Must come first, because getClippingRect also decides m_bHandleScissor, which is read below.
    CCRect box = getClippingRect();
    CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView();
    // A nested scissor layout shares the test its outer layout enabled;
    // it puts the outer box back once its own children are drawn, so the
    // outer layout's later children are not cut to the inner box.
    GLint outer[4] = {0, 0, 0, 0};
    if (!m_bHandleScissor) {
        // Read and later restored as raw GL values, so no conversion between points and pixels
        // comes in.
        glGetIntegerv(GL_SCISSOR_BOX, outer);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    if (view) {
        view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
    } else {
        glScissor((GLint)box.origin.x, (GLint)box.origin.y, (GLsizei)box.size.width, (GLsizei)box.size.height);
    }
    CCNodeRGBA::visit();
    // Whoever enabled the test disables it; an inner layout must leave it on for the outer one.
    if (m_bHandleScissor) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glScissor(outer[0], outer[1], outer[2], outer[3]);
    }
}

const CCRect& Layout::getClippingRect()
{
    // Cached while neither this layout's world transform nor its clipping
    // parent's rectangle changed: a move of the layout or of any ancestor
    // shows in one of them.
    const CCAffineTransform t = nodeToWorldTransform();
    // Asking the parent brings its own cache up to date first, so a change further up the chain of
    // clipping parents arrives here as a different rectangle.
    const bool parentChanged = m_pClippingParent && !m_pClippingParent->getClippingRect().equals(m_clippingParentRect);
    if (!m_bClippingRectDirty && !parentChanged && CCAffineTransformEqualToTransform(t, m_clippingWorldTransform)) {
        return m_clippingRect;
    }
    m_clippingWorldTransform = t;
    // Assumed until the walk below meets an ancestor that already runs the scissor test.
    m_bHandleScissor = true;
    CCPoint worldPos = convertToWorldSpace(CCPointZero);
    // Scales the size by the transform's a and d terms: a width of 100 under a scale of 2 covers
    // 200 in world space.
    float w = m_size.width * t.a;
    float h = m_size.height * t.d;
    const CCPoint& ap = getAnchorPoint();
    bool firstClippingParentFound = false;
    // Climbs through directly nested layouts and stops at the first ancestor that is not one. The
    // nearest clipping layout supplies the rectangle to intersect with, while a scissor ancestor
    // may lie further up, so the walk goes on after the first find.
    for (CCNode* parent = getParent(); parent; parent = parent->getParent()) {
        Layout* layout = dynamic_cast<Layout*>(parent);
        if (!layout) {
            break;
        }
        if (layout->isClippingEnabled()) {
            if (!firstClippingParentFound) {
                m_pClippingParent = layout;
                firstClippingParentFound = true;
            }
            if (layout->getClippingType() == LAYOUT_CLIPPING_SCISSOR) {
                m_bHandleScissor = false;
                break;
            }
        }
    }
    float x = worldPos.x - w * ap.x;
    float y = worldPos.y - h * ap.y;
    if (!m_pClippingParent) {
        m_clippingRect = CCRectMake(x, y, w, h);
    } else {
        CCRect p = m_pClippingParent->getClippingRect();
        // Kept for the comparison at the next call, which is how a changed parent rectangle is
        // noticed.
        m_clippingParentRect = p;
        float width = w, height = h;
        // With anchor 0, a layout from 10 to 60 in a parent from 20 to 50 has a left offset of
        // -10, so x becomes 20 and the width 40. The right offset of 10 then cuts the width to 30,
        // giving 20 to 50.
        float leftOffset = worldPos.x - p.origin.x;
        if (leftOffset < 0) {
            x = p.origin.x;
            width += leftOffset;
        }
        float rightOffset = (worldPos.x + w) - (p.origin.x + p.size.width);
        if (rightOffset > 0) {
            width -= rightOffset;
        }
        float topOffset = (worldPos.y + h) - (p.origin.y + p.size.height);
        if (topOffset > 0) {
            height -= topOffset;
        }
        float bottomOffset = worldPos.y - p.origin.y;
        if (bottomOffset < 0) {
            y = p.origin.y;
            height += bottomOffset;
        }
        // A layout wholly outside its parent would come out with a negative size; it is held at 0,
        // since glScissor rejects negative sizes.
        m_clippingRect = CCRectMake(x, y, std::max(width, 0.0f), std::max(height, 0.0f));
    }
    m_bClippingRectDirty = false;
    return m_clippingRect;
}

void Layout::setClippingEnabled(bool enabled)
{
    if (enabled == m_bClippingEnabled) {
        return;
    }
    m_bClippingEnabled = enabled;
    // Scissor clipping needs no node, so the flag alone is enough for it.
    if (m_eClippingType != LAYOUT_CLIPPING_STENCIL) {
        return;
    }
    if (enabled) {
        // Needs a current GL context. Until a layout has enabled stencil clipping the count stays
        // -1, and stencilClippingVisit draws unclipped.
        glGetIntegerv(GL_STENCIL_BITS, &g_stencilBits);
        m_pClippingStencil = CCDrawNode::create();
        if (m_bRunning) {
            m_pClippingStencil->onEnter();
        }
        // The node comes back autoreleased and has no parent, so this retain is what keeps it;
        // switching off or the destructor releases it.
        m_pClippingStencil->retain();
        // Has to follow the flag and the node's creation, as setStencilClippingSize returns early
        // without either.
        setStencilClippingSize(m_size);
    } else {
        if (m_bRunning && m_pClippingStencil) {
            m_pClippingStencil->onExit();
        }
        CC_SAFE_RELEASE_NULL(m_pClippingStencil);
    }
}

void Layout::setClippingType(LayoutClippingType type)
{
    noticeNumberedChoice("Layout::setClippingType", type, LAYOUT_CLIPPING_STENCIL, LAYOUT_CLIPPING_SCISSOR);
    if (type == m_eClippingType) {
        return;
    }
    // setClippingEnabled acts on the current type, so clipping is switched off under the old type
    // and on again under the new one. That drops or builds the stencil node as needed.
    bool enabled = m_bClippingEnabled;
    setClippingEnabled(false);
    m_eClippingType = type;
    setClippingEnabled(enabled);
}

void Layout::setStencilClippingSize(const CCSize&)
{
    if (!m_bClippingEnabled || m_eClippingType != LAYOUT_CLIPPING_STENCIL || !m_pClippingStencil) {
        return;
    }
    // The corners come from m_size, not from the argument, so m_size must be up to date before the
    // call.
    CCPoint rect[4] = {CCPointZero, ccp(m_size.width, 0), ccp(m_size.width, m_size.height), ccp(0, m_size.height)};
    ccColor4F green = {0, 1, 0, 1};
    // Without clearing, the old rectangle would stay in the node and a shrunken layout would still
    // show its former area.
    m_pClippingStencil->clear();
    m_pClippingStencil->drawPolygon(rect, 4, green, 0, green);
}

// ---- background colour ----

void Layout::setBackGroundColorType(LayoutBackGroundColorType type)
{
    noticeNumberedChoice("Layout::setBackGroundColorType", type, LAYOUT_COLOR_NONE, LAYOUT_COLOR_GRADIENT);
    if (type == m_colorType) {
        return;
    }
    // At most one colour node exists at a time. The pointer is nulled along with the removal,
    // because the child list held the node and the setters test the pointer.
    if (m_pColorRender) {
        CCNodeRGBA::removeChild(m_pColorRender, true);
        m_pColorRender = nullptr;
    }
    if (m_pGradientRender) {
        CCNodeRGBA::removeChild(m_pGradientRender, true);
        m_pGradientRender = nullptr;
    }
    m_colorType = type;
    switch (type) {
    case LAYOUT_COLOR_SOLID:
        m_pColorRender = CCLayerColor::create();
        // Size, opacity and colour come from the stored members, so values set before the type was
        // chosen take effect now.
        m_pColorRender->setContentSize(m_size);
        m_pColorRender->setOpacity(m_cOpacity);
        m_pColorRender->setColor(m_cColor);
        // Calling the CCNodeRGBA version passes by Layout::addChild, so the background gets no
        // layout parameter and does not mark the placement dirty.
        CCNodeRGBA::addChild(m_pColorRender, kColorLayerZ, kRendererTagNone);
        break;
    case LAYOUT_COLOR_GRADIENT:
        m_pGradientRender = CCLayerGradient::create();
        m_pGradientRender->setContentSize(m_size);
        m_pGradientRender->setOpacity(m_cOpacity);
        m_pGradientRender->setStartColor(m_gStartColor);
        m_pGradientRender->setEndColor(m_gEndColor);
        m_pGradientRender->setVector(m_AlongVector);
        CCNodeRGBA::addChild(m_pGradientRender, kColorLayerZ, kRendererTagNone);
        break;
    default: break;
    }
}

void Layout::setBackGroundColor(const ccColor3B& color)
{
    // Stored even when no solid node exists, ready for a later switch of type.
    m_cColor = color;
    if (m_pColorRender) {
        m_pColorRender->setColor(color);
    }
}

void Layout::setBackGroundColor(const ccColor3B& start, const ccColor3B& end)
{
    m_gStartColor = start;
    m_gEndColor = end;
    if (m_pGradientRender) {
        m_pGradientRender->setStartColor(start);
        m_pGradientRender->setEndColor(end);
    }
}

void Layout::setBackGroundColorOpacity(GLubyte opacity)
{
    // One opacity serves both colour types and survives a switch between them.
    m_cOpacity = opacity;
    if (m_colorType == LAYOUT_COLOR_SOLID && m_pColorRender) {
        m_pColorRender->setOpacity(opacity);
    } else if (m_colorType == LAYOUT_COLOR_GRADIENT && m_pGradientRender) {
        m_pGradientRender->setOpacity(opacity);
    }
}

void Layout::setBackGroundColorVector(const CCPoint& vector)
{
    m_AlongVector = vector;
    if (m_pGradientRender) {
        m_pGradientRender->setVector(vector);
    }
}

// ---- background image ----

void Layout::setBackGroundImage(const char* fileName, TextureResType texType)
{
    // A refused name or type leaves the present image and the stored name unchanged.
    if (!takesImages("Layout::setBackGroundImage", texType, {fileName})) {
        return;
    }
    if (!m_pBackGroundImage) {
        addBackGroundImage();
    }
    m_strBackGroundImageFileName = fileName;
    m_eBGImageTexType = texType;
    if (m_bBackGroundScale9Enabled) {
        // This cast is right only while the node's class matches m_bBackGroundScale9Enabled;
        // setBackGroundImageScale9Enabled keeps the two in step by building a new node.
        CCScale9Sprite* bg = static_cast<CCScale9Sprite*>(m_pBackGroundImage);
        if (texType == UI_TEX_TYPE_LOCAL) {
            bg->initWithFile(fileName);
        } else if (texType == UI_TEX_TYPE_PLIST) {
            bg->initWithSpriteFrameName(fileName);
        }
        // Loading gives the nine-slice a new picture, so the stretch to the layout's size is
        // requested again.
        bg->setPreferredSize(m_size);
    } else {
        CCSprite* bg = static_cast<CCSprite*>(m_pBackGroundImage);
        if (texType == UI_TEX_TYPE_LOCAL) {
            bg->initWithFile(fileName);
        } else if (texType == UI_TEX_TYPE_PLIST) {
            bg->initWithSpriteFrameName(fileName);
        }
    }
    m_backGroundImageTextureSize = m_pBackGroundImage->getContentSize();
    m_pBackGroundImage->setPosition(ccp(m_size.width / 2.0f, m_size.height / 2.0f));
    // Applied after loading, so the stored tint and opacity hold whatever the sprite's
    // initialisation set.
    updateBackGroundImageRGBA();
}

void Layout::addBackGroundImage()
{
    if (m_bBackGroundScale9Enabled) {
        CCScale9Sprite* bg = CCScale9Sprite::create();
        m_pBackGroundImage = bg;
        // Goes through CCNodeRGBA for the same reason as the colour nodes: a background must not
        // take part in placement.
        CCNodeRGBA::addChild(bg, kImageZ, kRendererTagNone);
        bg->setPreferredSize(m_size);
    } else {
        m_pBackGroundImage = CCSprite::create();
        CCNodeRGBA::addChild(m_pBackGroundImage, kImageZ, kRendererTagNone);
    }
    m_pBackGroundImage->setPosition(ccp(m_size.width / 2.0f, m_size.height / 2.0f));
}

void Layout::removeBackGroundImage()
{
    if (!m_pBackGroundImage) {
        return;
    }
    CCNodeRGBA::removeChild(m_pBackGroundImage, true);
    m_pBackGroundImage = nullptr;
    // With the name cleared, a later switch of the nine-slice setting does not bring the removed
    // image back.
    m_strBackGroundImageFileName.clear();
    m_backGroundImageTextureSize = CCSizeZero;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (enabled == m_bBackGroundScale9Enabled) {
        return;
    }
    if (m_pBackGroundImage) {
        // The two modes use different classes, so the old node is removed before the flag changes
        // and a matching one is built afterwards.
        CCNodeRGBA::removeChild(m_pBackGroundImage, true);
        m_pBackGroundImage = nullptr;
    }
    m_bBackGroundScale9Enabled = enabled;
    addBackGroundImage();
    setBackGroundImage(m_strBackGroundImageFileName.c_str(), m_eBGImageTexType);
    // The new node has not seen the insets yet; for a plain sprite this call only stores them
    // again.
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const CCRect& capInsets)
{
    m_backGroundImageCapInsets = capInsets;
    if (m_bBackGroundScale9Enabled && m_pBackGroundImage) {
        static_cast<CCScale9Sprite*>(m_pBackGroundImage)->setCapInsets(capInsets);
    }
}

void Layout::setBackGroundImageColor(const ccColor3B& color)
{
    m_backGroundImageColor = color;
    updateBackGroundImageRGBA();
}

void Layout::setBackGroundImageOpacity(GLubyte opacity)
{
    m_backGroundImageOpacity = opacity;
    updateBackGroundImageRGBA();
}

void Layout::updateBackGroundImageRGBA()
{
    // The cast yields null when there is no image, so colour and opacity may be set before one
    // exists.
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_pBackGroundImage)) {
        rgba->setColor(m_backGroundImageColor);
        rgba->setOpacity(m_backGroundImageOpacity);
    }
}

// ---- copying ----

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::copySpecialProperties(Widget* model)
{
    Layout* layout = dynamic_cast<Layout*>(model);
    if (!layout) {
        return;
    }
    // Set before the image, so that the copy loads it into the right class of node at once.
    setBackGroundImageScale9Enabled(layout->m_bBackGroundScale9Enabled);
    setBackGroundImage(layout->m_strBackGroundImageFileName.c_str(), layout->m_eBGImageTexType);
    setBackGroundImageCapInsets(layout->m_backGroundImageCapInsets);
    // The colours, opacity and vector that follow reach the node built here as well as the stored
    // members.
    setBackGroundColorType(layout->m_colorType);
    setBackGroundColor(layout->m_cColor);
    setBackGroundColor(layout->m_gStartColor, layout->m_gEndColor);
    setBackGroundColorOpacity(layout->m_cOpacity);
    setBackGroundColorVector(layout->m_AlongVector);
    setLayoutType(layout->m_eLayoutType);
    setClippingEnabled(layout->m_bClippingEnabled);
    // If the type differs, this switches clipping off and on again, so the copy ends with a
    // stencil node only when the model's type calls for one.
    setClippingType(layout->m_eClippingType);
}

}  // namespace ui
}  // namespace basalt
