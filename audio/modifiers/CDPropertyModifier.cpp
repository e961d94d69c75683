/*
 * Drives one property of a target along a curve: modify() takes the progress from its caller, asks
 * the interpolator for the value and hands it to a virtual setter, which the macro-made subclasses
 * connect to their target's method. No time is kept here, so the caller decides speed and step.
 * Start and end values are held both by the modifier and by its interpolator, and the setters keep
 * the two copies equal.
 */
#include "audio/modifiers/CDPropertyModifier.h"

#include <cmath>

#include "audio/music/CDLongAudioSource.h"
#include "audio/effects/CDSoundEngine.h"
#include "audio/effects/CDSoundSource.h"

namespace basalt {

CDFloatInterpolator::CDFloatInterpolator(int type, float startVal, float endVal)
    : m_start(startVal)
    , m_end(endVal)
    , m_interpolationType(type)
{
}

float CDFloatInterpolator::interpolate(float t) const
{
    if (t >= 1.0f) return m_end;
    float u;
    switch (m_interpolationType) {
    case kIT_Linear: u = t; break;
    // Flat at both ends: progress 0.25 gives 0.0625 * 2.5, about 0.156, while 0.5 gives 0.5.
    case kIT_SCurve: u = t * t * (3.0f - 2.0f * t); break;
    // Rising from 0 to 1, progress 0.5 gives 2^-5 - 0.001, about 0.030. Progress 0 is handled
    // apart because the formula would land slightly below the start. Falling from 1 to 0, progress
    // 0.1 already gives 0.5. The small gap left near the end is closed by the return for t >= 1.
    case kIT_Exponential:
        // Rising: slow start; falling: quick drop. Both end exactly at 1.
        if (m_end > m_start)
            u = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
        else
            u = 1.0f - std::pow(2.0f, -10.0f * t);
        break;
    // An unknown type yields 0 whatever the start and end are, until progress 1 returns the end
    // value.
    default: return 0.0f;
    }
    return m_start + (m_end - m_start) * u;
}

CDPropertyModifier::CDPropertyModifier(CCObject* target, int interpolationType, float startVal, float endVal)
    : m_target(target)
    , m_startValue(startVal)
    , m_endValue(endVal)
    , m_interpolator(new CDFloatInterpolator(interpolationType, startVal, endVal))
    , m_stopTargetWhenComplete(false)
{
    CC_SAFE_RETAIN(m_target);
}

CDPropertyModifier::~CDPropertyModifier()
{
    m_interpolator->release();
    CC_SAFE_RELEASE(m_target);
}

void CDPropertyModifier::modify(float t)
{
    if (t < 1.0f) {
        setTargetProperty(m_interpolator->interpolate(t));
        return;
    }
    // Nothing records that the end was reached, so a further call with t >= 1 sets the value and,
    // if asked, stops the target again.
    setTargetProperty(m_endValue);
    if (m_stopTargetWhenComplete) stopTarget();
}

void CDPropertyModifier::setStartValue(float value)
{
    m_startValue = value;
    m_interpolator->setStart(value);
}

// Both copies must change: modify() takes the curve from the interpolator but the last step from
// m_endValue, so a missed one would make the property jump at the end.
void CDPropertyModifier::setEndValue(float value)
{
    m_endValue = value;
    m_interpolator->setEnd(value);
}

void CDPropertyModifier::setTargetProperty(float value)
{
    (void)value;
}

float CDPropertyModifier::getTargetProperty()
{
    return 0.0f;
}

void CDPropertyModifier::stopTarget() {}

// Each subclass reaches its own kind of target; a null target does nothing.
#define CD_MODIFIER(Class, TargetType, setter, getter, stopper)                                                        \
    Class::Class(TargetType* target, int type, float startVal, float endVal)                                           \
        : CDPropertyModifier(target, type, startVal, endVal)                                                           \
    {                                                                                                                  \
    }                                                                                                                  \
    void Class::setTargetProperty(float value)                                                                         \
    {                                                                                                                  \
        if (m_target) static_cast<TargetType*>(m_target)->setter(value);                                               \
    }                                                                                                                  \
    float Class::getTargetProperty()                                                                                   \
    {                                                                                                                  \
        return m_target ? static_cast<TargetType*>(m_target)->getter() : 0.0f;                                         \
    }                                                                                                                  \
    void Class::stopTarget()                                                                                           \
    {                                                                                                                  \
        if (m_target) static_cast<TargetType*>(m_target)->stopper();                                                   \
    }

// The casts in the macro rely on the constructors, which accept just their own TargetType; a
// modifier for a new kind of target must keep that.
CD_MODIFIER(CDSoundSourceFader, CDSoundSource, setGain, gain, stop)
CD_MODIFIER(CDSoundSourcePanner, CDSoundSource, setPan, pan, stop)
CD_MODIFIER(CDSoundSourcePitchBender, CDSoundSource, setPitch, pitch, stop)
CD_MODIFIER(CDSoundEngineFader, CDSoundEngine, setMasterGain, masterGain, stopAllSounds)
CD_MODIFIER(CDLongAudioSourceFader, CDLongAudioSource, setVolume, volume, pause)

#undef CD_MODIFIER

}  // namespace basalt
