#pragma once
// A game started by id as the menu starts it, on a clock and a random seed
// that only the test moves, with a recording platform shell behind the
// bridge. Touches go through the GL view as the platform's do; the result
// panel and the preferences are read back; frames can be looked at.
//
// Usage:
//
//   class CarTest : public kelmor_test::GameTest {};
//
//   TEST_F(CarTest, BombEndsTheRun)
//   {
//       setIntPreference("twocars_1intro11hintTimes105", 5);  // no hint
//       HelloWorld9* car = start<HelloWorld9>(1);  // design size set, scene pushed, entered
//       tap(CCPoint(500, 300));                    // a design point of the game
//       step(60);                                  // 60 frames of 1/60 s
//       stepSeconds(2.0);
//       ASSERT_TRUE(result().shown);               // the panel, its id, failed flag, score
//       EXPECT_EQ(1, result().gameId);
//       EXPECT_EQ(7, intPreference("vorkeshkey"));
//       savePicture("/tmp/car.png");               // the frame as drawn
//   }
//
// The app starts once per test program, with the first harness, and stays
// for the rest of it: the textures, frames, fonts and shaders it loaded are
// shared by the cases. Each harness resets what a case may change: the
// scenes (back to the menu scene), the scheduler, actions and touch
// handlers, the clock (1000 s), the app's tables, settings and remote
// switches, the registry of games, the seed and the recorded sounds.
//
// The seed is fixed (1 unless given) for the whole test: a game's own
// seedGameRandom() call repeats it. Touch points are design (world)
// coordinates of the running game; several points in one call arrive as
// one multi-touch event. tapNode() presses a widget (or any node) at its
// centre, as a finger would. "Back" on the panel returns to the blank
// scene the game was pushed over (menuScene()). Preferences outlive a test
// within one test program: set the ones the test reads (a game's hint
// counter above all); the harness clears only "vorkeshkey", "hasrate100"
// and "isSharedKey100", and the app's settings and remote switches.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/base/GameSound.h"
#include "support/RecordingPlatform.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/view/CCEGLView.h"
#include "support/HeadlessGL.h"

namespace basalt {
class CCLayer;
class CCNode;
class CCTouchDelegate;
namespace test {
class ScopedSettableClock;
class SyntheticTouches;
}  // namespace test
}  // namespace basalt

class GameOverLayer;

namespace kelmor_test {

// What reached the result panel of the running scene.
struct PanelResult
{
    bool shown = false;  // a panel is there
    int gameId = 0;
    bool failed = false;
    int score = 0;            // as the panel shows it
    float reportedScore = 0;  // as the game gave it
};

class GameHarness : private GameSoundListener
{
public:
    static constexpr double kFrameTime = 1.0 / 60;

    explicit GameHarness(unsigned int seed = 1);
    virtual ~GameHarness();

    // Starts the id through the registry as the menu does (its design
    // resolution, its scene pushed over a blank scene) and runs one frame so
    // that it has entered. Level 0 takes the menu's level (the pin-circle's
    // stored one); another level is passed to the factory as given. Returns
    // the game's scene, or null when the id has no game.
    basalt::CCScene* start(int gameId, int level = 0);
    // Pushes a scene holding a layer the test made (and initialised) under
    // the id's design resolution, as the menu pushes a game, and runs one
    // frame of no time so that it enters.
    void pushLayer(int gameId, basalt::CCLayer* layer);
    // The same, returning the first node of type T in the game's scene.
    template <class T> T* start(int gameId, int level = 0) { return start(gameId, level) ? find<T>() : nullptr; }
    // Starts a layer of class T (a game, or a test's subclass of one) as the
    // game's factory does: under the id's design resolution, initialised
    // with the id, in a new scene pushed over the menu scene; one frame
    // runs so that it has entered.
    template <class T> T* startLayer(int gameId)
    {
        useDesignOf(gameId);
        T* layer = new T();
        layer->autorelease();
        layer->init(gameId);
        pushLayer(layer);
        return layer;
    }
    void useDesignOf(int gameId);
    void pushLayer(basalt::CCLayer* layer);
    // The first node of type T in the running scene (depth first), or null.
    template <class T> T* find() const
    {
        return dynamic_cast<T*>(findNode([](basalt::CCNode* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    basalt::CCNode* findNode(const std::function<bool(basalt::CCNode*)>& match) const;
    // Pops the running scene (the game) back to the menu scene and runs one
    // frame: a table of cases starts its next game from there.
    void leave();

    // Frames of dt seconds each: the clock moves, then the director runs
    // one loop (scheduler, actions, scene switch). Drawing is what costs
    // under a software renderer and the sanitizers (the driver copies its
    // state for every sprite drawn, into freshly mapped memory), so only
    // one frame in kDrawnFrameEvery, a second of play, is drawn, and
    // the scene a case ends in is drawn once more when its harness goes:
    // every game's drawing still runs, under the sanitizers, as it plays
    // and where it stops. The frames drawn in play are not read, so the
    // driver fills only one pixel of them (a scissor box): every node's
    // drawing runs as before, the driver's filling of the frame, which
    // the sanitizers do not see into, is left out. pixelAt() and
    // savePicture() draw the whole scene as it stands.
    void step(int frames = 1, double dt = kFrameTime);
    static constexpr int kDrawnFrameEvery = 60;
    // Whole frames of kFrameTime covering the seconds.
    void stepSeconds(double seconds);
    // Steps until done() holds, at most maxFrames; true when it held.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60);

    // Fixes the games' random seed (and seeds their engine now).
    void fixSeed(unsigned int seed);
    // While pinned, randomFloat returns the top of its range (the test's
    // end unpins it).
    void pinRandomToMaximum(bool pinned);

    // The names of the sound effects the games asked for, in order, since
    // the harness started or the list was last cleared.
    const std::vector<std::string>& playedEffects() const { return m_effects; }
    void clearPlayedEffects() { m_effects.clear(); }
    // How many times the effect is in that list.
    int timesPlayed(const char* name) const;

    // Touches at design points; one call with several points is one event.
    struct Touch
    {
        int id;
        basalt::CCPoint at;
    };
    void touchBegin(const basalt::CCPoint& at, int id = 0);
    void touchMove(const basalt::CCPoint& at, int id = 0);
    void touchEnd(const basalt::CCPoint& at, int id = 0);
    // The platform took the touch away (a call came in, a gesture began).
    void touchCancel(const basalt::CCPoint& at, int id = 0);
    void touchesBegin(const std::vector<Touch>& touches);
    void touchesMove(const std::vector<Touch>& touches);
    void touchesEnd(const std::vector<Touch>& touches);
    void touchesCancel(const std::vector<Touch>& touches);
    // Begin and end at one point (ends every touch of the list too).
    void tap(const basalt::CCPoint& at, int id = 0);
    void tap(const std::vector<Touch>& touches);
    // A tap on the centre of a node (a widget button, a menu item, a sprite).
    void tapNode(basalt::CCNode* node);
    // Hands a touch beginning at a design point straight to a targeted
    // handler, as the dispatcher would: true when the handler claims it.
    bool claimsTouch(basalt::CCTouchDelegate* handler, const basalt::CCPoint& at);
    // The frame pixel under a design point.
    basalt::CCPoint toFramePixel(const basalt::CCPoint& design) const;

    // The panel of the running scene, or null; what reached it.
    GameOverLayer* panel() const;
    PanelResult result() const;
    // Expects the panel of a finished run: shown, for the game, not failed,
    // with the score; and, when vorkeshkey is not negative, that total of
    // points kept after it.
    void expectPanel(int gameId, int score, int vorkeshkey = -1) const;
    // Presses a button of the panel: 1 back, 3 rate, 4 retry. False when
    // there is no panel or no such button.
    bool pressPanelButton(int tag);
    // The panel's retry, a frame after it showed: true when a new run of
    // the game stands in place of the old one's scene.
    bool retry();
    // The panel's back, a frame after it showed: true when the menu scene
    // runs again.
    bool backToMenu();

    int intPreference(const char* key) const;
    void setIntPreference(const char* key, int value);
    bool boolPreference(const char* key) const;
    void setBoolPreference(const char* key, bool value);

    // The last drawn frame: one pixel under a design point, or all of it
    // as a PNG (for looking at; the path's folder must exist).
    basalt::test::Pixel pixelAt(const basalt::CCPoint& design) const;
    // The pixel under a design point as the scene stands, the scene drawn
    // into that one pixel alone: what a whole frame would hold there, for a
    // check that reads one pixel of a frame. The rest of the frame is left
    // as it was.
    basalt::test::Pixel pixelDrawnAt(const basalt::CCPoint& design);
    bool savePicture(const std::string& path) const;
    // What the node adds to the frame as it stands: the pixels inside its
    // box that change when the scene is drawn again without it (0 for a
    // node hidden, or covered by what is drawn over it).
    int pixelsDrawnBy(basalt::CCNode* node);
    // How well a text (or any node) reads: its ink's colour, taken where it
    // changes the frame most, against the least contrasting pixel that the
    // scene holds under its ink without it, as contrastRatio() measures;
    // 0 when it draws nothing.
    double inkContrast(basalt::CCNode* text);

    basalt::CCScene* menuScene() const { return m_menu; }
    basalt::CCScene* runningScene() const;
    RecordingPlatform& platform() { return *m_platform; }
    basalt::CCDirector* director() const { return m_director; }
    basalt::CCEGLView* view() const { return m_view; }
    double seconds() const;

private:
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;
    // Keeps the effect, and hands it to every recorded layer alive.
    void gameEffectPlayed(const char* name) override;
    void report(int phase, const std::vector<Touch>& touches);
    // Draws the running scene unless the last frame was drawn.
    void drawFrame() const;
    // The node's box in the frame as drawn, and as the scene draws it
    // without the node; false when the box is off the frame.
    bool drawWithAndWithout(basalt::CCNode* node, std::vector<uint8_t>& with, std::vector<uint8_t>& without);

    basalt::test::HeadlessGL* m_gl = nullptr;
    basalt::test::ScopedSettableClock* m_clock = nullptr;  // the program's
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<basalt::test::SyntheticTouches> m_touches;
    basalt::CCDirector* m_director = nullptr;
    basalt::CCEGLView* m_view = nullptr;
    basalt::CCScene* m_menu = nullptr;
    std::vector<std::string> m_effects;
    int m_ticks = 0;
    mutable bool m_frameDrawn = false;
    // A new scene holding the layer, pushed over the running one.
    void pushSceneOf(basalt::CCLayer* layer);
};

// A node's box in world points; a widget by its own size (its node keeps
// its anchor at the origin).
basalt::CCRect worldBox(basalt::CCNode* node);

// How far apart two colours read, from 1 (the same) to 21 (black on white),
// by their relative luminance; 4.5 is the least for text to read easily.
double contrastRatio(const basalt::test::Pixel& a, const basalt::test::Pixel& b);

// The harness as a test fixture.
class GameTest : public ::testing::Test, public GameHarness
{
};

}  // namespace kelmor_test
