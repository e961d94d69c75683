// What the player sees of the result panel and the message box: drawn
// headless and read back. Set KELMOR_TEST_PICTURES to a folder to keep the
// pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/AppFixture.h"
#include "app/GameOverLayer.h"
#include "app/MyMessageBox.h"
#include "basalt/layers/CCScene.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class PanelPictureTest : public AppFixture
{
protected:
    void keep(const char* name)
    {
        const char* folder = getenv("KELMOR_TEST_PICTURES");
        if (folder) gl->savePNG(std::string(folder) + "/" + name);
    }
    int brightness(int x, int y)
    {
        basalt::test::Pixel p = gl->readPixel(x, y);
        return p.r + p.g + p.b;
    }
};

TEST_F(PanelPictureTest, PanelDimsTheGameAndTheBoxDimsThePanel)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    CCScene* game = CCScene::create();
    game->addChild(CCLayerColor::create(ccc4(230, 230, 230, 255)));
    director->replaceScene(game);
    frame();
    frame();
    // A corner away from every panel element.
    int x = 20, y = gl->height() / 2;
    int bright = brightness(x, y);

    CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", 40);
    gameOverCount = 0;
    GameOverLayer* panel = new GameOverLayer();
    panel->autorelease();
    panel->initWithResult(1, false, 2.7f);
    game->addChild(panel, 100);
    frame();
    keep("panel.png");
    int dimmed = brightness(x, y);
    // Alpha 200 of black leaves about a fifth of the light.
    EXPECT_LT(dimmed, bright / 3);
    EXPECT_GT(dimmed, 0);

    MyMessageBox::show("Rate us?", panel, menu_selector(GameOverLayer::onMessageBoxOk),
                       menu_selector(GameOverLayer::onMessageBoxCancel), kMessageBoxRatePrompt);
    frame();
    keep("panel-box.png");
    EXPECT_LT(brightness(x, y), dimmed);
}

}  // namespace
