#pragma once
// The app launched once per test program. Launching it (the shared textures
// and frames, shaders, fonts) costs far more than a case, so the first case
// starts it and it stays for the rest of the program: the director keeps its
// view, shaders and caches. A case that ends the director leaves a new one
// without a view: the next start launches again. The session ends after the
// program's last case, as the app does at exit.

#include "app/launch/AppDelegate.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/view/CCEGLView.h"
#include "support/HeadlessGL.h"
#include "support/SettableClock.h"

namespace basalt {
class CCDirector;
class CCScene;
}  // namespace basalt

namespace kelmor_test {

class AppSession
{
public:
    // The program's session, with a director drawing the session's blank
    // scene into the test window: made by the first call, and the director
    // given the window again after a case ended it.
    static AppSession& start(basalt::test::HeadlessGL& gl);
    // The director's scenes back to `base` alone (the scenes above it exit
    // and are cleaned up), running and unpaused, with nothing of the last
    // case scheduled, running or registered for touches.
    static void returnTo(basalt::CCScene* base);
    // Drops what was scheduled, running or registered for touches; the
    // action manager's own update runs at the system priority and stays.
    static void forgetScheduledWork();
    // Resizes the test window as a person would, and tells the view.
    static void resizeWindow(basalt::test::HeadlessGL& gl, int width, int height);

    // The clock the director reads, at 1000 s when the session begins.
    basalt::test::ScopedSettableClock clock{1000.0};
    // The app's preferences store takes at most this: a store of any shape
    // past it is a few hundred values. The program's bound is tested once,
    // where the app's values outlive a store that fills it.
    static constexpr size_t kPreferencesBound = 16384;
    AppDelegate app{kPreferencesBound};
    // The blank scene run when the director got the window.
    basalt::CCScene* blankScene() const { return m_blank; }
    // The window and the view as the program began.
    int windowWidth = 0, windowHeight = 0;
    basalt::CCSize design;
    basalt::ResolutionPolicy policy = basalt::kResolutionUnKnown;
    double animationInterval = 1.0 / 60;

private:
    AppSession() = default;
    ~AppSession();
    static void end();
    friend class AppSessionEnd;

    basalt::CCScene* m_blank = nullptr;
};

}  // namespace kelmor_test
