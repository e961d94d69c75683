/*
 * Squares scalars and converts degrees to radians in single precision.
 */
#include "basalt/math/kmUtility.h"

namespace basalt {

kmScalar kmSQR(kmScalar s)
{
    return s * s;
}

kmScalar kmDegreesToRadians(kmScalar degrees)
{
    return degrees * kmPIOver180;
}

}  // namespace basalt
