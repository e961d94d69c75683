#pragma once
// What the parts of a scene read of the director that runs them: the screen
// they draw on (its sizes, scale, projection and view) and the services they
// register with (scheduler, actions, input). The director is the one stage;
// it stands above the nodes, textures, shaders and touch it drives, so they
// reach it through this interface and never name it.

#include "basalt/base/CCGeometry.h"

namespace basalt {

class CCAccelerometerDelegate;
class CCActionManager;
class CCEGLViewProtocol;
class CCKeypadDispatcher;
class CCScheduler;
class CCTouchDispatcher;

// Every GL draw call adds one; the frame statistics show and reset it.
extern unsigned int g_uNumberOfDraws;
#define CC_INCREMENT_GL_DRAWS(__n__) ::basalt::g_uNumberOfDraws += (__n__)

typedef enum {
    // Orthographic projection over the design area.
    kCCDirectorProjection2D,
    // Perspective projection, 60 degree vertical field of view.
    kCCDirectorProjection3D,
    // Set up by the projection delegate.
    kCCDirectorProjectionCustom,

    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
} ccDirectorProjection;

class CCStage
{
public:
    // The shared director, made on first need as it always was. In a program
    // that has connected no director this is a stand-in that logs once and
    // answers with the defaults: scale 1, zero sizes, no services.
    static CCStage* current();
    // The shared director if it has been made, without making it; NULL
    // before, and in a program that has connected no director.
    static CCStage* existing();
    // The director's room names how to reach the shared director
    // (CCDirector::connectStage): the source makes it on first need when
    // `make` is set, and otherwise answers NULL until it is made. Until the
    // room does, current() is the stand-in.
    static void setSource(CCStage* (*source)(bool make));

    // ------------------------------------------------------------ screen
    // Scale between design points and pixels.
    virtual float getContentScaleFactor() = 0;
    // The design size, in points and in pixels.
    virtual CCSize getWinSize() = 0;
    virtual CCSize getWinSizeInPixels() = 0;
    virtual ccDirectorProjection getProjection() = 0;
    virtual void setProjection(ccDirectorProjection projection) = 0;
    // The viewport over the whole design area.
    virtual void setViewport() = 0;
    // View point (origin top left, design units) to GL world coordinates.
    virtual CCPoint convertToGL(const CCPoint& point) = 0;
    // Opens or closes the on-screen keyboard of the view, if there is one.
    virtual void setKeyboardOpen(bool open) = 0;
    // A view's design resolution changed: the stage takes the new design
    // size when the view is its own, and leaves any other view alone. The
    // view (which stands above the stage and calls this) is only compared
    // here, so its class is named and never included.
    virtual void viewDesignResolutionChanged(CCEGLViewProtocol* view) = 0;
    // Frames drawn so far and the seconds between two of them.
    virtual unsigned int getTotalFrames() = 0;
    virtual double getAnimationInterval() = 0;

    // ---------------------------------------------------------- services
    // What a new node runs its updates and actions with.
    virtual CCScheduler* getScheduler() = 0;
    virtual CCActionManager* getActionManager() = 0;
    virtual CCTouchDispatcher* getTouchDispatcher() = 0;
    virtual CCKeypadDispatcher* getKeypadDispatcher() = 0;
    // The one receiver of accelerometer readings (none: nullptr), and how
    // often they come.
    virtual void setAccelerometerDelegate(CCAccelerometerDelegate* delegate) = 0;
    virtual void setAccelerometerInterval(double seconds) = 0;

protected:
    virtual ~CCStage() {}
};

}  // namespace basalt
