/*
 * Builds the worm from sprites on an arc and moves it by turning each part about the wheel's
 * centre. stretch turns the parts faster the nearer they are to the head, and pullTail does the
 * reverse, so the two in turn carry the body forward and restore its shape. The static wormRadius
 * must be set before create, because pivot reads it for the layout and for every later turn.
 */
#include "app/games/inchworm/Player2.h"

#include "app/base/AppUtils.h"
#include "basalt/sprites/CCSprite.h"

using namespace basalt;

namespace {

const float kSegmentScale = 1.0f / 6;
const float kBodyFactor = 0.65f;
const float kSegmentSpacing = 1.0f;  // degrees of arc between segments
const float kSegmentTurn = 2.0f;     // rotation added per segment
const float kMouthOffset = 38 * kBodyFactor;
// (12 - 1) x 1 = 11 degrees, the arc from the tail segment to the head segment.
const float kHeadAngle = (Player2::kSegmentCount - 1) * kSegmentSpacing;

// A sprite of the picture, or an empty one when the picture is missing, so
// that the worm's shape is kept whatever the files hold.
CCSprite* partSprite(const char* file)
{
    CCSprite* sprite = CCSprite::create(file);
    return sprite ? sprite : CCSprite::create();
}

}  // namespace

float Player2::wheelRadius = 0;
float Player2::wormRadius = 50;

const char* const Player2::kSkins[6] = {"segment_red2.png", "segment_green.png", "segment_happy.png",
                                        "segment_sexy.png", "segment_blue.png",  "segment_expensive.png"};

Player2* Player2::create()
{
    Player2* worm = new Player2();
    worm->autorelease();
    worm->init();
    return worm;
}

bool Player2::init()
{
    if (!CCNode::init()) return false;
    skin = rateGateOpen() ? kSkins[randomIndex(6)] : kSkins[0];
    const CCPoint centre = pivot();
    segments.clear();
    for (int k = 1; k <= kSegmentCount; ++k) {
        CCSprite* segment = partSprite(skin);
        segment->setPosition(rotatePointAround(CCPoint(0, 0), centre, -(k - 1) * kSegmentSpacing));
        // The tail gets 90 and the head 90 + 2 x 11 = 112, a difference of 22, which is
        // kRestingSpread.
        segment->setRotation(90 + kSegmentTurn * (k - 1));
        // Thinner towards both ends.
        float taper = k < 6 ? 1 - 0.02f * k : 1 - 0.02f * (12 - k);
        segment->setScale(kSegmentScale * taper * kBodyFactor);
        // Depth rises to 7 at the seventh segment and falls to 2 at the twelfth, so the middle
        // lies on top.
        addChild(segment, k <= 6 ? k : 14 - k);
        segments.push_back(segment);
    }

    mouth = partSprite("mouth.png");
    mouth->setScale(kSegmentScale * kBodyFactor);
    mouth->setPosition(rotatePointAround(CCPoint(kMouthOffset, 0), centre, -kHeadAngle));
    mouth->setRotation(90 + kSegmentTurn * kHeadAngle);
    addChild(mouth, 100);

    upperEye = partSprite("eye.png");
    lowerEye = partSprite("eye.png");
    upperEye->setScale(kBodyFactor / 3);
    lowerEye->setScale(kBodyFactor / 3);
    upperEye->setPosition(rotatePointAround(CCPoint(10, 18), centre, -kHeadAngle));
    lowerEye->setPosition(rotatePointAround(CCPoint(10, -18), centre, -kHeadAngle));
    addChild(upperEye, 90);
    addChild(lowerEye, 90);
    return true;
}

CCPoint Player2::headPosition() const
{
    return mouth ? mouth->getPosition() : CCPoint(0, 0);
}

void Player2::turnPart(CCNode* node, float speed, float dt)
{
    if (!node) return;
    float degrees = speed * dt;
    node->setPosition(rotatePointAround(node->getPosition(), pivot(), -degrees));
    node->setRotation(node->getRotation() + degrees);
}

void Player2::stretch(float dt)
{
    const float last = static_cast<float>(segments.size() - 1);
    // Segment 3 turns at 120 x 3 / 11, about 32.7 degrees per second, here and at about 87.3 in
    // pullTail: together the full 120, as for every segment.
    for (size_t i = 0; i < segments.size(); ++i) turnPart(segments[i], kTurnSpeed * i / last, dt);
    turnPart(mouth, kTurnSpeed, dt);
    turnPart(upperEye, kTurnSpeed, dt);
    turnPart(lowerEye, kTurnSpeed, dt);
}

bool Player2::pullTail(float dt)
{
    const float last = static_cast<float>(segments.size() - 1);
    // The head segment gets speed 0, so the mouth and eyes can be left out and still stay in line
    // with it.
    for (size_t i = 0; i < segments.size(); ++i) turnPart(segments[i], kTurnSpeed * (last - i) / last, dt);
    return spread() < kRestingSpread;
}

float Player2::spread() const
{
    if (segments.empty()) return 0;
    return segments.back()->getRotation() - segments.front()->getRotation();
}
