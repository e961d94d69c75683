#pragma once
// Where a sound output comes from. The effects' engine and the music's
// output each open a device of their own, each through the SoundDevice it
// was made with: by default the system's default device with a default
// context; tests give one that opens a device they render by hand, or one
// that cannot be had.

#include <AL/alc.h>

namespace basalt {

struct SoundDevice
{
    typedef ALCdevice* (*Opener)();

    // How the device is opened; null opens the system's default device.
    Opener opener = nullptr;
    // The attributes of the context made on the device; null for the
    // defaults.
    const ALCint* contextAttributes = nullptr;

    // The opened device; null when none could be opened, after the line
    // "no sound device: running without sound", logged once per process,
    // whichever output finds out first.
    ALCdevice* open() const;
};

}  // namespace basalt
