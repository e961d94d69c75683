#include "app/GameScene.h"

#include "audio/SimpleAudioEngine.h"
#include "basalt/particles/CCParticleSystemQuad.h"

using namespace basalt;

void fitToWidth(CCNode* label, float room)
{
    float width = label ? label->getContentSize().width : 0;
    if (width > room && room > 0) label->setScale(room / width);
}

void playGameEffect(const char* name)
{
    BasaltAudio::SimpleAudioEngine::sharedEngine()->playEffect(name);
}

CCParticleSystemQuad* addRedExplosion(CCNode* gameLayer, int z)
{
    CCParticleSystemQuad* explosion = CCParticleSystemQuad::create("particle-car-red-explode.plist");
    if (!explosion) return nullptr;
    explosion->stopSystem();
    explosion->setStartColor(ccc4f(1, 0, 0, 1));
    explosion->setEndColor(ccc4f(1, 0, 0, 1));
    explosion->setBlendAdditive(false);
    explosion->setScale(0.5f);
    gameLayer->addChild(explosion, z);
    return explosion;
}
