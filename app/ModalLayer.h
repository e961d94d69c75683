#pragma once
// A layer shown over the running scene that takes every touch, so nothing
// below it reacts: it claims each touch at the menus' priority and
// swallows it. Its own menus register after it at the same priority and
// therefore get the touches first.

#include "basalt/base/CCGeometry.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/menus/CCMenuItem.h"

namespace basalt {
class CCLabelTTF;
class CCScene;
}  // namespace basalt

// The menus' design: 640 x 960, no border. The result panel and the boxes
// are laid out in its points.
const float kMenuDesignWidth = 640;
const float kMenuDesignHeight = 960;

// How many points of the design now in use one point of the menus' design
// spans on the screen: 1 under the menus' design. A panel or box scaled by
// it looks on screen as it does over the menus, whatever design the game
// behind it keeps.
float menuPointScale();

// Fits a label's text in the room (points, centred where the label is): a
// line that is too wide is wrapped at the room's width, and a text still
// too tall is shrunk, so that no text of a box runs past its frame.
void fitTextInRoom(basalt::CCLabelTTF* label, const basalt::CCSize& room);

// A box's button: its caption in black bold 35, fitted in the room, calling
// the handler when pressed. Null when the caption cannot be made.
basalt::CCMenuItemLabel* makeBoxButton(const char* caption, const basalt::CCSize& room, basalt::CCObject* target,
                                       basalt::SEL_MenuHandler handler);

class ModalLayer : public basalt::CCLayer
{
public:
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchMoved(basalt::CCTouch* touch, basalt::CCEvent* event) override;
    void ccTouchEnded(basalt::CCTouch* touch, basalt::CCEvent* event) override;

protected:
    // The scene to show over, or null (with one line naming what was
    // refused) when none runs.
    static basalt::CCScene* sceneToShowOver(const char* what);
    // The dimmed backdrop over the whole view and the box's frame of the
    // given size, both centred on the visible area; returns that centre.
    basalt::CCPoint addBackdropAndFrame(const basalt::CCSize& frameSize);
};
