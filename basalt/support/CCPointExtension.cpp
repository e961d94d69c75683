/*
 * Implements the point helpers that need roots, angles or branches, on top of the inline ones in
 * the header. Segment crossing is line crossing followed by a range check on the two fractions.
 */
#include "basalt/support/CCPointExtension.h"

#include <cmath>

namespace basalt {

float ccpLength(const CCPoint& v)
{
    return sqrtf(ccpLengthSQ(v));
}

float ccpDistance(const CCPoint& v1, const CCPoint& v2)
{
    return ccpLength(ccpSub(v1, v2));
}

CCPoint ccpNormalize(const CCPoint& v)
{
    float length = ccpLength(v);
    // Keeps the division below from dividing by zero, and still hands back a vector of length 1.
    if (length == 0.0f) {
        return CCPoint(1.0f, 0.0f);
    }
    return ccpMult(v, 1.0f / length);
}

float ccpToAngle(const CCPoint& v)
{
    return atan2f(v.y, v.x);
}

float clampf(float value, float min_inclusive, float max_inclusive)
{
    if (min_inclusive > max_inclusive) {
        float tmp = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = tmp;
    }
    return value < min_inclusive ? min_inclusive : value < max_inclusive ? value : max_inclusive;
}

bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D, float* S, float* T)
{
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }

    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    // Zero when the directions are parallel. For A(0,0), B(2,2), C(0,2), D(2,0) it is -8 and both
    // numerators are -4, so S and T become 0.5.
    const float denom = DCy * BAx - DCx * BAy;

    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;

    if (denom == 0) {
        // Coincident lines when a numerator vanishes too, else parallel.
        return *S == 0 || *T == 0;
    }

    *S = *S / denom;
    *T = *T / denom;
    return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float S, T;
    // The first test must stay first: S and T are unset when a line is degenerate.
    return ccpLineIntersect(A, B, C, D, &S, &T) && S >= 0.0f && S <= 1.0f && T >= 0.0f && T <= 1.0f;
}

}  // namespace basalt
