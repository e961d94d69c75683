#pragma once
// Where the accelerometer simulation's datagrams come from: a receiver that
// listens on a loopback UDP port on a thread of its own and hands each
// datagram's bytes on. The view owns this face and the driver that makes a
// receiver; the platform's view (view/linux/) implements it with a socket
// and a thread, and the backend's install hands its driver over
// (ccInstallAccelerometerDriver). Until one is installed there is no
// receiver: the simulation logs one line and does not start.

#include <cstddef>
#include <functional>

#include "basalt/base/CCInstalledDriver.h"

namespace basalt {

// Called on the receiver's thread with one datagram's bytes (at most the
// receiver's bound; the rest of a longer datagram is cut off), one call at a
// time, never after the receiver is deleted.
typedef std::function<void(const char* data, size_t len)> CCDatagramHandler;

class CCAccelerometerReceiver
{
public:
    // Ends the thread, waiting for a handler call under way, and closes the
    // socket.
    virtual ~CCAccelerometerReceiver() {}
    // The port bound (the system's choice when 0 was asked for).
    virtual int getBoundPort() const = 0;
};

struct CCAccelerometerDriver
{
    // Binds 127.0.0.1 at the port (0: any free one) and starts the thread
    // that reads datagrams of at most maxBytes and hands each to the
    // handler. NULL, with a log line giving the reason, when the socket
    // cannot be bound or the thread cannot start.
    CCAccelerometerReceiver* (*openReceiver)(int port, size_t maxBytes, CCDatagramHandler handler) = nullptr;
};

// The driver installed (empty until a backend installs one).
inline const CCAccelerometerDriver& ccAccelerometerDriver()
{
    return CCInstalledDriver<CCAccelerometerDriver>::get();
}
// Replaces the driver; the backend's install calls it.
inline void ccInstallAccelerometerDriver(const CCAccelerometerDriver& driver)
{
    CCInstalledDriver<CCAccelerometerDriver>::install(driver);
}

}  // namespace basalt
