#pragma once
// Nodes that draw with a texture and a settable blend function (sprites,
// batch nodes, atlas nodes, particle systems).

#include "basalt/nodes/CCProtocols.h"

namespace basalt {

class CCTexture2D;

class CCTextureProtocol : public CCBlendProtocol
{
public:
    virtual CCTexture2D* getTexture(void) = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;

protected:
    ~CCTextureProtocol() {}
};

}  // namespace basalt
