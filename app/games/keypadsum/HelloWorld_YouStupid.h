#pragma once
// The keypad-sum game (id 20): "a + b" or "a - b" in the top row, an answer
// typed on a ten-digit keypad with an undo key. The entry is checked after
// every key; a right one scores and, 0.2 seconds later, the next sum comes.
// Each sum has 3 seconds; wrong entries cost only time, and the run ends
// when the gauge runs out.

#include <string>
#include <vector>

#include "app/play/GameLayer.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
class CCLabelBMFont;
class CCScene;
class CCSprite;
namespace ui {
class Button;
class Label;
class TouchGroup;
}  // namespace ui
}  // namespace basalt

class HelloWorld_YouStupid : public GameLayer
{
public:
    // Answered through buttons: the layer itself hears no touches.
    HelloWorld_YouStupid()
        : GameLayer(Touches::None)
    {
    }
    static constexpr float kQuestionTime = 3.0f;
    static constexpr float kRightPause = 0.2f;
    static constexpr float kGameOverDelay = 0.2f;
    // Keypad tags: the digits 0 to 9, and undo.
    static const int kUndoTag = 10;
    // The room a key's title leaves on each side, in the key's own units.
    static constexpr float kKeyTitleMargin = 12.0f;
    // The sum row's buttons take touches but are no keys: their tags lie
    // outside the keypad's 0 to 10.
    static const int kOperandATag = 110;
    static const int kOperandBTag = 111;
    static const int kAnswerTag = 112;
    // No result is above 100, so a longer entry is never right; the cap
    // keeps the entry's value inside an int.
    static const int kMaxEntryDigits = 9;

    enum Operation {
        kAddition = 1,
        kSubtraction = 2,
    };

    static basalt::CCScene* scene(int gameId);

    using GameLayer::init;
    virtual bool init(int gameId);
    void update(float dt) override;
    void onEnter() override;

    // A sum drawn from the game's random numbers: a from 1 to 50, then
    // addition or subtraction at even odds, then b (1 to 50 added, never
    // more than a taken away). newQuestion() shows the next one.
    struct Sum
    {
        int a;
        int operation;
        int b;
        int result() const { return operation == kAddition ? a + b : a - b; }
    };
    static Sum drawSum();
    void newQuestion();
    // Shows the sum a + b (kAddition) or a - b (kSubtraction) with an empty
    // entry and a full clock.
    void showSum(int a, int operation, int b);
    void onKey(basalt::CCObject* sender, basalt::ui::TouchEventType type);
    void onRightAnswer();
    void die();
    void showGameOver(float elapsed);
    void resumeWithNewQuestion(float elapsed);

    // The digits typed one after another ("07"), and the number they form.
    std::string entryText() const;
    int entryValue() const;
    int result() const;

    bool isDead() const { return dead; }
    int getScore() const { return score; }
    int getOperandA() const { return operandA; }
    float getTimeLeft() const { return timeLeft; }
    basalt::CCSprite* getGaugeFill() const { return gaugeFill; }
    // A keypad key by tag (0 to 9, 10 undo), or null.
    basalt::ui::Button* key(int tag) const;
    basalt::ui::Button* getOperandAButton() const { return operandAButton; }
    basalt::ui::Button* getOperandBButton() const { return operandBButton; }
    basalt::ui::Button* getSignButton() const { return signButton; }
    basalt::ui::Button* getAnswerButton() const { return answerButton; }

private:
    basalt::ui::Button* makeButton(const char* image, int tag, bool touchable);
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addKeys();
    void addKeypad(basalt::ui::TouchGroup* group);
    void addQuestionRow(basalt::ui::TouchGroup* group);
    void addScoreLabel();
    void addGauge();
    basalt::CCPoint keyPosition(int tag) const;

    bool dead = false;
    int score = 0;
    basalt::CCLabelBMFont* scoreLabel = nullptr;
    basalt::ui::Button* operandAButton = nullptr;
    basalt::ui::Button* operandBButton = nullptr;
    basalt::ui::Button* signButton = nullptr;
    basalt::ui::Button* answerButton = nullptr;
    basalt::ui::Button* keys[11] = {};
    int operandA = 0;
    int operandB = 0;
    int operation = kAddition;
    std::vector<int> digits;
    basalt::CCSprite* gaugeFill = nullptr;
    float timeLeft = 0.0f;
};
