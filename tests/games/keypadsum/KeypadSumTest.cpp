// The keypad-sum game: what a run of keys shows and whether it is right,
// the sum row's buttons, the pause after a right answer, the time-out that
// alone ends a run, the background slot and a whole seeded run.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/play/GameOverLayer.h"
#include "basalt/director/CCDirector.h"
#include "app/base/GameTuning.h"
#include "app/games/keypadsum/HelloWorld_YouStupid.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

const int U = HelloWorld_YouStupid::kUndoTag;
const int kAdd = HelloWorld_YouStupid::kAddition;
const int kSub = HelloWorld_YouStupid::kSubtraction;

class KeypadSumTest : public GameTest
{
protected:
    HelloWorld_YouStupid* startGame()
    {
        HelloWorld_YouStupid* game = start<HelloWorld_YouStupid>(20);
        EXPECT_NE(nullptr, game);
        return game;
    }
    // A key press as the keypad's listener gets it.
    void press(HelloWorld_YouStupid* game, ui::Button* button) { game->onKey(button, ui::TOUCH_EVENT_BEGAN); }
    std::string shown(HelloWorld_YouStupid* game) { return game->getAnswerButton()->getTitleText(); }
    // Types a number on the keypad with real taps.
    void type(HelloWorld_YouStupid* game, int n)
    {
        for (char c : std::to_string(n)) tapNode(game->key(c - '0'));
    }
};

TEST_F(KeypadSumTest, KeysShowTheirEntryAndJudgeIt)
{
    const struct
    {
        std::vector<int> keys;
        int a, op, b;
        const char* text;
        bool right;
    } cases[] = {
        {{0, 7}, 3, kAdd, 4, "07", true},
        {{7}, 3, kAdd, 4, "7", true},
        {{1, 2}, 5, kAdd, 7, "12", true},
        {{1, 3}, 5, kAdd, 7, "13", false},
        {{U}, 3, kAdd, 4, "", false},    // undo with nothing typed: nothing
        {{U}, 4, kSub, 4, "", false},    // ...not even a check of 0
        {{5, U}, 4, kSub, 4, "", true},  // undone to empty: checked as 0
        {{0}, 9, kSub, 9, "0", true},
        {{1, 5, U}, 3, kAdd, 11, "1", false},
        {{1, 0, 0}, 50, kAdd, 50, "100", true},
        // The entry stops at nine digits; the tenth and later keys do nothing.
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 49, kAdd, 49, "999999999", false},
        {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, U, U, U, U, U, U, U, 9}, 49, kAdd, 49, "999", false},
    };
    HelloWorld_YouStupid* game = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        game->showSum(c.a, c.op, c.b);
        const int before = game->getScore();
        for (int k : c.keys) press(game, game->key(k));
        EXPECT_EQ(c.text, shown(game));
        EXPECT_EQ(c.right, game->getScore() == before + 1);
        EXPECT_EQ(c.right, game->isDead());
        // Let any pause pass so the next case starts playing.
        step(15);
    }
}

// A key's title fits inside its key with a margin on each side, the word
// "undo" included; the digits keep their size. The widest sum's operands
// fit their boxes.
TEST_F(KeypadSumTest, TitlesFitInsideTheirKeysAndBoxes)
{
    HelloWorld_YouStupid* game = startGame();
    game->showSum(48, kAdd, 47);
    step(1);
    const float margin = HelloWorld_YouStupid::kKeyTitleMargin;
    for (int tag = 0; tag <= U; ++tag) {
        ui::Button* key = game->key(tag);
        ASSERT_NE(nullptr, key);
        const float width = key->getTitleRenderer()->getContentSize().width;
        EXPECT_LE(width, key->getContentSize().width - 2 * margin) << key->getTitleText();
        EXPECT_GT(width, 0.0f) << tag;
        if (tag != U) {
            EXPECT_EQ(80.0f, key->getTitleFontSize()) << tag;
        }
    }
    for (ui::Button* box : {game->getOperandAButton(), game->getOperandBButton()}) {
        EXPECT_LT(box->getTitleRenderer()->getContentSize().width, box->getContentSize().width) << box->getTitleText();
    }
}

// The sum as the player reads it off a frame: the red ink of each operand,
// the sign and a typed answer centred in its box or circle, and the "=" in
// its column on the row's middle. A line of text leaves room for tails
// below, so a title placed by its line rides high.
TEST_F(KeypadSumTest, SumGlyphsSitAtTheCentresOfTheirBoxes)
{
    HelloWorld_YouStupid* game = startGame();
    for (int op : {kSub, kAdd}) {
        SCOPED_TRACE(op);
        game->showSum(47, op, 8);
        press(game, game->key(3));
        step(1);
        pixelAt(CCPoint(0, 0));  // draws the frame
        const std::vector<uint8_t> frame = basalt::test::HeadlessGL::instance().readAll();
        const int width = basalt::test::HeadlessGL::instance().width();
        // Where each glyph is looked for and where its ink's middle belongs:
        // the boxes' titles at their centres; the "=" between the second
        // operand and the answer, in its column halfway between them, on the
        // row's middle.
        struct Place
        {
            std::string name;
            CCRect area;
            CCPoint centre;
        };
        std::vector<Place> places;
        for (ui::Button* box :
             {game->getOperandAButton(), game->getSignButton(), game->getOperandBButton(), game->getAnswerButton()}) {
            const CCRect r = worldBox(box);
            places.push_back(
                {box->getTitleText(), r, CCPoint((r.getMinX() + r.getMaxX()) / 2, (r.getMinY() + r.getMaxY()) / 2)});
        }
        const CCRect b = worldBox(game->getOperandBButton()), answer = worldBox(game->getAnswerButton());
        places.push_back({"=",
                          CCRect(b.getMaxX(), answer.getMinY(), answer.getMinX() - b.getMaxX(), answer.size.height),
                          CCPoint((b.getMinX() + b.getMaxX() + answer.getMinX() + answer.getMaxX()) / 4,
                                  (answer.getMinY() + answer.getMaxY()) / 2)});
        for (const Place& place : places) {
            SCOPED_TRACE(place.name);
            const CCPoint low = toFramePixel(place.area.origin);
            const CCPoint high = toFramePixel(CCPoint(place.area.getMaxX(), place.area.getMaxY()));
            // The red ink inside the area, in frame pixels.
            int left = INT_MAX, right = INT_MIN, bottom = INT_MAX, top = INT_MIN;
            for (int y = static_cast<int>(low.y) + 1; y < static_cast<int>(high.y); ++y) {
                for (int x = static_cast<int>(low.x) + 1; x < static_cast<int>(high.x); ++x) {
                    const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
                    if (p[0] < 180 || p[1] > 100 || p[2] > 100) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
            }
            ASSERT_LE(left, right) << "no ink";
            const CCPoint centre = toFramePixel(place.centre);
            EXPECT_NEAR(centre.x, (left + right + 1) / 2.0f, 2.0f);
            EXPECT_NEAR(centre.y, (bottom + top + 1) / 2.0f, 2.0f);
        }
        step(15);
    }
}

TEST_F(KeypadSumTest, SumRowButtonsAreNoKeys)
{
    HelloWorld_YouStupid* game = startGame();
    game->showSum(3, kAdd, 4);
    tapNode(game->key(3));
    // The first operand, the second operand and the answer field: nothing.
    tapNode(game->getOperandAButton());
    tapNode(game->getOperandBButton());
    tapNode(game->getAnswerButton());
    EXPECT_EQ("3", shown(game));
    for (ui::Button* row : {game->getOperandAButton(), game->getOperandBButton(), game->getAnswerButton()}) {
        EXPECT_TRUE(row->getTag() < 0 || row->getTag() > 10) << row->getTag();
    }
    EXPECT_FALSE(game->getSignButton()->isTouchEnabled());
    tapNode(game->key(4));
    EXPECT_EQ("34", shown(game));
    EXPECT_EQ(0, game->getScore());
    // Keys act on touch-down only.
    game->onKey(game->key(U), ui::TOUCH_EVENT_ENDED);
    EXPECT_EQ("34", shown(game));
}

TEST_F(KeypadSumTest, RightAnswerPausesKeysAndClockForAFifthOfASecond)
{
    HelloWorld_YouStupid* game = startGame();
    step(30);
    game->showSum(2, kAdd, 3);
    step(30);
    const float before = game->getTimeLeft();
    EXPECT_NEAR(2.5f, before, 0.02f);
    tapNode(game->key(5));
    EXPECT_EQ(1, game->getScore());
    EXPECT_TRUE(game->isDead());
    step(6);  // 0.1 s: keys ignored, gauge still
    tapNode(game->key(1));
    EXPECT_EQ("5", shown(game));
    EXPECT_EQ(before, game->getTimeLeft());
    step(7);
    EXPECT_FALSE(game->isDead());
    EXPECT_EQ("", shown(game));
    EXPECT_LE(2.9f, game->getTimeLeft());
    EXPECT_FALSE(result().shown);
}

TEST_F(KeypadSumTest, OnlyTheTimeOutEndsTheRun)
{
    HelloWorld_YouStupid* game = startGame();
    game->showSum(20, kSub, 5);
    // Wrong entries cost nothing but time.
    type(game, 14);
    type(game, 16);
    step(150);  // 2.5 s
    EXPECT_FALSE(game->isDead());
    EXPECT_EQ("1416", shown(game));
    EXPECT_NEAR(0.5f / 3.0f, game->getGaugeFill()->getScaleX(), 0.01f);
    step(31);  // past 3 s
    EXPECT_TRUE(game->isDead());
    EXPECT_EQ(1, timesPlayed("die1.mp3"));
    EXPECT_EQ(0.0f, game->getGaugeFill()->getScaleX());
    step(6);
    EXPECT_FALSE(result().shown);
    step(7);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(20, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(0, result().score);
    EXPECT_EQ(200, panel()->getZOrder());
}

TEST_F(KeypadSumTest, SumsAreNeverNegativeAndBackgroundSlotIsZeroToThree)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        // Whatever another game left in the slot.
        gameTuning.backgroundSlot = 4;
        fixSeed(seed);
        HelloWorld_YouStupid* game = startGame();
        EXPECT_GE(gameTuning.backgroundSlot, 0);
        EXPECT_LE(gameTuning.backgroundSlot, 3);
        // The fifty sums that follow, drawn as newQuestion() draws them, in
        // the same order from the same seed. Showing a sum renders its
        // titles into new textures, which is all this costs: the first 49
        // are drawn alone, the last is shown by the game and read back
        // from it.
        for (int i = 0; i < 50; ++i) {
            SCOPED_TRACE(i);
            int a = 0, sum = 0;
            if (i < 49) {
                const HelloWorld_YouStupid::Sum drawn = HelloWorld_YouStupid::drawSum();
                a = drawn.a;
                sum = drawn.result();
            } else {
                game->newQuestion();
                a = game->getOperandA();
                sum = game->result();
            }
            EXPECT_GE(a, 1);
            EXPECT_LE(a, 50);
            EXPECT_GE(sum, 0);
            EXPECT_LE(sum, 100);
        }
        director()->popScene();
        step();
    }
    gameTuning.backgroundSlot = kGameTuningAtStart.backgroundSlot;
}

TEST_F(KeypadSumTest, WholeSeededRunReadsTheSumsOffTheScreen)
{
    setIntPreference("vorkeshkey", 3);
    HelloWorld_YouStupid* game = startGame();
    for (int i = 0; i < 5; ++i) {
        const int a = std::stoi(game->getOperandAButton()->getTitleText());
        const int b = std::stoi(game->getOperandBButton()->getTitleText());
        const bool plus = std::string("+") == game->getSignButton()->getTitleText();
        const int sum = plus ? a + b : a - b;
        if (i == 2 && sum != 0) {
            // A wrong digit first, taken back.
            tapNode(game->key(sum % 10 == 9 ? 8 : 9));
            tapNode(game->key(U));
            EXPECT_EQ("", shown(game));
        }
        step(20);
        type(game, sum);
        EXPECT_EQ(i + 1, game->getScore());
        step(15);
        ASSERT_FALSE(game->isDead());
    }
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 4));
    EXPECT_EQ(20, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(5, result().score);
    EXPECT_EQ(8, intPreference("vorkeshkey"));
}

}  // namespace
