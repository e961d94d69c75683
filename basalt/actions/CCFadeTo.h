#pragma once
// Opacity over time: from 0 to 255 (CCFadeIn), from 255 to 0 (CCFadeOut),
// or from the node's opacity to a given one (CCFadeTo). They change nodes
// that have a colour and an opacity and leave others alone.

#include <GLES2/gl2.h>

#include "basalt/actions/CCActionInterval.h"

namespace basalt {

// A colour or opacity value as stored: truncated toward zero and held to
// 0..255, so that an eased time beyond the ends (elastic, back) stops at
// the end instead of wrapping round to the other one. NaN gives 0.
inline GLubyte ccActionByte(float value)
{
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 255) {
        return 255;
    }
    return static_cast<GLubyte>(static_cast<int>(value));
}

class CCFadeIn : public CCActionInterval
{
public:
    ~CCFadeIn() override;
    static CCFadeIn* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCFadeOut : public CCActionInterval
{
public:
    ~CCFadeOut() override;
    static CCFadeOut* create(float d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCFadeTo : public CCActionInterval
{
public:
    CCFadeTo();
    ~CCFadeTo() override;

    static CCFadeTo* create(float duration, GLubyte opacity);
    using CCActionInterval::initWithDuration;
    bool initWithDuration(float duration, GLubyte opacity);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    GLubyte m_toOpacity;
    GLubyte m_fromOpacity;
};

}  // namespace basalt
