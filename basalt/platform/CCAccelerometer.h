#pragma once
// The accelerometer facade the director owns.
#include "basalt/platform/linux/CCAccelerometer.h"
