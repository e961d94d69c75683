#pragma once
// Colour over time, from the node's colour to a given one, on nodes that
// have a colour.

#include <GLES2/gl2.h>

#include "basalt/actions/CCActionInterval.h"
#include "basalt/base/ccTypes.h"

namespace basalt {

class CCTintTo : public CCActionInterval
{
public:
    CCTintTo();
    ~CCTintTo() override;

    static CCTintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    using CCActionInterval::initWithDuration;
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void update(float time) override;

protected:
    ccColor3B m_to;
    ccColor3B m_from;
};

}  // namespace basalt
