// Alerts drawn over the running scene: every alert the shell raises is an
// AlertBox in the scene with its title, message and buttons, logged once;
// its buttons answer by touch (the rating alert's answers, OK closing),
// and while it is up nothing below it reacts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/AlertBox.h"
#include "app/AppUtils.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/menus/CCMenuItem.h"
#include "basalt/platform/CCUserDefault.h"

using namespace basalt;
using kelmor_test::ShellFixture;

namespace {

class AlertTest : public ShellFixture
{
protected:
    void TearDown() override
    {
        if (localizedStrings) localizedStrings->release();
        localizedStrings = nullptr;
        ShellFixture::TearDown();
    }
    // The captions of a box's buttons, by index.
    static std::vector<std::string> captions(AlertBox* box)
    {
        std::vector<std::string> out;
        for (CCMenuItem* item : box->buttons()) {
            CCMenuItemLabel* label = dynamic_cast<CCMenuItemLabel*>(item);
            CCLabelTTF* text = label ? dynamic_cast<CCLabelTTF*>(label->getLabel()) : nullptr;
            out.push_back(text ? text->getString() : "?");
        }
        return out;
    }
    size_t alertBoxesInScene() const
    {
        size_t n = 0;
        CCArray* children = director->getRunningScene()->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            n += dynamic_cast<AlertBox*>(children->objectAtIndex(i)) != nullptr;
        return n;
    }
};

TEST_F(AlertTest, AnAlertIsDrawnOverTheSceneWithItsTextsAndButtonsAndLoggedOnce)
{
    std::vector<std::string> log = logOf([&] {
        controller->showAlert("Fail", "could not reach the face service", {"OK!"});
        step();
    });
    AlertBox* box = AlertBox::topmost();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(kAlertBoxTag, box->getTag());
    EXPECT_EQ(kAlertBoxZOrder, box->getZOrder());
    EXPECT_EQ("Fail", std::string(box->titleLabel()->getString()));
    EXPECT_EQ("could not reach the face service", std::string(box->messageLabel()->getString()));
    EXPECT_EQ(std::vector<std::string>{"OK!"}, captions(box));
    EXPECT_TRUE(box->isVisible());
    size_t alertLines = 0;
    for (const std::string& line : log) alertLines += line.find("alert \"Fail\"") != std::string::npos;
    EXPECT_EQ(1u, alertLines);

    // A second alert goes on top; each OK closes its own box.
    controller->showAlert("failed to camera", "", {"OK!"});
    EXPECT_EQ(2u, alertBoxesInScene());
    EXPECT_EQ("failed to camera", AlertBox::topmost()->title());
    tapNode(AlertBox::topmost()->buttons().at(0));
    step();
    ASSERT_EQ(1u, alertBoxesInScene());
    EXPECT_EQ("Fail", AlertBox::topmost()->title());
    tapNode(AlertBox::topmost()->buttons().at(0));
    step();
    EXPECT_EQ(0u, alertBoxesInScene());
    EXPECT_EQ((std::vector<std::string>{"alertButton 0", "alertButton 0"}), calls("alertButton"));
}

TEST_F(AlertTest, TheRatingAlertsButtonsAnswerByTouch)
{
    CCDictionary* strings = CCDictionary::create();
    strings->setObject(CCString::create("Rate us"), "rateit");
    strings->setObject(CCString::create("Do you like it?"), "ratedesc");
    strings->retain();
    localizedStrings = strings;
    AppConfig.appStoreId = "123456789";
    CCUserDefault::sharedUserDefault()->setBoolForKey("configrate", false);

    struct Case
    {
        const char* pressed;
        size_t index;
        bool opensTheSheet;
    } cases[] = {{"No", 0, false}, {"Go!", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        controller->clearCalls();
        controller->popAlertRank();
        AlertBox* box = AlertBox::topmost();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ("Rate us", box->title());
        EXPECT_EQ("Do you like it?", box->message());
        ASSERT_EQ((std::vector<std::string>{"No", "Go!"}), captions(box));
        // Cancel on the left, as the message box has it.
        EXPECT_LT(box->buttons()[0]->getPositionX(), box->buttons()[1]->getPositionX());
        tapNode(box->buttons().at(c.index));
        step();
        EXPECT_EQ(0u, alertBoxesInScene());
        EXPECT_EQ(c.opensTheSheet, !calls("productSheet").empty());
        controller->productViewControllerDidFinish();
    }
    AppConfig.appStoreId.clear();
}

TEST_F(AlertTest, WhileAnAlertIsUpNothingBelowItReacts)
{
    int pressed = 0;
    struct Counter : CCObject
    {
        int* count = nullptr;
        void press(CCObject*) { ++*count; }
    } counter;
    counter.count = &pressed;
    CCLabelTTF* caption = CCLabelTTF::create("Below", "Verdana-Bold", 40);
    CCMenuItemLabel* below = CCMenuItemLabel::create(caption, &counter, menu_selector(Counter::press));
    CCMenu* menu = CCMenu::create(below, nullptr);
    CCSize size = director->getVisibleSize();
    menu->setPosition(CCPoint(size.width / 2, size.height / 2));
    director->getRunningScene()->addChild(menu);
    step();
    tapNode(below);
    ASSERT_EQ(1, pressed);

    controller->showAlert("failed to access photo library", "", {"OK!"});
    step();
    tapNode(below);
    step();
    EXPECT_EQ(1, pressed);
    ASSERT_NE(nullptr, AlertBox::topmost());
    tapNode(AlertBox::topmost()->buttons().at(0));
    step();
    EXPECT_EQ(nullptr, AlertBox::topmost());
    tapNode(below);
    EXPECT_EQ(2, pressed);
    menu->removeFromParentAndCleanup(true);
}

}  // namespace
