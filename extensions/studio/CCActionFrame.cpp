/*
 * Turns the keyframes of a UI animation into engine actions. Each frame subclass holds one target
 * value (position, scale, rotation, colour or opacity) and builds an interval action that reaches
 * it in the given duration. The result then passes through getEasingAction, which wraps it in the
 * curve chosen by m_easingType. Rotation alone also looks at the previous frame, to turn by a
 * difference rather than to an angle.
 */
#include "extensions/studio/CCActionFrame.h"

#include "basalt/actions/CCActionEase.h"
#include "basalt/actions/CCFadeTo.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/actions/CCTintTo.h"
#include "basalt/base/CCCommon.h"
#include "extensions/studio/armature/CCEaseExtraActions.h"

namespace basalt {
namespace extension {

// Easing type 0 makes a new frame play its action without a wrapper.
ActionFrame::ActionFrame()
    : m_frameType(0)
    , m_frameIndex(0)
    , m_easingType(0)
    , m_fTime(0.0f)
{
}

ActionFrame::~ActionFrame() {}

CCActionInterval* ActionFrame::getAction(float)
{
    // Reached when a frame type supplies no action of its own; callers must be ready for the null.
    CCLog("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

CCActionInterval* ActionFrame::getAction(float duration, ActionFrame*)
{
    // The previous frame is ignored: an action that runs to an absolute value needs no starting
    // point.
    return getAction(duration);
}

void ActionFrame::setEasingParameter(const std::vector<float>& parameters)
{
    m_easingParameters.assign(parameters.begin(), parameters.end());
}

CCActionInterval* ActionFrame::getEasingAction(CCActionInterval* action)
{
    // Lets the getAction methods pass on a factory's result unchecked: a null stays null and is
    // never wrapped.
    if (!action) return nullptr;
    switch (m_easingType) {
    case -1: {
        // A curve through four control values. With fewer than four the
        // missing ones are taken as a straight line would place them, so a
        // short parameter list still gives a sane curve.
        CCEaseBezierAction* bezier = CCEaseBezierAction::create(action);
        if (!bezier) return nullptr;
        float p[4] = {0.0f, 1.0f / 3, 2.0f / 3, 1.0f};
        // Given values replace the defaults from the front: {0.2, 0.8} yields 0.2, 0.8, 2/3, 1.
        // Values after the fourth are ignored.
        for (size_t i = 0; i < 4 && i < m_easingParameters.size(); ++i) p[i] = m_easingParameters[i];
        bezier->setControlValues(p[0], p[1], p[2], p[3]);
        return bezier;
    }
    case 0: return action;
    case 1: return CCEaseSineIn::create(action);
    case 2: return CCEaseSineOut::create(action);
    case 3: return CCEaseSineInOut::create(action);
    case 4: return CCEaseQuadraticActionIn::create(action);
    case 5: return CCEaseQuadraticActionOut::create(action);
    case 6: return CCEaseQuadraticActionInOut::create(action);
    case 7: return CCEaseCubicActionIn::create(action);
    case 8: return CCEaseCubicActionOut::create(action);
    case 9: return CCEaseCubicActionInOut::create(action);
    case 10: return CCEaseQuarticActionIn::create(action);
    // Type 11 has always been played with the quadratic wrapper by the UI
    // actions; layouts tuned on screen rely on it.
    case 11: return CCEaseQuadraticActionOut::create(action);
    case 12: return CCEaseQuarticActionInOut::create(action);
    case 13: return CCEaseQuinticActionIn::create(action);
    case 14: return CCEaseQuinticActionOut::create(action);
    case 15: return CCEaseQuinticActionInOut::create(action);
    case 16: return CCEaseExponentialIn::create(action);
    case 17: return CCEaseExponentialOut::create(action);
    case 18: return CCEaseExponentialInOut::create(action);
    case 19: return CCEaseCircleActionIn::create(action);
    case 20: return CCEaseCircleActionOut::create(action);
    case 21: return CCEaseCircleActionInOut::create(action);
    case 22: return CCEaseElasticIn::create(action);
    case 23: return CCEaseElasticOut::create(action);
    case 24: return CCEaseElasticInOut::create(action);
    case 25: return CCEaseBackIn::create(action);
    case 26: return CCEaseBackOut::create(action);
    case 27: return CCEaseBackInOut::create(action);
    case 28: return CCEaseBounceIn::create(action);
    case 29: return CCEaseBounceOut::create(action);
    case 30: return CCEaseBounceInOut::create(action);
    // An unknown type, such as 31 or -2, plays the action without easing instead of losing it.
    default: return action;
    }
}

ActionMoveFrame::ActionMoveFrame()
    : m_position(CCPointZero)
{
    // Set in the body because a base class member can't appear in this initializer list; it
    // replaces the 0 from ActionFrame's constructor.
    m_frameType = kKeyframeMove;
}

CCActionInterval* ActionMoveFrame::getAction(float duration)
{
    return getEasingAction(CCMoveTo::create(duration, m_position));
}

ActionScaleFrame::ActionScaleFrame()
    : m_scaleX(1.0f)
    , m_scaleY(1.0f)
{
    m_frameType = kKeyframeScale;
}

CCActionInterval* ActionScaleFrame::getAction(float duration)
{
    return getEasingAction(CCScaleTo::create(duration, m_scaleX, m_scaleY));
}

ActionRotationFrame::ActionRotationFrame()
    : m_rotation(0.0f)
{
    m_frameType = kKeyframeRotate;
}

CCActionInterval* ActionRotationFrame::getAction(float duration)
{
    return getEasingAction(CCRotateTo::create(duration, m_rotation));
}

// Turns by the signed difference between the two frames, so direction and full turns survive: from
// 350 to 370 it turns +20, from 0 to 720 two whole rounds, from 350 to 10 it turns -340. As the
// turn is relative, it ends at m_rotation only if the node starts at the previous frame's angle.
CCActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* previousFrame)
{
    ActionRotationFrame* previous = dynamic_cast<ActionRotationFrame*>(previousFrame);
    // The cast gives null both for a missing previous frame and for one of another kind; either
    // way there is no angle to subtract, so the absolute turn is used.
    if (!previous) return getAction(duration);
    return getEasingAction(CCRotateBy::create(duration, m_rotation - previous->m_rotation));
}

ActionTintFrame::ActionTintFrame()
    : m_color(ccc3(255, 255, 255))
{
    m_frameType = kKeyframeTint;
}

CCActionInterval* ActionTintFrame::getAction(float duration)
{
    // The colour is an absolute target, so an untouched frame tints to white, whatever the node's
    // colour was.
    return getEasingAction(CCTintTo::create(duration, m_color.r, m_color.g, m_color.b));
}

ActionFadeFrame::ActionFadeFrame()
    : m_opacity(255)
{
    m_frameType = kKeyframeFade;
}

CCActionInterval* ActionFadeFrame::getAction(float duration)
{
    // Truncated, then cut to its low eight bits: 256 fades to 0, -1 to 255.
    return getEasingAction(CCFadeTo::create(duration, (GLubyte)(m_opacity & 0xff)));
}

}  // namespace extension
}  // namespace basalt
