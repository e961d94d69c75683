#include "app/ModalLayer.h"

#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/platform/CCCommon.h"
#include "basalt/touch/CCTouchDispatcher.h"

using namespace basalt;

void ModalLayer::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kCCMenuHandlerPriority, true);
}

bool ModalLayer::ccTouchBegan(CCTouch*, CCEvent*)
{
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
