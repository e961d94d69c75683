#pragma once
// The accelerometer facade: one delegate (the layer that enabled the
// accelerometer last) and an update interval. Samples reach the delegate
// through deliver(); the sample source itself is not part of this class.

#include "basalt/platform/CCAccelerometerDelegate.h"

namespace basalt {

class CCAccelerometer
{
public:
    CCAccelerometer();
    ~CCAccelerometer();

    // Replaces the delegate; NULL stops delivery.
    void setDelegate(CCAccelerometerDelegate* pDelegate);
    CCAccelerometerDelegate* getDelegate() const { return m_pDelegate; }

    void setAccelerometerInterval(float interval);
    float getAccelerometerInterval() const { return m_fInterval; }

    // Hands a sample to the delegate; dropped without one.
    void deliver(const CCAcceleration& sample);

private:
    CCAccelerometerDelegate* m_pDelegate;
    float m_fInterval;
    CCAcceleration m_obAcceleration;
};

}  // namespace basalt
