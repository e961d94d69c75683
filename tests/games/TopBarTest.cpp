// The result panel over a finished run: nothing of the game's top bar (a
// time gauge's frame, the rules and the counter under the top edge) is
// drawn around the panel's title, as the game's score is not. One row per
// game with such a bar; each row ends its game's run its own way.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/base/AppUtils.h"
#include "app/games/cat/HelloWorld_ShenJingMao.h"
#include "app/games/chop/HelloWorld_Timberman.h"
#include "app/games/keypadsum/HelloWorld_YouStupid.h"
#include "app/play/GameOverLayer.h"
#include "app/play/GameScene.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelProtocol.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCTexture2D.h"
#include "extensions/GUI/Label.h"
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

// The same for every game that ends in the panel, ended alike: the panel
// over the run as it stands a second in. No text and no time gauge of the
// game is drawn in the band from just under the panel's title to the top
// edge (the hint over a first run, which the panel never meets, left out).
TEST_F(TopBarTest, NoGameTextOrGaugeIsDrawnAroundThePanelTitleInAnyGame)
{
    const int ids[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                       15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 36};
    CCSprite* gauge = CCSprite::create("gauge.png");
    CCSprite* gaugeFill = CCSprite::create("inside_gauge.png");
    ASSERT_NE(nullptr, gauge);
    ASSERT_NE(nullptr, gaugeFill);
    const CCTexture2D* gaugeTextures[2] = {gauge->getTexture(), gaugeFill->getTexture()};
    for (int id : ids) {
        SCOPED_TRACE(id);
        CCScene* scene = start(id);
        ASSERT_NE(nullptr, scene);
        step(60);
        CCNode* game = static_cast<CCNode*>(scene->getChildren()->objectAtIndex(0));
        GameOverLayer* shown = showResultPanel(game, id, false, 0, 100);
        step(30);
        CCNode* title = findNode([](CCNode* n) {
            auto* label = dynamic_cast<ui::Label*>(n);
            return label && std::string(label->getStringValue()) == localizedString("appname");
        });
        ASSERT_NE(nullptr, title);
        const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
        const CCPoint origin = CCDirector::sharedDirector()->getVisibleOrigin();
        const float bottom = worldBox(title).getMinY() - 20;
        const CCRect band(origin.x, bottom, visible.width, origin.y + visible.height - bottom);
        std::vector<CCNode*> parts;
        std::function<void(CCNode*)> collect = [&](CCNode* node) {
            CCArray* children = node->getChildren();
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
                const bool hint = node == game && child->getZOrder() == 20 && dynamic_cast<CCLayer*>(child);
                if (child == shown || hint || !child->isVisible()) continue;
                auto* sprite = dynamic_cast<CCSprite*>(child);
                const bool isGauge = sprite && (sprite->getTexture() == gaugeTextures[0] ||
                                                sprite->getTexture() == gaugeTextures[1]);
                const bool text = dynamic_cast<CCLabelProtocol*>(child) != nullptr;
                if ((isGauge || text) && worldBox(child).intersectsRect(band)) parts.push_back(child);
                collect(child);
            }
        };
        collect(game);
        for (CCNode* part : parts) {
            const CCRect box = worldBox(part);
            auto* label = dynamic_cast<CCLabelProtocol*>(part);
            EXPECT_EQ(0, pixelsDrawnBy(part))
                << (label ? label->getString() : "a gauge") << " at " << box.origin.x << ", " << box.origin.y;
        }
        leave();
    }
}

}  // namespace
