#pragma once
// The result panel every arcade game shows at the end of a run: the score
// (or a fail text) and the running total, retry, back and rate buttons, a
// redeem button in Chinese, maybe a recommended app, and the periodic rate
// prompt, share hint and interstitial.

#include "basalt/layers/CCLayer.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
namespace ui {
class Button;
class TouchGroup;
}  // namespace ui
}  // namespace basalt

// Game overs since launch (not stored).
extern int gameOverCount;

// Whether an event with the period fires at the count: count is a multiple
// of |period|; a period of 0 never fires.
bool periodFires(int count, int period);

class GameOverLayer : public basalt::CCLayerColor
{
public:
    GameOverLayer();

    virtual bool initWithResult(int gameId, bool failed, float score);
    void onEnter() override;

    // Adds the score to the running total "vorkeshkey" (ids 22 and 27 keep
    // the lowest score instead) and returns the value to show.
    float updateTotal(float score);

    void onButton(basalt::CCObject* sender, basalt::ui::TouchEventType type);
    void onMessageBoxOk(basalt::CCObject* sender);
    void onMessageBoxCancel(basalt::CCObject* sender);

    int getGameId() const { return gameId; }
    // What the run reported: the failed flag and the score as given.
    bool isFailed() const { return failed; }
    float getReportedScore() const { return reportedScore; }
    // A button of the panel by tag (1 back, 3 rate, 4 retry, 5 redeem,
    // 100/101 recommended app), or null.
    basalt::ui::Button* buttonWithTag(int tag) const;

private:
    // The steps of initWithResult, in the order the panel is built: the
    // dark backdrop and the board in the menus' points (returned); the title
    // and the score frame (returns the frame's y); the run's lines over the
    // frame (fail, or the score and the total); the rate, retry, back and
    // redeem buttons; the recommended app when one is due; the rate prompt
    // or the share hint when one is due.
    basalt::CCNode* addBoard();
    float addTitleAndFrame(basalt::ui::TouchGroup* frameGroup);
    void addRunLines(float frameY, float runScore);
    void addButtons();
    void addRecommendedApp();
    void promptRateOrShare();
    float panelCentreX() const { return visibleOrigin.x + visibleSize.width / 2; }
    float panelTop() const { return visibleOrigin.y + visibleSize.height; }

    basalt::ui::Button* addButton(const char* image, int tag, const basalt::CCPoint& at);
    void retry();
    // The menus' design (640 x 960, no border), set as the panel's retry or
    // back leaves the game: the panel itself never changes the design the
    // game behind it is drawn in.
    static void leaveForMenusDesign();

    // The visible area in the panel's own points.
    basalt::CCPoint visibleOrigin;
    basalt::CCSize visibleSize;
    int gameId = 0;
    bool failed = false;
    int score = 0;
    float reportedScore = 0;
    basalt::ui::TouchGroup* touchGroup = nullptr;
};
