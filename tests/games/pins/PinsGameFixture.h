#pragma once
// Pin-circle and trap-the-cat under the game harness.

#include <gtest/gtest.h>

#include <vector>

#include "app/base/GameData.h"
#include "app/play/GameOverLayer.h"
#include "app/base/GameRegistry.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "support/GameHarness.h"
#include "support/RecordedSounds.h"

namespace kelmor_test {

// The pin-circle's level table replaced by these levels (each harness
// loads the app's own table again).
inline void setLevels(const std::vector<AAInfo>& levels)
{
    for (AAInfo* info : aaLevels) delete info;
    aaLevels.clear();
    for (const AAInfo& info : levels) aaLevels.push_back(new AAInfo(info));
}

class GameFixture : public GameTest
{
protected:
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
