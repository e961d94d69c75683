// Buttons that reach for the store say on screen when no store link is
// configured (the default set-up), rather than doing nothing visible: the
// result panel's star and a photo test's Rate each draw a notice over the
// scene, closed with OK.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhotoTestDriver.h"
#include "app/alerts/AlertBox.h"
#include "app/base/AppConfig.h"
#include "app/play/GameOverLayer.h"
#include "app/phototests/HelloWorld_Tovasilken.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenuItem.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class StoreNoticeTest : public GameTest
{
protected:
    int brightness(const CCPoint& design) const
    {
        basalt::test::Pixel p = pixelAt(design);
        return p.r + p.g + p.b;
    }
};

TEST_F(StoreNoticeTest, TheStarAndRateWithoutAStoreLinkSaySoOverTheScene)
{
    AppConfig.storeHost.clear();
    AppConfig.appStoreId.clear();
    currentGameId = 30;
    HelloWorld_Tovasilken* test = start<HelloWorld_Tovasilken>(30);
    ASSERT_NE(nullptr, test);
    step(2);

    auto pressRate = [&] { press(test, 4); };
    auto pressPanelStar = [&] {
        GameOverLayer* panel = new GameOverLayer();
        panel->autorelease();
        ASSERT_TRUE(panel->initWithResult(1, false, 3));
        runningScene()->addChild(panel, 100);
        step();
        ASSERT_TRUE(pressPanelButton(3));
    };
    struct Case
    {
        const char* button;
        std::function<void()> press;
    } cases[] = {{"a photo test's Rate", pressRate}, {"the result panel's star", pressPanelStar}};
    const CCPoint middle(320, 480);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        step();
        int before = brightness(middle);
        c.press();
        step();
        AlertBox* box = AlertBox::topmost();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ("Store unavailable", box->title());
        EXPECT_NE(std::string::npos, box->message().find("No store link is configured"));
        EXPECT_TRUE(platform().starting("openURL").empty());
        // Drawn over the scene: the middle of the screen is the notice's
        // light frame now.
        EXPECT_GT(brightness(middle), before + 150);
        ASSERT_EQ(1u, box->buttons().size());
        // The caption every other alert's OK has.
        CCMenuItemLabel* ok = dynamic_cast<CCMenuItemLabel*>(box->buttons().at(0));
        CCLabelTTF* caption = ok ? dynamic_cast<CCLabelTTF*>(ok->getLabel()) : nullptr;
        ASSERT_NE(nullptr, caption);
        EXPECT_STREQ("OK!", caption->getString());
        tapNode(box->buttons().at(0));
        step();
        EXPECT_EQ(nullptr, AlertBox::topmost());
    }
}

}  // namespace
