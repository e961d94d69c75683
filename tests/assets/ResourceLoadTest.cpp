// Loads every committed resource through the engine's own loaders, the way
// the app does at launch and in its games: pictures through the image
// decoder into GL textures, sprite sheets into the frame cache, the PVR
// sheet texture, property lists, string tables, the atlas description, the
// bitmap fonts' pages, particle textures and the sounds, decoded by the sound
// engine's loader. Each failure
// names the file (and the frame, key or line) it is about.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/ResourceList.h"
#include "audio/effects/CDAudioFileLoader.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/labels/CCBMFontConfiguration.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/gl/CCConfiguration.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/support/base64.h"
#include "basalt/support/ZipUtils.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/textures/CCTexturePVR.h"
#include "support/HeadlessGL.h"

using namespace basalt;
using namespace basalt::test;

namespace {

const ResourceList& list()
{
    return resourceList();
}

// The whole file through the file utilities; *found tells an empty file
// from a missing one.
std::string readResource(const std::string& name, bool* found = nullptr)
{
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(name.c_str(), "rb", &size);
    if (found) *found = data != nullptr;
    std::string bytes(data ? reinterpret_cast<const char*>(data) : "", data ? size : 0);
    delete[] data;
    return bytes;
}

bool isResourceFile(const std::string& name)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string full = files->fullPathForFilename(name.c_str());
    return files->isAbsolutePath(full) && files->isFileExist(full);
}

bool isPowerOfTwo(unsigned int n)
{
    return n && !(n & (n - 1));
}

bool isNumber(const std::string& text)
{
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

// Every test draws nothing but needs the GL context current and the GPU
// facts gathered (the texture loaders check the maximum texture size), and
// leaves the shared caches empty for the next.
class ResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HeadlessGL::instance().makeCurrent();
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        for (const std::string& problem : list().problems) ADD_FAILURE() << resourceListPath() << ": " << problem;
        ASSERT_TRUE(list().problems.empty());
    }
    void TearDown() override
    {
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCPoolManager::sharedPoolManager()->pop();
    }

    CCTextureCache* textures() { return CCTextureCache::sharedTextureCache(); }
};

using ResourceFiles = ResourceTest;

// What the texture cache made of a picture: its size in pixels, or nothing.
struct PictureTexture
{
    bool loaded = false;
    unsigned int wide = 0, high = 0;
};

// Pictures are decoded and uploaded once for the suite: each case that
// loads one notes what its texture was, and a later case that needs the
// same picture (the atlas, the character map) reads the note instead of
// decoding it again. A case run alone loads what it needs itself.
class ResourceImages : public ResourceTest
{
protected:
    static void SetUpTestSuite() { noted().clear(); }
    static void TearDownTestSuite() { noted().clear(); }

    // Loads the picture through the texture cache and notes its texture.
    CCTexture2D* load(const std::string& name)
    {
        CCTexture2D* texture = textures()->addImage(name.c_str());
        PictureTexture& note = noted()[name];
        note.loaded = texture != nullptr;
        note.wide = texture ? texture->getPixelsWide() : 0;
        note.high = texture ? texture->getPixelsHigh() : 0;
        return texture;
    }
    // The picture's texture as noted, loading it when no case has yet.
    PictureTexture loaded(const std::string& name)
    {
        auto found = noted().find(name);
        if (found != noted().end()) return found->second;
        load(name);
        return noted()[name];
    }

private:
    static std::map<std::string, PictureTexture>& noted()
    {
        static std::map<std::string, PictureTexture> pictures;
        return pictures;
    }
};

using ResourceSheets = ResourceTest;
using ResourceTextures = ResourceTest;
using ResourcePlists = ResourceTest;
using ResourceStrings = ResourceTest;
using ResourceLevels = ResourceTest;
using ResourceParticles = ResourceTest;
using ResourceAtlas = ResourceTest;
using ResourceFonts = ResourceTest;
using ResourceSounds = ResourceTest;

}  // namespace

// ---------------------------------------------------------------- the list

TEST(ResourceList, NamesSomethingOfEveryKind)
{
    const ResourceList& l = list();
    for (const std::string& problem : l.problems) ADD_FAILURE() << resourceListPath() << ": " << problem;
    EXPECT_FALSE(l.files.empty());
    EXPECT_FALSE(l.launchRead.empty());
    EXPECT_FALSE(l.sheets.empty());
    for (const Sheet& sheet : l.sheets) EXPECT_FALSE(sheet.frames.empty()) << sheet.plist << ": no frames listed";
    EXPECT_GT(l.atlasSize, 0);
    EXPECT_FALSE(l.atlasRects.empty());
    EXPECT_FALSE(l.charmapImage.empty());
    EXPECT_FALSE(l.stringTables.empty());
    EXPECT_FALSE(l.stringKeys.empty());
    EXPECT_FALSE(l.levels.empty());
    EXPECT_FALSE(l.particles.empty());
    EXPECT_FALSE(l.sounds.empty());
}

// A line this test cannot read must fail it, not be skipped: otherwise a new
// kind of fact in the manifest would go unchecked.
TEST(ResourceList, ReportsEveryLineItCannotRead)
{
    const char* bad[] = {
        "texture x.png",                  // unknown kind
        "file",                           // name missing
        "file a.png b.png",               // one name too many
        "frame nosheet.plist f.png 0 0",  // frame before its sheet
        "sheet s.plist s.png\nframe s.plist f.png 42 tall",
        "atlas atlas.png atlas.txt 0",
        "charmap num.png 58 65",
        "levels aalevels.plist -5",
    };
    for (const char* text : bad) {
        ResourceList parsed = parseResourceList(std::string("# comment\n\n") + text + "\n");
        EXPECT_EQ(parsed.problems.size(), 1u) << text;
    }
    ResourceList good = parseResourceList("sheet s.plist s.png\nframe s.plist f.png 42 98\nkey appname\n");
    ASSERT_TRUE(good.problems.empty());
    ASSERT_EQ(good.sheets.size(), 1u);
    ASSERT_EQ(good.sheets[0].frames.size(), 1u);
    EXPECT_EQ(good.sheets[0].frames[0].name, "f.png");
    EXPECT_EQ(good.sheets[0].frames[0].width, 42);
    EXPECT_EQ(good.sheets[0].frames[0].height, 98);
    EXPECT_EQ(good.stringKeys, std::vector<std::string>{"appname"});
}

// ---------------------------------------------------------------- files

TEST_F(ResourceFiles, EveryRequiredFileResolvesAndHasBytes)
{
    for (const std::string& name : list().files) {
        if (!isResourceFile(name)) {
            ADD_FAILURE() << name << ": not found by the file utilities";
            continue;
        }
        bool found = false;
        EXPECT_FALSE(readResource(name, &found).empty()) << name << (found ? ": empty" : ": cannot be read");
    }
}

// ---------------------------------------------------------------- pictures

// The app's path: the texture cache decodes the file and uploads it.
TEST_F(ResourceImages, EveryPictureDecodesAndUploadsAsATexture)
{
    const std::vector<std::string> pictures = resourceFilesEndingIn({".png", ".jpg", ".jpeg"});
    ASSERT_FALSE(pictures.empty()) << "no pictures in " << resourceFolder();
    for (const std::string& name : pictures) {
        CCTexture2D* texture = load(name);
        if (!texture) {
            // Tell a picture the decoder rejects from one that fails later.
            CCImage image;
            const bool decodes = image.initWithImageFile(name.c_str(), CCImage::kFmtUnknown);
            ADD_FAILURE() << name
                          << (decodes ? ": decodes but the texture cache does not load it"
                                      : ": the image decoder rejects it");
            continue;
        }
        EXPECT_NE(texture->getName(), 0u) << name;
        EXPECT_GT(texture->getPixelsWide(), 0u) << name;
        EXPECT_GT(texture->getPixelsHigh(), 0u) << name;
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << name << ": upload left a GL error";
        // One picture at a time: the whole set would hold every texture.
        textures()->removeTextureForKey(name.c_str());
    }
}

TEST_F(ResourceImages, FixedSizesHoldAsTextures)
{
    const ResourceList& l = list();

    const PictureTexture atlas = loaded(l.atlasImage);
    ASSERT_TRUE(atlas.loaded) << l.atlasImage;
    EXPECT_EQ(atlas.wide, (unsigned)l.atlasSize) << l.atlasImage;
    EXPECT_EQ(atlas.high, (unsigned)l.atlasSize) << l.atlasImage;

    // The character map is one row of equal cells from its first character.
    const PictureTexture charmap = loaded(l.charmapImage);
    ASSERT_TRUE(charmap.loaded) << l.charmapImage;
    EXPECT_EQ(charmap.high, (unsigned)l.glyphHeight) << l.charmapImage << ": cell height";
    EXPECT_EQ(charmap.wide % l.glyphWidth, 0u)
        << l.charmapImage << ": width " << charmap.wide << " is not whole cells of " << l.glyphWidth;
    EXPECT_GE(charmap.wide, (unsigned)(l.glyphWidth * l.glyphCount))
        << l.charmapImage << ": fewer than " << l.glyphCount << " cells";
}

// ---------------------------------------------------------------- sheets

TEST_F(ResourceSheets, EveryFrameTheAppUsesLiesInsideItsSheetTexture)
{
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    for (const Sheet& sheet : list().sheets) {
        frames->addSpriteFramesWithFile(sheet.plist.c_str());
        if (!frames->isLoaded(sheet.plist.c_str())) {
            ADD_FAILURE() << sheet.plist << ": the sheet or its texture " << sheet.texture << " did not load";
            continue;
        }
        CCTexture2D* texture = textures()->textureForKey(sheet.texture.c_str());
        if (!texture) {
            ADD_FAILURE() << sheet.plist << ": loaded without its texture " << sheet.texture;
            continue;
        }
        const float wide = (float)texture->getPixelsWide(), high = (float)texture->getPixelsHigh();

        for (const SheetFrame& expected : sheet.frames) {
            CCSpriteFrame* frame = frames->spriteFrameByName(expected.name.c_str());
            if (!frame) {
                ADD_FAILURE() << sheet.plist << ": no frame " << expected.name;
                continue;
            }
            EXPECT_EQ(frame->getTexture(), texture)
                << sheet.plist << ": " << expected.name << " uses another texture than " << sheet.texture;
            // A rotated frame keeps its upright size; in the texture it lies
            // turned.
            const CCRect& r = frame->getRectInPixels();
            float w = frame->isRotated() ? r.size.height : r.size.width;
            float h = frame->isRotated() ? r.size.width : r.size.height;
            EXPECT_TRUE(w > 0 && h > 0 && r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + w <= wide &&
                        r.origin.y + h <= high)
                << sheet.plist << ": " << expected.name << " at (" << r.origin.x << ", " << r.origin.y << ") size " << w
                << " x " << h << " lies outside its " << wide << " x " << high << " texture";
            if (expected.width > 0) {
                const CCSize& original = frame->getOriginalSizeInPixels();
                EXPECT_TRUE(original.width == expected.width && original.height == expected.height)
                    << sheet.plist << ": " << expected.name << " is " << original.width << " x " << original.height
                    << ", the app places it as " << expected.width << " x " << expected.height;
            }
        }
    }
}

// The ninja sheet's texture is a PVR file in a ".ccz" container; the cache
// must pick the PVR loader for it, and the loader must read it whole.
TEST_F(ResourceTextures, SheetTexturesInPVRContainersLoadThroughThePVRLoader)
{
    int pvrSheets = 0;
    for (const Sheet& sheet : list().sheets) {
        if (sheet.texture.find(".pvr") == std::string::npos) continue;
        ++pvrSheets;
        const char* name = sheet.texture.c_str();
        CCTexture2D* texture = textures()->addImage(name);
        std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
        CCTexturePVR* pvr = CCTexturePVR::create(full.c_str());
        if (!texture || !pvr) {
            ADD_FAILURE() << name << (pvr ? ": the texture cache does not load it" : ": the PVR loader rejects it");
            continue;
        }
        EXPECT_GE(pvr->getNumberOfMipmaps(), 1u) << name;
        EXPECT_TRUE(isPowerOfTwo(pvr->getWidth()) && isPowerOfTwo(pvr->getHeight()))
            << name << ": " << pvr->getWidth() << " x " << pvr->getHeight() << " is not a power of two";
        EXPECT_EQ(texture->getPixelsWide(), pvr->getWidth()) << name;
        EXPECT_EQ(texture->getPixelsHigh(), pvr->getHeight()) << name;
        EXPECT_EQ(texture->getPixelFormat(), pvr->getFormat()) << name;
        EXPECT_TRUE(pvr->hasAlpha()) << name << ": a sprite sheet needs its transparency";
    }
    EXPECT_GT(pvrSheets, 0) << "no sheet names a PVR texture";
}

// ---------------------------------------------------------------- property lists

TEST_F(ResourcePlists, EveryPropertyListReadsAsADictionary)
{
    const std::vector<std::string> plists = resourceFilesEndingIn({".plist"});
    ASSERT_FALSE(plists.empty()) << "no property lists in " << resourceFolder();
    for (const std::string& name : plists) {
        CCDictionary* dictionary = CCDictionary::createWithContentsOfFile(name.c_str());
        if (!dictionary) {
            ADD_FAILURE() << name << ": the property-list reader rejects it";
            continue;
        }
        EXPECT_GT(dictionary->count(), 0u) << name << ": empty";
    }
}

TEST_F(ResourceStrings, EveryTableHoldsEveryKeyTheAppLooksUpAsText)
{
    for (const std::string& table : list().stringTables) {
        CCDictionary* strings = CCDictionary::createWithContentsOfFile(table.c_str());
        if (!strings) {
            ADD_FAILURE() << table << ": the property-list reader rejects it";
            continue;
        }
        for (const std::string& key : list().stringKeys) {
            CCObject* value = strings->objectForKey(key);
            if (!value) {
                ADD_FAILURE() << table << ": no key " << key;
                continue;
            }
            CCString* text = dynamic_cast<CCString*>(value);
            EXPECT_TRUE(text && text->length() > 0) << table << ": " << key << (text ? " is empty" : " is not text");
        }
    }
}

TEST_F(ResourceLevels, EveryLevelIsTextOfNumbersInItsFields)
{
    const std::string& name = list().levels;
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFile(name.c_str());
    ASSERT_NE(dictionary, nullptr) << name << ": the property-list reader rejects it";
    CCArray* levels = dynamic_cast<CCArray*>(dictionary->objectForKey("levels"));
    ASSERT_TRUE(levels && levels->count() > 0) << name << ": no \"levels\" array";
    for (unsigned int i = 0; i < levels->count(); ++i) {
        CCString* level = dynamic_cast<CCString*>(levels->objectAtIndex(i));
        if (!level) {
            ADD_FAILURE() << name << ": level " << i + 1 << " is not text";
            continue;
        }
        const std::vector<std::string> fields = splitAt(level->getCString(), ',');
        EXPECT_EQ(fields.size(), (size_t)list().levelFields)
            << name << ": level " << i + 1 << " \"" << level->getCString() << "\"";
        for (const std::string& field : fields)
            EXPECT_TRUE(isNumber(field)) << name << ": level " << i + 1 << " field \"" << field << "\"";
    }
}

// A particle system takes its texture from the named file when that loads,
// else from the image embedded in the file (base64 of deflated PNG bytes);
// whichever of the two the file carries must work.
TEST_F(ResourceParticles, TextureLoadsFromItsFileAndFromItsEmbeddedImage)
{
    for (const std::string& name : list().particles) {
        CCDictionary* dictionary = CCDictionary::createWithContentsOfFile(name.c_str());
        if (!dictionary) {
            ADD_FAILURE() << name << ": the property-list reader rejects it";
            continue;
        }
        const std::string file = dictionary->valueForKey("textureFileName")->getCString();
        const std::string embedded = dictionary->valueForKey("textureImageData")->getCString();
        EXPECT_FALSE(file.empty() && embedded.empty()) << name << ": names no texture and embeds none";
        if (!file.empty()) {
            const char* path = CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(file.c_str(), name.c_str());
            EXPECT_NE(textures()->addImage(path), nullptr) << name << ": texture " << file << " does not load";
        }
        if (!embedded.empty()) {
            unsigned char* deflated = nullptr;
            int deflatedLength = base64Decode(reinterpret_cast<const unsigned char*>(embedded.data()),
                                              (unsigned)embedded.size(), &deflated);
            unsigned char* png = nullptr;
            unsigned int pngLength = deflatedLength > 0 ? ZipUtils::ccInflateMemory(deflated, deflatedLength, &png) : 0;
            CCImage image;
            EXPECT_TRUE(pngLength > 0 && image.initWithImageData(png, (int)pngLength))
                << name << ": the embedded image does not "
                << (deflatedLength <= 0 ? "decode from base64"
                    : pngLength == 0    ? "inflate"
                                        : "decode");
            delete[] deflated;
            delete[] png;
        }
    }
}

// The games create their explosions from these files through the particle
// system: each loads, with a texture, and emits and moves particles.
TEST_F(ResourceParticles, LoadAndRunThroughTheParticleSystem)
{
    for (const std::string& name : list().particles) {
        CCParticleSystemQuad* system = CCParticleSystemQuad::create(name.c_str());
        if (!system) {
            ADD_FAILURE() << name << ": the particle system does not load it";
            continue;
        }
        EXPECT_NE(system->getTexture(), nullptr) << name << ": no texture";
        EXPECT_GT(system->getTotalParticles(), 0u) << name;
        EXPECT_GT(system->getEmissionRate(), 0.0f) << name;
        unsigned int most = 0;
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60);
            most = std::max(most, system->getParticleCount());
            ASSERT_LE(system->getParticleCount(), system->getTotalParticles()) << name;
        }
        EXPECT_GT(most, 0u) << name << ": emits nothing in a second";
        // The games stop it at once and reset it for each explosion.
        system->stopSystem();
        system->resetSystem();
        system->update(1.0f / 60);
        EXPECT_TRUE(system->isActive()) << name;
    }
}

// ---------------------------------------------------------------- atlas

// One rectangle a line: "name width height x y", width and height in pixels,
// x and y as fractions of the atlas side. The app reads lines into a
// 1024-byte buffer, so a longer line would end its reading there.
TEST_F(ResourceAtlas, EveryRectangleLiesInsideTheAtlas)
{
    const ResourceList& l = list();
    bool found = false;
    const std::string text = readResource(l.atlasText, &found);
    ASSERT_TRUE(found) << l.atlasText << ": cannot be read";
    ASSERT_FALSE(text.empty()) << l.atlasText << ": empty";

    const float side = (float)l.atlasSize;
    std::set<std::string> names;
    std::vector<std::string> lines = splitAt(text, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the last line feed
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = l.atlasText + ":" + std::to_string(i + 1);
        if (line.size() + 1 > 1023) {
            ADD_FAILURE() << where << ": longer than the app's line buffer";
            continue;
        }
        std::istringstream in(line);
        std::string name, extra;
        float w = 0, h = 0, fx = 0, fy = 0;
        if (!(in >> name >> w >> h >> fx >> fy) || (in >> extra)) {
            ADD_FAILURE() << where << ": expected \"name width height x y\", got \"" << line << "\"";
            continue;
        }
        const float x = fx * side, y = fy * side;
        // x and y are written as rounded fractions: allow half a pixel.
        EXPECT_TRUE(w > 0 && h > 0 && x > -0.5f && y > -0.5f && x + w <= side + 0.5f && y + h <= side + 0.5f)
            << where << ": " << name << " (" << x << ", " << y << ") " << w << " x " << h << " lies outside the "
            << l.atlasSize << " x " << l.atlasSize << " atlas";
        names.insert(name);
    }
    for (const std::string& name : l.atlasRects) EXPECT_TRUE(names.count(name)) << l.atlasText << ": no " << name;
}

// ---------------------------------------------------------------- fonts and sounds

// Every bitmap font reads through the engine's own reader: it names a page
// beside it that loads as a texture, defines characters whose rectangles
// lie inside that page, and makes a label showing them.
TEST_F(ResourceFonts, EveryFontReadsAndItsGlyphsLieOnItsPage)
{
    const std::vector<std::string> fonts = resourceFilesEndingIn({".fnt"});
    ASSERT_FALSE(fonts.empty()) << "no bitmap fonts in " << resourceFolder();
    for (const std::string& font : fonts) {
        CCBMFontConfiguration* conf = FNTConfigLoadFile(font.c_str());
        if (!conf) {
            ADD_FAILURE() << font << ": the bitmap-font reader refuses it";
            continue;
        }
        const std::string page = conf->getAtlasName();
        if (!isResourceFile(page)) {
            ADD_FAILURE() << font << ": page image " << page << " not found";
            continue;
        }
        CCTexture2D* texture = textures()->addImage(page.c_str());
        if (!texture) {
            ADD_FAILURE() << font << ": page image " << page << " does not load";
            continue;
        }
        EXPECT_GT(conf->getCommonHeight(), 0) << font << ": no line height";
        ASSERT_FALSE(conf->getCharacterSet()->empty()) << font << ": no characters";
        std::string text;
        for (unsigned int id : *conf->getCharacterSet()) {
            const ccBMFontDef* def = conf->fontDefForChar(id);
            ASSERT_NE(def, nullptr) << font << ": character " << id;
            const CCRect& r = def->rect;
            EXPECT_TRUE(r.getMaxX() <= texture->getPixelsWide() && r.getMaxY() <= texture->getPixelsHigh())
                << font << ": character " << id << " lies outside its " << texture->getPixelsWide() << " x "
                << texture->getPixelsHigh() << " page";
            if (id > 32 && id < 127 && text.size() < 8) text += (char)id;
        }
        CCLabelBMFont* label = CCLabelBMFont::create(text.c_str(), font.c_str());
        ASSERT_NE(label, nullptr) << font;
        EXPECT_EQ(label->getChildrenCount(), text.size()) << font << ": glyphs of " << text;
    }
    CCLabelBMFont::purgeCachedData();
}

// Every effect is there with bytes to decode.
TEST_F(ResourceSounds, EveryEffectIsPresentAndNotEmpty)
{
    std::set<std::string> sounds(list().sounds.begin(), list().sounds.end());
    for (const std::string& name : resourceFilesEndingIn({".mp3"})) sounds.insert(name);
    for (const std::string& name : sounds) {
        bool found = false;
        const std::string bytes = readResource(name, &found);
        EXPECT_TRUE(found && !bytes.empty()) << name << (found ? ": empty" : ": not found");
    }
}

// Every sound the app plays, and every sound file in the folder, decodes
// through the sound engine's loader to 16-bit PCM the effect buffers take.
TEST_F(ResourceSounds, EverySoundDecodesThroughTheEngineLoader)
{
    std::set<std::string> sounds(list().sounds.begin(), list().sounds.end());
    for (const std::string& name : resourceFilesEndingIn({".mp3", ".wav", ".ogg", ".caf", ".flac"}))
        sounds.insert(name);
    ASSERT_FALSE(sounds.empty());
    for (const std::string& name : sounds) {
        const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
        ALsizei size = 0, rate = 0;
        ALenum format = 0;
        void* pcm = cdLoadAudioFile(path.c_str(), &size, &format, &rate);
        EXPECT_NE(pcm, nullptr) << name << ": does not decode";
        if (!pcm) continue;
        EXPECT_TRUE(format == AL_FORMAT_MONO16 || format == AL_FORMAT_STEREO16) << name;
        EXPECT_GE(rate, 8000) << name;
        EXPECT_LE(rate, 48000) << name;
        // At least a hundredth of a second of sound.
        EXPECT_GE(size, rate / 100 * 2) << name;
        std::free(pcm);
    }
}
