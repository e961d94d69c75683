// What making one armature makes of its bones' display lists is bounded:
// displays, particle systems and their particles, nested armatures
// included. Past a bound the display is left empty and the armature's file
// says so in one line a kind, however far past it the file goes, and
// however often the armature is made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "basalt/particles/CCParticleSystem.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCDisplayFactory.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace display_bounds {

// The bounds the tests set: four systems of sixteen particles fill both;
// the display bound is the case's.
const unsigned kSystems = 4;
const unsigned kParticles = 64;

// A particle file of that many particles drawing dot.png.
std::string particlePlist(int particles)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>maxParticles</key><real>" +
           std::to_string(particles) +
           "</real><key>particleLifespan</key><real>1</real><key>startParticleSize</key><real>4</real>"
           "<key>duration</key><real>-1</real><key>textureFileName</key><string>dot.png</string></dict></plist>\n";
}

std::string particleDisplay(const std::string& plist)
{
    return "{\"displayType\": 2, \"plist\": \"" + plist + "\"}";
}

std::string spriteDisplay()
{
    return "{\"displayType\": 0, \"name\": \"\"}";
}

std::string armatureDisplay(const std::string& name)
{
    return "{\"displayType\": 1, \"name\": \"" + name + "\"}";
}

// Bones of one armature, each with its display list.
struct Armature
{
    std::string name;
    std::vector<std::vector<std::string>> bones;
};

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : ",") + i;
    return out;
}

std::string armatureFile(const std::vector<Armature>& armatures)
{
    std::vector<std::string> data, animations;
    for (const Armature& a : armatures) {
        std::vector<std::string> bones;
        for (size_t b = 0; b < a.bones.size(); ++b)
            bones.push_back("{\"name\": \"b" + std::to_string(b) + "\", \"display_data\": [" + joined(a.bones[b]) +
                            "]}");
        data.push_back("{\"name\": \"" + a.name + "\", \"bone_data\": [" + joined(bones) + "]}");
        animations.push_back("{\"name\": \"" + a.name + "\", \"mov_data\": []}");
    }
    return "{\"armature_data\": [" + joined(data) + "], \"animation_data\": [" + joined(animations) +
           "], \"config_file_path\": []}";
}

// What an armature made: its displays, particle systems and particles,
// those of the armatures it shows included.
struct Made
{
    unsigned displays = 0;
    unsigned systems = 0;
    unsigned particles = 0;
};

void count(CCArmature* armature, Made& made)
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(armature->getBoneDic(), element)
    {
        CCBone* bone = static_cast<CCBone*>(element->getObject());
        CCObject* obj = nullptr;
        CCARRAY_FOREACH(bone->getDisplayManager()->getDecorativeDisplayList(), obj)
        {
            CCNode* display = static_cast<CCDecorativeDisplay*>(obj)->getDisplay();
            if (!display) continue;
            ++made.displays;
            if (CCParticleSystem* system = dynamic_cast<CCParticleSystem*>(display)) {
                ++made.systems;
                made.particles += system->getTotalParticles();
            } else if (CCArmature* nested = dynamic_cast<CCArmature*>(display)) {
                count(nested, made);
            }
        }
    }
}

enum Shape {
    kOneBoneParticles,    // one bone, `n` particle displays of 16 particles
    kBonesOneParticle,    // `n` bones, one particle display each
    kNestedArmatures,     // one bone showing `n` other armatures of the file, each a particle display
    kSpriteDisplays,      // one bone, `n` sprite displays
    kHugeParticleCounts,  // one bone, `n` particle displays of 65 particles each
};

struct Case
{
    Shape shape;
    const char* name;
    unsigned displayBound;
    // What is made at or past the bound, and the words of its line.
    Made atBound;
    const char* line;
};

class ArmatureDisplayBounds : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        prepareGL();
        EXPECT_TRUE(writePNG(dir.file("dot.png"), 2, 2, solid(2, 2, 255, 255, 255, 255)));
        writeText(dir.file("fx.plist"), particlePlist(16));
        writeText(dir.file("huge.plist"), particlePlist((int)kParticles + 1));
        CCDisplayFactory::setBounds(GetParam().displayBound, kSystems, kParticles);
    }
    void TearDown() override
    {
        // The armatures go before the records they were made of.
        for (CCArmature* a : kept) a->release();
        drainAutoreleasePool();
        for (const std::string& f : files)
            CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(f.c_str());
        CCDisplayFactory::restoreBounds();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }

    // Writes and loads a file of the shape with `n` of its items, named
    // "<case>-<n>", and returns the armature to make.
    std::string load(const Case& c, unsigned n)
    {
        const std::string top = std::string(c.name) + "-" + std::to_string(n);
        std::vector<Armature> armatures{{top, {}}};
        std::vector<std::string> list;
        for (unsigned i = 0; i < n; ++i) {
            switch (c.shape) {
            case kOneBoneParticles: list.push_back(particleDisplay("fx.plist")); break;
            case kBonesOneParticle: armatures[0].bones.push_back({particleDisplay("fx.plist")}); break;
            case kNestedArmatures: {
                const std::string inner = top + "-inner" + std::to_string(i);
                armatures.push_back({inner, {{particleDisplay("fx.plist")}}});
                list.push_back(armatureDisplay(inner));
                break;
            }
            case kSpriteDisplays: list.push_back(spriteDisplay()); break;
            case kHugeParticleCounts: list.push_back(particleDisplay("huge.plist")); break;
            }
        }
        if (!list.empty()) armatures[0].bones.push_back(list);
        const std::string file = dir.file(top + ".json");
        writeText(file, armatureFile(armatures));
        CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file.c_str());
        files.push_back(file);
        return top;
    }

    CCArmature* make(const std::string& name)
    {
        CCArmature* a = CCArmature::create(name.c_str());
        if (a) {
            a->retain();
            kept.push_back(a);
        }
        return a;
    }

    TempDir dir;
    std::vector<std::string> files;
    std::vector<CCArmature*> kept;
};

size_t linesWith(const std::vector<std::string>& lines, const std::string& words)
{
    size_t n = 0;
    for (const std::string& l : lines) n += l.find(words) != std::string::npos;
    return n;
}

// At the bound everything is made and nothing said; one past it and ten
// times past it make the same and say one line, which counts what was
// left empty.
TEST_P(ArmatureDisplayBounds, PastTheBoundOneLineAndNoMore)
{
    const Case& c = GetParam();
    const unsigned bound = c.shape == kSpriteDisplays ? c.displayBound : kSystems;
    // Huge systems are each refused for their particles, up to the
    // systems' bound.
    const std::vector<unsigned> sizes = c.shape == kHugeParticleCounts
                                            ? std::vector<unsigned>{1, kSystems}
                                            : std::vector<unsigned>{bound, bound + 1, 10 * bound};
    for (unsigned n : sizes) {
        SCOPED_TRACE(n);
        const std::string name = load(c, n);
        CCArmature* armature = nullptr;
        const std::vector<std::string> lines = loggedLines([&] { armature = make(name); });
        ASSERT_NE(armature, nullptr);
        Made made;
        count(armature, made);
        const bool within = n == bound && c.shape != kHugeParticleCounts;
        if (c.shape != kNestedArmatures) {
            EXPECT_EQ(made.displays, within ? n : c.atBound.displays);
        }
        EXPECT_EQ(made.systems, c.atBound.systems);
        EXPECT_EQ(made.particles, c.atBound.particles);
        if (within) {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(linesWith(lines, c.line), 1u) << lines[0];
        EXPECT_EQ(linesWith(lines, name + ".json"), 1u) << lines[0];
        const unsigned left = c.shape == kHugeParticleCounts ? n : n - bound;
        EXPECT_EQ(linesWith(lines, ": " + std::to_string(left) + " "), 1u) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ArmatureDisplayBounds,
    ::testing::Values(
        Case{kOneBoneParticles, "oneBone", 100, {kSystems, kSystems, kParticles}, "at most 4 particle systems"},
        Case{kBonesOneParticle, "manyBones", 100, {kSystems, kSystems, kParticles}, "at most 4 particle systems"},
        Case{kNestedArmatures, "nested", 100, {0, kSystems, kParticles}, "at most 4 particle systems"},
        Case{kSpriteDisplays, "sprites", 16, {16, 0, 0}, "at most 16 displays"},
        Case{kHugeParticleCounts, "huge", 100, {0, 0, 0}, "at most 64 particles"}),
    [](const ::testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

// An armature made again and again is bounded each time, and its file says
// what it left empty once.
TEST_P(ArmatureDisplayBounds, MadeAgainBoundedEachTimeSaidOnce)
{
    const Case& c = GetParam();
    const std::string name = load(c, 24);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CCArmature* armature = nullptr;
        const std::vector<std::string> lines = loggedLines([&] { armature = make(name); });
        ASSERT_NE(armature, nullptr);
        Made made;
        count(armature, made);
        EXPECT_EQ(made.systems, c.atBound.systems);
        EXPECT_EQ(made.particles, c.atBound.particles);
        EXPECT_EQ(lines.empty(), i > 0) << ::testing::PrintToString(lines);
    }
}

}  // namespace display_bounds
