#pragma once
// Polyline stroking for ribbons such as motion streaks.

#include "basalt/base/CCGeometry.h"
#include "basalt/base/ccTypes.h"

namespace basalt {

// Writes two vertices per point (vertices[2i], vertices[2i + 1]) for the
// points offset .. offset + nuPoints - 1: a triangle strip stroke wide along
// the polyline. Vertices before offset are taken as already computed.
void ccVertexLineToPolygon(CCPoint* points, float stroke, ccVertex2F* vertices, unsigned int offset,
                           unsigned int nuPoints);

// Where segment CD's line crosses line AB, as a fraction T of |AB| from A.
// False for a degenerate AB or CD, or when CD is parallel to AB.
bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy, float* T);

}  // namespace basalt
