#pragma once
// Loading an image into a widget's renderer in place: a plain sprite or a
// nine-slice sprite, from an image file or a sprite-frame name.

#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {

// False when the image did not load (the renderer is left as it was, and
// one line names the file) or the type is unknown.
bool loadRendererTexture(CCNode* renderer, bool scale9, const char* file, TextureResType type);

// A sprite showing the left part of its image, `width` texture units wide.
void cutSpriteWidth(CCNode* sprite, float width);

}  // namespace ui
}  // namespace basalt
