#pragma once
// The steps of the colour and opacity cascade. CCNodeRGBA and CCLayerRGBA
// both implement CCRGBAProtocol on different base classes and keep their
// own fields; they share these steps so that the two cascade identically.

#include <GLES2/gl2.h>

#include "basalt/base/ccTypes.h"

namespace basalt {

class CCArray;
class CCNode;

struct CCRGBACascade
{
    // What a node inherits when its own value is set: the parent's displayed
    // value if the parent cascades it, else opaque white.
    static GLubyte inheritedOpacity(CCNode* parent);
    static ccColor3B inheritedColor(CCNode* parent);

    // A node's displayed value: its real one scaled by the parent's.
    static GLubyte tint(GLubyte realOpacity, GLubyte parentOpacity);
    static ccColor3B tint(const ccColor3B& realColor, const ccColor3B& parentColor);

    // Hands a node's displayed value down to each child that takes one.
    static void passOpacityToChildren(CCArray* children, GLubyte displayedOpacity);
    static void passColorToChildren(CCArray* children, const ccColor3B& displayedColor);
};

}  // namespace basalt
