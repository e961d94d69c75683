#pragma once
// The accelerometer as the engine below the loop drives it: one delegate and
// an update interval. The loop's accelerometer implements it; the director
// owns one and the layers enable it through this face.

#include "basalt/platform/CCAccelerometerDelegate.h"

namespace basalt {

class CCAccelerometerProtocol
{
public:
    virtual ~CCAccelerometerProtocol() {}

    // Replaces the delegate; NULL stops delivery.
    virtual void setDelegate(CCAccelerometerDelegate* pDelegate) = 0;
    // Seconds between deliveries of pending samples (0: every frame).
    virtual void setAccelerometerInterval(float interval) = 0;
};

}  // namespace basalt
