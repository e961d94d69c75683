#pragma once
// The pin-circle game (id 18), played level by level: pins stand on a
// turning ring; each tap shoots the front pin of the queue up to the ring's
// bottom point, where it sticks. A pin that lands on another fails the
// level; the last pin placed cleanly clears it.

#include <vector>

#include "app/base/GameData.h"
#include "app/play/GameLayer.h"

namespace basalt {
class CCLayerColor;
class CCScene;
class CCSprite;
}  // namespace basalt

class HelloWorld_AA : public GameLayer
{
public:
    static basalt::CCScene* scene(int gameId, int level);

    // Builds the level; false only when the layer itself cannot be made.
    virtual bool init(int gameId, int level);
    using GameLayer::init;

    void onEnter() override;
    void update(float dt) override;

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    void shootPin();
    void onPinArrived(basalt::CCNode* pin);
    void endLevel();
    void toggleSlow(float dt);
    void toggleReverse(float dt);
    void showGameOver(float dt);
    void showIntroHint();

    // The level's record as played: the table's record with unusable
    // values clamped (see init).
    const AAInfo& levelRecord() const { return levelData; }
    int getLevel() const { return level; }
    bool isGameOverShown() const { return gameOverShown; }
    bool isCleared() const { return cleared; }
    bool isSlowed() const { return slowed; }
    bool isReversed() const { return reversed; }
    float getPinRadius() const { return pinRadius; }
    int pinsInFlight() const { return inFlight; }
    basalt::CCNode* getCircleNode() const { return circleNode; }
    const std::vector<basalt::CCSprite*>& attachedPins() const { return pins; }
    const std::vector<basalt::CCSprite*>& lines() const { return pinLines; }
    const std::vector<basalt::CCNode*>& waitingPins() const { return queue; }
    basalt::CCLayerColor* getHintLayer() const { return hintLayer; }
    // Seconds between two direction changes; 0 when the direction never
    // changes.
    float reverseInterval() const;

    static const float kPinDistance;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addCircle();
    void addLevelLabel();
    void addFixedPin(float angle);
    void addQueuedPin(int j);
    void resetRun();

    // The level's record, clamped into what the game can play.
    AAInfo checkedLevel(int requested);

    bool gameOverShown = false;
    int level = 0;
    basalt::CCLayerColor* hintLayer = nullptr;
    basalt::CCLayer* circleNode = nullptr;
    std::vector<basalt::CCSprite*> pins;
    std::vector<basalt::CCNode*> queue;
    std::vector<basalt::CCSprite*> pinLines;
    AAInfo levelData{0, 1, 0, 0, 0};
    const AAInfo* levelInfo = &levelData;
    bool cleared = false;
    bool slowed = false;
    bool reversed = false;
    float pinRadius = 25;
    // Pins shot and not yet arrived: the level is decided only when none is
    // left in flight.
    int inFlight = 0;
};
