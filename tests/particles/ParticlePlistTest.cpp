// Particle plists: every key reaching its setting, both emitter modes,
// texture names taken relative to the plist, embedded gzip and zlib
// images, the blend pair of files without one, and hostile files that must
// fail cleanly or stay bounded.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/textures/CCTextureCache.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace particles_test;
using basalt::test::base64Encode;
using basalt::test::Pixel;
using basalt::test::TempDir;
using basalt::test::toString;

namespace {

typedef std::map<std::string, std::string> Keys;

// The keys of a gravity-mode file with every value distinct.
Keys gravityKeys()
{
    return Keys{
        {"maxParticles", "100"},
        {"angle", "90"},
        {"angleVariance", "10"},
        {"duration", "-1"},
        {"blendFuncSource", "770"},
        {"blendFuncDestination", "1"},
        {"startColorRed", "1"},
        {"startColorGreen", "0.5"},
        {"startColorBlue", "0.25"},
        {"startColorAlpha", "1"},
        {"startColorVarianceRed", "0.1"},
        {"startColorVarianceGreen", "0.2"},
        {"startColorVarianceBlue", "0.3"},
        {"startColorVarianceAlpha", "0.4"},
        {"finishColorRed", "0"},
        {"finishColorGreen", "0.75"},
        {"finishColorBlue", "1"},
        {"finishColorAlpha", "0"},
        {"finishColorVarianceRed", "0.01"},
        {"finishColorVarianceGreen", "0.02"},
        {"finishColorVarianceBlue", "0.03"},
        {"finishColorVarianceAlpha", "0.04"},
        {"startParticleSize", "32"},
        {"startParticleSizeVariance", "4"},
        {"finishParticleSize", "-1"},
        {"finishParticleSizeVariance", "2"},
        {"sourcePositionx", "160"},
        {"sourcePositiony", "240"},
        {"sourcePositionVariancex", "7"},
        {"sourcePositionVariancey", "9"},
        {"rotationStart", "15"},
        {"rotationStartVariance", "5"},
        {"rotationEnd", "45"},
        {"rotationEndVariance", "6"},
        {"emitterType", "0"},
        {"gravityx", "3"},
        {"gravityy", "-300"},
        {"speed", "120"},
        {"speedVariance", "20"},
        {"radialAcceleration", "-50"},
        {"radialAccelVariance", "5"},
        {"tangentialAcceleration", "12"},
        {"tangentialAccelVariance", "3"},
        {"rotationIsDir", "true"},
        {"maxRadius", "999"},
        {"particleLifespan", "2"},
        {"particleLifespanVariance", "0.5"},
    };
}

std::string plistText(const Keys& keys)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& kv : keys) out << "\t<key>" << kv.first << "</key>\n\t<string>" << kv.second << "</string>\n";
    out << "</dict>\n</plist>\n";
    return out.str();
}

uint32_t crc32(const std::vector<unsigned char>& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t adler32(const std::vector<unsigned char>& bytes)
{
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Deflate data of stored blocks: valid input for any inflater.
std::vector<unsigned char> storedBlocks(const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> out;
    size_t at = 0;
    do {
        const size_t len = std::min<size_t>(65535, bytes.size() - at);
        const bool last = at + len == bytes.size();
        out.push_back(last ? 1 : 0);
        out.push_back(len & 0xff);
        out.push_back((len >> 8) & 0xff);
        out.push_back(~len & 0xff);
        out.push_back((~len >> 8) & 0xff);
        out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + len);
        at += len;
    } while (at < bytes.size());
    return out;
}

void putLE32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xff);
}

std::vector<unsigned char> gzipped(const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> out = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    const std::vector<unsigned char> body = storedBlocks(bytes);
    out.insert(out.end(), body.begin(), body.end());
    putLE32(out, crc32(bytes));
    putLE32(out, (uint32_t)bytes.size());
    return out;
}

std::vector<unsigned char> zlibbed(const std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> out = {0x78, 0x01};
    const std::vector<unsigned char> body = storedBlocks(bytes);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t a = adler32(bytes);
    for (int i = 3; i >= 0; --i) out.push_back((a >> (8 * i)) & 0xff);
    return out;
}

class ParticlePlistTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_searchPaths = CCFileUtils::sharedFileUtils()->getSearchPaths();
        CCFileUtils::sharedFileUtils()->addSearchPath(m_dir.path().c_str());
    }
    void TearDown() override
    {
        CCFileUtils::sharedFileUtils()->setSearchPaths(m_searchPaths);
        ParticleTest::TearDown();
    }

    // A PNG of one colour, its bytes.
    std::vector<unsigned char> pngBytes(GLubyte r, GLubyte g, GLubyte b)
    {
        std::vector<GLubyte> pixels(4 * 4 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 1] = g;
            pixels[i + 2] = b;
            pixels[i + 3] = 255;
        }
        CCImage image;
        EXPECT_TRUE(image.initWithImageData(pixels.data(), (int)pixels.size(), CCImage::kFmtRawData, 4, 4, 8));
        const std::string path = m_dir.file("encoded.png");
        EXPECT_TRUE(image.saveToFile(path.c_str(), false));
        return basalt::test::readBytes(path);
    }
    void writePNG(const std::string& name, GLubyte r, GLubyte g, GLubyte b)
    {
        ASSERT_TRUE(basalt::test::writeBytes(m_dir.file(name), pngBytes(r, g, b)));
    }
    void writePlist(const std::string& name, const Keys& keys)
    {
        ASSERT_TRUE(basalt::test::writeText(m_dir.file(name), plistText(keys)));
    }
    CCTexture2D* textureAt(const std::string& name)
    {
        return CCTextureCache::sharedTextureCache()->addImage(m_dir.file(name).c_str());
    }

    TempDir m_dir;
    std::vector<std::string> m_searchPaths;
};

}  // namespace

TEST_F(ParticlePlistTest, GravityFileSetsEveryKey)
{
    writePNG("spark.png", 255, 255, 255);
    Keys keys = gravityKeys();
    keys["textureFileName"] = "spark.png";
    writePlist("gravity.plist", keys);

    CCParticleSystemQuad* s = CCParticleSystemQuad::create("gravity.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPlistFile(), m_dir.file("gravity.plist"));
    EXPECT_EQ(s->getTotalParticles(), 100u);
    EXPECT_FLOAT_EQ(s->getAngle(), 90);
    EXPECT_FLOAT_EQ(s->getAngleVar(), 10);
    EXPECT_FLOAT_EQ(s->getDuration(), -1);
    EXPECT_EQ(s->getBlendFunc().src, (GLenum)770);
    EXPECT_EQ(s->getBlendFunc().dst, (GLenum)1);
    EXPECT_TRUE(s->isBlendAdditive());
    EXPECT_FLOAT_EQ(s->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(s->getStartColor().b, 0.25f);
    EXPECT_FLOAT_EQ(s->getStartColorVar().a, 0.4f);
    EXPECT_FLOAT_EQ(s->getEndColor().g, 0.75f);
    EXPECT_FLOAT_EQ(s->getEndColorVar().b, 0.03f);
    EXPECT_FLOAT_EQ(s->getStartSize(), 32);
    EXPECT_FLOAT_EQ(s->getStartSizeVar(), 4);
    EXPECT_FLOAT_EQ(s->getEndSize(), -1);
    EXPECT_FLOAT_EQ(s->getEndSizeVar(), 2);
    EXPECT_TRUE(s->getPosition().equals(ccp(160, 240)));
    EXPECT_TRUE(s->getSourcePosition().equals(CCPointZero)) << "the file moves the node, not the source";
    EXPECT_TRUE(s->getPosVar().equals(ccp(7, 9)));
    EXPECT_FLOAT_EQ(s->getStartSpin(), 15);
    EXPECT_FLOAT_EQ(s->getStartSpinVar(), 5);
    EXPECT_FLOAT_EQ(s->getEndSpin(), 45);
    EXPECT_FLOAT_EQ(s->getEndSpinVar(), 6);
    EXPECT_EQ(s->getEmitterMode(), (int)kCCParticleModeGravity);
    EXPECT_TRUE(s->getGravity().equals(ccp(3, -300)));
    EXPECT_FLOAT_EQ(s->getSpeed(), 120);
    EXPECT_FLOAT_EQ(s->getSpeedVar(), 20);
    EXPECT_FLOAT_EQ(s->getRadialAccel(), -50);
    EXPECT_FLOAT_EQ(s->getRadialAccelVar(), 5);
    EXPECT_FLOAT_EQ(s->getTangentialAccel(), 12);
    EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), 3);
    EXPECT_TRUE(s->getRotationIsDir());
    EXPECT_FLOAT_EQ(s->getStartRadius(), 0) << "the other mode's keys are not read";
    EXPECT_FLOAT_EQ(s->getLife(), 2);
    EXPECT_FLOAT_EQ(s->getLifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 50) << "a full set over one life";
    EXPECT_EQ(s->getPositionType(), kCCPositionTypeFree);
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->getTexture(), textureAt("spark.png"));
}

TEST_F(ParticlePlistTest, RadiusFileKeepsTheRadiusWhenAsked)
{
    writePNG("spark.png", 255, 255, 255);
    Keys keys = gravityKeys();
    keys["emitterType"] = "1";
    keys["maxRadius"] = "80";
    keys["maxRadiusVariance"] = "0";
    keys["minRadius"] = "-1";
    keys["rotatePerSecond"] = "180";
    keys["rotatePerSecondVariance"] = "0";
    keys["particleLifespanVariance"] = "0";
    keys["textureFileName"] = "spark.png";
    writePlist("radius.plist", keys);

    CCParticleSystemQuad* s = CCParticleSystemQuad::create("radius.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getEmitterMode(), (int)kCCParticleModeRadius);
    EXPECT_FLOAT_EQ(s->getStartRadius(), 80);
    EXPECT_FLOAT_EQ(s->getEndRadius(), -1);
    EXPECT_FLOAT_EQ(s->getEndRadiusVar(), 0);
    EXPECT_FLOAT_EQ(s->getRotatePerSecond(), 180);
    EXPECT_TRUE(s->getGravity().equals(CCPointZero)) << "the other mode's keys are not read";

    // Every particle keeps its radius over its life.
    step(s, 1.0f / 30, 45);
    ASSERT_GT(s->getParticleCount(), 0u);
    for (unsigned int i = 0; i < s->getParticleCount(); ++i)
        EXPECT_FLOAT_EQ(s->getParticles()[i].modeB.radius, 80) << i;
}

// The plist's folder replaces the texture's own; without a folder in the
// plist's name the texture's folder is dropped.
TEST_F(ParticlePlistTest, TextureNamesAreTakenRelativeToThePlist)
{
    ASSERT_EQ(::mkdir(m_dir.file("fx").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(m_dir.file("art").c_str(), 0700), 0);
    writePNG("fx/boom.png", 255, 0, 0);
    writePNG("art/boom.png", 0, 0, 255);
    writePNG("boom.png", 0, 255, 0);
    struct Case
    {
        const char* plist;
        const char* texture;
        const char* loadedFrom;
    };
    const Case cases[] = {
        {"fx/a.plist", "art/boom.png", "fx/boom.png"}, {"fx/b.plist", "boom.png", "fx/boom.png"},
        {"fx/c.plist", "fx/boom.png", "fx/boom.png"},  {"d.plist", "art/boom.png", "boom.png"},
        {"e.plist", "boom.png", "boom.png"},
    };
    for (const Case& c : cases) {
        Keys keys = gravityKeys();
        keys["textureFileName"] = c.texture;
        writePlist(c.plist, keys);
        CCParticleSystemQuad* s = CCParticleSystemQuad::create(c.plist);
        ASSERT_NE(s, nullptr) << c.plist;
        EXPECT_EQ(s->getTexture(), textureAt(c.loadedFrom)) << c.plist << " naming " << c.texture;
    }
}

TEST_F(ParticlePlistTest, EmbeddedImageIsUsedWhenTheFileIsMissingAndCachedUnderItsName)
{
    struct Case
    {
        const char* what;
        std::vector<unsigned char> (*wrap)(const std::vector<unsigned char>&);
    };
    const Case cases[] = {{"gzip", gzipped}, {"zlib", zlibbed}};
    int n = 0;
    for (const Case& c : cases) {
        Keys keys = gravityKeys();
        const std::string texture = std::string("missing-") + c.what + ".png";
        keys["textureFileName"] = texture;
        keys["textureImageData"] = base64Encode(c.wrap(pngBytes(0, 255, 0)));
        const std::string plist = "embedded" + std::to_string(n++) + ".plist";
        writePlist(plist, keys);

        CCParticleSystemQuad* first = CCParticleSystemQuad::create(plist.c_str());
        ASSERT_NE(first, nullptr) << c.what;
        ASSERT_NE(first->getTexture(), nullptr) << c.what;
        EXPECT_EQ(first->getTexture()->getPixelsWide(), 4u) << c.what;
        EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(texture.c_str()), first->getTexture())
            << c.what << ": cached under the resolved name";
        CCParticleSystemQuad* second = CCParticleSystemQuad::create(plist.c_str());
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->getTexture(), first->getTexture()) << c.what << ": a second system reuses it";
        CCTextureCache::sharedTextureCache()->removeTextureForKey(texture.c_str());
    }

    // Without a file name the embedded image still loads, uncached.
    Keys keys = gravityKeys();
    keys["textureImageData"] = base64Encode(gzipped(pngBytes(0, 0, 255)));
    writePlist("nameless.plist", keys);
    CCParticleSystemQuad* nameless = CCParticleSystemQuad::create("nameless.plist");
    ASSERT_NE(nameless, nullptr);
    EXPECT_NE(nameless->getTexture(), nullptr);
}

// The keys of a file whose particles stand still at the source, drawn in
// their texture's own colours (or red, when the texture is white), with
// the standard blend.
Keys stillParticleKeys()
{
    Keys keys = gravityKeys();
    keys.erase("blendFuncSource");
    keys.erase("blendFuncDestination");
    keys["startColorVarianceRed"] = keys["startColorVarianceGreen"] = keys["startColorVarianceBlue"] =
        keys["startColorVarianceAlpha"] = "0";
    keys["startColorRed"] = "1";
    keys["startColorGreen"] = "0";
    keys["startColorBlue"] = "0";
    keys["finishColorRed"] = "1";
    keys["finishColorGreen"] = keys["finishColorBlue"] = "0";
    keys["finishColorAlpha"] = "1";
    keys["finishColorVarianceRed"] = keys["finishColorVarianceGreen"] = keys["finishColorVarianceBlue"] =
        keys["finishColorVarianceAlpha"] = "0";
    keys["sourcePositionVariancex"] = keys["sourcePositionVariancey"] = "0";
    keys["speed"] = keys["speedVariance"] = "0";
    keys["gravityx"] = keys["gravityy"] = "0";
    keys["radialAcceleration"] = keys["radialAccelVariance"] = "0";
    keys["tangentialAcceleration"] = keys["tangentialAccelVariance"] = "0";
    return keys;
}

// A file whose embedded picture has no name keeps it under the file itself:
// files beside each other, named empty or not at all, each draw their own
// picture, and one read again draws its own still.
TEST_F(ParticlePlistTest, EmbeddedPicturesWithoutANameAreEachFilesOwn)
{
    ASSERT_EQ(mkdir(m_dir.file("fx").c_str(), 0700), 0);
    struct Case
    {
        const char* plist;
        bool nameKey;  // an empty textureFileName, or none at all
        Pixel colour;
    };
    const Case cases[] = {{"fx/red.plist", true, Pixel{255, 0, 0, 255}},
                          {"fx/blue.plist", true, Pixel{0, 0, 255, 255}},
                          {"fx/green.plist", false, Pixel{0, 255, 0, 255}},
                          {"top.plist", true, Pixel{255, 255, 0, 255}},
                          {"fx/red.plist", true, Pixel{255, 0, 0, 255}}};
    for (const Case& c : cases) {
        Keys keys = stillParticleKeys();
        keys["startColorGreen"] = keys["startColorBlue"] = "1";
        keys["finishColorGreen"] = keys["finishColorBlue"] = "1";
        if (c.nameKey) keys["textureFileName"] = "";
        keys["textureImageData"] = base64Encode(gzipped(pngBytes(c.colour.r, c.colour.g, c.colour.b)));
        writePlist(c.plist, keys);
    }
    for (const Case& c : cases) {
        CCParticleSystemQuad* s = CCParticleSystemQuad::create(c.plist);
        ASSERT_NE(s, nullptr) << c.plist;
        CCNode* root = CCNode::create();
        root->addChild(s);
        step(s, 0.1f);
        drawFrame(root, 0, 0, 1);
        Pixel got = pixel(160, 240);
        EXPECT_TRUE(nearRGB(got, c.colour)) << c.plist << ": " << toString(got);
    }
}

// Without blend keys a file used to load the pair (0, 0), which draws every
// particle black; the standard pair for the texture's alpha applies instead.
TEST_F(ParticlePlistTest, FileWithoutBlendKeysDrawsWithTheStandardBlend)
{
    writePNG("white.png", 255, 255, 255);
    Keys keys = stillParticleKeys();
    keys["textureFileName"] = "white.png";
    writePlist("noblend.plist", keys);

    CCParticleSystemQuad* s = CCParticleSystemQuad::create("noblend.plist");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    const bool premultiplied = s->getTexture()->hasPremultipliedAlpha();
    EXPECT_EQ(s->getBlendFunc().src, premultiplied ? (GLenum)GL_ONE : (GLenum)GL_SRC_ALPHA);
    EXPECT_EQ(s->getBlendFunc().dst, (GLenum)GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(s->getOpacityModifyRGB(), premultiplied);

    CCNode* root = CCNode::create();
    root->addChild(s);
    step(s, 0.1f);
    drawFrame(root, 0, 0, 1);
    Pixel got = pixel(160, 240);
    EXPECT_TRUE(nearRGB(got, Pixel{255, 0, 0, 255})) << "particles at the source: " << toString(got);
}

// The embedded texture is an image file: data that inflates past what any
// image the decoder takes could need (4 bytes a pixel at its pixel limit,
// plus 1/64) stops inflating there, and the file is refused with one line.
TEST_F(ParticlePlistTest, EmbeddedImagePastAnyDecodableSizeStopsInflatingThere)
{
    const unsigned long long bound = kMaxImagePixels * 4 + kMaxImagePixels * 4 / 64;
    Keys keys = gravityKeys();
    keys["textureImageData"] = base64Encode(basalt::test::deflatedZeros(bound + 1, 31));
    writePlist("bomb.plist", keys);
    CCParticleSystemQuad* system = reinterpret_cast<CCParticleSystemQuad*>(1);
    const std::vector<std::string> lines = basalt::test::loggedLines(
        [&] { system = CCParticleSystemQuad::create("bomb.plist"); });
    EXPECT_EQ(system, nullptr);
    // The reason, then the file's own "not loaded".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("bomb.plist: textureImageData inflates to more than " + std::to_string(bound) + " bytes"),
              std::string::npos)
        << lines[0];
}

// Bad files give null with a log line; absurd values are bounded.
TEST_F(ParticlePlistTest, HostileFilesFailCleanly)
{
    const std::string goodData = base64Encode(gzipped(pngBytes(9, 9, 9)));
    std::vector<unsigned char> truncated = gzipped(pngBytes(9, 9, 9));
    truncated.resize(truncated.size() / 2);
    std::vector<unsigned char> notAnImage(64, 'x');

    struct Case
    {
        const char* what;
        void (*edit)(Keys&);
        std::string imageData;
    };
    const Case cases[] = {
        {"a million particles", [](Keys& k) { k["maxParticles"] = "1000000"; }, ""},
        {"a negative count", [](Keys& k) { k["maxParticles"] = "-5"; }, ""},
        {"a count past the 32-bit range", [](Keys& k) { k["maxParticles"] = "99999999999"; }, ""},
        {"an unknown emitter type", [](Keys& k) { k["emitterType"] = "2"; }, ""},
        {"image data that is not base64", [](Keys&) {}, "%%%% not base64 %%%%"},
        {"a truncated gzip stream", [](Keys&) {}, base64Encode(truncated)},
        {"inflated bytes that are no image", [](Keys&) {}, base64Encode(gzipped(notAnImage))},
        {"base64 of plain bytes", [](Keys&) {}, base64Encode(notAnImage)},
    };
    int n = 0;
    for (const Case& c : cases) {
        Keys keys = gravityKeys();
        keys["textureFileName"] = "absent.png";
        c.edit(keys);
        if (!c.imageData.empty()) keys["textureImageData"] = c.imageData;
        const std::string plist = "hostile" + std::to_string(n++) + ".plist";
        writePlist(plist, keys);
        EXPECT_EQ(CCParticleSystemQuad::create(plist.c_str()), nullptr) << c.what;
    }

    // Files that are not particle plists at all.
    ASSERT_TRUE(basalt::test::writeText(m_dir.file("garbage.plist"), "this is not a property list"));
    EXPECT_EQ(CCParticleSystemQuad::create("garbage.plist"), nullptr);
    const std::string text = plistText(gravityKeys());
    for (size_t cut : basalt::test::truncationPoints(text.size())) {
        ASSERT_TRUE(basalt::test::writeText(m_dir.file("cut.plist"), text.substr(0, cut)));
        CCParticleSystemQuad* s = CCParticleSystemQuad::create("cut.plist");
        EXPECT_TRUE(s == nullptr || s->getTotalParticles() <= 100u) << "cut at " << cut;
    }
    EXPECT_EQ(CCParticleSystemQuad::create("no-such-file.plist"), nullptr);
    EXPECT_EQ(CCParticleSystemQuad::create(""), nullptr);
    EXPECT_EQ(CCParticleSystemQuad::create(nullptr), nullptr);
    EXPECT_NE(goodData, "");
}

// A particle file whose texture name ends in an end tag holding a zero
// byte, then a quote or a comment hiding arrays nested 300 or 200,000 deep
// (the shape that crashed the app at every launch from its preferences):
// refused by the property-list reader in one line naming the file, no
// system made, no crash. The same nesting in plain sight, where a key goes
// in the file's dictionary, is dropped alone in one line naming the file,
// its content never parsed, and the rest is read.
TEST_F(ParticlePlistTest, AFileHidingDeepNestingIsRefusedInOneLine)
{
    using basalt::test::HiddenNesting;
    Keys keys = gravityKeys();
    keys["textureFileName"] = "nested.png";
    const std::string text = plistText(keys);
    const size_t end = text.find("nested.png</string>") + 10;
    ASSERT_EQ(end, text.find("</string>", end));
    for (size_t levels : {size_t(300), size_t(200000)}) {
        for (HiddenNesting shape :
             {HiddenNesting::ZeroThenQuote, HiddenNesting::ZeroThenComment, HiddenNesting::Plain}) {
            SCOPED_TRACE(testing::Message() << levels << " levels, shape " << static_cast<int>(shape));
            const std::string nested = text.substr(0, end) + basalt::test::endTagBeforeNesting(shape, levels) +
                                       text.substr(end + 9);
            ASSERT_TRUE(basalt::test::writeText(m_dir.file("nested.plist"), nested));
            CCParticleSystemQuad* system = nullptr;
            const std::vector<std::string> lines = basalt::test::loggedLines(
                [&] { system = CCParticleSystemQuad::create("nested.plist"); });
            const bool plain = shape == HiddenNesting::Plain;
            EXPECT_EQ(plain, system != nullptr);
            // Read, the system names its missing picture too, once a run.
            ASSERT_FALSE(lines.empty());
            EXPECT_LE(lines.size(), plain ? 2u : 1u) << testing::PrintToString(lines);
            EXPECT_EQ(0u, lines[0].find("Basalt: property list " + m_dir.file("nested.plist") +
                                        (plain ? ": 1 value dropped: " : " refused: ")))
                << lines[0];
        }
    }
}

// A file refused after the system has registered its update must take the
// registration back: the scheduler holds a reference that a deleted system
// would leave dangling, and the next sweep of the update entries (here,
// unscheduling every priority of 1 and above, which particle systems use)
// would release freed memory. Refused inside the scheduler's own tick (a
// game loading an effect from its update), the entry can only go at the end
// of the tick, and the system must live until then.
TEST_F(ParticlePlistTest, AFileRefusedLateLeavesNoUpdateEntryBehind)
{
    Keys keys = gravityKeys();
    keys["emitterType"] = "2";  // read after the particles are allocated
    writePlist("late.plist", keys);
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();

    ASSERT_EQ(CCParticleSystemQuad::create("late.plist"), nullptr);
    scheduler->unscheduleAllWithMinPriority(1);

    // Made by hand: the refusing init itself takes the entry back.
    CCParticleSystemQuad* byHand = new CCParticleSystemQuad();
    ASSERT_FALSE(byHand->initWithFile("late.plist"));
    delete byHand;
    scheduler->unscheduleAllWithMinPriority(1);

    struct LoadsInItsUpdate : CCNode
    {
        int refused = 0;
        void update(float) override
        {
            if (!CCParticleSystemQuad::create("late.plist")) ++refused;
        }
    };
    LoadsInItsUpdate* loader = new LoadsInItsUpdate();
    loader->scheduleUpdate();
    loader->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(loader->refused, 1);
    loader->onExit();
    loader->cleanup();
    loader->release();
    scheduler->unscheduleAllWithMinPriority(1);
}

TEST_F(ParticlePlistTest, StrangeButReadableFilesStayBounded)
{
    struct Case
    {
        const char* what;
        Keys keys;
    };
    Keys negativeLife = gravityKeys();
    negativeLife["particleLifespan"] = "-3";
    negativeLife["particleLifespanVariance"] = "0";
    Keys zeroLife = gravityKeys();
    zeroLife["particleLifespan"] = "0";
    zeroLife["particleLifespanVariance"] = "0";
    Keys huge = gravityKeys();
    huge["speed"] = "1e38";
    huge["startParticleSize"] = "1e38";
    huge["startColorRed"] = "1e30";
    huge["gravityy"] = "-1e38";
    Keys notNumbers = gravityKeys();
    for (auto& kv : notNumbers)
        if (kv.first != "maxParticles") kv.second = "nan";
    const Case cases[] = {
        {"no keys at all", Keys{}}, {"a negative lifespan", negativeLife},       {"a lifespan of zero", zeroLife},
        {"enormous values", huge},  {"values that are not numbers", notNumbers},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string plist = "strange" + std::to_string(n++) + ".plist";
        writePlist(plist, c.keys);
        CCParticleSystemQuad* s = CCParticleSystemQuad::create(plist.c_str());
        if (!s) continue;  // refusing is fine too
        CCNode* root = CCNode::create();
        root->addChild(s);
        for (int i = 0; i < 20; ++i) {
            s->update(1.0f / 60);
            ASSERT_LE(s->getParticleCount(), s->getTotalParticles()) << c.what;
        }
        drawFrame(root);
    }
}
