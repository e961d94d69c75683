#pragma once
// The GL view as the engine below the loop sees it: the design area the
// director draws in, the viewport, the finished frame, the receiver of touch
// reports and the on-screen keyboard. The loop's view (CCEGLViewProtocol and
// the platform's CCEGLView) implements it; the director and the text fields
// reach the view through it, as the view stands above them.

#include "basalt/base/CCGeometry.h"

namespace basalt {

class EGLTouchDelegate;

class CCGLSurface
{
public:
    virtual ~CCGLSurface() {}

    // Platform operations.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    // The design area and the part of it that shows in the frame.
    virtual const CCSize& getDesignResolutionSize() const = 0;
    virtual CCSize getVisibleSize() const = 0;
    virtual CCPoint getVisibleOrigin() const = 0;

    // glViewport of a rectangle given in design units.
    virtual void setViewPortInPoints(float x, float y, float w, float h) = 0;

    // Where the view's touches go; NULL stops them.
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate) = 0;
};

}  // namespace basalt
