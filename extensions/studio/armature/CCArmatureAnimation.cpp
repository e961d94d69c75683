/*
 * Plays the named movements of an armature by driving one tween per bone that has a track, and
 * reports movement and key-frame events. init must run before playback, since it sets the armature
 * and the tween list. play picks the movement, settles its timing and refills the tween list, and
 * update then steps the process and those tweens. Events raised along the way are queued and
 * delivered only at the end of update, frame events first. When a movement completes,
 * updateHandler starts the next one of a movement list, if one is running.
 */
#include "extensions/studio/armature/CCArmatureAnimation.h"

#include "basalt/base/CCCommon.h"

#include <cmath>

#include "basalt/base/CCInteger.h"
#include "basalt/base/CCString.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCBone.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "extensions/studio/armature/CCTween.h"
#include "extensions/studio/armature/CCTweenFunction.h"

namespace basalt {
namespace extension {

// The list duration of -1 is the value that play reads as "use the movement's own durationTo". The
// tween list stays null until init.
CCArmatureAnimation::CCArmatureAnimation()
    : m_pAnimationData(nullptr)
    , m_fSpeedScale(1)
    , m_pMovementData(nullptr)
    , m_pArmature(nullptr)
    , m_pTweenList(nullptr)
    , m_bIgnoreFrameEvent(false)
    , m_bOnMovementList(false)
    , m_bMovementListLoop(false)
    , m_uMovementIndex(0)
    , m_iMovementListDurationTo(-1)
    , m_pUserObject(nullptr)
    , m_sMovementEventTarget(nullptr)
    , m_sMovementEventCallFunc(nullptr)
    , m_sFrameEventTarget(nullptr)
    , m_sFrameEventCallFunc(nullptr)
{
}

CCArmatureAnimation::~CCArmatureAnimation()
{
    // Each queued frame event holds a reference to its bone, taken in frameEvent. Events that were
    // never delivered must give it back here.
    for (CCFrameEvent& event : m_sFrameEventQueue) event.bone->release();
    if (m_pTweenList) m_pTweenList->release();
    if (m_pAnimationData) m_pAnimationData->release();
    if (m_pUserObject) m_pUserObject->release();
}

bool CCArmatureAnimation::init(CCArmature* armature)
{
    // The armature is kept without a retain. update takes a temporary one while callbacks can run.
    m_pArmature = armature;
    if (m_pTweenList) m_pTweenList->release();
    m_pTweenList = new CCArray();
    m_pTweenList->initWithCapacity(1);
    return true;
}

void CCArmatureAnimation::setAnimationData(CCAnimationData* data)
{
    // Setting the same data again changes nothing. Otherwise the new data is retained before the
    // old is released.
    if (m_pAnimationData == data) return;
    if (data) data->retain();
    if (m_pAnimationData) m_pAnimationData->release();
    m_pAnimationData = data;
}

void CCArmatureAnimation::setUserObject(CCObject* userObject)
{
    // Retaining first matters when the object already held is passed again: releasing first could
    // destroy it before it is stored.
    if (userObject) userObject->retain();
    if (m_pUserObject) m_pUserObject->release();
    m_pUserObject = userObject;
}

int CCArmatureAnimation::getMovementCount() const
{
    // Zero without data makes the range checks in playWithIndex and playWithIndexes refuse every
    // index, so they never reach the null data.
    return m_pAnimationData ? m_pAnimationData->getMovementCount() : 0;
}

void CCArmatureAnimation::setSpeedScale(float speedScale)
{
    if (speedScale == m_fSpeedScale) return;
    m_fSpeedScale = speedScale;
    // The effective speed is the caller's scale times the movement's: 2 with a movement scale of
    // 0.5 gives 1. Before any movement is played, the caller's scale stands alone.
    m_fProcessScale = m_pMovementData ? m_fSpeedScale * m_pMovementData->scale : m_fSpeedScale;

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pArmature->getBoneDic(), element)
    {
        CCBone* bone = static_cast<CCBone*>(element->getObject());
        bone->getTween()->setProcessScale(m_fProcessScale);
        // A nested armature takes this armature's effective speed as its own speed scale, and
        // multiplies it by the scale of its own movement. Speeds therefore compound with each
        // level of nesting.
        if (bone->getChildArmature()) bone->getChildArmature()->getAnimation()->setSpeedScale(m_fProcessScale);
    }
}

void CCArmatureAnimation::pause()
{
    CCObject* obj = nullptr;
    // Each tween is paused as a process of its own, in addition to this animation. resume mirrors
    // this over the same list.
    CCARRAY_FOREACH(m_pTweenList, obj)
    {
        static_cast<CCTween*>(obj)->pause();
    }
    CCProcessBase::pause();
}

void CCArmatureAnimation::resume()
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pTweenList, obj)
    {
        static_cast<CCTween*>(obj)->resume();
    }
    CCProcessBase::resume();
}

void CCArmatureAnimation::stop()
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pTweenList, obj)
    {
        static_cast<CCTween*>(obj)->stop();
    }
    // The tweens belong to their bones: the list only lets go of them.
    m_pTweenList->removeAllObjects();
    // With the list emptied, resume has no tweens left to wake. They come back only through play.
    CCProcessBase::stop();
}

void CCArmatureAnimation::play(const char* animationName, int durationTo, int durationTween, int loop, int tweenEasing)
{
    CCMovementData* movement = (m_pAnimationData && animationName) ? m_pAnimationData->getMovement(animationName)
                                                                   : nullptr;
    // The refusal comes before any member is changed, so a movement already running goes on, and
    // so does a movement list.
    if (!movement) {
        CCLog("CCArmatureAnimation::play refused: no movement named \"%s\" in \"%s\"",
              animationName ? animationName : "(null)", m_pArmature ? m_pArmature->getName().c_str() : "");
        return;
    }

    m_pMovementData = movement;
    m_iRawDuration = m_pMovementData->duration;
    m_strMovementID = animationName;
    m_fProcessScale = m_fSpeedScale * m_pMovementData->scale;

    // -1 stands for the movement's own value. For durationTween, 0 then falls back to the full
    // duration: with -1 passed, a stored durationTween of 0 and a duration of 30, the result is
    // 30.
    durationTo = durationTo == -1 ? m_pMovementData->durationTo : durationTo;
    durationTween = durationTween == -1 ? m_pMovementData->durationTween : durationTween;
    durationTween = durationTween == 0 ? m_pMovementData->duration : durationTween;
    tweenEasing = tweenEasing == kEaseUnset ? m_pMovementData->tweenEasing : tweenEasing;
    // Any negative loop takes the movement's own flag, while 0 and positive values override it.
    loop = loop < 0 ? (int)m_pMovementData->loop : loop;

    // A direct call to play ends a running movement list. updateMovementList sets the flag again
    // after its own calls.
    m_bOnMovementList = false;
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // A movement of zero duration has nothing to run through and completes as a single frame.
    // Others first blend in over durationTo, then updateHandler switches them to the once or
    // looping phase.
    if (m_iRawDuration == 0) {
        m_eLoopType = kLoopSingleFrame;
    } else {
        m_eLoopType = loop ? kLoopBlendToLoop : kLoopBlendOnce;
        m_iDurationTween = durationTween;
    }

    // The list is rebuilt for the new movement: a bone without frames in it is left out, so update
    // no longer steps its tween.
    m_pTweenList->removeAllObjects();

    // A key frame may start a movement on a nested armature whose event
    // callbacks edit this armature's bones: walk a held copy of the bones
    // and skip those that have left in the meantime.
    std::vector<CCBone*> bones;
    bones.reserve(m_pArmature->getBoneDic()->count());
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pArmature->getBoneDic(), element)
    {
        CCBone* bone = static_cast<CCBone*>(element->getObject());
        bone->retain();
        bones.push_back(bone);
    }
    for (CCBone* bone : bones) {
        if (bone->getArmature() != m_pArmature) continue;
        CCMovementBoneData* movementBoneData = m_pMovementData->getMovementBoneData(bone->getName().c_str());
        CCTween* tween = bone->getTween();
        if (movementBoneData && movementBoneData->frameList.count() > 0) {
            m_pTweenList->addObject(tween);
            movementBoneData->duration = (float)m_pMovementData->duration;
            tween->play(movementBoneData, durationTo, durationTween, loop, tweenEasing);
            // The scale is set per tween here because the new movement may bring another scale,
            // even if the speed scale itself is unchanged.
            tween->setProcessScale(m_fProcessScale);
            if (bone->getChildArmature()) bone->getChildArmature()->getAnimation()->setSpeedScale(m_fProcessScale);
        } else if (!bone->isIgnoreMovementBoneData()) {
            // A bone without a track in this movement is hidden.
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }
    for (CCBone* bone : bones) bone->release();

    // A zero time step updates the armature at once instead of at the next tick.
    m_pArmature->update(0);
}

void CCArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                        int tweenEasing)
{
    if (animationIndex < 0 || animationIndex >= getMovementCount()) {
        CCLog("CCArmatureAnimation::playWithIndex refused: index %d outside the %d movements", animationIndex,
              getMovementCount());
        return;
    }
    // The range check above also guarantees that m_pAnimationData is set, as the count is 0
    // without it.
    play(m_pAnimationData->movementNames[(size_t)animationIndex].c_str(), durationTo, durationTween, loop, tweenEasing);
}

void CCArmatureAnimation::playByIndex(int animationIndex, int durationTo, int durationTween, int loop, int tweenEasing)
{
    playWithIndex(animationIndex, durationTo, durationTween, loop, tweenEasing);
}

void CCArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop)
{
    m_sMovementList.clear();
    m_bMovementListLoop = loop;
    m_iMovementListDurationTo = durationTo;
    m_bOnMovementList = true;
    m_uMovementIndex = 0;
    m_sMovementList = movementNames;
    // This starts the first name right away. With an empty vector nothing is played, and a
    // movement already running is left alone.
    updateMovementList();
}

void CCArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop)
{
    std::vector<std::string> names;
    for (int index : movementIndexes) {
        // One bad index refuses the whole list before any playback state is touched, so a list is
        // never started in part.
        if (index < 0 || index >= getMovementCount()) {
            CCLog("CCArmatureAnimation::playWithIndexes refused: index %d outside the %d movements", index,
                  getMovementCount());
            return;
        }
        names.push_back(m_pAnimationData->movementNames[(size_t)index]);
    }
    playWithNames(names, durationTo, loop);
}

void CCArmatureAnimation::playWithArray(CCArray* movementNames, int durationTo, bool loop)
{
    std::vector<std::string> names;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(movementNames, obj)
    {
        // Entries that are not strings are skipped, so later names move up in the list.
        if (CCString* s = dynamic_cast<CCString*>(obj)) names.push_back(s->getCString());
    }
    playWithNames(names, durationTo, loop);
}

void CCArmatureAnimation::playWithIndexArray(CCArray* movementIndexes, int durationTo, bool loop)
{
    std::vector<int> indexes;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(movementIndexes, obj)
    {
        if (CCInteger* i = dynamic_cast<CCInteger*>(obj)) indexes.push_back(i->getValue());
    }
    playWithIndexes(indexes, durationTo, loop);
}

void CCArmatureAnimation::gotoAndPlay(int frameIndex)
{
    // Valid frames run from 0 to duration - 1, and a movement must have been played before.
    // Otherwise the call has no effect.
    if (!m_pMovementData || frameIndex < 0 || frameIndex >= m_pMovementData->duration) return;

    bool ignoreFrameEvent = m_bIgnoreFrameEvent;
    m_bIgnoreFrameEvent = true;

    // The flags are reset so that a paused or completed movement runs again from the chosen frame.
    m_bIsPlaying = true;
    m_bIsComplete = m_bIsPause = false;
    CCProcessBase::gotoFrame(frameIndex);
    // The last frame maps to 1: with a duration of 11, a current frame index of 5 gives 5 / 10 =
    // 0.5. m_fCurrentFrame is then that share of m_iNextFrameIndex.
    m_fCurrentPercent = (float)m_iCurFrameIndex / ((float)m_pMovementData->duration - 1);
    m_fCurrentFrame = m_iNextFrameIndex * m_fCurrentPercent;

    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pTweenList, obj)
    {
        static_cast<CCTween*>(obj)->gotoAndPlay(frameIndex);
    }

    m_pArmature->update(0);
    m_bIgnoreFrameEvent = ignoreFrameEvent;
}

void CCArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    // Pausing comes second because gotoAndPlay clears the pause flag. A refused frame index still
    // leaves the animation paused.
    pause();
}

void CCArmatureAnimation::update(float dt)
{
    // A callback may release the armature, and with it this animation: keep
    // it alive until the events are out.
    CCArmature* armature = m_pArmature;
    armature->retain();

    CCProcessBase::update(dt);
    // A tween arriving at a key frame may start a nested armature's movement,
    // whose callbacks may take bones (and their tweens) out of this armature:
    // each tween and its bone stay alive until its step is over.
    for (unsigned int i = 0; i < m_pTweenList->count(); ++i) {
        CCTween* tween = static_cast<CCTween*>(m_pTweenList->objectAtIndex(i));
        CCBone* bone = tween->getBone();
        tween->retain();
        bone->retain();
        tween->update(dt);
        bone->release();
        tween->release();
    }

    // Events of a bone that a callback took out of the armature are dropped:
    // the bone is no longer part of what is being played.
    while (!m_sFrameEventQueue.empty()) {
        // The event is copied and removed before the callback runs, so the callback may cause new
        // events to be queued. Those are delivered in this same loop.
        CCFrameEvent event = m_sFrameEventQueue.front();
        m_sFrameEventQueue.pop_front();
        if (event.bone->getArmature() == m_pArmature) {
            m_bIgnoreFrameEvent = true;
            // The callback is checked for each event, since an earlier one may have cleared or
            // replaced it.
            if (m_sFrameEventTarget && m_sFrameEventCallFunc)
                (m_sFrameEventTarget->*m_sFrameEventCallFunc)(event.bone, event.eventName.c_str(), event.keyFrameIndex,
                                                              event.currentFrameIndex);
            m_bIgnoreFrameEvent = false;
        }
        // Balances the retain in frameEvent, for dropped events as well as delivered ones.
        event.bone->release();
    }

    // Movement events queued by the frame callbacks above still go out in this same update.
    while (!m_sMovementEventQueue.empty()) {
        CCMovementEvent event = m_sMovementEventQueue.front();
        m_sMovementEventQueue.pop_front();
        if (m_sMovementEventTarget && m_sMovementEventCallFunc)
            (m_sMovementEventTarget->*m_sMovementEventCallFunc)(event.armature, event.kind, event.movementName.c_str());
    }

    armature->release();
}

void CCArmatureAnimation::forgetTween(CCTween* tween)
{
    // The list is null before init. The loop in update reads the count on every pass, so it stays
    // within a list that shrinks meanwhile.
    if (m_pTweenList && m_pTweenList->containsObject(tween)) m_pTweenList->removeObject(tween);
}

void CCArmatureAnimation::updateHandler()
{
    if (m_fCurrentPercent < 1) return;

    switch (m_eLoopType) {
    case kLoopSingleFrame:
    case kLoopOnce:
        m_fCurrentPercent = 1;
        m_bIsComplete = true;
        m_bIsPlaying = false;
        // Queued before updateMovementList, whose call to play replaces m_strMovementID. The event
        // thus carries the name of the movement that ended.
        movementEvent(m_pArmature, kMovementComplete, m_strMovementID.c_str());
        updateMovementList();
        break;
    case kLoopBlendOnce:
        m_eLoopType = kLoopOnce;
        // Time beyond the blend is carried into the movement. At 1.2 with 10 blend frames, 2
        // frames are left over; with a tween of 20 frames the new percent is 0.1.
        m_fCurrentFrame = (m_fCurrentPercent - 1) * m_iNextFrameIndex;
        m_fCurrentPercent = m_iDurationTween > 0 ? m_fCurrentFrame / m_iDurationTween : 1;
        // If the leftover already covers the movement, no start event is queued. The type is now
        // kLoopOnce, so the next call with the percent still at 1 or more completes it.
        if (m_fCurrentPercent >= 1.0f) break;
        m_iNextFrameIndex = m_iDurationTween;
        movementEvent(m_pArmature, kMovementStart, m_strMovementID.c_str());
        break;
    case kLoopBlendToLoop:
        m_eLoopType = kLoopLooping;
        // Only the fraction survives the switch to looping: 1.25 becomes 0.25.
        m_fCurrentPercent = fmodf(m_fCurrentPercent, 1);
        m_fCurrentFrame = m_iNextFrameIndex == 0 ? 0 : fmodf(m_fCurrentFrame, (float)m_iNextFrameIndex);
        // At least one frame is kept, because the looping case divides by this value in fmodf.
        m_iNextFrameIndex = m_iDurationTween > 0 ? m_iDurationTween : 1;
        movementEvent(m_pArmature, kMovementStart, m_strMovementID.c_str());
        break;
    default:
        // Frames past the end wrap round: frame 23 of 20 becomes 3.
        m_fCurrentFrame = fmodf(m_fCurrentFrame, (float)m_iNextFrameIndex);
        movementEvent(m_pArmature, kMovementLoopComplete, m_strMovementID.c_str());
        break;
    }
}

void CCArmatureAnimation::updateMovementList()
{
    if (!m_bOnMovementList) return;
    if (m_bMovementListLoop) {
        if (m_sMovementList.empty()) return;
        // Loop 0 overrides the movement's own flag. A looping movement would never reach the
        // completing case, and the list would stop advancing.
        play(m_sMovementList[m_uMovementIndex].c_str(), m_iMovementListDurationTo, -1, 0, kEaseUnset);
        m_uMovementIndex++;
        // With three names the index runs 0, 1, 2 and back to 0. Without looping it stays at the
        // size and nothing more is played.
        if (m_uMovementIndex >= m_sMovementList.size()) m_uMovementIndex = 0;
    } else if (m_uMovementIndex < m_sMovementList.size()) {
        play(m_sMovementList[m_uMovementIndex].c_str(), m_iMovementListDurationTo, -1, 0, kEaseUnset);
        m_uMovementIndex++;
    }
    // play has just cleared this flag, and without it the next completion would not advance the
    // list.
    m_bOnMovementList = true;
}

void CCArmatureAnimation::setMovementEventCallback(CCObject* target, SEL_MovementEventCallFunc callFunc)
{
    // The target is stored without a retain. A null target or function turns off both queueing and
    // delivery.
    m_sMovementEventTarget = target;
    m_sMovementEventCallFunc = callFunc;
}

void CCArmatureAnimation::setFrameEventCallback(CCObject* target, SEL_FrameEventCallFunc callFunc)
{
    m_sFrameEventTarget = target;
    m_sFrameEventCallFunc = callFunc;
}

void CCArmatureAnimation::movementEvent(CCArmature* armature, int kind, const char* movementName)
{
    if (!m_sMovementEventTarget || !m_sMovementEventCallFunc) return;
    // The armature is not retained by the event. The name is copied, so it outlasts a change of
    // movement before delivery.
    m_sMovementEventQueue.push_back(CCMovementEvent{armature, kind, movementName ? movementName : ""});
}

void CCArmatureAnimation::frameEvent(CCBone* bone, const char* frameEventName, int originFrameIndex,
                                     int currentFrameIndex)
{
    if (!bone || !m_sFrameEventTarget || !m_sFrameEventCallFunc) return;
    // The bone must survive until delivery even if it leaves the armature. update or the
    // destructor releases it.
    bone->retain();
    m_sFrameEventQueue.push_back(
        CCFrameEvent{bone, frameEventName ? frameEventName : "", originFrameIndex, currentFrameIndex});
}

}  // namespace extension
}  // namespace basalt
