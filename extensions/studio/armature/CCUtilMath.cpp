/*
 * Tests a point against a sprite's content rectangle after converting it into the sprite's own
 * space.
 */
#include "extensions/studio/armature/CCUtilMath.h"

#include "basalt/base/CCCommon.h"
#include "basalt/sprites/CCSprite.h"

namespace basalt {
namespace extension {

bool CCUtilMath::spriteContainsPoint(CCSprite* sprite, const CCPoint& point, CCPoint& outPoint)
{
    if (!sprite) {
        CCLog("CCUtilMath::spriteContainsPoint refused: the sprite is null");
        return false;
    }
    // Written before the test, so a miss still leaves the converted point in outPoint; a null
    // sprite leaves outPoint unchanged.
    outPoint = sprite->convertToNodeSpace(point);
    const CCSize& size = sprite->getContentSize();
    return CCRect(0, 0, size.width, size.height).containsPoint(outPoint);
}

bool CCUtilMath::spriteContainsPoint(CCSprite* sprite, const CCPoint& point)
{
    CCPoint out;
    return spriteContainsPoint(sprite, point, out);
}

}  // namespace extension
}  // namespace basalt
