/*
 * Holds the common ground of the game and photo test screens: setup of the visible area, touch
 * registration tied to being on screen, hint counting and the result panel. A subclass calls
 * initGame first, since the geometry and the game id are set there. From then on onEnter and
 * onExit add and remove the touch delegate according to the stored touch settings, which
 * hearTouches may change at any moment.
 */
#include "app/play/GameLayer.h"

#include "app/base/AppConfig.h"
#include "app/base/GameRandom.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;

bool GameLayer::initGame(int id)
{
    if (!CCLayer::init()) return false;
    seedGameRandom();
    gameId = id;
    CCDirector* director = CCDirector::sharedDirector();
    visibleOrigin = director->getVisibleOrigin();
    visibleSize = director->getVisibleSize();
    // The visible area need not start at zero: an origin y of 50 and a height of 960 put the
    // centre at 530, not 480.
    screenCenter = CCPoint(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
    return true;
}

void GameLayer::onEnter()
{
    CCLayer::onEnter();
    registerTouches();
}

void GameLayer::onExit()
{
    unregisterTouches();
    CCLayer::onExit();
}

void GameLayer::hearTouches(Touches touches, int priority, bool swallows)
{
    // The old registration goes before the fields change, because unregisterTouches decides by
    // m_touches: with None stored first, the delegate would stay in the dispatcher. Off screen
    // only the fields change, and onEnter registers with them later.
    if (isRunning()) unregisterTouches();
    m_touches = touches;
    m_touchPriority = priority;
    m_swallowsTouches = swallows;
    if (isRunning()) registerTouches();
}

void GameLayer::registerTouches()
{
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    if (m_touches == Touches::Targeted) touches->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    if (m_touches == Touches::Standard) touches->addStandardDelegate(this, m_touchPriority);
}

void GameLayer::unregisterTouches()
{
    if (m_touches != Touches::None) CCDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

// Declining the touch means a targeted layer that doesn't override this gets no moved or ended
// call for it.
bool GameLayer::ccTouchBegan(CCTouch*, CCEvent*)
{
    return false;
}

void GameLayer::ccTouchMoved(CCTouch*, CCEvent*) {}

void GameLayer::ccTouchEnded(CCTouch*, CCEvent*) {}

void GameLayer::ccTouchCancelled(CCTouch*, CCEvent*) {}

void GameLayer::ccTouchesBegan(CCSet*, CCEvent*) {}

void GameLayer::ccTouchesMoved(CCSet*, CCEvent*) {}

void GameLayer::ccTouchesEnded(CCSet*, CCEvent*) {}

void GameLayer::ccTouchesCancelled(CCSet*, CCEvent*) {}

// With a limit of 2, stored counts of 0 and 1 return true and become 1 and 2; from 2 on the answer
// is false and nothing is written. Asking uses up a turn, so ask only when the hint will be shown.
bool GameLayer::takeHintTurn(const std::string& key, int limit)
{
    CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
    int shown = defaults->getIntegerForKey(key.c_str());
    if (shown >= limit) return false;
    defaults->setIntegerForKey(key.c_str(), shown + 1);
    return true;
}

GameOverLayer* GameLayer::showRunResult(bool failed, float score, int z)
{
    return showResultPanel(this, gameId, failed, score, z);
}
