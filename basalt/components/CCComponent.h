#pragma once
// A named behaviour attached to a node. The node keeps its components in a
// CCComponentContainer, tells each when it is attached and detached, and
// updates them from its own per-frame update.

#include <string>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCNode;

class CCComponent : public CCObject
{
public:
    CCComponent();
    ~CCComponent() override;

    static CCComponent* create();

    virtual bool init();
    // Called when the component is added to a node.
    virtual void onEnter();
    // Called when the component is removed from its node.
    virtual void onExit();
    void update(float delta) override;
    virtual bool serialize(void* r);
    virtual bool isEnabled() const;
    virtual void setEnabled(bool b);

    const char* getName() const;
    void setName(const char* pName);

    void setOwner(CCNode* pOwner);
    CCNode* getOwner() const;

protected:
    CCNode* m_pOwner;
    std::string m_strName;
    bool m_bEnabled;
};

}  // namespace basalt
