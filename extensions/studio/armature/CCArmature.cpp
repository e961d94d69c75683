/*
 * Builds a skeleton from the armature and animation data the shared manager holds under a name,
 * steps it each frame and draws it. A bone added here becomes a direct child node and an entry of
 * m_pBoneDic, while the tree of parent and child bones is kept apart, its roots in m_pTopBoneList.
 * update steps the animation, then the top bones; draw gathers their sprites as quads and flushes
 * when the atlas or blend changes. A nested or batched armature takes its atlases from the node
 * outside it and leaves the last flush to that node. init must come before adding or updating
 * bones.
 */
#include "extensions/studio/armature/CCArmature.h"

#include "basalt/base/CCCommon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "basalt/draw/CCDrawingPrimitives.h"
#include "basalt/effects/CCGrid.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/nodes/CCNodeTransform.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/CCShaderCache.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "extensions/studio/armature/ArmatureDrawing.h"
#include "extensions/studio/armature/CCArmatureAnimation.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCBatchNode.h"
#include "extensions/studio/armature/CCBone.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCDisplayFactory.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "extensions/studio/armature/CCSkin.h"
#include "basalt/base/ccAngles.h"

namespace basalt {
namespace extension {

namespace {

// Tells draw whether a bone's quad can stay in the running batch; with any other blend it has to
// be drawn alone.
bool isDefaultBlend(const ccBlendFunc& b)
{
    return b.src == CC_BLEND_SRC && b.dst == CC_BLEND_DST;
}

// Makes the bone and those of its ancestors not made yet, each parent
// before its children, without recursing: a chain may be as long as the
// armature has bones. A bone whose chain of parents does not end at a top
// bone (a parent not described, or a loop) is made a top bone.
CCBone* makeBoneAndAncestors(CCArmature* armature, CCBoneData* data, CCBoneChains& chains)
{
    // Collected from the bone upwards and made in reverse. With hand under arm under body, and
    // body already made, the list is hand, arm, and arm is made first, so that addBone finds each
    // parent by name.
    std::vector<CCBoneData*> unmade{data};
    for (CCBoneData* parent = chains.parentOf(data); parent && !armature->getBone(parent->name.c_str());
         parent = chains.parentOf(parent))
        unmade.push_back(parent);
    CCBone* bone = nullptr;
    for (auto at = unmade.rbegin(); at != unmade.rend(); ++at) {
        CCBoneData* parent = chains.parentOf(*at);
        bone = CCBone::create((*at)->name.c_str());
        armature->addBone(bone, parent ? parent->name.c_str() : "");
        bone->setBoneData(*at);
        // Starts at index -1; init then switches bones that have a first frame to that frame's
        // display index.
        bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    }
    return bone;
}
}  // namespace

CCArmature* CCArmature::create()
{
    return create(nullptr);
}

// The result is autoreleased, so a caller that keeps it must retain it or add it to a parent.
CCArmature* CCArmature::create(const char* name)
{
    CCArmature* armature = new CCArmature();
    if (armature->init(name)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

CCArmature* CCArmature::create(const char* name, CCBone* parentBone)
{
    CCArmature* armature = new CCArmature();
    if (armature->initWithParentBone(name, parentBone)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

CCArmature::CCArmature()
    : m_pArmatureData(nullptr)
    , m_pBatchNode(nullptr)
    , m_pAtlas(nullptr)
    , m_pParentBone(nullptr)
    , m_fVersion(0)
    , m_bArmatureTransformDirty(true)
    , m_pBoneDic(nullptr)
    , m_pTopBoneList(nullptr)
    , m_pAnimation(nullptr)
    , m_pTextureAtlasDic(nullptr)
{
    m_sBlendFunc.src = CC_BLEND_SRC;
    m_sBlendFunc.dst = CC_BLEND_DST;
}

CCArmature::~CCArmature()
{
    if (m_pBoneDic) {
        // Particle displays point at this armature as their parent without
        // being children: they must not reach back into it once it is gone.
        forEachDisplayNode([this](CCNode* node) {
            if (node->getParent() == this) node->setParent(nullptr);
        });
        m_pBoneDic->removeAllObjects();
        m_pBoneDic->release();
    }
    if (m_pTopBoneList) {
        m_pTopBoneList->removeAllObjects();
        m_pTopBoneList->release();
    }
    // The animation is owned outright and deleted here. The armature data, batch node and parent
    // bone are plain pointers in this class, neither retained nor released, so they have to
    // outlive their use.
    delete m_pAnimation;
    if (m_pTextureAtlasDic) m_pTextureAtlasDic->release();
}

bool CCArmature::init()
{
    return init(nullptr);
}

// The parent bone is stored before init runs, so that anything asking for the outer armature or
// its atlases while the bones are made already sees the nesting.
bool CCArmature::initWithParentBone(const char* name, CCBone* parentBone)
{
    m_pParentBone = parentBone;
    return init(name);
}

// May run again on the same object: children, animation and dictionaries are replaced first. A
// name without data still returns true and leaves an armature with no bones, so callers cannot
// take true to mean that the data was found.
bool CCArmature::init(const char* name)
{
    removeAllChildren();

    delete m_pAnimation;
    m_pAnimation = new CCArmatureAnimation();
    m_pAnimation->init(this);

    if (m_pBoneDic) m_pBoneDic->release();
    if (m_pTopBoneList) m_pTopBoneList->release();
    if (m_pTextureAtlasDic) m_pTextureAtlasDic->release();
    m_pBoneDic = new CCDictionary();
    m_pTopBoneList = new CCArray();
    m_pTopBoneList->initWithCapacity(1);
    m_pTextureAtlasDic = new CCDictionary();

    m_sBlendFunc.src = CC_BLEND_SRC;
    m_sBlendFunc.dst = CC_BLEND_DST;
    m_strName = name ? name : "";
    // Bounds what the bones' armature displays make, all levels down.
    CCDisplayFactory::Creation creation(this);

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // The pictures the displays bring (a particle display's texture) count
    // in the budget of the file the armature came from, with its sheets.
    const std::string file = manager->fileOfArmature(m_strName.c_str());
    // A local like creation above: both live until init returns and so span the making of all the
    // bones below.
    CCPictureBudget pictures(file.empty() ? "armature \"" + m_strName + "\"" : file,
                             file.empty() ? nullptr : manager->getRelativeData(file.c_str())->pictures);
    if (!m_strName.empty()) {
        CCAnimationData* animationData = manager->getAnimationData(m_strName.c_str());
        m_pArmatureData = manager->getArmatureData(m_strName.c_str());
        if (!animationData || !m_pArmatureData) {
            // Bad outside input: an armature of no bones, not a crash later.
            CCLog("CCArmature::init: no %s data named \"%s\"", m_pArmatureData ? "animation" : "armature",
                  m_strName.c_str());
            m_pArmatureData = nullptr;
        } else {
            m_pAnimation->setAnimationData(animationData);
            // The first movement in the list supplies the starting pose. Without movements the
            // bones are still made, but keep display index -1.
            CCMovementData* movement = animationData->movementNames.empty()
                                           ? nullptr
                                           : animationData->getMovement(animationData->movementNames[0].c_str());
            CCBoneChains chains(m_pArmatureData);
            CCDictElement* element = nullptr;
            CCDICT_FOREACH(&m_pArmatureData->boneDataDict, element)
            {
                // The bone may exist already, made as the ancestor of an entry that came earlier
                // in the dictionary. It is not made twice, but it still gets its first frame here.
                CCBone* bone = getBone(element->getStrKey());
                if (!bone) bone = makeBoneAndAncestors(this, static_cast<CCBoneData*>(element->getObject()), chains);
                if (!bone || !movement) continue;
                CCMovementBoneData* movementBoneData = movement->getMovementBoneData(bone->getName().c_str());
                CCFrameData* frame = movementBoneData ? movementBoneData->getFrameData(0) : nullptr;
                if (!frame) continue;
                bone->getTweenData()->copy(frame);
                bone->changeDisplayWithIndex(frame->displayIndex, false);
            }
            // The step of zero time puts the bones in their starting pose; only then can
            // updateOffsetPoint measure a bounding box that fits it.
            update(0);
            updateOffsetPoint();
        }
    } else {
        // Without a name, fresh empty data is registered with the manager under this fixed name,
        // so that the armature and its animation have data to work on while bones are added by
        // hand.
        m_strName = "new_armature";
        m_pArmatureData = CCArmatureData::create();
        m_pArmatureData->name = m_strName;
        CCAnimationData* animationData = CCAnimationData::create();
        animationData->name = m_strName;
        manager->addArmatureData(m_strName.c_str(), m_pArmatureData);
        manager->addAnimationData(m_strName.c_str(), animationData);
        m_pAnimation->setAnimationData(animationData);
    }

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    // Opacity and colour set on the armature are passed down to its child nodes, the bones among
    // them.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Returns the bone when it exists already; otherwise makes it from the armature's data, along with
// any ancestors still missing. Null when the data does not describe the name.
CCBone* CCArmature::createBone(const char* name)
{
    if (CCBone* existing = getBone(name)) return existing;
    CCBoneData* boneData = m_pArmatureData ? m_pArmatureData->getBoneData(name) : nullptr;
    if (!boneData) {
        CCLog("CCArmature::createBone: no bone data named \"%s\" in \"%s\"", name ? name : "", m_strName.c_str());
        return nullptr;
    }
    CCBoneChains chains(m_pArmatureData);
    return makeBoneAndAncestors(this, boneData, chains);
}

void CCArmature::addBone(CCBone* bone, const char* parentName)
{
    if (!bone) {
        CCLog("CCArmature::addBone refused: the bone is null");
        return;
    }
    // A node can have only one parent, so a bone already in a tree is refused before any list is
    // touched.
    if (bone->getParent()) {
        CCLog("CCArmature::addBone refused: bone \"%s\" is already in a tree", bone->getName().c_str());
        return;
    }
    // A null or unknown parent name is no error: the bone becomes a top bone. makeBoneAndAncestors
    // passes an empty name for that purpose.
    CCBone* parent = parentName ? getBone(parentName) : nullptr;
    if (parent)
        parent->addChildBone(bone);
    else
        m_pTopBoneList->addObject(bone);
    bone->setArmature(this);
    // The bone's own name is the key that getBone and removeBone look up, so names have to differ
    // within one armature.
    m_pBoneDic->setObject(bone, bone->getName());
    addChild(bone);
}

CCBone* CCArmature::getBone(const char* name) const
{
    if (!name || !m_pBoneDic) return nullptr;
    return static_cast<CCBone*>(m_pBoneDic->objectForKey(std::string(name)));
}

void CCArmature::removeBone(CCBone* bone, bool recursion)
{
    // Compares the pointer and not just the name, so a bone of another armature that happens to
    // share a name is refused.
    if (!bone || getBone(bone->getName().c_str()) != bone) {
        CCLog("CCArmature::removeBone refused: the bone is not one of this armature's");
        return;
    }
    // The lists, the dictionary and the child array each let go of the bone below; this reference
    // keeps it usable until the last step.
    bone->retain();
    // The animation must drop its pointer to the bone's tween before the bone can go away.
    m_pAnimation->forgetTween(bone->getTween());
    bone->setArmature(nullptr);
    bone->removeFromParentBone(recursion);
    if (m_pTopBoneList->containsObject(bone)) m_pTopBoneList->removeObject(bone);
    m_pBoneDic->removeObjectForKey(bone->getName());
    removeChild(bone, true);
    bone->release();
}

void CCArmature::changeBoneParent(CCBone* bone, const char* parentName)
{
    if (!bone) {
        CCLog("CCArmature::changeBoneParent refused: the bone is null");
        return;
    }
    // Holds the bone while it moves from one list to another.
    bone->retain();
    if (CCBone* oldParent = bone->getParentBone()) {
        oldParent->getChildrenBone()->removeObject(bone);
        bone->setParentBone(nullptr);
    }
    if (parentName) {
        CCBone* parent = getBone(parentName);
        // An unknown name, or the bone's own, leads to the other branch and makes it a top bone.
        // The membership tests keep it from being listed twice.
        if (parent && parent != bone) {
            parent->addChildBone(bone);
            if (m_pTopBoneList->containsObject(bone)) m_pTopBoneList->removeObject(bone);
        } else if (!m_pTopBoneList->containsObject(bone)) {
            m_pTopBoneList->addObject(bone);
        }
    }
    bone->release();
}

void CCArmature::setParentBone(CCBone* parentBone)
{
    m_pParentBone = parentBone;
    // Before init there are no bones to tell; the stored pointer is enough.
    if (!m_pBoneDic) return;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pBoneDic, element)
    {
        // Each bone is handed the same armature again now that the new parent bone is stored, so
        // what it takes from the armature is taken with the new link in place.
        static_cast<CCBone*>(element->getObject())->setArmature(this);
    }
}

void CCArmature::update(float dt)
{
    // An event callback may remove or release this armature: keep it alive
    // until the step is over.
    retain();
    // A move made since the last draw marks the armature transform dirty
    // now, so that skins and contours that depend on it follow in this
    // update rather than a frame later.
    nodeToParentTransform();
    // The animation goes first, so that the bones are updated from this step's tween values and
    // not the previous ones.
    m_pAnimation->update(dt);
    // A nested armature's callbacks run inside a bone's update and may take
    // top bones out: read the list afresh at every step.
    for (unsigned int i = 0; i < m_pTopBoneList->count(); ++i)
        static_cast<CCBone*>(m_pTopBoneList->objectAtIndex(i))->update(dt);
    // Cleared only after the bones are updated, because getArmatureTransformDirty reports this
    // flag to whatever asks during their update.
    m_bArmatureTransformDirty = false;
    release();
}

void CCArmature::onEnter()
{
    CCNode::onEnter();
    scheduleUpdate();
}

void CCArmature::onExit()
{
    CCNode::onExit();
    unscheduleUpdate();
}

CCAffineTransform CCArmature::nodeToParentTransform()
{
    // A recomputation moves the skins and contours that hang on the
    // armature. The offset point moves the bounding box's origin to the
    // node's origin.
    if (m_bTransformDirty) m_bArmatureTransformDirty = true;
    return refreshParentTransform(m_pOffsetPoint);
}

// Sets content size, offset and anchor from the bounding box. A box with origin (-20, -10) and
// size 100 by 200 gives the offset (20, 10) and the anchor (0.2, 0.05). An empty side leaves the
// anchor as it was, which avoids a division by zero.
void CCArmature::updateOffsetPoint()
{
    CCRect rect = boundingBox();
    setContentSize(rect.size);
    m_pOffsetPoint = CCPoint(-rect.origin.x, -rect.origin.y);
    if (rect.size.width != 0 && rect.size.height != 0)
        setAnchorPoint(CCPoint(m_pOffsetPoint.x / rect.size.width, m_pOffsetPoint.y / rect.size.height));
}

// Joins the boxes of the bones' displays and takes the result through the armature's transform
// into its parent's space. Boxes without width or height are left out; when none remains, an empty
// box is transformed.
CCRect CCArmature::boundingBox()
{
    float minx = 0, miny = 0, maxx = 0, maxy = 0;
    bool first = true;
    CCRect box(0, 0, 0, 0);
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pChildren, obj)
    {
        CCBone* bone = dynamic_cast<CCBone*>(obj);
        if (!bone) continue;
        CCRect r = bone->getDisplayManager()->getBoundingBox();
        if (r.size.width == 0 || r.size.height == 0) continue;
        // The first box sets the limits instead of being compared with the initial zeros. A single
        // box from x 10 to 30 gives a width of 20; compared with zero it would stretch to 30. A
        // second one from -5 to 15 then widens it to 35.
        if (first) {
            minx = r.getMinX();
            miny = r.getMinY();
            maxx = r.getMaxX();
            maxy = r.getMaxY();
            first = false;
        } else {
            minx = std::min(r.getMinX(), minx);
            miny = std::min(r.getMinY(), miny);
            maxx = std::max(r.getMaxX(), maxx);
            maxy = std::max(r.getMaxY(), maxy);
        }
        box = CCRect(minx, miny, maxx - minx, maxy - miny);
    }
    return CCRectApplyAffineTransform(box, nodeToParentTransform());
}

void CCArmature::visit()
{
    visitDrawingChildren(this);
}

void CCArmature::flush()
{
    flushAtlas(m_pAtlas);
}

void CCArmature::visitInArmatureSpace(CCNode* node)
{
    // Drawn by a batch node, the matrix in use is the batch node's: the
    // outermost armature's transform goes on for nodes in its space (a
    // nested armature's displays are in its outer armature's space).
    CCArmature* top = outermostArmature(this);
    // Without a batch node the outermost armature's own visit has already applied its transform,
    // so applying it again would move the node twice.
    if (!top->getBatchNode()) {
        node->visit();
        return;
    }
    kmGLPushMatrix();
    top->transform();
    node->visit();
    kmGLPopMatrix();
}

void CCArmature::drawSetup()
{
    extension::drawSetup(this, m_sBlendFunc);
}

// Walks the children in drawing order and adds sprite quads to m_pAtlas for as long as the atlas
// and blend stay the same. Anything that cannot join the batch forces a flush first, so that what
// lies behind it is drawn before it.
void CCArmature::draw()
{
    // Only an armature that stands alone sets up GL here; a nested or batched one draws within the
    // state of the node outside it.
    if (!m_pParentBone && !m_pBatchNode) drawSetup();

    CCObject* obj = nullptr;
    CCARRAY_FOREACH(m_pChildren, obj)
    {
        CCBone* bone = dynamic_cast<CCBone*>(obj);
        if (!bone) {
            CCNode* node = static_cast<CCNode*>(obj);
            // Quads gathered so far lie behind this node, so they go out first. Its visit may
            // change the program and blend function, hence the new setup afterwards.
            flush();
            visitInArmatureSpace(node);
            drawSetup();
            continue;
        }
        CCNode* node = bone->getDisplayRenderNode();
        if (!node) continue;
        switch (bone->getDisplayRenderNodeType()) {
        case CS_DISPLAY_SPRITE: {
            CCSkin* skin = static_cast<CCSkin*>(node);
            CCTextureAtlas* atlas = skin->getTextureAtlas();
            if (!atlas) break;
            ccBlendFunc blend = bone->getBlendFunc();
            bool special = !isDefaultBlend(blend);
            // Pending quads go out before switching to another atlas, and before a special blend,
            // which would otherwise apply to them too.
            if (m_pAtlas != atlas || special) flush();
            m_pAtlas = atlas;
            // Makes room before the skin adds its quad: an atlas holding 4 of 4 grows to 8. If it
            // cannot grow, drawing stops here.
            if (m_pAtlas->getCapacity() == m_pAtlas->getTotalQuads() &&
                !m_pAtlas->resizeCapacity(m_pAtlas->getCapacity() * 2))
                return;
            skin->updateTransform();
            // The atlas holds just this skin's quad now, since the flush above emptied it. It is
            // drawn with its own blend, then the armature's blend returns for the bones that
            // follow.
            if (special) {
                ccGLBlendFunc(blend.src, blend.dst);
                flush();
                ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
            }
            break;
        }
        case CS_DISPLAY_ARMATURE: {
            CCArmature* armature = static_cast<CCArmature*>(node);
            // The nested armature may go on filling the same atlas, so a flush is needed only when
            // the one it last used differs.
            if (m_pAtlas != armature->getTextureAtlas()) flush();
            armature->draw();
            // A nested armature does not flush at its end. Taking over its atlas keeps its pending
            // quads in this batch, to go out at the next flush.
            m_pAtlas = armature->getTextureAtlas();
            break;
        }
        default:
            flush();
            visitInArmatureSpace(node);
            drawSetup();
            break;
        }
    }

    // Nested and batched armatures leave their last quads pending for the node outside, which can
    // add more to the same atlas.
    if (m_pAtlas && !m_pBatchNode && !m_pParentBone) flush();
}

// Asks outwards for the owner of the atlases: first the armature around the parent bone, then the
// batch node, and only then its own dictionary. A nested armature inside a batched one thus ends
// at the batch node, and all levels share one atlas per texture.
CCTextureAtlas* CCArmature::getTextureAtlasWithTexture(CCTexture2D* texture)
{
    if (!texture) return nullptr;
    if (m_pParentBone && m_pParentBone->getArmature())
        return m_pParentBone->getArmature()->getTextureAtlasWithTexture(texture);
    if (CCBatchNode* batch = dynamic_cast<CCBatchNode*>(m_pBatchNode))
        return batch->getTextureAtlasWithTexture(texture);
    // An armature can itself stand in as the batch node.
    if (CCArmature* batch = dynamic_cast<CCArmature*>(m_pBatchNode)) return batch->getTextureAtlasWithTexture(texture);

    return atlasForTexture(m_pTextureAtlasDic, texture);
}

void CCArmature::setBatchNode(CCNode* batchNode)
{
    if (batchNode == m_pBatchNode) return;
    m_pBatchNode = batchNode;
    // The cached atlas came from the previous owner. It is dropped before refreshSkins points each
    // skin at an atlas of the new one.
    m_pAtlas = nullptr;
    refreshSkins();
}

// Covers each display in a bone's list, not just the one showing, so displays switched to later
// are treated as well. Empty entries are skipped.
void CCArmature::forEachDisplayNode(const std::function<void(CCNode*)>& fn)
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pBoneDic, element)
    {
        CCArray* displays = static_cast<CCBone*>(element->getObject())->getDisplayManager()->getDecorativeDisplayList();
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(displays, obj)
        {
            if (CCNode* node = static_cast<CCDecorativeDisplay*>(obj)->getDisplay()) fn(node);
        }
    }
}

void CCArmature::refreshSkins()
{
    forEachDisplayNode([this](CCNode* node) {
        if (CCSkin* skin = dynamic_cast<CCSkin*>(node)) {
            skin->setTextureAtlas(getTextureAtlasWithTexture(skin->getTexture()));
            skin->updateArmatureTransform();
        } else if (CCArmature* nested = dynamic_cast<CCArmature*>(node)) {
            // The nested armature's lookup goes out through its parent bone, so refreshing it
            // reaches the same new owner. Its cached atlas is cleared first for the same reason as
            // in setBatchNode.
            nested->m_pAtlas = nullptr;
            nested->refreshSkins();
        }
    });
}

// True when this armature or one around it has moved, since a move of the outer one also carries
// the skins in here. The test against this stops the recursion if the parent bone belongs to this
// very armature.
bool CCArmature::getArmatureTransformDirty()
{
    if (m_bArmatureTransformDirty) return true;
    CCArmature* outer = m_pParentBone ? m_pParentBone->getArmature() : nullptr;
    return outer && outer != this && outer->getArmatureTransformDirty();
}

// Draws each collider body as a closed outline from its calculated vertices, in whatever GL state
// and matrix the caller has set. Bones without bodies and bodies without vertices draw nothing.
void CCArmature::drawContour()
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pBoneDic, element)
    {
        CCArray* bodies = static_cast<CCBone*>(element->getObject())->getColliderBodyList();
        if (!bodies) continue;
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(bodies, obj)
        {
            CCArray* vertices = static_cast<ColliderBody*>(obj)->getCalculatedVertexList();
            std::vector<CCPoint> points;
            points.reserve(vertices->count());
            CCObject* v = nullptr;
            CCARRAY_FOREACH(vertices, v)
            {
                CCContourVertex2* vertex = static_cast<CCContourVertex2*>(v);
                points.push_back(CCPoint(vertex->x, vertex->y));
            }
            if (!points.empty()) ccDrawPoly(points.data(), (unsigned int)points.size(), true);
        }
    }
}

}  // namespace extension
}  // namespace basalt
