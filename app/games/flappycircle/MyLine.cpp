/*
 * Turns a segment's left end, length and clockwise angle into the vectors and edges a collision
 * test needs, and builds the sprite that shows the same segment.
 */
#include "app/games/flappycircle/MyLine.h"

#include "basalt/base/ccAngles.h"

#include <cmath>

using namespace basalt;

namespace {

}  // namespace

const float MyLine::kImageLength = 660.0f;

CCPoint WireGeometry::direction() const
{
    // The y axis points up, so the sine is negated to make a positive angle descend: 30 degrees
    // gives about (0.87, -0.5).
    float a = angle * kCCDegreesToRadians;
    return CCPoint(std::cos(a), -std::sin(a));
}

CCPoint WireGeometry::normal() const
{
    float a = angle * kCCDegreesToRadians;
    return CCPoint(std::sin(a), std::cos(a));
}

CCPoint WireGeometry::end() const
{
    return position + direction() * length;
}

void WireGeometry::topEdge(float thickness, CCPoint& from, CCPoint& to) const
{
    from = position + normal() * (thickness / 2);
    to = from + direction() * length;
}

void WireGeometry::bottomEdge(float thickness, CCPoint& from, CCPoint& to) const
{
    from = position - normal() * (thickness / 2);
    to = from + direction() * length;
}

MyLine::~MyLine() {}

MyLine* MyLine::create(float length, float angle)
{
    MyLine* line = new MyLine();
    if (!line->initWithFile("Pipes01-hd3.png") && !line->init()) {
        delete line;
        return nullptr;
    }
    line->autorelease();
    line->length = length;
    line->angle = angle;
    line->setScaleX(length / kImageLength);
    line->setScaleY(0.5f);
    // Makes the left end's middle the point that position and rotation act on, as WireGeometry
    // assumes.
    line->setAnchorPoint(CCPoint(0, 0.5f));
    line->setRotation(angle);
    return line;
}

WireGeometry MyLine::geometry()
{
    WireGeometry g;
    g.position = getPosition();
    g.length = length;
    g.angle = angle;
    return g;
}
