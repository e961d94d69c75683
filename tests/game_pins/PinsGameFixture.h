#pragma once
// Pin-circle and trap-the-cat under the game harness, with a layer whose
// sounds are recorded instead of played.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameOverLayer.h"
#include "app/GameRegistry.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "support/GameHarness.h"

namespace kelmor_test {

// A game layer whose sounds are recorded.
template <class Game>
class Recorded : public Game
{
public:
    std::vector<std::string> sounds;
    int count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& s : sounds) n += s == name;
        return n;
    }

protected:
    void playSound(const char* file) override { sounds.push_back(file); }
};

class GameFixture : public GameTest {
protected:
    // Pushes a scene holding the layer under the id's design resolution, as
    // the menu pushes a game, and runs one frame so that it enters.
    void pushLayer(int gameId, basalt::CCLayer* layer)
    {
        applyGameDesign(gameId);
        basalt::CCScene* scene = basalt::CCScene::create();
        scene->addChild(layer);
        director()->pushScene(scene);
        step(1, 0);
    }
    static basalt::CCLabelTTF* labelOf(basalt::CCNode* node)
    {
        basalt::CCArray* children = node->getChildren();
        if (!children) return nullptr;
        for (unsigned int i = 0; i < children->count(); ++i) {
            if (auto* label = dynamic_cast<basalt::CCLabelTTF*>(children->objectAtIndex(i))) return label;
        }
        return nullptr;
    }
};

}  // namespace kelmor_test
