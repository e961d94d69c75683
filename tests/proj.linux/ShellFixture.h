#pragma once
// The platform shell with its stand-in services started, over a director
// that draws a blank scene into the test program's window on a clock only
// the test moves: delayed calls run when the test steps the clock, as they
// would on the main thread's frame loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proj.linux/controller/AppController.h"
#include "app/AppFixture.h"
#include "app/base/AppUtils.h"
#include "app/base/AppStrings.h"
#include "basalt/layers/CCScene.h"

namespace kelmor_test {

class ShellFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        frame();
        // The English table, as a launch loads it: the shell's alerts take
        // their words from it. Cases change or add keys in it.
        useStringTable("localstr.plist");
        // The shell takes the bridge's requests in place of the recording
        // platform.
        controller = AppController::sharedController();
        // The controller lives for the program: what a case left open or
        // set on it goes first.
        controller->productViewControllerDidFinish();
        controller->setClock(nullptr);
        controller->startServices();
        controller->clearCalls();
        controller->clearAlerts();
    }
    void step(double seconds = 1.0 / 60) { frame(seconds); }
    // Frames of a quarter second (exact in binary, so the times add up
    // exactly) until the given seconds have passed. Only the last one is
    // drawn: the delayed calls run on the scheduler, and the picture
    // between them is not looked at.
    void stepSeconds(double seconds)
    {
        const int n = static_cast<int>(seconds * 4 + 0.5);
        for (int i = 0; i + 1 < n; ++i) tick(0.25);
        if (n > 0) step(0.25);
    }
    // The recorded calls that begin with the prefix.
    std::vector<std::string> calls(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : controller->calls()) {
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }
    // The log lines of what runs in the function, without their "Basalt: ".
    template <typename F> std::vector<std::string> logOf(F&& run)
    {
        ::testing::internal::CaptureStderr();
        run();
        std::string out = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            std::string line = out.substr(start, end - start);
            if (line.rfind("Basalt: ", 0) == 0) lines.push_back(line.substr(8));
            start = end + 1;
        }
        return lines;
    }

    AppController* controller = nullptr;
};

}  // namespace kelmor_test
