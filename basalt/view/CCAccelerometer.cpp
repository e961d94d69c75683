/*
 * Passes acceleration samples to a single delegate after turning x and y to the screen
 * orientation. Setting a delegate or an interval starts the simulation, which is given this object
 * when it is constructed; deliver() drops samples while no delegate is set.
 */
#include "basalt/view/CCAccelerometer.h"

#include "basalt/stage/CCStage.h"
#include "basalt/view/CCAccelerometerSimulation.h"

namespace basalt {

CCAccelerometer::CCAccelerometer()
    : m_pDelegate(nullptr)
    , m_fInterval(0.0f)
    , m_eOrientation(kCCAccelerometerOrientationPortrait)
    , m_pSimulation(nullptr)
    , m_bSimulationTried(false)
{
    m_obAcceleration.x = m_obAcceleration.y = m_obAcceleration.z = 0;
    m_obAcceleration.timestamp = 0;
}

CCAccelerometer::~CCAccelerometer()
{
    if (m_pSimulation) {
        // The simulation was built with a pointer to this object, so it is stopped before that
        // object goes away.
        m_pSimulation->stop();
        m_pSimulation->release();
        m_pSimulation = nullptr;
    }
}

void CCAccelerometer::startSimulation()
{
    if (m_bSimulationTried) {
        return;
    }
    // Set before the attempt, so a failed start is final and later calls do not retry.
    m_bSimulationTried = true;
    AccelerometerSimulation* simulation = new AccelerometerSimulation(this);
    if (!simulation->start(CCStage::current()->getScheduler(), m_fInterval)) {
        simulation->release();
        return;
    }
    m_pSimulation = simulation;
}

void CCAccelerometer::setDelegate(CCAccelerometerDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
    if (pDelegate) {
        startSimulation();
    }
}

void CCAccelerometer::setAccelerometerInterval(float interval)
{
    // Stored first because startSimulation passes it on; setInterval below covers a simulation
    // that was already running.
    m_fInterval = interval;
    startSimulation();
    if (m_pSimulation) {
        m_pSimulation->setInterval(interval);
    }
}

void CCAccelerometer::deliver(const CCAcceleration& sample)
{
    if (!m_pDelegate) {
        return;
    }
    // The same object every time, valid during the call.
    m_obAcceleration = sample;
    // A sample with x 0.2 and y -1 becomes (1, 0.2) for landscape right and (-1, -0.2) for
    // landscape left; z and timestamp stay unchanged.
    switch (m_eOrientation) {
    case kCCAccelerometerOrientationLandscapeRight:
        m_obAcceleration.x = -sample.y;
        m_obAcceleration.y = sample.x;
        break;
    case kCCAccelerometerOrientationLandscapeLeft:
        m_obAcceleration.x = sample.y;
        m_obAcceleration.y = -sample.x;
        break;
    case kCCAccelerometerOrientationPortraitUpsideDown:
        m_obAcceleration.x = -sample.x;
        m_obAcceleration.y = -sample.y;
        break;
    default: break;
    }
    m_pDelegate->didAccelerate(&m_obAcceleration);
}

}  // namespace basalt
