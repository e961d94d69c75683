/*
 * Plays a timed sum game on a keypad. init builds the widgets, and newQuestion then draws a sum
 * and hands it to showSum, which resets the entry and the clock. onKey edits digits and compares
 * the entry with the result after each change; a match scores and schedules the next question,
 * while update drains the gauge and calls die when time runs out. The flag dead is shared by both
 * waits, the short one after a right answer and the final one, and it blocks keys and clock until
 * showSum clears it.
 */
#include "app/games/keypadsum/HelloWorld_YouStupid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/play/GameScene.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "app/base/GameTuning.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

const char* const kBackgrounds[4] = {"green1.png", "blue1.png", "yellow1.png", "gray1.png"};
const ccColor3B kRed = {255, 0, 0};

// The keypad: keys a step apart around the centre, shown a fifth larger.
const int kKeysZ = 100;
const float kKeyStep = 140;
const float kKeyScale = 1.2f;
const float kDigitFontSize = 80;
const float kUndoFontSize = 40;
// The question row under the top edge.
const float kQuestionRowDrop = 150;
const float kQuestionFirstX = 150;
const float kQuestionColumn = 100;
const float kBoxFontSize = 60;
const float kSignFontSize = 100;
// The score in the top right corner, the time gauge in the top left.
const CCPoint kScoreInset(60, 50);
const int kScoreZ = 50;
const CCPoint kGaugeInset(50, 50);
const int kGaugeZ = 2;

}  // namespace

CCScene* HelloWorld_YouStupid::scene(int gameId)
{
    return makeGameScene<HelloWorld_YouStupid>(gameId);
}

// A touchable button reports to onKey, which tells the buttons apart by tag alone. A negative tag
// means none is set, as for the sign.
ui::Button* HelloWorld_YouStupid::makeButton(const char* image, int tag, bool touchable)
{
    ui::Button* button = ui::Button::create();
    button->setTouchEnabled(touchable);
    if (touchable) button->addTouchEventListener(this, toucheventselector(HelloWorld_YouStupid::onKey));
    button->loadTextures(image, image, "", ui::UI_TEX_TYPE_LOCAL);
    if (tag >= 0) button->setTag(tag);
    return button;
}

bool HelloWorld_YouStupid::init(int id)
{
    if (!initGame(id)) return false;
    addBackground();
    addKeys();
    addScoreLabel();
    addGauge();
    dead = false;
    score = 0;
    // Needs the question row built by addKeys, whose buttons showSum writes to, and sets timeLeft
    // before update begins to count it down.
    newQuestion();
    scheduleUpdate();
    showBannerAd();
    gameEventHook("startGame");
    return true;
}

void HelloWorld_YouStupid::addBackground()
{
    // The background variant goes through the shared tuning slot; it is
    // written here before it is read, whatever game wrote it last.
    gameTuning.backgroundSlot = static_cast<int>(randomFloat(0.01f, 3.99f));
    int slot = std::max(0, std::min(3, static_cast<int>(gameTuning.backgroundSlot)));
    if (CCScale9Sprite* background = CCScale9Sprite::create(kBackgrounds[slot])) {
        background->setPreferredSize(CCSize(1000, 2000));
        background->setPosition(screenCenter);
        addChild(background);
    }
}

void HelloWorld_YouStupid::addKeys()
{
    CCLayer* keyLayer = CCLayer::create();
    // Above the score (50) and the gauge (2).
    addChild(keyLayer, kKeysZ);
    ui::TouchGroup* group = ui::TouchGroup::create();
    addKeypad(group);
    addQuestionRow(group);
    keyLayer->addChild(group);
}

CCPoint HelloWorld_YouStupid::keyPosition(int tag) const
{
    // 1 to 9 in three rows from the top, 0 under the middle column and undo
    // to its right.
    const float cx = screenCenter.x, cy = screenCenter.y, step = kKeyStep;
    if (tag == 0) return CCPoint(cx, cy - 2 * step);
    if (tag == kUndoTag) return CCPoint(cx + step, cy - 2 * step);
    // Tag 6 gives row 1, column 2, one step right of the centre; tag 8 gives row 2, column 1, one
    // step below it.
    int row = (tag - 1) / 3, column = (tag - 1) % 3;
    return CCPoint(cx + (column - 1) * step, cy + step - row * step);
}

void HelloWorld_YouStupid::addKeypad(ui::TouchGroup* group)
{
    // The loop index is at once the tag, the title and the place in keys, so keys[tag] is the
    // button with that tag. onEnter and key rely on this.
    for (int i = 0; i <= kUndoTag; ++i) {
        ui::Button* k = makeButton("kuangbg.png", i, true);
        k->setScale(kKeyScale);
        k->setTitleText(i == kUndoTag ? std::string("undo") : numberText(i));
        k->setTitleFontSize(i == kUndoTag ? kUndoFontSize : kDigitFontSize);
        k->setTitleColor(ccc3(255, 255, 255));
        k->setPosition(keyPosition(i));
        group->addWidget(k);
        keys[i] = k;
    }
}

void HelloWorld_YouStupid::addQuestionRow(ui::TouchGroup* group)
{
    // The sum reads left to right across the top: a, the sign, b, "=", the
    // answer, one column apart.
    const float rowY = visibleTop() - kQuestionRowDrop;
    // Column 0 is 150 from the left edge and column 4, the answer, 550.
    auto column = [this](int k) { return visibleLeft() + (kQuestionFirstX + k * kQuestionColumn); };
    operandAButton = makeButton("kuangbg2.png", kOperandATag, true);
    operandAButton->setTitleFontSize(kBoxFontSize);
    operandAButton->setPosition(CCPoint(column(0), rowY));
    signButton = makeButton("stage_hole.png", -1, false);
    signButton->setTitleFontSize(kSignFontSize);
    signButton->setPosition(CCPoint(column(1), rowY));
    operandBButton = makeButton("kuangbg2.png", kOperandBTag, true);
    operandBButton->setTitleFontSize(kBoxFontSize);
    operandBButton->setPosition(CCPoint(column(2), rowY));
    ui::Label* equals = ui::Label::create();
    equals->setText("=");
    equals->setFontSize(kDigitFontSize);
    equals->setColor(kRed);
    // Its ink, not its line, on the row, as the boxes' titles are placed.
    equals->setPosition(CCPoint(column(3), rowY) +
                        inkCentreOffset(dynamic_cast<CCLabelTTF*>(equals->getVirtualRenderer())));
    answerButton = makeButton("kuangbg2.png", kAnswerTag, true);
    answerButton->setTitleFontSize(kBoxFontSize);
    answerButton->setPosition(CCPoint(column(4), rowY));
    for (ui::Button* b : {operandAButton, signButton, operandBButton, answerButton}) b->setTitleColor(kRed);
    group->addWidget(operandAButton);
    group->addWidget(signButton);
    group->addWidget(operandBButton);
    group->addWidget(equals);
    group->addWidget(answerButton);
}

void HelloWorld_YouStupid::addScoreLabel()
{
    scoreLabel = makeStageScoreLabel();
    if (!scoreLabel) return;
    scoreLabel->setPosition(CCPoint(visibleRight() - kScoreInset.x, visibleTop() - kScoreInset.y));
    addChild(scoreLabel, kScoreZ);
    scoreLabel->setVisible(true);
}

void HelloWorld_YouStupid::addGauge()
{
    // The anchor (0, 0.5) keeps the left end fixed, so the bar shortens from the right as update
    // scales it.
    gaugeFill = addTimeGauge(this, CCPoint(visibleLeft() + kGaugeInset.x, visibleTop() - kGaugeInset.y),
                             CCPoint(0, 0.5f), kGaugeZ);
}

void HelloWorld_YouStupid::onEnter()
{
    GameLayer::onEnter();
    // A word is wider than a digit: a key title that would reach the key's
    // edges is made smaller until it sits inside with a margin.
    for (ui::Button* k : keys) {
        CCLabelTTF* title = k ? k->getTitleRenderer() : nullptr;
        if (!title) continue;
        const float room = k->getContentSize().width - 2 * kKeyTitleMargin;
        const float width = title->getContentSize().width;
        if (room > 0 && width > room) {
            // Scales the font by the ratio of room to width, rounded down: size 40 with a title
            // 125 wide and room for 100 becomes 32. On a later entry a title that already fits
            // keeps its size.
            k->setTitleFontSize(std::floor(k->getTitleFontSize() * room / width));
        }
        // Done after the resize, since a new font size changes the extent of the title being
        // centred.
        centreTitleInk(k);
    }
}

ui::Button* HelloWorld_YouStupid::key(int tag) const
{
    return tag >= 0 && tag <= kUndoTag ? keys[tag] : nullptr;
}

HelloWorld_YouStupid::Sum HelloWorld_YouStupid::drawSum()
{
    // The fraction is dropped, so a draw of 17.8 gives 17.
    const int a = static_cast<int>(randomFloat(1, 50));
    if (gameRandomFraction() < 0.5) return Sum{a, kAddition, static_cast<int>(randomFloat(1, 50))};
    // The second term never exceeds the first: no negative results.
    return Sum{a, kSubtraction, static_cast<int>(randomFloat(1, static_cast<float>(a)))};
}

void HelloWorld_YouStupid::newQuestion()
{
    const Sum sum = drawSum();
    showSum(sum.a, sum.operation, sum.b);
}

// Puts a given sum on the screen and starts it afresh; newQuestion is the random way in. An op
// other than kSubtraction is taken as addition.
void HelloWorld_YouStupid::showSum(int a, int op, int b)
{
    operandA = a;
    operandB = b;
    operation = op == kSubtraction ? kSubtraction : kAddition;
    signButton->setTitleText(operation == kAddition ? "+" : "-");
    operandAButton->setTitleText(numberText(operandA));
    operandBButton->setTitleText(numberText(operandB));
    digits.clear();
    answerButton->setTitleText("");
    for (ui::Button* button : {signButton, operandAButton, operandBButton}) centreTitleInk(button);
    timeLeft = kQuestionTime;
    // Opens the keys and the clock again after the pause that follows a right answer.
    dead = false;
}

int HelloWorld_YouStupid::result() const
{
    return Sum{operandA, operation, operandB}.result();
}

std::string HelloWorld_YouStupid::entryText() const
{
    std::string text;
    for (int d : digits) text += static_cast<char>('0' + d);
    return text;
}

int HelloWorld_YouStupid::entryValue() const
{
    int value = 0;
    // Leading zeros do not matter: the digits 0, 4 read as 4, the same as a single 4.
    for (int d : digits) value = value * 10 + d;
    return value;
}

void HelloWorld_YouStupid::onKey(CCObject* sender, ui::TouchEventType type)
{
    CCNode* node = dynamic_cast<CCNode*>(sender);
    if (!node) {
        CCLog("keypad sums: a key refused: it comes from no button");
        return;
    }
    // Only the start of a touch counts, so one press enters one digit however the finger moves or
    // lifts. While dead is set the entry stays frozen.
    if (dead || type != ui::TOUCH_EVENT_BEGAN) return;
    int tag = node->getTag();
    if (tag >= 0 && tag <= 9) {
        // A full entry ignores further digits until undo makes room.
        if (static_cast<int>(digits.size()) >= kMaxEntryDigits) return;
        digits.push_back(tag);
    } else if (tag == kUndoTag) {
        if (digits.empty()) return;
        digits.pop_back();
    } else {
        // The question boxes report here too, under their own tags; a tag that is neither a digit
        // nor undo leaves the entry alone.
        return;
    }
    answerButton->setTitleText(entryText());
    centreTitleInk(answerButton);
    // There is no confirm key. For 12 + 15 the entry 2 does nothing and 27 is accepted at once; a
    // wrong entry costs only time and can be undone. The text is updated first, so the right
    // answer stays visible during the pause.
    if (entryValue() == result()) onRightAnswer();
}

void HelloWorld_YouStupid::onRightAnswer()
{
    playGameEffect("point.mp3");
    score += 1;
    showNumber(scoreLabel, score);
    // Holds the clock during the pause, so time cannot run out between a right answer and the next
    // question. Without it die could run and the pending timer would then bring the game back to
    // life.
    dead = true;
    scheduleOnce(schedule_selector(HelloWorld_YouStupid::resumeWithNewQuestion), kRightPause);
}

void HelloWorld_YouStupid::resumeWithNewQuestion(float /*elapsed*/)
{
    newQuestion();
}

void HelloWorld_YouStupid::update(float dt)
{
    if (dead) return;
    timeLeft -= dt;
    // Empty, never mirrored past empty.
    if (gaugeFill) gaugeFill->setScaleX(std::max(0.0f, timeLeft / kQuestionTime));
    if (timeLeft <= 0) die();
}

void HelloWorld_YouStupid::die()
{
    gameEventHook("endGame");
    // update returns early from now on, so die runs once, and no key can score while the result is
    // awaited.
    dead = true;
    playGameEffect("die1.mp3");
    scheduleOnce(schedule_selector(HelloWorld_YouStupid::showGameOver), kGameOverDelay);
}

void HelloWorld_YouStupid::showGameOver(float /*elapsed*/)
{
    showRunResult(false, static_cast<float>(score), 200);
}
