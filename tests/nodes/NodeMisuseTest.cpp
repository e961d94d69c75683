// Misuse of the children API: each refused call logs one line with its
// reason and leaves the tree exactly as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"

using namespace basalt;

namespace {

// root -> a -> b, and an unrelated node `other` with no parent.
struct Tree
{
    CCNode* root = new CCNode();
    CCNode* a = new CCNode();
    CCNode* b = new CCNode();
    CCNode* other = new CCNode();

    Tree()
    {
        root->addChild(a);
        a->addChild(b);
    }
    ~Tree()
    {
        // Each node still has the reference from its own new until its turn here, so all four
        // pointers stay valid whatever links a test has made or undone.
        for (CCNode* n : {b, a, other, root}) n->release();
    }

    // Parent, children and reference count of every node, as one string.
    std::string shape() const
    {
        // A fresh tree begins "root(-,rc1):a ;" and ends "other(-,rc1):;". Z order and tag are not
        // recorded, so a test that cares about them must check them itself.
        std::string out;
        for (CCNode* n : {root, a, b, other}) {
            out += name(n) + "(" + name(n->getParent()) + ",rc" + std::to_string(n->retainCount()) + "):";
            CCArray* children = n->getChildren();
            // A null children array skips the loop, so it prints the same as an empty one.
            for (unsigned int i = 0; children && i < children->count(); ++i) {
                out += name(static_cast<CCNode*>(children->objectAtIndex(i))) + " ";
            }
            out += ";";
        }
        return out;
    }
    std::string name(CCNode* n) const
    {
        // Only pointers are compared, so null is fine here: it gives "-", and a node outside the
        // four gives "?".
        return n == root ? "root" : n == a ? "a" : n == b ? "b" : n == other ? "other" : n ? "?" : "-";
    }
};

using AddCall = std::function<void(CCNode* parent, CCNode* child)>;

const std::vector<std::pair<const char*, AddCall>>& addCalls()
{
    static const std::vector<std::pair<const char*, AddCall>> calls = {
        {"addChild(child)", [](CCNode* p, CCNode* c) { p->addChild(c); }},
        {"addChild(child, z)", [](CCNode* p, CCNode* c) { p->addChild(c, 3); }},
        {"addChild(child, z, tag)", [](CCNode* p, CCNode* c) { p->addChild(c, 3, 7); }},
    };
    return calls;
}

class NodeMisuseTest : public ::testing::Test
{
protected:
    // The pool pushed here is popped in TearDown, so objects autoreleased during a test do not
    // outlive it.
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

TEST_F(NodeMisuseTest, RefusedAdditionsLogOnceAndLeaveTheTreeAlone)
{
    struct Case
    {
        const char* what;
        // Member pointers let the table name nodes before a Tree exists; each call then applies
        // them to its own tree.
        CCNode* Tree::*parent;
        CCNode* Tree::*child;  // nullptr member: a NULL child
        const char* reason;
    };
    // Where two reasons hold, the table fixes which one is logged: under b, a is both an ancestor
    // and already parented, and the parent reason is expected. Only root, which has no parent,
    // reaches the ancestor reason.
    const Case cases[] = {
        {"null child", &Tree::root, nullptr, "the child is NULL"},
        {"itself", &Tree::a, &Tree::a, "a node cannot be its own child"},
        {"second parent", &Tree::other, &Tree::b, "the node already has a parent"},
        {"same parent again", &Tree::a, &Tree::b, "the node is already a child of this node"},
        {"own parent under it", &Tree::b, &Tree::a, "the node already has a parent"},
        {"root under its grandchild", &Tree::b, &Tree::root, "the node is an ancestor of its new parent"},
        {"root under its child", &Tree::a, &Tree::root, "the node is an ancestor of its new parent"},
    };
    for (const Case& c : cases) {
        for (const auto& call : addCalls()) {
            // A new tree per overload keeps an addition that wrongly succeeds from upsetting the
            // next call.
            Tree tree;
            const std::string before = tree.shape();
            // The null member pointer must be tested first, as applying it to the tree is
            // undefined.
            CCNode* child = c.child ? tree.*(c.child) : nullptr;
            ::testing::internal::CaptureStderr();
            call.second(tree.*(c.parent), child);
            const std::string log = ::testing::internal::GetCapturedStderr();
            SCOPED_TRACE(std::string(c.what) + " via " + call.first);
            EXPECT_EQ(before, tree.shape());
            // Position 0 means nothing was logged ahead of the prefix; the newline count below
            // then limits the log to one line.
            EXPECT_EQ(0u, log.find("Basalt: CCNode::addChild refused: ")) << log;
            EXPECT_NE(std::string::npos, log.find(c.reason)) << log;
            EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n')) << log;
        }
    }
}

TEST_F(NodeMisuseTest, NodeMovesToASecondParentOnlyAfterLeavingTheFirst)
{
    Tree tree;
    tree.b->removeFromParentAndCleanup(false);
    tree.other->addChild(tree.b);
    EXPECT_EQ(tree.other, tree.b->getParent());
    EXPECT_EQ(0u, tree.a->getChildrenCount());
    EXPECT_EQ(1u, tree.other->getChildrenCount());

    // The former root goes under its former grandchild once detached.
    tree.a->removeFromParentAndCleanup(false);
    // With a detached from root, root is no longer above b, so the ancestor rule no longer applies
    // and the chain becomes other, b, root.
    tree.b->addChild(tree.root);
    EXPECT_EQ(tree.b, tree.root->getParent());
}

TEST_F(NodeMisuseTest, ReorderingANodeThatIsNotAChildIsRefused)
{
    Tree tree;
    const std::string before = tree.shape();
    // Kept separately because shape() omits z; asking for z + 5 ensures that a reorder wrongly
    // applied to b would show.
    const int z = tree.b->getZOrder();
    // A grandchild, an unrelated node and null are tried; the cast gives the list a single element
    // type, which the loop needs to deduce it.
    for (CCNode* stranger : {tree.b, tree.other, static_cast<CCNode*>(nullptr)}) {
        ::testing::internal::CaptureStderr();
        tree.root->reorderChild(stranger, z + 5);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, log.find("Basalt: CCNode::reorderChild refused: ")) << log;
    }
    EXPECT_EQ(z, tree.b->getZOrder());
    EXPECT_EQ(before, tree.shape());
}

}  // namespace
