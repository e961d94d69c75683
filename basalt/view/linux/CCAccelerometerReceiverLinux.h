#pragma once
// The accelerometer's receiver on Linux: a UDP socket bound on 127.0.0.1
// and a thread that polls it (and a wake pipe, so that deleting the receiver
// ends the thread at once).

#include "basalt/view/CCAccelerometerReceiver.h"

namespace basalt {

// The driver the backend's install hands to the view.
CCAccelerometerDriver ccLinuxAccelerometerDriver();

}  // namespace basalt
