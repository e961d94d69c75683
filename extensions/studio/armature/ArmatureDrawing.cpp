/*
 * Helpers that find the outermost of nested armatures, run the visit steps of a node that draws
 * its own children, and keep one quad atlas per GL texture name.
 */
#include "extensions/studio/armature/ArmatureDrawing.h"

#include <cstdint>

#include "basalt/effects/CCGrid.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/shaders/CCGLProgram.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCBone.h"

namespace basalt {
namespace extension {

CCArmature* outermostArmature(CCArmature* a)
{
    // The walk gives up after 64 levels, so a loop of parent links cannot hang it.
    for (int depth = 0; a && a->getParentBone() && a->getParentBone()->getArmature() && depth < 64; ++depth)
        a = a->getParentBone()->getArmature();
    return a;
}

void visitDrawingChildren(CCNode* node)
{
    if (!node->isVisible()) return;
    kmGLPushMatrix();
    CCGridBase* grid = node->getGrid();
    if (grid && grid->isActive()) grid->beforeDraw();
    node->transform();
    // Sorted before draw, because draw walks the child list in the order it finds it.
    node->sortAllChildren();
    node->draw();
    node->setOrderOfArrival(0);
    if (grid && grid->isActive()) grid->afterDraw(node);
    kmGLPopMatrix();
}

void drawSetup(CCNode* node, const ccBlendFunc& blend)
{
    ccGLEnable(node->getGLServerState());
    if (CCGLProgram* program = node->getShaderProgram()) {
        program->use();
        program->setUniformsForBuiltins();
    }
    ccGLBlendFunc(blend.src, blend.dst);
}

void flushAtlas(CCTextureAtlas* atlas)
{
    if (!atlas) return;
    atlas->drawQuads();
    atlas->removeAllQuads();
}

CCTextureAtlas* atlasForTexture(CCDictionary* atlases, CCTexture2D* texture)
{
    if (!atlases || !texture) return nullptr;
    // Keyed by GL name, so two texture objects with the same name share one atlas and their quads
    // can go out together.
    intptr_t key = (intptr_t)texture->getName();
    CCTextureAtlas* atlas = static_cast<CCTextureAtlas*>(atlases->objectForKey(key));
    if (!atlas) {
        // Room for 4 is only a start: CCArmature::draw doubles a full atlas, to 8, then 16.
        atlas = CCTextureAtlas::createWithTexture(texture, 4);
        if (atlas) atlases->setObject(atlas, key);
    }
    return atlas;
}

}  // namespace extension
}  // namespace basalt
