#pragma once
// A double boxed as an engine object, for arrays and dictionaries.

#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CCDouble : public CCObject
{
public:
    CCDouble(double v)
        : m_dValue(v)
    {
    }

    double getValue() const { return m_dValue; }

    // Autoreleased.
    static CCDouble* create(double v)
    {
        CCDouble* pRet = new CCDouble(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    double m_dValue;
};

}  // namespace basalt
