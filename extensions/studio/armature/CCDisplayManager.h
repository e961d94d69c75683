#pragma once
// The displays of one bone, one per display description, of which at most
// one is shown. Changing the display only changes which node is current;
// hidden displays keep their nodes (a nested armature keeps its state).

#include "basalt/base/CCArray.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "extensions/studio/armature/CCDecorativeDisplay.h"

namespace basalt {
class CCNode;
namespace extension {

class CCBone;
class CCBoneData;

class CCDisplayManager : public CCObject
{
public:
    CCDisplayManager();
    ~CCDisplayManager() override;
    CCDisplayManager(const CCDisplayManager&) = delete;
    CCDisplayManager& operator=(const CCDisplayManager&) = delete;

    bool init(CCBone* bone);

    virtual void initDisplayList(CCBoneData* boneData);
    virtual void setCurrentDecorativeDisplay(CCDecorativeDisplay* display);
    virtual CCDecorativeDisplay* getCurrentDecorativeDisplay() { return m_pCurrentDecoDisplay; }
    // Null for an index outside the display list.
    virtual CCDecorativeDisplay* getDecorativeDisplayByIndex(int index);
    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_bVisible; }
    virtual bool containsPoint(const CCPoint& point);
    virtual bool containsPoint(float x, float y);
    virtual bool isForceChangeDisplay() { return m_bForceChangeDisplay; }
    virtual void setForceChangeDisplay(bool force) { m_bForceChangeDisplay = force; }

    // A negative index shows nothing.
    void changeDisplayWithIndex(int index, bool force);
    CCNode* getDisplayRenderNode() { return m_pDisplayRenderNode; }
    int getDisplayRenderNodeType() { return m_eDisplayType; }
    int getCurrentDisplayIndex() const { return m_iCurrentDisplayIndex; }
    CCArray* getDecorativeDisplayList() { return m_pDecoDisplayList; }
    CCRect getBoundingBox();

private:
    CCArray* m_pDecoDisplayList;
    CCNode* m_pDisplayRenderNode;
    int m_eDisplayType;
    CCDecorativeDisplay* m_pCurrentDecoDisplay;
    int m_iCurrentDisplayIndex;
    bool m_bForceChangeDisplay;
    bool m_bVisible;
    CCBone* m_pBone;
};

}  // namespace extension
}  // namespace basalt
