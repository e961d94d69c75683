#pragma once
// A layer shown over the running scene that takes every touch, so nothing
// below it reacts: it claims each touch at the menus' priority and
// swallows it. Its own menus register after it at the same priority and
// therefore get the touches first.

#include <string>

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

// Whether a text whose unwrapped size (dimensions zero) is measured shows:
// a line too long for any texture shows nothing and must be wrapped.
bool showsOnOneLine(const basalt::CCSize& oneLine, const char* text);

// Fits a label's text in the room (points, centred where the label is): a
// line that is too wide is wrapped at the room's width, and a text still
// too tall is shrunk, so that no text of a box runs past its frame.
void fitTextInRoom(basalt::CCLabelTTF* label, const basalt::CCSize& room);
// The same for a text the label is to show, whose unwrapped layout is known
// already (its size and whether it shows, as showsOnOneLine says): the
// label takes the text once its layout is chosen, so that it draws it once.
void fitTextInRoom(basalt::CCLabelTTF* label, const std::string& text, const basalt::CCSize& room,
                   const basalt::CCSize& oneLineSize, bool oneLine);

// A box's button: the part of the box drawn as one (the area, in its
// menu's points, between the frame's edges, the divider over the buttons
// and the upright lines between them), which calls the handler when pressed
// anywhere on it, and its caption in black bold 35, fitted in the room and
// centred at the given point of the menu. Null when the caption cannot be
// made.
basalt::CCMenuItemLabel* makeBoxButton(const char* caption, const basalt::CCSize& room,
                                       const basalt::CCPoint& captionAt, const basalt::CCRect& area,
                                       basalt::CCObject* target, basalt::SEL_MenuHandler handler);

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
    // A new Box made by its init(args..., tag) and added over the running
    // scene at z 200 under the tag; null (with one line naming what) when
    // no scene runs.
    template <class Box, class... Args> static Box* showOverScene(const char* what, int tag, Args... args)
    {
        basalt::CCScene* scene = sceneToShowOver(what);
        if (!scene) return nullptr;
        Box* box = new Box();
        box->init(args..., tag);
        box->autorelease();
        addOverScene(scene, box, tag);
        return box;
    }

private:
    static void addOverScene(basalt::CCScene* scene, ModalLayer* box, int tag);

protected:
    // The dimmed backdrop over the whole view and the box's frame of the
    // given size, both centred on the visible area; returns that centre.
    basalt::CCPoint addBackdropAndFrame(const basalt::CCSize& frameSize);
};
