// The no-girlfriend test: analyse only with a new photo, figures in the
// quarter that matches the comment, table formats used only with their
// expected conversions and bounded, and the share hint that takes the
// picker's place after two analyses until the user has shared.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/base/GameRegistry.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/RemoteSwitches.h"
#include "app/phototests/HelloWorld_NoGirlfriend.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

// Checks the no-girlfriend screen from two sides: first the function that turns a table format and
// two values into text, called without any screen, then the whole run from picking a photo to the
// verdict. The fixture resets the static analysis count and sets the language to English, so the
// verdict can be matched against the English comments. The run needs its order: its two analyses
// raise the count that later brings the share hint.
TEST(NoGirlfriendFiguresTest, TableFormatsAreUsedOnlyWithTheirConversionsAndBounded)
{
    // English expects one number and Chinese two. A format with other conversions is not used for
    // printing: its text is kept as it stands and the values follow with one decimal, so "two %f
    // %f" in English ends in 42.0. This matters because printf would read arguments that were
    // never passed, and %n would write to memory.
    const struct
    {
        const char* format;
        bool chinese;
        const char* expected;
    } cases[] = {
        {"Girlfriend chance: %.0f%%", false, "Girlfriend chance: 42%"},
        {"%.1f%% / %.1f%%", true, "42.0% / 12.5%"},
        {"one %.1f only", true, "one %.1f only 42.0 12.5"},
        {"%s%n", false, "%s%n 42.0"},
        {"two %f %f", false, "two %f %f 42.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, HelloWorld_NoGirlfriend::figures(c.format, c.chinese, 42, 12.5)) << c.format;
    }
    // Filled in, this text would be 307 characters long, 300 letters and "1.0 2.0", but at most 99
    // may come back.
    std::string wide = std::string(300, 'x') + "%.1f %.1f";
    EXPECT_LE(HelloWorld_NoGirlfriend::figures(wide.c_str(), true, 1, 2).size(), 99u);
}

class NoGirlfriendTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        HelloWorld_NoGirlfriend::s_analyses = 0;
        RemoteSwitches.hintShare = 1;
        setenv("LANGUAGE", "en_US", 1);
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is removed before later tests can read
        // it.
        unsetenv("LANGUAGE");
        GameTest::TearDown();
    }
    void press(HelloWorld_NoGirlfriend* test, int tag)
    {
        ui::Button* b = test->button(tag);
        ASSERT_NE(nullptr, b) << tag;
        test->onButton(b, ui::TOUCH_EVENT_BEGAN);
    }
};

TEST_F(NoGirlfriendTest, VerdictsNeedANewPhotoAndTheShareHintGatesThePicker)
{
    HelloWorld_NoGirlfriend* test = start<HelloWorld_NoGirlfriend>(29);
    ASSERT_NE(nullptr, test);
    EXPECT_EQ(29, currentGameId);
    press(test, 6);  // no photo
    EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    for (int round = 1; round <= 2; ++round) {
        press(test, 1);
        EXPECT_EQ(size_t(round), platform().starting("pickPhoto").size());
        test->setPickedPhoto(CCSprite::create("facebg3.png"));
        // In the second round this shows that a new photo takes the previous verdict down.
        EXPECT_FALSE(test->getResultPanel()->isVisible());
        press(test, 6);
        EXPECT_TRUE(test->getWaitingOverlay()->isVisible());
        stepSeconds(2.1);
        ASSERT_TRUE(test->getResultPanel()->isVisible());
        std::string comment = test->getCommentLabel()->getString();
        // The verdict is random to the test, so its rank is found by comparing the label with the
        // four comments; -1 means that none matched.
        int rank = -1;
        for (int k = 0; k < 4; ++k) {
            if (comment == HelloWorld_NoGirlfriend::comment(false, k)) rank = k;
        }
        ASSERT_GE(rank, 0) << comment;
        std::string figure = test->getFigureLabel()->getString();
        size_t digits = figure.find_first_of("0123456789");
        ASSERT_NE(std::string::npos, digits) << figure;
        double value = atof(figure.c_str() + digits);
        // Each rank covers 25 points, with half a point of slack for rounding in the printed
        // figure: rank 2 allows 49.5 to 75.5.
        EXPECT_GE(value, 25 * rank - 0.5) << figure;
        EXPECT_LE(value, 25 * rank + 25.5) << figure;
        press(test, 6);  // the same photo again: nothing
        EXPECT_FALSE(test->getWaitingOverlay()->isVisible());
    }
    // Two analyses, not shared: the hint box in place of the picker, every time.
    press(test, 1);
    press(test, 2);
    EXPECT_TRUE(runningScene()->getChildByTag(kMessageBoxShareHint) != nullptr);
    EXPECT_EQ(2u, platform().starting("pickPhoto").size());
    EXPECT_TRUE(platform().starting("takePhoto").empty());
    runningScene()->removeChildByTag(kMessageBoxShareHint);
    press(test, 3);
    EXPECT_EQ(1u, platform().starting("displayShare 29").size());
    // The test records the share itself, and the next album press then reaches the picker for the
    // third time.
    setIntPreference("isSharedKey100", 1);
    press(test, 1);
    EXPECT_EQ(3u, platform().starting("pickPhoto").size());
}

}  // namespace
