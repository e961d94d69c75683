#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"

using namespace basalt;

namespace {

// Records draws and life-cycle calls, by name, into a shared log.
class LoggingNode : public CCNode
{
public:
    LoggingNode(const std::string& name, std::vector<std::string>* log)
        : m_name(name)
        , m_log(log)
    {
    }

    void draw() override
    {
        m_log->push_back(m_name);
        if (onDraw) {
            onDraw(this);
        }
    }
    void onEnter() override
    {
        m_log->push_back("enter " + m_name);
        CCNode::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        m_log->push_back("finish " + m_name);
        CCNode::onEnterTransitionDidFinish();
    }
    // Logged after the children, where the node's own notification goes.
    void onExitTransitionDidStart() override
    {
        CCNode::onExitTransitionDidStart();
        m_log->push_back("start-exit " + m_name);
    }
    void onExit() override
    {
        m_log->push_back("exit " + m_name);
        CCNode::onExit();
    }
    void cleanup() override
    {
        m_log->push_back("cleanup " + m_name);
        CCNode::cleanup();
    }

    void (*onDraw)(LoggingNode*) = nullptr;
    CCNode* victim = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class NodeChildrenTest : public ::testing::Test
{
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override
    {
        for (CCNode* node : m_owned) node->release();
        CCPoolManager::sharedPoolManager()->pop();
    }

    LoggingNode* make(const std::string& name)
    {
        LoggingNode* node = new LoggingNode(name, &m_log);
        m_owned.push_back(node);
        return node;
    }

    std::vector<std::string> drawOrder(CCNode* root)
    {
        m_log.clear();
        root->visit();
        return m_log;
    }

    std::vector<std::string> m_log;
    std::vector<CCNode*> m_owned;
};

typedef std::vector<std::string> Names;

}  // namespace

// Children are drawn by z order, ties in the order they arrived; negative z
// before the parent's own draw, zero and above after it.
TEST_F(NodeChildrenTest, DrawOrderFollowsZOrderThenArrival)
{
    struct Child
    {
        const char* name;
        int z;
    };
    struct Case
    {
        const char* title;
        std::vector<Child> children;
        Names expected;
    } cases[] = {
        {"equal z in arrival order", {{"a", 0}, {"b", 0}, {"c", 0}}, {"p", "a", "b", "c"}},
        {"negative before parent", {{"a", 1}, {"b", -1}, {"c", 0}, {"d", -5}}, {"d", "b", "p", "c", "a"}},
        {"mixed ties", {{"a", 2}, {"b", -1}, {"c", 2}, {"d", -1}, {"e", 0}}, {"b", "d", "p", "e", "a", "c"}},
        {"no children", {}, {"p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        LoggingNode* parent = make("p");
        for (const Child& child : c.children) {
            parent->addChild(make(child.name), child.z);
        }
        EXPECT_EQ(drawOrder(parent), c.expected);
        // A second visit draws the same (arrival stamps were reset to 0 but
        // the array is already sorted).
        EXPECT_EQ(drawOrder(parent), c.expected);
    }
}

TEST_F(NodeChildrenTest, ReorderPutsTheChildOnTopOfItsNewZ)
{
    LoggingNode* parent = make("p");
    LoggingNode* a = make("a");
    LoggingNode* b = make("b");
    LoggingNode* c = make("c");
    parent->addChild(a);
    parent->addChild(b);
    parent->addChild(c);
    drawOrder(parent);

    struct Step
    {
        const char* title;
        CCNode* node;
        int z;
        bool viaSetZOrder;
        Names expected;
    } steps[] = {
        {"same z again goes on top", a, 0, false, {"p", "b", "c", "a"}},
        {"setZOrder reorders through the parent", c, -1, true, {"c", "p", "b", "a"}},
        {"back to zero lands after its peers", c, 0, true, {"p", "b", "a", "c"}},
        {"raised above the rest", b, 3, false, {"p", "a", "c", "b"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        if (s.viaSetZOrder) {
            s.node->setZOrder(s.z);
        } else {
            parent->reorderChild(s.node, s.z);
        }
        EXPECT_EQ(s.node->getZOrder(), s.z);
        EXPECT_EQ(drawOrder(parent), s.expected);
    }
}

TEST_F(NodeChildrenTest, AddChildKeepsOwnZAndTagWhenNotGiven)
{
    LoggingNode* parent = make("p");
    LoggingNode* child = make("c");
    child->setZOrderValue(7);
    child->setTag(42);
    parent->addChild(child);
    EXPECT_EQ(child->getZOrder(), 7);
    EXPECT_EQ(child->getTag(), 42);
    EXPECT_EQ(child->getParent(), parent);

    LoggingNode* other = make("o");
    other->setTag(9);
    parent->addChild(other, -2);
    EXPECT_EQ(other->getZOrder(), -2);
    EXPECT_EQ(other->getTag(), 9);

    LoggingNode* tagged = make("t");
    parent->addChild(tagged, 1, 5);
    EXPECT_EQ(tagged->getTag(), 5);
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    // Each add stamps a later arrival.
    EXPECT_LT(child->getOrderOfArrival(), other->getOrderOfArrival());
    EXPECT_LT(other->getOrderOfArrival(), tagged->getOrderOfArrival());
}

TEST_F(NodeChildrenTest, RemovalByTagAndPointer)
{
    LoggingNode* parent = make("p");
    LoggingNode* first = make("first");
    LoggingNode* second = make("second");
    LoggingNode* other = make("other");
    parent->addChild(first, 0, 3);
    parent->addChild(second, 0, 3);
    parent->addChild(other, 0, 4);

    EXPECT_EQ(parent->getChildByTag(3), first);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    parent->removeChildByTag(99);  // nothing
    EXPECT_EQ(parent->getChildrenCount(), 3u);

    parent->removeChildByTag(3);  // the first match only
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(parent->getChildByTag(3), second);
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    parent->removeChild(first);  // no longer a child: nothing
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    other->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    other->removeFromParent();  // no parent: nothing

    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_NE(parent->getChildren(), nullptr);  // the array stays
    EXPECT_EQ(second->getParent(), nullptr);
}

// A child that removes itself or siblings while the parent walks its
// children: nothing runs on a freed node and the walk ends cleanly. The
// walk goes by index, so the sibling after a removed child waits for the
// next frame. The removed nodes are held only by the parent.
TEST_F(NodeChildrenTest, RemovalDuringVisit)
{
    struct Case
    {
        const char* title;
        void (*onDraw)(LoggingNode*);
        Names expected;
        unsigned int remaining;
    } cases[] = {
        {"a child removes itself",
         [](LoggingNode* self) { self->removeFromParent(); },
         {"p", "a", "b", "cleanup b"},
         2},
        {"a child removes a later sibling",
         [](LoggingNode* self) { self->getParent()->removeChild(self->victim); },
         {"p", "a", "b", "cleanup c"},
         2},
        {"a child clears its parent",
         [](LoggingNode* self) { self->getParent()->removeAllChildren(); },
         {"p", "a", "b", "cleanup a", "cleanup b", "cleanup c"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        LoggingNode* parent = make("p");
        // Held only by the parent, so a removal destroys them at once.
        LoggingNode* a = new LoggingNode("a", &m_log);
        LoggingNode* b = new LoggingNode("b", &m_log);
        LoggingNode* last = new LoggingNode("c", &m_log);
        parent->addChild(a);
        parent->addChild(b);
        parent->addChild(last);
        a->release();
        b->release();
        last->release();
        b->onDraw = c.onDraw;
        b->victim = last;
        Names drawn = drawOrder(parent);
        EXPECT_EQ(drawn, c.expected);
        EXPECT_EQ(parent->getChildrenCount(), c.remaining);
    }
}

// Children added while the walk runs are drawn in the same pass.
TEST_F(NodeChildrenTest, ChildAddedDuringVisitIsDrawnInThatPass)
{
    LoggingNode* parent = make("p");
    LoggingNode* adder = make("adder");
    LoggingNode* late = make("late");
    adder->victim = late;
    adder->onDraw = [](LoggingNode* self) {
        if (!self->victim->getParent()) self->getParent()->addChild(self->victim);
    };
    parent->addChild(adder);
    EXPECT_EQ(drawOrder(parent), (Names{"p", "adder", "late"}));
}

TEST_F(NodeChildrenTest, InvisibleSubtreeIsNeitherDrawnNorSorted)
{
    LoggingNode* root = make("root");
    LoggingNode* hidden = make("hidden");
    LoggingNode* a = make("a");
    LoggingNode* b = make("b");
    root->addChild(hidden);
    hidden->addChild(a, 5);
    hidden->addChild(b, 1);
    hidden->setVisible(false);

    EXPECT_EQ(drawOrder(root), (Names{"root"}));
    // Still in insertion order: the hidden node did not sort.
    EXPECT_EQ(hidden->getChildren()->objectAtIndex(0), a);
    EXPECT_NE(a->getOrderOfArrival(), 0u);

    hidden->setVisible(true);
    EXPECT_EQ(drawOrder(root), (Names{"root", "hidden", "b", "a"}));
    EXPECT_EQ(a->getOrderOfArrival(), 0u);
    EXPECT_EQ(hidden->getOrderOfArrival(), 0u);
}

TEST_F(NodeChildrenTest, EnterAndExitPropagation)
{
    LoggingNode* root = make("root");
    LoggingNode* mid = make("mid");
    LoggingNode* leaf = make("leaf");
    mid->addChild(leaf);

    // Not running: adding enters nothing.
    root->addChild(mid);
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(leaf->isRunning());

    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ(m_log, (Names{"enter root", "enter mid", "enter leaf", "finish root", "finish mid", "finish leaf"}));
    EXPECT_TRUE(leaf->isRunning());

    // Added to a running parent: entered at once.
    m_log.clear();
    LoggingNode* late = make("late");
    mid->addChild(late);
    EXPECT_EQ(m_log, (Names{"enter late", "finish late"}));

    // Removed with cleanup from a running parent.
    m_log.clear();
    root->removeChild(mid, true);
    EXPECT_EQ(m_log, (Names{"start-exit leaf", "start-exit late", "start-exit mid", "exit mid", "exit leaf",
                            "exit late", "cleanup mid", "cleanup leaf", "cleanup late"}));
    EXPECT_FALSE(mid->isRunning());
    EXPECT_EQ(mid->getParent(), nullptr);

    // Removed without cleanup: exited, not cleaned up.
    m_log.clear();
    root->addChild(mid);
    m_log.clear();
    root->removeChild(mid, false);
    EXPECT_EQ(m_log,
              (Names{"start-exit leaf", "start-exit late", "start-exit mid", "exit mid", "exit leaf", "exit late"}));
    root->onExit();
}

TEST_F(NodeChildrenTest, DestroyedParentOrphansSurvivingChildren)
{
    LoggingNode* parent = new LoggingNode("p", &m_log);
    LoggingNode* child = make("c");
    parent->addChild(child);
    m_log.clear();
    parent->release();
    // The child, held elsewhere, only loses its parent: no exit, no cleanup.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(m_log.empty());
}
