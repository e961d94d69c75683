#pragma once
// The accelerometer facade: one delegate (the layer that enabled the
// accelerometer last) and an update interval. Samples come from the UDP
// simulation, started when a delegate is first set or the interval first
// changed, and reach the delegate on the main thread with their axes turned
// to the screen orientation. The director owns one; the layers enable it
// through their stage.

#include "basalt/view/CCAccelerometerDelegate.h"

namespace basalt {

class AccelerometerSimulation;

// How the screen is turned relative to the device's portrait position.
enum CCAccelerometerOrientation {
    kCCAccelerometerOrientationPortrait = 0,
    kCCAccelerometerOrientationPortraitUpsideDown,
    kCCAccelerometerOrientationLandscapeLeft,
    kCCAccelerometerOrientationLandscapeRight,
};

class CCAccelerometer
{
public:
    CCAccelerometer();
    // Ends the simulation's thread if it runs.
    ~CCAccelerometer();

    // Replaces the delegate; NULL stops delivery.
    void setDelegate(CCAccelerometerDelegate* pDelegate);
    CCAccelerometerDelegate* getDelegate() const { return m_pDelegate; }

    // Seconds between deliveries of pending samples (0: every frame).
    void setAccelerometerInterval(float interval);
    float getAccelerometerInterval() const { return m_fInterval; }

    void setScreenOrientation(CCAccelerometerOrientation orientation) { m_eOrientation = orientation; }
    CCAccelerometerOrientation getScreenOrientation() const { return m_eOrientation; }

    // Turns the sample's axes to the screen orientation and hands it to the
    // delegate; dropped without one.
    void deliver(const CCAcceleration& sample);

    // The running simulation, or NULL before first use (or when it could not
    // start: no receiver installed, or its port could not be bound).
    AccelerometerSimulation* getSimulation() const { return m_pSimulation; }

private:
    void startSimulation();

    CCAccelerometerDelegate* m_pDelegate;
    float m_fInterval;
    CCAccelerometerOrientation m_eOrientation;
    CCAcceleration m_obAcceleration;
    AccelerometerSimulation* m_pSimulation;
    bool m_bSimulationTried;
};

}  // namespace basalt
