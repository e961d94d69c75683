#pragma once
// Actions that take no time: they do their work in one update and are done
// at once. The call-backs call a member function of a game object, for
// instance at the end of a sequence.

#include "basalt/actions/CCAction.h"
#include "basalt/base/CCTypeInfo.h"

namespace basalt {

class CCActionInstant : public CCFiniteTimeAction
{
public:
    CCActionInstant();
    ~CCActionInstant() override;

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override;
    // update(1), whatever dt is.
    void step(float dt) override;
    void update(float time) override;
    // An autoreleased copy of the action itself.
    CCFiniteTimeAction* reverse() override;
};

// Calls a member function of its selector target, which it keeps alive for
// as long as the action exists.
class CCCallFunc : public CCActionInstant
{
public:
    CCCallFunc();
    ~CCCallFunc() override;

    static CCCallFunc* create(CCObject* pSelectorTarget, SEL_CallFunc selector);

    CCObject* copyWithZone(CCZone* pZone) override;
    // Calls execute(), whatever the time is.
    void update(float time) override;

    virtual bool initWithTarget(CCObject* pSelectorTarget);
    virtual void execute();

protected:
    CCObject* m_pSelectorTarget;
    SEL_CallFunc m_pCallFunc;
};

// Calls a member function of its selector target with the node the action
// runs on.
class CCCallFuncN : public CCCallFunc, public TypeInfo
{
public:
    CCCallFuncN();
    ~CCCallFuncN() override;

    static CCCallFuncN* create(CCObject* pSelectorTarget, SEL_CallFuncN selector);

    CCObject* copyWithZone(CCZone* pZone) override;
    void execute() override;

    long getClassTypeInfo() override;
    virtual bool initWithTarget(CCObject* pSelectorTarget, SEL_CallFuncN selector);
    using CCCallFunc::initWithTarget;

protected:
    SEL_CallFuncN m_pCallFuncN;
};

}  // namespace basalt
