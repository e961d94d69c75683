#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/encode.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PVRFixtures.h"
#include "TextureTestSupport.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/shaders/ccGLStateCache.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTextureCache.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::test;

namespace {

class TextureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareGL();
        CCFileUtils::sharedFileUtils()->addSearchPath(scratchDir().c_str());
        cache = CCTextureCache::sharedTextureCache();
        cache->removeAllTextures();
    }
    void TearDown() override
    {
        CCPictureBudget::restoreBounds();
        cache->removeAllTextures();
        CCFileUtils::sharedFileUtils()->removeSearchPath(scratchDir().c_str());
        drainAutoreleasePool();
    }

    static std::string png(const std::string& name, uint8_t r, uint8_t g, uint8_t b)
    {
        std::string path = scratchPath(name);
        EXPECT_TRUE(writePNG(path, 4, 2, solid(4, 2, r, g, b, 255)));
        return path;
    }

    CCTextureCache* cache = nullptr;
};

}  // namespace

TEST_F(TextureCacheTest, SamePathSharesOneTexture)
{
    std::string path = png("shared.png", 10, 20, 30);
    CCTexture2D* a = cache->addImage(path.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->addImage(path.c_str()), a);
    EXPECT_EQ(cache->addImage("shared.png"), a) << "a relative name resolves to the same full path";
    EXPECT_EQ(cache->textureForKey("shared.png"), a);
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(a->getPixelsWide(), 4u);
    EXPECT_EQ(a->getPixelsHigh(), 2u);
}

// The loader is chosen from the whole lowered path; every image goes to the
// decoder, which recognises the bytes whatever the name says.
TEST_F(TextureCacheTest, LoaderChosenByTheFileName)
{
    std::string upper = png("UPPER.PNG", 1, 2, 3);
    std::string odd = png("noextension.img", 1, 2, 3);
    mkdir(scratchPath("dir.png").c_str(), 0700);
    std::string inDir = png("dir.png/picture.data", 1, 2, 3);
    PVRv2Spec s;
    s.dataLength = s.payloadBytes = 64;
    std::string pvrccz = scratchPath("packed.PVR.CCZ");
    writeFile(pvrccz, wrapCCZ(makePVRv2(s)));
    std::string pkm = scratchPath("etc.pkm");
    writeFile(pkm, std::vector<unsigned char>(64, 0));

    struct Case
    {
        std::string path;
        bool loads;
    } cases[] = {
        {upper, true}, {odd, true}, {inDir, true}, {pvrccz, true}, {pkm, false},
    };
    for (const Case& c : cases) {
        CCTexture2D* texture = cache->addImage(c.path.c_str());
        EXPECT_EQ(texture != nullptr, c.loads) << c.path;
        if (texture) {
            EXPECT_EQ(cache->textureForKey(c.path.c_str()), texture) << "key keeps the case: " << c.path;
        }
    }
    EXPECT_EQ(cache->addETCImage(pkm.c_str()), nullptr);
}

// The bytes decide how a picture is decoded, never its name: a WebP named
// ".png" and a PNG named ".webp" load as they do correctly named, in the
// one form every picture with alpha takes (premultiplied, and flagged so).
TEST_F(TextureCacheTest, TheBytesNotTheNameChooseTheDecoder)
{
    const uint8_t r = 200, g = 100, b = 50, a = 128;
    const std::vector<uint8_t> straight = solid(4, 2, r, g, b, a);
    std::vector<unsigned char> png;
    ASSERT_TRUE(ccEncodePng(straight.data(), 4, 2, 4, png));
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(straight.data(), 4, 2, 4 * 4, &encoded);
    ASSERT_GT(size, 0u);
    const std::vector<unsigned char> webp(encoded, encoded + size);
    WebPFree(encoded);

    struct Case
    {
        const char* name;
        const std::vector<unsigned char>* bytes;
    } cases[] = {
        {"png.png", &png},    {"png.webp", &png},  {"png.jpg", &png},    {"png-unnamed", &png},
        {"webp.webp", &webp}, {"webp.png", &webp}, {"webp.tiff", &webp}, {"webp-unnamed", &webp},
    };
    auto premultiplied = [&](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    const Pixel expected{premultiplied(r), premultiplied(g), premultiplied(b), a};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(scratchPath(c.name), *c.bytes);
        CCTexture2D* texture = cache->addImage(scratchPath(c.name).c_str());
        EXPECT_NE(texture, nullptr);
        if (!texture) continue;
        EXPECT_EQ(texture->getPixelsWide(), 4u);
        EXPECT_EQ(texture->getPixelsHigh(), 2u);
        EXPECT_TRUE(texture->hasPremultipliedAlpha());
        drawTexture(texture, 0, 0, 8, 8);
        const Pixel drawn = HeadlessGL::instance().readPixel(4, 4);
        EXPECT_TRUE(near(drawn, expected, 1)) << toString(drawn);
    }
}

TEST_F(TextureCacheTest, MissingAndCorruptFilesGiveNullAndAreTriedAgain)
{
    std::vector<unsigned char> pngBytes;
    {
        std::string good = png("good.png", 5, 5, 5);
        FILE* f = std::fopen(good.c_str(), "rb");
        int ch;
        while ((ch = std::fgetc(f)) != EOF) pngBytes.push_back((unsigned char)ch);
        std::fclose(f);
    }
    std::vector<unsigned char> truncated(pngBytes.begin(), pngBytes.begin() + pngBytes.size() / 2);
    std::vector<unsigned char> headerOnly(pngBytes.begin(), pngBytes.begin() + 8);
    writeFile(scratchPath("truncated.png"), truncated);
    writeFile(scratchPath("header.png"), headerOnly);
    writeFile(scratchPath("garbage.png"), std::vector<unsigned char>(300, 0xAB));
    writeFile(scratchPath("empty.png"), {});
    writeFile(scratchPath("garbage.jpg"), std::vector<unsigned char>(300, 0xFF));

    for (const char* name : {"missing.png", "truncated.png", "header.png", "garbage.png", "empty.png", "garbage.jpg"}) {
        EXPECT_EQ(cache->addImage(name), nullptr) << name;
        EXPECT_EQ(cache->addImage(scratchPath(name).c_str()), nullptr) << name;
    }
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);

    // Nothing was remembered about the failure: once the file exists it loads.
    png("missing.png", 1, 1, 1);
    EXPECT_NE(cache->addImage("missing.png"), nullptr);
}

TEST_F(TextureCacheTest, UIImagesWithAndWithoutKey)
{
    CCImage* image = new CCImage();
    std::vector<uint8_t> px = solid(2, 2, 255, 255, 255, 255);
    ASSERT_TRUE(image->initWithImageData(px.data(), (int)px.size(), CCImage::kFmtRawData, 2, 2, 8));

    CCTexture2D* a = cache->addUIImage(image, nullptr);
    CCTexture2D* b = cache->addUIImage(image, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache->count(), 0u);
    a->release();  // keyless textures belong to the caller
    b->release();

    CCTexture2D* keyed = cache->addUIImage(image, "white_key");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->addUIImage(image, "white_key"), keyed);
    EXPECT_EQ(cache->textureForKey("white_key"), keyed);

    // An image that holds nothing makes no texture, keyed or not.
    CCImage empty;
    EXPECT_EQ(cache->addUIImage(&empty, "empty_key"), nullptr);
    EXPECT_EQ(cache->addUIImage(&empty, nullptr), nullptr);
    EXPECT_EQ(cache->textureForKey("empty_key"), nullptr);
    image->release();
}

TEST_F(TextureCacheTest, RemovingLeavesTexturesHeldElsewhereAlive)
{
    CCTexture2D* kept = cache->addImage(png("kept.png", 200, 0, 0).c_str());
    CCTexture2D* dropped = cache->addImage(png("dropped.png", 0, 200, 0).c_str());
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    kept->retain();

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("kept.png"), kept);
    EXPECT_EQ(cache->textureForKey("dropped.png"), nullptr);

    cache->removeTextureForKey("kept.png");  // relative: removed by its full path
    EXPECT_EQ(cache->textureForKey("kept.png"), nullptr);
    cache->removeTextureForKey(nullptr);

    // Still usable after the cache let go.
    drawTexture(kept, 0, 0, 8, 8);
    EXPECT_EQ(HeadlessGL::instance().readPixel(4, 4), (Pixel{200, 0, 0, 255}));
    // Loading again makes a new texture.
    CCTexture2D* again = cache->addImage("kept.png");
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, kept);
    kept->release();
}

TEST_F(TextureCacheTest, PurgeReleasesTheCacheButNotHeldTextures)
{
    CCTexture2D* held = cache->addImage(png("held.png", 0, 0, 200).c_str());
    ASSERT_NE(held, nullptr);
    held->retain();
    CCTextureCache::purgeSharedTextureCache();
    cache = CCTextureCache::sharedTextureCache();
    EXPECT_EQ(cache->count(), 0u);
    drawTexture(held, 0, 0, 8, 8);
    EXPECT_EQ(HeadlessGL::instance().readPixel(4, 4), (Pixel{0, 0, 200, 255}));
    held->release();
}

// A load that fails says so once, with the full path and the reason, and
// leaves nothing in the cache; loading it again says nothing more.
TEST_F(TextureCacheTest, FailedLoadsAreLoggedOnceWithPathAndReason)
{
    {
        std::ofstream(scratchPath("not-a-picture.png"), std::ios::binary) << "not an image at all";
        std::ofstream(scratchPath("empty.jpg"), std::ios::binary);
        mkdir(scratchPath("folder.png").c_str(), 0700);
        std::ofstream(scratchPath("garbage.pvr"), std::ios::binary) << "PVR? no";
    }
    struct Case
    {
        std::string path;
        std::string line;
    };
    const Case cases[] = {
        {scratchPath("absent.png"),
         "Basalt: cannot load image " + scratchPath("absent.png") + ": the file does not exist\n"},
        // A name looked up in the resource folder: the folder searched, and
        // the setting that chose it, as the game can change them.
        {"absent-everywhere.png", "Basalt: cannot load image absent-everywhere.png: the file does not exist in "
                                  "KELMOR_RESOURCES (" +
                                      std::string(getenv("KELMOR_RESOURCES")) + ")\n"},
        {scratchPath("not-a-picture.png"), "Basalt: cannot load image " + scratchPath("not-a-picture.png") +
                                               ": the file is not an image this build can decode, or is damaged\n"},
        {scratchPath("empty.jpg"), "Basalt: cannot load image " + scratchPath("empty.jpg") + ": the file is empty\n"},
        {scratchPath("folder.png"),
         "Basalt: cannot load image " + scratchPath("folder.png") + ": the file cannot be read\n"},
        {scratchPath("garbage.pvr"), "Basalt: cannot load texture " + scratchPath("garbage.pvr") +
                                         ": missing, damaged, or a PVR format this GL cannot show\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(cache->addImage(c.path.c_str()), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(cache->count(), 0u);
    }
    // Asked for again, a picture that failed is not reported again: once
    // per file and reason in a process.
    for (const Case& c : cases) {
        if (c.line.find("cannot load image") == std::string::npos) continue;
        SCOPED_TRACE(c.path);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(cache->addImage(c.path.c_str()), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Basalt: CCTextureCache::addImage refused: the path is NULL\n");
}

// A picture asked for before the view made its GL context is refused with
// the sentence a label or a shader program gets then, and once the context
// is there the same picture loads.
TEST_F(TextureCacheTest, BeforeTheViewATextureIsRefusedForTheMissingContext)
{
    std::string path = png("early.png", 40, 50, 60);
    HeadlessGL& gl = HeadlessGL::instance();
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(gl.window()), nullptr);
    ASSERT_FALSE(ccGLContextIsCurrent());
    CCSprite* sprite = nullptr;
    std::vector<std::string> lines = loggedLines([&] { sprite = CCSprite::create(path.c_str()); });
    gl.makeCurrent();
    ccGLInvalidateStateCache();
    EXPECT_EQ(sprite, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Basalt: cannot load texture " + path + ": no GL context yet: create the view first");
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_NE(cache->addImage(path.c_str()), nullptr);
}

// However its path is spelled (through the search path or whole, with ".",
// "..", doubled slashes or a symbolic link), a picture is one file: decoded
// once into one texture, found and removed under any of its names.
TEST_F(TextureCacheTest, OnePictureHoweverItsPathIsSpelled)
{
    const std::string path = png("spelled.png", 1, 2, 3);
    const std::string dir = scratchDir();
    mkdir(scratchPath("sub").c_str(), 0700);
    ASSERT_EQ(symlink(path.c_str(), scratchPath("link.png").c_str()), 0);
    CCTexture2D* texture = cache->addImage("spelled.png");
    ASSERT_NE(texture, nullptr);

    const std::string spellings[] = {
        "spelled.png", "./spelled.png",        "sub/../spelled.png",  "sub//.//../spelled.png",
        path,          dir + "/./spelled.png", dir + "//spelled.png", dir + "/sub/../spelled.png",
        "link.png",    dir + "/link.png",
    };
    for (const std::string& name : spellings) {
        EXPECT_EQ(cache->addImage(name.c_str()), texture) << name;
        EXPECT_EQ(cache->textureForKey(name.c_str()), texture) << name;
        EXPECT_EQ(CCFileUtils::keyForFile(name.c_str()), CCFileUtils::keyForFile(path.c_str())) << name;
    }
    EXPECT_EQ(cache->count(), 1u);
    cache->removeTextureForKey("sub/../link.png");
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->textureForKey("spelled.png"), nullptr);

    // A key that names no file is known by its full path as it is: only the
    // file system can say where a ".." after a folder leads.
    CCImage* image = new CCImage();
    std::vector<uint8_t> px = solid(2, 2, 255, 255, 255, 255);
    ASSERT_TRUE(image->initWithImageData(px.data(), (int)px.size(), CCImage::kFmtRawData, 2, 2, 8));
    CCTexture2D* keyed = cache->addUIImage(image, "/no/such/./folder//../key");
    image->release();
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->textureForKey("/no/such/./folder//../key"), keyed);
    EXPECT_EQ(cache->textureForKey("/no/such/key"), nullptr);
}

// A name shows the picture the file system names by it at the time of the
// load, whatever was loaded under it before: the file behind a link, a
// folder link or a relative name is looked up again on every load, and a
// missing file is known by its full path, not by its text tidied up. Each
// case loads picture A (4x2), changes the file system, and must then load
// picture B (2x4), before and after the cache is emptied.
TEST_F(TextureCacheTest, ANameShowsThePictureTheFileSystemNamesNow)
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    const auto pictureA = [](const std::string& path) {
        ASSERT_TRUE(writePNG(path, 4, 2, solid(4, 2, 200, 0, 0, 255)));
    };
    const auto pictureB = [](const std::string& path) {
        ASSERT_TRUE(writePNG(path, 2, 4, solid(2, 4, 0, 0, 200, 255)));
    };
    const auto relink = [](const std::string& target, const std::string& link) {
        unlink(link.c_str());
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
    };
    // one/NAME holds picture A, two/NAME picture B.
    const auto twoFolders = [&](const std::string& dir, const std::string& name) {
        mkdir((dir + "/one").c_str(), 0700);
        mkdir((dir + "/two").c_str(), 0700);
        pictureA(dir + "/one/" + name);
        pictureB(dir + "/two/" + name);
    };
    auto sizeOf = [](CCTexture2D* texture) {
        return texture ? std::to_string(texture->getPixelsWide()) + "x" + std::to_string(texture->getPixelsHigh())
                       : std::string("none");
    };

    struct Case
    {
        const char* what;
        std::string name;   // under the case's folder; "" for the working-folder case's relative name
        std::string fileB;  // under the case's folder: the file the name names after the change
        std::function<void(const std::string&)> before, change;  // given the case's folder
        // Set when the first picture is not loaded by the name but kept
        // under a key naming no file yet.
        std::string uiKey;
    } cases[] = {
        {"link switched to another picture", "link.png", "b.png",
         [&](const std::string& d) {
             pictureA(d + "/a.png");
             pictureB(d + "/b.png");
             relink(d + "/a.png", d + "/link.png");
         },
         [&](const std::string& d) { relink(d + "/b.png", d + "/link.png"); }, ""},
        {"link replaced by a plain file", "link.png", "link.png",
         [&](const std::string& d) {
             pictureA(d + "/a.png");
             relink(d + "/a.png", d + "/link.png");
         },
         [&](const std::string& d) {
             unlink((d + "/link.png").c_str());
             pictureB(d + "/link.png");
         },
         ""},
        {"linked folder re-pointed", "folder/pic.png", "two/pic.png",
         [&](const std::string& d) {
             twoFolders(d, "pic.png");
             relink(d + "/one", d + "/folder");
         },
         [&](const std::string& d) { relink(d + "/two", d + "/folder"); }, ""},
        {"working folder changed under a relative name", "", "two/cwd-relative.png",
         [&](const std::string& d) {
             twoFolders(d, "cwd-relative.png");
             ASSERT_EQ(chdir((d + "/one").c_str()), 0);
         },
         [&](const std::string& d) { ASSERT_EQ(chdir((d + "/two").c_str()), 0); }, ""},
        {"missing file through link/.. then its text's file written", "a/x.png", "a/x.png",
         [&](const std::string& d) {
             mkdir((d + "/a").c_str(), 0700);
             mkdir((d + "/other").c_str(), 0700);
             mkdir((d + "/other/deep").c_str(), 0700);
             relink(d + "/other/deep", d + "/a/link");
         },
         [&](const std::string& d) { pictureB(d + "/a/x.png"); }, "a/link/../x.png"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = scratchPath("now" + std::to_string(index++));
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
        c.before(dir);
        // The relative name of the working-folder case is no resource: it
        // is found from the working folder alone.
        const std::string name = c.name.empty() ? std::string("cwd-relative.png") : dir + "/" + c.name;
        if (c.uiKey.empty()) {
            EXPECT_EQ(sizeOf(cache->addImage(name.c_str())), "4x2");
        } else {
            CCImage* image = new CCImage();
            std::vector<uint8_t> px = solid(4, 2, 200, 0, 0, 255);
            ASSERT_TRUE(image->initWithImageData(px.data(), (int)px.size(), CCImage::kFmtRawData, 4, 2, 8));
            const std::string key = dir + "/" + c.uiKey;
            cache->addUIImage(image, key.c_str());
            image->release();
            EXPECT_EQ(sizeOf(cache->textureForKey(key.c_str())), "4x2");
        }
        c.change(dir);
        char real[PATH_MAX];
        ASSERT_NE(realpath((dir + "/" + c.fileB).c_str(), real), nullptr);
        EXPECT_EQ(CCFileUtils::keyForFile(name.c_str()), real);
        EXPECT_EQ(sizeOf(cache->addImage(name.c_str())), "2x4") << "loaded again in place";
        cache->removeAllTextures();
        EXPECT_EQ(sizeOf(cache->addImage(name.c_str())), "2x4") << "loaded again into an empty cache";
        cache->removeAllTextures();
        ASSERT_EQ(chdir(cwd), 0);
    }
}

// What one content file brings while it is read is bounded: the distinct
// pictures it names (each counted once however spelled, whether decoded
// for it or cached before) and their decoded bytes (4 a pixel). Past a
// bound the picture is refused, and every new one after it, in one line
// naming the content file, the picture and the bound; a refused picture is
// not kept.
TEST_F(TextureCacheTest, OneContentFileBringsBoundedPictures)
{
    for (const char* name : {"p1.png", "p2.png", "p3.png"}) png(name, 7, 7, 7);  // 4 x 2: 32 bytes decoded
    CCTexture2D* cachedBefore = cache->addImage("p1.png");
    ASSERT_NE(cachedBefore, nullptr);

    struct Case
    {
        unsigned int pictures;
        unsigned long long bytes;
        const char* bound;
    } cases[] = {
        {2, 1 << 20, "at most 2 pictures"},
        {10, 64, "pass 64 decoded bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        CCPictureBudget::setBounds(c.pictures, c.bytes);
        std::vector<std::string> lines = loggedLines([&] {
            CCPictureBudget budget("content.file");
            EXPECT_EQ(cache->addImage("p1.png"), cachedBefore);
            EXPECT_NE(cache->addImage("p2.png"), nullptr);
            EXPECT_EQ(cache->addImage("./p1.png"), cachedBefore) << "a picture counted costs nothing more";
            EXPECT_FALSE(budget.refused());
            EXPECT_EQ(cache->addImage("p3.png"), nullptr);
            EXPECT_TRUE(budget.refused());
            EXPECT_EQ(cache->addImage("./p3.png"), nullptr);
            EXPECT_EQ(cache->addImage("missing.png"), nullptr) << "nothing new after a refusal";
            EXPECT_EQ(cache->addImage("./p2.png"), cache->textureForKey("p2.png"));
        });
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find("content.file"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(CCFileUtils::keyForFile("p3.png")), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.bound), std::string::npos) << lines[0];
        EXPECT_EQ(cache->textureForKey("p3.png"), nullptr);
    }
    // Outside any content file the picture loads.
    EXPECT_NE(cache->addImage("p3.png"), nullptr);
}
