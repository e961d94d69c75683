#pragma once
// A bone's key-frame interpolator: blends the bone from its current pose into
// its track of the movement being played, then interpolates between the key
// frames around the played frame, switching displays and raising frame
// events as key frames are reached. Everything it computes goes into the
// bone's tween data.

#include "extensions/studio/armature/CCProcessBase.h"

namespace basalt {
namespace extension {

class CCArmatureAnimation;
class CCBone;
class CCFrameData;
class CCMovementBoneData;

class CCTween : public CCProcessBase
{
public:
    static CCTween* create(CCBone* bone);

    CCTween();
    ~CCTween() override;
    CCTween(const CCTween&) = delete;
    CCTween& operator=(const CCTween&) = delete;

    virtual bool init(CCBone* bone);
    virtual void play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    using CCProcessBase::play;
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    void updateHandler() override;

    // The eased fraction within the segment of the played frame.
    virtual float updateFrameData(float currentPercent);
    virtual void setBetween(CCFrameData* from, CCFrameData* to, bool limit);
    // target null means the bone's tween data.
    virtual CCFrameData* tweenNodeTo(float percent, CCFrameData* target);
    virtual void tweenColorTo(float percent, CCFrameData* target);
    virtual void arriveKeyFrame(CCFrameData* keyFrameData);

    virtual CCMovementBoneData* getMovementBoneData() { return m_pMovementBoneData; }
    virtual void setMovementBoneData(CCMovementBoneData* data) { m_pMovementBoneData = data; }

    void setAnimation(CCArmatureAnimation* animation) { m_pAnimation = animation; }
    CCArmatureAnimation* getAnimation() { return m_pAnimation; }
    CCBone* getBone() { return m_pBone; }

protected:
    CCMovementBoneData* m_pMovementBoneData;
    CCFrameData* m_pTweenData;
    CCFrameData* m_pFrom;
    CCFrameData* m_pBetween;
    CCBone* m_pBone;
    int m_eFrameTweenEasing;
    int m_iBetweenDuration;
    int m_iTotalDuration;
    int m_iFromIndex;
    int m_iToIndex;
    CCArmatureAnimation* m_pAnimation;
    bool m_bPassLastFrame;

private:
    void resetSegment();
};

}  // namespace extension
}  // namespace basalt
