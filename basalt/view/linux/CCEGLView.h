#pragma once
// The GL view on Linux: an SDL2 window with an OpenGL ES 2.0 context (depth
// 24, stencil 8), or a window and context made elsewhere (a test harness's).
// It presents finished frames and turns SDL input into touch reports: the
// left mouse button is one finger, SDL finger events are fingers, and mouse
// events that SDL makes up from fingers are ignored so that no touch arrives
// twice. Key and text events go to the text-input receiver.

#include <string>
#include <vector>

#include "basalt/view/CCEGLViewProtocol.h"

struct SDL_Window;
union SDL_Event;

namespace basalt {

// Where typed text goes (the text-input dispatcher plugs in here).
class CCEGLViewTextInput
{
public:
    virtual ~CCEGLViewTextInput() {}
    virtual void insertText(const char* text, int len) = 0;
    virtual void deleteBackward() = 0;
};

class CCEGLView : public CCEGLViewProtocol
{
public:
    CCEGLView();
    ~CCEGLView() override;

    // The platform's view, made on first call (without a window) and kept for
    // the process.
    static CCEGLView* sharedOpenGLView();
    static bool isSharedOpenGLView(const CCEGLView* pView);
    bool isShared() const override;

    // Opens a window with an OpenGL ES 2.0 context of the given size in
    // points; hidden for running without a person. False when SDL cannot
    // make one (the reason is logged).
    bool createWindow(const char* title, int width, int height, bool hidden);
    // Draws into a window and context made elsewhere; the view never destroys
    // them.
    bool adoptWindow(SDL_Window* window, void* context);
    // Destroys a window the view made; forgets an adopted one.
    void closeWindow();

    SDL_Window* getWindow() const { return m_pWindow; }
    void* getContext() const { return m_pContext; }
    void makeCurrent();
    // Reads the drawable size again and re-applies the resolution policy.
    void updateFrameSize();

    // Platform operations.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool bOpen) override;
    bool isIMEKeyboardOpen() const { return m_bIMEOpen; }

    // Allowed only before a design resolution is set.
    virtual bool setContentScaleFactor(float contentScaleFactor);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) override;

    // Input and resize events of this view's window; the rest is ignored.
    // Consecutive touch events of one kind are reported to the protocol
    // together, at most ten to a report.
    void handleEvents(const SDL_Event* events, int count);
    void handleEvent(const SDL_Event& event);

    void setTextInput(CCEGLViewTextInput* pTextInput) { m_pTextInput = pTextInput; }
    CCEGLViewTextInput* getTextInput() const { return m_pTextInput; }

    // The next presented frame is also written to this file, just before it
    // is presented: PNG when the name ends in ".png" (any case), else JPEG.
    void requestScreenshot(const std::string& path);
    bool hasPendingScreenshot() const { return !m_sScreenshotPath.empty(); }
    // Result of the last requested screenshot.
    bool lastScreenshotSucceeded() const { return m_bLastScreenshotOK; }
    // Writes the current framebuffer (the frame's drawable size) as a PNG or
    // JPEG file, as above.
    bool saveFramebuffer(const std::string& path) const;

    // Frame points (window coordinates) to frame pixels.
    float getPixelRatioX() const { return m_fPixelRatioX; }
    float getPixelRatioY() const { return m_fPixelRatioY; }

    // The platform id the left mouse button reports as.
    static const int kMouseTouchId = 0;

private:
    struct TouchBatch;
    void flushBatch(TouchBatch& batch);
    void addToBatch(TouchBatch& batch, int phase, int id, float x, float y);
    // Our id of a finger (made when create is set), or -1; records the position.
    int idForFinger(long long touchId, long long fingerId, bool create, float x, float y);
    void releaseFinger(long long touchId, long long fingerId);
    bool isOwnWindow(unsigned int windowId) const;
    // A window without a screen: see swapBuffers.
    void boundFramesAhead();
    void waitForDrawnFrames();

    SDL_Window* m_pWindow;
    void* m_pContext;
    bool m_bOwnsWindow;
    // The video driver shows nothing (offscreen): a swap then waits for no
    // frame, and swapBuffers bounds how far drawing runs ahead.
    bool m_bNoScreen;
    // The fence after the previous frame's commands, while one is pending
    // (an EGLSyncKHR), and the display it belongs to.
    void* m_pFrameFence;
    void* m_pFenceDisplay;
    bool m_bMouseDown;
    // Last position of the pressed mouse, in frame pixels.
    float m_fMouseX;
    float m_fMouseY;
    bool m_bIMEOpen;
    float m_fPixelRatioX;
    float m_fPixelRatioY;
    // What the game asked for; a fixed-width or fixed-height design grows
    // with the frame, so resizes start again from the request.
    CCSize m_obRequestedDesignSize;
    CCEGLViewTextInput* m_pTextInput;
    std::string m_sScreenshotPath;
    bool m_bLastScreenshotOK;

    // Fingers down now: SDL's (touch, finger) pair -> our id.
    struct FingerId
    {
        long long touchId;
        long long fingerId;
        int id;
        // Last position, in frame pixels.
        float x;
        float y;
    };
    std::vector<FingerId> m_vFingers;
    int m_nNextFingerId;
};

}  // namespace basalt
