#pragma once
// The game-selection menu: the app's title and one button per offered
// game, the button's tag being its game id. It is the bottom of the scene
// stack: games are pushed over it and pop back to it.

#include <map>

#include "basalt/layers/CCLayer.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
class CCScene;
namespace ui {
class TouchGroup;
class Button;
}  // namespace ui
}  // namespace basalt

class GameModeSelect : public basalt::CCLayer
{
public:
    static GameModeSelect* create();
    static basalt::CCScene* scene();
    // The menu layer of the running scene, or null.
    static GameModeSelect* running();

    bool init() override;
    void onEnter() override;

    basalt::ui::Button* addModeButton(int tag, const char* caption, bool alternate, float x, float y);
    void onModeButton(basalt::CCObject* sender, basalt::ui::TouchEventType type);
    void onMessageBoxOk(basalt::CCObject* sender);
    void onMessageBoxCancel(basalt::CCObject* sender);

    // Presses the button of the tag as a touch on it would: a touch begins
    // and ends at its place on the screen. A tag without a button on the
    // menu reaches the listener as a touch on a button of that tag would.
    void pressModeButton(int tag);
    // The button of a tag, or null.
    basalt::ui::Button* buttonWithTag(int tag) const;

private:
    basalt::CCPoint visibleOrigin;
    basalt::CCSize visibleSize;
    basalt::ui::TouchGroup* touchGroup = nullptr;
    basalt::ui::Button* moreGamesButton = nullptr;
    std::map<int, basalt::ui::Button*> m_buttons;
};
