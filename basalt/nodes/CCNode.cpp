/*
 * Implements the scene tree: each node holds its children, its place relative to its parent, and
 * its links to the scheduler, the action manager and the script engine. A frame runs through
 * visit(), which sorts the children if needed, puts the node's matrix on the stack and draws the
 * subtree around the node's own draw(). Entering and leaving the running tree passes down through
 * onEnter and onExit, which resume and pause timers and actions, while cleanup() ends them for
 * good. CCNodeRGBA adds opacity and colour that can be handed down from parent to child.
 */
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCNodeTransform.h"

#include <cmath>

#include "basalt/nodes/CCCamera.h"
#include "basalt/nodes/CCGridBase.h"
#include "basalt/nodes/CCRGBACascade.h"
#include "basalt/stage/CCStage.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/ccStableSort.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/components/CCComponentContainer.h"

namespace basalt {

// Stamps children as they are added or reordered; ties in z order are drawn
// in stamp order. Never reset.
static unsigned int s_globalOrderOfArrival = 1;

namespace {

// Looked up at each use and may be null, so callers test the result before using it.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

// Tells the installed script engine about a life-cycle event of a node that
// a script handles.
void sendNodeEvent(CCNode* node, ccScriptType scriptType, int event)
{
    if (scriptType == kScriptTypeNone) return;
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
        engine->executeNodeEvent(node, event);
    }
}

}  // namespace

CCNode::CCNode(void)
    : m_fRotationX(0.0f)
    , m_fRotationY(0.0f)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_fVertexZ(0.0f)
    , m_obPosition(CCPointZero)
    , m_fSkewX(0.0f)
    , m_fSkewY(0.0f)
    , m_bRunning(false)
    , m_bTransformDirty(true)
    , m_bInverseDirty(true)
    , m_bAdditionalTransformDirty(false)
    , m_bVisible(true)
    , m_bIgnoreAnchorPointForPosition(false)
    , m_bReorderChildDirty(false)
    , m_obAnchorPointInPoints(CCPointZero)
    , m_sTransform(CCAffineTransformIdentity)
    , m_pChildren(nullptr)
    , m_pParent(nullptr)
    , m_obAnchorPoint(CCPointZero)
    , m_obContentSize(CCSizeZero)
    , m_sAdditionalTransform(CCAffineTransformIdentity)
    , m_sInverse(CCAffineTransformIdentity)
    , m_pCamera(nullptr)
    , m_pGrid(nullptr)
    , m_nZOrder(0)
    , m_nTag(kCCNodeTagInvalid)
    , m_pUserData(nullptr)
    , m_pUserObject(nullptr)
    , m_pShaderProgram(nullptr)
    , m_eGLServerState(ccGLServerState(0))
    , m_uOrderOfArrival(0)
    , m_pScheduler(nullptr)
    , m_pActionManager(nullptr)
    , m_nScriptHandler(0)
    , m_nUpdateScriptHandler(0)
    , m_eScriptType(kScriptTypeNone)
    , m_pComponentContainer(nullptr)
{
    // A current stage has to exist before a node is made, because the node takes its managers from
    // it. Both are retained, so they outlive a change of managers on the stage.
    CCStage* stage = CCStage::current();
    m_pActionManager = stage->getActionManager();
    if (m_pActionManager) {
        m_pActionManager->retain();
    }
    m_pScheduler = stage->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);

    CCScriptEngineProtocol* engine = scriptEngine();
    // The script type is read just once, here: a node made while no engine is installed gets
    // kScriptTypeNone and sends no life-cycle events, even if an engine is installed later.
    m_eScriptType = engine != nullptr ? engine->getScriptType() : kScriptTypeNone;
    m_pComponentContainer = new CCComponentContainer(this);
}

CCNode::~CCNode(void)
{
    // Both script handlers are given back to the engine first; each call does nothing when its
    // handler id is 0.
    unregisterScriptHandler();
    removeUpdateScriptHandler();

    // Components go first: detaching them ends the node's update entry,
    // which needs the scheduler still held.
    if (m_pComponentContainer->removeAll()) {
        unscheduleUpdate();
    }
    CC_SAFE_DELETE(m_pComponentContainer);

    if (m_pActionManager) {
        m_pActionManager->release();
    }
    CC_SAFE_RELEASE(m_pScheduler);
    CC_SAFE_RELEASE(m_pCamera);
    CC_SAFE_RELEASE(m_pGrid);
    CC_SAFE_RELEASE(m_pShaderProgram);
    CC_SAFE_RELEASE(m_pUserObject);

    // Surviving children (held elsewhere) lose their parent; they are not
    // exited or cleaned up.
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCNode* pChild = static_cast<CCNode*>(child);
            if (pChild) {
                pChild->m_pParent = nullptr;
            }
        }
    }
    // Releasing the array lets go of the children. It follows the loop above, so no child that
    // lives on keeps a pointer to this dying node.
    CC_SAFE_RELEASE(m_pChildren);
}

bool CCNode::init()
{
    return true;
}

// The result is autoreleased: the caller has to retain it or add it to a parent if it is to
// outlast the current autorelease pool.
CCNode* CCNode::create(void)
{
    CCNode* pRet = new CCNode();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

// Gives the stamp that the next added or reordered child will receive, not the last one handed
// out.
unsigned int CCNode::globalOrderOfArrival()
{
    return s_globalOrderOfArrival;
}

// ------------------------------------------------------------ properties

void CCNode::setZOrder(int z)
{
    setZOrderValue(z);
    if (m_pParent) {
        // The parent also gives the node a fresh stamp, so even setting the same z has an effect:
        // of two siblings A and B at z 0, A->setZOrder(0) makes A draw after B.
        m_pParent->reorderChild(this, z);
    }
}

// Stores the number only. It neither stamps the node nor tells the parent to sort again, so
// outside insertChild and reorderChild, setZOrder is the call to use.
void CCNode::setZOrderValue(int z)
{
    m_nZOrder = z;
}

int CCNode::getZOrder()
{
    return m_nZOrder;
}

void CCNode::setVertexZ(float vertexZ)
{
    // No transform is marked dirty here, because transform() copies this value straight into the
    // matrix at each draw.
    m_fVertexZ = vertexZ;
}

float CCNode::getVertexZ()
{
    return m_fVertexZ;
}

void CCNode::setScaleX(float newScaleX)
{
    m_fScaleX = newScaleX;
    // The cached matrix no longer fits the new value; marking it dirty puts the work off, so a run
    // of setters does not recompute it each time.
    markTransformDirty();
}

float CCNode::getScaleX()
{
    return m_fScaleX;
}

void CCNode::setScaleY(float newScaleY)
{
    m_fScaleY = newScaleY;
    markTransformDirty();
}

float CCNode::getScaleY()
{
    return m_fScaleY;
}

void CCNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}

// Reports the x scale alone: after setScale(2, 3) it returns 2.
float CCNode::getScale(void)
{
    return m_fScaleX;
}

void CCNode::setScale(float fScaleX, float fScaleY)
{
    m_fScaleX = fScaleX;
    m_fScaleY = fScaleY;
    markTransformDirty();
}

const CCPoint& CCNode::getPosition()
{
    return m_obPosition;
}

// The coordinate setters all go through the CCPoint overload, with setPositionX and setPositionY
// filling in the other coordinate from the present position.
void CCNode::setPosition(float x, float y)
{
    setPosition(CCPoint(x, y));
}

void CCNode::getPosition(float* x, float* y)
{
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void CCNode::setPositionX(float x)
{
    setPosition(CCPoint(x, m_obPosition.y));
}

float CCNode::getPositionX(void)
{
    return m_obPosition.x;
}

void CCNode::setPositionY(float y)
{
    setPosition(CCPoint(m_obPosition.x, y));
}

float CCNode::getPositionY(void)
{
    return m_obPosition.y;
}

void CCNode::setSkewX(float newSkewX)
{
    m_fSkewX = newSkewX;
    markTransformDirty();
}

float CCNode::getSkewX()
{
    return m_fSkewX;
}

void CCNode::setSkewY(float newSkewY)
{
    m_fSkewY = newSkewY;
    markTransformDirty();
}

float CCNode::getSkewY()
{
    return m_fSkewY;
}

void CCNode::setAnchorPoint(const CCPoint& point)
{
    if (!point.equals(m_obAnchorPoint)) {
        m_obAnchorPoint = point;
        // The anchor is a fraction of the content size and is kept in points as well: a size of
        // 100 x 40 with an anchor of (0.5, 0.5) gives (50, 20). An unchanged anchor is skipped,
        // which saves a needless recomputation.
        m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                          m_obContentSize.height * m_obAnchorPoint.y);
        markTransformDirty();
    }
}

const CCPoint& CCNode::getAnchorPoint()
{
    return m_obAnchorPoint;
}

const CCPoint& CCNode::getAnchorPointInPoints()
{
    return m_obAnchorPointInPoints;
}

void CCNode::setContentSize(const CCSize& size)
{
    if (!size.equals(m_obContentSize)) {
        m_obContentSize = size;
        // The anchor in points depends on the size too, so it must follow here: widening 100 x 40
        // to 200 x 40 with an anchor of (0.5, 0.5) moves it from (50, 20) to (100, 20).
        m_obAnchorPointInPoints = CCPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                          m_obContentSize.height * m_obAnchorPoint.y);
        markTransformDirty();
    }
}

const CCSize& CCNode::getContentSize() const
{
    return m_obContentSize;
}

// Hides the whole subtree, since visit() returns before it reaches the children. Timers and
// actions are not paused by this.
void CCNode::setVisible(bool var)
{
    m_bVisible = var;
}

bool CCNode::isVisible()
{
    return m_bVisible;
}

// Reports the x rotation alone, so it says nothing about a different y rotation.
float CCNode::getRotation()
{
    return m_fRotationX;
}

void CCNode::setRotationX(float fRotationX)
{
    m_fRotationX = fRotationX;
    markTransformDirty();
}

float CCNode::getRotationX()
{
    return m_fRotationX;
}

void CCNode::setRotationY(float fRotationY)
{
    m_fRotationY = fRotationY;
    markTransformDirty();
}

float CCNode::getRotationY()
{
    return m_fRotationY;
}

void CCNode::setOrderOfArrival(unsigned int uOrderOfArrival)
{
    m_uOrderOfArrival = uOrderOfArrival;
}

unsigned int CCNode::getOrderOfArrival()
{
    return m_uOrderOfArrival;
}

void CCNode::setGLServerState(ccGLServerState glServerState)
{
    m_eGLServerState = glServerState;
}

ccGLServerState CCNode::getGLServerState()
{
    return m_eGLServerState;
}

void CCNode::ignoreAnchorPointForPosition(bool newValue)
{
    if (newValue != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = newValue;
        markTransformDirty();
    }
}

bool CCNode::isIgnoreAnchorPointForPosition()
{
    return m_bIgnoreAnchorPointForPosition;
}

CCGridBase* CCNode::getGrid()
{
    return m_pGrid;
}

// The new grid is retained before the old one is released, so passing the present grid again
// cannot destroy it. Null takes the grid away.
void CCNode::setGrid(CCGridBase* pGrid)
{
    CC_SAFE_RETAIN(pGrid);
    CC_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
}

int CCNode::getTag() const
{
    return m_nTag;
}

void CCNode::setTag(int var)
{
    m_nTag = var;
}

void* CCNode::getUserData()
{
    return m_pUserData;
}

// A bare pointer that the node neither retains nor frees; the caller keeps whatever it points to
// alive. setUserObject is the counterpart that holds a reference.
void CCNode::setUserData(void* var)
{
    m_pUserData = var;
}

CCObject* CCNode::getUserObject()
{
    return m_pUserObject;
}

void CCNode::setUserObject(CCObject* pUserObject)
{
    CC_SAFE_RETAIN(pUserObject);
    CC_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = pUserObject;
}

CCGLProgram* CCNode::getShaderProgram()
{
    return m_pShaderProgram;
}

void CCNode::setShaderProgram(CCGLProgram* pShaderProgram)
{
    CC_SAFE_RETAIN(pShaderProgram);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = pShaderProgram;
}

// Makes the camera on first request and keeps it until the node is destroyed. From then on
// transform() sends it through locate() at each draw without an active grid, so merely asking for
// the camera adds matrix work.
CCCamera* CCNode::getCamera()
{
    if (!m_pCamera) {
        m_pCamera = new CCCamera();
    }
    return m_pCamera;
}

bool CCNode::isRunning()
{
    return m_bRunning;
}

void CCNode::registerScriptHandler(int nHandler)
{
    // A node has one life-cycle handler at a time, so the previous one is given back before the
    // new id overwrites it.
    unregisterScriptHandler();
    m_nScriptHandler = nHandler;
}

void CCNode::unregisterScriptHandler(void)
{
    if (m_nScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(m_nScriptHandler);
        }
        // Cleared even when no engine is left, so a second call, such as the one in the
        // destructor, finds nothing to do.
        m_nScriptHandler = 0;
    }
}

// -------------------------------------------------------------- children

void CCNode::childrenAlloc(void)
{
    m_pChildren = CCArray::createWithCapacity(4);
    // The factory method returns an autoreleased array; without this retain it would vanish with
    // the pool while the node still points to it.
    m_pChildren->retain();
}

// Decides whether a node may be added here and logs the reason if not; who only names the caller
// in that message. Keeping each node to one parent and the tree free of loops matters because
// visit, onEnter, cleanup and others recurse through the children.
bool CCNode::acceptsChild(CCNode* child, const char* who) const
{
    const char* reason = nullptr;
    if (child == nullptr) {
        reason = "the child is NULL";
    } else if (child == this) {
        reason = "a node cannot be its own child";
    } else if (child->m_pParent != nullptr) {
        reason = child->m_pParent == this ? "the node is already a child of this node"
                                          : "the node already has a parent; remove it from there first";
    } else {
        // Only a node without a parent gets this far, so the case left is a root added below
        // itself. With A above B above C, adding A to C walks from B to A, finds the match and
        // refuses; otherwise the recursion through children would never end.
        for (const CCNode* p = m_pParent; p != nullptr; p = p->m_pParent) {
            if (p == child) {
                reason = "the node is an ancestor of its new parent";
                break;
            }
        }
    }
    if (reason) {
        CCLog("%s refused: %s", who, reason);
        return false;
    }
    return true;
}

// The other overloads end here. A refused child is logged and left untouched, and the array of
// children is created with the first accepted one.
void CCNode::addChild(CCNode* child, int zOrder, int tag)
{
    if (!acceptsChild(child, "CCNode::addChild")) {
        return;
    }
    if (!m_pChildren) {
        childrenAlloc();
    }

    // Appends at the end whatever the z order; the place among the siblings is settled at the next
    // sort.
    insertChild(child, zOrder);

    child->m_nTag = tag;
    // The parent link is set before the enter events below, so handlers run by them can already
    // reach the parent.
    child->setParent(this);
    // The stamp settles ties: of two children added at z 0 with stamps 7 and 8, the one with 8 is
    // drawn later and so lies on top.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // Under a parent that is not running the child stays idle; the parent's own onEnter will reach
    // it later.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void CCNode::addChild(CCNode* child, int zOrder)
{
    // This overload reads the child's tag, so null has to be caught first; acceptsChild is called
    // just for its log message.
    if (!child) {
        acceptsChild(child, "CCNode::addChild");
        return;
    }
    addChild(child, zOrder, child->m_nTag);
}

void CCNode::addChild(CCNode* child)
{
    if (!child) {
        acceptsChild(child, "CCNode::addChild");
        return;
    }
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void CCNode::insertChild(CCNode* child, int z)
{
    // Marks the order as stale so that the next sortAllChildren really sorts. Callers have to make
    // sure that the array exists.
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->setZOrderValue(z);
}

// Looks at direct children only and returns the first match in array order. With duplicate tags
// the result can therefore change once the children have been sorted.
CCNode* CCNode::getChildByTag(int aTag)
{
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCNode* pNode = static_cast<CCNode*>(child);
            if (pNode && pNode->m_nTag == aTag) {
                return pNode;
            }
        }
    }
    return nullptr;
}

// Null until a first child has been added. It is the live array, not a copy, so changes to it
// bypass parent links and exit events.
CCArray* CCNode::getChildren()
{
    return m_pChildren;
}

unsigned int CCNode::getChildrenCount(void) const
{
    return m_pChildren ? m_pChildren->count() : 0;
}

// Sets the link only; it does not add the node to the array of the new parent or remove it from
// the old one.
void CCNode::setParent(CCNode* var)
{
    m_pParent = var;
}

CCNode* CCNode::getParent()
{
    return m_pParent;
}

void CCNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent != nullptr) {
        // The parent lets go of its reference here. Unless someone else holds the node, it is
        // destroyed before this returns, so nothing may touch its members afterwards.
        m_pParent->removeChild(this, cleanup);
    }
}

void CCNode::removeChild(CCNode* child)
{
    removeChild(child, true);
}

void CCNode::removeChild(CCNode* child, bool cleanup)
{
    if (m_pChildren == nullptr || child == nullptr) {
        return;
    }
    // A node that is not a child here is ignored without a message, which spares it exit events
    // and the loss of its real parent.
    if (m_pChildren->containsObject(child)) {
        detachChild(child, cleanup);
    }
}

void CCNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void CCNode::removeChildByTag(int tag, bool cleanup)
{
    // Removes one child per call, the first that matches, even if several share the tag.
    CCNode* child = getChildByTag(tag);
    if (child) {
        removeChild(child, cleanup);
    }
}

void CCNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCNode* pNode = static_cast<CCNode*>(child);
            if (pNode) {
                // Each child gets the same steps in the same order as in detachChild; only the
                // removal from the array is put off, because the loop is still walking it.
                if (m_bRunning) {
                    pNode->onExitTransitionDidStart();
                    pNode->onExit();
                }
                if (cleanup) {
                    pNode->cleanup();
                }
                pNode->setParent(nullptr);
            }
        }
        m_pChildren->removeAllObjects();
    }
}

// Expects a node that is in m_pChildren. Exit events come first, while the child still has its
// parent, then the optional cleanup.
void CCNode::detachChild(CCNode* child, bool doCleanup)
{
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and timers are merely paused by onExit, so they go on
    // when it is added again. With it they are gone for good.
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
    // Last, because this drops the array's reference and may destroy the child.
    m_pChildren->removeObject(child);
}

// Moves nothing in the array: it records the new z, gives a new stamp and leaves the sorting to
// the next visit. The new stamp puts the child behind its siblings of equal z.
void CCNode::reorderChild(CCNode* child, int zOrder)
{
    if (!child || child->m_pParent != this) {
        CCLog("CCNode::reorderChild refused: %s", child ? "the node is not a child of this node" : "the child is NULL");
        return;
    }
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->setZOrderValue(zOrder);
}

// Many additions and reorderings between two frames cost one sort, since they only raise the flag
// that is tested and cleared here.
void CCNode::sortAllChildren()
{
    if (!m_bReorderChildDirty) {
        return;
    }
    if (m_pChildren) {
        sortByZOrderAndArrival(m_pChildren);
    }
    m_bReorderChildDirty = false;
}

void CCNode::sortByZOrderAndArrival(CCArray* nodes)
{
    // Sorts the pointers in place, by z and then by stamp. Children given as (z, stamp) of (1, 3),
    // (0, 9), (0, 5) end up as (0, 5), (0, 9), (1, 3). Reference counts stay as they are, since
    // the same objects are still held.
    ccStableSort(nodes->data->arr, nodes->data->arr + nodes->data->num, [](CCObject* a, CCObject* b) {
        const CCNode* x = static_cast<CCNode*>(a);
        const CCNode* y = static_cast<CCNode*>(b);
        return x->m_nZOrder < y->m_nZOrder ||
               (x->m_nZOrder == y->m_nZOrder && x->m_uOrderOfArrival < y->m_uOrderOfArrival);
    });
}

// ------------------------------------------------------------ life cycle

void CCNode::onEnter()
{
    // Set before the script event so that a child added by the handler is entered at once by
    // addChild.
    m_bRunning = true;

    sendNodeEvent(this, m_eScriptType, kCCNodeOnEnter);

    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCNode* pNode = static_cast<CCNode*>(child);
            // Skips children that were already entered, such as those added by the event handler
            // above, so that they are not entered twice.
            if (!pNode->isRunning()) {
                pNode->onEnter();
            }
        }
    }

    // Timers and actions created while the node was not running were registered as paused; this
    // sets them going.
    resumeSchedulerAndActions();
}

// Passes from parent to children, with the node's own event first. addChild sends it straight
// after onEnter when the parent is already running.
void CCNode::onEnterTransitionDidFinish()
{
    sendNodeEvent(this, m_eScriptType, kCCNodeOnEnterTransitionDidFinish);

    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<CCNode*>(child)->onEnterTransitionDidFinish();
        }
    }
}

// Runs the other way round from the enter events: the children hear of it before the node's own
// script handler does.
void CCNode::onExitTransitionDidStart()
{
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<CCNode*>(child)->onExitTransitionDidStart();
        }
    }

    sendNodeEvent(this, m_eScriptType, kCCNodeOnExitTransitionDidStart);
}

void CCNode::onExit()
{
    // Pausing keeps the timers and actions registered, so a later onEnter can resume them.
    // Removing them is left to cleanup().
    pauseSchedulerAndActions();

    m_bRunning = false;

    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<CCNode*>(child)->onExit();
        }
    }

    // Sent after the children have left, so the handler sees the whole subtree as no longer
    // running.
    sendNodeEvent(this, m_eScriptType, kCCNodeOnExit);
}

// Ends actions and timers for the node and all its descendants. It changes neither the running
// state nor the tree, so the caller sends onExit and unlinks the node itself.
void CCNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();

    sendNodeEvent(this, m_eScriptType, kCCNodeOnCleanup);

    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<CCNode*>(child)->cleanup();
        }
    }
}

// --------------------------------------------------------------- drawing

void CCNode::draw() {}

void CCNode::visit()
{
    // Returns before the push, so the matrix stack stays balanced for hidden nodes.
    if (!m_bVisible) {
        return;
    }
    kmGLPushMatrix();

    if (m_pGrid && m_pGrid->isActive()) {
        // Has to come before transform(): beforeDraw loads the identity into the model-view matrix
        // and would wipe the node's own transform.
        m_pGrid->beforeDraw();
    }

    transform();

    CCNode* pNode = nullptr;
    unsigned int i = 0;

    if (m_pChildren && m_pChildren->count() > 0) {
        // The split below relies on this order, which puts negative z first. With children at z
        // -1, 0 and 2, the first loop draws -1 and stops at 0, then the node draws itself, and the
        // second loop draws 0 and 2 on top.
        sortAllChildren();
        // The count is read again at every step: children added while the
        // walk runs are drawn in the same pass. Each child is held while it
        // draws, so one that removes itself (or is removed) is not destroyed
        // under its own visit.
        ccArray* arrayData = m_pChildren->data;
        for (; i < arrayData->num; i++) {
            pNode = static_cast<CCNode*>(arrayData->arr[i]);
            if (pNode && pNode->m_nZOrder < 0) {
                pNode->retain();
                pNode->visit();
                pNode->release();
            } else {
                // Leaves i at the first child that belongs in front, which is where the second
                // loop picks up.
                break;
            }
        }
        draw();

        for (; i < arrayData->num; i++) {
            pNode = static_cast<CCNode*>(arrayData->arr[i]);
            if (pNode) {
                pNode->retain();
                pNode->visit();
                pNode->release();
            }
        }
    } else {
        draw();
    }

    // From here on the node's place among siblings of equal z rests on the sort keeping their
    // array order. A sibling added or reordered later has a stamp above 0 and sorts behind it.
    m_uOrderOfArrival = 0;

    if (m_pGrid && m_pGrid->isActive()) {
        // The subtree is complete in the grid's texture by now. The mesh is drawn before the pop,
        // which then brings back the ancestors' matrix saved at the start.
        m_pGrid->afterDraw(this);
    }

    kmGLPopMatrix();
}

// Applies the matrices from the root down to the parent, for drawing outside the usual walk. The
// recursion goes up first and transforms on the way back; the node's own transform is not
// included.
void CCNode::transformAncestors()
{
    if (m_pParent != nullptr) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void CCNode::transform()
{
    kmMat4 transfrom4x4;

    CCAffineTransform tmpAffine = nodeToParentTransform();
    // The 2D affine matrix is widened to a 4 x 4 one stored by columns, where element 14 is the
    // shift along z.
    CCAffineTransformToGLMatrix(tmpAffine, transfrom4x4.mat);

    // The node's own z goes straight into the matrix.
    transfrom4x4.mat[14] = m_fVertexZ;

    kmGLMultMatrix(&transfrom4x4);

    // The camera turns the node about its anchor point.
    if (m_pCamera != nullptr && !(m_pGrid != nullptr && m_pGrid->isActive())) {
        // The later call acts on a vertex first: with an anchor of (50, 20), a point is moved by
        // (-50, -20), goes through the camera and is moved back. An anchor at the origin needs
        // neither shift. With an active grid the camera is left to the grid.
        bool translate = (m_obAnchorPointInPoints.x != 0.0f || m_obAnchorPointInPoints.y != 0.0f);
        if (translate) {
            kmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0);
        }
        m_pCamera->locate();
        if (translate) {
            kmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0);
        }
    }
}

// The box lies in the parent's coordinates and covers the node's own content size, not its
// children. An unrotated, unskewed 100 x 50 node at scale 2 gives a box of 200 x 100.
CCRect CCNode::boundingBox()
{
    CCRect rect = CCRect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

// --------------------------------------------------------------- actions

void CCNode::setActionManager(CCActionManager* actionManager)
{
    if (actionManager != m_pActionManager) {
        // The actions live in the old manager and do not move over, so they are stopped while it
        // can still be reached. The order of retain and release does not matter for the same
        // object, as that case is skipped.
        stopAllActions();
        if (actionManager) {
            actionManager->retain();
        }
        if (m_pActionManager) {
            m_pActionManager->release();
        }
        m_pActionManager = actionManager;
    }
}

CCActionManager* CCNode::getActionManager()
{
    return m_pActionManager;
}

// An action started on a node that is not running waits, paused, until onEnter resumes it. The
// call needs a manager to be set.
CCAction* CCNode::runAction(CCAction* action)
{
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void CCNode::stopAllActions()
{
    if (m_pActionManager) {
        m_pActionManager->removeAllActionsFromTarget(this);
    }
}

void CCNode::stopAction(CCAction* action)
{
    m_pActionManager->removeAction(action);
}

void CCNode::stopActionByTag(int tag)
{
    m_pActionManager->removeActionByTag(tag, this);
}

CCAction* CCNode::getActionByTag(int tag)
{
    return m_pActionManager->getActionByTag(tag, this);
}

unsigned int CCNode::numberOfRunningActions()
{
    return m_pActionManager->numberOfRunningActionsInTarget(this);
}

// ------------------------------------------------------------ scheduling

void CCNode::setScheduler(CCScheduler* scheduler)
{
    if (scheduler != m_pScheduler) {
        // Timers registered with the old scheduler are dropped, not carried over; whoever needs
        // them has to schedule them again on the new one.
        unscheduleAllSelectors();
        CC_SAFE_RETAIN(scheduler);
        CC_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = scheduler;
    }
}

CCScheduler* CCNode::getScheduler()
{
    return m_pScheduler;
}

void CCNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void CCNode::scheduleUpdateWithPriority(int priority)
{
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

// Gives up the update script handler as well, so scheduling the update again later does not bring
// the script's part back.
void CCNode::unscheduleUpdate()
{
    m_pScheduler->unscheduleUpdateForTarget(this);
    removeUpdateScriptHandler();
}

void CCNode::removeUpdateScriptHandler()
{
    if (!m_nUpdateScriptHandler) return;
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
        engine->removeScriptHandler(m_nUpdateScriptHandler);
    }
    m_nUpdateScriptHandler = 0;
}

// An interval of 0 means a call every frame, repeated until unscheduled.
void CCNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f, kCCRepeatForever, 0.0f);
}

void CCNode::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kCCRepeatForever, 0.0f);
}

// The other schedule forms end here. A null selector is ignored, and the timer starts paused if
// the node is not running.
void CCNode::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (!selector) {
        return;
    }
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void CCNode::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    // The repeat count tells how many calls follow the first, so 0 means a single call after the
    // delay.
    schedule(selector, 0.0f, 0, delay);
}

void CCNode::unschedule(SEL_SCHEDULE selector)
{
    if (!selector) {
        return;
    }
    m_pScheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors()
{
    // The check lets cleanup() and setScheduler() run on a node whose scheduler was set to null.
    if (m_pScheduler) {
        m_pScheduler->unscheduleAllForTarget(this);
    }
}

// Called by onEnter and matched by the pause in onExit, so timers and actions advance only while
// the node is part of a running tree, unless someone calls these directly.
void CCNode::resumeSchedulerAndActions()
{
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

void CCNode::pauseSchedulerAndActions()
{
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

// Runs the script's handler first and then the components. A subclass with its own update has to
// call this one if both are to keep working.
void CCNode::update(float fDelta)
{
    if (m_nUpdateScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeSchedule(m_nUpdateScriptHandler, fDelta, this);
        }
    }
    if (m_pComponentContainer && !m_pComponentContainer->isEmpty()) {
        m_pComponentContainer->visit(fDelta);
    }
}

// ------------------------------------------------------------ transforms

void CCNode::updateTransform()
{
    // The node does nothing for itself here and only hands the call down; a subclass that
    // overrides it must pass it on for its children to be reached.
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* child;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<CCNode*>(child)->updateTransform();
        }
    }
}

CCAffineTransform CCNode::nodeToParentTransform(void)
{
    return refreshParentTransform();
}

void CCNode::setAdditionalTransform(const CCAffineTransform& additionalTransform)
{
    // Kept until replaced: every later recomputation applies it, and the
    // cached inverse is recomputed with it. The identity ends it.
    m_sAdditionalTransform = additionalTransform;
    // Despite its name the flag stays set after use: it tells whether there is an additional
    // transform to apply, and is false for the identity.
    m_bAdditionalTransformDirty = !CCAffineTransformEqualToTransform(additionalTransform, CCAffineTransformIdentity);
    markTransformDirty();
}

CCAffineTransform CCNode::parentToNodeTransform(void)
{
    // The inverse has a flag of its own and is worked out only when asked for, so nodes that never
    // convert points do not pay for it.
    if (m_bInverseDirty) {
        m_sInverse = CCAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

// Concatenation applies the left matrix first, so the walk goes from the node outwards to the
// root. With plain shifts, a node at (10, 0) in a parent at (100, 50) maps its origin to (110,
// 50). The camera acts on the matrix stack and has no part in this.
CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* p = m_pParent; p != nullptr; p = p->getParent()) {
        t = CCAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

// Not cached, because any ancestor may have moved: each call walks up to the root and inverts. To
// convert many points, fetch the matrix once and apply it to each.
CCAffineTransform CCNode::worldToNodeTransform(void)
{
    return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// Measures from the anchor point instead of the lower left corner: with an anchor at (50, 20) in
// points, a world point that falls on (60, 25) in the node comes back as (10, 5).
CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

// Undoes convertToNodeSpaceAR, so the anchor is added before the conversion: (10, 5) becomes (60,
// 25) in the node and then goes to world space.
CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

// ------------------------------------------------------------ components

CCComponent* CCNode::getComponent(const char* pName) const
{
    return m_pComponentContainer->get(pName);
}

bool CCNode::addComponent(CCComponent* pComponent)
{
    return m_pComponentContainer->add(pComponent);
}

bool CCNode::removeComponent(const char* pName)
{
    return m_pComponentContainer->remove(pName);
}

bool CCNode::removeComponent(CCComponent* pComponent)
{
    return m_pComponentContainer->remove(pComponent);
}

// Once the node has held components, its update ran them: with none left,
// the update ends too.
void CCNode::removeAllComponents()
{
    if (m_pComponentContainer->removeAll()) {
        unscheduleUpdate();
    }
}

// ============================================================ CCNodeRGBA

CCNodeRGBA::CCNodeRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(ccWHITE)
    , _realColor(ccWHITE)
    , _cascadeColorEnabled(false)
    , _cascadeOpacityEnabled(false)
{
}

CCNodeRGBA::~CCNodeRGBA() {}

// Puts back full opacity and white with no handing down. Nothing is reset if the base class fails.
bool CCNodeRGBA::init()
{
    if (CCNode::init()) {
        _displayedOpacity = _realOpacity = 255;
        _displayedColor = _realColor = ccWHITE;
        _cascadeOpacityEnabled = _cascadeColorEnabled = false;
        return true;
    }
    return false;
}

CCNodeRGBA* CCNodeRGBA::create(void)
{
    CCNodeRGBA* pRet = new CCNodeRGBA();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

// The node's own value as it was set; what is left after the parent's share is in
// getDisplayedOpacity.
GLubyte CCNodeRGBA::getOpacity(void)
{
    return _realOpacity;
}

GLubyte CCNodeRGBA::getDisplayedOpacity(void)
{
    return _displayedOpacity;
}

void CCNodeRGBA::setOpacity(GLubyte opacity)
{
    // Without cascading the node shows its own value and ignores the parent. With it, the call
    // below replaces the shown value by one mixed with the parent's and passes it on.
    _displayedOpacity = _realOpacity = opacity;

    if (_cascadeOpacityEnabled) {
        updateDisplayedOpacity(CCRGBACascade::inheritedOpacity(m_pParent));
    }
}

void CCNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // Always starts from the real opacity, which is left unchanged, so repeated calls from the
    // parent do not fade the node further each time.
    _displayedOpacity = CCRGBACascade::tint(_realOpacity, parentOpacity);

    // Handing down stops at the first node with the flag off: that node is still tinted by its
    // parent, but its children hear nothing.
    if (_cascadeOpacityEnabled) {
        CCRGBACascade::passOpacityToChildren(m_pChildren, _displayedOpacity);
    }
}

bool CCNodeRGBA::isCascadeOpacityEnabled(void)
{
    return _cascadeOpacityEnabled;
}

// Changes the flag only. The values on show stay until the next setOpacity or an update from the
// parent.
void CCNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCNodeRGBA::getColor(void)
{
    return _realColor;
}

const ccColor3B& CCNodeRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCNodeRGBA::setColor(const ccColor3B& color)
{
    // Follows the same path as setOpacity, with a flag of its own, so colour can be handed down
    // while opacity is not, and the reverse.
    _displayedColor = _realColor = color;

    if (_cascadeColorEnabled) {
        updateDisplayedColor(CCRGBACascade::inheritedColor(m_pParent));
    }
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    // As with opacity, the mix starts from the real colour, so the tint does not build up over
    // repeated calls.
    _displayedColor = CCRGBACascade::tint(_realColor, parentColor);

    if (_cascadeColorEnabled) {
        CCRGBACascade::passColorToChildren(m_pChildren, _displayedColor);
    }
}

bool CCNodeRGBA::isCascadeColorEnabled(void)
{
    return _cascadeColorEnabled;
}

// Does not recolour anything by itself; calling setColor afterwards brings the children into line.
void CCNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

}  // namespace basalt
