// Armature files whose armatures show armatures: a fan where each armature
// shows the next one several times, and a long chain where each shows the
// next once. Making the top armature makes what fits the nesting bounds and
// refuses the rest with a few log lines, whichever encoding the file has.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ArmatureNodeTestSupport.h"
#include "ArmatureTestSupport.h"
#include "extensions/studio/armature/CCDisplayFactory.h"
#include "extensions/studio/armature/CCDisplayManager.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// Armatures prefix0 .. prefix(count - 1); each has one bone "b" whose
// displays are fanOut copies of the next armature (the last one shows a
// sprite). Every armature has an animation of its name, without movements.
struct Nest
{
    std::string prefix;
    int count;
    int fanOut;

    std::string name(int i) const { return prefix + std::to_string(i); }
};

std::string nestXml(const Nest& n)
{
    std::string armatures, animations;
    for (int i = 0; i < n.count; ++i) {
        std::string displays;
        for (int k = 0; k < n.fanOut && i + 1 < n.count; ++k)
            displays += "<d name=\"" + n.name(i + 1) + "\" isArmature=\"1\"/>";
        if (i + 1 == n.count) displays = "<d name=\"red.png\"/>";
        armatures += "<armature name=\"" + n.name(i) + "\"><b name=\"b\">" + displays + "</b></armature>\n";
        animations += "<animation name=\"" + n.name(i) + "\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skeleton version=\"2.0\">\n<armatures>\n" + armatures +
           "</armatures>\n<animations>\n" + animations + "</animations>\n</skeleton>\n";
}

// Armatures [first, last) of the nest as a JSON or ".csb" document.
Doc nestDoc(const Nest& n, int first, int last)
{
    std::vector<Doc> armatures, animations;
    for (int i = first; i < last; ++i) {
        std::vector<Doc> displays;
        for (int k = 0; k < n.fanOut && i + 1 < n.count; ++k)
            displays.push_back(obj("", {str("name", n.name(i + 1)), num("displayType", 1)}));
        if (i + 1 == n.count) displays.push_back(obj("", {str("name", "red.png"), num("displayType", 0)}));
        armatures.push_back(obj("", {str("__type", "ArmatureData"), num("version", 0.3), str("name", n.name(i)),
                                     arr("bone_data", {obj("", {str("name", "b"), arr("display_data", displays)})})}));
        animations.push_back(obj("", {str("name", n.name(i)), arr("mov_data")}));
    }
    return obj("", {num("content_scale", 1), arr("armature_data", armatures), arr("animation_data", animations)});
}

enum class Encoding {
    Xml,
    Json,
    Csb
};

// Writes the nest as files of the encoding: one file, or for ".csb" (whose
// records hold at most 255 members) as many as it takes.
std::vector<std::string> writeNest(const TempDir& dir, const Nest& n, Encoding encoding)
{
    std::vector<std::string> paths;
    if (encoding == Encoding::Xml) {
        paths.push_back(dir.file(n.prefix + ".xml"));
        EXPECT_TRUE(writeText(paths.back(), nestXml(n)));
        return paths;
    }
    if (encoding == Encoding::Json) {
        paths.push_back(dir.file(n.prefix + ".json"));
        EXPECT_TRUE(writeText(paths.back(), toJson(nestDoc(n, 0, n.count))));
        return paths;
    }
    const int perFile = 250;
    for (int first = 0; first < n.count; first += perFile) {
        paths.push_back(dir.file(n.prefix + std::to_string(first) + ".csb"));
        CsbWriter writer;
        EXPECT_TRUE(writeBytes(paths.back(), writer.write(nestDoc(n, first, std::min(n.count, first + perFile)))));
    }
    return paths;
}

// Every armature made inside the top one (hidden displays too), and how
// deep the deepest sits below it.
struct Made
{
    size_t nested = 0;
    int deepest = 0;
};

Made madeInside(CCArmature* top)
{
    Made made;
    std::vector<std::pair<CCArmature*, int>> todo = {{top, 0}};
    while (!todo.empty()) {
        std::pair<CCArmature*, int> at = todo.back();
        todo.pop_back();
        made.deepest = std::max(made.deepest, at.second);
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(at.first->getBoneDic(), element)
        {
            CCObject* obj = nullptr;
            CCARRAY_FOREACH(static_cast<CCBone*>(element->getObject())->getDisplayManager()->getDecorativeDisplayList(),
                            obj)
            {
                if (CCArmature* inner = dynamic_cast<CCArmature*>(
                        static_cast<CCDecorativeDisplay*>(obj)->getDisplay())) {
                    ++made.nested;
                    todo.push_back({inner, at.second + 1});
                }
            }
        }
    }
    return made;
}

class ArmatureNestingTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareGL(); }
    void TearDown() override
    {
        drainAutoreleasePool();
        CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
        for (const std::string& name : registered) {
            manager->removeArmatureData(name.c_str());
            manager->removeAnimationData(name.c_str());
        }
    }

    // An armature of these bones and no movements, forgotten after the case.
    void add(const std::string& name, const std::vector<BoneSpec>& bones)
    {
        registerArmature(name, bones, {});
        registered.push_back(name);
    }

    TempDir dir;
    std::vector<std::string> registered;
};

// 4 displays a level over 12 levels would be 22 million armatures from a
// file of a few kilobytes; a chain recurses as deep as it is long (10,000
// overflowed the stack; 1,000 shows the bound at a tenth of the parsing).
TEST_F(ArmatureNestingTest, HostileNestsInEveryEncodingMakeWhatFitsTheBounds)
{
    struct Case
    {
        const char* prefix;
        int count;
        int fanOut;
        size_t nested;      // armatures made inside the top one
        int deepest;        // levels below the top one
        const char* limit;  // in the first line, before the bound
        long bound;
    } cases[] = {
        {"fan", 13, 4, CCDisplayFactory::kMaxNestedArmatures, 12, "more than ", CCDisplayFactory::kMaxNestedArmatures},
        {"chain", 1000, 1, (size_t)CCDisplayFactory::kMaxArmatureNesting, CCDisplayFactory::kMaxArmatureNesting,
         "deeper than ", CCDisplayFactory::kMaxArmatureNesting},
    };
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    for (const Case& c : cases) {
        const Nest nest = {c.prefix, c.count, c.fanOut};
        const std::string limit = c.limit + std::to_string(c.bound);
        for (Encoding encoding : {Encoding::Xml, Encoding::Json, Encoding::Csb}) {
            const std::string what = nest.prefix + (encoding == Encoding::Xml    ? " as XML"
                                                    : encoding == Encoding::Json ? " as JSON"
                                                                                 : " as .csb");
            std::vector<std::string> paths = writeNest(dir, nest, encoding);
            for (const std::string& path : paths) manager->addArmatureFileInfo(path.c_str());
            ASSERT_NE(manager->getArmatureData(nest.name(nest.count - 1).c_str()), nullptr) << what;

            CCArmature* top = nullptr;
            std::vector<std::string> lines = loggedLines([&] { top = CCArmature::create(nest.name(0).c_str()); });
            ASSERT_NE(top, nullptr) << what;
            Made made = madeInside(top);
            EXPECT_EQ(made.nested, c.nested) << what;
            EXPECT_EQ(made.deepest, c.deepest) << what;
            // The refusals are one line, which names the armature and the
            // limit.
            ASSERT_EQ(lines.size(), 1u) << what << ": " << ::testing::PrintToString(lines);
            EXPECT_NE(lines[0].find(limit), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("\"" + nest.prefix), std::string::npos) << lines[0];
            top->update(kStep);
            top->visit();
            drainAutoreleasePool();
            for (const std::string& path : paths) manager->removeArmatureFileInfo(path.c_str());
        }
    }
}

// A bone of an armature already made that reads its displays again starts
// a new creation: it counts the armatures it sits in, and refuses to show
// one of them.
TEST_F(ArmatureNestingTest, DisplaysReadAgainDeepInsideKeepTheBounds)
{
    const int levels = CCDisplayFactory::kMaxArmatureNesting;
    std::vector<std::string> names;
    for (int i = 0; i <= levels + 1; ++i) names.push_back("nest_deep" + std::to_string(i));
    for (int i = 0; i <= levels + 1; ++i)
        add(names[(size_t)i], {{"b", "", {i <= levels ? "@" + names[(size_t)i + 1] : "red.png"}}});
    CCArmature* top = nullptr;
    std::vector<std::string> lines = loggedLines([&] { top = CCArmature::create("nest_deep0"); });
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    // No movement shows a display: each is reached through its list.
    auto shown = [](CCArmature* armature) {
        CCDecorativeDisplay* display = armature->getBone("b")->getDisplayManager()->getDecorativeDisplayByIndex(0);
        return display ? dynamic_cast<CCArmature*>(display->getDisplay()) : nullptr;
    };
    CCArmature* deepest = top;
    for (int i = 0; i < levels && deepest; ++i) deepest = shown(deepest);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(shown(deepest), nullptr);
    CCBone* bone = deepest->getBone("b");

    lines = loggedLines([&] { bone->setBoneData(bone->getBoneData()); });
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("deeper than " + std::to_string(levels)), std::string::npos) << lines[0];
    EXPECT_EQ(madeInside(top).nested, (size_t)levels);

    // One level up, the display shows an armature it sits in.
    CCBone* above = deepest->getParentBone();
    ASSERT_NE(above, nullptr);
    CCBoneData* loop = new CCBoneData();
    loop->init();
    loop->name = "b";
    CCArmatureDisplayData* display = new CCArmatureDisplayData();
    display->displayName = names[3];
    loop->addDisplayData(display);
    display->release();
    lines = loggedLines([&] { above->setBoneData(loop); });
    loop->release();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("contain itself"), std::string::npos) << lines[0];
    EXPECT_EQ(above->getDisplayManager()->getDecorativeDisplayByIndex(0)->getDisplay(), nullptr);
}

// Few armatures of many bones: the budget counts the bones the nested
// armatures hold too.
TEST_F(ArmatureNestingTest, NestedBonesCountTowardsTheBudget)
{
    const unsigned wideBones = CCDisplayFactory::kMaxNestedBones / 4;
    std::vector<BoneSpec> bones;
    for (unsigned i = 0; i < wideBones; ++i) bones.push_back({"w" + std::to_string(i), "", {}});
    add("nest_wide", bones);
    add("nest_crowd", {{"b", "", std::vector<std::string>(8, "@nest_wide")}});
    CCArmature* crowd = nullptr;
    std::vector<std::string> lines = loggedLines([&] { crowd = CCArmature::create("nest_crowd"); });
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(madeInside(crowd).nested, 4u);
    // The four refused are one line, which counts them and names the
    // first.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(std::to_string(CCDisplayFactory::kMaxNestedBones) + " bones"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(" 4 armature displays refused"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("the first: \"nest_wide\" in bone \"b\""), std::string::npos) << lines[0];
}

}  // namespace
