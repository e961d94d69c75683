#pragma once
// Umbrella header of the basalt engine: one include for everything a game uses.

namespace basalt {
// The engine's name and version, as shown in logs and statistics.
const char* basaltVersion();
}  // namespace basalt
