/*
 * Declares two timed actions that hold separate angles for X and Y, so that a node can be turned
 * unevenly on the two. Each keeps its settings from initWithDuration apart from the values
 * startWithTarget takes from the node, and update combines them.
 */
#pragma once
// Rotation over time: to an angle the short way round (CCRotateTo), or by
// an angle (CCRotateBy). Angles in degrees, clockwise.

#include "basalt/actions/CCActionInterval.h"

namespace basalt {

class CCRotateTo : public CCActionInterval
{
public:
    CCRotateTo();
    ~CCRotateTo() override;

    // Both axes turn to fDeltaAngle.
    static CCRotateTo* create(float fDuration, float fDeltaAngle);
    using CCActionInterval::initWithDuration;
    // Despite their names, the angles are destinations, not amounts to turn by.
    virtual bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    float m_fDstAngleX;
    float m_fStartAngleX;
    // Signed turn from the start angle, set by startWithTarget.
    float m_fDiffAngleX;
    float m_fDstAngleY;
    float m_fStartAngleY;
    float m_fDiffAngleY;
};

class CCRotateBy : public CCActionInterval
{
public:
    CCRotateBy();
    ~CCRotateBy() override;

    static CCRotateBy* create(float fDuration, float fDeltaAngle);
    static CCRotateBy* create(float fDuration, float fDeltaAngleX, float fDeltaAngleY);
    using CCActionInterval::initWithDuration;
    bool initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

protected:
    float m_fAngleX;
    // Read from the node at each start, so one action can be run again from a new angle.
    float m_fStartAngleX;
    float m_fAngleY;
    float m_fStartAngleY;
};

}  // namespace basalt
