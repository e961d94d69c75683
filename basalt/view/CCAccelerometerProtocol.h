#pragma once
// The accelerometer as the director drives it: one delegate and an update
// interval. CCAccelerometer implements it; the director owns one, and the
// layers enable it through their stage.

#include "basalt/view/CCAccelerometerDelegate.h"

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
