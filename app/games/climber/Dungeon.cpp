/*
 * Builds the climber's rows of bars and tells the hit test where a bar lies. createDungeon looks a
 * row up in a fixed table, has createBar make its bars one by one and places them inside a group
 * node. createBar starts a bar's endless slide or turn at once, at a speed worked out from the
 * shared climbTuning, so the game has to set that table before it asks for a row. barBoundingBox
 * later reads a bar's kind, size and current rotation back from it.
 */
#include "app/games/climber/Dungeon.h"

#include <cmath>

#include "app/games/climber/HelloWorld.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/base/CCCommon.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "basalt/base/ccAngles.h"

using namespace basalt;

ClimbTuning climbTuning = kClimbTuningAtStart;

const char* barImageName = "white.png";

namespace {

// Where the fixed bars and the open gates sit, and the two pivots.
const float kEdgeX = 430;
// A 640 wide bar centred at 430 ends 110 from the middle, so two fixed bars leave a gap of 220. A
// turning bar reaches 110 from its pivot and so stops about 20 short of the middle: left and right
// bars don't meet.
const float kPivotX = 130;
const float kMarkerScale = 0.2f;
const int kMarkerZ = 2;

// One bar of a group: its kind and x, the rotation it is made with and the
// one it is then given (the same, but for a few bars on the right).
struct BarPlace
{
    int kind;
    float x;
    float madeAt;
    float setTo;
};

const int kMaxBarsPerGroup = 8;

struct GroupRow
{
    // Slots past the count are zero, which would read as a fixed bar at x 0, so a loop has to stop
    // at the count.
    int count;
    BarPlace bars[kMaxBarsPerGroup];
};

// Left side first, then the right, each in the order the bars are made.
const GroupRow kGroupRows[8] = {
    {2, {{1, -kEdgeX, 0, 0}, {2, kEdgeX, 0, 0}}},
    {4, {{0, -kEdgeX, 0, 0}, {3, -kPivotX, 0, 0}, {0, kEdgeX, 0, 0}, {4, kPivotX, 0, 0}}},
    {4, {{0, -kEdgeX, 0, 0}, {4, -kPivotX, 0, 0}, {0, kEdgeX, 0, 0}, {3, kPivotX, 0, 0}}},
    {6,
     {{0, -kEdgeX, 0, 0},
      {3, -kPivotX, 0, 0},
      {3, -kPivotX, 45, 45},
      {0, kEdgeX, 0, 0},
      {4, kPivotX, 0, 0},
      {4, kPivotX, -45, 90}}},
    {6,
     {{0, -kEdgeX, 0, 0},
      {4, -kPivotX, 0, 0},
      {4, -kPivotX, 90, 90},
      {0, kEdgeX, 0, 0},
      {3, kPivotX, 0, 0},
      {3, kPivotX, -90, 90}}},
    {6,
     {{0, -kEdgeX, 0, 0},
      {3, -kPivotX, 0, 0},
      {4, -kPivotX, 30, 30},
      {0, kEdgeX, 0, 0},
      {4, kPivotX, 0, 0},
      {3, kPivotX, -30, 90}}},
    {8,
     {{0, -kEdgeX, 0, 0},
      {5, -kPivotX, 0, 0},
      {5, -kPivotX, 120, 120},
      {5, -kPivotX, 240, 240},
      {0, kEdgeX, 0, 0},
      {6, kPivotX, 0, 0},
      {6, kPivotX, 120, 120},
      {6, kPivotX, 240, 240}}},
    {8,
     {{0, -kEdgeX, 0, 0},
      {6, -kPivotX, 0, 0},
      {6, -kPivotX, 120, 120},
      {6, -kPivotX, 240, 240},
      {0, kEdgeX, 0, 0},
      {5, kPivotX, 0, 0},
      {5, kPivotX, 120, 120},
      {5, kPivotX, 240, 240}}},
};

CCActionInterval* forever(CCActionInterval* action)
{
    return CCRepeatForever::create(action);
}

}  // namespace

DungeonPipe::~DungeonPipe() {}

DungeonPipe* DungeonPipe::create()
{
    DungeonPipe* pipe = new DungeonPipe();
    pipe->init();
    pipe->autorelease();
    return pipe;
}

Dungeon::~Dungeon() {}

Dungeon* Dungeon::create()
{
    Dungeon* group = new Dungeon();
    group->init();
    group->autorelease();
    return group;
}

DungeonPipe* HelloWorld::createBar(int kind, float speedLevel, float rotation)
{
    if (kind < DungeonPipe::kFixed || kind > DungeonPipe::kBladeAnticlockwise) {
        CCLog("createBar refused: there is no bar of kind %d", kind);
        return nullptr;
    }
    const bool gate = kind == DungeonPipe::kGateLeft || kind == DungeonPipe::kGateRight;
    const int level = static_cast<int>(speedLevel);
    // A fixed bar ignores its level; a moving one needs a speed.
    if (kind != DungeonPipe::kFixed && (gate ? level != 1 : (level < 2 || level > 8))) {
        CCLog("createBar refused: a bar of kind %d has no speed level %g", kind, static_cast<double>(speedLevel));
        return nullptr;
    }

    DungeonPipe* pipe = DungeonPipe::create();
    pipe->kind = kind;
    CCSize size;
    // The size tests lean on the order of the kinds: 0 to 2 are the wide edge bars, 3 and 4 whole
    // turning bars, 5 and 6 blades of half that length.
    if (kind <= DungeonPipe::kGateRight) {
        size = CCSize(640, climbTuning.fullBarThickness);
    } else if (kind <= DungeonPipe::kTurnAnticlockwise) {
        size = CCSize(climbTuning.rotatingBarLength, climbTuning.rotatingBarThickness);
    } else {
        size = CCSize(climbTuning.rotatingBarLength / 2, climbTuning.rotatingBarThickness);
    }
    pipe->barWidth = size.width;
    pipe->barHeight = size.height;

    extension::CCScale9Sprite* bar = extension::CCScale9Sprite::create(barImageName);
    if (bar) {
        bar->setPreferredSize(size);
        bar->setPosition(CCPoint(0, 0));
        // A blade starts at the pivot (kind 5) or ends there (kind 6).
        if (kind == DungeonPipe::kBladeClockwise) bar->setAnchorPoint(CCPoint(0, 0.5f));
        if (kind == DungeonPipe::kBladeAnticlockwise) bar->setAnchorPoint(CCPoint(1, 0.5f));
        pipe->addChild(bar, 0, kind);
    }
    pipe->setRotation(rotation);

    // The speed is fixed now: a later change of the factor leaves this bar alone.
    const float factor = climbTuning.speedFactor;
    const float speed = gate                          ? climbTuning.gateSpeed * factor
                        : kind == DungeonPipe::kFixed ? 0.0f
                                                      : climbTuning.rotationSpeeds[level - 2] * factor;
    // A factor of zero gives a still bar; leaving here also keeps the divisions by speed below
    // from dividing by zero.
    if (kind == DungeonPipe::kFixed || !(speed > 0)) return pipe;

    if (gate) {
        // With a length of 220 a gate travels 110, from 430 in to 320, where the inner ends of two
        // 640 wide bars meet in the middle. At factor 0.5 the speed is 175, so a leg takes about
        // 0.63 s.
        const float travel = climbTuning.rotatingBarLength / 2;
        const float leg = travel / speed;
        const float side = kind == DungeonPipe::kGateLeft ? -1.0f : 1.0f;
        const float y = pipe->getPositionY();
        pipe->runAction(forever(CCSequence::create(CCMoveTo::create(leg, CCPoint(side * (kEdgeX - travel), y)),
                                                   CCMoveTo::create(leg, CCPoint(side * kEdgeX, y)), nullptr)));
    } else {
        const bool clockwise = kind == DungeonPipe::kTurnClockwise || kind == DungeonPipe::kBladeClockwise;
        // Level 2 at factor 0.5 turns 75 degrees a second, so one round takes 4.8 s.
        pipe->runAction(forever(CCRotateBy::create(360 / speed, clockwise ? 360.0f : -360.0f)));
    }
    return pipe;
}

// The type picks both the table row and the speed level of its turning bars: type 2 turns at 150
// degrees a second before the factor, type 8 at 240. A type outside 1 to 8 gives a group with two
// markers and no bars.
Dungeon* HelloWorld::createDungeon(int type)
{
    Dungeon* group = Dungeon::create();
    if (type >= 1 && type <= 8) {
        const GroupRow& row = kGroupRows[type - 1];
        for (int i = 0; i < row.count; ++i) {
            const BarPlace& place = row.bars[i];
            const bool gate = place.kind == DungeonPipe::kGateLeft || place.kind == DungeonPipe::kGateRight;
            DungeonPipe* pipe = createBar(place.kind, gate ? 1.0f : static_cast<float>(type), place.madeAt);
            if (!pipe) continue;
            pipe->setRotation(place.setTo);
            pipe->setPosition(CCPoint(place.x, 0));
            group->addChild(pipe);
            group->pipes.push_back(pipe);
        }
    }
    // The gate row has no pivots; every other row marks its two.
    if (type != 1) {
        for (float x : {-kPivotX, kPivotX}) {
            CCSprite* marker = CCSprite::create("graycircle.png");
            if (!marker) continue;
            marker->setPosition(CCPoint(x, 0));
            marker->setScale(kMarkerScale);
            group->addChild(marker, kMarkerZ);
        }
    }
    return group;
}

// Gives the bar's box as if unrotated, centred on the bar's current middle; the caller passes the
// rotation to the hit test separately. The bar's and the group's positions are added, so the box
// is in the space of the group's parent, provided the group itself isn't turned or scaled.
CCRect HelloWorld::barBoundingBox(DungeonPipe* pipe)
{
    if (!pipe) {
        CCLog("barBoundingBox refused: no bar");
        return CCRect(0, 0, 0, 0);
    }
    CCPoint p = pipe->getPosition();
    if (CCNode* group = pipe->getParent()) p = p + group->getPosition();
    // Node rotation runs clockwise in degrees, sine and cosine anticlockwise in radians, hence the
    // minus. A blade 110 long has its middle 55 from the pivot: kind 5 at rotation 90 points down,
    // so its box is centred 55 below the pivot.
    const double theta = -pipe->getRotation() * kCCPi / 180.0;
    const float half = pipe->barWidth / 2;
    const CCPoint along(static_cast<float>(std::cos(theta)) * half, static_cast<float>(std::sin(theta)) * half);
    if (pipe->kind == DungeonPipe::kBladeClockwise) p = p + along;
    if (pipe->kind == DungeonPipe::kBladeAnticlockwise) p = p - along;
    return CCRect(p.x - pipe->barWidth / 2, p.y - pipe->barHeight / 2, pipe->barWidth, pipe->barHeight);
}
