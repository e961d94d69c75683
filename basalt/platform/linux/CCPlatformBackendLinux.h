#pragma once
// The Linux backend's platform services: files, preferences, the GL's entry
// points, image codecs and system-font text.

namespace basalt {

struct CCPlatformBackend;

// Fills the backend's driver of every service.
void ccFillLinuxServices(CCPlatformBackend& backend);

}  // namespace basalt
