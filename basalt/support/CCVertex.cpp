#include "basalt/support/CCVertex.h"

#include "basalt/support/CCPointExtension.h"

#include <cmath>

namespace basalt {

void ccVertexLineToPolygon(CCPoint* points, float stroke, ccVertex2F* vertices, unsigned int offset,
                           unsigned int nuPoints)
{
    nuPoints += offset;
    if (nuPoints <= 1) {
        return;
    }

    stroke *= 0.5f;

    unsigned int idx;
    unsigned int nuPointsMinus = nuPoints - 1;

    for (unsigned int i = offset; i < nuPoints; i++) {
        idx = i * 2;
        CCPoint p1 = points[i];
        CCPoint perpVector;

        if (i == 0) {
            perpVector = ccpPerp(ccpNormalize(ccpSub(p1, points[i + 1])));
        } else if (i == nuPointsMinus) {
            perpVector = ccpPerp(ccpNormalize(ccpSub(points[i - 1], p1)));
        } else {
            CCPoint p2 = points[i + 1];
            CCPoint p0 = points[i - 1];

            CCPoint p2p1 = ccpNormalize(ccpSub(p2, p1));
            CCPoint p0p1 = ccpNormalize(ccpSub(p0, p1));

            // Angle between the two neighbours as seen from p1.
            float angle = acosf(ccpDot(p2p1, p0p1));

            if (angle < CC_DEGREES_TO_RADIANS(70)) {
                perpVector = ccpPerp(ccpNormalize(ccpMidpoint(p2p1, p0p1)));
            } else if (angle < CC_DEGREES_TO_RADIANS(170)) {
                perpVector = ccpNormalize(ccpMidpoint(p2p1, p0p1));
            } else {
                // Nearly straight: the bisector is unstable, use the chord.
                perpVector = ccpPerp(ccpNormalize(ccpSub(p2, p0)));
            }
        }
        perpVector = ccpMult(perpVector, stroke);

        vertices[idx] = vertex2(p1.x + perpVector.x, p1.y + perpVector.y);
        vertices[idx + 1] = vertex2(p1.x - perpVector.x, p1.y - perpVector.y);
    }

    // Untwist: when the quad between two vertex pairs would cross itself,
    // swap the second pair.
    offset = (offset == 0) ? 0 : offset - 1;
    for (unsigned int i = offset; i < nuPointsMinus; i++) {
        idx = i * 2;
        const unsigned int idx1 = idx + 2;

        ccVertex2F p1 = vertices[idx];
        ccVertex2F p2 = vertices[idx + 1];
        ccVertex2F p3 = vertices[idx1];
        ccVertex2F p4 = vertices[idx1 + 1];

        float s;
        bool fixVertex = !ccVertexLineIntersect(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &s);
        if (!fixVertex && (s < 0.0f || s > 1.0f)) {
            fixVertex = true;
        }

        if (fixVertex) {
            vertices[idx1] = p4;
            vertices[idx1 + 1] = p3;
        }
    }
}

bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy, float* T)
{
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy)) {
        return false;
    }

    // Translate so that A is the origin.
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;

    float distAB = sqrtf(Bx * Bx + By * By);

    // Rotate so that B lies on the positive x axis.
    float theCos = Bx / distAB;
    float theSin = By / distAB;
    float newX = Cx * theCos + Cy * theSin;
    Cy = Cy * theCos - Cx * theSin;
    Cx = newX;
    newX = Dx * theCos + Dy * theSin;
    Dy = Dy * theCos - Dx * theSin;
    Dx = newX;

    if (Cy == Dy) {
        return false;
    }

    // Where CD crosses the x axis, as a fraction of |AB|.
    float ABpos = Dx + (Cx - Dx) * Dy / (Dy - Cy);
    *T = ABpos / distAB;
    return true;
}

}  // namespace basalt
