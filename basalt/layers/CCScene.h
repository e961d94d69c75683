#pragma once
// The root node of a screen: what the director runs. It covers the window
// and ignores its anchor point for positioning, like a layer.

#include "basalt/nodes/CCNode.h"

namespace basalt {

class CCScene : public CCNode
{
public:
    CCScene();
    ~CCScene() override;

    // Sizes the scene to the window. False without a director.
    bool init() override;
    static CCScene* create(void);
};

}  // namespace basalt
