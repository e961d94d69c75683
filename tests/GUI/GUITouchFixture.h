#pragma once
// Widgets in a running scene under a touch group, touched through the
// platform view with synthetic touches, on a settable clock: each frame()
// is one display tick of a fixed step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/support/CCPointExtension.h"
#include "director/DirectorFixture.h"
#include "extensions/GUI/TouchGroup.h"
#include "extensions/GUI/Widget.h"
#include "support/SyntheticTouch.h"
#include "touch/UnderneathLayer.h"

namespace basalt {
namespace test {

// One display tick.
const float kStep = 1.0f / 60;
// Touches pass through the platform view's pixel conversion, which is off
// by a fraction of a point in this window.
const float kTouchSlack = 1.5f;

// Records "<name>:<event>" for every listener event.
class Recorder : public CCObject
{
public:
    void onTouch(CCObject* sender, ui::TouchEventType type)
    {
        static const char* kNames[] = {"began", "moved", "ended", "canceled"};
        events.push_back(std::string(static_cast<ui::Widget*>(sender)->getName()) + ":" + kNames[type]);
    }
    std::vector<std::string> events;
};

class TouchGroupTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        recorder = new Recorder();
        touches.reset(new SyntheticTouches(view));
        root = CCScene::create();
        below = Underneath::make();
        root->addChild(below);
        group = ui::TouchGroup::create();
        root->addChild(group);
        director->runWithScene(root);
        tick();
    }
    void TearDown() override
    {
        touches.reset();
        recorder->release();
        DirectorTest::TearDown();
    }
    // GL coordinates in, view coordinates (top-left origin) out.
    void begin(CCPoint p, int id = 0) { touches->begin(id, p.x, 960 - p.y); }
    void move(CCPoint p, int id = 0) { touches->move(id, p.x, 960 - p.y); }
    void end(CCPoint p, int id = 0) { touches->end(id, p.x, 960 - p.y); }
    void cancel(CCPoint p, int id = 0) { touches->cancel(id, p.x, 960 - p.y); }
    void run(const std::vector<std::pair<char, CCPoint>>& steps)
    {
        for (const auto& s : steps) {
            switch (s.first) {
            case 'b': begin(s.second); break;
            case 'm': move(s.second); break;
            case 'e': end(s.second); break;
            case 'c': cancel(s.second); break;
            }
        }
    }

    Recorder* recorder = nullptr;
    std::unique_ptr<SyntheticTouches> touches;
    CCScene* root = nullptr;
    Underneath* below = nullptr;
    ui::TouchGroup* group = nullptr;
};

}  // namespace test
}  // namespace basalt
