#pragma once
// One track of a UI action: the key frames of one widget, found in the
// layout by its action tag. The frames become one engine action that plays
// every property of the track at once; the track can also put its widget in
// the state of any time point.

#include "basalt/actions/CCActionInterval.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCObject.h"
#include "extensions/studio/CCActionFrame.h"
#include "extensions/studio/DictionaryHelper.h"

namespace basalt {
class CCNode;
namespace extension {

class CsbLoader;
struct CsbNode;

class ActionNode : public CCObject
{
public:
    // Frame records a track may hold. The editor keys at most one frame a
    // unit of time and real tracks hold tens; this is over four minutes
    // keyed at every frame of 60 a second. Each record makes up to five
    // frames and their actions.
    static constexpr int kMaxTrackFrames = 16384;

    ActionNode();
    ~ActionNode() override;

    // Puts the target in the state of the given time (seconds). True when a
    // frame kind has a frame at or after the time.
    virtual bool updateToTime(float time);
    virtual void playAction();
    virtual void stopAction();
    // One track object of a layout's JSON animation; the target is looked up
    // in the tree under root. A track of more than kMaxTrackFrames frame
    // records is left empty (isLeftEmpty), for the caller, who knows the
    // file, to say so.
    virtual void initWithDictionary(const rapidjson::Value& dic, CCObject* root);
    // Whether the last initWithDictionary left the track empty for holding
    // more than kMaxTrackFrames frame records.
    bool isLeftEmpty() const { return m_bLeftEmpty; }
    // A ".csb" node counts its children in a byte: its tracks stay far
    // below the bound.
    virtual void initWithBinary(CsbLoader* loader, CsbNode* node, CCObject* root);
    virtual bool isActionDone();
    virtual CCNode* getTargetNode();
    // Builds the spawn of the frame sequences anew; null without a target
    // or frames.
    virtual CCSpawn* rebuildAction();
    virtual void runOnTarget();
    virtual void findTarget(CCObject* root);
    virtual void applyFrame(float duration, float progress, ActionFrame* fromFrame, ActionFrame* toFrame);

    // Setting the unit time rebuilds the action (and drops a playing one).
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_fUnitTime; }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    // Not retained: the widget tree owns it.
    void setTarget(CCObject* node) { m_pTarget = node; }
    CCObject* getTarget() const { return m_pTarget; }

    void insertFrame(int index, ActionFrame* frame);
    void addFrame(ActionFrame* frame);
    void deleteFrame(ActionFrame* frame);
    void clearAllFrame();
    // The frames of one kind (kKeyframeMove ... kKeyframeFade), or null.
    CCArray* getFrames(int frameType) const;

    int getFirstFrameIndex();
    int getLastFrameIndex();

protected:
    float m_fUnitTime;
    int m_actionTag;
    CCSpawn* m_actionSpawn;
    CCActionInterval* m_action;
    CCObject* m_pTarget;
    CCArray* m_FrameArray;
    int m_frameArrayNum;
    bool m_bLeftEmpty = false;
};

}  // namespace extension
}  // namespace basalt
