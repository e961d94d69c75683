#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "TouchRecorder.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/image/CCImage.h"
#include "support/HeadlessGL.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BASALT_TEST_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BASALT_TEST_SANITIZED_ALLOCATOR 1
#endif
#endif
#ifdef BASALT_TEST_SANITIZED_ALLOCATOR
// The sanitizer runtime's count of live heap bytes (its header is not
// shipped with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace basalt;
using basalt::test::HeadlessGL;
using basalt::test::TouchRecorder;

namespace {

SDL_Event mouseButton(Uint32 type, Uint32 windowId, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = windowId;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(Uint32 windowId, int x, int y, Uint32 which = 0)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, Uint32 windowId, SDL_FingerID id, float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.windowID = windowId;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint32 windowId, Uint8 what)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = what;
    return e;
}

class TextSink : public CCEGLViewTextInput
{
public:
    void insertText(const char* text, int len) override { log += "+" + std::string(text, len); }
    void deleteBackward() override { log += "<"; }
    std::string log;
};

// A view over the test program's own window and context.
class EGLViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HeadlessGL& gl = HeadlessGL::instance();
        ASSERT_TRUE(view.adoptWindow(static_cast<SDL_Window*>(gl.window()), gl.context()));
        view.setTouchDelegate(&recorder);
        windowId = SDL_GetWindowID(view.getWindow());
    }
    void TearDown() override
    {
        // Let go of anything still down so the next test starts with free slots.
        view.handleEvent(windowEvent(windowId, SDL_WINDOWEVENT_MINIMIZED));
        view.setTouchDelegate(nullptr);
        HeadlessGL::instance().makeCurrent();
    }
    CCEGLView view;
    TouchRecorder recorder;
    Uint32 windowId = 0;
};

TEST_F(EGLViewTest, AdoptsAnExistingWindowWithoutOwningIt)
{
    EXPECT_TRUE(view.isOpenGLReady());
    EXPECT_FLOAT_EQ(view.getFrameSize().width, 640);
    EXPECT_FLOAT_EQ(view.getFrameSize().height, 960);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 960);
    view.closeWindow();
    EXPECT_FALSE(view.isOpenGLReady());
    // The harness's window and context are still alive and usable.
    HeadlessGL& gl = HeadlessGL::instance();
    gl.makeCurrent();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(gl.readPixel(5, 5), (basalt::test::Pixel{0, 255, 0, 255}));
    EXPECT_FALSE(view.adoptWindow(nullptr, gl.context()));
    EXPECT_FALSE(view.adoptWindow(static_cast<SDL_Window*>(gl.window()), nullptr));
}

TEST_F(EGLViewTest, LeftMouseButtonIsOneFinger)
{
    std::vector<SDL_Event> events = {
        mouseMotion(windowId, 5, 5),  // no button: nothing
        mouseButton(SDL_MOUSEBUTTONDOWN, windowId, 100, 200),
        mouseMotion(windowId, 110, 220),
        mouseButton(SDL_MOUSEBUTTONDOWN, windowId, 1, 1, SDL_BUTTON_RIGHT),
        mouseButton(SDL_MOUSEBUTTONUP, windowId, 1, 1, SDL_BUTTON_RIGHT),
        mouseButton(SDL_MOUSEBUTTONUP, windowId, 120, 230),
        mouseMotion(windowId, 130, 240),  // released: nothing
    };
    view.handleEvents(events.data(), static_cast<int>(events.size()));
    ASSERT_EQ(recorder.summary(), (std::vector<std::string>{"began 0", "moved 0", "ended 0"}));
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].x, 100);
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].y, 200);
    EXPECT_FLOAT_EQ(recorder.calls[2].touches[0].x, 120);
    EXPECT_FLOAT_EQ(recorder.calls[2].touches[0].y, 230);
}

TEST_F(EGLViewTest, MouseEventsMadeUpFromFingersAreIgnored)
{
    std::vector<SDL_Event> events = {
        finger(SDL_FINGERDOWN, windowId, 7, 0.5f, 0.25f),
        mouseButton(SDL_MOUSEBUTTONDOWN, windowId, 320, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERMOTION, windowId, 7, 0.5f, 0.5f),
        mouseMotion(windowId, 320, 480, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERUP, windowId, 7, 0.5f, 0.5f),
        mouseButton(SDL_MOUSEBUTTONUP, windowId, 320, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
    };
    view.handleEvents(events.data(), static_cast<int>(events.size()));
    ASSERT_EQ(recorder.summary(), (std::vector<std::string>{"began 0", "moved 0", "ended 0"}));
    // Finger positions are fractions of the frame.
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].x, 320);
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].y, 240);
    EXPECT_FLOAT_EQ(recorder.calls[1].touches[0].y, 480);
}

TEST_F(EGLViewTest, MouseAndFingersAreSeparateTouches)
{
    std::vector<SDL_Event> events = {
        mouseButton(SDL_MOUSEBUTTONDOWN, windowId, 10, 10),
        finger(SDL_FINGERDOWN, windowId, 0, 0.1f, 0.1f),  // SDL's finger 0 is not the mouse
        finger(SDL_FINGERUP, windowId, 0, 0.1f, 0.1f),
        mouseButton(SDL_MOUSEBUTTONUP, windowId, 10, 10),
    };
    view.handleEvents(events.data(), static_cast<int>(events.size()));
    // Consecutive events of one kind travel in one report.
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{"began 0 1", "ended 0 1"}));
}

TEST_F(EGLViewTest, MoreThanTenFingersAtOnceNeverOverflowTheReport)
{
    std::vector<SDL_Event> down, up;
    for (int i = 0; i < 23; ++i) {
        down.push_back(finger(SDL_FINGERDOWN, windowId, 100 + i, 0.01f * i, 0.5f));
        up.push_back(finger(SDL_FINGERUP, windowId, 100 + i, 0.01f * i, 0.5f));
    }
    view.handleEvents(down.data(), static_cast<int>(down.size()));
    // Reports of at most ten: the first takes the five slots, the rest find none.
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{"began 0 1 2 3 4"}));
    view.handleEvents(up.data(), static_cast<int>(up.size()));
    // Three end reports (10 + 10 + 3); only the first holds followed fingers.
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{"began 0 1 2 3 4", "ended 0 1 2 3 4", "ended", "ended"}));
}

TEST_F(EGLViewTest, UnknownFingersAndOtherWindowsAreIgnored)
{
    std::vector<SDL_Event> events = {
        finger(SDL_FINGERMOTION, windowId, 9, 0.5f, 0.5f),
        finger(SDL_FINGERUP, windowId, 9, 0.5f, 0.5f),
        finger(SDL_FINGERDOWN, windowId + 1000, 3, 0.5f, 0.5f),
        mouseButton(SDL_MOUSEBUTTONDOWN, windowId + 1000, 1, 1),
    };
    view.handleEvents(events.data(), static_cast<int>(events.size()));
    EXPECT_TRUE(recorder.calls.empty());
    view.handleEvents(nullptr, 3);
    view.handleEvents(events.data(), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(EGLViewTest, MinimisingCancelsTouchesThatAreDown)
{
    std::vector<SDL_Event> events = {
        mouseButton(SDL_MOUSEBUTTONDOWN, windowId, 10, 20),
        finger(SDL_FINGERDOWN, windowId, 4, 0.5f, 0.5f),
        mouseMotion(windowId, 30, 40),
        windowEvent(windowId, SDL_WINDOWEVENT_MINIMIZED),
        // Nothing left to end afterwards.
        finger(SDL_FINGERUP, windowId, 4, 0.5f, 0.5f),
        mouseButton(SDL_MOUSEBUTTONUP, windowId, 30, 40),
    };
    view.handleEvents(events.data(), static_cast<int>(events.size()));
    ASSERT_EQ(recorder.summary(), (std::vector<std::string>{"began 0 1", "moved 0", "cancelled 0 1"}));
    // Cancelled where they last were.
    EXPECT_FLOAT_EQ(recorder.calls[2].touches[0].x, 30);
    EXPECT_FLOAT_EQ(recorder.calls[2].touches[1].x, 320);
}

TEST_F(EGLViewTest, TypedTextReachesTheReceiverOnlyWhileTheKeyboardIsOpen)
{
    TextSink sink;
    view.setTextInput(&sink);
    auto key = [&](SDL_Keycode code) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowId;
        e.key.keysym.sym = code;
        return e;
    };
    auto text = [&](const char* t) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = windowId;
        snprintf(e.text.text, sizeof(e.text.text), "%s", t);
        return e;
    };
    std::vector<SDL_Event> events = {text("ab"), key(SDLK_BACKSPACE), key(SDLK_RETURN), text("\xc3\xa9"), key(SDLK_a)};
    view.handleEvents(events.data(), static_cast<int>(events.size()));
    EXPECT_EQ(sink.log, "");
    view.setIMEKeyboardState(true);
    EXPECT_TRUE(view.isIMEKeyboardOpen());
    view.handleEvents(events.data(), static_cast<int>(events.size()));
    EXPECT_EQ(sink.log, "+ab<+\n+\xc3\xa9");
    view.setIMEKeyboardState(false);
    view.setTextInput(nullptr);
    view.handleEvents(events.data(), static_cast<int>(events.size()));
}

// Reads one pixel of a PNG or JPEG file through the engine's decoder; rows
// run top down.
bool readImagePixel(const std::string& path, int x, int y, unsigned char rgb[3], int* w, int* h)
{
    CCImage* image = new CCImage();
    bool ok = image->initWithImageFile(path.c_str(), CCImage::kFmtUnknown);
    if (ok) {
        *w = image->getWidth();
        *h = image->getHeight();
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        for (int i = 0; i < 3; ++i) rgb[i] = p[i];
    }
    image->release();
    return ok;
}

TEST_F(EGLViewTest, ScreenshotIsTheFrameBeforeItIsPresented)
{
    // Top half red, bottom half blue: the file must not come out upside down.
    // PNG (by the name's ending, in any case) keeps the colours exactly; JPEG
    // within its loss.
    struct Case
    {
        const char* suffix;
        int tolerance;
    };
    for (const Case& c : {Case{".png", 0}, Case{".PNG", 0}, Case{".jpg", 8}, Case{".jpeg", 8}}) {
        SCOPED_TRACE(c.suffix);
        std::string path = ::testing::TempDir() + "view-shot-" + std::to_string(getpid()) + c.suffix;
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 480, 640, 480);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);

        view.requestScreenshot(path);
        EXPECT_TRUE(view.hasPendingScreenshot());
        view.swapBuffers();
        EXPECT_FALSE(view.hasPendingScreenshot());
        EXPECT_TRUE(view.lastScreenshotSucceeded());

        unsigned char rgb[3];
        int w = 0, h = 0;
        ASSERT_TRUE(readImagePixel(path, 10, 10, rgb, &w, &h));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 960);
        EXPECT_NEAR(rgb[0], 255, c.tolerance);
        EXPECT_NEAR(rgb[2], 0, c.tolerance);
        ASSERT_TRUE(readImagePixel(path, 10, 900, rgb, &w, &h));
        EXPECT_NEAR(rgb[0], 0, c.tolerance);
        EXPECT_NEAR(rgb[2], 255, c.tolerance);
        unlink(path.c_str());
    }

    view.requestScreenshot("/nonexistent-folder/shot.png");
    view.swapBuffers();
    EXPECT_FALSE(view.lastScreenshotSucceeded());
}

// Bytes the heap holds for live allocations (ours and the GL driver's). A
// sanitizer's allocator replaces the C library's (and keeps freed blocks
// aside for a while): its own count of live bytes is asked there.
size_t liveHeapBytes()
{
#ifdef BASALT_TEST_SANITIZED_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

GLuint flatColourProgram()
{
    const char* vertex = "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }";
    const char* fragment = "precision mediump float; uniform vec4 u_colour; void main() { gl_FragColor = u_colour; }";
    GLuint program = glCreateProgram();
    for (GLenum type : {GLenum(GL_VERTEX_SHADER), GLenum(GL_FRAGMENT_SHADER)}) {
        GLuint shader = glCreateShader(type);
        const char* source = type == GL_VERTEX_SHADER ? vertex : fragment;
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    return program;
}

// Frames of many small triangles spread over the window (much for the
// driver to keep, little to fill), each frame presented through the view.
void drawFrames(CCEGLView& view, GLuint program, int frames)
{
    const int kAcross = 40, kDown = 60;
    std::vector<GLfloat> corners;
    for (int row = 0; row < kDown; ++row) {
        for (int column = 0; column < kAcross; ++column) {
            GLfloat x = -1.0f + 2.0f * column / kAcross, y = -1.0f + 2.0f * row / kDown;
            corners.insert(corners.end(), {x, y, x + 0.01f, y, x, y + 0.01f});
        }
    }
    glUseProgram(program);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners.data());
    GLint colour = glGetUniformLocation(program, "u_colour");
    for (int frame = 0; frame < frames; ++frame) {
        glUniform4f(colour, (frame % 8) / 8.0f, 0.5f, 0.5f, 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, kAcross * kDown * 3);
        view.swapBuffers();
    }
    glDisableVertexAttribArray(0);
}

TEST_F(EGLViewTest, PresentedFramesDoNotPileUpInTheDriver)
{
    // Without a screen to present to (the offscreen window) a swap shows
    // nothing, and a software driver then keeps every frame's drawing queued
    // until its queue is full: tens of MiB held for frames long gone. Each
    // presented frame must reach the driver, so that what the heap holds
    // does not grow with the number of frames drawn.
    GLuint program = flatColourProgram();
    drawFrames(view, program, 20);  // the driver's shader variants are built
    size_t before = liveHeapBytes();
    drawFrames(view, program, 100);
    double grownMiB = (static_cast<double>(liveHeapBytes()) - static_cast<double>(before)) / (1024 * 1024);
    glDeleteProgram(program);
    // Piled up, 100 frames hold about 42 MiB; flushed, a few frames may
    // still be in flight on a busy machine (up to about 6 MiB seen).
    EXPECT_LT(grownMiB, 16.0) << "MiB more held after 100 frames";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(EGLViewWindow, OwnWindowFollowsResizesUnderItsPolicy)
{
    CCEGLView view;
    ASSERT_TRUE(view.createWindow("resize", 200, 300, true));
    EXPECT_TRUE(view.isOpenGLReady());
    EXPECT_FLOAT_EQ(view.getFrameSize().width, 200);
    EXPECT_FLOAT_EQ(view.getFrameSize().height, 300);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos);
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);

    view.setDesignResolutionSize(100, 100, kResolutionFixedWidth);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 150);

    SDL_SetWindowSize(view.getWindow(), 400, 200);
    view.handleEvent(windowEvent(SDL_GetWindowID(view.getWindow()), SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_FLOAT_EQ(view.getFrameSize().width, 400);
    EXPECT_FLOAT_EQ(view.getFrameSize().height, 200);
    // The design grows from what was asked for, not from the last result.
    EXPECT_FLOAT_EQ(view.getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 100);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 50);

    view.closeWindow();
    EXPECT_FALSE(view.isOpenGLReady());
    HeadlessGL::instance().makeCurrent();
}

TEST(EGLViewWindow, ContentScaleFactorOnlyBeforeADesignResolution)
{
    // The child that dies is a fork of this process, not the program
    // started anew (loading its libraries again): it only has to reach the
    // assertion, on the one thread the tests run.
    GTEST_FLAG_SET(death_test_style, "fast");
    CCEGLView view;
    EXPECT_TRUE(view.setContentScaleFactor(2.0f));
    EXPECT_FLOAT_EQ(view.getScaleX(), 2.0f);
    view.setFrameSize(640, 960);
    view.setDesignResolutionSize(640, 960, kResolutionShowAll);
    EXPECT_DEATH(view.setContentScaleFactor(1.0f), "kResolutionUnKnown");
}

TEST(EGLViewWindow, SharedViewIsOneObject)
{
    CCEGLView* a = CCEGLView::sharedOpenGLView();
    EXPECT_EQ(a, CCEGLView::sharedOpenGLView());
    EXPECT_TRUE(CCEGLView::isSharedOpenGLView(a));
    CCEGLView other;
    EXPECT_FALSE(CCEGLView::isSharedOpenGLView(&other));
    EXPECT_FALSE(CCEGLView::isSharedOpenGLView(nullptr));
}

}  // namespace
