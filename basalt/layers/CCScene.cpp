/*
 * Builds a scene node sized to the current stage's window; create() hands it back autoreleased, or
 * deletes it and returns null when init() finds no stage.
 */
#include "basalt/layers/CCScene.h"

#include "basalt/stage/CCStage.h"

namespace basalt {

CCScene::CCScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() {}

bool CCScene::init()
{
    CCStage* stage = CCStage::current();
    if (!stage) {
        return false;
    }
    setContentSize(stage->getWinSize());
    return true;
}

CCScene* CCScene::create()
{
    CCScene* pRet = new CCScene();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

}  // namespace basalt
