#pragma once
// One bone of an armature: its rest description, the frame values its tween
// writes every frame, and the displays it can show. Each frame it combines
// its tween values, its own node transform and its parent's world values
// into a transform in armature space, refreshes its display and then
// updates its child bones.

#include <string>

#include "basalt/base/CCAffineTransform.h"
#include "basalt/base/CCArray.h"
#include "basalt/nodes/CCNode.h"

namespace basalt {
namespace extension {

class CCArmature;
class CCBaseData;
class CCBoneData;
class CCDisplayManager;
class CCFrameData;
class CCTween;

class CCBone : public CCNodeRGBA
{
public:
    static CCBone* create();
    static CCBone* create(const char* name);

    CCBone();
    ~CCBone() override;
    CCBone(const CCBone&) = delete;
    CCBone& operator=(const CCBone&) = delete;

    bool init() override;
    virtual bool init(const char* name);

    void update(float dt) override;
    void setZOrder(int zOrder) override;
    CCAffineTransform nodeToWorldTransform() override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;

    virtual void setTransformDirty(bool dirty) { m_bTransformDirty = dirty; }
    virtual bool isTransformDirty() { return m_bTransformDirty; }
    virtual void setBlendFunc(const ccBlendFunc& blendFunc);
    virtual ccBlendFunc getBlendFunc() { return m_sBlendFunc; }
    virtual void setBlendDirty(bool dirty) { m_bBlendDirty = dirty; }
    virtual bool isBlendDirty() { return m_bBlendDirty; }
    virtual CCAffineTransform getNodeToArmatureTransform() const { return m_tWorldTransform; }
    virtual CCArray* getColliderBodyList();
    virtual CCBoneData* getBoneData() { return m_pBoneData; }
    virtual void setBoneData(CCBoneData* boneData);
    virtual CCArmature* getArmature() { return m_pArmature; }
    virtual void setArmature(CCArmature* armature);
    virtual CCArmature* getChildArmature() { return m_pChildArmature; }
    virtual void setChildArmature(CCArmature* armature);
    virtual CCDisplayManager* getDisplayManager() { return m_pDisplayManager; }
    virtual void setDisplayManager(CCDisplayManager* manager) { m_pDisplayManager = manager; }
    virtual bool isIgnoreMovementBoneData() { return m_bIgnoreMovementBoneData; }
    virtual void setIgnoreMovementBoneData(bool ignore) { m_bIgnoreMovementBoneData = ignore; }
    virtual void applyParentTransform(CCBone* parent);
    virtual CCFrameData* getTweenData() { return m_pTweenData; }
    virtual std::string getName() const { return m_strName; }
    virtual void setName(const std::string& name) { m_strName = name; }
    virtual CCBaseData* getWorldInfo() { return m_pWorldInfo; }

    void updateColor();
    void updateZOrder();
    void addChildBone(CCBone* child);
    void removeChildBone(CCBone* bone, bool recursion);
    void removeFromParentBone(bool recursion);
    void setParentBone(CCBone* parent) { m_pParentBone = parent; }
    CCBone* getParentBone() { return m_pParentBone; }
    // The child bones, in order of addition; null before the first.
    CCArray* getChildrenBone() { return m_pChildrenBone; }
    CCTween* getTween() { return m_pTween; }
    CCNode* getDisplayRenderNode();
    int getDisplayRenderNodeType();
    void changeDisplayWithIndex(int index, bool force);

protected:
    CCBoneData* m_pBoneData;
    CCArmature* m_pArmature;
    CCArmature* m_pChildArmature;
    CCDisplayManager* m_pDisplayManager;
    bool m_bIgnoreMovementBoneData;
    CCTween* m_pTween;
    CCFrameData* m_pTweenData;
    std::string m_strName;
    CCBone* m_pParentBone;
    bool m_bBoneTransformDirty;
    bool m_bTransformDirty;
    CCAffineTransform m_tWorldTransform;
    CCBaseData* m_pWorldInfo;
    CCBone* m_pArmatureParentBone;
    float m_fDataVersion;
    ccBlendFunc m_sBlendFunc;
    bool m_bBlendDirty;
    // Child bones live in their own list rather than the node child list:
    // their node parent is the armature, and the node machinery (cleanup,
    // enter and exit, destruction) must not reach them through the bone.
    CCArray* m_pChildrenBone;
};

}  // namespace extension
}  // namespace basalt
