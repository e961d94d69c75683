/*
 * Checks how a GL view maps a design area onto a frame, and how it turns platform touch reports
 * into delegate calls. The policy tests set a frame size, then a design size with a policy, and
 * compare the resulting scales, viewport and visible area. That order matters, because setting the
 * frame also sets the design size to the frame's. The touch tests feed synthetic fingers to the
 * view, which gives them slots 0 to 4, converts positions to design units and calls a recorder.
 * Only the viewport and scissor test reads GL state back, after making a headless context current.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "TouchRecorder.h"
#include "basalt/view/CCEGLViewProtocol.h"
#include "support/HeadlessGL.h"
#include "support/SyntheticTouch.h"

using namespace basalt;
using basalt::test::SyntheticTouches;
using basalt::test::TouchRecorder;

namespace {

// The platform-neutral view with do-nothing platform operations.
class PlainView : public CCEGLViewProtocol
{
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Used for failure messages; the default branch also takes in the not-yet-set policy.
const char* policyName(ResolutionPolicy p)
{
    switch (p) {
    case kResolutionExactFit: return "exact fit";
    case kResolutionNoBorder: return "no border";
    case kResolutionShowAll: return "show all";
    case kResolutionFixedHeight: return "fixed height";
    case kResolutionFixedWidth: return "fixed width";
    default: return "unknown";
    }
}

// One row of the mapping table: the frame and requested design go in, the remaining fields are
// what the view must report. The viewport is in frame pixels, while the visible size and origin
// are in design units. The design size is listed again because the fixed-height and fixed-width
// policies replace one of its dimensions.
struct PolicyCase
{
    CCSize frame;
    CCSize design;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    CCSize designAfter;
    CCRect viewport;
    CCSize visibleSize;
    CCPoint visibleOrigin;
};

TEST(ResolutionPolicy, MapsTheDesignAreaOntoFramesOfAnySize)
{
    // The larger of the two scales for the tall frame. With no border the viewport is 640 * k =
    // 757.333 wide and starts at (640 - 757.333) / 2 = -58.667, leaving 640 / k = 540.845 design
    // units visible. Fixed height rounds that width up to 541, so its viewport is 541 * k =
    // 640.183 wide and overhangs by 0.092 on each side.
    const float k = 1136.0f / 960.0f;  // 1.1833
    const PolicyCase cases[] = {
        // A tall phone frame under a 640 x 960 design.
        {{640, 1136}, {640, 960}, kResolutionExactFit, 1, k, {640, 960}, {0, 0, 640, 1136}, {640, 960}, {0, 0}},
        {{640, 1136},
         {640, 960},
         kResolutionNoBorder,
         k,
         k,
         {640, 960},
         {-58.667f, 0, 757.333f, 1136},
         {540.845f, 960},
         {49.577f, 0}},
        {{640, 1136}, {640, 960}, kResolutionShowAll, 1, 1, {640, 960}, {0, 88, 640, 960}, {640, 960}, {0, 0}},
        {{640, 1136},
         {640, 960},
         kResolutionFixedHeight,
         k,
         k,
         {541, 960},
         {-0.092f, 0, 640.183f, 1136},
         {541, 960},
         {0, 0}},
        {{640, 1136}, {640, 960}, kResolutionFixedWidth, 1, 1, {640, 1136}, {0, 0, 640, 1136}, {640, 1136}, {0, 0}},
        // A landscape desktop window under the same design.
        {{1280, 720}, {640, 960}, kResolutionExactFit, 2, 0.75f, {640, 960}, {0, 0, 1280, 720}, {640, 960}, {0, 0}},
        {{1280, 720}, {640, 960}, kResolutionNoBorder, 2, 2, {640, 960}, {0, -600, 1280, 1920}, {640, 360}, {0, 300}},
        {{1280, 720}, {640, 960}, kResolutionShowAll, 0.75f, 0.75f, {640, 960}, {400, 0, 480, 720}, {640, 960}, {0, 0}},
        {{1280, 720},
         {640, 960},
         kResolutionFixedHeight,
         0.75f,
         0.75f,
         {1707, 960},
         {-0.125f, 0, 1280.25f, 720},
         {1707, 960},
         {0, 0}},
        {{1280, 720}, {640, 960}, kResolutionFixedWidth, 2, 2, {640, 360}, {0, 0, 1280, 720}, {640, 360}, {0, 0}},
        // Half-size window: every policy agrees.
        {{320, 480}, {640, 960}, kResolutionNoBorder, 0.5f, 0.5f, {640, 960}, {0, 0, 320, 480}, {640, 960}, {0, 0}},
        {{320, 480}, {640, 960}, kResolutionFixedHeight, 0.5f, 0.5f, {640, 960}, {0, 0, 320, 480}, {640, 960}, {0, 0}},
        // A wide design on a narrow frame: letterbox top and bottom.
        {{480, 800}, {800, 480}, kResolutionShowAll, 0.6f, 0.6f, {800, 480}, {0, 256, 480, 288}, {800, 480}, {0, 0}},
    };
    // Wide enough for the table's values, which are written to three decimals.
    const float tol = 0.01f;
    for (const PolicyCase& c : cases) {
        // A new view for each row, so that no policy or design size carries over from the row
        // before.
        PlainView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        // Names the policy and frame in a failure, as the rows share the same expectations below.
        std::string where = std::string(policyName(c.policy)) + " on " + std::to_string((int)c.frame.width) + "x" +
                            std::to_string((int)c.frame.height);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy) << where;
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 0.0001f) << where;
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 0.0001f) << where;
        EXPECT_NEAR(view.getDesignResolutionSize().width, c.designAfter.width, tol) << where;
        EXPECT_NEAR(view.getDesignResolutionSize().height, c.designAfter.height, tol) << where;
        const CCRect& vp = view.getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, tol) << where;
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, tol) << where;
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, tol) << where;
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, tol) << where;
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, tol) << where;
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, tol) << where;
        EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, tol) << where;
        EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, tol) << where;
        // The frame itself never changes.
        EXPECT_FLOAT_EQ(view.getFrameSize().width, c.frame.width) << where;
        EXPECT_FLOAT_EQ(view.getFrameSize().height, c.frame.height) << where;
    }
}

TEST(ResolutionPolicy, AZeroDesignDimensionChangesNothing)
{
    // Either dimension being zero must reject the call, not just both together.
    const float sizes[][2] = {{0, 960}, {640, 0}, {0, 0}};
    for (const auto& s : sizes) {
        PlainView view;
        view.setFrameSize(640, 1136);
        view.setDesignResolutionSize(640, 960, kResolutionShowAll);
        // Asks for a different policy than the one in force, so a call that stored the policy
        // before rejecting the size would show up below.
        view.setDesignResolutionSize(s[0], s[1], kResolutionNoBorder);
        EXPECT_EQ(view.getResolutionPolicy(), kResolutionShowAll);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 640);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 960);
        // Still the show-all letterbox of the first call: (1136 - 960) / 2 = 88.
        EXPECT_FLOAT_EQ(view.getViewPortRect().origin.y, 88);
    }
}

TEST(ResolutionPolicy, ALaterCallStartsAgainFromTheFrame)
{
    PlainView view;
    view.setFrameSize(640, 1136);
    // The width scale is 640 / 640 = 1, so the design height becomes 1136 / 1 and the requested
    // 960 is dropped.
    view.setDesignResolutionSize(640, 960, kResolutionFixedWidth);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 1136);
    // The scale is the smaller of 640 / 320 = 2 and 1136 / 480 = 2.367. The scaled design is 960
    // pixels high, which leaves 88 above and below; nothing of the earlier 1136 height remains.
    view.setDesignResolutionSize(320, 480, kResolutionShowAll);
    EXPECT_FLOAT_EQ(view.getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 480);
    EXPECT_FLOAT_EQ(view.getViewPortRect().origin.y, 88);
}

TEST(ResolutionPolicy, UnknownUntilSetAndFrameSizeSetsDesignToo)
{
    PlainView view;
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.0f);
    // Gives the view a design size even if no policy is ever chosen, so the visible size is usable
    // at once.
    view.setFrameSize(300, 500);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 300);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 500);
    // Without a policy the whole design shows.
    EXPECT_FLOAT_EQ(view.getVisibleSize().height, 500);
}

TEST(ViewportAndScissor, AreSetInDesignUnitsAndReadBack)
{
    // The glGet calls below need a current context.
    basalt::test::HeadlessGL::instance().makeCurrent();
    struct Case
    {
        CCSize frame, design;
        ResolutionPolicy policy;
        // Given in design units; the expected values are whole frame pixels, scaled and then
        // shifted by the viewport origin. In the second case the scale is 2 and the origin 0, so
        // {10, 20, 100, 50} becomes {20, 40, 200, 100}. In the third, -58.667 and 757.333 are cut
        // toward zero to -58 and 757.
        CCRect points;
        GLint expected[4];
    } cases[] = {
        {{640, 1136}, {640, 960}, kResolutionShowAll, {0, 0, 640, 960}, {0, 88, 640, 960}},
        {{640, 960}, {320, 480}, kResolutionShowAll, {10, 20, 100, 50}, {20, 40, 200, 100}},
        {{640, 1136}, {640, 960}, kResolutionNoBorder, {0, 0, 640, 960}, {-58, 0, 757, 1136}},
    };
    for (const Case& c : cases) {
        PlainView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);

        view.setViewPortInPoints(c.points.origin.x, c.points.origin.y, c.points.size.width, c.points.size.height);
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(vp[i], c.expected[i]) << "viewport component " << i;

        view.setScissorInPoints(c.points.origin.x, c.points.origin.y, c.points.size.width, c.points.size.height);
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.expected[i]) << "scissor component " << i;

        // Converted back from whole pixels, so the fraction cut off earlier is lost. In the
        // no-border case x returns as (-58 + 58.667) / 1.183 = 0.56 instead of 0, hence the
        // tolerance of one unit.
        CCRect back = view.getScissorRect();
        EXPECT_NEAR(back.origin.x, c.points.origin.x, 1.0f);
        EXPECT_NEAR(back.origin.y, c.points.origin.y, 1.0f);
        EXPECT_NEAR(back.size.width, c.points.size.width, 1.0f);
        EXPECT_NEAR(back.size.height, c.points.size.height, 1.0f);
    }

    PlainView view;
    // Toggled through GL itself, not through the view, so the view has to report the actual GL
    // state. The test ends with scissoring off.
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view.isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
    basalt::test::HeadlessGL::instance().makeCurrent();
}

TEST(ViewName, IsAlwaysTerminatedAndCutTo49Characters)
{
    struct Case
    {
        const char* name;
        std::string expected;
    };
    // Lengths at the limit, one past it and far past it.
    const std::string n49(49, 'a');
    const std::string n50(50, 'b');
    const std::string n200(200, 'c');
    const Case cases[] = {
        {"kelmor", "kelmor"},
        {n49.c_str(), n49},
        {n50.c_str(), std::string(49, 'b')},
        {n200.c_str(), std::string(49, 'c')},
    };
    for (const Case& c : cases) {
        PlainView view;
        view.setViewName(c.name);
        EXPECT_EQ(std::string(view.getViewName()), c.expected);
        // The search stops at 50 bytes, so a name without a terminator would give 50 and fail
        // instead of being read further.
        EXPECT_LE(strnlen(view.getViewName(), 50), 49u);
    }

    // NULL and empty names leave the old one.
    PlainView view;
    view.setViewName("first");
    view.setViewName(nullptr);
    view.setViewName("");
    EXPECT_STREQ(view.getViewName(), "first");
}

// ------------------------------------------------------------------ touches

class ViewTouches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame comes first, as it would overwrite the design size. The scale is 1 here, so a
        // touch at frame y 100 is at design y 12.
        view.setFrameSize(640, 1136);
        view.setDesignResolutionSize(640, 960, kResolutionShowAll);  // viewport origin (0, 88)
        view.setTouchDelegate(&recorder);
    }
    PlainView view;
    TouchRecorder recorder;
};

TEST_F(ViewTouches, SixFingersDownAtOnceOnlyFiveAreFollowed)
{
    SyntheticTouches fingers(&view);
    std::vector<SyntheticTouches::Point> six;
    // Ids 100 to 105 take slots in order, so 100 to 104 get 0 to 4 and 105 finds none free.
    for (int i = 0; i < 6; ++i) six.push_back({100 + i, 10.0f * i, 100.0f});
    fingers.begin(six);
    fingers.move(six);
    // Ending the first frees a slot, but the sixth finger stays ignored.
    fingers.end(100, 0, 100);
    fingers.move(105, 50, 150);
    // The report still names all six, but 100 has already ended and 105 never had a slot, so only
    // slots 1 to 4 are passed on.
    fingers.end(six);
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{
                                      "began 0 1 2 3 4",
                                      "moved 0 1 2 3 4",
                                      "ended 0",
                                      "ended 1 2 3 4",
                                  }));
}

TEST_F(ViewTouches, SlotsAreReusedLowestFirst)
{
    SyntheticTouches fingers(&view);
    // Ids 7, 8 and 9 take slots 0, 1 and 2. Ending 8 frees slot 1, the only gap, so id 42 lands
    // there.
    fingers.begin({{7, 0, 100}, {8, 0, 100}, {9, 0, 100}});
    fingers.end(8, 0, 100);
    fingers.begin(42, 5, 100);
    // Fatal on failure, since the next line indexes the third call.
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.summary()[2], "began 1");
    // Platform ids may come back after their end.
    fingers.end(7, 0, 100);
    // Slots 1 and 2 are still held by 42 and 9, so the returning id gets the slot it had just
    // freed.
    fingers.begin(7, 0, 100);
    EXPECT_EQ(recorder.summary().back(), "began 0");
}

TEST_F(ViewTouches, ARepeatedBeginIsIgnored)
{
    SyntheticTouches fingers(&view);
    fingers.begin(1, 10, 100);
    // Id 1 is already down, so it is dropped from the report with its new position, while id 2
    // from the same report goes through. The second call therefore lists slot 1 alone.
    fingers.begin({{1, 20, 200}, {2, 30, 300}});
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{"began 0", "began 1"}));
    // The first touch kept its position.
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].touch->getLocationInView().x, 10);
}

TEST_F(ViewTouches, UnknownIdsMoveNothingButStillEnd)
{
    SyntheticTouches fingers(&view);
    // A move with no followed touch makes no delegate call at all. An end or cancel still makes
    // one, with an empty set, so delegates must accept that.
    fingers.move(55, 1, 1);
    EXPECT_TRUE(recorder.calls.empty());
    fingers.end(55, 1, 1);
    fingers.cancel(56, 1, 1);
    ASSERT_EQ(recorder.summary(), (std::vector<std::string>{"ended", "cancelled"}));
}

TEST_F(ViewTouches, PositionsGoToDesignUnitsAndTheSameTouchTravels)
{
    SyntheticTouches fingers(&view);
    fingers.begin(1, 0, 88);    // the viewport origin
    fingers.move(1, 320, 568);  // the frame centre
    fingers.end(1, 640, 1048);  // the far corner of the design area
    ASSERT_EQ(recorder.calls.size(), 3u);
    // Design position is (frame position - viewport origin) / scale. With origin (0, 88) and scale
    // 1, (320, 568) gives (320, 480).
    const float expected[3][2] = {{0, 0}, {320, 480}, {640, 960}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(recorder.calls[i].touches.size(), 1u);
        EXPECT_NEAR(recorder.calls[i].touches[0].x, expected[i][0], 0.001f);
        EXPECT_NEAR(recorder.calls[i].touches[0].y, expected[i][1], 0.001f);
    }
    // One touch object serves a finger from begin to end, so a delegate can recognise it by
    // pointer.
    CCTouch* t = recorder.calls[0].touches[0].touch;
    EXPECT_EQ(recorder.calls[1].touches[0].touch, t);
    EXPECT_EQ(recorder.calls[2].touches[0].touch, t);
}

TEST_F(ViewTouches, ScaledFramesDivideByTheScale)
{
    // Replaces the fixture's setup. The touch at (640, 360) then maps to (640 / 2, (360 + 600) /
    // 2) = (320, 480).
    view.setFrameSize(1280, 720);
    view.setDesignResolutionSize(640, 960, kResolutionNoBorder);  // scale 2, origin (0, -600)
    SyntheticTouches fingers(&view);
    fingers.begin(1, 640, 360);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_NEAR(recorder.calls[0].touches[0].x, 320, 0.001f);
    EXPECT_NEAR(recorder.calls[0].touches[0].y, 480, 0.001f);
}

TEST_F(ViewTouches, CancelFreesSlotsLikeEnd)
{
    SyntheticTouches fingers(&view);
    fingers.begin({{1, 0, 100}, {2, 0, 100}});
    fingers.cancel({{1, 0, 100}, {2, 0, 100}});
    // Would be slot 2 if the cancel had left the first two slots taken.
    fingers.begin(3, 0, 100);
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{"began 0 1", "cancelled 0 1", "began 0"}));
}

TEST_F(ViewTouches, BadReportsAreHarmless)
{
    int ids[1] = {1};
    float xs[1] = {0};
    float ys[1] = {0};
    // A negative count or a missing array makes begin and move return without a delegate call.
    view.handleTouchesBegin(-3, ids, xs, ys);
    view.handleTouchesBegin(1, nullptr, xs, ys);
    view.handleTouchesMove(1, ids, nullptr, ys);
    EXPECT_TRUE(recorder.calls.empty());
    // An end with a missing array is still announced, with no touches in it, as for an unknown id.
    view.handleTouchesEnd(1, ids, xs, nullptr);
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{"ended"}));
}

TEST_F(ViewTouches, WithoutADelegateTouchesAreStillTracked)
{
    view.setTouchDelegate(nullptr);
    SyntheticTouches fingers(&view);
    // Begins and ends with nobody listening. Slot 0 for the next finger shows that the end freed
    // it even without a delegate.
    fingers.begin(1, 0, 100);
    fingers.end(1, 0, 100);
    view.setTouchDelegate(&recorder);
    fingers.begin(2, 0, 100);
    EXPECT_EQ(recorder.summary(), (std::vector<std::string>{"began 0"}));
}

}  // namespace
