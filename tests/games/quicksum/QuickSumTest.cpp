// The quick-sum game: which table a score draws from, the text of a sum,
// the index draw at the top of its range, the clock that starts with the
// first answer, the gauge, the end of a run and a whole seeded run.

#include <gtest/gtest.h>

#include <string>

#include "app/base/GameData.h"
#include "app/play/GameOverLayer.h"
#include "basalt/director/CCDirector.h"
#include "app/games/quicksum/HelloWorld_123.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class QuickSumTest : public GameTest
{
protected:
    HelloWorld_123* startGame()
    {
        HelloWorld_123* game = start<HelloWorld_123>(19);
        EXPECT_NE(nullptr, game);
        return game;
    }
    std::string question(HelloWorld_123* game) { return game->getQuestionLabel()->getStringValue(); }
    void answer(HelloWorld_123* game, int value) { tapNode(game->answerButton(value)); }
    int wrongAnswer(HelloWorld_123* game) { return game->getAnswer() % 3 + 1; }
    float gauge(HelloWorld_123* game) { return game->getGaugeFill()->getScaleX(); }
};

// The value of "a-b+c=?" as the player works it out.
int evaluate(const std::string& text)
{
    int total = 0, sign = 1, term = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            term = term * 10 + (c - '0');
        } else {
            total += sign * term;
            term = 0;
            if (c == '-') sign = -1;
            if (c == '+') sign = 1;
            if (c == '=') break;
        }
    }
    return total;
}

int termsOf(const std::string& text)
{
    int terms = 1;
    for (char c : text) terms += (c == '+' || c == '-');
    return terms;
}

TEST_F(QuickSumTest, TableByScoreAndTextOfASum)
{
    startGame();  // the launch has built the formula tables
    const struct
    {
        int score;
        const std::vector<COneFormula*>* table;
    } byScore[] = {{0, &formulas2}, {2, &formulas2}, {3, &formulas3},
                   {5, &formulas3}, {6, &formulas4}, {40, &formulas4}};
    for (const auto& c : byScore) EXPECT_EQ(c.table, &HelloWorld_123::tableForScore(c.score)) << c.score;

    const struct
    {
        COneFormula f;
        int terms;
        const char* text;
    } texts[] = {
        {{1, 2, 2, -1, 1, 0, 0, 0, 0}, 2, "2-1=?"},
        {{1, 3, 1, -1, 1, 1, 1, 0, 0}, 3, "1-1+1=?"},
        {{1, 4, 1, 1, 2, -1, 3, 1, 1}, 4, "1+2-3+1=?"},
        // Any sign but -1 reads as a plus.
        {{3, 2, 1, 0, 2, 0, 0, 0, 0}, 2, "1+2=?"},
    };
    for (const auto& c : texts) EXPECT_EQ(c.text, HelloWorld_123::questionText(c.f, c.terms));
    EXPECT_STREQ("-", operatorText(-1));
    EXPECT_STREQ("+", operatorText(1));
}

TEST_F(QuickSumTest, IndexDrawStaysBelowTheTableSize)
{
    for (int n : {1, 6, 40, 180}) {
        // randomFloat(0.01, n) at its maximum returns n itself.
        EXPECT_EQ(n - 1, HelloWorld_123::formulaIndex(static_cast<float>(n), n)) << n;
        EXPECT_EQ(n - 1, HelloWorld_123::formulaIndex(n - 0.001f, n)) << n;
        EXPECT_EQ(0, HelloWorld_123::formulaIndex(0.01f, n)) << n;
    }
}

TEST_F(QuickSumTest, RightButtonIsTheResultAndSumsGrowWithTheScore)
{
    HelloWorld_123* game = startGame();
    for (int score = 0; score < 9; ++score) {
        const std::string text = question(game);
        EXPECT_EQ(score <= 2 ? 2 : score <= 5 ? 3 : 4, termsOf(text)) << text;
        EXPECT_EQ(evaluate(text), game->getAnswer()) << text;
        answer(game, evaluate(text));
        step();
        ASSERT_FALSE(game->isDead()) << text;
        EXPECT_EQ(score + 1, game->getScore());
    }
}

TEST_F(QuickSumTest, ClockStartsWithTheFirstAnswerAndTheGaugeFollowsIt)
{
    HelloWorld_123* game = startGame();
    // Any time on the first sum.
    stepSeconds(10);
    EXPECT_FALSE(game->isDead());
    EXPECT_FALSE(game->isStarted());
    EXPECT_FLOAT_EQ(1.8f, game->getTimeLeft());

    answer(game, game->getAnswer());
    EXPECT_TRUE(game->isStarted());
    EXPECT_FLOAT_EQ(1.0f, gauge(game));
    step(54);  // 0.9 s
    EXPECT_NEAR(0.5f, gauge(game), 0.02f);
    EXPECT_NEAR(0.9f, game->getTimeLeft(), 0.02f);

    // A right answer fills the gauge again.
    answer(game, game->getAnswer());
    EXPECT_FLOAT_EQ(1.0f, gauge(game));
    EXPECT_FLOAT_EQ(1.8f, game->getTimeLeft());

    // Running out: the bar stands at empty, not mirrored below it.
    step(100, 1.0 / 50);  // 2 s
    EXPECT_TRUE(game->isDead());
    EXPECT_EQ(2, timesPlayed("point.mp3"));
    EXPECT_EQ(1, timesPlayed("die1.mp3"));
    EXPECT_EQ(0.0f, gauge(game));
    EXPECT_FALSE(result().shown);
    stepSeconds(0.6);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(19, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(2, result().score);
}

TEST_F(QuickSumTest, WrongFirstAnswerEndsWithNothingAndLateTapsChangeNothing)
{
    setIntPreference("vorkeshkey", 4);
    HelloWorld_123* game = startGame();
    const std::string text = question(game);
    answer(game, wrongAnswer(game));
    EXPECT_TRUE(game->isDead());
    step(3);
    // In the half second before the panel, taps do nothing.
    answer(game, game->getAnswer());
    answer(game, wrongAnswer(game));
    step(20);
    EXPECT_EQ(0, game->getScore());
    EXPECT_EQ(text, question(game));
    EXPECT_FALSE(result().shown);
    stepSeconds(0.3);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(19, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(0, result().score);
    EXPECT_EQ(4, intPreference("vorkeshkey"));
}

TEST_F(QuickSumTest, PanelAlwaysGetsNineteen)
{
    startGame();
    // A scene built with another id (as a mistaken caller would).
    CCScene* other = HelloWorld_123::scene(7);
    director()->replaceScene(other);
    step();
    HelloWorld_123* game = find<HelloWorld_123>();
    ASSERT_NE(nullptr, game);
    answer(game, wrongAnswer(game));
    stepSeconds(0.6);
    ASSERT_TRUE(result().shown);
    EXPECT_EQ(19, result().gameId);
}

TEST_F(QuickSumTest, WholeSeededRunReadsTheSumsOffTheScreen)
{
    setIntPreference("vorkeshkey", 10);
    HelloWorld_123* game = startGame();
    for (int i = 0; i < 7; ++i) {
        const std::string text = question(game);
        answer(game, evaluate(text));
        step(30);  // half a second of thinking
        ASSERT_FALSE(game->isDead()) << text;
    }
    EXPECT_EQ(4, termsOf(question(game)));
    ASSERT_TRUE(stepUntil([&] { return result().shown; }, 60 * 3));
    EXPECT_EQ(19, result().gameId);
    EXPECT_FALSE(result().failed);
    EXPECT_EQ(7, result().score);
    EXPECT_EQ(17, intPreference("vorkeshkey"));
}

}  // namespace
