#pragma once
// Makes the node of each kind of bone display and keeps it in step with the
// bone every frame.

namespace basalt {
class CCNode;
namespace extension {

class CCArmature;
class CCBone;
class CCDecorativeDisplay;
class CCSkin;

class CCDisplayFactory
{
public:
    // What making one armature may make through the armatures its bones
    // show, and they in turn show. Real files nest one level (a weapon or
    // an effect shown by a character's bone), with a few nested armatures
    // of a few dozen bones at most; without bounds, four displays a level
    // make 4^n armatures from a file of a few kilobytes, and a long chain
    // recurses as deep as it is long. Past a bound the display is left
    // empty.
    // Levels of armatures below the one being made.
    static constexpr int kMaxArmatureNesting = 16;
    // Armatures made inside it, all levels together.
    static constexpr unsigned kMaxNestedArmatures = 256;
    // Bones of those armatures: 256 armatures of 64 bones (one armature
    // may hold 1024 bones, kMaxArmatureBones, and each copy costs them all).
    static constexpr unsigned kMaxNestedBones = 16384;
    // What the bones of the armature being made, nested armatures
    // included, may make of their display lists. A real bone lists a few
    // displays (the skins it swaps), an armature a few hundred at most, and
    // a particle display or two of some hundred particles; without bounds a
    // 16 KB file listing one particle file 400 times makes and simulates
    // 400 systems of 16,384 particles (1.3 GiB). Past a bound the display is
    // left empty, and the armature's file says so in one line a kind.
    // Displays of every kind.
    static constexpr unsigned kMaxDisplays = 4096;
    // Particle displays, each a particle system.
    static constexpr unsigned kMaxParticleSystems = 64;
    // Their particles together: four systems at a system's largest,
    // kCCParticleMaxTotal.
    static constexpr unsigned kMaxParticles = 65536;
    // The three bounds in force for creations started from now on; tests
    // lower them.
    static void setBounds(unsigned displays, unsigned particleSystems, unsigned particles);
    static void restoreBounds();

    // Held while an armature is made and while a bone makes an armature
    // display. The first one held on a thread starts a creation, which the
    // bounds above apply to; those held inside it join it. A creation that
    // starts below armatures already made (a bone reading its displays
    // again) counts them from the outer chain once.
    class Creation
    {
    public:
        explicit Creation(CCArmature* armature);
        ~Creation();
        Creation(const Creation&) = delete;
        Creation& operator=(const Creation&) = delete;

    private:
        bool m_bStarted;
    };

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
