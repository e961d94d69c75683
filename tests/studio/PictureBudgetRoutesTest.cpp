// One content file, one picture budget, whatever way its pictures are
// reached: an armature file's sheet list and its armatures' particle
// displays, a layout's widget images, a map's tilesets; found or missing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "armature/ArmatureTestSupport.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/tilemaps/CCTMXTiledMap.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

const unsigned int kBound = 3;

// A particle file drawing with the picture of that name.
std::string particlePlist(const std::string& texture)
{
    std::string keys;
    for (const char* key : {"maxParticles", "particleLifespan", "startParticleSize"})
        keys += std::string("<key>") + key + "</key><real>4</real>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + keys +
           "<key>duration</key><real>-1</real><key>textureFileName</key><string>" + texture +
           "</string></dict></plist>\n";
}

// An armature file naming these sheets, whose armature "name" has one bone
// showing a particle display for each of these particle files.
std::string armatureJson(const std::string& name, const std::vector<std::string>& sheets,
                         const std::vector<std::string>& particles)
{
    std::string displays, listed;
    for (const std::string& p : particles)
        displays += std::string(displays.empty() ? "" : ",") + "{\"displayType\": 2, \"plist\": \"" + p + "\"}";
    for (const std::string& s : sheets) listed += std::string(listed.empty() ? "" : ",") + "\"" + s + "\"";
    return "{\"armature_data\": [{\"name\": \"" + name + "\", \"bone_data\": [{\"name\": \"b\", \"display_data\": [" +
           displays + "]}]}], \"animation_data\": [{\"name\": \"" + name + "\", \"mov_data\": []}]," +
           "\"config_file_path\": [" + listed + "]}";
}

// One tile's global id (below 64) as a layer's base64 data: four bytes,
// least significant first.
std::string gidBase64(int gid)
{
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return std::string{digits[gid >> 2], digits[(gid & 3) << 4]} + "AAAA==";
}

enum Route {
    kSheetList,
    kParticleDisplays,
    kLayoutImages,
    kMapTilesets
};

struct RouteCase
{
    Route route;
    bool found;
    const char* name;
};

class PictureBudgetRoutes : public LayoutReaderTest, public ::testing::WithParamInterface<RouteCase>
{
protected:
    // The cache's count is the pictures brought: whatever a test before
    // left in it (a sprite's blank texture) goes first.
    void SetUp() override
    {
        LayoutReaderTest::SetUp();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
    }
    void TearDown() override
    {
        for (CCNode* n : keptNodes) n->release();
        CCPictureBudget::restoreBounds();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        LayoutReaderTest::TearDown();
    }

    // Writes (when found) a 2 x 2 picture "<folder>/p<i>.png" and returns
    // its name relative to the folder.
    std::string picture(const std::string& folder, int i, bool found)
    {
        std::string name = "p" + std::to_string(i) + ".png";
        if (found) {
            EXPECT_TRUE(writePNG(dir.file(folder + "/" + name), 2, 2, solid(2, 2, 9, 9, 9, 255)));
        }
        return name;
    }

    // Makes, in a folder of its own, a content file of the route naming
    // `count` distinct pictures, reads (and for an armature makes) it, and
    // returns the lines logged meanwhile; `file` is the content file.
    std::vector<std::string> bring(const RouteCase& c, int count, std::string* file)
    {
        const std::string folder = std::string(c.name) + "-" + std::to_string(count);
        mkdir(dir.file(folder).c_str(), 0700);
        std::vector<std::string> pictures;
        for (int i = 0; i < count; ++i) pictures.push_back(picture(folder, i, c.found));
        std::function<void()> load;
        switch (c.route) {
        case kSheetList:
        case kParticleDisplays: {
            std::vector<std::string> sheets, particles;
            for (int i = 0; i < count; ++i) {
                const std::string stem = "p" + std::to_string(i);
                if (c.route == kSheetList) {
                    if (c.found) writeText(dir.file(folder + "/" + stem + ".plist"), sheetPlist(folder + stem));
                    sheets.push_back(pictures[i]);
                } else {
                    writeText(dir.file(folder + "/fx" + stem + ".plist"), particlePlist(pictures[i]));
                    particles.push_back("fx" + stem + ".plist");
                }
            }
            *file = dir.file(folder + "/armature.json");
            writeText(*file, armatureJson(folder, sheets, particles));
            load = [this, folder, file] {
                CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(file->c_str());
                if (CCArmature* made = CCArmature::create(folder.c_str())) keep(made);
            };
            break;
        }
        case kLayoutImages: {
            std::vector<Doc> images;
            for (const std::string& p : pictures) {
                images.push_back(
                    widgetNode("", "ImageView",
                               {obj("fileNameData", {str("path", p), str("plistFile", ""), num("resourceType", 0)})}));
            }
            Doc layout = layoutDoc(widgetNode("", "Panel", {}, std::move(images)));
            load = [this, layout, folder, file] {
                read(layout, Json, folder + "/layout");
                *file = lastPath;
            };
            break;
        }
        case kMapTilesets: {
            std::string body = "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"1\" "
                               "height=\"1\" tilewidth=\"2\" tileheight=\"2\">\n";
            for (int i = 0; i < count; ++i) {
                body += "<tileset name=\"t" + std::to_string(i) + "\" firstgid=\"" + std::to_string(1 + i) +
                        "\" tilewidth=\"2\" tileheight=\"2\"><image source=\"" + pictures[i] + "\"/></tileset>\n";
            }
            for (int i = 0; i < count; ++i) {
                body += "<layer name=\"L" + std::to_string(i) +
                        "\" width=\"1\" height=\"1\"><data encoding=\"base64\">" + gidBase64(1 + i) +
                        "</data></layer>\n";
            }
            *file = dir.file(folder + "/map.tmx");
            writeText(*file, body + "</map>\n");
            load = [this, file] {
                if (CCTMXTiledMap* map = CCTMXTiledMap::create(file->c_str())) keep(map);
            };
            break;
        }
        }
        CCPictureBudget::setBounds(kBound, CCPictureBudget::kMaxDecodedBytes);
        return loggedLines(load);
    }

    void keep(CCNode* node)
    {
        node->retain();
        keptNodes.push_back(node);
    }

    std::vector<CCNode*> keptNodes;
};

// The lines that refuse a picture of the file for the bound.
size_t refusals(const std::vector<std::string>& lines, const std::string& file)
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(file) != std::string::npos && line.find("at most 3 pictures") != std::string::npos;
    });
}

}  // namespace

// However a content file reaches its pictures, and whether they are there
// or not, each counts against the file's one budget: past the bound one
// line names the file and the bound, and naming more pictures costs no
// more lines and brings no more pictures.
TEST_P(PictureBudgetRoutes, PastTheBoundMorePicturesCostNothing)
{
    const RouteCase& c = GetParam();
    std::string justPast, far;
    const std::vector<std::string> few = bring(c, (int)kBound + 1, &justPast);
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    const std::vector<std::string> many = bring(c, 4 * (int)kBound, &far);

    EXPECT_EQ(many.size(), few.size()) << ::testing::PrintToString(many);
    // A map stops at its first missing picture, before any bound.
    const size_t expected = c.route == kMapTilesets && !c.found ? 0 : 1;
    EXPECT_EQ(refusals(few, justPast), expected) << ::testing::PrintToString(few);
    EXPECT_EQ(refusals(many, far), expected) << ::testing::PrintToString(many);
    EXPECT_LE(CCTextureCache::sharedTextureCache()->count(), kBound);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, PictureBudgetRoutes,
    ::testing::Values(RouteCase{kSheetList, true, "sheetsFound"}, RouteCase{kSheetList, false, "sheetsMissing"},
                      RouteCase{kParticleDisplays, true, "particlesFound"},
                      RouteCase{kParticleDisplays, false, "particlesMissing"},
                      RouteCase{kLayoutImages, true, "imagesFound"}, RouteCase{kLayoutImages, false, "imagesMissing"},
                      RouteCase{kMapTilesets, true, "tilesetsFound"},
                      RouteCase{kMapTilesets, false, "tilesetsMissing"}),
    [](const ::testing::TestParamInfo<RouteCase>& tested) { return std::string(tested.param.name); });

namespace {

class ArmatureFileBudget : public PictureBudgetRoutes
{
};

}  // namespace

// An armature file's sheets (read with the file) and its particle displays'
// pictures (brought whenever an armature of it is made) are one budget: the
// displays' pictures count after the sheets', the refusal is one line for
// the file, and making the armature again brings nothing new and says
// nothing. Unloading the file forgets what it counted.
TEST_F(ArmatureFileBudget, SheetsAndParticleDisplaysShareOneBudget)
{
    for (int i = 0; i < 4; ++i) picture("", i, true);
    for (int i : {0, 1}) writeText(dir.file("p" + std::to_string(i) + ".plist"), sheetPlist("f" + std::to_string(i)));
    for (int i : {2, 3}) writeText(dir.file("fx" + std::to_string(i) + ".plist"), particlePlist(picture("", i, true)));
    const std::string file = dir.file("shared.json");
    writeText(file, armatureJson("shared", {"p0.png", "p1.png"}, {"fx2.plist", "fx3.plist"}));

    CCPictureBudget::setBounds(kBound, CCPictureBudget::kMaxDecodedBytes);
    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    std::vector<std::string> lines = loggedLines([&] {
        m->addArmatureFileInfo(file.c_str());
        keep(CCArmature::create("shared"));
    });
    EXPECT_EQ(textures->count(), kBound);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(refusals(lines, "shared.json"), 1u) << lines[0];
    EXPECT_NE(lines[0].find(CCFileUtils::keyForFile(dir.file("p3.png").c_str())), std::string::npos) << lines[0];

    lines = loggedLines([&] { keep(CCArmature::create("shared")); });
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    EXPECT_EQ(textures->count(), kBound);

    m->removeArmatureFileInfo(file.c_str());
    CCPictureBudget::setBounds(4, CCPictureBudget::kMaxDecodedBytes);
    lines = loggedLines([&] {
        m->addArmatureFileInfo(file.c_str());
        keep(CCArmature::create("shared"));
    });
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
    EXPECT_EQ(textures->count(), 4u);
    m->removeArmatureFileInfo(file.c_str());
}
