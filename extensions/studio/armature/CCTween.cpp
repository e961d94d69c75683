/*
 * Interpolates one bone's pose along its movement track and writes it into the bone's shared tween
 * data. play sets up a blend from the current pose; afterwards each tick reaches updateHandler,
 * which switches from blend to main pass and asks updateFrameData for the segment and the eased
 * fraction within it. setBetween stores a segment as a start pose in m_pFrom and a difference in
 * m_pBetween, and tweenNodeTo combines the two. play must come before any jump or tick, since it
 * supplies the track and the durations.
 */
#include "extensions/studio/armature/CCTween.h"

#include <cmath>

#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureAnimation.h"
#include "extensions/studio/armature/CCBone.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "extensions/studio/armature/CCTransformHelp.h"
#include "extensions/studio/armature/CCTweenFunction.h"

namespace basalt {
namespace extension {

namespace {
// Armature data of this version or later stores key frames relative to the bone's rest pose; play
// compares against it.
const float kVersionCombined = 0.3f;
}

CCTween* CCTween::create(CCBone* bone)
{
    CCTween* t = new CCTween();
    if (t->init(bone)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

CCTween::CCTween()
    : m_pMovementBoneData(nullptr)
    , m_pTweenData(nullptr)
    , m_pFrom(nullptr)
    , m_pBetween(nullptr)
    , m_pBone(nullptr)
    , m_eFrameTweenEasing(kEaseLinear)
    , m_iBetweenDuration(0)
    , m_iTotalDuration(0)
    , m_iFromIndex(0)
    , m_iToIndex(0)
    , m_pAnimation(nullptr)
    , m_bPassLastFrame(false)
{
}

CCTween::~CCTween()
{
    // These two records are the only ones owned here. The tween data, bone, animation and track
    // are borrowed.
    delete m_pFrom;
    delete m_pBetween;
}

bool CCTween::init(CCBone* bone)
{
    // Freed first so that a repeated init does not leak; on the first call both are null.
    delete m_pFrom;
    delete m_pBetween;
    m_pFrom = new CCFrameData();
    m_pBetween = new CCFrameData();
    m_pBone = bone;
    // The bone must not be null. Its tween data is shared, so whatever the tween writes there is
    // what the bone reads.
    m_pTweenData = m_pBone->getTweenData();
    // A negative index counts as hidden until play supplies the first key frame's index.
    m_pTweenData->displayIndex = -1;
    // Stays null for a bone outside an armature, and updateFrameData then raises no frame events.
    m_pAnimation = m_pBone->getArmature() ? m_pBone->getArmature()->getAnimation() : nullptr;
    return true;
}

void CCTween::resetSegment()
{
    // A segment of zero length at frame 0 contains no played time, so the next updateFrameData
    // must search again, starting from the first key frame.
    m_iTotalDuration = 0;
    m_iBetweenDuration = 0;
    m_iFromIndex = 0;
    m_iToIndex = 0;
}

void CCTween::play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing)
{
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    m_eLoopType = loop ? kLoopBlendToLoop : kLoopBlendOnce;
    resetSegment();

    // Compared before setMovementBoneData replaces the old track.
    bool difMovement = movementBoneData != m_pMovementBoneData;
    setMovementBoneData(movementBoneData);
    m_iRawDuration = (int)m_pMovementBoneData->duration;

    CCFrameData* nextKeyFrame = m_pMovementBoneData->getFrameData(0);
    // Set before setBetween runs, so a blend to the first key frame finds both ends equally shown
    // or hidden and still moves. arriveKeyFrame also takes the new display from it, since the
    // blend starts from this record.
    m_pTweenData->displayIndex = nextKeyFrame->displayIndex;

    CCArmature* armature = m_pBone->getArmature();
    if (armature && armature->getArmatureData() && armature->getArmatureData()->dataVersion >= kVersionCombined) {
        // Key frames are relative to the rest pose from this version on, and
        // the bone's update added the rest pose into the tween data: take it
        // back so the blend starts from the current pose in relative terms.
        CCTransformHelp::nodeSub(*m_pTweenData, *m_pBone->getBoneData());
        // The subtraction took the rest scale away whole, while a relative scale is centred on 1.
        // A combined 2.5 over a rest scale of 2 leaves 0.5, and 1.5 after this.
        m_pTweenData->scaleX += 1;
        m_pTweenData->scaleY += 1;
    }

    // A track with one pose has nothing to play after the blend. With a durationTo of 0 even the
    // blend is dropped, since start and end are the same key frame.
    if (m_iRawDuration == 0 || m_pMovementBoneData->frameList.count() == 1) {
        m_eLoopType = kLoopSingleFrame;
        if (durationTo == 0)
            setBetween(nextKeyFrame, nextKeyFrame, true);
        else
            setBetween(m_pTweenData, nextKeyFrame, true);
        m_eFrameTweenEasing = kEaseLinear;
    } else if (m_pMovementBoneData->frameList.count() > 1) {
        // The track's scale comes from the file: the product is held in range.
        m_iDurationTween = armatureClampToInt((double)durationTween * m_pMovementBoneData->scale);
        // The track is first searched for the segment at 1 - delay, and the pose found there
        // becomes the blend's target. A delay of 0.25 aims at 0.75 of the track.
        if (loop && m_pMovementBoneData->delay != 0) {
            // A delayed looping track blends towards its pose at the delay
            // point.
            setBetween(m_pTweenData, tweenNodeTo(updateFrameData(1 - m_pMovementBoneData->delay), m_pBetween), true);
        } else if (!difMovement || durationTo == 0) {
            // Replaying the same track, or having no time to blend, snaps to the first key frame.
            setBetween(nextKeyFrame, nextKeyFrame, true);
        } else {
            setBetween(m_pTweenData, nextKeyFrame, true);
        }
    }
    // Writes the starting pose at once, so the bone has a valid pose before the first tick.
    tweenNodeTo(0, nullptr);
}

void CCTween::gotoAndPlay(int frameIndex)
{
    // Sets the frame index and the pass length that the lines below read, so it has to come first.
    CCProcessBase::gotoFrame(frameIndex);
    resetSegment();
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;
    // The last frame index is one less than the duration. Frame 5 of 11 gives 0.5, and in a pass
    // of 20 frames that is position 10.
    m_fCurrentPercent = (float)m_iCurFrameIndex / ((float)m_iRawDuration - 1);
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;
}

void CCTween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    // Comes second because gotoAndPlay clears the pause flag.
    pause();
}

void CCTween::updateHandler()
{
    // The pass has ended. The loop type decides what follows, and a finished blend moves on to the
    // main pass within this same tick.
    if (m_fCurrentPercent >= 1) {
        switch (m_eLoopType) {
        case kLoopSingleFrame:
            // The blend to the one key frame is done: the pose holds. Still
            // running, the next pass would start the blend again from the
            // pose the movement was entered from.
            m_fCurrentPercent = 1;
            m_bIsComplete = true;
            m_bIsPlaying = false;
            break;
        case kLoopBlendOnce:
            m_eLoopType = kLoopOnce;
            // Carries the blend's overshoot into the main pass. At 1.2 of a 10-frame blend, 2
            // frames are left over, which is 0.1 of a 20-frame pass. The old pass length is needed
            // here, so it is replaced only afterwards.
            m_fCurrentPercent = m_iDurationTween <= 0 ? 1
                                                      : (m_fCurrentPercent - 1) * m_iNextFrameIndex / m_iDurationTween;
            // The main pass is empty or shorter than the overshoot, so the movement is already
            // over.
            if (m_fCurrentPercent >= 1) {
                m_fCurrentPercent = 1;
                m_bIsComplete = true;
                m_bIsPlaying = false;
                break;
            }
            m_iNextFrameIndex = m_iDurationTween;
            m_fCurrentFrame = m_fCurrentPercent * m_iNextFrameIndex;
            resetSegment();
            break;
        case kLoopBlendToLoop:
            m_eLoopType = kLoopLooping;
            // At least one frame, since the length is a divisor here and in update.
            m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
            if (m_pMovementBoneData && m_pMovementBoneData->delay != 0) {
                // The blend ended on the pose at the delay point, so the loop starts from there: a
                // delay of 0.25 in a 40-frame pass starts at frame 30.
                m_fCurrentFrame = (1 - m_pMovementBoneData->delay) * (float)m_iNextFrameIndex;
                m_fCurrentPercent = m_fCurrentFrame / m_iNextFrameIndex;
            } else {
                m_fCurrentPercent = 0;
                m_fCurrentFrame = 0;
            }
            resetSegment();
            break;
        case kLoopOnce:
            // Held at exactly 1 so that the overshoot does not run past the end of the track.
            m_fCurrentPercent = 1;
            m_bIsComplete = true;
            m_bIsPlaying = false;
            break;
        default:
            m_fCurrentFrame = fmodf(m_fCurrentFrame, (float)m_iNextFrameIndex);
            // Empties the segment to force a new search but keeps the key frame indexes, so the
            // walk goes on from where it stood. resetSegment would send it back to the first key
            // frame.
            m_iTotalDuration = 0;
            m_iBetweenDuration = 0;
            break;
        }
    }

    // The blend-in follows a quarter sine.
    if (m_fCurrentPercent < 1 && m_eLoopType < kLoopLooping)
        m_fCurrentPercent = (float)std::sin((double)m_fCurrentPercent * 1.5707963267948966);

    float percent = m_fCurrentPercent;
    // Blend states are negative and use the percent directly on the segment play prepared. From
    // kLoopLooping up, the percent covers the whole track and must be turned into a fraction of
    // the current segment.
    if (m_eLoopType > kLoopLooping - 1) percent = updateFrameData(percent);

    // With an unset easing the pose is not interpolated, and the tween data stays as last written.
    if (m_eFrameTweenEasing != kEaseUnset) tweenNodeTo(percent, nullptr);
}

void CCTween::setBetween(CCFrameData* from, CCFrameData* to, bool limit)
{
    // A segment into or out of a hidden frame does not move.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        // Coming out of hiding, the bone appears at the target pose and waits there, rather than
        // sliding in from a pose nobody saw.
        m_pFrom->copy(to);
        m_pBetween->subtract(to, to, limit);
    } else if (to->displayIndex < 0 && from->displayIndex >= 0) {
        // Going into hiding, it keeps its last visible pose; the difference of a frame with itself
        // is nothing.
        m_pFrom->copy(from);
        m_pBetween->subtract(to, to, limit);
    } else {
        m_pFrom->copy(from);
        m_pBetween->subtract(from, to, limit);
    }

    if (!from->isTween) {
        m_pTweenData->copy(from);
        // The tween data is the start of later blends, and tweenNodeTo freezes a segment whose
        // start is not tweened. The flag is turned back on so that those blends move.
        m_pTweenData->isTween = true;
    }
    arriveKeyFrame(from);
}

void CCTween::arriveKeyFrame(CCFrameData* keyFrameData)
{
    if (!keyFrameData) return;
    CCDisplayManager* displayManager = m_pBone->getDisplayManager();
    // While a display is forced, the key frame's index does not replace it.
    if (!displayManager->isForceChangeDisplay())
        displayManager->changeDisplayWithIndex(keyFrameData->displayIndex, false);

    m_pTweenData->zOrder = keyFrameData->zOrder;
    m_pBone->updateZOrder();
    m_pBone->setBlendFunc(keyFrameData->blendFunc);

    // A nested armature starts the movement named by the key frame; an empty name leaves it as it
    // is.
    CCArmature* childArmature = m_pBone->getChildArmature();
    if (childArmature && !keyFrameData->movementName.empty())
        childArmature->getAnimation()->play(keyFrameData->movementName.c_str(), -1, -1, -1, kEaseUnset);
}

CCFrameData* CCTween::tweenNodeTo(float percent, CCFrameData* node)
{
    node = node ? node : m_pTweenData;
    // A key frame that is not tweened holds its pose until the next one is reached.
    if (!m_pFrom->isTween) percent = 0;
    // m_pBetween holds differences, not target values: from x = 10 with a difference of 20, a
    // percent of 0.25 gives 15.
    node->x = m_pFrom->x + percent * m_pBetween->x;
    node->y = m_pFrom->y + percent * m_pBetween->y;
    node->scaleX = m_pFrom->scaleX + percent * m_pBetween->scaleX;
    node->scaleY = m_pFrom->scaleY + percent * m_pBetween->scaleY;
    node->skewX = m_pFrom->skewX + percent * m_pBetween->skewX;
    node->skewY = m_pFrom->skewY + percent * m_pBetween->skewY;
    m_pBone->setTransformDirty(true);
    // Without colour information in the segment, the node's colours are left alone.
    if (m_pBetween->useColorInfo) tweenColorTo(percent, node);
    return node;
}

namespace {

// A channel between two key frames, held within 0..255 before it comes
// back to an int: frame data made in code may hold any int, and 2^31 - 1
// as a float is 2^31, past the int range.
int tweenChannel(int from, int between, float percent)
{
    // Computed in double so that large values do not overflow. From 200 with a difference of 100,
    // a percent of 0.8 gives 280, returned as 255.
    const double value = from + (double)percent * between;
    if (!(value > 0)) return 0;  // NaN too
    return value < 255 ? (int)value : 255;
}

}  // namespace

void CCTween::tweenColorTo(float percent, CCFrameData* node)
{
    node->a = tweenChannel(m_pFrom->a, m_pBetween->a, percent);
    node->r = tweenChannel(m_pFrom->r, m_pBetween->r, percent);
    node->g = tweenChannel(m_pFrom->g, m_pBetween->g, percent);
    node->b = tweenChannel(m_pFrom->b, m_pBetween->b, percent);
    // Called after the four channels are written, so the bone does not pick up a half-updated
    // colour.
    m_pBone->updateColor();
}

float CCTween::updateFrameData(float currentPercent)
{
    // A delayed track wraps round its end: 1.25 becomes 0.25.
    if (currentPercent > 1 && m_pMovementBoneData->delay != 0) currentPercent = fmodf(currentPercent, 1);

    // Frames count from 0, so a duration of 11 at 0.5 is frame 5.
    float playedTime = ((float)m_iRawDuration - 1) * currentPercent;

    // Outside the current segment: walk forward to the segment holding the
    // played frame, raising the event of every key frame passed on the way.
    if (playedTime < m_iTotalDuration || playedTime >= m_iTotalDuration + m_iBetweenDuration) {
        CCArray& frames = m_pMovementBoneData->frameList;
        int length = (int)frames.count();
        CCFrameData* from = nullptr;
        CCFrameData* to = nullptr;

        // Before the first key frame there is nothing to interpolate from, so its pose is held.
        if (playedTime < m_pMovementBoneData->getFrameData(0)->frameIndex) {
            from = to = m_pMovementBoneData->getFrameData(0);
            setBetween(from, to, true);
            return m_fCurrentPercent;
        }
        if (playedTime >= m_pMovementBoneData->getFrameData(length - 1)->frameIndex) {
            // The first tick beyond the last key frame still walks, so that the events up to that
            // frame are raised. Later ticks find the flag set and only hold the last pose.
            if (m_bPassLastFrame) {
                from = to = m_pMovementBoneData->getFrameData(length - 1);
                setBetween(from, to, true);
                return m_fCurrentPercent;
            }
            m_bPassLastFrame = true;
        } else {
            m_bPassLastFrame = false;
        }

        // Key frames out of order (bad data) must not spin forever: one lap
        // and a bit covers every well-formed track.
        int guard = 2 * length + 1;
        // Each step makes the old end the new start. With key frames at 0, 5 and 10 and a played
        // time of 7, a fresh walk tries 0 to 5, then stops at 5 to 10, raising the events of 0 and
        // 5.
        do {
            m_iFromIndex = m_iToIndex;
            from = m_pMovementBoneData->getFrameData(m_iFromIndex);
            m_iTotalDuration = from->frameIndex;

            m_iToIndex = m_iFromIndex + 1;
            if (m_iToIndex >= length) m_iToIndex = 0;
            to = m_pMovementBoneData->getFrameData(m_iToIndex);

            if (!from->eventName.empty() && m_pAnimation && !m_pAnimation->isIgnoreFrameEvent())
                m_pAnimation->frameEvent(m_pBone, from->eventName.c_str(), from->frameIndex,
                                         armatureClampToInt(playedTime));

            // Past the end, the walk has to stop at the last key frame explicitly: its successor
            // wraps to the first, which the loop condition would not accept as an end.
            if (playedTime == from->frameIndex || (m_bPassLastFrame && m_iFromIndex == length - 1)) break;
        } while ((playedTime < from->frameIndex || playedTime >= to->frameIndex) && --guard > 0);

        m_iBetweenDuration = to->frameIndex - from->frameIndex;
        m_eFrameTweenEasing = from->tweenEasing;
        setBetween(from, to, false);
    }

    // Two key frames on the same index would divide by zero, so the start pose is used. In the
    // segment from 5 to 10, a played time of 7 gives 0.4.
    currentPercent = m_iBetweenDuration == 0 ? 0 : (playedTime - m_iTotalDuration) / (float)m_iBetweenDuration;

    // The key frame's own easing wins; if it is linear, the easing passed to play applies instead.
    int tweenType = m_eFrameTweenEasing != kEaseLinear ? m_eFrameTweenEasing : m_eTweenEasing;
    if (tweenType != kEaseUnset && tweenType != kEaseLinear && !m_bPassLastFrame)
        currentPercent = CCTweenFunction::tweenTo(currentPercent, tweenType, m_pFrom->easingParams,
                                                  m_pFrom->easingParamCount);
    return currentPercent;
}

}  // namespace extension
}  // namespace basalt
