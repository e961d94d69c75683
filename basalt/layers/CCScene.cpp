#include "basalt/layers/CCScene.h"

#include "basalt/director/CCDirector.h"

namespace basalt {

CCScene::CCScene()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCScene::~CCScene() {}

bool CCScene::init()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    if (!pDirector) {
        return false;
    }
    setContentSize(pDirector->getWinSize());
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
