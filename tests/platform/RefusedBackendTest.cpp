// A program that has not installed the platform backend's services (it made
// no application and did not call ccInstallPlatformBackend with them) gets
// no file utilities: every engine entry that reads or writes files refuses
// with the line that says so, and none goes on to use the service it did not
// get.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/base/CDUtilities.h"
#include "basalt/labels/CCBMFontConfiguration.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/CCPlatformBackend.h"
#include "basalt/render_texture/CCRenderTexture.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/support/CCSAXParser.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/tilemaps/CCTMXXMLParser.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/components/CCComBase.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"

using namespace basalt;

namespace {

// Installs the hooks without the backend's services (the application
// stays installed) and drops the file utilities they made; both come back
// at the end. What was installed is read from the services' own slots.
class WithoutBackendHooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        basalt::test::HeadlessGL::instance().makeCurrent();
        m_saved.files = ccFilesDriver();
        m_saved.preferences = ccPreferencesDriver();
        m_saved.gl = ccGLDriver();
        m_saved.image = ccImageDriver();
        m_saved.text = ccTextDriver();
        ccInstallPlatformBackend(CCPlatformBackend());
        CCFileUtils::purgeFileUtils();
    }
    void TearDown() override
    {
        ccInstallPlatformBackend(m_saved);
        CCFileUtils::purgeFileUtils();
    }

private:
    CCPlatformBackend m_saved;
};

// A texture from the file through the given loader, released at once.
bool textureLoads(bool (CCTexture2D::*load)(const char*), const char* file)
{
    CCTexture2D* texture = new CCTexture2D();
    const bool loaded = (texture->*load)(file);
    texture->release();
    return loaded;
}

}  // namespace

TEST_F(WithoutBackendHooks, EntriesThatUseTheFileUtilitiesRefuseInOneLine)
{
    struct Case
    {
        const char* entry;
        bool (*call)();
    };
    const Case cases[] = {
        {"CCImage::initWithImageFile", [] { return CCImage().initWithImageFile("picture.png"); }},
        {"CCSAXParser::parse",
         [] {
             CCSAXParser parser;
             return parser.init("UTF-8") && parser.parse("map.tmx");
         }},
        {"CCTMXMapInfo::formatWithTMXFile", [] { return CCTMXMapInfo::formatWithTMXFile("map.tmx") != nullptr; }},
        {"CCBMFontConfiguration::create", [] { return CCBMFontConfiguration::create("font.fnt") != nullptr; }},
        {"CCTextureCache::addImage",
         [] { return CCTextureCache::sharedTextureCache()->addImage("ball.png") != nullptr; }},
        {"CCTexture2D::initWithPVRFile, compressed",
         [] { return textureLoads(&CCTexture2D::initWithPVRFile, "sheet.pvr.ccz"); }},
        {"CCTexture2D::initWithPVRFile", [] { return textureLoads(&CCTexture2D::initWithPVRFile, "sheet.pvr"); }},
        {"CCTexture2D::initWithETCFile", [] { return textureLoads(&CCTexture2D::initWithETCFile, "ground.pkm"); }},
        {"CCSpriteFrameCache::addSpriteFramesWithFile",
         [] {
             CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
             return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("frame.png") != nullptr;
         }},
        {"CCParticleSystemQuad::create", [] { return CCParticleSystemQuad::create("fire.plist") != nullptr; }},
        {"CCRenderTexture::saveToFile",
         [] {
             CCRenderTexture* texture = CCRenderTexture::create(4, 4);
             return texture && texture->saveToFile("never-written.png", kCCImageFormatPNG);
         }},
        {"GUIReader::widgetFromJsonFile",
         [] { return extension::GUIReader::shareReader()->widgetFromJsonFile("panel.json") != nullptr; }},
        {"GUIReader::widgetFromBinaryFile",
         [] { return extension::GUIReader::shareReader()->widgetFromBinaryFile("panel.csb") != nullptr; }},
        {"CCArmatureDataManager::addArmatureFileInfo",
         [] {
             extension::CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo("hero.ExportJson");
             return extension::CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData("hero") != nullptr;
         }},
        {"parseJsonFile (scene components)",
         [] {
             rapidjson::Document document;
             return extension::parseJsonFile("component.json", document);
         }},
        {"CDUtilities::fullPathFromRelativePath",
         [] { return CDUtilities::fullPathFromRelativePath("sound.wav") != "sound.wav"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        bool result = true;
        const std::vector<std::string> lines = basalt::test::loggedLines([&] { result = c.call(); });
        EXPECT_FALSE(result);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? std::string("no line") : lines[0] + " / " + lines.back());
        EXPECT_NE(lines[0].find("no platform backend in this program: the file utilities"), std::string::npos)
            << lines[0];
    }
}
