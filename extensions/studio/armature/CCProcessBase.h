#pragma once
// The frame clock shared by an armature's movement player and every bone's
// key-frame interpolator: elapsed seconds become a position in frames of the
// current pass, and the subclass hears of every advance through
// updateHandler. Knows nothing of bones or key frames.

#include "basalt/base/CCObject.h"

namespace basalt {
namespace extension {

enum CCLoopState {
    kLoopSingleFrame = -4,
    kLoopBlendOnce = -3,
    kLoopBlendToLoop = -2,
    kLoopLooping = 0,
    kLoopInitial = 1,
    kLoopOnce = 2,
};

class CCProcessBase : public CCObject
{
public:
    CCProcessBase();
    ~CCProcessBase() override;

    // The first pass is a blend-in of durationTo frames; durationTween and
    // loop are for the subclasses.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual int getCurrentFrameIndex();
    virtual void gotoFrame(int frameIndex);
    virtual void updateHandler() {}

    // A hitch of more than a second is skipped, not caught up.
    void update(float dt) override;

    virtual float getProcessScale() { return m_fProcessScale; }
    virtual void setProcessScale(float v) { m_fProcessScale = v; }
    virtual bool isPause() { return m_bIsPause; }
    virtual void setIsPause(bool v) { m_bIsPause = v; }
    virtual bool isComplete() { return m_bIsComplete; }
    virtual void setIsComplete(bool v) { m_bIsComplete = v; }
    virtual bool isPlaying() { return m_bIsPlaying; }
    virtual void setIsPlaying(bool v) { m_bIsPlaying = v; }
    virtual float getCurrentPercent() { return m_fCurrentPercent; }
    virtual void setCurrentPercent(float v) { m_fCurrentPercent = v; }
    virtual int getRawDuration() { return m_iRawDuration; }
    virtual void setRawDuration(int v) { m_iRawDuration = v; }
    virtual int getLoop() { return m_eLoopType; }
    virtual void setLoop(int v) { m_eLoopType = v; }
    virtual int getTweenEasing() { return m_eTweenEasing; }
    virtual void setTweenEasing(int v) { m_eTweenEasing = v; }

    float getCurrentFrame() const { return m_fCurrentFrame; }
    int getNextFrameIndex() const { return m_iNextFrameIndex; }
    int getDurationTween() const { return m_iDurationTween; }

protected:
    float m_fProcessScale;
    bool m_bIsPause;
    bool m_bIsComplete;
    bool m_bIsPlaying;
    float m_fCurrentPercent;
    int m_iRawDuration;
    int m_eLoopType;
    int m_eTweenEasing;
    int m_iDurationTween;
    float m_fCurrentFrame;
    int m_iCurFrameIndex;
    int m_iNextFrameIndex;
    float m_fAnimationInternal;
};

}  // namespace extension
}  // namespace basalt
