/*
 * Keeps touch, accelerometer and keypad switches for an input receiver and mirrors each change
 * into the director's matching dispatcher or device. The setters store the new value first and
 * then register or remove this object. Touch mode and priority are only stored while touch is off,
 * and are read when touch is next switched on.
 */
#include "extensions/studio/components/CCInputDelegate.h"

#include "basalt/director/CCDirector.h"
#include "basalt/keypad/CCKeypadDispatcher.h"
#include "basalt/view/CCAccelerometer.h"
#include "basalt/touch/CCTouchDispatcher.h"

namespace basalt {
namespace extension {

CCInputDelegate::CCInputDelegate()
    : m_bTouchEnabled(false)
    , m_bAccelerometerEnabled(false)
    , m_bKeypadEnabled(false)
    , m_nTouchPriority(0)
    , m_eTouchMode(0)
{
}

CCInputDelegate::~CCInputDelegate() {}

bool CCInputDelegate::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pTouch;
    (void)pEvent;
    return true;
}

void CCInputDelegate::didAccelerate(CCAcceleration* pAccelerationValue)
{
    (void)pAccelerationValue;
}

bool CCInputDelegate::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void CCInputDelegate::setTouchEnabled(bool value)
{
    // An unchanged value returns here, so repeated calls with true add this object to the
    // dispatcher once.
    if (m_bTouchEnabled == value) return;
    m_bTouchEnabled = value;
    CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) return;
    if (value) {
        if (m_eTouchMode == 0) {
            dispatcher->addStandardDelegate(this, 0);
        } else {
            // Only this targeted branch passes m_nTouchPriority; standard registration uses a
            // fixed 0.
            dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
        }
    } else {
        dispatcher->removeDelegate(this);
    }
}

bool CCInputDelegate::isAccelerometerEnabled()
{
    return m_bAccelerometerEnabled;
}

void CCInputDelegate::setAccelerometerEnabled(bool value)
{
    if (m_bAccelerometerEnabled == value) return;
    m_bAccelerometerEnabled = value;
    CCAccelerometer* accelerometer = CCDirector::sharedDirector()->getAccelerometer();
    // The accelerometer takes its delegate through a setter, so switching off passes null instead
    // of removing this object by name.
    if (accelerometer) accelerometer->setDelegate(value ? this : nullptr);
}

bool CCInputDelegate::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void CCInputDelegate::setKeypadEnabled(bool value)
{
    if (m_bKeypadEnabled == value) return;
    m_bKeypadEnabled = value;
    CCKeypadDispatcher* dispatcher = CCDirector::sharedDirector()->getKeypadDispatcher();
    if (!dispatcher) return;
    if (value) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void CCInputDelegate::setTouchMode(int mode)
{
    if (m_eTouchMode == mode) return;
    m_eTouchMode = mode;
    // Re-register so the new mode takes effect.
    if (m_bTouchEnabled) {
        // Calling with true alone would return early, as touch is already on. Going from mode 0 to
        // 1 removes the standard registration, then adds a targeted one, because m_eTouchMode was
        // stored beforehand.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCInputDelegate::getTouchMode()
{
    return m_eTouchMode;
}

void CCInputDelegate::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        // Same off-and-on step as in setTouchMode: in mode 1, changing priority 0 to 5 registers
        // again with 5.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int CCInputDelegate::getTouchPriority()
{
    return m_nTouchPriority;
}

}  // namespace extension
}  // namespace basalt
