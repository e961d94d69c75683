// A game on basalt in one file: one scene with a spinning ball that darkens
// while touched and a line of text that counts the touches.
// `hello --headless --frames 60 --screenshot shot.png` runs it without a
// window and writes its last frame; `--touch X,Y` adds a scripted touch at
// that point of the window (pixels from its top left corner), played on the
// scene's third frame; `--help` lists the options. GUIDE.md walks through
// it.
#include <basalt/basalt.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace basalt;

// The scene's one layer: it draws the ball and the text and takes the
// touches.
class HelloLayer : public CCLayer
{
public:
    CREATE_FUNC(HelloLayer);

    bool init() override
    {
        if (!CCLayer::init()) {
            return false;
        }
        CCSize size = CCDirector::sharedDirector()->getWinSize();

        // Images and fonts come from the game's resources folder.
        m_ball = CCSprite::create("ball.png");
        if (!m_ball) {
            return false;
        }
        m_ball->setPosition(ccp(size.width / 2, size.height / 2));
        m_ball->setScale(2.0f);
        m_ball->runAction(CCRepeatForever::create(CCRotateBy::create(2.0f, 360)));
        addChild(m_ball);

        m_label = CCLabelTTF::create("Hello from basalt: touch the ball", "DejaVu Sans", 24);
        m_label->setPosition(ccp(size.width / 2, size.height - 40));
        addChild(m_label);

        // One touch at a time, each first offered to ccTouchBegan.
        setTouchMode(kCCTouchesOneByOne);
        setTouchEnabled(true);
        return true;
    }

    // Where the layer counts the touches on the ball.
    void countTouchesIn(int* counter) { m_touches = counter; }

    // Plays a touch at that point of the window (pixels from its top left
    // corner) as the window would report one: down, then up, at the same
    // place. A timer of the layer plays it: the layer's timers start when the
    // scene enters, on the first frame, and a timer's first tick only starts
    // its count, so with no delay it fires on the third frame. *played is
    // set then.
    void scriptTouch(const CCPoint& point, bool* played)
    {
        m_scripted = point;
        m_played = played;
        scheduleOnce(schedule_selector(HelloLayer::playScriptedTouch), 0);
    }

    // A touch starts. The location is in the scene's coordinates (origin
    // bottom left), whatever the window's size. Returning true claims the
    // touch: its moves and its end come here too.
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override
    {
        if (!m_ball->boundingBox().containsPoint(touch->getLocation())) {
            return false;
        }
        ++*m_touches;
        // Darker while the finger is on it.
        m_ball->setColor(ccc3(128, 128, 128));
        char text[64];
        snprintf(text, sizeof(text), "The ball was touched %d time%s", *m_touches, *m_touches == 1 ? "" : "s");
        m_label->setString(text);
        // The game's own line: "hello: The ball was touched 1 time". The
        // engine's lines start "Basalt: ".
        ccProgramLog("%s", text);
        return true;
    }
    void ccTouchEnded(CCTouch*, CCEvent*) override { m_ball->setColor(ccc3(255, 255, 255)); }

private:
    void playScriptedTouch(float)
    {
        int id = 0;
        float x = m_scripted.x;
        float y = m_scripted.y;
        CCEGLView::sharedOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
        CCEGLView::sharedOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
        *m_played = true;
    }

    CCSprite* m_ball = nullptr;
    CCLabelTTF* m_label = nullptr;
    int m_ownCount = 0;
    int* m_touches = &m_ownCount;
    CCPoint m_scripted;
    bool* m_played = nullptr;
};

class HelloGame : public CCApplication
{
public:
    // A touch for a run without a window to play, in window pixels from the
    // top left corner; none when negative.
    CCPoint scriptedTouch = ccp(-1, -1);
    // Touches on the ball so far.
    int ballTouches = 0;
    // Whether the scripted touch was played (a run may end before).
    bool touchPlayed = false;

    // Called once the view is open: set up the director and show the first
    // scene.
    bool applicationDidFinishLaunching() override
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(CCEGLView::sharedOpenGLView());
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(480, 320, kResolutionShowAll);
        director->setAnimationInterval(1.0 / 60);

        CCScene* scene = CCScene::create();
        HelloLayer* layer = HelloLayer::create();
        if (!layer) {
            return false;
        }
        layer->countTouchesIn(&ballTouches);
        if (scriptedTouch.x >= 0) {
            layer->scriptTouch(scriptedTouch, &touchPlayed);
        }
        scene->addChild(layer);
        director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override { CCDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { CCDirector::sharedDirector()->startAnimation(); }
};

int main(int argc, char** argv)
{
    // First of all: the game's name. Its settings are HELLO_RESOURCES and
    // HELLO_HOME, its saved data goes to ~/.local/share/hello.
    ccSetProgramName("hello");

    HelloGame game;
    CCRunSettings settings;
    settings.title = "hello";
    settings.width = 480;
    settings.height = 320;
    // The engine takes --headless, --frames and --screenshot; the rest is
    // the game's own.
    std::vector<std::string> options;
    if (!settings.parseCommandLine(argc, argv, &options)) {
        return 2;
    }
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "--help") {
            fputs("usage: hello [--headless] [--frames N] [--screenshot FILE] [--touch X,Y] [--help]\n"
                  "  --headless         no window on screen\n"
                  "  --frames N         quit after N frames (1 to 1000000000)\n"
                  "  --screenshot FILE  write the last frame to FILE: .png, .jpg or .jpeg\n"
                  "  --touch X,Y        touch the window at X,Y (pixels from its top left corner)\n"
                  "                     on the scene's third frame\n"
                  "  --help             print this and exit\n"
                  "Exit codes: 0 done; 1 the view could not be opened, the launch failed or the\n"
                  "screenshot was not written; 2 bad arguments; 3 the scripted touch missed the\n"
                  "ball; 4 the run ended before the scripted touch played.\n",
                  stdout);
            return 0;
        }
        float x = 0;
        float y = 0;
        char end = 0;
        if (options[i] == "--touch" && i + 1 < options.size() &&
            sscanf(options[i + 1].c_str(), "%f,%f%c", &x, &y, &end) == 2 && x >= 0 && y >= 0) {
            game.scriptedTouch = ccp(x, y);
            ++i;
            continue;
        }
        ccProgramLog("unknown argument '%s' (the game's own: --touch X,Y, --help)", options[i].c_str());
        return 2;
    }

    int code = game.run(settings);
    // A scripted touch that missed the ball, or never played, is a failed
    // run: scripts and tests check the exit code.
    if (code == 0 && game.scriptedTouch.x >= 0 && !game.touchPlayed) {
        ccProgramLog("the scripted touch at %g,%g never played: the run ended before the scene's third frame",
                     game.scriptedTouch.x, game.scriptedTouch.y);
        return 4;
    }
    if (code == 0 && game.scriptedTouch.x >= 0 && game.ballTouches == 0) {
        ccProgramLog("the scripted touch at %g,%g missed the ball", game.scriptedTouch.x, game.scriptedTouch.y);
        return 3;
    }
    return code;
}
