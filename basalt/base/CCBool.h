#pragma once
// A bool boxed as an engine object, for arrays and dictionaries.

#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CCBool : public CCObject
{
public:
    CCBool(bool v)
        : m_bValue(v)
    {
    }

    bool getValue() const { return m_bValue; }

    // Autoreleased.
    static CCBool* create(bool v)
    {
        CCBool* pRet = new CCBool(v);
        pRet->autorelease();
        return pRet;
    }

    void acceptVisitor(CCDataVisitor& visitor) override { visitor.visit(this); }

private:
    bool m_bValue;
};

}  // namespace basalt
