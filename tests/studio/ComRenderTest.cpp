// The render component: which records make which node, the name it takes,
// and the node joining and leaving its owner with the scene.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/tilemaps/CCTMXTiledMap.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/TouchGroup.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureAnimation.h"
#include "extensions/studio/armature/CCBone.h"
#include "extensions/studio/armature/CCDatas.h"
#include "extensions/studio/components/CCComRender.h"
#include "ComponentTestSupport.h"
#include "DocTree.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// A binary armature file: one bone "torso" that stands still in "idle" and
// runs from x 0 to x 18 over the nine frames of the looping "run".
Doc runnerArmature(const std::string& name)
{
    // Only the frame number "fi" and "x" vary between calls. Everything else is the same in each
    // frame, so x is all that changes along a movement.
    auto frame = [](int index, double x) {
        // "dI" first: a ".csb" frame's first member is otherwise read as
        // its colour in old data.
        return obj("", {num("dI", 0), num("x", x), num("y", 0), num("z", 0), num("kX", 0), num("kY", 0), num("cX", 1),
                        num("cY", 1), num("twE", 0), num("bd_src", 1), num("bd_dst", 771), boolean("tweenFrame", true),
                        num("fi", index)});
    };
    // The one duration is written as both "dr" and "drTW". "run" passes 10 with key frames at 0
    // and 9, so the loop is one frame longer than the index of its last key.
    auto movement = [](const std::string& mov, int duration, bool loop, std::vector<Doc> frames) {
        return obj("", {str("name", mov), num("dr", duration), num("to", 0), num("drTW", duration), boolean("lp", loop),
                        num("sc", 1), num("twE", 0),
                        arr("mov_bone_data",
                            {obj("", {str("name", "torso"), num("dl", 0), arr("frame_data", std::move(frames))})})});
    };
    // Zero offset and unit scale, so the skin adds no displacement of its own to the one the
    // frames give.
    Doc skin = obj("", {num("x", 0), num("y", 0), num("cX", 1), num("cY", 1), num("kX", 0), num("kY", 0)});
    // Names tie the parts together: the armature's name appears under both "armature_data" and
    // "animation_data", and "torso" under both the bones and the movements' bone data. A change to
    // one has to be made in the other. "idle" comes first in "mov_data", which the case without a
    // selected movement relies on.
    return obj(
        "",
        {num("content_scale", 1),
         arr("armature_data",
             {obj("", {str("__type", "ArmatureData"), num("version", 0.3), str("name", name),
                       arr("bone_data",
                           {obj("", {str("name", "torso"), num("z", 0),
                                     arr("display_data", {obj("", {str("name", "torso.png"), num("displayType", 0),
                                                                   arr("skin_data", {skin})})})})})})}),
         arr("animation_data",
             {obj("", {str("name", name), arr("mov_data", {movement("idle", 1, false, {frame(0, 0)}),
                                                           movement("run", 10, true, {frame(0, 0), frame(9, 18)})})})}),
         arr("texture_data", {})});
}

// Gives each test a scratch directory of resource files, a GL context and an autorelease pool of
// its own, so that nodes and cached images do not carry over from one test to the next.
class ComRenderTest : public ::testing::Test
{
protected:
    // Runs before each test. The ASSERT lines stop the set-up at the first file that can't be
    // written, so a missing picture is not mistaken for a refused record.
    void SetUp() override
    {
        prepareGL();
        // Called for its effect alone: the shared director exists before any node is made.
        CCDirector::sharedDirector();
        // What the tests create autoreleased goes into this pool and is let go by the pop in
        // TearDown.
        CCPoolManager::sharedPoolManager()->push();
        ASSERT_TRUE(writePNG(dir.file("hero.png"), 4, 4, solid(4, 4, 255, 0, 0, 255)));
        // The same picture under an upper-case name. The file does exist, so the record that asks
        // for it can only be refused for the spelling of its extension.
        ASSERT_TRUE(writePNG(dir.file("HERO.PNG"), 4, 4, solid(4, 4, 255, 0, 0, 255)));
        // The result is not looked at: without the directory, the write on the next line fails its
        // ASSERT.
        mkdir(dir.file("ui").c_str(), 0700);
        ASSERT_TRUE(writePNG(dir.file("ui/sheet.png"), 4, 4, solid(4, 4, 0, 255, 0, 255)));
        // One 2x2 frame, "star.png", out of the 4x4 sheet. The metadata names no texture file, so
        // the image has to be found from the plist's own path, as ui/sheet.png beside
        // ui/sheet.plist.
        writeText(dir.file("ui/sheet.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
                  "<key>star.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
                  "<string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict></dict>"
                  "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n");
        // The least an armature file can hold here: a name, with no bones and no movements.
        writeText(dir.file("knight.ExportJson"), R"({"armature_data": [{"name": "knight"}]})");
    }
    // Both caches are emptied because they outlive the fixture. "star.png" is looked up by its
    // bare name, so a frame left behind would answer for a later test's sheet.
    void TearDown() override
    {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCPoolManager::sharedPoolManager()->pop();
    }

    // Passes on the fixture's directory, which "@DIR@" stands for in the records.
    bool serializeJson(CCComponent* com, const std::string& json) { return serializeJsonRecord(com, json, dir.path()); }

    // A new one for each test, since gtest builds a new fixture object every time. Being a member,
    // it is there before SetUp and still there in TearDown.
    TempDir dir;
};

}  // namespace

// Each row is checked three ways: the result of serialize, whether a node exists, and the
// component's name.
TEST_F(ComRenderTest, RecordsMakeTheirNodeOrNone)
{
    struct Case
    {
        const char* record;
        // Expected both as the result of serialize and as whether getNode() is non-null: the two
        // must agree.
        bool made;
        // Expected for refused records too. The "up" row makes no node, yet its component is still
        // called "up".
        const char* name;
    };
    const Case cases[] = {
        {R"({"classname":"CCSprite","name":"hero","fileData":{"path":"@DIR@/hero.png","resourceType":0}})", true,
         "hero"},
        // Without a name the component is named after its class.
        {R"({"classname":"CCSprite","fileData":{"path":"@DIR@/hero.png","resourceType":0}})", true, "CCSprite"},
        // The image match is case-sensitive.
        {R"({"classname":"CCSprite","name":"up","fileData":{"path":"@DIR@/HERO.PNG","resourceType":0}})", false, "up"},
        // No resource type is no kind of resource.
        {R"({"classname":"CCSprite","name":"n","fileData":{"path":"@DIR@/hero.png"}})", false, "n"},
        {R"({"classname":"CCSprite","fileData":{"path":"@DIR@/hero.png","resourceType":2}})", false, "CCSprite"},
        {R"({"classname":"CCLabel","fileData":{"path":"@DIR@/hero.png","resourceType":0}})", false, "CCLabel"},
        {R"({"classname":"CCTMXTiledMap","fileData":{"path":"@DIR@/hero.png","resourceType":0}})", false,
         "CCTMXTiledMap"},
        // A missing image makes no sprite and no crash.
        {R"({"classname":"CCSprite","fileData":{"path":"@DIR@/none.png","resourceType":0}})", false, "CCSprite"},
        // A frame of a sprite sheet; the image is the plist's own name.
        {R"({"classname":"CCSprite","fileData":{"path":"star.png","plistFile":"@DIR@/ui/sheet.plist","resourceType":1}})",
         true, "CCSprite"},
        {R"({"classname":"CCSprite","fileData":{"path":"star.png","plistFile":"@DIR@/ui/sheet.xml","resourceType":1}})",
         false, "CCSprite"},
        // The armature extension match ignores case.
        {R"({"classname":"CCArmature","fileData":{"path":"@DIR@/knight.ExportJson","resourceType":0}})", true,
         "CCArmature"},
        {R"({"classname":"CCArmature","fileData":{"path":"@DIR@/missing.json","resourceType":0}})", false,
         "CCArmature"},
        {R"({"classname":"GUIComponent","fileData":{"path":"@DIR@/missing.json","resourceType":0}})", false,
         "GUIComponent"},
    };
    for (const Case& c : cases) {
        // A new component for each row, so a node or name left by an earlier record can't satisfy
        // a later one.
        CCComRender* com = CCComRender::create();
        ASSERT_NE(com, nullptr);
        EXPECT_EQ(serializeJson(com, c.record), c.made) << c.record;
        EXPECT_EQ(com->getNode() != nullptr, c.made) << c.record;
        EXPECT_STREQ(com->getName(), c.name) << c.record;
    }
}

// The other node kinds, each from a small file of its own format.
TEST_F(ComRenderTest, TileMapParticlesAndWidgetTreeRecordsMakeTheirNodes)
{
    // A 2x2 map with a single layer, which is the one child the check below counts. The tileset's
    // picture is the fixture's 4x4 hero.png, exactly one 4x4 tile, so gid 1 is the only tile there
    // is, and gid 0 marks an empty cell.
    writeText(dir.file("map.tmx"),
              "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
              "tilewidth=\"4\" tileheight=\"4\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"4\" "
              "tileheight=\"4\"><image source=\"hero.png\" width=\"4\" height=\"4\"/></tileset><layer name=\"ground\" "
              "width=\"2\" height=\"2\"><data><tile gid=\"1\"/><tile gid=\"1\"/><tile gid=\"0\"/><tile gid=\"1\"/>"
              "</data></layer></map>");
    // A duration of -1 means the emitter runs without end. The texture is named without a
    // directory and lies beside the plist.
    writeText(dir.file("sparks.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>"
              "<key>particleLifespan</key><real>1</real><key>emitterType</key><integer>0</integer>"
              "<key>textureFileName</key><string>hero.png</string></dict></plist>\n");
    // A widget tree of one Layout with no children, so that any widget counted below its root is
    // easy to account for.
    writeText(dir.file("panel.json"), R"({"version":"1.2.0.0","designWidth":100,"designHeight":80,)"
                                      R"("widgetTree":{"classname":"Layout","options":{},"children":[]}})");
    struct Case
    {
        const char* record;
        // Also called when no node was made, so each check has to accept null.
        std::function<bool(CCNode*)> isRightKind;
    };
    const Case cases[] = {
        {R"({"classname":"CCTMXTiledMap","fileData":{"path":"@DIR@/map.tmx","resourceType":0}})",
         [](CCNode* n) {
             // dynamic_cast gives null for a null node as well as for one of another class, so the
             // test of "map" on the next line covers both failures.
             CCTMXTiledMap* map = dynamic_cast<CCTMXTiledMap*>(n);
             return map && map->getMapSize().width == 2 && map->getChildrenCount() == 1;
         }},
        {R"({"classname":"CCParticleSystemQuad","fileData":{"path":"@DIR@/sparks.plist","resourceType":0}})",
         [](CCNode* n) {
             CCParticleSystemQuad* p = dynamic_cast<CCParticleSystemQuad*>(n);
             return p && p->getTotalParticles() == 10 && p->getPosition().equals(CCPointZero);
         }},
        {R"({"classname":"GUIComponent","fileData":{"path":"@DIR@/panel.json","resourceType":0}})",
         [](CCNode* n) {
             ui::TouchGroup* group = dynamic_cast<ui::TouchGroup*>(n);
             // The file's Layout has no children of its own, so the one child counted here is the
             // Layout itself, placed under the group's root widget.
             return group && group->getRootWidget() && group->getRootWidget()->getChildrenCount() == 1;
         }},
    };
    for (const Case& c : cases) {
        CCComRender* com = CCComRender::create();
        ASSERT_NE(com, nullptr);
        EXPECT_TRUE(serializeJson(com, c.record)) << c.record;
        EXPECT_TRUE(c.isRightKind(com->getNode())) << c.record;
    }
}

// Each record lacks one thing: the class name, the file data, a file data that is not null, or the
// path inside it. All must give false and leave the component without a node.
TEST_F(ComRenderTest, IncompleteRecordsGiveFalse)
{
    const char* records[] = {
        R"({"name":"x","fileData":{"path":"@DIR@/hero.png","resourceType":0}})",
        R"({"classname":"CCSprite"})",
        R"({"classname":"CCSprite","fileData":null})",
        R"({"classname":"CCSprite","fileData":{"resourceType":0}})",
    };
    for (const char* r : records) {
        CCComRender* com = CCComRender::create();
        EXPECT_FALSE(serializeJson(com, r)) << r;
        EXPECT_EQ(com->getNode(), nullptr);
    }
    CCComRender* com = CCComRender::create();
    // No data at all is refused like an incomplete record, without being read through.
    EXPECT_FALSE(com->serialize(nullptr));
    // Neither JSON nor binary data is given. The braces name three members; the remaining one, the
    // child count, is zero by aggregate initialization.
    ComponentSerializeData empty{nullptr, nullptr, nullptr};
    EXPECT_FALSE(com->serialize(&empty));
}

TEST_F(ComRenderTest, ANodeFromTheSheetShowsTheFrameNamedByPath)
{
    CCComRender* com = CCComRender::create();
    ASSERT_TRUE(serializeJson(
        com,
        R"({"classname":"CCSprite","fileData":{"path":"star.png","plistFile":"@DIR@/ui/sheet.plist","resourceType":1}})"));
    CCSprite* sprite = dynamic_cast<CCSprite*>(com->getNode());
    ASSERT_NE(sprite, nullptr);
    // Looked up only after serialize: SetUp writes the sheet but doesn't load it, so the frame is
    // in the cache because the record put it there.
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("star.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
}

// Follows the node through the component's life: made by serialize, given a parent by
// addComponent, and parted from it by removeComponent while the component keeps it.
TEST_F(ComRenderTest, TheNodeJoinsTheOwnerOnlyWhileEntered)
{
    CCNode* owner = CCNode::create();
    // Balanced by the release on the last line, so the owner's life here doesn't depend on the
    // autorelease pool.
    owner->retain();
    CCComRender* com = CCComRender::create();
    ASSERT_TRUE(
        serializeJson(com, R"({"classname":"CCSprite","fileData":{"path":"@DIR@/hero.png","resourceType":0}})"));
    CCNode* node = com->getNode();
    // Serialized but never entered: held, added nowhere.
    EXPECT_EQ(node->getParent(), nullptr);
    // The owner's container tells the component when it is attached and
    // detached.
    ASSERT_TRUE(owner->addComponent(com));
    EXPECT_EQ(node->getParent(), owner);
    // The checks after the removal read through the component, so the test holds its own reference
    // rather than rely on the owner's.
    com->retain();
    owner->removeComponent(com);
    EXPECT_EQ(node->getParent(), nullptr);
    // Leaving the owner takes the node out of the tree but not away from the component.
    EXPECT_EQ(com->getNode(), node);
    com->release();
    owner->release();
}

// The file has no movements, so the selected "walk" can't be found in it. The armature must be
// made all the same.
TEST_F(ComRenderTest, ArmatureRecordMakesTheNamedArmature)
{
    CCComRender* com = CCComRender::create();
    ASSERT_TRUE(serializeJson(
        com,
        R"({"classname":"CCArmature","selectedactionname":"walk","fileData":{"path":"@DIR@/knight.ExportJson","resourceType":0}})"));
    CCArmature* armature = dynamic_cast<CCArmature*>(com->getNode());
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "knight");
}

TEST_F(ComRenderTest, TheFactoryMakesItByClassName)
{
    CCObject* made = ObjectFactory::getInstance()->createObject("CCComRender");
    ASSERT_NE(dynamic_cast<CCComRender*>(made), nullptr);
    // Nothing has been serialized yet, so this is the name a component is born with. The
    // static_cast is backed by the ASSERT above.
    EXPECT_STREQ(static_cast<CCComRender*>(made)->getName(), "CCComRender");
}

TEST_F(ComRenderTest, BinaryArmatureFileMakesTheNamedArmaturePlayingTheSelectedMovement)
{
    ASSERT_TRUE(writeBytes(dir.file("runner.csb"), CsbWriter().write(runnerArmature("runner"))));
    // Written compressed and under another armature name, so finding "packed_runner" proves this
    // file was read, not the data of runner.csb loaded by the earlier rows.
    ASSERT_TRUE(writeBytes(dir.file("packed.csb"), CsbWriter().write(runnerArmature("packed_runner"), true)));

    // The same record as JSON and as a ".csb" record, whose selected
    // movement is its seventh child.
    Doc record = obj(
        "", {str("__type", "ComRender"), str("classname", "CCArmature"), str("name", "hero"), str("comment", ""),
             obj("fileData", {str("path", dir.file("runner.csb")), str("plistFile", ""), num("resourceType", "0")}),
             num("zorder", "0"), str("selectedactionname", "run")});
    // Children are found by position in this form, so the order above matters: "__type" is the
    // first and "selectedactionname" the seventh. Adding or dropping an entry before it would
    // shift it.
    std::vector<unsigned char> bytes = CsbWriter().write(record);
    CsbLoader loader;
    ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
    CsbNode* root = loader.GetRootCsbNode();
    // The JSON member stays null, which marks the data as binary. The struct only points at the
    // loader and its nodes, so both must outlive every serialize call that uses it.
    ComponentSerializeData binary{nullptr, root->GetChildArray(&loader), &loader, root->GetChildNum()};

    struct Case
    {
        const char* what;
        // Hides which form the record has, so that all rows go through the same checks. The
        // lambdas capture locals by reference and are run only inside this test.
        std::function<bool(CCComRender*)> serialize;
        const char* armature;
        const char* name;
    };
    const Case cases[] = {
        {"json record",
         [&](CCComRender* com) {
             return serializeJson(com, R"({"classname":"CCArmature","name":"hero","selectedactionname":"run",)"
                                       R"("fileData":{"path":"@DIR@/runner.csb","resourceType":0}})");
         },
         "runner", "hero"},
        {"binary record", [&](CCComRender* com) { return com->serialize(&binary); }, "runner", "hero"},
        // Compressed, and a record without a name.
        {"packed file",
         [&](CCComRender* com) {
             return serializeJson(com, R"({"classname":"CCArmature","selectedactionname":"run",)"
                                       R"("fileData":{"path":"@DIR@/packed.csb","resourceType":0}})");
         },
         "packed_runner", "CCArmature"},
    };
    for (const Case& c : cases) {
        CCComRender* com = CCComRender::create();
        ASSERT_TRUE(c.serialize(com)) << c.what;
        EXPECT_STREQ(com->getName(), c.name) << c.what;
        CCArmature* armature = dynamic_cast<CCArmature*>(com->getNode());
        ASSERT_NE(armature, nullptr) << c.what;
        EXPECT_EQ(armature->getName(), c.armature) << c.what;
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "run") << c.what;
        EXPECT_TRUE(armature->getAnimation()->isPlaying()) << c.what;
        // It plays: the torso runs two units a frame, and loops.
        CCBone* torso = armature->getBone("torso");
        ASSERT_NE(torso, nullptr) << c.what;
        for (int i = 0; i < 3; ++i) armature->update(1.0f / 60);
        // Three ticks of a sixtieth of a second are 3 of the loop's 10 frames, so x is 3 * 18 / 10
        // = 5.4.
        EXPECT_NEAR(torso->getWorldInfo()->x, 3 * 18.0f / 10, 1e-3f) << c.what;
        for (int i = 0; i < 10; ++i) armature->update(1.0f / 60);
        // Thirteen ticks in all: one whole loop of 10 and 3 more, which brings x back to 5.4.
        // Without looping it would stand elsewhere.
        EXPECT_NEAR(torso->getWorldInfo()->x, 3 * 18.0f / 10, 1e-3f) << c.what;
    }

    // Without a selected movement it shows the first one's pose, not playing.
    CCComRender* still = CCComRender::create();
    ASSERT_TRUE(
        serializeJson(still, R"({"classname":"CCArmature","fileData":{"path":"@DIR@/runner.csb","resourceType":0}})"));
    // A plain cast will do: serialize gave true, so there is a node, and the class name in the
    // record makes it an armature.
    CCArmature* armature = static_cast<CCArmature*>(still->getNode());
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
}

// Each file is broken in its own way, yet all must end alike: false, no node, and a single log
// line that names the file.
TEST_F(ComRenderTest, DamagedArmatureFilesGiveFalseAndOneLogLine)
{
    // A whole, valid file, which the truncated rows below cut short, so that only the missing
    // bytes are wrong with them.
    const std::vector<unsigned char> good = CsbWriter().write(runnerArmature("damaged_runner"));
    // Well formed, but without "armature_data".
    Doc noArmatures = obj("", {num("content_scale", 1), arr("animation_data", {})});
    Doc unnamed = obj("", {arr("armature_data", {obj("", {str("__type", "ArmatureData"), num("version", 0.3)})})});
    // The root is an array where an object is expected.
    Doc arrayRoot = arr("", {str("", "x")});
    // Copies just the characters, with no terminating zero, as they would lie in a file.
    auto text = [](const std::string& t) { return std::vector<unsigned char>(t.begin(), t.end()); };
    struct Case
    {
        const char* file;
        std::vector<unsigned char> bytes;
    };
    // From no bytes at all, through files cut short, to files that can be read but hold nothing
    // usable. The last one opens 300000 arrays and closes none, so a parser that recursed for each
    // would run out of stack.
    const Case cases[] = {
        {"empty.csb", {}},
        {"zero.csb", {0, 1, 2, 3}},
        {"half.csb", std::vector<unsigned char>(good.begin(), good.begin() + (long)good.size() / 2)},
        {"header.csb", std::vector<unsigned char>(good.begin(), good.begin() + 40)},
        {"noarmature.csb", CsbWriter().write(noArmatures)},
        {"unnamed.csb", CsbWriter().write(unnamed)},
        // The component takes any case of ".csb", the armature reader only
        // ".csb" itself: nothing is loaded, so no armature is made.
        {"upper.CSB", CsbWriter().write(runnerArmature("upper_runner"))},
        {"arrayroot.csb", CsbWriter().write(arrayRoot)},
        // The JSON form fails the same way.
        {"cut.ExportJson", text(R"({"armature_data": [{"name": "cut")")},
        {"noname.json", text(R"({"armature_data": [{}]})")},
        // Refused by the component's own parse, before the armature reader.
        {"deep.json", text(R"({"armature_data": )" + std::string(300000, '['))},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(dir.file(c.file), c.bytes)) << c.file;
        CCComRender* com = CCComRender::create();
        // Starts as true so that the check below fails if the call never sets it.
        bool made = true;
        // Only the serialize call runs inside the capture, so lines logged by writing the file or
        // creating the component are not counted.
        std::vector<std::string> lines = loggedLines([&] {
            made = serializeJson(com, std::string(R"({"classname":"CCArmature","selectedactionname":"run",)") +
                                          R"("fileData":{"path":"@DIR@/)" + c.file + R"(","resourceType":0}})");
        });
        EXPECT_FALSE(made) << c.file;
        EXPECT_EQ(com->getNode(), nullptr) << c.file;
        // ASSERT rather than EXPECT, since the next line reads lines[0]. More than one line fails
        // too: a refusal is to be reported once, not by each layer it passes through.
        ASSERT_EQ(lines.size(), 1u) << c.file << ": " << ::testing::PrintToString(lines);
        // The full path must be in the message, so that the log tells which file was refused.
        EXPECT_NE(lines[0].find(dir.file(c.file)), std::string::npos) << lines[0];
    }
}
