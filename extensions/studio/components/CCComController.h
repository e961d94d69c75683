#pragma once
// The base of a node's game logic: runs with its owner's per-frame update
// and can take input. A game subclasses it and overrides update and the
// input handlers.

#include "basalt/components/CCComponent.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/studio/components/CCInputDelegate.h"

namespace basalt {
namespace extension {

class CCComController : public CCComponent, public CCInputDelegate
{
public:
    CCComController();
    ~CCComController() override;

    static CCComController* create();
    static CCObject* createInstance();

    void update(float delta) override;
    bool init() override;
    // Starts the owner's per-frame update, and with it this component's.
    void onEnter() override;
    void onExit() override;
    bool isEnabled() const override;
    void setEnabled(bool b) override;
};

}  // namespace extension
}  // namespace basalt
