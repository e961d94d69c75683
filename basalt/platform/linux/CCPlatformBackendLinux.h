#pragma once
// The Linux backend's platform services: files, preferences, the GL's entry
// points, image codecs and system-font text.

namespace basalt {

struct CCPlatformBackend;

// Fills the services' hooks of the backend (not those of the loop).
void ccFillLinuxServices(CCPlatformBackend& backend);

}  // namespace basalt
