#pragma once
// One straight segment of the flappy-circle game's wire: a sprite of the pipe
// image stretched to the segment's length, standing on the middle of its left
// end and turned clockwise by its angle (a positive angle goes down to the
// right). Collisions use the geometry below, never the image's pixels.

#include "basalt/sprites/CCSprite.h"

// A wire segment as numbers: its left end's middle, length and angle.
struct WireGeometry
{
    basalt::CCPoint position;
    float length = 0;
    float angle = 0;  // degrees, clockwise

    // Unit vector along the segment, and the one at right angles above it.
    basalt::CCPoint direction() const;
    basalt::CCPoint normal() const;
    // The middle of the right end.
    basalt::CCPoint end() const;
    // The edges of a wire of the thickness: from the left end to the right.
    void topEdge(float thickness, basalt::CCPoint& from, basalt::CCPoint& to) const;
    void bottomEdge(float thickness, basalt::CCPoint& from, basalt::CCPoint& to) const;
};

class MyLine : public basalt::CCSprite
{
public:
    // The pipe image's length before scaling.
    static const float kImageLength;

    ~MyLine() override;

    // A new autoreleased segment; an empty sprite with the same geometry
    // stands in for a missing image.
    static MyLine* create(float length, float angle);

    float getLength() const { return length; }
    float getAngle() const { return angle; }
    // The segment where it stands in its parent.
    WireGeometry geometry();

private:
    float length = 0;
    float angle = 0;
};
