/*
 * Checks that a sprite batch node keeps three records in step: the tree of sprites, the flat list
 * of descendants, and the atlas of quads that is drawn in one call. Most tests edit the tree, let
 * visit() sort and update the quads, and then read the order back through atlasOrder, which also
 * compares indices and counts. One test compares pixels with unbatched drawing, and another
 * replays random edits against a simple model. The last ones force the atlas growth to fail,
 * destroy the batch before its sprites, and offer nodes that already have a parent.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "SpriteTestSupport.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/sprites/CCSpriteBatchNode.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class SpriteBatchNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        texture = rawTexture(4, 4, quadrants());
        // The fixture's own reference carries the texture through the pool drain in TearDown, so
        // it outlives the sprites and batches released there. That is why the drain comes before
        // the release.
        texture->retain();
    }
    void TearDown() override
    {
        drainAutoreleasePool();
        texture->release();
    }

    CCSprite* sprite(int z = 0)
    {
        CCSprite* s = CCSprite::createWithTexture(texture, CCRectMake(0, 0, 2, 2));
        s->setZOrder(z);
        return s;
    }

    // The sprites in atlas order, checking on the way that each one's
    // index is its place.
    static std::vector<CCSprite*> atlasOrder(CCSpriteBatchNode* batch)
    {
        std::vector<CCSprite*> out;
        CCArray* d = batch->getDescendants();
        for (unsigned i = 0; i < d->count(); ++i) {
            CCSprite* s = static_cast<CCSprite*>(d->objectAtIndex(i));
            // These are EXPECT checks, so a mismatch is reported and the list is still returned
            // for the caller to compare.
            EXPECT_EQ(s->getAtlasIndex(), i);
            out.push_back(s);
        }
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), d->count());
        return out;
    }

    CCTexture2D* texture = nullptr;
};

}  // namespace

TEST_F(SpriteBatchNodeTest, AtlasGrowsByAThirdWhenFull)
{
    // A requested capacity of 0 is replaced by a default of 29. The later sizes fit (capacity + 1)
    // * 4 / 3 in whole numbers: the 30th sprite gives 30 * 4 / 3 = 40, and the 41st gives 41 * 4 /
    // 3 = 54, rounded down.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    for (int i = 0; i < 29; ++i) batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    for (int i = 0; i < 11; ++i) batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54u);
    EXPECT_EQ(atlasOrder(batch).size(), 41u);
}

// Parents sit between their negative and non-negative children in the
// atlas; a parent whose children are all negative comes after them.
TEST_F(SpriteBatchNodeTest, AtlasOrderFollowsDrawingOrder)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    CCSprite *a = sprite(), *aBelow = sprite(), *aAbove = sprite();
    CCSprite *b = sprite(), *bBelow1 = sprite(), *bBelow2 = sprite();
    batch->addChild(a, 0);
    // Children are added here in the reverse of their z order, so the expected list comes out
    // right only if they are sorted by z and not left in order of arrival.
    a->addChild(aAbove, 1);
    a->addChild(aBelow, -1);
    batch->addChild(b, 1);
    b->addChild(bBelow2, -1);
    b->addChild(bBelow1, -2);
    batch->visit();
    std::vector<CCSprite*> expected = {aBelow, a, aAbove, bBelow1, bBelow2, b};
    EXPECT_EQ(atlasOrder(batch), expected);

    // A new z for a top-level sprite renumbers the atlas at the next visit.
    batch->reorderChild(a, 2);
    batch->visit();
    expected = {bBelow1, bBelow2, b, aBelow, a, aAbove};
    EXPECT_EQ(atlasOrder(batch), expected);

    // The same z changes nothing, not even the dirty flag.
    unsigned arrival = a->getOrderOfArrival();
    // The order of arrival decides between sprites of equal z. Had this call assigned a new one,
    // the sprite would move behind its equals although its z is the same.
    batch->reorderChild(a, 2);
    EXPECT_EQ(a->getOrderOfArrival(), arrival);
}

TEST_F(SpriteBatchNodeTest, RemovingMovesLaterQuadsDown)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    std::vector<CCSprite*> s;
    for (int i = 0; i < 5; ++i) {
        s.push_back(sprite());
        batch->addChild(s.back());
    }
    // The quads at 3 and 4 slide down to 2 and 3, and atlasOrder checks that their sprites'
    // indices followed. The removed sprite must also forget the batch.
    batch->removeChild(s[2], true);
    std::vector<CCSprite*> expected = {s[0], s[1], s[3], s[4]};
    EXPECT_EQ(atlasOrder(batch), expected);
    EXPECT_EQ(s[2]->getBatchNode(), nullptr);
    batch->removeChild(nullptr, true);
    EXPECT_EQ(atlasOrder(batch), expected);
}

TEST_F(SpriteBatchNodeTest, EmptyBatchDrawsNothing)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    unsigned before = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, before);
}

TEST_F(SpriteBatchNodeTest, RefusesWhatItCannotDraw)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    // One draw call can bind one texture, so a sprite of another texture is turned away, both
    // directly under the batch and below a sprite that is already in it.
    CCTexture2D* other = rawTexture(2, 2, solid(2, 2, 1, 2, 3, 255));
    batch->addChild(CCSprite::createWithTexture(other));
    batch->addChild(CCNode::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    CCSprite* inBatch = sprite();
    batch->addChild(inBatch);
    inBatch->addChild(CCSprite::createWithTexture(other));
    EXPECT_EQ(inBatch->getChildrenCount(), 0u);
    EXPECT_EQ(atlasOrder(batch).size(), 1u);
    EXPECT_EQ(CCSpriteBatchNode::create("no_such_image.png", 10), nullptr);
}

TEST_F(SpriteBatchNodeTest, BlendFollowsTheTexture)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    EXPECT_EQ(batch->getBlendFunc().src, (unsigned)GL_SRC_ALPHA);
    std::string path = scratchPath("batch_premultiplied.png");
    // Alpha 128 matters here: the test needs an image that the texture cache loads with
    // premultiplied alpha, which the next assertion confirms.
    ASSERT_TRUE(writePNG(path, 2, 2, solid(2, 2, 255, 255, 255, 128)));
    CCTexture2D* premultiplied = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    ASSERT_TRUE(premultiplied && premultiplied->hasPremultipliedAlpha());
    // A premultiplied texture leaves the blend as it is...
    batch->setTexture(premultiplied);
    EXPECT_EQ(batch->getBlendFunc().src, (unsigned)GL_SRC_ALPHA);
    // ...a new batch on it starts with (ONE, 1 - SRC_ALPHA).
    CCSpriteBatchNode* fresh = CCSpriteBatchNode::createWithTexture(premultiplied, 0);
    EXPECT_EQ(fresh->getBlendFunc().src, (unsigned)GL_ONE);
    // In this direction the blend does change: a batch that started with GL_ONE goes back to
    // GL_SRC_ALPHA when given a texture of straight alpha.
    fresh->setTexture(texture);
    EXPECT_EQ(fresh->getBlendFunc().src, (unsigned)GL_SRC_ALPHA);
    // The texture cache is shared by the process, so the entry is taken out again rather than left
    // for later tests.
    CCTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
}

// The same scene drawn sprite by sprite and through a batch node gives the
// same pixels, the batch with one draw call.
TEST_F(SpriteBatchNodeTest, BatchDrawsLikeTheSpritesThemselves)
{
    struct Placement
    {
        CCRect rect;
        CCPoint pos;
        float rotation, scale;
        int z;
        GLubyte opacity;
        bool flipX;
    };
    // The first sprites overlap and the z values don't follow the listing (the fourth has z -1),
    // so a wrong drawing order would show in the pixels. Rotation, scale, opacity and flipping
    // take both drawing paths through the transform and colour code.
    const Placement placements[] = {
        {CCRectMake(0, 0, 2, 2), ccp(100, 100), 0, 20, 0, 255, false},
        {CCRectMake(2, 0, 2, 2), ccp(130, 110), 30, 20, 2, 200, false},
        {CCRectMake(0, 2, 4, 2), ccp(120, 150), -37, 15, 1, 255, true},
        {CCRectMake(2, 2, 2, 2), ccp(300, 300), 90, 30, -1, 128, false},
        {CCRectMake(0, 0, 4, 4), ccp(200, 400), 10, 25, 3, 255, true},
    };
    auto build = [&](CCNode* parent) {
        for (const Placement& p : placements) {
            CCSprite* s = CCSprite::createWithTexture(texture, p.rect);
            s->setPosition(p.pos);
            s->setRotation(p.rotation);
            s->setScale(p.scale);
            s->setOpacity(p.opacity);
            s->setFlipX(p.flipX);
            parent->addChild(s, p.z);
        }
        // A child sprite under the last one.
        CCSprite* child = CCSprite::createWithTexture(texture, CCRectMake(2, 0, 2, 2));
        child->setPosition(ccp(0, 0));
        // The last placement also has the highest z, so lastObject() finds it whether or not the
        // children have been sorted yet.
        static_cast<CCNode*>(parent->getChildren()->lastObject())->addChild(child, -1);
    };
    HeadlessGL& gl = HeadlessGL::instance();

    CCNode* plain = CCNode::create();
    build(plain);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned before = g_uNumberOfDraws;
    plain->visit();
    // Five placements and the one child, each with a draw of its own.
    EXPECT_EQ(g_uNumberOfDraws - before, 6u);
    std::vector<uint8_t> unbatched = gl.readAll();

    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    build(batch);
    glClear(GL_COLOR_BUFFER_BIT);
    before = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws - before, 1u);
    std::vector<uint8_t> batched = gl.readAll();

    ASSERT_EQ(batched.size(), unbatched.size());
    size_t differing = 0, lit = 0;
    // Steps through RGBA pixels. A pixel counts as lit by its red, green or blue, and as differing
    // at most once, hence the break. A difference of 1 per channel is allowed for rounding between
    // the two paths; lit guards against two blank images comparing equal.
    for (size_t i = 0; i < batched.size(); i += 4) {
        if (unbatched[i] || unbatched[i + 1] || unbatched[i + 2]) ++lit;
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int(batched[i + c]) - int(unbatched[i + c])) > 1) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_GT(lit, 1000u) << "the scene must actually draw something";
    EXPECT_EQ(differing, 0u);
}

// A model of the tree, kept beside the real one through a long random
// sequence of edits; after every visit the atlas must hold exactly the
// sprites in drawing order, each quad the sprite's own.
TEST_F(SpriteBatchNodeTest, BookkeepingSurvivesRandomEdits)
{
    // The store owns the models and never gives one up during the test, so the plain pointers in
    // parent, children, top and live stay valid even after a subtree is removed. Only live says
    // which models are still in the batch.
    struct Model
    {
        CCSprite* sprite;
        Model* parent;
        int z;
        bool visible = true;
        std::vector<Model*> children;  // drawing order: by z, later arrivals last among equals
    };
    std::vector<std::unique_ptr<Model>> store;
    std::vector<Model*> top;
    std::vector<Model*> live;
    // The fixed seed repeats the same edits on each run, so the step number in a failure message
    // leads back to the same place.
    std::mt19937 rng(20240611);
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    batch->retain();

    // Inserts before the first entry with a greater z, which puts a newcomer behind its equals: a
    // new 0 in the list -1, 0, 0, 2 lands just before the 2.
    auto placeByZ = [](std::vector<Model*>& list, Model* m) {
        auto it = std::find_if(list.begin(), list.end(), [&](Model* o) { return o->z > m->z; });
        list.insert(it, m);
    };
    std::function<void(Model*, std::vector<Model*>&)> collect = [&](Model* m, std::vector<Model*>& out) {
        out.push_back(m);
        for (Model* c : m->children) collect(c, out);
    };
    // Emits a parent just before its first child with z of 0 or more, or after the whole list if
    // there is none. Children at -2, -1, 0 and 1 therefore give two subtrees, the parent, then two
    // subtrees. This relies on children being kept sorted by placeByZ.
    std::function<void(const std::vector<Model*>&, std::vector<CCSprite*>&)> order =
        [&](const std::vector<Model*>& list, std::vector<CCSprite*>& out) {
            for (Model* m : list) {
                bool placed = false;
                for (Model* c : m->children) {
                    if (!placed && c->z >= 0) {
                        out.push_back(m->sprite);
                        placed = true;
                    }
                    order({c}, out);
                }
                if (!placed) out.push_back(m->sprite);
            }
        };
    // A sprite is hidden when it or an ancestor is invisible, so the walk goes up to the top of
    // the model tree.
    auto hidden = [](Model* m) {
        for (; m; m = m->parent)
            if (!m->visible) return true;
        return false;
    };

    int nextId = 0;
    for (int step = 0; step < 1500; ++step) {
        // Of ten values, four add, two remove a subtree, two change z, one toggles visibility and
        // one moves a sprite. An empty live list forces an add, so the other branches never take a
        // remainder by zero.
        int op = (int)(rng() % 10);
        if (op < 4 || live.empty()) {  // add, under the batch or under a live sprite
            auto m = std::make_unique<Model>();
            m->z = (int)(rng() % 5) - 2;
            // The model keeps a plain pointer and takes no reference. The autorelease pool keeps
            // the sprite alive until TearDown, which is what lets the test read sprites after they
            // were removed; draining the pool inside this loop would break that.
            m->sprite = CCSprite::createWithTexture(texture, CCRectMake(0, 0, 1, 1));
            // A distinct texture rectangle per sprite tells the quads apart.
            m->sprite->setTextureRect(CCRectMake((float)(nextId % 4), (float)(nextId / 4 % 4), 1, 1));
            // The texture rectangles repeat after 16 sprites, but the pair of remainders by 600
            // and 900 repeats only after 1800, more than 1500 steps can create. Sprites that share
            // a rectangle thus start out at different places.
            m->sprite->setPosition(ccp((float)(nextId % 600), (float)(nextId % 900)));
            ++nextId;
            Model* parent = (!live.empty() && rng() % 2) ? live[rng() % live.size()] : nullptr;
            m->parent = parent;
            if (parent) {
                parent->sprite->addChild(m->sprite, m->z);
                placeByZ(parent->children, m.get());
            } else {
                batch->addChild(m->sprite, m->z);
                placeByZ(top, m.get());
            }
            live.push_back(m.get());
            store.push_back(std::move(m));
        } else if (op < 6) {  // remove a subtree
            Model* m = live[rng() % live.size()];
            std::vector<Model*> gone;
            collect(m, gone);
            if (m->parent) {
                m->parent->sprite->removeChild(m->sprite, true);
                auto& sib = m->parent->children;
                sib.erase(std::find(sib.begin(), sib.end(), m));
            } else {
                batch->removeChild(m->sprite, true);
                top.erase(std::find(top.begin(), top.end(), m));
            }
            // Removing one sprite takes its whole subtree out of the batch, so each descendant
            // must have lost its node and index too. Dropping them from live keeps later steps
            // from picking a detached sprite.
            for (Model* g : gone) {
                EXPECT_EQ(g->sprite->getBatchNode(), nullptr);
                EXPECT_EQ(g->sprite->getAtlasIndex(), CCSpriteIndexNotInitialized);
                live.erase(std::find(live.begin(), live.end(), g));
            }
        } else if (op < 8) {  // new z
            Model* m = live[rng() % live.size()];
            int z = (int)(rng() % 5) - 2;
            auto& sib = m->parent ? m->parent->children : top;
            // With an unchanged z the model leaves the sprite where it is, since moving it would
            // put it behind its equals. The real reorderChild is still called, to check that it
            // does nothing either.
            if (z != m->z) {
                sib.erase(std::find(sib.begin(), sib.end(), m));
                m->z = z;
                placeByZ(sib, m);
            }
            if (m->parent)
                m->parent->sprite->reorderChild(m->sprite, z);
            else
                batch->reorderChild(m->sprite, z);
        } else if (op < 9) {  // visibility
            Model* m = live[rng() % live.size()];
            m->visible = !m->visible;
            m->sprite->setVisible(m->visible);
        } else {  // move, so quads change
            Model* m = live[rng() % live.size()];
            m->sprite->setPosition(ccp((float)(rng() % 600), (float)(rng() % 900)));
        }

        // Edits pile up between visits, so sorting and quad updates have to cope with several at
        // once. Step 1499 is not a multiple of 7 and needs its own condition for the final state
        // to be checked.
        if (step % 7 == 0 || step == 1499) {
            batch->visit();
            std::vector<CCSprite*> expected;
            // Visibility plays no part in the expected order: a hidden sprite keeps its place in
            // the atlas, and only its quad collapses.
            order(top, expected);
            std::vector<CCSprite*> actual = atlasOrder(batch);
            ASSERT_EQ(actual, expected) << "step " << step;
            ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
            for (size_t i = 0; i < actual.size(); ++i) {
                ccV3F_C4B_T2F_Quad own = actual[i]->getQuad();
                // Compares bytes, so a quad that was moved in the atlas without its sprite, or
                // left stale after an edit, shows up even when the order is right.
                ASSERT_EQ(std::memcmp(&quads[i], &own, sizeof(own)), 0) << "step " << step << " quad " << i;
                EXPECT_EQ(actual[i]->getBatchNode(), batch);
            }
            for (Model* m : live) {
                ccV3F_C4B_T2F_Quad q = m->sprite->getQuad();
                // A hidden sprite's quad has its corners at the origin. Two opposite corners are
                // enough to tell, because a visible 1x1 sprite can't have both at the same point.
                bool collapsed = q.tl.vertices.x == 0 && q.tl.vertices.y == 0 && q.br.vertices.x == 0 &&
                                 q.br.vertices.y == 0;
                ASSERT_EQ(collapsed, hidden(m)) << "step " << step;
            }
        }
    }
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    for (Model* m : live) EXPECT_EQ(m->sprite->getBatchNode(), nullptr);
    batch->release();
}

// When the atlas cannot grow, no sprite keeps an index past it and the
// counts stay equal; drawing afterwards reads nothing out of bounds.
TEST_F(SpriteBatchNodeTest, FailedGrowthLeavesNoIndexPastTheAtlas)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 2);
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 2; ++i) {
        sprites.push_back(sprite());
        batch->addChild(sprites.back());
    }
    // Both places are taken, so the third sprite needs a larger atlas and this reallocator refuses
    // it. The override is undone right after the one addChild, before anything else has to grow.
    CCTextureAtlas::setReallocatorForTesting([](void*, size_t) -> void* { return nullptr; });
    CCSprite* third = sprite();
    batch->addChild(third);
    CCTextureAtlas::setReallocatorForTesting(nullptr);

    CCTextureAtlas* atlas = batch->getTextureAtlas();
    EXPECT_EQ(atlas->getTotalQuads(), batch->getDescendants()->count());
    for (CCSprite* s : {sprites[0], sprites[1], third}) {
        EXPECT_TRUE(s->getAtlasIndex() == CCSpriteIndexNotInitialized || s->getAtlasIndex() < atlas->getTotalQuads());
    }
    batch->visit();
    // Growth works again once memory is there; new sprites are drawn.
    CCSprite* fourth = sprite();
    batch->addChild(fourth);
    batch->visit();
    std::vector<CCSprite*> order = atlasOrder(batch);
    // The three earlier sprites lost their quads in the failed growth and don't get them back by
    // themselves, so the new one stands alone. Removing two of them below must not disturb its
    // quad.
    EXPECT_EQ(order, std::vector<CCSprite*>{fourth});
    batch->removeChild(sprites[0], true);
    batch->removeChild(third, true);
    EXPECT_EQ(atlasOrder(batch), std::vector<CCSprite*>{fourth});
}

// Sprites kept alive after their batch node is gone, directly under it,
// nested below another sprite, or left without a quad by a failed growth,
// forget the node and its atlas and draw themselves again.
TEST_F(SpriteBatchNodeTest, SpritesOutlivingTheBatchDrawThemselves)
{
    // Made with new and not with create, so that the release below drops the last reference and
    // destroys the batch at once, not when the pool is drained.
    CCSpriteBatchNode* batch = new CCSpriteBatchNode();
    ASSERT_TRUE(batch->initWithTexture(texture, 1));
    CCSprite *top = sprite(), *nested = sprite(), *dropped = sprite();
    batch->addChild(top);
    top->addChild(nested);  // the atlas is full: it grows from 1 to 2
    CCTextureAtlas::setReallocatorForTesting([](void*, size_t) -> void* { return nullptr; });
    batch->addChild(dropped);  // growth fails: every quad dropped
    CCTextureAtlas::setReallocatorForTesting(nullptr);
    // This sprite has no quad but still points to the batch. It must be cleaned up through the
    // tree, since the list of sprites with quads no longer leads to it.
    ASSERT_EQ(dropped->getBatchNode(), batch);
    std::vector<CCSprite*> kept = {top, nested, dropped};
    for (CCSprite* s : kept) s->retain();
    batch->release();

    for (CCSprite* s : kept) {
        EXPECT_EQ(s->getBatchNode(), nullptr);
        EXPECT_EQ(s->getTextureAtlas(), nullptr);
        EXPECT_EQ(s->getAtlasIndex(), CCSpriteIndexNotInitialized);
    }
    // With the nested sprite still attached, visiting the top one would draw both, and the count
    // of one draw per sprite below would fail.
    top->removeChild(nested, true);
    for (CCSprite* s : kept) {
        // Changing the frame reads the texture through the sprite, not the
        // gone atlas; drawing is the sprite's own.
        s->setTextureRect(CCRectMake(2, 2, 2, 2));
        s->setPosition(ccp(50, 50));
        unsigned before = g_uNumberOfDraws;
        s->visit();
        EXPECT_EQ(g_uNumberOfDraws - before, 1u);
        s->release();
    }
}

// A sprite that already has a parent, or one added twice, gets no second quad:
// the atlas, the descendants and the tree stay as they were.
TEST_F(SpriteBatchNodeTest, SpritesAlreadyInATreeAreRefusedBeforeTheAtlasChanges)
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    CCSpriteBatchNode* other = CCSpriteBatchNode::createWithTexture(texture, 0);
    CCSprite* a = sprite();
    CCSprite* child = sprite();
    batch->addChild(a);
    a->addChild(child);
    const std::vector<CCSprite*> before = atlasOrder(batch);

    struct Case
    {
        const char* what;
        CCNode* parent;
        CCNode* node;
        const char* line;
    };
    // The first case has a message of its own because the node is already under this very parent;
    // the others name a different parent. In the last case, accepting the node would also close a
    // loop, with each sprite the ancestor of the other.
    const Case cases[] = {
        {"twice in the batch", batch, a,
         "Basalt: CCSpriteBatchNode::addChild refused: the node is already a child of this node\n"},
        {"into a second batch", other, a,
         "Basalt: CCSpriteBatchNode::addChild refused: the node already has a parent; remove it from there first\n"},
        {"a batched child moved up", batch, child,
         "Basalt: CCSpriteBatchNode::addChild refused: the node already has a parent; remove it from there first\n"},
        {"a parent under its own child", child, a,
         "Basalt: CCSprite::addChild refused: the node already has a parent; remove it from there first\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        // The call goes through CCNode, and the expected line shows which class's addChild
        // answered: the batch node's in the first three cases, the sprite's in the last.
        c.parent->addChild(c.node);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        // The cases share the same nodes, so the full state is compared after each one. The second
        // batch is included, as a refusal that came too late could leave a child or a quad behind
        // there.
        EXPECT_EQ(atlasOrder(batch), before);
        EXPECT_EQ(other->getChildrenCount(), 0u);
        EXPECT_EQ(other->getTextureAtlas()->getTotalQuads(), 0u);
        EXPECT_EQ(a->getParent(), batch);
        EXPECT_EQ(child->getParent(), a);
        EXPECT_EQ(batch->getChildrenCount(), 1u);
        EXPECT_EQ(a->getChildrenCount(), 1u);
    }
}
