#pragma once
// Interfaces that nodes of several families implement: colour and opacity,
// and blending.

#include "basalt/base/ccTypes.h"

namespace basalt {

// Colour and opacity with the cascade to children. The real values are what
// the caller set; the displayed values are what the node draws with (the
// real ones times the parent's displayed ones when cascading).
class CCRGBAProtocol
{
public:
    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor(void) = 0;
    virtual const ccColor3B& getDisplayedColor(void) = 0;
    virtual unsigned char getDisplayedOpacity(void) = 0;
    virtual unsigned char getOpacity(void) = 0;
    virtual void setOpacity(unsigned char opacity) = 0;
    // Whether the node premultiplies its colour by its opacity.
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB(void) = 0;
    virtual bool isCascadeColorEnabled(void) = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const ccColor3B& color) = 0;
    virtual bool isCascadeOpacityEnabled(void) = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(unsigned char opacity) = 0;

protected:
    ~CCRGBAProtocol() {}
};

// Nodes that draw with a settable blend function.
class CCBlendProtocol
{
public:
    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc(void) = 0;

protected:
    ~CCBlendProtocol() {}
};

}  // namespace basalt
