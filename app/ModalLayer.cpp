/*
 * Gives boxes shown over a scene their touch blocking, their host scene and their common look.
 * Subclasses ask sceneToShowOver for a scene first, then lay out their parts around the centre
 * that addBackdropAndFrame returns.
 */
#include "app/ModalLayer.h"

#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/base/CCCommon.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;
using namespace basalt::extension;

void ModalLayer::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kCCMenuHandlerPriority, true);
}

bool ModalLayer::ccTouchBegan(CCTouch*, CCEvent*)
{
    // Swallowing applies only to claimed touches; returning false would let the touch go on to the
    // layers below.
    return true;
}

void ModalLayer::ccTouchMoved(CCTouch*, CCEvent*) {}

void ModalLayer::ccTouchEnded(CCTouch*, CCEvent*) {}

CCScene* ModalLayer::sceneToShowOver(const char* what)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene) CCLog("%s refused: no scene is running", what);
    return scene;
}

CCPoint ModalLayer::addBackdropAndFrame(const CCSize& frameSize)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCPoint origin = director->getVisibleOrigin();
    CCSize size = director->getVisibleSize();
    // The origin counts too: origin (0, 60) with size 640 x 840 gives (320, 480).
    CCPoint c(origin.x + size.width / 2, origin.y + size.height / 2);
    CCScale9Sprite* backdrop = CCScale9Sprite::create("black.png");
    if (backdrop) {
        backdrop->setPreferredSize(CCSize(2000, 2000));
        backdrop->setOpacity(125);
        backdrop->setPosition(c);
        // Added before the frame, so that it is drawn beneath it.
        addChild(backdrop);
    }
    CCScale9Sprite* frame = CCScale9Sprite::create("kuang.png");
    if (frame) {
        frame->setPreferredSize(frameSize);
        frame->setPosition(c);
        addChild(frame);
    }
    return c;
}
