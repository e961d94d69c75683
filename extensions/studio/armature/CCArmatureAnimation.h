#pragma once
// Plays the movements of one armature: hands every bone its track of the
// movement, keeps the movement-level clock, decides when a movement starts,
// loops and completes, plays lists of movements one after another, and
// delivers movement and frame events to the registered callbacks after all
// bones have advanced.

#include <deque>
#include <string>
#include <vector>

#include "basalt/base/CCArray.h"
#include "extensions/studio/armature/CCProcessBase.h"

namespace basalt {
namespace extension {

class CCAnimationData;
class CCArmature;
class CCBone;
class CCMovementData;
class CCTween;

enum CCMovementEventKind {
    kMovementStart = 0,
    kMovementComplete = 1,
    kMovementLoopComplete = 2,
};

typedef void (CCObject::*SEL_MovementEventCallFunc)(CCArmature*, int, const char*);
typedef void (CCObject::*SEL_FrameEventCallFunc)(CCBone*, const char*, int, int);
#define movementEvent_selector(_SELECTOR) static_cast<::basalt::extension::SEL_MovementEventCallFunc>(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) static_cast<::basalt::extension::SEL_FrameEventCallFunc>(&_SELECTOR)

struct CCMovementEvent
{
    CCArmature* armature;
    int kind;
    std::string movementName;
};

// A queued frame event holds a reference to its bone until it is delivered
// or dropped.
struct CCFrameEvent
{
    CCBone* bone;
    std::string eventName;
    int keyFrameIndex;
    int currentFrameIndex;
};

class CCArmatureAnimation : public CCProcessBase
{
public:
    CCArmatureAnimation();
    ~CCArmatureAnimation() override;
    CCArmatureAnimation(const CCArmatureAnimation&) = delete;
    CCArmatureAnimation& operator=(const CCArmatureAnimation&) = delete;

    virtual bool init(CCArmature* armature);
    virtual void setAnimationScale(float scale) { setSpeedScale(scale); }
    virtual float getAnimationScale() const { return m_fSpeedScale; }
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return m_fSpeedScale; }
    virtual void setAnimationInternal(float) {}

    // -1 (and kEaseUnset for the easing) takes the movement's own value. A
    // name the animation data does not hold is refused.
    virtual void play(const char* animationName, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = 10000);
    using CCProcessBase::play;
    virtual void playByIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                             int tweenEasing = 10000);
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                               int tweenEasing = 10000);
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    virtual void playWithArray(CCArray* movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexArray(CCArray* movementIndexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual CCObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(CCObject* userObject);
    virtual CCAnimationData* getAnimationData() { return m_pAnimationData; }
    virtual void setAnimationData(CCAnimationData* data);

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;
    void updateHandler() override;

    bool isIgnoreFrameEvent() const { return m_bIgnoreFrameEvent; }
    void setMovementEventCallback(CCObject* target, SEL_MovementEventCallFunc callFunc);
    void setFrameEventCallback(CCObject* target, SEL_FrameEventCallFunc callFunc);
    void movementEvent(CCArmature* armature, int kind, const char* movementName);
    void frameEvent(CCBone* bone, const char* frameEventName, int originFrameIndex, int currentFrameIndex);

    std::string getCurrentMovementID() const { return m_strMovementID; }
    CCMovementData* getMovementData() { return m_pMovementData; }
    int getMovementCount() const;
    CCArray* getTweenList() { return m_pTweenList; }
    // A bone leaving the armature takes its tween out of the current movement.
    void forgetTween(CCTween* tween);

protected:
    void updateMovementList();

    CCAnimationData* m_pAnimationData;
    float m_fSpeedScale;
    CCMovementData* m_pMovementData;
    CCArmature* m_pArmature;
    std::string m_strMovementID;
    CCArray* m_pTweenList;
    bool m_bIgnoreFrameEvent;
    std::deque<CCFrameEvent> m_sFrameEventQueue;
    std::deque<CCMovementEvent> m_sMovementEventQueue;
    std::vector<std::string> m_sMovementList;
    bool m_bOnMovementList;
    bool m_bMovementListLoop;
    unsigned int m_uMovementIndex;
    int m_iMovementListDurationTo;
    CCObject* m_pUserObject;
    CCObject* m_sMovementEventTarget;
    SEL_MovementEventCallFunc m_sMovementEventCallFunc;
    CCObject* m_sFrameEventTarget;
    SEL_FrameEventCallFunc m_sFrameEventCallFunc;
};

}  // namespace extension
}  // namespace basalt
