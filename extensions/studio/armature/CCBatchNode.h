#pragma once
// Gathers the quads of the armatures added to it. Each armature child
// writes its skins into this node's atlases (one per texture, shared by all
// the children) in this node's space, and this node draws them: one draw
// setup for all the children, and an atlas drawn only when the next skin
// uses another atlas, a bone blends differently, another kind of node must
// be drawn, or the pass ends. Children that are not armatures are visited
// as usual, between the armatures, in child order.

#include "basalt/base/CCDictionary.h"
#include "basalt/nodes/CCNode.h"

namespace basalt {
class CCTexture2D;
class CCTextureAtlas;
namespace extension {

class CCBatchNode : public CCNode
{
public:
    static CCBatchNode* create();

    CCBatchNode();
    ~CCBatchNode() override;
    CCBatchNode(const CCBatchNode&) = delete;
    CCBatchNode& operator=(const CCBatchNode&) = delete;

    bool init() override;

    using CCNode::addChild;
    using CCNode::removeChild;
    // An armature child takes this node as its batch node; leaving, it
    // draws by itself again.
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit() override;
    void draw() override;

    // The atlas of the texture's GL name, made with room for 4 quads on
    // first use and kept for this node's life.
    virtual CCTextureAtlas* getTextureAtlasWithTexture(CCTexture2D* texture);

protected:
    CCDictionary* m_pTextureAtlasDic;

private:
    void drawSetup();
};

}  // namespace extension
}  // namespace basalt
