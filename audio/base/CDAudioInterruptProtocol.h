#pragma once
// What can be muted and disabled as one: the effect engine, a long-sound
// channel, a sound source, a group of any of them.

#include "basalt/base/CCObject.h"

namespace basalt {

class CDAudioInterruptProtocol : public CCObject
{
public:
    ~CDAudioInterruptProtocol() override {}
    virtual bool mute() const = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace basalt
