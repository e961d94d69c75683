#pragma once
// What every game does to start and to end a run: its scene built around a
// new layer initialised with the game id, and the result panel added over
// the layer.

#include "app/GameOverLayer.h"
#include "basalt/layers/CCScene.h"

// A new scene holding a new, autoreleased game layer, initialised by the
// layer's own init with the id; the layer is added whatever init returned.
template <class GameLayer>
basalt::CCScene* makeGameScene(int gameId)
{
    basalt::CCScene* scene = basalt::CCScene::create();
    GameLayer* layer = new GameLayer();
    layer->autorelease();
    layer->init(gameId);
    scene->addChild(layer);
    return scene;
}

// Adds the result panel of a run to the game layer at z.
inline void showResultPanel(basalt::CCNode* gameLayer, int gameId, bool failed, float score, int z)
{
    GameOverLayer* panel = new GameOverLayer();
    panel->autorelease();
    panel->initWithResult(gameId, failed, score);
    gameLayer->addChild(panel, z);
}

namespace basalt {
class CCParticleSystemQuad;
}

// Shrinks a line of text that is wider than the room to fit it, rather than
// letting a long translation run off both edges of the screen.
void fitToWidth(basalt::CCNode* label, float room);

// Plays a sound effect of the game.
void playGameEffect(const char* name);

// The red explosion a crash shows, added to the game layer at z, stopped
// until a hit moves it there and restarts it. Null when it cannot be made.
basalt::CCParticleSystemQuad* addRedExplosion(basalt::CCNode* gameLayer, int z);
