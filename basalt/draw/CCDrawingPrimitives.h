#pragma once
// Immediate drawing of untextured shapes in the current model-view space,
// in one colour passed as a uniform. The points are read straight from the
// caller's array (two floats each); nothing is copied. Main thread only.

#include "basalt/base/CCGeometry.h"
#include "basalt/base/ccTypes.h"

namespace basalt {

// The outline through the points in the draw colour: a closed loop, or an
// open strip when closed is false.
void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon);

// The polygon filled as a fan from its first point.
void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color);

// The rectangle between two opposite corners, filled.
void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);

// The colour of the outlines; opaque white until set.
void ccDrawColor4F(float r, float g, float b, float a);
void ccDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

// Forgets the shared program, so that the next primitive fetches it again
// from the shader cache. The director's purge calls it.
void ccDrawFree();

}  // namespace basalt
