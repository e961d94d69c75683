/*
 * Checks what layers and scenes register, report and forward, by inspecting state rather than
 * pixels. The fixture finds a layer's registrations by searching the director's dispatchers for
 * handlers whose delegate is that layer. Scene order and script callbacks are checked through logs
 * of strings: LoggingScene and LayerEventEngine append to a vector owned by the test, which
 * compares it with an expected list. Touch, keypad and accelerometer tests call onEnter and onExit
 * directly, while the scene order test goes through the director, where a change takes effect only
 * in drawScene().
 */
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "basalt/base/CCArray.h"
#include "basalt/keypad/CCKeypadDispatcher.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/view/CCAccelerometer.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "basalt/script/CCScriptSupport.h"
#include "basalt/touch/CCTouchHandler.h"

using namespace basalt;
using layers_test::DirectorTest;

namespace {

class LayerBehaviourTest : public DirectorTest
{
protected:
    CCTouchDispatcher* touches() { return m_director->getTouchDispatcher(); }

    // The handler wrapping the layer in the given list, or NULL.
    CCTouchHandler* handlerFor(CCArray* handlers, CCLayer* layer)
    {
        CCObject* obj;
        CCARRAY_FOREACH(handlers, obj)
        {
            CCTouchHandler* handler = static_cast<CCTouchHandler*>(obj);
            // The handler stores its delegate as a base pointer, so the layer is converted to that
            // same base first. With several base classes, that address can differ from the layer's
            // own.
            if (handler->getDelegate() == static_cast<CCTouchDelegate*>(layer)) return handler;
        }
        return nullptr;
    }
    CCTouchHandler* targeted(CCLayer* layer) { return handlerFor(touches()->getTargetedHandlers(), layer); }
    CCTouchHandler* standard(CCLayer* layer) { return handlerFor(touches()->getStandardHandlers(), layer); }

    // Counts instead of stopping at the first match, so a layer registered twice would show up as
    // 2 where the test expects 1.
    unsigned int keypadRegistrations(CCLayer* layer)
    {
        unsigned int n = 0;
        CCObject* obj;
        CCARRAY_FOREACH(m_director->getKeypadDispatcher()->getHandlers(), obj)
        {
            CCKeypadHandler* handler = static_cast<CCKeypadHandler*>(obj);
            if (handler->getDelegate() == static_cast<CCKeypadDelegate*>(layer)) n++;
        }
        return n;
    }
};

// A scene that logs its lifecycle calls. Every override writes its entry before calling CCScene,
// so the log keeps the order in which the calls arrived, whatever the base class does next. The
// log is borrowed and has to outlive the scene.
class LoggingScene : public CCScene
{
public:
    LoggingScene(const std::string& name, std::vector<std::string>* log)
        : m_name(name)
        , m_log(log)
    {
        // These scenes are made with new, not create(), so the constructor has to run init()
        // itself.
        init();
    }
    void onEnter() override
    {
        m_log->push_back("enter " + m_name);
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        m_log->push_back("finish " + m_name);
        CCScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        m_log->push_back("start-exit " + m_name);
        CCScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        m_log->push_back("exit " + m_name);
        CCScene::onExit();
    }
    void cleanup() override
    {
        m_log->push_back("cleanup " + m_name);
        CCScene::cleanup();
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

typedef std::vector<std::string> Names;

// A script engine that records the layer events it receives and answers
// touch-began with a fixed claim.
class LayerEventEngine : public CCScriptEngineProtocol
{
public:
    // The claim is returned for every single-touch event, not only for touch-began, but the test
    // looks at the result of touch-began alone.
    LayerEventEngine(Names* log, ccScriptType type, int claim)
        : m_log(log)
        , m_type(type)
        , m_claim(claim)
    {
    }
    ccScriptType getScriptType() override { return m_type; }
    void removeScriptObjectByCCObject(CCObject*) override {}
    int executeLayerTouchEvent(CCLayer*, int type, CCTouch*) override
    {
        // Logs the bare event number. The test calls began, moved, ended and cancelled in that
        // order and expects 0, 1, 2 and 3.
        m_log->push_back("touch " + std::to_string(type));
        return m_claim;
    }
    int executeLayerTouchesEvent(CCLayer*, int type, CCSet*) override
    {
        m_log->push_back("touches " + std::to_string(type));
        return 0;
    }
    int executeLayerKeypadEvent(CCLayer*, int key) override
    {
        m_log->push_back("key " + std::to_string(key));
        return 0;
    }
    int executeAccelerometerEvent(CCLayer*, CCAcceleration*) override
    {
        m_log->push_back("accelerate");
        return 0;
    }

private:
    Names* m_log;
    ccScriptType m_type;
    int m_claim;
};

}  // namespace

TEST_F(LayerBehaviourTest, LayersAndScenesCoverTheWindowWithIdentityTransforms)
{
    CCNode* made[] = {CCLayer::create(), CCScene::create(), CCLayerRGBA::create(), CCLayerColor::create(),
                      CCLayerGradient::create()};
    for (CCNode* n : made) {
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->getContentSize().width, 640);
        EXPECT_FLOAT_EQ(n->getContentSize().height, 960);
        // The anchor is in the middle, yet it must not shift the node: if it counted for the
        // position, tx would be -320 and ty -480 in a 640 by 960 window.
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        EXPECT_FLOAT_EQ(n->getAnchorPoint().x, 0.5f);
        CCAffineTransform t = n->nodeToParentTransform();
        EXPECT_FLOAT_EQ(t.a, 1);
        EXPECT_FLOAT_EQ(t.d, 1);
        EXPECT_FLOAT_EQ(t.tx, 0);
        EXPECT_FLOAT_EQ(t.ty, 0);
    }
}

TEST_F(LayerBehaviourTest, ColourLayerSetUp)
{
    // The constructor alone keeps premultiplied blending; init picks plain alpha.
    CCLayerColor* bare = new CCLayerColor();
    EXPECT_EQ(bare->getBlendFunc().src, static_cast<unsigned>(GL_ONE));
    EXPECT_EQ(bare->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
    bare->visit();  // no program yet: draws nothing, does not crash
    bare->release();

    CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 128));
    EXPECT_EQ(layer->getBlendFunc().src, static_cast<unsigned>(GL_SRC_ALPHA));
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_NEAR(layer->getSquareColors()[3].a, 128 / 255.0f, 1e-6);

    layer->setContentSize(CCSize(30, 40));
    // Corners come as bottom left, bottom right, top left, top right. Resizing to 30 by 40 must
    // therefore move x in entries 1 and 3, and y in entries 2 and 3.
    const ccVertex2F* v = layer->getSquareVertices();
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[0].y, 0);
    EXPECT_FLOAT_EQ(v[1].x, 30);
    EXPECT_FLOAT_EQ(v[1].y, 0);
    EXPECT_FLOAT_EQ(v[2].x, 0);
    EXPECT_FLOAT_EQ(v[2].y, 40);
    EXPECT_FLOAT_EQ(v[3].x, 30);
    EXPECT_FLOAT_EQ(v[3].y, 40);

    layer->setColor(ccc3(0, 51, 0));
    // 51 / 255 is 0.2. The opacity is still 128 here, so a colour premultiplied by alpha would
    // give about 0.1 instead.
    EXPECT_NEAR(layer->getSquareColors()[0].g, 0.2f, 1e-6);
}

// Touch registration follows the running state and the touch mode.
TEST_F(LayerBehaviourTest, TouchRegistration)
{
    CCScene* scene = CCScene::create();
    CCLayer* layer = CCLayer::create();
    layer->setTouchEnabled(true);
    EXPECT_EQ(standard(layer), nullptr);  // not running: nothing yet

    scene->addChild(layer);
    // Entering the scene also enters its child layer, and that is when the stored touch setting
    // becomes a registration.
    scene->onEnter();
    ASSERT_NE(standard(layer), nullptr);
    EXPECT_EQ(standard(layer)->getPriority(), 0);

    // All at once ignores the priority; one by one swallows at it.
    layer->setTouchPriority(-7);
    EXPECT_EQ(standard(layer)->getPriority(), 0);
    // Changing the mode of a running, enabled layer moves it from the standard list to the
    // targeted one, and the -7 stored earlier now takes effect.
    layer->setTouchMode(kCCTouchesOneByOne);
    EXPECT_EQ(standard(layer), nullptr);
    CCTouchHandler* handler = targeted(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -7);
    EXPECT_TRUE(static_cast<CCTargetedTouchHandler*>(handler)->isSwallowsTouches());
    // With no script engine installed, the layer claims the touch by default.
    EXPECT_TRUE(layer->ccTouchBegan(nullptr, nullptr));

    // Disabled: the priority is only stored.
    layer->setTouchEnabled(false);
    EXPECT_EQ(targeted(layer), nullptr);
    layer->setTouchPriority(3);
    EXPECT_EQ(targeted(layer), nullptr);
    EXPECT_EQ(layer->getTouchPriority(), 3);

    // Exit unregisters; enter registers again what is enabled.
    layer->setTouchEnabled(true);
    // Exit drops the registration but leaves the enabled flag set. That flag is what lets the
    // second onEnter register again, with the priority 3 that was stored while touches were
    // disabled.
    scene->onExit();
    EXPECT_EQ(targeted(layer), nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    scene->onEnter();
    ASSERT_NE(targeted(layer), nullptr);
    EXPECT_EQ(targeted(layer)->getPriority(), 3);
    // Leaves no handler for this layer in the dispatcher, which the director shares with later
    // tests.
    scene->onExit();
}

TEST_F(LayerBehaviourTest, KeypadAndAccelerometerRegistration)
{
    CCLayer* layer = CCLayer::create();
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    EXPECT_EQ(keypadRegistrations(layer), 0u);

    // The layer has no parent here; calling onEnter directly is enough to make it running.
    layer->onEnter();
    EXPECT_EQ(keypadRegistrations(layer), 1u);
    EXPECT_EQ(m_director->getAccelerometer()->getDelegate(), static_cast<CCAccelerometerDelegate*>(layer));

    layer->setKeypadEnabled(false);
    EXPECT_EQ(keypadRegistrations(layer), 0u);
    layer->onExit();
    EXPECT_EQ(m_director->getAccelerometer()->getDelegate(), nullptr);
    // As with touches, the flag survives the exit even though the delegate has been cleared.
    EXPECT_TRUE(layer->isAccelerometerEnabled());
}

// The running scene changes at the next frame: the outgoing scene is
// exited (and cleaned up when it leaves the stack), the incoming one
// entered.
TEST_F(LayerBehaviourTest, SceneEnterAndExitOrderAcrossPushPopAndReplace)
{
    Names log;
    LoggingScene* a = new LoggingScene("a", &log);
    LoggingScene* b = new LoggingScene("b", &log);
    LoggingScene* c = new LoggingScene("c", &log);
    LoggingScene* d = new LoggingScene("d", &log);
    LoggingScene* e = new LoggingScene("e", &log);

    // One change to the scene stack and what the next frame must log. The lambdas capture nothing,
    // so they fit a plain function pointer, and the scenes they need are passed as arguments. The
    // steps depend on their order, each starting from the stack the previous one left: a; a, b; a;
    // c; e.
    struct Step
    {
        const char* title;
        void (*change)(CCDirector*, CCScene*, CCScene*);
        CCScene* first;
        CCScene* second;
        Names expected;
        unsigned int stackSize;
    } steps[] = {
        {"push the first scene",
         [](CCDirector* dir, CCScene* s, CCScene*) { dir->pushScene(s); },
         a,
         nullptr,
         {"enter a", "finish a"},
         1},
        {"push keeps the old scene without cleanup",
         [](CCDirector* dir, CCScene* s, CCScene*) { dir->pushScene(s); },
         b,
         nullptr,
         {"start-exit a", "exit a", "enter b", "finish b"},
         2},
        {"pop cleans up the popped scene",
         [](CCDirector* dir, CCScene*, CCScene*) { dir->popScene(); },
         nullptr,
         nullptr,
         {"start-exit b", "exit b", "cleanup b", "enter a", "finish a"},
         1},
        {"replace cleans up the replaced scene",
         [](CCDirector* dir, CCScene* s, CCScene*) { dir->replaceScene(s); },
         c,
         nullptr,
         {"start-exit a", "exit a", "cleanup a", "enter c", "finish c"},
         1},
        {"two replaces in a frame enter only the second",
         [](CCDirector* dir, CCScene* s, CCScene* t) {
             // d is replaced before a frame is drawn, so it is not entered and must log nothing at
             // all, not even a cleanup.
             dir->replaceScene(s);
             dir->replaceScene(t);
         },
         d,
         e,
         {"start-exit c", "exit c", "cleanup c", "enter e", "finish e"},
         1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        log.clear();
        s.change(m_director, s.first, s.second);
        // Checked between the change and drawScene(), to show that the call alone sends no
        // lifecycle events.
        EXPECT_TRUE(log.empty()) << "the switch waits for the next frame";
        m_director->drawScene();
        EXPECT_EQ(log, s.expected);
        EXPECT_EQ(m_director->getScenesStack()->count(), s.stackSize);
    }
    EXPECT_EQ(m_director->getRunningScene(), e);
    // d can still be asked after the director dropped it, because the test holds its own reference
    // from new.
    EXPECT_FALSE(d->isRunning());

    // Leave the director with a plain scene for the other tests.
    log.clear();
    m_director->replaceScene(CCScene::create());
    m_director->drawScene();
    // Replacing e while the log is still alive also keeps it from writing to a dead vector later.
    EXPECT_EQ(log, (Names{"start-exit e", "exit e", "cleanup e"}));
    // Gives back the references from new, once the last of the five scenes has exited.
    for (LoggingScene* scene : {a, b, c, d, e}) scene->release();
}

// A layer made while a script engine is installed forwards its callbacks
// to it, touch-began claiming what the engine claims; the back key goes to
// a script engine only when it is of the script type that handles keys
// without a keypad registration, the menu key only with one. Under an
// engine of type none the layer keeps its defaults.
TEST_F(LayerBehaviourTest, CallbacksForwardToAnInstalledScriptEngine)
{
    // The engine's type and claim, with the result and log they must lead to. In the last case the
    // claim is 0 but began is true, so the answer can only be the layer's own default.
    struct Case
    {
        const char* title;
        ccScriptType type;
        int claim;
        bool began;
        Names expected;
    } cases[] = {
        {"engine claims",
         kScriptTypeJavascript,
         1,
         true,
         {"touch 0", "touch 1", "touch 2", "touch 3", "touches 0", "touches 1", "touches 2", "touches 3", "accelerate",
          "key 1"}},
        {"engine declines",
         kScriptTypeJavascript,
         0,
         false,
         {"touch 0", "touch 1", "touch 2", "touch 3", "touches 0", "touches 1", "touches 2", "touches 3", "accelerate",
          "key 1"}},
        {"engine of type none", kScriptTypeNone, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Names log;
        // Must come before CCLayer::create(), since the layer has to be made with the engine
        // installed.
        CCScriptEngineManager::sharedManager()->setScriptEngine(new LayerEventEngine(&log, c.type, c.claim));
        CCLayer* layer = CCLayer::create();
        // Null arguments will do throughout, because the test engine looks at the event number and
        // ignores the touch, set and acceleration pointers.
        EXPECT_EQ(layer->ccTouchBegan(nullptr, nullptr), c.began);
        layer->ccTouchMoved(nullptr, nullptr);
        layer->ccTouchEnded(nullptr, nullptr);
        layer->ccTouchCancelled(nullptr, nullptr);
        layer->ccTouchesBegan(nullptr, nullptr);
        layer->ccTouchesMoved(nullptr, nullptr);
        layer->ccTouchesEnded(nullptr, nullptr);
        layer->ccTouchesCancelled(nullptr, nullptr);
        layer->didAccelerate(nullptr);
        layer->keyBackClicked();
        // The layer has no keypad registration, so this adds nothing to the log; the single key
        // entry comes from the back key above.
        layer->keyMenuClicked();
        EXPECT_EQ(log, c.expected);
        // The engine points at this case's log, so it is removed before the log goes out of scope.
        // Later layers are then made without it.
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
    }
}
