#pragma once
// Receivers of acceleration samples.

namespace basalt {

struct CCAcceleration
{
    double x;
    double y;
    double z;
    // Seconds.
    double timestamp;
};

// The delegate is not retained by the accelerometer.
class CCAccelerometerDelegate
{
public:
    virtual ~CCAccelerometerDelegate() {}
    virtual void didAccelerate(CCAcceleration* pAccelerationValue) { (void)pAccelerationValue; }
};

}  // namespace basalt
