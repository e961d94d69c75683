#pragma once
// The GL view as the engine sees it, and its platform-neutral half: maps the
// game's design resolution onto the real frame under a resolution policy,
// places the GL viewport and scissor boxes in design units, and turns the
// platform's touch reports into CCTouch objects for the touch dispatcher.
// All the view's operations are declared here; the platform's view
// (CCEGLView.h) supplies the four the platform does (end, isOpenGLReady,
// swapBuffers, setIMEKeyboardState). The director drives its view through
// this class alone, and stands above it.

#include "basalt/base/CCGeometry.h"

namespace basalt {

enum ResolutionPolicy {
    // The whole design area fills the frame; the axes may scale differently.
    kResolutionExactFit,
    // The design area fills the frame with one scale; what overflows is cut.
    kResolutionNoBorder,
    // The whole design area shows with one scale; the rest of the frame is border.
    kResolutionShowAll,
    // The design height fills the frame; the design width follows the frame.
    kResolutionFixedHeight,
    // The design width fills the frame; the design height follows the frame.
    kResolutionFixedWidth,

    kResolutionUnKnown,
};

// Most fingers followed at once; further fingers are ignored.
#define CC_MAX_TOUCHES 5

class EGLTouchDelegate;
class CCSet;

class CCEGLViewProtocol
{
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    // ------------------------------------------- the platform's operations
    // Closes the view: its window goes, and the loop that drives it stops.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    // Shows the finished frame.
    virtual void swapBuffers() = 0;
    // Opens or closes the on-screen keyboard, where there is one.
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    // ------------------------------------------------ the neutral half

    // The drawable's size in pixels.
    virtual const CCSize& getFrameSize() const;
    // Sets the frame size and the design size both to (width, height).
    virtual void setFrameSize(float width, float height);

    // The part of the design area that shows in the frame.
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;

    // Maps a design area of (width, height) onto the frame under the policy;
    // a zero width or height changes nothing.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const;

    // Where the view's touches go; NULL stops them.
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);

    // glViewport / glScissor of a rectangle given in design units.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The current scissor box in design units.
    virtual CCRect getScissorRect();

    // NULL or empty names are ignored; longer names are cut to 49 characters.
    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const;

    // Touch reports: num entries of platform ids and frame positions (pixels,
    // origin top left). Negative counts and missing arrays count as empty.
    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    // Where the design area lies in the frame (may start at negative coordinates).
    const CCRect& getViewPortRect() const;
    float getScaleX() const;
    float getScaleY() const;
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

    // Whether the view is the platform's shared one, which lives for the
    // process; any other view is its director's to delete.
    virtual bool isShared() const { return false; }

private:
    void getSetOfTouchesEndOrCancel(CCSet& set, int num, int ids[], float xs[], float ys[]);
    // A point of the frame (pixels from the viewport's corner) in design
    // units.
    CCPoint toDesignPoint(float x, float y) const;
    // Moves the touch followed under a platform id to the frame point (x, y)
    // and gives its slot; kNotDown when the id is not down, kLostTouch when
    // the table names a slot that holds no touch.
    int moveFollowedTouch(int id, float x, float y) const;

protected:
    EGLTouchDelegate* m_pDelegate;

    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    char m_szViewName[50];

    float m_fScaleX;
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;
};

}  // namespace basalt
