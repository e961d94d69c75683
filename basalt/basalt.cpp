/*
 * Supplies the engine's name and version as a static string.
 */
#include "basalt/basalt.h"

namespace basalt {
const char* basaltVersion() { return "basalt 1.0"; }
}  // namespace basalt
