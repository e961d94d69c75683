/*
 * Builds a layout as a tree of Doc nodes, writes it to a temporary folder and loads it with the
 * shared GUI reader. widgetNode makes the nodes, layoutDoc wraps one of them as the root of a
 * file, and the fixture's read serializes, loads and retains the result. The autorelease pool
 * pushed in SetUp stays open until TearDown, so a derived fixture that overrides either has to
 * call the one here as well.
 */
#pragma once
// Layouts written by the tests in either encoding and read back through the
// GUI reader, with the widget-tree helpers the layout tests share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocTree.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CCSGUIReader.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

namespace basalt {
namespace test {

enum Encoding {
    Json,
    Csb
};

inline Doc widgetNode(const std::string& key, const std::string& classname, std::vector<Doc> options,
                      std::vector<Doc> children = {})
{
    Doc node = obj(key);
    node.add(str("classname", classname));
    node.add(obj("options", std::move(options)));
    // The "children" array is written even when it is empty.
    Doc list = arr("children");
    for (Doc& child : children) list.add(std::move(child));
    node.add(std::move(list));
    return node;
}

inline Doc layoutDoc(Doc tree, std::vector<Doc> top = {num("designWidth", 480), num("designHeight", 320)},
                     const std::string& version = "1.2.0.0")
{
    Doc root = obj("");
    root.add(str("version", version));
    for (Doc& d : top) root.add(std::move(d));
    // Replaces whatever key the caller gave the tree, so the key passed to widgetNode for a root
    // does not matter.
    tree.key = "widgetTree";
    root.add(std::move(tree));
    return root;
}

class LayoutReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        CCDirector::sharedDirector();
        CCPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override
    {
        // Undoes the retains while the test's pool is still open; what the pool holds goes with
        // the pop.
        for (ui::Widget* w : kept) w->release();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Writes the layout in the encoding and reads it back through the
    // reader; the root is kept alive for the test.
    ui::Widget* read(const Doc& layout, Encoding encoding, const std::string& name = "layout")
    {
        std::string path;
        if (encoding == Json) {
            path = dir.file(name + ".json");
            EXPECT_TRUE(writeText(path, toJson(layout)));
        } else {
            path = dir.file(name + ".csb");
            EXPECT_TRUE(writeBytes(path, CsbWriter().write(layout)));
        }
        lastPath = path;
        ui::Widget* root = encoding == Json ? extension::GUIReader::shareReader()->widgetFromJsonFile(path.c_str())
                                            : extension::GUIReader::shareReader()->widgetFromBinaryFile(path.c_str());
        // A failed read gives null and leaves nothing in kept to release.
        if (root) {
            root->retain();
            kept.push_back(root);
        }
        return root;
    }

    ui::Widget* child(ui::Widget* parent, int index)
    {
        CCArray* children = parent->getChildren();
        // The cast also catches negative indexes: -1 becomes 4294967295, which is past any count
        // here.
        if (!children || (unsigned)index >= children->count()) return nullptr;
        return dynamic_cast<ui::Widget*>(children->objectAtIndex((unsigned)index));
    }

    TempDir dir;
    std::string lastPath;
    std::vector<ui::Widget*> kept;
};

}  // namespace test
}  // namespace basalt
