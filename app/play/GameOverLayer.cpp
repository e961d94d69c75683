/*
 * Builds the panel shown when a run ends, keeps the running total or best result, and carries out
 * what its buttons ask. initWithResult stores the result, makes a scaled board, fills it from
 * title to buttons and may then open a rate or share box. The board comes first because the other
 * pieces are placed by the visible area it sets. One process-wide count of panels decides when the
 * recommended app, the boxes and the interstitial ad are due. Button touches all arrive in
 * onButton, which tells them apart by tag, and the answers to the boxes go on to MyMessageBox.
 */
#include "app/play/GameOverLayer.h"

#include <cstdio>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/GameData.h"
#include "app/base/GameRegistry.h"
#include "app/alerts/ModalLayer.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCBlink.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/application/CCApplication.h"
#include "basalt/base/CCCommon.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

// Panels started since launch. initWithResult raises it before anything reads it, so the first
// panel sees 1.
int gameOverCount = 0;

namespace {

// Code 1 selects the Zh app names and allows the redeem button; without an application object the
// answer is 0, which does neither.
int languageCode()
{
    CCApplication* app = CCApplication::currentApplication();
    return app ? static_cast<int>(app->getCurrentLanguage()) : 0;
}

ui::Label* makeLabel(const std::string& text, int size, const ccColor3B& color, const CCPoint& at)
{
    ui::Label* label = ui::Label::create();
    // The text last: each change of a label with text draws it again.
    label->setFontSize(size);
    label->setText(text.c_str());
    label->setColor(color);
    label->setPosition(at);
    return label;
}

}  // namespace

// With a period of 3, counts 3, 6 and 9 fire. A period of 0 never fires, which also avoids
// dividing by zero, and a negative one works as its magnitude. The widening to long long is there
// because negating the lowest int would overflow. A count of 0 fires for every period but 0.
bool periodFires(int count, int period)
{
    if (period == 0) return false;
    long long p = period < 0 ? -static_cast<long long>(period) : period;
    return count % p == 0;
}

GameOverLayer::GameOverLayer()
    : visibleOrigin(0, 0)
    , visibleSize(0, 0)
{
}

// Null before the touch group exists, when no widget has the tag, or when the one that has it
// isn't a button. Tags 100 and 101 are present only on panels that recommend an app.
ui::Button* GameOverLayer::buttonWithTag(int tag) const
{
    if (!touchGroup || !touchGroup->getRootWidget()) return nullptr;
    return dynamic_cast<ui::Button*>(touchGroup->getRootWidget()->getChildByTag(tag));
}

// The button is not yet in any group: the caller finishes its scale or title and adds it. One
// image serves both the normal and the pressed state.
ui::Button* GameOverLayer::addButton(const char* image, int tag, const CCPoint& at)
{
    ui::Button* button = ui::Button::create();
    button->setTouchEnabled(true);
    button->addTouchEventListener(this, toucheventselector(GameOverLayer::onButton));
    button->loadTextures(image, image, "", ui::UI_TEX_TYPE_LOCAL);
    button->setTag(tag);
    button->setPosition(at);
    return button;
}

bool GameOverLayer::initWithResult(int id, bool runFailed, float runScore)
{
    gameOverCount += 1;
    failed = runFailed;
    // The fraction is cut off for display, 12.7 becoming 12, while reportedScore keeps the full
    // value.
    score = static_cast<int>(runScore);
    reportedScore = runScore;
    CCNode* board = addBoard();
    gameId = id;

    // Must exist before the steps below, which add their widgets straight to it.
    touchGroup = ui::TouchGroup::create();
    ui::TouchGroup* frameGroup = ui::TouchGroup::create();
    float frameY = addTitleAndFrame(frameGroup);
    // Also writes the stored total of a run that did not fail, so it must run once per result. It
    // reads failed, score and gameId, which are set by now.
    addRunLines(frameY, runScore);
    addButtons();
    addRecommendedApp();
    // The texts and buttons at 2 draw over the frame picture at 1.
    board->addChild(touchGroup, 2);
    board->addChild(frameGroup, 1);

    promptRateOrShare();
    hideBannerAd();
    return true;
}

CCNode* GameOverLayer::addBoard()
{
    // The game behind keeps its own design: the panel lays itself out in
    // the menus' points on a board scaled to the visible area, so that it
    // looks as it does everywhere.
    CCLayerColor::initWithColor(ccc4(0, 0, 0, 200));
    CCDirector* director = CCDirector::sharedDirector();
    const float unit = menuPointScale();
    CCNode* board = CCNode::create();
    board->setPosition(director->getVisibleOrigin());
    board->setScale(unit);
    addChild(board);
    // The board already stands at the director's origin, so positions on it count from zero;
    // keeping the origin here would add the offset twice.
    visibleOrigin = CCPoint(0, 0);
    // Dividing undoes the board's scale: a visible width of 320 at a unit of 0.5 is 640 points on
    // the board.
    visibleSize = CCSize(director->getVisibleSize().width / unit, director->getVisibleSize().height / unit);
    return board;
}

// Returns the height of the frame's centre, from which addRunLines places its lines.
float GameOverLayer::addTitleAndFrame(ui::TouchGroup* frameGroup)
{
    float y0 = panelTop() - 80;
    ui::Label* title = ui::Label::create();
    title->setFontSize(35);
    title->setText(localizedString("appname"));
    title->setPosition(CCPoint(panelCentreX(), y0));
    touchGroup->addWidget(title);

    CCSprite* frame = CCSprite::create("kuang.png");
    float frameHeight = frame ? frame->getContentSize().height * 0.8f : 0;
    // Leaves a gap of 20 between title and frame. A title 40 high and a frame picture 400 high,
    // 320 once scaled, put the centre 160 + 20 + 20 = 200 below the title's. The title's height is
    // measured here, so its font size and text must be set before. Without the picture the height
    // counts as 0 and the lines still get a place.
    float y1 = y0 - frameHeight / 2 - title->getContentSize().height / 2 - 20;
    if (frame) {
        frame->setScale(0.8f);
        frame->setPosition(CCPoint(panelCentreX(), y1));
        frameGroup->addChild(frame);
    }
    return y1;
}

void GameOverLayer::addRunLines(float frameY, float runScore)
{
    const float cx = panelCentreX();
    const ccColor3B black = ccc3(0, 0, 0);
    if (gameId == 36) {
        ui::Label* noWay = makeLabel(localizedString("nowayavailable"), 40, ccc3(255, 255, 255),
                                     CCPoint(cx, frameY - 200));
        noWay->runAction(CCRepeatForever::create(CCBlink::create(10, 20)));
        touchGroup->addWidget(noWay);
    }

    // A failed run shows no score and never reaches updateTotal, so the stored total stays as it
    // was.
    if (failed) {
        touchGroup->addWidget(makeLabel(localizedString("fail"), 90, black, CCPoint(cx, frameY)));
    } else {
        touchGroup->addWidget(makeLabel(std::to_string(score), 60, black, CCPoint(cx, frameY + 50)));
        // Gets the score with its fraction, not the truncated one: a stored 10 and a run of 2.7
        // make 12.
        int total = static_cast<int>(updateTotal(runScore));
        // The caption is data: it goes in as an argument, never as a format.
        std::string text = std::string(localizedString("totalcards")) + ": " + std::to_string(total);
        touchGroup->addWidget(makeLabel(text, 45, black, CCPoint(cx, frameY - 50)));
    }
}

void GameOverLayer::addButtons()
{
    const float bottom = visibleOrigin.y;
    const float right = visibleOrigin.x + visibleSize.width;
    // The leaderboard button is built but not shown: this platform has no
    // leaderboard.
    ui::Button* leaderboard = addButton("leaderBoardButton.png", 2, CCPoint(right - 60, bottom + 400));
    leaderboard->setScale(0.8f);

    ui::Button* rate = addButton("RateButton.png", 3, CCPoint(right - 60, bottom + 300));
    rate->setScale(0.8f);
    touchGroup->addWidget(rate);

    // Game 18 is played in levels, so its button offers the same level again after a failure and
    // the next one after a success.
    const char* retryCaption = gameId == 18 ? (failed ? "aaretry" : "aanext") : "restart";
    // Each row is tag, caption key and height above the bottom edge. The tags are the cases of the
    // switch in onButton and must change together with it.
    const struct
    {
        int tag;
        const char* caption;
        float y;
    } captioned[3] = {{4, retryCaption, 250}, {1, "backhome", 350}, {5, "duihuan", 450}};
    for (const auto& c : captioned) {
        ui::Button* button = addButton("redbtnbg.png", c.tag, CCPoint(panelCentreX(), bottom + c.y));
        button->setTitleFontName("Futura");
        button->setTitleFontSize(42);
        button->setTitleText(localizedString(c.caption));
        // The button is always built and only hidden when it doesn't apply; onButton ignores
        // hidden buttons.
        if (c.tag == 5) button->setVisible(languageCode() == 1 && RemoteSwitches.forReview == 0);
        touchGroup->addWidget(button);
    }
}

void GameOverLayer::addRecommendedApp()
{
    // The one not yet opened (a random one of two when neither was).
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    bool opened0 = defaults->getBoolForKey(AppConfig.goRecommendKeys[0]);
    bool opened1 = defaults->getBoolForKey(AppConfig.goRecommendKeys[1]);
    // Stays -1 when both apps have been opened, and then no button is made.
    int index = -1;
    if (!opened0 && !opened1) {
        // The cast cuts the draw down to 0 or 1: 0.99 gives 0 and 1.2 gives 1. The upper bound is
        // kept below 2, which would be past the two entries.
        index = static_cast<int>(randomFloat(0.01f, 1.99f));
    } else if (opened0 && !opened1) {
        index = 1;
    } else if (!opened0 && opened1) {
        index = 0;
    }
    // The test of index must stay first, since the later ones read arrays with it. An id of five
    // characters or fewer counts as not set, and the app never recommends itself.
    if (index < 0 || RemoteSwitches.recommendMode == 0 || RemoteSwitches.recommendAppIds[index].size() <= 5 ||
        RemoteSwitches.recommendAppIds[index] == AppConfig.appStoreId ||
        !periodFires(gameOverCount, AppConfig.recommendPeriod)) {
        return;
    }
    // The index travels in the tag, 100 or 101, and onButton subtracts 100 to get it back.
    ui::Button* recommend = addButton("recommendbtn.png", 100 + index, CCPoint(panelCentreX(), visibleOrigin.y + 150));
    const std::string& name = languageCode() == 1 ? RemoteSwitches.recommendAppNamesZh[index]
                                                  : RemoteSwitches.recommendAppNames[index];
    recommend->setTitleFontName("Futura");
    recommend->setTitleFontSize(50);
    recommend->setTitleColor(ccc3(255, 0, 0));
    recommend->setTitleText(name);
    // Swings between scales 0.9 and 0.6 once a second. The nullptr ends the argument list of the
    // sequence and can't be left out.
    recommend->runAction(CCRepeatForever::create(
        CCSequence::create(CCScaleTo::create(0.5f, 0.9f), CCScaleTo::create(0.5f, 0.6f), nullptr)));
    touchGroup->addWidget(recommend);
}

void GameOverLayer::promptRateOrShare()
{
    // The rate prompt when it is due; else the share hint when that is.
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    bool prompted = false;
    if (!defaults->getBoolForKey(AppConfig.hasRateKey) && periodFires(gameOverCount, AppConfig.ratePromptPeriod)) {
        MyMessageBox::show(localizedString("ratedesc"), this, menu_selector(GameOverLayer::onMessageBoxOk),
                           menu_selector(GameOverLayer::onMessageBoxCancel), kMessageBoxRatePrompt);
        prompted = true;
    }
    // At most one box opens per panel. With periods of 3 for rating and 5 for sharing, an unrated
    // app asks for the rating at panel 15, and the share hint waits until 20.
    if (RemoteSwitches.hintShare != 0 && defaults->getIntegerForKey(AppConfig.isSharedKey) == 0 &&
        periodFires(gameOverCount, AppConfig.shareHintPeriod) && !prompted) {
        MyMessageBox::show(localizedString("hintshare"), this, menu_selector(GameOverLayer::onMessageBoxOk),
                           menu_selector(GameOverLayer::onMessageBoxCancel), kMessageBoxShareHint);
    }
}

namespace {

// The nearest int a float may become without overflowing (2^31 - 128 is the
// largest float below 2^31); 0 for no number.
int clampedToInt(float value)
{
    // Only NaN differs from itself. Casting it, or a float outside the range of int, is undefined
    // in C++, so both cases are settled before the cast.
    if (value != value) return 0;
    return value >= 2147483520.0f ? 2147483520 : value <= -2147483520.0f ? -2147483520 : static_cast<int>(value);
}

}  // namespace

// Stores the new value and returns what the panel is to show. Most games add up, so a stored 100
// and a run of 7.9 leave 107.
float GameOverLayer::updateTotal(float runScore)
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    int stored = defaults->getIntegerForKey(AppConfig.totalScoreKey);
    // In these two games a stored value below 1 means no result yet and is replaced by 999999, so
    // that a first run of 42 counts as the lowest.
    if (gameId == 22 || gameId == 27) {
        // Fewer is better: keep the lowest.
        if (stored < 1) stored = 999999;
        // A run of 35.5 against a stored 40 saves 35 and returns 35.5, which the caller shows as
        // 35. An equal or higher run writes nothing.
        if (runScore < stored) {
            defaults->setIntegerForKey(AppConfig.totalScoreKey, clampedToInt(runScore));
            return runScore;
        }
        return static_cast<float>(stored);
    }
    // A total beyond the int range is kept at its bound, and shown as kept:
    // the caller turns it into an int.
    int total = clampedToInt(stored + runScore);
    defaults->setIntegerForKey(AppConfig.totalScoreKey, total);
    return static_cast<float>(total);
}

void GameOverLayer::onEnter()
{
    CCLayerColor::onEnter();
    // With adTimes at 4 the ad comes at panels 1, 4 and 8; with 0 it comes at the first alone. The
    // count was already raised in initWithResult.
    if (gameOverCount == 1 || periodFires(gameOverCount, AppConfig.adTimes)) showInterstitialAd();
}

// The design resolution belongs to the view, not to a scene, so it has to be set back before a
// scene laid out for the menus' size takes over.
void GameOverLayer::leaveForMenusDesign()
{
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(kMenuDesignWidth, kMenuDesignHeight, kResolutionNoBorder);
}

void GameOverLayer::retry()
{
    if (gameId != 18) {
        // The bar climbers' retry builds under the design the panel leaves.
        if (isGameBuilt(gameId)) leaveForMenusDesign();
        // Games other than 18 start again at level 0; only game 18 goes on to the level choice
        // below.
        retryGame(gameId, 0);
        return;
    }
    bool rated = CCUserDefault::sharedUserDefault()->getBoolForKey(AppConfig.hasRateKey);
    int levelCount = static_cast<int>(aaLevels.size());
    // In game 18 the score is the number of the level just played. Success at 8 leads to 9,
    // success at the last level repeats it, and failure repeats the same level. While the app is
    // unrated and the unlock switch is on, level 10 is closed: both success at 9 and failure at 10
    // set the gate.
    int level = score;
    bool gate = false;
    if (!failed) {
        if (level == levelCount) {
            // The last level is replayed.
        } else if (!rated && RemoteSwitches.unlock != 0 && level + 1 == 10) {
            gate = true;
        } else {
            level += 1;
        }
    } else if (!rated && RemoteSwitches.unlock != 0 && level == 10) {
        gate = true;
    }
    // The box takes the place of the retry: no level starts here, and the panel stays up behind
    // it.
    if (gate) {
        MyMessageBox::show(localizedString("unlocktitle2"), this, menu_selector(GameOverLayer::onMessageBoxOk),
                           menu_selector(GameOverLayer::onMessageBoxCancel), kMessageBoxRateGate);
        return;
    }
    // The design changes only when a game will really start; otherwise the panel stays on screen
    // and would be left under a design it wasn't laid out for.
    if (isGameBuilt(18)) leaveForMenusDesign();
    if (retryGame(18, level) == kGameNotBuilt) CCLog("game 18 is not built in this version");
}

void GameOverLayer::onButton(CCObject* sender, ui::TouchEventType type)
{
    // Acts as the finger goes down and ignores the later events of the same touch, so a press acts
    // once.
    if (type != ui::TOUCH_EVENT_BEGAN) return;
    CCNode* button = dynamic_cast<CCNode*>(sender);
    if (!button || !button->isVisible()) return;
    switch (int tag = button->getTag()) {
    case 1:
        // Set before the pop, so that the scene underneath returns under the menus' design.
        leaveForMenusDesign();
        CCDirector::sharedDirector()->popScene();
        break;
    case 2:
        // The id is checked before it indexes the table, and a game with an empty entry there
        // opens nothing.
        if (isGameId(gameId) && leaderboardIds[gameId]) showLeaderboard(leaderboardIds[gameId]);
        break;
    case 3: rateApp(); break;
    case 4: retry(); break;
    case 5: {
        bool rated = CCUserDefault::sharedUserDefault()->getBoolForKey(AppConfig.hasRateKey);
        // An unrated app with the unlock switch on gets the rate gate instead of the notice.
        if (!rated && RemoteSwitches.unlock != 0) {
            MyMessageBox::show(localizedString("unlocktitle2"), this, menu_selector(GameOverLayer::onMessageBoxOk),
                               menu_selector(GameOverLayer::onMessageBoxCancel), kMessageBoxRateGate);
        } else {
            // The notice gives a tenth of the stored total: 125 appears as 12.5. Dividing by 10.0
            // rather than 10 keeps the fraction.
            int total = CCUserDefault::sharedUserDefault()->getIntegerForKey(AppConfig.totalScoreKey);
            // The table's text is a format only if it asks for one number.
            std::string text = formatWithFloat(localizedString("jinebuzu"), total / 10.0, 1024);
            MyMessageBox::show(text.c_str(), this, menu_selector(GameOverLayer::onMessageBoxOk),
                               menu_selector(GameOverLayer::onMessageBoxCancel), kMessageBoxRedeemNotice);
        }
        break;
    }
    case 100:
    case 101: showRecommendedApp(tag - 100); break;
    default: break;
    }
}

// All the boxes this panel opens, the rate prompt, the share hint, the rate gate and the redeem
// notice, answer through this method or the next. They differ only in the flag, true for OK and
// false for cancel.
void GameOverLayer::onMessageBoxOk(CCObject* sender)
{
    MyMessageBox::handleButton(sender, true, gameId);
}

void GameOverLayer::onMessageBoxCancel(CCObject* sender)
{
    MyMessageBox::handleButton(sender, false, gameId);
}
