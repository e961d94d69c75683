/*
 * Runs a chopping game in which a touch picks a side, cuts the lowest trunk piece and lets the
 * rest come down by one. trunkPieces lists the trunk from the bottom up and each piece's tag holds
 * the side of its branch; hits are judged by this list, not by where the sprites are on screen.
 * The first touch starts the clock: update drains the gauge and a chop refills some of it. A
 * branch on the player's side or an empty gauge leads to die, which stops the clock and shows the
 * result after a delay.
 */
#include "app/games/chop/HelloWorld_Timberman.h"

#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/play/GameScene.h"
#include "app/base/GameRandom.h"
#include "app/base/GameSound.h"
#include "basalt/actions/CCActionInstant.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCAnimate.h"
#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCRotateTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCAnimationCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;

namespace {

// The result panel always gets this id, whatever id started the game: the
// chop's run is kept and shown as game 8's under every entry to it.
const int kResultId = 8;

// Summer and winter images by kind (1 to 6): branch left, none, right.
const char* const kPieceImages[6][2] = {
    {"wood_left.png", "wood_left_snow.png"},   {"wood_left_2.png", "wood_left_2_snow.png"},
    {"wood_middle.png", "wood_middle.png"},    {"wood_middle_2.png", "wood_middle_2.png"},
    {"wood_right.png", "wood_right_snow.png"}, {"wood_right_2.png", "wood_right_2_snow.png"},
};

const float kPlayerY = 70;
const float kPlayerLeftX = 200;
const float kPlayerRightX = 600;
const float kFlyDistance = 600;
const float kFlySeconds = 0.3f;
const float kPlayerScale = 0.75f;

// The tree's foot, the trunk's first piece above it, the two tap signs.
const float kFootY = 150;
const float kTrunkBase = 130;
const float kTapSignSpread = 300;
const float kTapSignY = 400;
const int kStartPieces = 10;
const float kGaugeDrop = 150;
const float kScoreDrop = 250;

// Drawing order, back to front.
const int kGrassZ = 1;
const int kGaugeZ = 2;
const int kPlayerZ = 10;
const int kScoreZ = 10;

}  // namespace

CCScene* HelloWorld_Timberman::scene(int gameId)
{
    return makeGameScene<HelloWorld_Timberman>(gameId);
}

HelloWorld_Timberman::HelloWorld_Timberman() {}

HelloWorld_Timberman::~HelloWorld_Timberman() {}

int HelloWorld_Timberman::sideOfKind(int kind)
{
    // Integer division pairs the kinds: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3, in the
    // order left, none, right.
    return (kind + 1) / 2;
}

const char* HelloWorld_Timberman::pieceImage(int kind, int season)
{
    if (kind < 1 || kind > 6) return nullptr;
    return kPieceImages[kind - 1][season == 2 ? 1 : 0];
}

// Picks a kind by cutting the fraction off a random number. After a left branch only 1 to 4 can
// come and after a right one only 3 to 6, so branches on opposite sides never follow each other
// directly and the player gets a plain piece on which to change sides. The first three pieces are
// plain.
int HelloWorld_Timberman::drawPieceKind(int lastSide, int piecesBelow)
{
    int kind;
    if (lastSide == kBranchLeft) {
        kind = static_cast<int>(randomFloat(1.1f, 4.9f));
    } else if (lastSide == kBranchRight) {
        kind = static_cast<int>(randomFloat(3.1f, 6.9f));
    } else {
        kind = static_cast<int>(randomFloat(1.1f, 6.9f));
    }
    // The draw is made all the same, so the sequence of draws does not
    // depend on the height of the tree.
    if (piecesBelow < 3) kind = 3;
    return kind;
}

bool HelloWorld_Timberman::init(int id)
{
    if (!initGame(id)) return false;
    // Drawn first because the background and the trunk pieces choose their images by it; cutting
    // the fraction gives 1 or 2.
    season = static_cast<int>(randomFloat(1, 2.9f));
    player = CCSprite::createWithSpriteFrameName("hanzoidle01.png");
    // An empty sprite stands in for a missing frame, since addPlayer and ccTouchBegan use player
    // without a null check.
    if (!player) player = CCSprite::create();
    addScenery();
    addPlayer();
    gaugeBar = addTimeGauge(this, CCPoint(centreX(), visibleTop() - kGaugeDrop), CCPoint(0.5f, 0.5f), kGaugeZ);
    // Must come before the hint, because it clears hintLayer, and before the score label and the
    // trunk, which read score and lastSide.
    resetRun();
    showIntroHint();
    addScoreLabel();
    for (int i = 0; i < kStartPieces; ++i) addTrunkPiece();
    showBannerAd();
    return true;
}

void HelloWorld_Timberman::addScenery()
{
    const float cx = centreX();
    CCSprite* background = CCSprite::create(season == 1 ? "background.png" : "background_winter.jpg");
    if (background) {
        background->setPosition(CCPoint(cx, visibleOrigin.y + visibleSize.height / 2));
        addChild(background);
    }
    CCSprite* grass = CCSprite::create("grass_front_layer.png");
    if (grass) {
        grass->setPosition(CCPoint(cx, visibleOrigin.y + grass->getContentSize().height / 2));
        addChild(grass, kGrassZ);
    }
    CCSprite* foot = CCSprite::create("tree_foot.png");
    if (foot) {
        foot->setPosition(CCPoint(cx, kFootY));
        addChild(foot);
    }
    // The trunk stands on the middle of the foot.
    trunkBaseY = kTrunkBase + (foot ? foot->getContentSize().height / 2 : 0);
    tapLeftSprite = CCSprite::create("tap_left.png");
    if (tapLeftSprite) {
        tapLeftSprite->setPosition(CCPoint(cx - kTapSignSpread, kTapSignY));
        addChild(tapLeftSprite);
    }
    tapRightSprite = CCSprite::create("tap_right.png");
    if (tapRightSprite) {
        tapRightSprite->setPosition(CCPoint(cx + kTapSignSpread, kTapSignY));
        addChild(tapRightSprite);
    }
}

void HelloWorld_Timberman::addPlayer()
{
    player->setPosition(CCPoint(kPlayerLeftX, kPlayerY));
    player->setScale(kPlayerScale);
    player->setAnchorPoint(CCPoint(0.5f, 0));
    addChild(player, kPlayerZ);
}

void HelloWorld_Timberman::resetRun()
{
    score = 0;
    lastSide = kNoBranch;
    canAttack = true;
    gauge = kGaugeAtStart;
    hintLayer = nullptr;
}

void HelloWorld_Timberman::addScoreLabel()
{
    scoreLabel = makeStageScoreLabel();
    if (!scoreLabel) return;
    showNumber(scoreLabel, score);
    scoreLabel->setPosition(CCPoint(centreX(), visibleTop() - kScoreDrop));
    addChild(scoreLabel, kScoreZ);
}

void HelloWorld_Timberman::addTrunkPiece()
{
    const int kind = drawPieceKind(lastSide, static_cast<int>(trunkPieces.size()));
    const int side = sideOfKind(kind);
    lastSide = side;
    CCSprite* piece = CCSprite::create(pieceImage(kind, season));
    if (!piece) piece = CCSprite::create();
    // branchOverPlayer reads this tag later, so it must be the side and not the kind.
    piece->setTag(side);
    const float cx = centreX();
    const float y = pieceY(static_cast<int>(trunkPieces.size()));
    // Every image's trunk covers the same column; the branch sticks out.
    if (side == kBranchLeft) {
        // The image's right edge lies on the trunk's right edge, so any width beyond kTrunkWidth
        // sticks out to the left; the right branch mirrors this.
        piece->setAnchorPoint(CCPoint(1, 0));
        piece->setPosition(CCPoint(cx + kTrunkWidth / 2, y));
    } else if (side == kNoBranch) {
        piece->setAnchorPoint(CCPoint(0.5f, 0));
        piece->setPosition(CCPoint(cx, y));
    } else {
        piece->setAnchorPoint(CCPoint(0, 0));
        piece->setPosition(CCPoint(cx - kTrunkWidth / 2, y));
    }
    addChild(piece);
    trunkPieces.push_back(piece);
}

void HelloWorld_Timberman::showIntroHint()
{
    if (!takeHintTurn(hintCounterKey(HintCounter::Timberman), kHintLimit)) return;
    hintLayer = addHintLayer(this, "timbermanhint1", CCPoint(centreX(), visibleOrigin.y + 700), visibleSize.width, 50);
}

void HelloWorld_Timberman::startGame()
{
    if (hintLayer) {
        hintLayer->removeFromParentAndCleanup(true);
        hintLayer = nullptr;
    }
    started = true;
    // update runs from here on, so the gauge does not drain before the first touch.
    scheduleUpdate();
    if (tapLeftSprite) {
        tapLeftSprite->removeFromParentAndCleanup(true);
        tapLeftSprite = nullptr;
    }
    if (tapRightSprite) {
        tapRightSprite->removeFromParentAndCleanup(true);
        tapRightSprite = nullptr;
    }
}

bool HelloWorld_Timberman::branchOverPlayer(CCSprite* piece) const
{
    if (!piece) return false;
    int side = piece->getTag();
    // playerSide is 1 or 2 while the tag is one of three branch values, so each pair is matched by
    // hand. A plain piece matches neither.
    return (side == kBranchLeft && playerSide == 1) || (side == kBranchRight && playerSide == 2);
}

bool HelloWorld_Timberman::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    if (dead || !touch) return false;
    if (!started) startGame();

    CCPoint at = touch->getLocation();
    if (at.x < centreX()) {
        playerSide = 1;
        player->setPosition(CCPoint(kPlayerLeftX, kPlayerY));
        player->setFlipX(false);
    } else {
        playerSide = 2;
        player->setPosition(CCPoint(kPlayerRightX, kPlayerY));
        player->setFlipX(true);
    }

    if (trunkPieces.empty()) return false;
    CCSprite* low = trunkPieces.front();
    // The first of two tests: moving under a branch of the lowest piece ends the run before this
    // touch scores.
    if (branchOverPlayer(low)) {
        die();
        return false;
    }

    playGameEffect("tap_1.mp3");
    score += 1;
    showNumber(scoreLabel, score);
    gauge += kGaugePerChop;
    // Added while the chopped piece is still in the list, so with ten pieces the new one is placed
    // at index 10, above the top, and then slides down to index 9 with the rest.
    addTrunkPiece();
    playAttack();

    // The chopped piece flies off away from the player, spinning.
    const float away = playerSide == 2 ? -kFlyDistance : kFlyDistance;
    const float angle = playerSide == 2 ? 150 : -150;
    CCPoint to(low->getPositionX() + away, low->getPositionY());
    // The piece may still be dropping from the last chop, and two moves would pull it at once.
    low->stopActionByTag(kDropActionTag);
    // The turn and the flight run together for 0.3 seconds. The piece leaves the list right away
    // but stays a child of the layer until the callback at the end of the flight removes it.
    low->runAction(CCSpawn::createWithTwoActions(
        CCSequence::createWithTwoActions(
            CCMoveTo::create(kFlySeconds, to),
            CCCallFuncN::create(this, callfuncN_selector(HelloWorld_Timberman::removeChoppedPiece))),
        CCRotateTo::create(kFlySeconds, angle)));
    trunkPieces.erase(trunkPieces.begin());

    // Each piece drops to its own place in the trunk. A drop still running
    // from a quick earlier chop is replaced, so the trunk always settles on
    // its grid and the drawing agrees with the list the game reads.
    for (size_t i = 0; i < trunkPieces.size(); ++i) {
        CCSprite* piece = trunkPieces[i];
        piece->stopActionByTag(kDropActionTag);
        CCAction* drop = CCMoveTo::create(kDropSeconds, CCPoint(piece->getPositionX(), pieceY(static_cast<int>(i))));
        drop->setTag(kDropActionTag);
        piece->runAction(drop);
    }

    // The second test: the piece that has become the lowest may carry a branch on the player's
    // side. This chop has already scored, so the run ends with it counted.
    if (!trunkPieces.empty() && branchOverPlayer(trunkPieces.front())) die();
    return true;
}

void HelloWorld_Timberman::removeChoppedPiece(CCNode* piece)
{
    if (piece) piece->removeFromParentAndCleanup(true);
}

void HelloWorld_Timberman::playAttack()
{
    if (!canAttack || !player) return;
    CCAnimation* attack = CCAnimationCache::sharedAnimationCache()->animationByName("attack");
    if (!attack) return;
    // Cleared only once the animation is known to exist, because attackDone at the end of the
    // sequence is what sets it again. Chops made meanwhile still score but do not restart the
    // swing.
    canAttack = false;
    player->stopAllActions();
    player->runAction(CCSequence::createWithTwoActions(
        CCAnimate::create(attack), CCCallFunc::create(this, callfunc_selector(HelloWorld_Timberman::attackDone))));
}

void HelloWorld_Timberman::attackDone()
{
    canAttack = true;
}

void HelloWorld_Timberman::update(float dt)
{
    if (dead) return;
    // Scaled by dt, so the drain per second does not depend on the frame rate. A gauge of 50 then
    // draws the bar at half its width.
    gauge -= kGaugeDrainPerSecond * dt;
    if (gaugeBar) gaugeBar->setScaleX(gauge / 100);
    if (gauge <= 0) die();
}

void HelloWorld_Timberman::die()
{
    // A branch and the gauge can both lead here; the flag lets only the first one play the sound
    // and schedule the panel.
    if (dead) return;
    playGameEffect("die1.mp3");
    dead = true;
    unscheduleUpdate();
    scheduleOnce(schedule_selector(HelloWorld_Timberman::showGameOver), kGameOverDelay);
}

void HelloWorld_Timberman::showGameOver(float)
{
    showResultPanel(this, kResultId, false, static_cast<float>(score), 100);
}
