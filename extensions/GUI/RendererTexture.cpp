#include "extensions/GUI/RendererTexture.h"

#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"

namespace basalt {
namespace ui {

bool loadRendererTexture(CCNode* renderer, bool scale9, const char* file, TextureResType type)
{
    if (!renderer || !file || !file[0]) {
        return false;
    }
    bool ok = false;
    if (scale9) {
        extension::CCScale9Sprite* nine = static_cast<extension::CCScale9Sprite*>(renderer);
        if (type == UI_TEX_TYPE_LOCAL) {
            ok = nine->initWithFile(file);
        } else if (type == UI_TEX_TYPE_PLIST) {
            ok = nine->initWithSpriteFrameName(file);
        }
    } else {
        CCSprite* sprite = static_cast<CCSprite*>(renderer);
        if (type == UI_TEX_TYPE_LOCAL) {
            ok = sprite->initWithFile(file);
        } else if (type == UI_TEX_TYPE_PLIST) {
            ok = sprite->initWithSpriteFrameName(file);
        }
    }
    // A file that did not load was reported by the image loader; a frame
    // name that is not in the frame cache is said here.
    if (!ok && type == UI_TEX_TYPE_PLIST) {
        // Inside a layout's read, one line for all its widgets.
        if (!CCPictureBudget::skipped("widget images left empty: no loaded sheet holds their frame", file))
            CCLog("widget image %s: cannot be loaded", file);
    }
    return ok;
}

void cutSpriteWidth(CCNode* node, float width)
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(node);
    if (!sprite) {
        return;
    }
    CCRect rect = sprite->getTextureRect();
    rect.size.width = width;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

}  // namespace ui
}  // namespace basalt
