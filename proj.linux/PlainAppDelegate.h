#pragma once
// The smallest application delegate: sets up the director on the platform
// view and runs a plain coloured scene.

#include "basalt/platform/CCApplication.h"

class PlainAppDelegate : public basalt::CCApplication {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
