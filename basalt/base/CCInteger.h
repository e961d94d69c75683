#pragma once
// An int boxed as an engine object, for arrays and dictionaries.

#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CCInteger : public CCObject
{
public:
    CCInteger(int v)
        : m_nValue(v)
    {
    }

    int getValue() const { return m_nValue; }

    // Autoreleased.
    static CCInteger* create(int v)
    {
        CCInteger* pRet = new CCInteger(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    int m_nValue;
};

}  // namespace basalt
