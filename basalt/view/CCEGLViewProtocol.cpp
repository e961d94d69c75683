/*
 * Converts between design units and frame pixels, and follows fingers from begin to end.
 * setDesignResolutionSize derives the scales and the viewport rectangle from the frame size, and
 * the GL boxes, the visible area and touch positions are all computed from them, so the frame size
 * has to be set first. Touch state belongs to the process, not to one view: a dictionary leads
 * from platform id to slot, the slot holds the CCTouch, and a bit mask marks it taken. These three
 * must change together, as they do in begin and in end or cancel.
 */
#include "basalt/view/CCEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCSet.h"
#include "basalt/stage/CCStage.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"

namespace basalt {

namespace {

// The fingers followed now, process-wide: a slot holds the touch's creation
// reference from its begin to its end or cancel.
CCTouch* s_pTouches[CC_MAX_TOUCHES] = {nullptr};
// Bit i set while slot i is in use.
unsigned int s_indexBitsUsed = 0;
// Platform touch id -> CCInteger holding the slot. Kept for the process.
CCDictionary* s_TouchesIntegerDict = nullptr;

CCDictionary* touchesIntegerDict()
{
    if (!s_TouchesIntegerDict) {
        s_TouchesIntegerDict = new CCDictionary();
    }
    return s_TouchesIntegerDict;
}

// The lowest free slot, marked used; -1 when all are taken.
int getUnUsedIndex()
{
    for (int i = 0; i < CC_MAX_TOUCHES; ++i) {
        // With slots 0 and 2 in use the mask is 101 in binary; slot 1 is returned and the mask
        // becomes 111.
        if (!(s_indexBitsUsed & (1u << i))) {
            s_indexBitsUsed |= (1u << i);
            return i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index)
{
    if (index < 0 || index >= CC_MAX_TOUCHES) {
        return;
    }
    s_indexBitsUsed &= ~(1u << index);
}

// The slot of a platform id, or -1 when the id is not down. A slot number
// outside the table (which the table never stores) reads as unknown too.
int slotForId(int id)
{
    // The cast holds because handleTouchesBegin, the one place that fills the dictionary, stores
    // CCInteger objects.
    CCInteger* pIndex = static_cast<CCInteger*>(touchesIntegerDict()->objectForKey(static_cast<intptr_t>(id)));
    if (!pIndex) {
        return -1;
    }
    int slot = pIndex->getValue();
    return (slot >= 0 && slot < CC_MAX_TOUCHES) ? slot : -1;
}

// What moveFollowedTouch answers instead of a slot.
const int kNotDown = -1;
// Both marks are negative, so neither can be mistaken for a slot.
const int kLostTouch = -2;

bool validReport(int num, int ids[], float xs[], float ys[])
{
    return num > 0 && ids && xs && ys;
}

}  // namespace

CCEGLViewProtocol::CCEGLViewProtocol()
    : m_pDelegate(nullptr)
    , m_obScreenSize(CCSizeZero)
    , m_obDesignResolutionSize(CCSizeZero)
    , m_obViewPortRect(CCRectZero)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_eResolutionPolicy(kResolutionUnKnown)
{
    memset(m_szViewName, 0, sizeof(m_szViewName));
}

CCEGLViewProtocol::~CCEGLViewProtocol() {}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // Both values are divisors below.
    if (width == 0.0f || height == 0.0f) {
        return;
    }

    m_obDesignResolutionSize.setSize(width, height);

    // The examples below use a 1000x600 frame and a 400x300 design, which give scales of 2.5 and
    // 2. Exact fit keeps both, and its viewport is the whole frame.
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;

    switch (resolutionPolicy) {
    // Scale 2.5: the viewport is 1000x750 and starts at y = -75, so 75 pixels are cut at the top
    // and at the bottom.
    case kResolutionNoBorder: m_fScaleX = m_fScaleY = fmaxf(m_fScaleX, m_fScaleY); break;
    // Scale 2: the viewport is 800x600 and starts at x = 100, leaving a border on each side.
    case kResolutionShowAll: m_fScaleX = m_fScaleY = fminf(m_fScaleX, m_fScaleY); break;
    // Scale 2: the design width becomes 1000 / 2 = 500. Rounding up avoids a gap at the edge: a
    // frame 1001 wide gives 501 units, a viewport of 1002 pixels starting at -0.5.
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        m_obDesignResolutionSize.width = ceilf(m_obScreenSize.width / m_fScaleX);
        break;
    // Scale 2.5: the design height becomes 600 / 2.5 = 240, whatever height was passed in.
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = ceilf(m_obScreenSize.height / m_fScaleY);
        break;
    default: break;
    }

    // The design area, centred in the frame.
    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2, viewPortW,
                             viewPortH);

    m_eResolutionPolicy = resolutionPolicy;

    // The stage draws in its view's design units; a stage not yet made has
    // no view to follow.
    if (CCStage* stage = CCStage::existing()) {
        // Told last, so a stage that reads the view back finds the new scales, rectangle and
        // policy.
        stage->viewDesignResolutionChanged(this);
    }
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

const CCSize& CCEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void CCEGLViewProtocol::setFrameSize(float width, float height)
{
    // The scales, viewport rectangle and policy stay as they were, and the earlier design size is
    // lost, so setDesignResolutionSize has to be called again after a change of frame.
    m_obDesignResolutionSize = m_obScreenSize = CCSize(width, height);
}

CCSize CCEGLViewProtocol::getVisibleSize() const
{
    // Only this policy cuts off part of the design. In the 1000x600 example the visible size is
    // 400x240, and the origin is (0, 30), half of the 60 hidden units.
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return CCPointZero;
}

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
}

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Positions are scaled and then shifted by the viewport's corner, while sizes are only scaled.
    // With scale 2 and a corner at x = 100, design x 10 lands on pixel 120. The casts cut
    // fractions toward zero.
    glViewport((GLint)(x * m_fScaleX + m_obViewPortRect.origin.x), (GLint)(y * m_fScaleY + m_obViewPortRect.origin.y),
               (GLsizei)(w * m_fScaleX), (GLsizei)(h * m_fScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor((GLint)(x * m_fScaleX + m_obViewPortRect.origin.x), (GLint)(y * m_fScaleY + m_obViewPortRect.origin.y),
              (GLsizei)(w * m_fScaleX), (GLsizei)(h * m_fScaleY));
}

bool CCEGLViewProtocol::isScissorEnabled()
{
    return GL_FALSE != glIsEnabled(GL_SCISSOR_TEST);
}

CCRect CCEGLViewProtocol::getScissorRect()
{
    GLfloat params[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, params);
    // Undoes the scale and shift of setScissorInPoints, apart from the fractions lost there to
    // whole pixels.
    CCPoint origin = toDesignPoint(params[0], params[1]);
    return CCRectMake(origin.x, origin.y, params[2] / m_fScaleX, params[3] / m_fScaleY);
}

void CCEGLViewProtocol::setViewName(const char* pszViewName)
{
    if (pszViewName != nullptr && pszViewName[0] != '\0') {
        // Always terminated: a name of 50 or more characters keeps its first 49.
        strncpy(m_szViewName, pszViewName, sizeof(m_szViewName) - 1);
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

const char* CCEGLViewProtocol::getViewName() const
{
    return m_szViewName;
}

void CCEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    CCSet set;
    if (validReport(num, ids, xs, ys)) {
        CCDictionary* pDict = touchesIntegerDict();
        for (int i = 0; i < num; ++i) {
            int id = ids[i];
            if (pDict->objectForKey(static_cast<intptr_t>(id)) != nullptr) {
                // Already down: a repeated begin is ignored.
                continue;
            }
            int nUnusedIndex = getUnUsedIndex();
            if (nUnusedIndex == -1) {
                // No slot left: this finger is ignored for its whole life.
                continue;
            }

            // The creation reference stays with the slot until getSetOfTouchesEndOrCancel releases
            // it.
            CCTouch* pTouch = s_pTouches[nUnusedIndex] = new CCTouch();
            CCPoint point = toDesignPoint(xs[i], ys[i]);
            // The touch is given its slot number, 0 to 4, and not the platform's id.
            pTouch->setTouchInfo(nUnusedIndex, point.x, point.y);

            CCInteger* pInterObj = new CCInteger(nUnusedIndex);
            pDict->setObject(pInterObj, static_cast<intptr_t>(id));
            set.addObject(pTouch);
            pInterObj->release();
        }
    }

    if (set.count() == 0) {
        return;
    }
    // Without a delegate the fingers are still followed, so one set later receives their moves and
    // ends.
    if (m_pDelegate) {
        m_pDelegate->touchesBegan(&set, nullptr);
    }
}

void CCEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    CCSet set;
    if (validReport(num, ids, xs, ys)) {
        for (int i = 0; i < num; ++i) {
            int slot = moveFollowedTouch(ids[i], xs[i], ys[i]);
            if (slot == kNotDown) {
                continue;
            }
            if (slot == kLostTouch) {
                // The table disagrees with the slots: drop the whole report.
                return;
            }
            set.addObject(s_pTouches[slot]);
        }
    }

    if (set.count() == 0) {
        return;
    }
    if (m_pDelegate) {
        m_pDelegate->touchesMoved(&set, nullptr);
    }
}

void CCEGLViewProtocol::getSetOfTouchesEndOrCancel(CCSet& set, int num, int ids[], float xs[], float ys[])
{
    if (!validReport(num, ids, xs, ys)) {
        return;
    }
    CCDictionary* pDict = touchesIntegerDict();
    for (int i = 0; i < num; ++i) {
        int id = ids[i];
        // Moving the touch first lets the end or cancel carry the finger's last position.
        int slot = moveFollowedTouch(id, xs[i], ys[i]);
        if (slot == kNotDown) {
            continue;
        }
        if (slot == kLostTouch) {
            // Touches handled before this one are already in the set, and the caller still
            // dispatches them.
            return;
        }

        // The set keeps the touch alive through the dispatch.
        set.addObject(s_pTouches[slot]);
        // Must follow addObject, because this gives up the slot's own reference. Slot, bit and id
        // are then freed together: if ids 7 and 9 hold slots 0 and 1, ending 7 leaves 9 in slot 1
        // and the next finger takes slot 0.
        s_pTouches[slot]->release();
        s_pTouches[slot] = nullptr;
        removeUsedIndexBit(slot);

        pDict->removeObjectForKey(static_cast<intptr_t>(id));
    }
}

void CCEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    CCSet set;
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys);
    // Unlike begin and move, this calls the delegate even when the set is empty, for instance when
    // no reported id was down.
    if (m_pDelegate) {
        m_pDelegate->touchesEnded(&set, nullptr);
    }
}

void CCEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    CCSet set;
    getSetOfTouchesEndOrCancel(set, num, ids, xs, ys);
    if (m_pDelegate) {
        m_pDelegate->touchesCancelled(&set, nullptr);
    }
}

int CCEGLViewProtocol::moveFollowedTouch(int id, float x, float y) const
{
    int slot = slotForId(id);
    if (slot < 0) {
        return kNotDown;
    }
    CCTouch* pTouch = s_pTouches[slot];
    if (!pTouch) {
        return kLostTouch;
    }
    CCPoint point = toDesignPoint(x, y);
    pTouch->setTouchInfo(slot, point.x, point.y);
    return slot;
}

CCPoint CCEGLViewProtocol::toDesignPoint(float x, float y) const
{
    // With scale 2 and the viewport's corner at (100, 0), pixel (300, 200) becomes (100, 100).
    // Nothing is clamped: pixel x 40, in the border, gives -30.
    return CCPoint((x - m_obViewPortRect.origin.x) / m_fScaleX, (y - m_obViewPortRect.origin.y) / m_fScaleY);
}

const CCRect& CCEGLViewProtocol::getViewPortRect() const
{
    return m_obViewPortRect;
}

float CCEGLViewProtocol::getScaleX() const
{
    return m_fScaleX;
}

float CCEGLViewProtocol::getScaleY() const
{
    return m_fScaleY;
}

}  // namespace basalt
