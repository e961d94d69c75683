#pragma once
// A float boxed as an engine object, for arrays and dictionaries.

#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CCFloat : public CCObject
{
public:
    CCFloat(float v)
        : m_fValue(v)
    {
    }

    float getValue() const { return m_fValue; }

    // Autoreleased.
    static CCFloat* create(float v)
    {
        CCFloat* pRet = new CCFloat(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    float m_fValue;
};

}  // namespace basalt
