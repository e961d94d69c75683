#include "extensions/studio/armature/CCDisplayFactory.h"

#include <string>

#include "basalt/particles/CCParticleSystemQuad.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCBone.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/armature/CCDecorativeDisplay.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "extensions/studio/armature/CCSkin.h"
#include "extensions/studio/armature/CCTransformHelp.h"

namespace basalt {
namespace extension {

namespace {
const float kVersionCombined = 0.3f;

// "arm.png" and "arm" both name the texture "arm".
std::string textureName(const std::string& displayName)
{
    size_t dot = displayName.rfind('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}
}  // namespace

void CCDisplayFactory::createDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    switch (display->getDisplayData()->displayType) {
    case CS_DISPLAY_SPRITE: createSpriteDisplay(bone, display); break;
    case CS_DISPLAY_ARMATURE: createArmatureDisplay(bone, display); break;
    case CS_DISPLAY_PARTICLE: createParticleDisplay(bone, display); break;
    default: break;
    }
}

void CCDisplayFactory::createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    CCSpriteDisplayData* data = static_cast<CCSpriteDisplayData*>(display->getDisplayData());
    std::string name = textureName(data->displayName);
    CCSkin* skin = name.empty() ? CCSkin::create() : CCSkin::createWithSpriteFrameName((name + ".png").c_str());
    display->setDisplay(skin);
    if (!skin) return;

    skin->setBone(bone);
    initSpriteDisplay(bone, display, data->displayName.c_str(), skin);

    CCArmature* armature = bone->getArmature();
    if (armature) {
        if (armature->getArmatureData() && armature->getArmatureData()->dataVersion >= kVersionCombined)
            skin->setSkinData(data->skinData);
        else
            skin->setSkinData(*bone->getBoneData());
    }
}

void CCDisplayFactory::initSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display, const char* displayName,
                                         CCSkin* skin)
{
    std::string name = textureName(displayName ? displayName : "");
    CCTextureData* textureData = CCArmatureDataManager::sharedArmatureDataManager()->getTextureData(name.c_str());
    if (!textureData) return;
    skin->setAnchorPoint(CCPoint(textureData->pivotX, textureData->pivotY));
    if (textureData->contourDataList.count() > 0) {
        CCColliderDetector* detector = CCColliderDetector::create(bone);
        detector->addContourDataList(&textureData->contourDataList);
        display->setColliderDetector(detector);
    }
}

void CCDisplayFactory::createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    // An armature that shows itself, directly or through the armatures it
    // shows, would make its displays without end: the display that closes
    // the loop is left empty.
    const std::string& name = display->getDisplayData()->displayName;
    for (CCArmature* outer = bone->getArmature(); outer;
         outer = outer->getParentBone() ? outer->getParentBone()->getArmature() : nullptr) {
        if (outer->getName() == name) {
            CCLog("armature \"%s\" refused as a display of bone \"%s\": it would contain itself", name.c_str(),
                  bone->getName().c_str());
            display->setDisplay(nullptr);
            return;
        }
    }
    display->setDisplay(CCArmature::create(name.c_str(), bone));
}

void CCDisplayFactory::createParticleDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::create(display->getDisplayData()->displayName.c_str());
    if (!system) return;
    system->removeFromParent();
    // The armature draws the system but does not hold it as a child.
    if (bone->getArmature()) system->setParent(bone->getArmature());
    display->setDisplay(system);
}

void CCDisplayFactory::updateDisplay(CCBone* bone, float dt, bool dirty)
{
    CCNode* display = bone->getDisplayRenderNode();
    if (!display) return;

    switch (bone->getDisplayRenderNodeType()) {
    case CS_DISPLAY_SPRITE:
        if (dirty) static_cast<CCSkin*>(display)->updateArmatureTransform();
        break;
    case CS_DISPLAY_PARTICLE: updateParticleDisplay(bone, display, dt); break;
    case CS_DISPLAY_ARMATURE: updateArmatureDisplay(bone, display, dt); break;
    default: display->setAdditionalTransform(bone->getNodeToArmatureTransform()); break;
    }

    CCDecorativeDisplay* current = bone->getDisplayManager()->getCurrentDecorativeDisplay();
    CCColliderDetector* detector = current ? current->getColliderDetector() : nullptr;
    if (dirty && detector && bone->getArmature()) {
        CCAffineTransform t = display->nodeToParentTransform();
        CCPoint anchor = CCPointApplyAffineTransform(display->getAnchorPointInPoints(), t);
        t.tx = anchor.x;
        t.ty = anchor.y;
        t = CCAffineTransformConcat(t, bone->getArmature()->nodeToParentTransform());
        detector->updateTransform(t);
    }
}

void CCDisplayFactory::updateArmatureDisplay(CCBone* bone, CCNode* display, float dt)
{
    (void)bone;
    CCArmature* armature = static_cast<CCArmature*>(display);
    armature->sortAllChildren();
    armature->update(dt);
}

void CCDisplayFactory::updateParticleDisplay(CCBone* bone, CCNode* display, float dt)
{
    CCParticleSystem* system = static_cast<CCParticleSystem*>(display);
    CCBaseData node;
    CCTransformHelp::matrixToNode(bone->getNodeToArmatureTransform(), node);
    system->setPosition(node.x, node.y);
    system->setScaleX(node.scaleX);
    system->setScaleY(node.scaleY);
    system->update(dt);
}

}  // namespace extension
}  // namespace basalt
