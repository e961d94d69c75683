// The stage is how nodes, textures, shaders and touch reach the director
// without naming it. What can go wrong is its lifetime: a node made while
// no director exists, and a stage that still points at a director that has
// gone.

#include <gtest/gtest.h>

#include "basalt/actions/CCMoveBy.h"
#include "basalt/actions/CCActionManager.h"
#include "basalt/director/CCDirector.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/stage/CCStage.h"

using namespace basalt;

namespace {

// Counts its own updates.
class CountingNode : public CCNode
{
public:
    int updates = 0;
    void update(float) override { ++updates; }
};

// Ends the shared director the way the app does: the next tick purges it.
void endSharedDirector()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->end();
    director->mainLoop();
}

}  // namespace

// A node made while no director exists makes the shared one, as before the
// stage, and its updates and actions run with that director's services; so
// does a node made after the director was purged, through the new director
// rather than the gone one.
TEST(StageTest, NodeMadeWithoutDirectorRunsWithTheOneItMakes)
{
    struct Round
    {
        const char* title;
        bool endFirst;
    } rounds[] = {{"as the program starts, with no director", false}, {"after the director was purged", true}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.title);
        if (round.endFirst) {
            endSharedDirector();
        }

        CountingNode* node = new CountingNode();
        CCDirector* director = CCDirector::sharedDirector();
        EXPECT_EQ(CCStage::current(), static_cast<CCStage*>(director));
        EXPECT_EQ(node->getScheduler(), director->getScheduler());

        node->onEnter();
        node->scheduleUpdate();
        node->runAction(CCMoveBy::create(1.0f, CCPoint(10, 0)));
        // An interval action counts its first tick as its start.
        director->getScheduler()->update(0.5f);
        director->getScheduler()->update(0.5f);
        EXPECT_EQ(node->updates, 2);
        EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f) << "the action ran with the director's action manager";

        node->onExit();
        node->cleanup();
        node->release();
    }
    endSharedDirector();
}

// The stage answers with the shared director's own values, read when asked:
// a change on the director shows at once.
TEST(StageTest, ReadsTheSharedDirectorsCurrentValues)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCStage* stage = CCStage::current();
    struct Case
    {
        float scale;
        ccDirectorProjection projection;
    } cases[] = {{1.0f, kCCDirectorProjection2D}, {2.0f, kCCDirectorProjection3D}};
    for (const Case& c : cases) {
        director->setContentScaleFactor(c.scale);
        stage->setProjection(c.projection);
        EXPECT_FLOAT_EQ(stage->getContentScaleFactor(), c.scale);
        EXPECT_EQ(director->getProjection(), c.projection) << "set through the stage";
        EXPECT_TRUE(stage->getWinSizeInPixels().equals(director->getWinSizeInPixels()));
    }
    EXPECT_EQ(stage->getTouchDispatcher(), director->getTouchDispatcher());
    EXPECT_EQ(stage->getKeypadDispatcher(), director->getKeypadDispatcher());
    director->setContentScaleFactor(1.0f);
    endSharedDirector();
}
