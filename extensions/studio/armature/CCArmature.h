#pragma once
// The scene-graph node that shows one skeleton. Created by name from the
// shared armature data, it builds one bone per bone description (parents
// first), owns the animation that moves them, and draws the bones' displays
// itself: skin quads go into one shared atlas per texture, and each atlas is
// drawn in as few calls as texture and blend changes allow. As the display
// of another armature's bone it shares that armature's atlases.

#include <functional>
#include <string>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCProtocols.h"
// Complete, so that a caller can drive getAnimation() with this header alone.
#include "extensions/studio/armature/CCArmatureAnimation.h"

namespace basalt {
class CCTexture2D;
class CCTextureAtlas;
namespace extension {

class CCArmatureData;
class CCBone;

class CCArmature : public CCNodeRGBA, public CCBlendProtocol
{
public:
    static CCArmature* create();
    static CCArmature* create(const char* name);
    static CCArmature* create(const char* name, CCBone* parentBone);

    CCArmature();
    ~CCArmature() override;
    CCArmature(const CCArmature&) = delete;
    CCArmature& operator=(const CCArmature&) = delete;

    bool init() override;
    virtual bool init(const char* name);
    virtual bool initWithParentBone(const char* name, CCBone* parentBone);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;
    CCRect boundingBox() override;
    CCAffineTransform nodeToParentTransform() override;

    virtual void addBone(CCBone* bone, const char* parentName);
    virtual CCBone* getBone(const char* name) const;
    virtual void changeBoneParent(CCBone* bone, const char* parentName);
    virtual void removeBone(CCBone* bone, bool recursion);
    virtual void updateOffsetPoint();
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }
    virtual void setAnimation(CCArmatureAnimation* animation) { m_pAnimation = animation; }
    virtual CCArmatureAnimation* getAnimation() { return m_pAnimation; }
    // The atlas of the texture's GL name, shared with an outer armature.
    virtual CCTextureAtlas* getTextureAtlasWithTexture(CCTexture2D* texture);
    virtual void drawContour();
    virtual CCArmatureData* getArmatureData() { return m_pArmatureData; }
    virtual void setArmatureData(CCArmatureData* data) { m_pArmatureData = data; }
    virtual CCNode* getBatchNode() { return m_pBatchNode; }
    // The skins then write into the batch node's atlases, in its space (or
    // into this armature's own again, for null).
    virtual void setBatchNode(CCNode* batchNode);
    virtual std::string getName() const { return m_strName; }
    virtual void setName(const std::string& name) { m_strName = name; }
    virtual CCTextureAtlas* getTextureAtlas() { return m_pAtlas; }
    virtual void setTextureAtlas(CCTextureAtlas* atlas) { m_pAtlas = atlas; }
    virtual CCBone* getParentBone() { return m_pParentBone; }
    virtual void setParentBone(CCBone* parentBone);
    virtual float getVersion() { return m_fVersion; }
    virtual void setVersion(float version) { m_fVersion = version; }
    // A nested armature also counts as moved when its outer armature moved.
    virtual bool getArmatureTransformDirty();

    CCBone* createBone(const char* name);
    CCDictionary* getBoneDic() { return m_pBoneDic; }
    CCArray* getTopBoneList() { return m_pTopBoneList; }
    const CCPoint& getOffsetPoint() const { return m_pOffsetPoint; }

protected:
    CCArmatureData* m_pArmatureData;
    CCNode* m_pBatchNode;
    std::string m_strName;
    CCTextureAtlas* m_pAtlas;
    CCBone* m_pParentBone;
    float m_fVersion;
    bool m_bArmatureTransformDirty;
    CCDictionary* m_pBoneDic;
    CCArray* m_pTopBoneList;
    ccBlendFunc m_sBlendFunc;
    CCPoint m_pOffsetPoint;
    CCArmatureAnimation* m_pAnimation;
    CCDictionary* m_pTextureAtlasDic;

private:
    // Points every skin (nested armatures' too) at the atlas that now takes
    // its quads, and recomputes its transform.
    void refreshSkins();
    // fn on the node of every display of every bone, shown or not.
    void forEachDisplayNode(const std::function<void(CCNode*)>& fn);
    void visitInArmatureSpace(CCNode* node);
    void flush();
    void drawSetup();
};

}  // namespace extension
}  // namespace basalt
