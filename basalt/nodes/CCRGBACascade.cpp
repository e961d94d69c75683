/*
 * Computes the colour and opacity a node inherits and hands the result on. No state is kept here:
 * a node reads its parent's displayed value, scales its own real value by it and passes the
 * product to its children through their updateDisplayed calls.
 */
#include "basalt/nodes/CCRGBACascade.h"

#include "basalt/base/CCArray.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/nodes/CCProtocols.h"

namespace basalt {

GLubyte CCRGBACascade::inheritedOpacity(CCNode* parent)
{
    // The cast gives null for a missing parent as well as for one without the protocol, so a root
    // node inherits full opacity.
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(parent);
    if (rgba && rgba->isCascadeOpacityEnabled()) {
        return rgba->getDisplayedOpacity();
    }
    return 255;
}

ccColor3B CCRGBACascade::inheritedColor(CCNode* parent)
{
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(parent);
    if (rgba && rgba->isCascadeColorEnabled()) {
        return rgba->getDisplayedColor();
    }
    return ccWHITE;
}

GLubyte CCRGBACascade::tint(GLubyte realOpacity, GLubyte parentOpacity)
{
    // The cast truncates: 128 under 128 gives 64.25, stored as 64, while a parent of 255 changes
    // nothing.
    return static_cast<GLubyte>(realOpacity * parentOpacity / 255.0);
}

ccColor3B CCRGBACascade::tint(const ccColor3B& realColor, const ccColor3B& parentColor)
{
    ccColor3B displayed;
    displayed.r = static_cast<GLubyte>(realColor.r * parentColor.r / 255.0);
    displayed.g = static_cast<GLubyte>(realColor.g * parentColor.g / 255.0);
    displayed.b = static_cast<GLubyte>(realColor.b * parentColor.b / 255.0);
    return displayed;
}

void CCRGBACascade::passOpacityToChildren(CCArray* children, GLubyte displayedOpacity)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(children, obj)
    {
        // A child without the protocol is skipped, and nothing passes through it to its own
        // children here.
        CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(obj);
        if (item) {
            item->updateDisplayedOpacity(displayedOpacity);
        }
    }
}

void CCRGBACascade::passColorToChildren(CCArray* children, const ccColor3B& displayedColor)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(children, obj)
    {
        CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(obj);
        if (item) {
            item->updateDisplayedColor(displayedColor);
        }
    }
}

}  // namespace basalt
