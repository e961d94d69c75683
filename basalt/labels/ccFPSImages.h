#pragma once
// The built-in digits image of the frame statistics: a 256 x 32 RGBA PNG
// holding ".", "/" and "0" to "9" in 12 x 32 cells from x = 0, so the
// statistics need no resource file.

namespace basalt {

// The PNG bytes; *length gets their number.
const unsigned char* getFPSImageData(unsigned int* length);

}  // namespace basalt
