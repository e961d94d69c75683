#include "basalt/view/linux/CCEGLView.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "basalt/base/CCCommon.h"
#include "basalt/view/linux/CCDisplayOpening.h"
#include "basalt/platform/gl/linux/CCGLContextLinux.h"
#include "basalt/text_input/CCIMEDispatcher.h"
#include "basalt/view/CCApplicationProtocol.h"

namespace basalt {

namespace {

// Touch report kinds, in the protocol's order.
enum {
    kPhaseBegin,
    kPhaseMove,
    kPhaseEnd,
    kPhaseCancel,
    kPhaseNone
};

// Most touches one report carries, as the platform's touch arrays hold.
const int kMaxTouchesPerReport = 10;

// Fingers remembered at most; beyond that the oldest is forgotten (its up
// event was lost).
const size_t kMaxTrackedFingers = 64;

// Bytes of the text up to its last whole UTF-8 character: a lead byte whose
// continuation bytes have not all arrived is not passed on.
int wholeUTF8Length(const char* text, int len)
{
    int i = len;
    int back = 0;
    while (i > 0 && back < 4 && ((unsigned char)text[i - 1] & 0xC0) == 0x80) {
        --i;
        ++back;
    }
    if (i == 0) {
        return 0;
    }
    unsigned char lead = (unsigned char)text[i - 1];
    int need = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    return (back + 1 >= need) ? len : i - 1;
}

// Typed text and backspaces go to the IME dispatcher, which hands them to
// the attached text field.
class IMEDispatcherTextInput : public CCEGLViewTextInput
{
public:
    void insertText(const char* text, int len) override
    {
        len = wholeUTF8Length(text, len);
        if (len > 0) {
            CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, len);
        }
    }
    void deleteBackward() override { CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
};

CCEGLViewTextInput* imeTextInput()
{
    static IMEDispatcherTextInput s_input;
    return &s_input;
}

// The fence calls of an EGL display; all null when it has no fences.
struct FenceCalls
{
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};

bool hasExtension(const char* list, const char* name)
{
    const size_t n = strlen(name);
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) {
            return true;
        }
    }
    return false;
}

// Looked up once per display (a process has one).
const FenceCalls& fenceCallsFor(EGLDisplay display)
{
    static EGLDisplay s_display = EGL_NO_DISPLAY;
    static FenceCalls s_calls;
    if (display != s_display) {
        s_display = display;
        s_calls = FenceCalls();
        const char* extensions = display != EGL_NO_DISPLAY ? eglQueryString(display, EGL_EXTENSIONS) : nullptr;
        if (extensions && hasExtension(extensions, "EGL_KHR_fence_sync")) {
            s_calls.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
            s_calls.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
            s_calls.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
            if (!s_calls.create || !s_calls.wait || !s_calls.destroy) {
                s_calls = FenceCalls();
            }
        }
    }
    return s_calls;
}

}  // namespace

struct CCEGLView::TouchBatch
{
    int phase;
    int count;
    int ids[kMaxTouchesPerReport];
    float xs[kMaxTouchesPerReport];
    float ys[kMaxTouchesPerReport];
};

CCEGLView::CCEGLView()
    : m_pWindow(nullptr)
    , m_pContext(nullptr)
    , m_bOwnsWindow(false)
    , m_bNoScreen(false)
    , m_pFrameFence(nullptr)
    , m_pFenceDisplay(nullptr)
    , m_bMouseDown(false)
    , m_fMouseX(0)
    , m_fMouseY(0)
    , m_bIMEOpen(false)
    , m_fPixelRatioX(1.0f)
    , m_fPixelRatioY(1.0f)
    , m_obRequestedDesignSize(CCSizeZero)
    , m_pTextInput(imeTextInput())
    , m_bLastScreenshotOK(false)
    , m_nNextFingerId(1)
{
}

CCEGLView::~CCEGLView()
{
    closeWindow();
}

CCEGLView* CCEGLView::sharedOpenGLView()
{
    // Kept for the whole process and never torn down: destroying the last GL
    // window unloads the GL driver, whose own allocations would then look
    // like leaks.
    static CCEGLView* s_pSharedView = new CCEGLView();
    return s_pSharedView;
}

bool CCEGLView::isSharedOpenGLView(const CCEGLView* pView)
{
    return pView != nullptr && pView == sharedOpenGLView();
}

bool CCEGLView::isShared() const
{
    return isSharedOpenGLView(this);
}

bool CCEGLView::createWindow(const char* title, int width, int height, bool hidden)
{
    closeWindow();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
    if (!ccCreateGLES2Window(title, width, height, flags, &window, &context, &error)) {
        CCLog("%s", error.c_str());
        return false;
    }
    // The display link paces frames; a swap never waits for a refresh.
    SDL_GL_SetSwapInterval(0);

    m_pWindow = window;
    m_pContext = context;
    m_bOwnsWindow = true;
    m_bNoScreen = ccVideoDriverHasNoScreen();
    makeCurrent();

    GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) {
        CCLog("OpenGL error 0x%04X after setting up the view", glError);
    }

    // Typed text only flows while the engine asks for the keyboard.
    SDL_StopTextInput();
    m_bIMEOpen = false;

    updateFrameSize();
    return true;
}

bool CCEGLView::adoptWindow(SDL_Window* window, void* context)
{
    if (!window || !context) {
        return false;
    }
    closeWindow();
    m_pWindow = window;
    m_pContext = context;
    m_bOwnsWindow = false;
    m_bNoScreen = ccVideoDriverHasNoScreen();
    makeCurrent();
    updateFrameSize();
    return true;
}

void CCEGLView::closeWindow()
{
    // An unsignalled fence may go; its context must still be there.
    if (m_pFrameFence) {
        fenceCallsFor(m_pFenceDisplay).destroy(m_pFenceDisplay, m_pFrameFence);
        m_pFrameFence = nullptr;
    }
    if (m_bOwnsWindow && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (m_pContext) {
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_pContext));
        }
        if (m_pWindow) {
            SDL_DestroyWindow(m_pWindow);
        }
    }
    m_pWindow = nullptr;
    m_pContext = nullptr;
    m_bOwnsWindow = false;
    m_bNoScreen = false;
    m_bMouseDown = false;
    m_vFingers.clear();
}

void CCEGLView::makeCurrent()
{
    if (m_pWindow && m_pContext) {
        SDL_GL_MakeCurrent(m_pWindow, static_cast<SDL_GLContext>(m_pContext));
    }
}

void CCEGLView::updateFrameSize()
{
    if (!m_pWindow) {
        return;
    }
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &w, &h);
    SDL_GetWindowSize(m_pWindow, &ww, &wh);
    if (w <= 0 || h <= 0) {
        return;
    }
    m_fPixelRatioX = ww > 0 ? static_cast<float>(w) / ww : 1.0f;
    m_fPixelRatioY = wh > 0 ? static_cast<float>(h) / wh : 1.0f;

    if (m_eResolutionPolicy == kResolutionUnKnown) {
        setFrameSize(static_cast<float>(w), static_cast<float>(h));
    } else {
        m_obScreenSize = CCSize(static_cast<float>(w), static_cast<float>(h));
        setDesignResolutionSize(m_obRequestedDesignSize.width, m_obRequestedDesignSize.height, m_eResolutionPolicy);
    }
}

void CCEGLView::end()
{
    // The display link stops and the window leaves the screen; the window
    // and its context stay until closeWindow() or the view goes. The frames
    // already handed over are drawn first, so that the run's time counts
    // every frame it drew and none is still being drawn as the app ends.
    if (m_bNoScreen && isOpenGLReady() && SDL_GL_GetCurrentContext() == m_pContext) {
        glFinish();
        waitForDrawnFrames();
    }
    if (CCApplicationProtocol* application = ccInstalledApplication()) {
        application->stopMainLoop();
    }
    if (m_bOwnsWindow && m_pWindow) {
        SDL_HideWindow(m_pWindow);
    }
}

bool CCEGLView::isOpenGLReady()
{
    return m_pWindow != nullptr && m_pContext != nullptr;
}

void CCEGLView::swapBuffers()
{
    if (!m_sScreenshotPath.empty()) {
        std::string path;
        path.swap(m_sScreenshotPath);
        errno = 0;
        m_bLastScreenshotOK = saveFramebuffer(path);
        // The one report of a screenshot that failed; the callers of
        // runFrames only hear false.
        if (!m_bLastScreenshotOK) {
            CCLog("cannot write the screenshot %s (%s)", path.c_str(),
                  errno ? strerror(errno) : "the frame cannot be read or encoded");
        }
    }
    if (m_pWindow) {
        // A window without a screen (offscreen, a pixel buffer) presents
        // nothing, and the swap then sends nothing on either: the software
        // driver would keep queueing frame after frame until its queue is
        // full, tens of MiB for frames already over. Flushing hands each
        // frame over; on a real screen the swap flushes anyway.
        glFlush();
        SDL_GL_SwapWindow(m_pWindow);
        if (m_bNoScreen) {
            boundFramesAhead();
        }
    }
}

void CCEGLView::boundFramesAhead()
{
    // On a screen the swap waits until the frame is shown. Without one
    // nothing waits: the main thread would run on up to a hundred frames
    // ahead of the software rasteriser, whose queued frames hold their
    // memory. So the next frame starts only once the one before this was
    // drawn: the rasteriser draws this frame while the next one is made.
    // Without fences each frame is waited for whole.
    EGLDisplay display = eglGetCurrentDisplay();
    const FenceCalls& calls = fenceCallsFor(display);
    EGLSyncKHR fence = calls.create ? calls.create(display, EGL_SYNC_FENCE_KHR, nullptr) : EGL_NO_SYNC_KHR;
    if (fence == EGL_NO_SYNC_KHR) {
        glFinish();
    }
    waitForDrawnFrames();
    if (fence != EGL_NO_SYNC_KHR) {
        m_pFrameFence = fence;
        m_pFenceDisplay = display;
    }
}

void CCEGLView::waitForDrawnFrames()
{
    if (!m_pFrameFence) {
        return;
    }
    const FenceCalls& calls = fenceCallsFor(m_pFenceDisplay);
    calls.wait(m_pFenceDisplay, m_pFrameFence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    calls.destroy(m_pFenceDisplay, m_pFrameFence);
    m_pFrameFence = nullptr;
}

void CCEGLView::setIMEKeyboardState(bool bOpen)
{
    bool changed = m_bIMEOpen != bOpen;
    m_bIMEOpen = bOpen;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (bOpen) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    if (!changed) {
        return;
    }
    // A desktop keyboard covers nothing of the view: the notices carry empty
    // frames and no animation.
    CCIMEKeyboardNotificationInfo info;
    info.begin = CCRectZero;
    info.end = CCRectZero;
    info.duration = 0.0f;
    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
    if (bOpen) {
        dispatcher->dispatchKeyboardWillShow(info);
        dispatcher->dispatchKeyboardDidShow(info);
    } else {
        dispatcher->dispatchKeyboardWillHide(info);
        dispatcher->dispatchKeyboardDidHide(info);
    }
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor)
{
    CCAssert(m_eResolutionPolicy == kResolutionUnKnown, "m_eResolutionPolicy == kResolutionUnKnown");
    m_fScaleX = m_fScaleY = contentScaleFactor;
    updateFrameSize();
    return true;
}

void CCEGLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_obRequestedDesignSize = CCSize(width, height);
    CCEGLViewProtocol::setDesignResolutionSize(width, height, resolutionPolicy);
}

void CCEGLView::requestScreenshot(const std::string& path)
{
    m_sScreenshotPath = path;
    m_bLastScreenshotOK = false;
}

bool CCEGLView::saveFramebuffer(const std::string& path) const
{
    int w = static_cast<int>(m_obScreenSize.width);
    int h = static_cast<int>(m_obScreenSize.height);
    if (path.empty() || w <= 0 || h <= 0) {
        return false;
    }
    std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    return ccSaveFramebufferPixels(path, w, h, data, false);
}

// ------------------------------------------------------------------ input

bool CCEGLView::isOwnWindow(unsigned int windowId) const
{
    // Events without a window (some touch devices) belong to the only view.
    return windowId == 0 || (m_pWindow && windowId == SDL_GetWindowID(m_pWindow));
}

int CCEGLView::idForFinger(long long touchId, long long fingerId, bool create, float x, float y)
{
    for (size_t i = 0; i < m_vFingers.size(); ++i) {
        if (m_vFingers[i].touchId == touchId && m_vFingers[i].fingerId == fingerId) {
            m_vFingers[i].x = x;
            m_vFingers[i].y = y;
            return m_vFingers[i].id;
        }
    }
    if (!create) {
        return -1;
    }
    if (m_vFingers.size() >= kMaxTrackedFingers) {
        m_vFingers.erase(m_vFingers.begin());
    }
    FingerId entry;
    entry.touchId = touchId;
    entry.fingerId = fingerId;
    entry.id = m_nNextFingerId;
    entry.x = x;
    entry.y = y;
    // Ids stay positive and never collide with the mouse's.
    m_nNextFingerId = (m_nNextFingerId == INT_MAX) ? 1 : m_nNextFingerId + 1;
    m_vFingers.push_back(entry);
    return entry.id;
}

void CCEGLView::releaseFinger(long long touchId, long long fingerId)
{
    for (size_t i = 0; i < m_vFingers.size(); ++i) {
        if (m_vFingers[i].touchId == touchId && m_vFingers[i].fingerId == fingerId) {
            m_vFingers.erase(m_vFingers.begin() + i);
            return;
        }
    }
}

void CCEGLView::flushBatch(TouchBatch& batch)
{
    if (batch.count > 0) {
        switch (batch.phase) {
        case kPhaseBegin: handleTouchesBegin(batch.count, batch.ids, batch.xs, batch.ys); break;
        case kPhaseMove: handleTouchesMove(batch.count, batch.ids, batch.xs, batch.ys); break;
        case kPhaseEnd: handleTouchesEnd(batch.count, batch.ids, batch.xs, batch.ys); break;
        case kPhaseCancel: handleTouchesCancel(batch.count, batch.ids, batch.xs, batch.ys); break;
        default: break;
        }
    }
    batch.count = 0;
    batch.phase = kPhaseNone;
}

void CCEGLView::addToBatch(TouchBatch& batch, int phase, int id, float x, float y)
{
    // A report carries one kind of touch and at most ten of them: a full or
    // different report goes out first, so the arrays never overflow.
    if (batch.phase != phase || batch.count >= kMaxTouchesPerReport) {
        flushBatch(batch);
    }
    batch.phase = phase;
    batch.ids[batch.count] = id;
    batch.xs[batch.count] = x;
    batch.ys[batch.count] = y;
    ++batch.count;
}

void CCEGLView::handleEvent(const SDL_Event& event)
{
    handleEvents(&event, 1);
}

void CCEGLView::handleEvents(const SDL_Event* events, int count)
{
    if (!events || count <= 0) {
        return;
    }
    TouchBatch batch;
    batch.phase = kPhaseNone;
    batch.count = 0;

    const float frameW = m_obScreenSize.width;
    const float frameH = m_obScreenSize.height;

    for (int i = 0; i < count; ++i) {
        const SDL_Event& e = events[i];
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events made up from fingers would report a finger twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !isOwnWindow(e.button.windowID) || m_bMouseDown) {
                break;
            }
            m_bMouseDown = true;
            m_fMouseX = e.button.x * m_fPixelRatioX;
            m_fMouseY = e.button.y * m_fPixelRatioY;
            addToBatch(batch, kPhaseBegin, kMouseTouchId, m_fMouseX, m_fMouseY);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_bMouseDown || !isOwnWindow(e.motion.windowID)) {
                break;
            }
            m_fMouseX = e.motion.x * m_fPixelRatioX;
            m_fMouseY = e.motion.y * m_fPixelRatioY;
            addToBatch(batch, kPhaseMove, kMouseTouchId, m_fMouseX, m_fMouseY);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_bMouseDown) {
                break;
            }
            m_bMouseDown = false;
            m_fMouseX = e.button.x * m_fPixelRatioX;
            m_fMouseY = e.button.y * m_fPixelRatioY;
            addToBatch(batch, kPhaseEnd, kMouseTouchId, m_fMouseX, m_fMouseY);
            break;
        case SDL_FINGERDOWN: {
            if (!isOwnWindow(e.tfinger.windowID)) {
                break;
            }
            float x = e.tfinger.x * frameW, y = e.tfinger.y * frameH;
            int id = idForFinger(e.tfinger.touchId, e.tfinger.fingerId, true, x, y);
            addToBatch(batch, kPhaseBegin, id, x, y);
            break;
        }
        case SDL_FINGERMOTION: {
            float x = e.tfinger.x * frameW, y = e.tfinger.y * frameH;
            int id = idForFinger(e.tfinger.touchId, e.tfinger.fingerId, false, x, y);
            if (id < 0) {
                break;
            }
            addToBatch(batch, kPhaseMove, id, x, y);
            break;
        }
        case SDL_FINGERUP: {
            float x = e.tfinger.x * frameW, y = e.tfinger.y * frameH;
            int id = idForFinger(e.tfinger.touchId, e.tfinger.fingerId, false, x, y);
            if (id < 0) {
                break;
            }
            releaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
            addToBatch(batch, kPhaseEnd, id, x, y);
            break;
        }
        case SDL_KEYDOWN:
            flushBatch(batch);
            if (!m_bIMEOpen || !m_pTextInput || !isOwnWindow(e.key.windowID)) {
                break;
            }
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                m_pTextInput->deleteBackward();
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                m_pTextInput->insertText("\n", 1);
            }
            break;
        case SDL_TEXTINPUT:
            flushBatch(batch);
            if (!m_bIMEOpen || !m_pTextInput || !isOwnWindow(e.text.windowID)) {
                break;
            }
            m_pTextInput->insertText(e.text.text, static_cast<int>(strnlen(e.text.text, sizeof(e.text.text))));
            break;
        case SDL_WINDOWEVENT:
            flushBatch(batch);
            if (!isOwnWindow(e.window.windowID)) {
                break;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                updateFrameSize();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                // A window that goes away takes its touches with it: no up
                // event will come for them.
                if (m_bMouseDown) {
                    m_bMouseDown = false;
                    addToBatch(batch, kPhaseCancel, kMouseTouchId, m_fMouseX, m_fMouseY);
                }
                for (size_t f = 0; f < m_vFingers.size(); ++f) {
                    addToBatch(batch, kPhaseCancel, m_vFingers[f].id, m_vFingers[f].x, m_vFingers[f].y);
                }
                m_vFingers.clear();
                flushBatch(batch);
            }
            break;
        default: flushBatch(batch); break;
        }
    }
    flushBatch(batch);
}

}  // namespace basalt
