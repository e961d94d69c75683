#pragma once
// Makes the node of each kind of bone display and keeps it in step with the
// bone every frame.

namespace basalt {
class CCNode;
namespace extension {

class CCBone;
class CCDecorativeDisplay;
class CCSkin;

class CCDisplayFactory
{
public:
    static void createDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void updateDisplay(CCBone* bone, float dt, bool dirty);

    static void createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void initSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display, const char* displayName, CCSkin* skin);
    static void createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void updateArmatureDisplay(CCBone* bone, CCNode* display, float dt);
    static void createParticleDisplay(CCBone* bone, CCDecorativeDisplay* display);
    static void updateParticleDisplay(CCBone* bone, CCNode* display, float dt);
};

}  // namespace extension
}  // namespace basalt
