#pragma once
// Small numeric helpers.

namespace basalt {

// The smallest power of two >= x, for 1 <= x <= 2^32; 0 gives 0.
unsigned long ccNextPOT(unsigned long x);

}  // namespace basalt
