// The manager that runs a node's actions, reached through the node as a
// game reaches it: typed as the director types its own, handed to a node
// class of the game's that takes it over, and paused, resumed and emptied
// while the director's frames move the clock.

#include <gtest/gtest.h>

#include <functional>

#include "basalt/basalt.h"
#include "DirectorFixture.h"

using namespace basalt;

namespace {

// A game's node that takes over how it is handed a manager, and empties the
// manager from its own code.
class ManagedNode : public CCNode
{
public:
    static ManagedNode* create()
    {
        ManagedNode* node = new ManagedNode();
        node->init();
        node->autorelease();
        return node;
    }
    void setActionManager(CCActionManager* actionManager) override
    {
        ++managersHanded;
        CCNode::setActionManager(actionManager);
    }
    // Ends every action the node's manager runs, every target's.
    void endEveryAction() { m_pActionManager->removeAllActions(); }

    int managersHanded = 0;
};

class NodeActionManagerTest : public test::DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        stage = CCScene::create();
        director->runWithScene(stage);
        tick();
    }
    // A node of the running scene, on a manager of the test's own (so that
    // emptying it leaves the director's alone), walking right 10 points a
    // second for a minute.
    ManagedNode* walker(CCActionManager* manager)
    {
        ManagedNode* node = ManagedNode::create();
        CCNode* asEngineSeesIt = node;
        asEngineSeesIt->setActionManager(manager);
        stage->addChild(node);
        node->runAction(CCMoveBy::create(60, ccp(600, 0)));
        return node;
    }
    // Whether each node moved during one tenth of a second.
    std::vector<bool> movedInATick(const std::vector<CCNode*>& nodes)
    {
        std::vector<float> before;
        for (CCNode* node : nodes) before.push_back(node->getPositionX());
        tick(0.1);
        std::vector<bool> moved;
        for (size_t i = 0; i < nodes.size(); ++i) moved.push_back(nodes[i]->getPositionX() != before[i]);
        return moved;
    }

    CCScene* stage = nullptr;
};

TEST_F(NodeActionManagerTest, ANodesManagerIsTheDirectorsOwnClass)
{
    CCNode* node = CCNode::create();
    CCActionManager* manager = node->getActionManager();
    EXPECT_EQ(manager, director->getActionManager());

    // The director's manager runs the node's actions with every other node's.
    stage->addChild(node);
    node->runAction(CCMoveBy::create(1, ccp(10, 0)));
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
    tick();  // an interval action's first frame starts its time
    EXPECT_EQ(movedInATick({node}), std::vector<bool>{true});
}

TEST_F(NodeActionManagerTest, AManagerHandedThroughTheNodeIsPausedResumedAndEmptied)
{
    typedef std::function<void(ManagedNode*)> Emptying;
    struct Way
    {
        const char* name;
        Emptying empty;
    };
    const Way ways[] = {
        {"through the node's getter", [](ManagedNode* node) { node->getActionManager()->removeAllActions(); }},
        {"from the node's own class", [](ManagedNode* node) { node->endEveryAction(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CCActionManager* manager = new CCActionManager();
        director->getScheduler()->scheduleUpdateForTarget(manager, kCCPrioritySystem, false);
        ManagedNode* a = walker(manager);
        ManagedNode* b = walker(manager);
        CCNode* onTheDirectors = CCNode::create();
        stage->addChild(onTheDirectors);
        onTheDirectors->runAction(CCMoveBy::create(60, ccp(600, 0)));

        // Handed in through the engine's own entry, the node's class took it.
        EXPECT_EQ(a->managersHanded, 1);
        EXPECT_EQ(a->getActionManager(), manager);
        EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 1u);
        const std::vector<CCNode*> nodes = {a, b, onTheDirectors};
        tick();  // an interval action's first frame starts its time
        EXPECT_EQ(movedInATick(nodes), (std::vector<bool>{true, true, true}));

        a->getActionManager()->pauseTarget(a);
        EXPECT_EQ(movedInATick(nodes), (std::vector<bool>{false, true, true}));
        EXPECT_EQ(a->numberOfRunningActions(), 1u) << "a paused action is kept";

        a->getActionManager()->resumeTarget(a);
        EXPECT_EQ(movedInATick(nodes), (std::vector<bool>{true, true, true}));

        way.empty(a);
        EXPECT_EQ(a->numberOfRunningActions(), 0u);
        EXPECT_EQ(b->numberOfRunningActions(), 0u);
        EXPECT_EQ(onTheDirectors->numberOfRunningActions(), 1u);
        EXPECT_EQ(movedInATick(nodes), (std::vector<bool>{false, false, true}));

        stage->removeAllChildrenWithCleanup(true);
        director->getScheduler()->unscheduleUpdateForTarget(manager);
        manager->release();
    }
}

}  // namespace
