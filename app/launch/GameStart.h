#pragma once
// The splash: a large countdown over the background; three seconds after
// it starts it replaces itself with the game-selection menu.

#include "basalt/layers/CCLayer.h"

namespace basalt {
class CCScene;
namespace ui {
class TouchGroup;
class Label;
}  // namespace ui
}  // namespace basalt

class GameStart : public basalt::CCLayer
{
public:
    static GameStart* create();
    static basalt::CCScene* scene();

    bool init() override;
    void onEnter() override;
    void tick(float dt);

    int countdown() const { return m_countdown; }

private:
    basalt::CCPoint visibleOrigin;
    basalt::CCSize visibleSize;
    basalt::ui::TouchGroup* touchGroup = nullptr;
    int m_countdown = 0;
    basalt::ui::Label* countdownLabel = nullptr;
};
