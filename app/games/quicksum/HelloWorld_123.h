#pragma once
// The quick-sum game (id 19): a sum of two to four small terms and three
// answer buttons "1", "2" and "3". A right answer scores and brings the
// next sum with a fresh 1.8-second gauge; a wrong answer or an empty gauge
// ends the run. The sums grow longer with the score.

#include <string>
#include <vector>

#include "app/play/GameLayer.h"
#include "extensions/GUI/Widget.h"

struct COneFormula;

namespace basalt {
class CCLabelAtlas;
class CCScene;
class CCSprite;
namespace ui {
class Button;
class Label;
class TouchGroup;
}  // namespace ui
}  // namespace basalt

class HelloWorld_123 : public GameLayer
{
public:
    // Answered through buttons: the layer itself hears no touches.
    HelloWorld_123()
        : GameLayer(Touches::None)
    {
    }
    static constexpr float kQuestionTime = 1.8f;
    static constexpr float kGameOverDelay = 0.5f;

    static basalt::CCScene* scene(int gameId);

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;

    void nextQuestion();
    void onAnswer(basalt::CCObject* sender, basalt::ui::TouchEventType type);
    void onRightAnswer();
    void addPoint();
    void die();
    void showGameOver(float elapsed);

    // The formula table for a score: two terms below 3, three below 6,
    // four from 6 on.
    static const std::vector<COneFormula*>& tableForScore(int score);
    // A draw of randomFloat(0.01, count) as an index below count.
    static int formulaIndex(float draw, int count);
    // "2-1=?", "1-1+1=?": the formula with the number of terms of its table.
    static std::string questionText(const COneFormula& formula, int terms);

    bool isStarted() const { return started; }
    bool isDead() const { return dead; }
    int getScore() const { return score; }
    int getAnswer() const { return answer; }
    float getTimeLeft() const { return timeLeft; }
    basalt::ui::Label* getQuestionLabel() const { return questionLabel; }
    basalt::CCSprite* getGaugeFill() const { return gaugeFill; }
    // Answer button 1, 2 or 3, or null.
    basalt::ui::Button* answerButton(int value) const;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addQuestionLabel(basalt::ui::TouchGroup* group);
    void addAnswerButton(basalt::ui::TouchGroup* group, int value);
    void addScoreLabel();
    void addGauge();
    bool started = false;
    bool dead = false;
    int score = 0;
    int answer = 0;
    basalt::ui::Label* questionLabel = nullptr;
    basalt::CCLabelAtlas* scoreLabel = nullptr;
    basalt::CCSprite* gaugeFill = nullptr;
    basalt::ui::Button* answerButtons[3] = {nullptr, nullptr, nullptr};
    float timeLeft = 0.0f;
};

// "-" for the sign -1, "+" for any other value.
const char* operatorText(int sign);
