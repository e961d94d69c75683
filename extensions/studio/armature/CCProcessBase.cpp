/*
 * Advances a pass of m_iNextFrameIndex frames by elapsed time, stores the position as
 * m_fCurrentPercent and then calls updateHandler, where a subclass may rewrite the percent, the
 * pass length and the loop type. The control methods only set the state that update reads. A
 * subclass must set a raw duration above zero, or update returns without advancing.
 */
#include "extensions/studio/armature/CCProcessBase.h"

#include <cmath>

#include "extensions/studio/armature/CCDataReaderHelper.h"

namespace basalt {
namespace extension {

// Starts complete and paused, so update does nothing until play clears both flags. A frame lasts
// 1/60 second at scale 1.
CCProcessBase::CCProcessBase()
    : m_fProcessScale(1.0f)
    , m_bIsPause(true)
    , m_bIsComplete(true)
    , m_bIsPlaying(false)
    , m_fCurrentPercent(0.0f)
    , m_iRawDuration(0)
    , m_eLoopType(kLoopInitial)
    , m_eTweenEasing(0)
    , m_iDurationTween(0)
    , m_fCurrentFrame(0.0f)
    , m_iCurFrameIndex(0)
    , m_iNextFrameIndex(0)
    , m_fAnimationInternal(1.0f / 60.0f)
{
}

CCProcessBase::~CCProcessBase() {}

void CCProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing)
{
    (void)durationTween;
    (void)loop;
    // The loop type is not touched here; a subclass sets it after calling this, as CCTween::play
    // does.
    m_bIsComplete = false;
    m_bIsPause = false;
    m_bIsPlaying = true;
    m_fCurrentFrame = 0;
    m_iNextFrameIndex = durationTo;
    m_eTweenEasing = tweenEasing;
}

void CCProcessBase::pause()
{
    m_bIsPause = true;
    m_bIsPlaying = false;
}

void CCProcessBase::resume()
{
    m_bIsPause = false;
    m_bIsPlaying = true;
}

void CCProcessBase::stop()
{
    // Resume does not clear this flag, so a stopped process needs a new play.
    m_bIsComplete = true;
    m_bIsPlaying = false;
}

void CCProcessBase::update(float dt)
{
    if (m_bIsComplete || m_bIsPause || m_iRawDuration <= 0 || dt > 1.0f) return;

    // A pass of no frames ends at once, which also avoids dividing by zero below.
    if (m_iNextFrameIndex <= 0) {
        m_fCurrentPercent = 1;
        m_fCurrentFrame = 0;
    } else {
        // At scale 1, a dt of 0.05 s adds 3 frames: from frame 8 of 10 the position becomes 11,
        // the percent 1.1 and the wrapped frame 1.
        m_fCurrentFrame += m_fProcessScale * (dt / m_fAnimationInternal);
        // Taken before wrapping: 1 or more exactly when the pass has ended.
        m_fCurrentPercent = m_fCurrentFrame / (float)m_iNextFrameIndex;
        m_fCurrentFrame = fmodf(m_fCurrentFrame, (float)m_iNextFrameIndex);
    }
    updateHandler();
}

void CCProcessBase::gotoFrame(int frameIndex)
{
    // A jump skips the blend-in.
    if (m_eLoopType == kLoopBlendOnce)
        m_eLoopType = kLoopOnce;
    else if (m_eLoopType == kLoopBlendToLoop)
        m_eLoopType = kLoopLooping;
    m_iCurFrameIndex = frameIndex;
    m_iNextFrameIndex = m_iDurationTween;
}

int CCProcessBase::getCurrentFrameIndex()
{
    // Past the int range at any speed a file or the caller sets: held at its ends.
    m_iCurFrameIndex = armatureClampToInt((double)(m_iRawDuration - 1) * m_fCurrentPercent);
    return m_iCurFrameIndex;
}

}  // namespace extension
}  // namespace basalt
