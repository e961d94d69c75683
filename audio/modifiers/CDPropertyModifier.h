#pragma once
// Fades, pans and pitch bends: an interpolator maps progress 0..1 to a
// value along a curve, and a property modifier sets one property of its
// target to that value. The caller advances the progress (a fixed time step
// or the frame time) and calls modify() each step; progress 1 lands on the
// end value and, when asked, stops the target.

#include "basalt/base/CCObject.h"

namespace basalt {

class CDSoundSource;
class CDSoundEngine;
class CDLongAudioSource;

enum tCDInterpolationType {
    kIT_Linear = 0,
    kIT_SCurve = 1,
    kIT_Exponential = 2,
};

class CDFloatInterpolator : public CCObject
{
public:
    CDFloatInterpolator(int type, float startVal, float endVal);

    float interpolate(float t) const;

    float start() const { return m_start; }
    void setStart(float value) { m_start = value; }
    float end() const { return m_end; }
    void setEnd(float value) { m_end = value; }
    int interpolationType() const { return m_interpolationType; }
    void setInterpolationType(int type) { m_interpolationType = type; }

private:
    float m_start;
    float m_end;
    int m_interpolationType;
};

class CDPropertyModifier : public CCObject
{
public:
    // Retains the target.
    CDPropertyModifier(CCObject* target, int interpolationType, float startVal, float endVal);
    ~CDPropertyModifier() override;

    // t < 1: the property takes the interpolated value; t >= 1: the end
    // value, then the target's stop action when stopTargetWhenComplete.
    void modify(float t);

    float startValue() const { return m_startValue; }
    void setStartValue(float value);
    float endValue() const { return m_endValue; }
    void setEndValue(float value);
    int interpolationType() const { return m_interpolator->interpolationType(); }
    void setInterpolationType(int type) { m_interpolator->setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return m_stopTargetWhenComplete; }
    void setStopTargetWhenComplete(bool stop) { m_stopTargetWhenComplete = stop; }
    CCObject* target() const { return m_target; }

protected:
    // The base sets nothing, reads 0 and stops nothing.
    virtual void setTargetProperty(float value);
    virtual float getTargetProperty();
    virtual void stopTarget();

    CCObject* m_target;

private:
    float m_startValue;
    float m_endValue;
    CDFloatInterpolator* m_interpolator;
    bool m_stopTargetWhenComplete;
};

// The five modifiers differ only in their target's kind, the property they
// drive and the target's stop action.
#define CD_DECLARE_PROPERTY_MODIFIER(Class, TargetType)                                                                \
    class Class : public CDPropertyModifier                                                                            \
    {                                                                                                                  \
    public:                                                                                                            \
        Class(TargetType* target, int type, float startVal, float endVal);                                             \
                                                                                                                       \
    protected:                                                                                                         \
        void setTargetProperty(float value) override;                                                                  \
        float getTargetProperty() override;                                                                            \
        void stopTarget() override;                                                                                    \
    };

// Gain of a sound source; stops it.
CD_DECLARE_PROPERTY_MODIFIER(CDSoundSourceFader, CDSoundSource)
// Pan of a sound source; stops it.
CD_DECLARE_PROPERTY_MODIFIER(CDSoundSourcePanner, CDSoundSource)
// Pitch of a sound source; stops it.
CD_DECLARE_PROPERTY_MODIFIER(CDSoundSourcePitchBender, CDSoundSource)
// Master gain of the effect engine; stops every sound.
CD_DECLARE_PROPERTY_MODIFIER(CDSoundEngineFader, CDSoundEngine)
// Volume of a long-sound channel; pauses it.
CD_DECLARE_PROPERTY_MODIFIER(CDLongAudioSourceFader, CDLongAudioSource)

#undef CD_DECLARE_PROPERTY_MODIFIER

}  // namespace basalt
