#pragma once
// The root node of a screen: what the director runs. It covers the window
// and ignores its anchor point for positioning, like a layer.

#include "basalt/base_nodes/CCNode.h"

namespace basalt {

class CCScene : public CCNode
{
public:
    CCScene();
    virtual ~CCScene();

    // Sizes the scene to the window. False without a director.
    virtual bool init();
    static CCScene* create(void);
};

}  // namespace basalt
