/*
 * Small helpers for the games, covering the rating gate, hit-test geometry and particle bursts;
 * each stands alone and keeps no state.
 */
#include "app/base/AppUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/base/AppConfig.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/support/CCPointExtension.h"

using namespace basalt;

bool rateGateOpen()
{
    return CCUserDefault::sharedUserDefault()->getBoolForKey(AppConfig.hasRateKey) || RemoteSwitches.unlock == 0;
}

CCPoint rotatePointAround(const CCPoint& p, const CCPoint& pivot, float degrees)
{
    // For example, (1, 0) turned by 90 degrees about (0, 0) lands on (0, 1).
    float radians = CC_DEGREES_TO_RADIANS(degrees);
    float c = cosf(radians), s = sinf(radians);
    float dx = p.x - pivot.x, dy = p.y - pivot.y;
    return CCPoint(dx * c - dy * s + pivot.x, dx * s + dy * c + pivot.y);
}

bool isCircleHitRotatedRect(const CCPoint& centre, const CCRect& rect, float radius, float degrees)
{
    float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    CCPoint c(x + w / 2, y + h / 2);
    // Turning the circle's centre back into the rectangle's unrotated frame lets a plain clamp
    // find the nearest point. With a 10 by 4 rectangle at (0, 0), no rotation and a centre of (13,
    // 2), that point is (10, 2), 3 away: radius 4 hits, radius 3 does not.
    CCPoint q = rotatePointAround(centre, c, degrees);
    CCPoint n = q;
    if (n.x < x) n.x = x;
    if (n.x > x + w) n.x = x + w;
    if (n.y < y) n.y = y;
    if (n.y > y + h) n.y = y + h;
    return ccpDistance(q, n) < radius;
}

CCParticleSystemQuad* addStoppedBurst(CCNode* parent, const char* file, int z, const ccColor4F& colour)
{
    CCParticleSystemQuad* burst = CCParticleSystemQuad::create(file);
    if (!burst) return nullptr;
    burst->stopSystem();
    if (parent) parent->addChild(burst, z);
    // Equal start and end colours keep a particle from shifting hue as it ages.
    burst->setStartColor(colour);
    burst->setEndColor(colour);
    burst->setBlendAdditive(false);
    return burst;
}

const char* gameEventHook(const char* name)
{
    return name;
}
