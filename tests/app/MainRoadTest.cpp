// The main road headless: launch, the splash counting down, the menu with
// its buttons, a touch on a game button starting a (test-only) game scene
// under its design resolution, a frame of it, and back to the menu. Also:
// the menu's rate gate and store buttons, the modal message box, and the
// remote configuration fetched over loopback HTTP at launch.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>
#include <thread>

#include "app/AppFixture.h"
#include "app/base/AppUtils.h"
#include "app/launch/GameModeSelect.h"
#include "app/launch/GameStart.h"
#include "app/bridge/MyMessageBox.h"
#include "basalt/base/CCArray.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "extensions/GUI/Button.h"
#include "basalt/scheduler/CCScheduler.h"
#include "extensions/network/CCHttpRequest.h"
#include "extensions/network/CCHttpResponse.h"
#include "support/LoggedLines.h"
#include "support/LoopbackServer.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

// A tiny game: a coloured layer that counts its frames.
class TinyGame : public CCLayerColor
{
public:
    static int frames;
    static int lastId;
    static CCScene* scene(int id, int)
    {
        lastId = id;
        CCScene* scene = CCScene::create();
        TinyGame* layer = new TinyGame();
        layer->initWithColor(ccc4(200, 40, 40, 255));
        layer->autorelease();
        scene->addChild(layer);
        layer->scheduleUpdate();
        return scene;
    }
    void update(float) override { ++frames; }
};
int TinyGame::frames = 0;
int TinyGame::lastId = 0;

template <typename T> T* layerOfRunningScene()
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    CCArray* children = scene ? scene->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (T* t = dynamic_cast<T*>(children->objectAtIndex(i))) return t;
    }
    return nullptr;
}

// Says when a reply reached it. The client answers in the order of sending,
// so a marker request sent after another one arrives after it.
class Marker : public CCObject
{
public:
    void onReply(extension::CCHttpClient*, extension::CCHttpResponse*) { arrived = true; }
    bool arrived = false;
};

class MainRoadTest : public AppFixture
{
protected:
    // Sends a marker request after what was sent before and ticks frames
    // until its reply is delivered (the network sets the pace).
    bool drainReplies(const std::string& markerUrl)
    {
        Marker* marker = new Marker();
        extension::CCHttpRequest* request = new extension::CCHttpRequest();
        request->setUrl(markerUrl.c_str());
        request->setRequestType(extension::kHttpGet);
        request->setResponseCallback(marker, httpresponse_selector(Marker::onReply));
        extension::CCHttpClient::getInstance()->send(request);
        request->release();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!marker->arrived && std::chrono::steady_clock::now() < deadline) {
            director->getScheduler()->update(1.0f / 60);
            std::this_thread::yield();
        }
        bool arrived = marker->arrived;
        marker->release();
        return arrived;
    }
    void launch()
    {
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        frame();
    }
    // From launch to the menu: the splash lasts three seconds. Ticks of a
    // quarter second (exact in binary, so the splash's one-second timer
    // fires on whole seconds), as a sixtieth would only run more of them;
    // the splash's pictures are not looked at here, so they are not drawn.
    GameModeSelect* toMenu()
    {
        launch();
        for (int i = 0; i < 4 * 4 && !GameModeSelect::running(); ++i) tick(0.25);
        return GameModeSelect::running();
    }
    bool designIs(float w, float h)
    {
        const CCSize& s = view->getDesignResolutionSize();
        return s.width == w && s.height == h;
    }
};

TEST_F(MainRoadTest, LaunchSplashMenuGameAndBack)
{
    launch();
    // A test-only game under id 2, whatever the build registered there.
    registerGameScene(2, TinyGame::scene);
    GameStart* splash = layerOfRunningScene<GameStart>();
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(2, splash->countdown());
    EXPECT_TRUE(designIs(640, 960));
    // The banner is hidden on the splash; no request went out without an address.
    EXPECT_EQ(1u, platform->starting("hideAdmob").size());

    // The countdown's timer starts with the splash's first frame.
    frame();
    frame(1.0);
    EXPECT_EQ(1, splash->countdown());
    frame(1.0);
    EXPECT_EQ(0, splash->countdown());
    EXPECT_EQ(nullptr, GameModeSelect::running());
    frame(1.0);
    frame();
    GameModeSelect* menu = GameModeSelect::running();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(nullptr, layerOfRunningScene<GameStart>());
    CCScene* menuScene = director->getRunningScene();

    for (int tag : {1, 2, 3}) {
        ui::Button* b = menu->buttonWithTag(tag);
        ASSERT_NE(nullptr, b) << tag;
        EXPECT_TRUE(b->isVisible());
    }
    ASSERT_NE(nullptr, menu->buttonWithTag(150));
    EXPECT_FALSE(menu->buttonWithTag(150)->isVisible());

    // A touch on button 2: the game starts over the menu.
    tapNode(menu->buttonWithTag(2));
    EXPECT_EQ(2, currentGameId);
    frame();
    EXPECT_EQ(2, TinyGame::lastId);
    EXPECT_NE(menuScene, director->getRunningScene());
    EXPECT_NE(nullptr, layerOfRunningScene<TinyGame>());
    int before = TinyGame::frames;
    frame();
    EXPECT_GT(TinyGame::frames, before);
    // The game's colour fills the window.
    basalt::test::Pixel p = gl->readPixel(gl->width() / 2, gl->height() / 2);
    EXPECT_TRUE(basalt::test::near(p, {200, 40, 40, 255}, 3)) << basalt::test::toString(p);

    // Back: the menu runs again under 640 x 960.
    view->setDesignResolutionSize(800, 1280, kResolutionNoBorder);
    director->popScene();
    frame();
    EXPECT_EQ(menuScene, director->getRunningScene());
    EXPECT_TRUE(designIs(640, 960));
}

TEST_F(MainRoadTest, UnbuiltGamesAndOtherIdsOnlySetTheCurrentId)
{
    GameModeSelect* menu = toMenu();
    ASSERT_NE(nullptr, menu);
    registerGameScene(1, nullptr);  // id 1 without its game
    CCScene* menuScene = director->getRunningScene();
    tapNode(menu->buttonWithTag(1));
    frame();
    EXPECT_EQ(1, currentGameId);
    EXPECT_EQ(menuScene, director->getRunningScene());

    // Store tags: a configured id opens its page; the hidden more-games
    // button opens nothing even when pressed.
    AppConfig.otherAppIds[1] = "555666777";
    menu->pressModeButton(102);
    EXPECT_EQ(102, currentGameId);
    ASSERT_EQ(1u, platform->starting("openURL").size());
    EXPECT_NE(std::string::npos, platform->starting("openURL")[0].find("/cn/app/id555666777"));
    AppConfig.moreGamesUrl = "itms-apps://example.invalid/developer";
    menu->onModeButton(menu->buttonWithTag(150), ui::TOUCH_EVENT_BEGAN);
    EXPECT_EQ(150, currentGameId);
    EXPECT_EQ(1u, platform->starting("openURL").size());
}

TEST_F(MainRoadTest, RateGateHoldsGatedGamesBehindTheBox)
{
    GameModeSelect* menu = toMenu();
    registerGameScene(15, TinyGame::scene);
    registerGameScene(1, TinyGame::scene);
    ASSERT_NE(nullptr, menu);
    CCScene* menuScene = director->getRunningScene();
    AppConfig.appStoreId = "123123123";
    RemoteSwitches.unlock = 1;

    menu->pressModeButton(15);
    frame();
    EXPECT_EQ(menuScene, director->getRunningScene());
    MyMessageBox* box = dynamic_cast<MyMessageBox*>(menuScene->getChildByTag(kMessageBoxRateGate));
    ASSERT_NE(nullptr, box);

    // While the box stands, the menu below takes no touch.
    tapNode(menu->buttonWithTag(1));
    frame();
    EXPECT_EQ(menuScene, director->getRunningScene());

    // Cancel with the rate switch off only closes.
    tapNode(box->cancelItem());
    frame();
    EXPECT_EQ(nullptr, menuScene->getChildByTag(kMessageBoxRateGate));
    EXPECT_FALSE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
    EXPECT_TRUE(platform->starting("openURL").empty());

    // Cancel with the rate switch on rates, as OK does.
    RemoteSwitches.rate = 1;
    menu->pressModeButton(15);
    box = dynamic_cast<MyMessageBox*>(menuScene->getChildByTag(kMessageBoxRateGate));
    ASSERT_NE(nullptr, box);
    tapNode(box->cancelItem());
    frame();
    EXPECT_TRUE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
    EXPECT_EQ(1u, platform->starting("openURL").size());

    // Rated: the gate is open.
    menu->pressModeButton(15);
    frame();
    EXPECT_EQ(15, TinyGame::lastId);
    EXPECT_NE(menuScene, director->getRunningScene());
}

TEST_F(MainRoadTest, UngatedWhenTheRemoteUnlockIsOff)
{
    GameModeSelect* menu = toMenu();
    registerGameScene(24, TinyGame::scene);
    ASSERT_NE(nullptr, menu);
    RemoteSwitches.unlock = 0;
    menu->pressModeButton(24);
    frame();
    EXPECT_EQ(24, TinyGame::lastId);
    EXPECT_NE(nullptr, layerOfRunningScene<TinyGame>());
}

TEST_F(MainRoadTest, ShareHintOkSharesAndRatesNothing)
{
    launch();
    CCScene* scene = director->getRunningScene();
    MyMessageBox* box = MyMessageBox::show("hint", nullptr, menu_selector(GameModeSelect::onMessageBoxOk),
                                           menu_selector(GameModeSelect::onMessageBoxCancel), kMessageBoxShareHint);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(200, box->getZOrder());
    EXPECT_FLOAT_EQ(0.8f, box->getScale());
    // Handlers act on the box the item belongs to, whatever the target.
    MyMessageBox::handleButton(box->okItem(), true, 24);
    EXPECT_EQ(nullptr, scene->getChildByTag(kMessageBoxShareHint));
    EXPECT_EQ(std::vector<std::string>{"displayShare 24"}, platform->starting("displayShare"));
    EXPECT_FALSE(CCUserDefault::sharedUserDefault()->getBoolForKey("hasrate100"));
}

// The configuration comes over HTTP at launch; the app starts whatever the
// server does.
TEST_F(MainRoadTest, RemoteConfigurationArrivesOverHttp)
{
    basalt::test::LoopbackServer server;
    server.answer("GET", "/qorbvorkesh.php", R"({"rate":1,"unlock":1,"maxver":11,"adtimes":4,"cb":1})");
    server.answer("GET", "/marker", "");
    ASSERT_TRUE(server.start());
    AppConfig.configUrl = server.url("/qorbvorkesh.php");
    launch();
    ASSERT_TRUE(drainReplies(server.url("/marker")));
    EXPECT_EQ(4, AppConfig.adTimes);
    EXPECT_EQ(1, RemoteSwitches.unlock);
    EXPECT_EQ(1, RemoteSwitches.cb);
    EXPECT_EQ("GET", server.received()[0].method);
    EXPECT_NE(nullptr, layerOfRunningScene<GameStart>());
}

TEST_F(MainRoadTest, AHostileOrMissingAnswerLeavesTheDefaultsAndTheAppRuns)
{
    struct Case
    {
        const char* what;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"server error", 500, R"({"unlock":1})"},
        {"hostile", 200, std::string(50000, '[')},
        {"wrong types", 200, R"({"unlock":"1","adtimes":[1]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetRemoteSwitches();
        resetAppSettings();
        basalt::test::LoopbackServer server;
        server.on("GET", "/qorbvorkesh.php", [&c](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        server.answer("GET", "/marker", "");
        ASSERT_TRUE(server.start());
        AppConfig.configUrl = server.url("/qorbvorkesh.php");
        app->requestRemoteConfig();
        ASSERT_TRUE(drainReplies(server.url("/marker")));
        ASSERT_EQ(2u, server.received().size());
        EXPECT_EQ(0, RemoteSwitches.unlock);
        EXPECT_EQ(1, AppConfig.adTimes);
        EXPECT_EQ(1, AppConfig.admobSwitch);
    }
    // No server at all: one line says so, with the client's reason (the
    // requests are answered in order, so the marker's comes after it).
    basalt::test::RefusingPort dead;
    basalt::test::LoopbackServer markers;
    markers.answer("GET", "/marker", "");
    ASSERT_TRUE(markers.start());
    AppConfig.configUrl = "http://127.0.0.1:" + std::to_string(dead.port()) + "/qorbvorkesh.php";
    bool drained = false;
    std::vector<std::string> lines = basalt::test::loggedLines([&] {
        app->requestRemoteConfig();
        drained = drainReplies(markers.url("/marker"));
    });
    ASSERT_TRUE(drained);
    std::vector<std::string> aboutTheAddress;
    for (const std::string& line : lines) {
        if (line.find(AppConfig.configUrl) != std::string::npos) aboutTheAddress.push_back(line);
    }
    ASSERT_EQ(1u, aboutTheAddress.size()) << ::testing::PrintToString(lines);
    EXPECT_NE(std::string::npos,
              aboutTheAddress[0].find("remote configuration " + AppConfig.configUrl + ": no answer ("))
        << aboutTheAddress[0];
    EXPECT_EQ(std::string::npos, aboutTheAddress[0].find("status -1")) << aboutTheAddress[0];
    launch();
    frames(30);
    EXPECT_NE(nullptr, layerOfRunningScene<GameStart>());
    EXPECT_EQ(0, RemoteSwitches.unlock);
}

}  // namespace
