#include "extensions/studio/armature/CCDisplayFactory.h"

#include <string>
#include <unordered_set>

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCTally.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/textures/CCPictureBudget.h"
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

// The creation under way on this thread: the names of the armatures being
// made from the outermost down (a name met again closes a loop), how deep
// the one being made sits, and what the creation has made so far.
struct CreationState
{
    bool open = false;
    std::string top;
    std::unordered_set<std::string> path;
    int level = 0;
    unsigned armatures = 0;
    unsigned bones = 0;
    // What it refused or left empty, by the line's words, said when it
    // ends: one line a kind, so that a file cannot flood the log.
    CCTally<std::string> refused;
    // The displays made so far, the particle systems tried and the
    // particles they hold, against the bounds in force when it started.
    unsigned displays = 0;
    unsigned systems = 0;
    unsigned particles = 0;
    unsigned maxDisplays = CCDisplayFactory::kMaxDisplays;
    unsigned maxSystems = CCDisplayFactory::kMaxParticleSystems;
    unsigned maxParticles = CCDisplayFactory::kMaxParticles;
};

thread_local CreationState t_creation;

unsigned g_maxDisplays = CCDisplayFactory::kMaxDisplays;
unsigned g_maxSystems = CCDisplayFactory::kMaxParticleSystems;
unsigned g_maxParticles = CCDisplayFactory::kMaxParticles;

// A display left empty for a bound of the creation. The armature's file
// (its open picture budget) sums them up in one line a kind; for a bone
// made outside any file's read the creation does, when it ends.
void leaveEmpty(const std::string& what, const std::string& name)
{
    if (CCPictureBudget::skipped(what, name)) return;
    t_creation.refused.add(what, name);
}

// Takes the armature display of that name into the creation, or refuses it
// with one line (the first of its kind) and returns false.
bool enterNested(const std::string& name, CCBone* bone)
{
    CreationState& s = t_creation;
    CCArmatureData* data = CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(name.c_str());
    unsigned bones = data ? data->boneDataDict.count() : 0;
    std::string why;
    if (s.path.count(name))
        why = "each would contain itself";
    else if (s.level >= CCDisplayFactory::kMaxArmatureNesting)
        why = "nested deeper than " + std::to_string(CCDisplayFactory::kMaxArmatureNesting) + " armatures inside \"" +
              s.top + "\"";
    else if (s.armatures >= CCDisplayFactory::kMaxNestedArmatures)
        why = "\"" + s.top + "\" would make more than " + std::to_string(CCDisplayFactory::kMaxNestedArmatures) +
              " nested armatures";
    else if (bones > CCDisplayFactory::kMaxNestedBones - s.bones)
        why = "\"" + s.top + "\" would make more than " + std::to_string(CCDisplayFactory::kMaxNestedBones) +
              " bones of nested armatures";
    if (why.empty()) {
        s.path.insert(name);
        ++s.level;
        ++s.armatures;
        s.bones += bones;
        return true;
    }
    s.refused.add("armature displays refused: " + why, "\"" + name + "\" in bone \"" + bone->getName() + "\"");
    return false;
}

void leaveNested(const std::string& name)
{
    t_creation.path.erase(name);
    --t_creation.level;
}

// "arm.png" and "arm" both name the texture "arm".
std::string textureName(const std::string& displayName)
{
    size_t dot = displayName.rfind('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}
}  // namespace

CCDisplayFactory::Creation::Creation(CCArmature* armature)
    : m_bStarted(!t_creation.open)
{
    if (!m_bStarted) return;
    CreationState& s = t_creation;
    s = CreationState();
    s.open = true;
    s.maxDisplays = g_maxDisplays;
    s.maxSystems = g_maxSystems;
    s.maxParticles = g_maxParticles;
    // The armatures this one already sits in, walked once; a chain longer
    // than the bound (however it was put together) refuses any nesting.
    for (CCArmature* at = armature; at; at = at->getParentBone() ? at->getParentBone()->getArmature() : nullptr) {
        s.top = at->getName();
        s.path.insert(s.top);
        if (at != armature && ++s.level >= kMaxArmatureNesting) break;
    }
}

CCDisplayFactory::Creation::~Creation()
{
    if (!m_bStarted) return;
    t_creation.refused.tell([](const std::string& what, unsigned long long count, const std::string& first) {
        if (count == 1) {
            CCLog("%s (%s)", what.c_str(), first.c_str());
        } else {
            CCLog("%llu %s (the first: %s)", count, what.c_str(), first.c_str());
        }
    });
    t_creation = CreationState();
}

void CCDisplayFactory::setBounds(unsigned displays, unsigned particleSystems, unsigned particles)
{
    g_maxDisplays = displays;
    g_maxSystems = particleSystems;
    g_maxParticles = particles;
}

void CCDisplayFactory::restoreBounds()
{
    setBounds(kMaxDisplays, kMaxParticleSystems, kMaxParticles);
}

void CCDisplayFactory::createDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    Creation creation(bone->getArmature());
    CreationState& s = t_creation;
    if (s.displays >= s.maxDisplays) {
        leaveEmpty("displays left empty: making armature \"" + s.top + "\" makes at most " +
                       std::to_string(s.maxDisplays) + " displays",
                   bone->getName() + ": " + display->getDisplayData()->displayName);
        return;
    }
    ++s.displays;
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
    // shows, would make its displays without end, and nesting past the
    // bounds costs without end too: such a display is left empty, and the
    // armature is made with the displays that fit, as with any display it
    // cannot make.
    const std::string name = display->getDisplayData()->displayName;
    Creation creation(bone->getArmature());
    if (!enterNested(name, bone)) {
        display->setDisplay(nullptr);
        return;
    }
    display->setDisplay(CCArmature::create(name.c_str(), bone));
    leaveNested(name);
}

void CCDisplayFactory::createParticleDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    // Joins the creation under way, or is one of its own when called alone.
    Creation creation(bone->getArmature());
    CreationState& s = t_creation;
    const std::string& file = display->getDisplayData()->displayName;
    if (s.systems >= s.maxSystems) {
        leaveEmpty("particle displays left empty: making armature \"" + s.top + "\" makes at most " +
                       std::to_string(s.maxSystems) + " particle systems",
                   bone->getName() + ": " + file);
        return;
    }
    // Tried counts as made: a file's particle files are read at most the
    // bound's times, whatever they turn out to hold.
    ++s.systems;
    // Made by hand, not through create(): one refused for its particles is
    // freed at once, not left in the autorelease pool with the others.
    CCParticleSystemQuad* system = new CCParticleSystemQuad();
    if (!system->initWithFile(file.c_str())) {
        system->release();
        return;
    }
    const unsigned particles = system->getTotalParticles();
    if (particles > s.maxParticles - s.particles) {
        // The scheduler lets it go first: the release then frees it.
        system->unscheduleUpdate();
        system->release();
        leaveEmpty("particle displays left empty: making armature \"" + s.top + "\" makes at most " +
                       std::to_string(s.maxParticles) + " particles",
                   bone->getName() + ": " + file + ", " + std::to_string(particles) + " particles");
        return;
    }
    system->autorelease();
    s.particles += system->getTotalParticles();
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
