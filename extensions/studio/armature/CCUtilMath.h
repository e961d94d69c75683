#pragma once

#include "basalt/base/CCGeometry.h"

namespace basalt {

class CCSprite;

namespace extension {

class CCUtilMath
{
public:
    // outPoint := point in the sprite's node space; whether it lies in the
    // sprite's content rectangle, edges included.
    static bool spriteContainsPoint(CCSprite* sprite, const CCPoint& point, CCPoint& outPoint);
    static bool spriteContainsPoint(CCSprite* sprite, const CCPoint& point);
};

}  // namespace extension
}  // namespace basalt
