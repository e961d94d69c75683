/*
 * Runs a timed quiz in which the pressed button's tag is compared with the current formula's
 * result. init builds the widgets and loads the first sum, but the clock waits: the first press in
 * onAnswer schedules update. A right answer raises the score, draws the next formula and refills
 * the time; a wrong one, or update finding no time left, leads to die. The score also selects the
 * formula table, so it has to be raised before the next question is drawn. dead closes both paths
 * while the result panel is pending.
 */
#include "app/games/quicksum/HelloWorld_123.h"

#include <algorithm>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameData.h"
#include "app/play/GameScene.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

namespace {
// The result panel always gets this id, whatever id started the game (a
// scene built under another one): the quick sum's run is game 19's.
const int kResultId = 19;

const float kBackgroundStretch = 2;
const float kQuestionFontSize = 80;
const float kQuestionRise = 150;
// The three answers stand in a column this far above the bottom edge.
const float kAnswerFontSize = 70;
const float kAnswerScale = 0.75f;
// Height of the lowest button, 3. With the spacing below, button 2 stands at 320 and button 1 at
// 440 above the bottom edge.
const float kAnswerColumnFoot = 200;
const float kAnswerSpacing = 120;
const CCPoint kScoreInset(70, 130);
// To the right of the screen's centre and down from the top edge.
const CCPoint kGaugeOffset(80, 100);
const int kGaugeZ = 2;
const float kGaugeScaleX = 0.8f;
const float kGaugeScaleY = 1.2f;
// Measured in the gauge's own space, so the gauge's scale applies to it: 16 and 20 become 12.8 and
// 24 on the screen.
const CCPoint kGaugeFillOffset(16, 20);
}  // namespace

const char* operatorText(int sign)
{
    return sign == -1 ? "-" : "+";
}

CCScene* HelloWorld_123::scene(int gameId)
{
    return makeGameScene<HelloWorld_123>(gameId);
}

const std::vector<COneFormula*>& HelloWorld_123::tableForScore(int score)
{
    if (score <= 2) return formulas2;
    if (score <= 5) return formulas3;
    return formulas4;
}

int HelloWorld_123::formulaIndex(float draw, int count)
{
    // The draw reaches count itself at the top of its range: that rare
    // draw takes the last entry.
    int index = static_cast<int>(draw);
    // With a count of 5, a draw of 0.01 gives 0, 4.7 gives 4, and 5.0 is pulled back from 5 to 4.
    // A count of 0 would still return 0, so the caller has to rule out an empty table first.
    return std::max(0, std::min(index, count - 1));
}

std::string HelloWorld_123::questionText(const COneFormula& f, int terms)
{
    // Roomy enough for the longest case: four ints of up to 11 characters, three operators, "=?"
    // and the terminator come to 50.
    char text[100];
    if (terms <= 2) {
        snprintf(text, sizeof text, "%d%s%d=?", f.term1, operatorText(f.sign1), f.term2);
    } else if (terms == 3) {
        snprintf(text, sizeof text, "%d%s%d%s%d=?", f.term1, operatorText(f.sign1), f.term2, operatorText(f.sign2),
                 f.term3);
    } else {
        snprintf(text, sizeof text, "%d%s%d%s%d%s%d=?", f.term1, operatorText(f.sign1), f.term2, operatorText(f.sign2),
                 f.term3, operatorText(f.sign3), f.term4);
    }
    return text;
}

bool HelloWorld_123::init(int id)
{
    if (!initGame(id)) return false;
    addBackground();
    ui::TouchGroup* group = ui::TouchGroup::create();
    addChild(group);
    // The label must be made before nextQuestion runs below, since that sets its text without a
    // null check.
    addQuestionLabel(group);
    for (int i = 1; i <= 3; ++i) addAnswerButton(group, i);
    addScoreLabel();
    addGauge();
    started = false;
    dead = false;
    score = 0;
    // Full, but nothing drains it until the first press, so the first sum can be studied without a
    // limit.
    timeLeft = kQuestionTime;
    // Reads score to pick the table, so it follows the reset above.
    nextQuestion();
    showBannerAd();
    return true;
}

void HelloWorld_123::addBackground()
{
    CCSprite* background = CCSprite::create("math123bg.png");
    if (!background) return;
    background->setPosition(screenCenter);
    addChild(background);
    // Stretched in height only; the width keeps the image's own size.
    background->setScaleY(kBackgroundStretch);
}

void HelloWorld_123::addQuestionLabel(ui::TouchGroup* group)
{
    questionLabel = ui::Label::create();
    questionLabel->setColor(ccc3(177, 23, 88));
    questionLabel->setFontSize(kQuestionFontSize);
    questionLabel->setFontName("Arial");
    questionLabel->setPosition(CCPoint(screenCenter.x, screenCenter.y + kQuestionRise));
    group->addWidget(questionLabel);
}

void HelloWorld_123::addAnswerButton(ui::TouchGroup* group, int value)
{
    // 1 at the top of the column above the bottom edge, 3 at its foot.
    ui::Button* button = ui::Button::create();
    button->setTouchEnabled(true);
    button->addTouchEventListener(this, toucheventselector(HelloWorld_123::onAnswer));
    button->loadTextures("math123btnbgred.png", "math123btnbgred.png", "", ui::UI_TEX_TYPE_LOCAL);
    // The tag is the answer this button stands for; onAnswer reads nothing else from the button.
    button->setTag(value);
    button->setTitleText(numberText(value));
    button->setTitleFontSize(kAnswerFontSize);
    button->setTitleColor(ccc3(255, 255, 255));
    button->setTitleFontName("Arial");
    button->setScale(kAnswerScale);
    // For value 1 the offset is 2 spacings, for 3 it is none.
    button->setPosition(CCPoint(screenCenter.x, visibleOrigin.y + kAnswerColumnFoot + (3 - value) * kAnswerSpacing));
    group->addWidget(button);
    // The value must be 1 to 3, as init's loop passes it; the array has no other slots.
    answerButtons[value - 1] = button;
}

void HelloWorld_123::addScoreLabel()
{
    scoreLabel = makeDigitScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setPosition(CCPoint(visibleLeft() + kScoreInset.x, visibleTop() - kScoreInset.y));
    addChild(scoreLabel);
}

void HelloWorld_123::addGauge()
{
    // This game's gauge is its own: stretched, its fill not flipped.
    CCSprite* gauge = CCSprite::create("gauge.png");
    if (!gauge) return;
    gauge->setPosition(CCPoint(screenCenter.x + kGaugeOffset.x, visibleTop() - kGaugeOffset.y));
    // Part of the top bar: hidden, fill and all, with the score.
    gauge->setTag(kGameScoreTag);
    addChild(gauge, kGaugeZ);
    // The fill, added below as a child, is stretched along with the gauge.
    gauge->setScaleX(kGaugeScaleX);
    gauge->setScaleY(kGaugeScaleY);
    gaugeFill = CCSprite::create("inside_gauge.png");
    if (!gaugeFill) return;
    // Anchored at its lower left corner, the fill shrinks towards the left end when update lowers
    // its horizontal scale.
    gaugeFill->setAnchorPoint(CCPoint(0, 0));
    gauge->addChild(gaugeFill);
    gaugeFill->setPosition(kGaugeFillOffset);
}

ui::Button* HelloWorld_123::answerButton(int value) const
{
    return value >= 1 && value <= 3 ? answerButtons[value - 1] : nullptr;
}

void HelloWorld_123::nextQuestion()
{
    const std::vector<COneFormula*>& table = tableForScore(score);
    // Repeats the limits of tableForScore. Change both together, or questionText would print too
    // few or too many terms for the formula drawn.
    const int terms = score <= 2 ? 2 : score <= 5 ? 3 : 4;
    int count = static_cast<int>(table.size());
    if (count == 0) {
        // Without the launch's tables there is no sum to show: every
        // answer is wrong.
        CCLog("quick sums: the %d-term formula table is empty", terms);
        // No button is tagged 0, so a press cannot match.
        answer = 0;
        questionLabel->setText("");
        return;
    }
    // The draw is cut down to a whole number, so each entry gets a nearly equal share of the
    // range.
    const COneFormula* formula = table[formulaIndex(randomFloat(0.01f, static_cast<float>(count)), count)];
    questionLabel->setText(questionText(*formula, terms));
    answer = formula->result;
}

void HelloWorld_123::onAnswer(CCObject* sender, ui::TouchEventType type)
{
    // Gives null for a null sender as well as for an object that is not a node.
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node) {
        CCLog("quick sums: an answer refused: it comes from no button");
        return;
    }
    // Only the start of a touch counts, so one press is judged once and its later move and end
    // events are ignored.
    if (dead || type != ui::TOUCH_EVENT_BEGAN) return;
    if (!started) {
        started = true;
        scheduleUpdate();
    }
    // The answer still belongs to the sum on the screen; onRightAnswer replaces both.
    if (node->getTag() == answer) {
        onRightAnswer();
    } else {
        die();
    }
}

void HelloWorld_123::addPoint()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
}

void HelloWorld_123::onRightAnswer()
{
    // Before nextQuestion, so that the point counts towards the table: going from 2 to 3 brings
    // the first three-term sum.
    addPoint();
    // Shows the full bar at once; timeLeft below must be refilled with it, or the next frame would
    // shrink the bar again.
    if (gaugeFill) gaugeFill->setScaleX(1);
    nextQuestion();
    timeLeft = kQuestionTime;
}

void HelloWorld_123::update(float dt)
{
    if (dead) return;
    // With 0.9 seconds left of 1.8, the fill is drawn at half its width.
    timeLeft -= dt;
    // The bar empties and stays empty: a negative scale would draw it
    // mirrored to the left of the gauge.
    if (gaugeFill) gaugeFill->setScaleX(std::max(0.0f, timeLeft / kQuestionTime));
    if (timeLeft <= 0) die();
}

void HelloWorld_123::die()
{
    // Set first, so presses and frames during the delay can neither change the score nor end the
    // run a second time.
    dead = true;
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_123::showGameOver), kGameOverDelay);
}

void HelloWorld_123::showGameOver(float /*elapsed*/)
{
    showResultPanel(this, kResultId, false, static_cast<float>(score), 100);
}
