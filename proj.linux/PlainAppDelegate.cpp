/*
 * Starts the engine with a single scene holding one plain colour layer, and stops or restarts the
 * director's animation as the app changes between background and foreground. The view is attached
 * to the director before the scene runs.
 */
#include "PlainAppDelegate.h"

#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/CCEGLView.h"

using namespace basalt;

bool PlainAppDelegate::applicationDidFinishLaunching() {
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(640, 960, kResolutionNoBorder);
    director->setAnimationInterval(1.0 / 60);

    CCScene* scene = CCScene::create();
    if (!scene) {
        return false;
    }
    CCLayerColor* background = CCLayerColor::create(ccc4(28, 33, 46, 255));
    // The background is optional: without it the scene still runs, whereas a missing scene fails
    // the launch.
    if (background) {
        scene->addChild(background);
    }
    director->runWithScene(scene);
    return true;
}

void PlainAppDelegate::applicationDidEnterBackground() {
    CCDirector::sharedDirector()->stopAnimation();
}

void PlainAppDelegate::applicationWillEnterForeground() {
    CCDirector::sharedDirector()->startAnimation();
}
