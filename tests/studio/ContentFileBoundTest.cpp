// Every content file read whole is held to its reader's bound by its size,
// before anything is allocated or read: a sparse file one byte past the
// bound (a layout naming a 3 GB one as a picture once held 3 GB before it
// was refused) is refused in the reader's one line, and the file is never
// asked for its bytes. The files are sparse, so they take no room.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ComponentTestSupport.h"
#include "LayoutTestSupport.h"
#include "basalt/labels/CCBMFontConfiguration.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/support/ZipUtils.h"
#include "basalt/textures/CCTextureCache.h"
#include "basalt/textures/CCTextureETC.h"
#include "basalt/textures/CCTexturePVR.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/components/CCComRender.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace content_file_bound {

// The largest read the readers asked of any file while one lives; a read
// of more than a mebibyte (none of the fixtures but the sparse files holds
// one) is refused unmade, so that a reader that would read a sparse file
// whole costs nothing here either.
class LargestRead
{
public:
    // Keeps a copy of the driver in place, both to build the counting one from and to put back
    // later. Only one of these may live at a time: a second would record the counting function as
    // the real one, which would then call itself.
    LargestRead()
        : m_installed(ccFilesDriver())
    {
        real() = m_installed.readFileAt;
        // The statics outlast each object, so the maximum starts from zero for every test.
        largest() = 0;
        // Starts from a full copy, so every other entry of the driver goes on working as before.
        CCFilesDriver counting = m_installed;
        // Captures nothing; it reaches the real read and the running maximum through the static
        // functions below.
        counting.readFileAt = [](int fd, void* out, size_t length, unsigned long long offset) {
            // Noted before the refusal, so a read that is turned down still shows in the maximum.
            largest() = std::max(largest(), (unsigned long long)length);
            // The length is tested first, so a refused read never reaches the real call and the
            // reader sees an ordinary failed read.
            return length <= kRefused && real()(fd, out, length, offset);
        };
        ccInstallFilesDriver(counting);
    }
    ~LargestRead() { ccInstallFilesDriver(m_installed); }
    // A copy would put the driver back a second time, perhaps over one installed since.
    LargestRead(const LargestRead&) = delete;
    LargestRead& operator=(const LargestRead&) = delete;

    static unsigned long long& largest()
    {
        static unsigned long long bytes = 0;
        return bytes;
    }

    // 1048576 bytes. A read of exactly this length is still made, though the test's strict
    // comparison already counts it as too large.
    static constexpr unsigned long long kRefused = 1 << 20;

private:
    static decltype(CCFilesDriver::readFileAt)& real()
    {
        static decltype(CCFilesDriver::readFileAt) call = nullptr;
        return call;
    }

    CCFilesDriver m_installed;
};

// One reader and the oversized file it is given.
struct Case
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // The extension matters: the armature cases share one call and differ only in it, as do the
    // two PVR ones.
    const char* file;
    // The file is made one byte longer than this. For the layout's picture it is simply 3 GB, far
    // past the image limit.
    unsigned long long bound;
    // Reads the file at the path as its reader does: whether it was taken.
    std::function<bool(const std::string& path)> read;
    // What the reader's one line says of it, after the path.
    std::string said;
};

// zlib's worst case for a body of the full inflated length, plus 16 bytes, so even content that
// does not compress fits.
const unsigned long long kCczBound = 16 + compressBound(ZipUtils::kDefaultMaxInflatedLength);
// A third more pixels than the largest image, which is what a full chain of mipmaps adds (1/4 +
// 1/16 + ... = 1/3), at four bytes each, with a mebibyte to spare.
const unsigned long long kPvrBound = (unsigned long long)(kMaxImagePixels * 4 / 3 * 4 + (1 << 20));
// Built from the bound above, so it has to stay below it.
const unsigned long long kPvrCczBound = 16 + compressBound((uLong)kPvrBound);
// Half a byte for each pixel of a 16384 by 16384 picture and 16 bytes more: 134217744.
const unsigned long long kPkmBound = 16 + 16384ULL * 16384 / 2;
// The common part of the message; each reader's case puts its own words in front.
const std::string kDataFileSaid = "it holds more than the " + std::to_string(kMaxDataFileBytes) +
                                  " bytes a data file may";

bool loadArmature(const std::string& path)
{
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    manager->addArmatureFileInfo(path.c_str());
    // Loading is judged by whether the manager now knows an armature "big". The answer is taken
    // before the file's data is removed again, which keeps the shared manager free of it for the
    // next case.
    const bool loaded = manager->getArmatureData("big") != nullptr;
    manager->removeArmatureFileInfo(path.c_str());
    return loaded;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"Image", "big.png", kMaxImageFileBytes,
         [](const std::string& path) {
             CCImage image;
             return image.initWithImageFile(path.c_str());
         },
         ": the file is too large: it holds more than the " + std::to_string(kMaxImageFileBytes) +
             " bytes an image file may"},
        {"TextureCache", "big.jpg", kMaxImageFileBytes,
         [](const std::string& path) {
             return CCTextureCache::sharedTextureCache()->addImage(path.c_str()) != nullptr;
         },
         ": the file is too large"},
        {"LayoutImage", "big.png", 3ULL << 30,
         [](const std::string& path) {
             // The layout itself is small and valid; only the picture it names is too large.
             const Doc layout = layoutDoc(widgetNode(
                 "", "Panel", {},
                 {widgetNode(
                     "", "ImageView",
                     {obj("fileNameData", {str("path", "big.png"), str("plistFile", ""), num("resourceType", 0)})})}));
             // Written beside the picture, since the layout names it by the bare "big.png".
             const std::string file = path + ".layout.json";
             EXPECT_TRUE(writeText(file, toJson(layout)));
             // A refused picture must not cost the layout: the widget still has to come back.
             EXPECT_NE(GUIReader::shareReader()->widgetFromJsonFile(file.c_str()), nullptr);
             // Asks the cache under the full path without loading anything, so null means that the
             // picture was not taken.
             return CCTextureCache::sharedTextureCache()->textureForKey(path.c_str()) != nullptr;
         },
         ": the file is too large"},
        {"BitmapFont", "big.fnt", kMaxDataFileBytes,
         [](const std::string& path) {
             CCBMFontConfiguration* font = CCBMFontConfiguration::create(path.c_str());
             return font != nullptr;
         },
         ": bitmap fonts not read: larger than the " + std::to_string(kMaxDataFileBytes) + " bytes one may hold"},
        {"Pvr", "big.pvr", kPvrBound,
         [](const std::string& path) { return CCTexturePVR::create(path.c_str()) != nullptr; },
         " refused: the file holds more than the " + std::to_string(kPvrBound) + " bytes one may"},
        {"PvrCcz", "big.pvr.ccz", kPvrCczBound,
         [](const std::string& path) { return CCTexturePVR::create(path.c_str()) != nullptr; },
         " refused: the file holds more than the " + std::to_string(kPvrCczBound) + " bytes a body of at most " +
             std::to_string(kPvrBound) + " bytes takes"},
        {"Ccz", "big.ccz", kCczBound,
         [](const std::string& path) {
             unsigned char* out = nullptr;
             const int length = ZipUtils::ccInflateCCZFile(path.c_str(), &out);
             // Runs on both outcomes: out starts as null, and freeing null does nothing.
             free(out);
             return length >= 0;
         },
         " refused: the file holds more than the " + std::to_string(kCczBound) + " bytes a body of at most " +
             std::to_string(ZipUtils::kDefaultMaxInflatedLength) + " bytes takes"},
        {"Etc", "big.pkm", kPkmBound,
         [](const std::string& path) {
             CCTextureETC* texture = new CCTextureETC();
             const bool made = texture->initWithFile(path.c_str());
             // Made with new, so it is released here whether or not the file was taken.
             texture->release();
             return made;
         },
         ": the file holds more than the " + std::to_string(kPkmBound) + " bytes one may"},
        {"JsonLayout", "big.json", kMaxDataFileBytes,
         [](const std::string& path) { return GUIReader::shareReader()->widgetFromJsonFile(path.c_str()) != nullptr; },
         " refused: " + kDataFileSaid},
        {"CsbLayout", "big.csb", kMaxDataFileBytes,
         [](const std::string& path) {
             return GUIReader::shareReader()->widgetFromBinaryFile(path.c_str()) != nullptr;
         },
         " refused: " + kDataFileSaid},
        {"JsonArmature", "big.ExportJson", kMaxDataFileBytes,
         [](const std::string& path) { return loadArmature(path); }, " not loaded: " + kDataFileSaid},
        {"CsbArmature", "big.csb", kMaxDataFileBytes, [](const std::string& path) { return loadArmature(path); },
         " not loaded: " + kDataFileSaid},
        {"ComponentJson", "big.json", kMaxDataFileBytes,
         [](const std::string& path) {
             rapidjson::Document doc;
             return CCComRender::create()->readJson(path.c_str(), doc);
         },
         " refused: " + kDataFileSaid},
        {"ComponentArmature", "big.csb", kMaxDataFileBytes,
         [](const std::string& path) {
             // The path is spliced straight into the record, so there is no "@DIR@" to replace and
             // the folder stays empty.
             return serializeJsonRecord(
                 CCComRender::create(),
                 R"({"classname":"CCArmature","fileData":{"path":")" + path + R"(","resourceType":0}})", "");
         },
         " refused: " + kDataFileSaid},
    };
    return all;
}

// gtest finds this through Case's namespace and prints a failing case by name instead of as raw
// bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ContentFileBound : public LayoutReaderTest, public ::testing::WithParamInterface<Case>
{
protected:
    void TearDown() override
    {
        // Textures and file lookups are cached for the whole process, so they are cleared lest one
        // case answer for another.
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        LayoutReaderTest::TearDown();
    }
};

TEST_P(ContentFileBound, AFilePastItsReadersBoundIsRefusedUnreadInOneLine)
{
    const Case& c = GetParam();
    const std::string path = dir.file(c.file);
    // truncate only resizes a file that exists, so an empty one is made first.
    ASSERT_TRUE(writeText(path, ""));
    ASSERT_EQ(0, truncate(path.c_str(), (off_t)(c.bound + 1)));  // sparse: no bytes written
    // Installed after the file is ready and kept to the end of the test, so it covers the whole
    // read.
    LargestRead reads;
    // Starts as true, so a reader that never ran cannot pass as a refusal.
    bool taken = true;
    const std::vector<std::string> lines = loggedLines([&] { taken = c.read(path); });
    EXPECT_FALSE(taken);
    const std::string said = path + c.said;
    // Exactly one line may carry the path and message: none would be a silent refusal, two a
    // failure reported twice over.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(said) != std::string::npos; }),
              1)
        << said << "\n"
        << ::testing::PrintToString(lines);
    // Small reads are allowed, as the layout case has to read its own JSON; only one of a mebibyte
    // or more fails.
    EXPECT_LT(LargestRead::largest(), LargestRead::kRefused) << "the file was asked for its bytes";
}

INSTANTIATE_TEST_SUITE_P(Readers, ContentFileBound, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

}  // namespace content_file_bound
