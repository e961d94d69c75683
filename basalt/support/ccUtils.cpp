#include "basalt/support/ccUtils.h"

namespace basalt {

unsigned long ccNextPOT(unsigned long x)
{
    // Smears the highest set bit of x - 1 into every lower bit; 0 wraps
    // around to all ones and back to 0.
    x = x - 1;
    x = x | (x >> 1);
    x = x | (x >> 2);
    x = x | (x >> 4);
    x = x | (x >> 8);
    x = x | (x >> 16);
    return x + 1;
}

}  // namespace basalt
