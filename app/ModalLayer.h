#pragma once
// A layer shown over the running scene that takes every touch, so nothing
// below it reacts: it claims each touch at the menus' priority and
// swallows it. Its own menus register after it at the same priority and
// therefore get the touches first.

#include "basalt/base/CCGeometry.h"
#include "basalt/layers/CCLayer.h"

namespace basalt {
class CCScene;
}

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
