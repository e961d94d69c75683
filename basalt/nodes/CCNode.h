#pragma once
// The scene-graph node: the base of everything that is placed, drawn or
// animated. A node owns an ordered list of children, knows its parent,
// carries a cached local transform, a z order among its siblings, a tag,
// user data and a shader program, and reaches the director's scheduler and
// action manager on behalf of itself.

#include "basalt/base/CCAffineTransform.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCActionManager.h"
#include "basalt/nodes/CCProtocols.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/script/CCScriptSupport.h"
#include "basalt/shaders/ccGLStateCache.h"

namespace basalt {

class CCCamera;
class CCGridBase;
class CCGLProgram;
class CCAction;
class CCComponent;
class CCComponentContainer;

enum {
    kCCNodeTagInvalid = -1,
};

// Node events handed to an installed script engine.
enum {
    kCCNodeOnEnter,
    kCCNodeOnExit,
    kCCNodeOnEnterTransitionDidFinish,
    kCCNodeOnExitTransitionDidStart,
    kCCNodeOnCleanup
};

class CCNode : public CCObject
{
public:
    CCNode(void);
    ~CCNode(void) override;

    virtual bool init();
    static CCNode* create(void);

    // ---------------------------------------------------------- z order
    // Stores the value and asks the parent to re-sort this node.
    virtual void setZOrder(int zOrder);
    // Stores the value only.
    virtual void setZOrderValue(int z);
    virtual int getZOrder();
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();

    // ------------------------------------------------ transform inputs
    virtual void setScaleX(float fScaleX);
    virtual float getScaleX();
    virtual void setScaleY(float fScaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    // Scale x; nothing checks that it equals scale y.
    virtual float getScale();
    virtual void setScale(float fScaleX, float fScaleY);
    // Inline, so that a subclass's override can run it without a call.
    virtual void setPosition(const CCPoint& position)
    {
        m_obPosition = position;
        markTransformDirty();
    }
    virtual const CCPoint& getPosition();
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX(void);
    virtual void setPositionY(float y);
    virtual float getPositionY(void);
    virtual void setSkewX(float fSkewX);
    virtual float getSkewX();
    virtual void setSkewY(float fSkewY);
    virtual float getSkewY();
    virtual void setAnchorPoint(const CCPoint& anchorPoint);
    virtual const CCPoint& getAnchorPoint();
    virtual const CCPoint& getAnchorPointInPoints();
    virtual void setContentSize(const CCSize& contentSize);
    virtual const CCSize& getContentSize() const;
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    // Degrees, clockwise; sets both rotation angles.
    virtual void setRotation(float fRotation)
    {
        m_fRotationX = m_fRotationY = fRotation;
        markTransformDirty();
    }
    virtual float getRotation();
    virtual void setRotationX(float fRotaionX);
    virtual float getRotationX();
    virtual void setRotationY(float fRotationY);
    virtual float getRotationY();
    virtual void setOrderOfArrival(unsigned int uOrderOfArrival);
    virtual unsigned int getOrderOfArrival();
    virtual void setGLServerState(ccGLServerState glServerState);
    virtual ccGLServerState getGLServerState();
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // ---------------------------------------------------------- children
    virtual void addChild(CCNode* child);
    virtual void addChild(CCNode* child, int zOrder);
    // The child must not be NULL and must not have a parent.
    virtual void addChild(CCNode* child, int zOrder, int tag);
    virtual CCNode* getChildByTag(int tag);
    virtual CCArray* getChildren();
    virtual unsigned int getChildrenCount(void) const;
    virtual void setParent(CCNode* parent);
    virtual CCNode* getParent();
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(CCNode* child);
    virtual void removeChild(CCNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Stamps a new arrival and the z order; the array is sorted at the next visit.
    virtual void reorderChild(CCNode* child, int zOrder);
    virtual void sortAllChildren();

    // ----------------------------------------------------------- hooks
    virtual CCGridBase* getGrid();
    virtual void setGrid(CCGridBase* pGrid);
    virtual int getTag() const;
    virtual void setTag(int nTag);
    virtual void* getUserData();
    virtual void setUserData(void* pUserData);
    virtual CCObject* getUserObject();
    virtual void setUserObject(CCObject* pUserObject);
    virtual CCGLProgram* getShaderProgram();
    virtual void setShaderProgram(CCGLProgram* pShaderProgram);
    // Creates the node's camera on first call.
    virtual CCCamera* getCamera();
    virtual bool isRunning();
    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler(void);
    int getScriptHandler() { return m_nScriptHandler; }

    // ------------------------------------------------------- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and timers, then its children's.
    virtual void cleanup(void);

    // ---------------------------------------------------------- drawing
    // Draws this node alone; nothing in the base class.
    virtual void draw(void);
    // Draws the subtree in z order.
    virtual void visit(void);
    virtual CCRect boundingBox(void);

    // ---------------------------------------------------------- actions
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCActionManager* getActionManager();
    CCAction* runAction(CCAction* action);
    void stopAllActions(void);
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions(void);

    // ------------------------------------------------------- scheduling
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCScheduler* getScheduler();
    void scheduleUpdate(void);
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate(void);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void schedule(SEL_SCHEDULE selector);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors(void);
    void resumeSchedulerAndActions(void);
    void pauseSchedulerAndActions(void);
    void update(float delta) override;

    // -------------------------------------------------------- transforms
    virtual void updateTransform(void);
    // Node space to parent space, cached until an input changes.
    virtual CCAffineTransform nodeToParentTransform(void);
    virtual CCAffineTransform parentToNodeTransform(void);
    virtual CCAffineTransform nodeToWorldTransform(void);
    virtual CCAffineTransform worldToNodeTransform(void);

    // ------------------------------------------------------- components
    virtual bool addComponent(CCComponent* pComponent);
    virtual bool removeComponent(const char* pName);
    virtual bool removeComponent(CCComponent* pComponent);
    virtual void removeAllComponents();
    CCComponent* getComponent(const char* pName) const;

    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);

    // Multiplies this node's transform onto the model-view matrix (and
    // applies its camera).
    void transform(void);
    // Applies the transforms of every ancestor, root first.
    void transformAncestors(void);
    // An extra transform concatenated after the node's own one.
    void setAdditionalTransform(const CCAffineTransform& additionalTransform);

    static unsigned int globalOrderOfArrival();

private:
    void childrenAlloc(void);
    void insertChild(CCNode* child, int z);
    void detachChild(CCNode* child, bool doCleanup);
    void markTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }
    // Has the script engine drop the update handler, and clears it.
    void removeUpdateScriptHandler();

protected:
    // What nodeToParentTransform() computes, without the virtual call and
    // the copy: a batch node updating thousands of plain sprites a frame
    // runs it inline (defined in CCNodeTransform.h, which a caller
    // includes). originOffset moves the node's origin within its own scaled
    // and rotated space, ahead of the anchor (an armature's bounding box
    // does); a plain node has none.
    inline const CCAffineTransform& refreshParentTransform(const CCPoint& originOffset = CCPointZero);

    // True when `child` may be added below this node. A null child, a node
    // that already has a parent, the node itself or one of its ancestors is
    // refused with one log line naming `who` (the caller): any of them would
    // list a node twice in the tree or make it a cycle. Subclasses check this
    // before their own bookkeeping.
    bool acceptsChild(CCNode* child, const char* who) const;

    // Orders nodes by z order, ties by order of arrival; stable, n log n at
    // worst, and cheap on nearly sorted arrays (ccStableSort). Shared by
    // every node that sorts its children.
    static void sortByZOrderAndArrival(CCArray* nodes);

    // What a moving node touches every frame comes first, through
    // m_pParent, in about a hundred bytes: scenes of thousands of sprites
    // are bound by the memory traffic of their per-frame updates.
    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fVertexZ;
    CCPoint m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bAdditionalTransformDirty;  // an additional transform is in use
    bool m_bVisible;
    bool m_bIgnoreAnchorPointForPosition;
    bool m_bReorderChildDirty;
    CCPoint m_obAnchorPointInPoints;
    CCAffineTransform m_sTransform;
    CCArray* m_pChildren;
    CCNode* m_pParent;
    CCPoint m_obAnchorPoint;
    CCSize m_obContentSize;
    CCAffineTransform m_sAdditionalTransform;
    CCAffineTransform m_sInverse;
    CCCamera* m_pCamera;
    CCGridBase* m_pGrid;
    int m_nZOrder;
    int m_nTag;
    void* m_pUserData;
    CCObject* m_pUserObject;
    CCGLProgram* m_pShaderProgram;
    ccGLServerState m_eGLServerState;
    unsigned int m_uOrderOfArrival;
    CCScheduler* m_pScheduler;
    CCActionManager* m_pActionManager;
    int m_nScriptHandler;
    // The script handler run by update(dt); 0 = none. Only an installed
    // script engine hands out handler ids, so without one it stays 0.
    int m_nUpdateScriptHandler;
    ccScriptType m_eScriptType;
    CCComponentContainer* m_pComponentContainer;
};

// A node with colour and opacity that can cascade both to its children.
class CCNodeRGBA : public CCNode, public CCRGBAProtocol
{
public:
    CCNodeRGBA();
    ~CCNodeRGBA() override;

    bool init() override;
    static CCNodeRGBA* create(void);

    GLubyte getOpacity() override;
    GLubyte getDisplayedOpacity() override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;

    const ccColor3B& getColor(void) override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;

    void setOpacityModifyRGB(bool bValue) override { (void)bValue; }
    bool isOpacityModifyRGB() override { return false; }

protected:
    GLubyte _displayedOpacity;
    GLubyte _realOpacity;
    ccColor3B _displayedColor;
    ccColor3B _realColor;
    bool _cascadeColorEnabled;
    bool _cascadeOpacityEnabled;
};

}  // namespace basalt
