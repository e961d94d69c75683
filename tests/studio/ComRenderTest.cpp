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
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/components/CCComRender.h"
#include "ComponentTestSupport.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

class ComRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        CCDirector::sharedDirector();
        CCPoolManager::sharedPoolManager()->push();
        ASSERT_TRUE(writePNG(dir.file("hero.png"), 4, 4, solid(4, 4, 255, 0, 0, 255)));
        ASSERT_TRUE(writePNG(dir.file("HERO.PNG"), 4, 4, solid(4, 4, 255, 0, 0, 255)));
        mkdir(dir.file("ui").c_str(), 0700);
        ASSERT_TRUE(writePNG(dir.file("ui/sheet.png"), 4, 4, solid(4, 4, 0, 255, 0, 255)));
        writeText(dir.file("ui/sheet.plist"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
            "<key>star.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
            "<string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict></dict>"
            "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n");
        writeText(dir.file("knight.ExportJson"), R"({"armature_data": [{"name": "knight"}]})");
    }
    void TearDown() override
    {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCPoolManager::sharedPoolManager()->pop();
    }

    bool serializeJson(CCComponent* com, const std::string& json) { return serializeJsonRecord(com, json, dir.path()); }

    TempDir dir;
};

}  // namespace

TEST_F(ComRenderTest, RecordsMakeTheirNodeOrNone)
{
    struct Case {
        const char* record;
        bool made;
        const char* name;
    };
    const Case cases[] = {
        {R"({"classname":"CCSprite","name":"hero","fileData":{"path":"@DIR@/hero.png","resourceType":0}})", true,
         "hero"},
        // Without a name the component is named after its class.
        {R"({"classname":"CCSprite","fileData":{"path":"@DIR@/hero.png","resourceType":0}})", true, "CCSprite"},
        // The image match is case-sensitive.
        {R"({"classname":"CCSprite","name":"up","fileData":{"path":"@DIR@/HERO.PNG","resourceType":0}})", false,
         "up"},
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
    writeText(dir.file("map.tmx"),
              "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
              "tilewidth=\"4\" tileheight=\"4\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"4\" "
              "tileheight=\"4\"><image source=\"hero.png\" width=\"4\" height=\"4\"/></tileset><layer name=\"ground\" "
              "width=\"2\" height=\"2\"><data><tile gid=\"1\"/><tile gid=\"1\"/><tile gid=\"0\"/><tile gid=\"1\"/>"
              "</data></layer></map>");
    writeText(dir.file("sparks.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>"
              "<key>particleLifespan</key><real>1</real><key>emitterType</key><integer>0</integer>"
              "<key>textureFileName</key><string>hero.png</string></dict></plist>\n");
    writeText(dir.file("panel.json"),
              R"({"version":"1.2.0.0","designWidth":100,"designHeight":80,)"
              R"("widgetTree":{"classname":"Layout","options":{},"children":[]}})");
    struct Case {
        const char* record;
        std::function<bool(CCNode*)> isRightKind;
    };
    const Case cases[] = {
        {R"({"classname":"CCTMXTiledMap","fileData":{"path":"@DIR@/map.tmx","resourceType":0}})",
         [](CCNode* n) {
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
    EXPECT_FALSE(com->serialize(nullptr));
    ComponentSerializeData empty{nullptr, nullptr, nullptr};
    EXPECT_FALSE(com->serialize(&empty));
}

TEST_F(ComRenderTest, ANodeFromTheSheetShowsTheFrameNamedByPath)
{
    CCComRender* com = CCComRender::create();
    ASSERT_TRUE(serializeJson(com,
        R"({"classname":"CCSprite","fileData":{"path":"star.png","plistFile":"@DIR@/ui/sheet.plist","resourceType":1}})"));
    CCSprite* sprite = dynamic_cast<CCSprite*>(com->getNode());
    ASSERT_NE(sprite, nullptr);
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("star.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
}

TEST_F(ComRenderTest, TheNodeJoinsTheOwnerOnlyWhileEntered)
{
    CCNode* owner = CCNode::create();
    owner->retain();
    CCComRender* com = CCComRender::create();
    ASSERT_TRUE(serializeJson(com, R"({"classname":"CCSprite","fileData":{"path":"@DIR@/hero.png","resourceType":0}})"));
    CCNode* node = com->getNode();
    // Serialized but never entered: held, added nowhere.
    EXPECT_EQ(node->getParent(), nullptr);
    // The owner's container tells the component when it is attached and
    // detached.
    ASSERT_TRUE(owner->addComponent(com));
    EXPECT_EQ(node->getParent(), owner);
    com->retain();
    owner->removeComponent(com);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(com->getNode(), node);
    com->release();
    owner->release();
}

TEST_F(ComRenderTest, ArmatureRecordMakesTheNamedArmature)
{
    CCComRender* com = CCComRender::create();
    ASSERT_TRUE(serializeJson(com,
        R"({"classname":"CCArmature","selectedactionname":"walk","fileData":{"path":"@DIR@/knight.ExportJson","resourceType":0}})"));
    CCArmature* armature = dynamic_cast<CCArmature*>(com->getNode());
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "knight");
}

TEST_F(ComRenderTest, TheFactoryMakesItByClassName)
{
    CCObject* made = ObjectFactory::getInstance()->createObject("CCComRender");
    ASSERT_NE(dynamic_cast<CCComRender*>(made), nullptr);
    EXPECT_STREQ(static_cast<CCComRender*>(made)->getName(), "CCComRender");
}
