#pragma once
// Scalar helpers shared by the matrix and vector functions. Everything is
// single precision.

namespace basalt {

typedef float kmScalar;

// A truncated pi / 180: every angle conversion in the engine uses this value,
// so projections built from it match those of the rest of the engine.
#define kmPIOver180 0.017453f

kmScalar kmSQR(kmScalar s);
kmScalar kmDegreesToRadians(kmScalar degrees);

}  // namespace basalt
