#pragma once
// The Linux backend, installed into the engine: its platform services and
// the view's accelerometer receiver. The Linux CCApplication installs it as
// it is made; a program that makes no application (a tool, a test harness)
// calls ccInstallLinuxBackend() itself before it uses the engine. The
// engine's seams and who fills each are listed in
// basalt/platform/CCPlatformBackend.h.

namespace basalt {

// Hands every driver of the backend to the engine (the platform services',
// the accelerometer's) and points the stage at the director. Calling it
// again changes nothing.
void ccInstallLinuxBackend();

}  // namespace basalt
