#pragma once
// Drawing steps shared by the armature and the batch node, the two nodes
// that draw their children themselves through texture atlases.

#include "basalt/base/CCDictionary.h"
#include "basalt/nodes/CCNode.h"

namespace basalt {
class CCTexture2D;
class CCTextureAtlas;
namespace extension {

class CCArmature;

// The armature that is no other armature's display, starting from a.
CCArmature* outermostArmature(CCArmature* a);

// visit of a node that draws its children itself: nothing when invisible;
// otherwise its grid, its transform, its children sorted, its draw.
void visitDrawingChildren(CCNode* node);

// The node's GL state and shader program, then the blend function.
void drawSetup(CCNode* node, const ccBlendFunc& blend);

// Draws the atlas's quads and empties it; nothing for null.
void flushAtlas(CCTextureAtlas* atlas);

// The dictionary's atlas for the texture's GL name, made with room for 4
// quads when missing.
CCTextureAtlas* atlasForTexture(CCDictionary* atlases, CCTexture2D* texture);

}  // namespace extension
}  // namespace basalt
