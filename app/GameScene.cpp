#include "app/GameScene.h"

#include <cstdio>

#include "app/AppUtils.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelProtocol.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/sprites/CCSprite.h"

using namespace basalt;

CCLayerColor* addHintLayer(CCNode* gameLayer, const char* textKey, const CCPoint& at, float width)
{
    if (!gameLayer) return nullptr;
    CCLayerColor* hint = CCLayerColor::create(ccc4(0, 0, 0, 200));
    if (!hint) return nullptr;
    hint->setPosition(CCPoint(0, 0));
    CCLabelTTF* line = CCLabelTTF::create(localizedString(textKey), "Arial", 35);
    if (line) {
        line->setColor(ccc3(255, 0, 0));
        line->setPosition(at);
        fitToWidth(line, width - 20);
        hint->addChild(line);
    }
    gameLayer->addChild(hint, 20);
    return hint;
}

CCLabelAtlas* makeDigitScoreLabel()
{
    return CCLabelAtlas::create("0", "num-hd.png", 58, 65, '0');
}

CCLabelBMFont* makeStageScoreLabel()
{
    CCLabelBMFont* label = CCLabelBMFont::create("0", "stagelabel.fnt");
    if (label) label->setScale(0.5f);
    return label;
}

CCSprite* addTimeGauge(CCNode* gameLayer, const CCPoint& at, const CCPoint& anchor, int z)
{
    if (!gameLayer) return nullptr;
    CCSprite* frame = CCSprite::create("gauge.png");
    if (!frame) return nullptr;
    frame->setAnchorPoint(anchor);
    frame->setPosition(at);
    gameLayer->addChild(frame, z);
    CCSprite* fill = CCSprite::create("inside_gauge.png");
    if (!fill) return nullptr;
    fill->setFlipX(true);
    fill->setAnchorPoint(CCPoint(0, 0));
    fill->setPosition(CCPoint(20, 20));
    fill->setScaleX(0.5f);
    frame->addChild(fill);
    return fill;
}

std::string numberText(int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return text;
}

void showNumber(CCLabelProtocol* label, int value)
{
    if (!label) return;
    label->setString(numberText(value).c_str());
}

CCParticleSystemQuad* addRedExplosion(CCNode* gameLayer, int z)
{
    CCParticleSystemQuad* explosion = addStoppedBurst(gameLayer, "particle-car-red-explode.plist", z,
                                                      ccc4f(1, 0, 0, 1));
    if (explosion) explosion->setScale(0.5f);
    return explosion;
}
