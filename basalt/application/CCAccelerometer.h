#pragma once
// The accelerometer facade the director owns.
#include "basalt/application/linux/CCAccelerometer.h"
