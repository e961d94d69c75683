#pragma once
// The layer every game and photo test is built on. It owns what each of them
// would otherwise write again: the start of init (the random seed, the
// visible rectangle, its centre, the game id), hearing touches while on
// screen, the count of how often a first-play hint was shown, and the result
// panel at the end of a run. The hint itself and the score labels are drawn
// by the helpers of GameScene.h.

#include <string>

#include "app/base/AppConfig.h"
#include "app/play/GameScene.h"
#include "basalt/layers/CCLayer.h"

namespace basalt {
class CCLabelProtocol;
}  // namespace basalt

class GameLayer : public basalt::CCLayer
{
public:
    // How the layer hears touches while it is on screen: one touch at a
    // time, claimed by ccTouchBegan (targeted), every touch of an event at
    // once (standard), or not at all.
    enum class Touches {
        None,
        Targeted,
        Standard
    };

    // The games start through init with their own arguments; CCLayer's
    // init stays reachable beside them.
    using basalt::CCLayer::init;

    void onEnter() override;
    void onExit() override;

    // A game hears only what it overrides; the rest does nothing.
    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchMoved(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchEnded(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchCancelled(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchesBegan(basalt::CCSet* touches, basalt::CCEvent* event) override;
    void ccTouchesMoved(basalt::CCSet* touches, basalt::CCEvent* event) override;
    void ccTouchesEnded(basalt::CCSet* touches, basalt::CCEvent* event) override;
    void ccTouchesCancelled(basalt::CCSet* touches, basalt::CCEvent* event) override;

    // Whether the hint under the key is still due (shown fewer than limit
    // times); when it is, this showing is counted.
    static bool takeHintTurn(const std::string& key, int limit);

    // The state every run has (read by the tests).
    int gameId = 0;
    basalt::CCPoint visibleOrigin;
    basalt::CCSize visibleSize;
    basalt::CCPoint screenCenter;

protected:
    // A targeted layer is asked at priority 0 (handlers of lower numbers
    // first) and swallows what it claims, unless hearTouches says otherwise.
    explicit GameLayer(Touches touches = Touches::Targeted)
        : m_touches(touches)
    {
    }

    // How the layer hears touches from now on: the kind, and for a targeted
    // layer its priority and whether a touch it claims is kept from the
    // handlers after it. A layer on screen is registered again at once.
    // Only the layer's own registration is ever taken away, so a handler of
    // the screen that comes next (or of the app) is never dropped with it.
    void hearTouches(Touches touches, int priority = 0, bool swallows = true);

    // The start of every game's init: the layer itself, a new random seed,
    // the visible rectangle and its centre, the id. False only when the
    // layer cannot be made.
    bool initGame(int id);

    float visibleLeft() const { return visibleOrigin.x; }
    float visibleRight() const { return visibleOrigin.x + visibleSize.width; }
    float visibleBottom() const { return visibleOrigin.y; }
    float visibleTop() const { return visibleOrigin.y + visibleSize.height; }

    // The result panel of the run over the layer at z, for this game's id.
    GameOverLayer* showRunResult(bool failed, float score, int z = 100);

private:
    void registerTouches();
    void unregisterTouches();

    Touches m_touches;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
};
