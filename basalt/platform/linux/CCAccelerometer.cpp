/*
 * Passes accelerometer samples to a single registered delegate: deliver() copies the sample into a
 * member and hands out that member's address, so a delegate that keeps the pointer finds the next
 * sample's values behind it after the following delivery.
 */
#include "basalt/platform/linux/CCAccelerometer.h"

namespace basalt {

CCAccelerometer::CCAccelerometer()
    : m_pDelegate(nullptr)
    , m_fInterval(0.0f)
{
    m_obAcceleration.x = m_obAcceleration.y = m_obAcceleration.z = 0;
    m_obAcceleration.timestamp = 0;
}

CCAccelerometer::~CCAccelerometer()
{
}

void CCAccelerometer::setDelegate(CCAccelerometerDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
}

void CCAccelerometer::setAccelerometerInterval(float interval)
{
    m_fInterval = interval;
}

void CCAccelerometer::deliver(const CCAcceleration& sample)
{
    if (!m_pDelegate)
    {
        return;
    }
    // The same object every time, valid during the call.
    m_obAcceleration = sample;
    m_pDelegate->didAccelerate(&m_obAcceleration);
}

}  // namespace basalt
