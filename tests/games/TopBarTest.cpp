// The result panel over a finished run: nothing of the game's top bar (a
// time gauge's frame, the rules and the counter under the top edge) is
// drawn around the panel's title, as the game's score is not. One row per
// game with such a bar; each row ends its game's run its own way.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppUtils.h"
#include "app/games/cat/HelloWorld_ShenJingMao.h"
#include "app/games/chop/HelloWorld_Timberman.h"
#include "app/games/keypadsum/HelloWorld_YouStupid.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/sprites/CCSprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

class TopBarTest : public GameTest
{
};

TEST_F(TopBarTest, NoPartOfTheTopBarIsDrawnWhileThePanelIsUp)
{
    struct Row
    {
        int id;
        // Starts the game, ends its run and gives the parts of its bar.
        std::function<std::vector<CCNode*>(TopBarTest&)> play;
    };
    const Row rows[] = {
        {8,
         [](TopBarTest& t) {
             auto* game = t.start<HelloWorld_Timberman>(8);
             if (!game || !game->gaugeBar) return std::vector<CCNode*>{};
             game->die();
             return std::vector<CCNode*>{game->gaugeBar->getParent()};
         }},
        {20,
         [](TopBarTest& t) {
             auto* game = t.start<HelloWorld_YouStupid>(20);
             if (!game || !game->getGaugeFill()) return std::vector<CCNode*>{};
             game->die();
             return std::vector<CCNode*>{game->getGaugeFill()->getParent()};
         }},
        {22,
         [](TopBarTest& t) {
             auto* game = t.start<HelloWorld_ShenJingMao>(22);
             if (!game) return std::vector<CCNode*>{};
             CCNode* rules = t.findNode([](CCNode* n) {
                 auto* label = dynamic_cast<CCLabelTTF*>(n);
                 return label && std::string(label->getString()) == localizedString("shenjingmao_desc");
             });
             game->showGameOver(1);
             return std::vector<CCNode*>{rules, game->getStepsLabel()};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const std::vector<CCNode*> bar = row.play(*this);
        ASSERT_FALSE(bar.empty());
        ASSERT_TRUE(stepUntil([this] { return panel() != nullptr; }, 600));
        step(30);
        for (CCNode* part : bar) {
            ASSERT_NE(nullptr, part);
            EXPECT_EQ(0, pixelsDrawnBy(part))
                << "a part at " << worldBox(part).origin.x << ", " << worldBox(part).origin.y;
        }
        leave();
    }
}

}  // namespace
