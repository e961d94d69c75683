#pragma once
// The app launched on the test clock, with a game layer of the test's own
// making pushed over the menu under the game's design resolution. The
// layer's sounds are recorded instead of played.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/GameOverLayer.h"
#include "app/GameRegistry.h"
#include "basalt/base/CCArray.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"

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

class GameFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        frame();
        gameOverCount = 0;
    }
    // Pushes a scene holding the layer and runs one frame so it enters.
    void pushLayer(int gameId, basalt::CCLayer* layer)
    {
        applyGameDesign(gameId);
        basalt::CCScene* scene = basalt::CCScene::create();
        scene->addChild(layer);
        director->pushScene(scene);
        frame(0);
    }
    // Fixed steps of 1/60 s for the given time.
    void run(double seconds)
    {
        int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) frame();
    }
    static GameOverLayer* panelOf(basalt::CCNode* layer)
    {
        basalt::CCArray* children = layer->getChildren();
        if (!children) return nullptr;
        for (unsigned int i = 0; i < children->count(); ++i) {
            if (auto* panel = dynamic_cast<GameOverLayer*>(children->objectAtIndex(i))) return panel;
        }
        return nullptr;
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
