#pragma once
// The two-phase factories of the app's screens: new, the virtual init,
// autorelease (a failed init deletes the object and gives null), and a
// scene holding one such layer.

#include "basalt/layers/CCScene.h"

template <typename T> T* createLayer()
{
    T* layer = new T();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

template <typename T> basalt::CCScene* sceneWithLayer()
{
    basalt::CCScene* scene = basalt::CCScene::create();
    T* layer = T::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}
