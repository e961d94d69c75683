// The engine's core links without the platform backend: this program links
// the core library alone. What only a backend can do is refused with a log
// line instead of crashing or pretending to work.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/gl/CCGLExtensions.h"
#include "basalt/platform/preferences/CCPreferencesStore.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/platform/text/CCTextRenderer.h"
#include "basalt/stage/CCStage.h"
#include "basalt/support/ZipUtils.h"
#include "basalt/view/CCAccelerometer.h"
#include "basalt/view/CCApplicationProtocol.h"

using namespace basalt;

namespace {

// Runs the call and returns what it wrote to standard error.
template <typename Call> std::string outputOf(Call call)
{
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

}  // namespace

// The first refusal of the process says how to mend the program, in a
// sentence that reads the same for any service; later refusals give the
// reason alone. (First in this file, so that no other case has refused
// anything before it.)
TEST(CoreWithoutBackend, TheFirstRefusalSaysHowToMendTheProgramOnce)
{
    const std::string first = outputOf([] { EXPECT_EQ(CCFileUtils::sharedFileUtils(), nullptr); });
    EXPECT_NE(first.find("no platform backend in this program: the file utilities cannot be used"), std::string::npos)
        << first;
    EXPECT_NE(first.find("make the application first, or call ccInstallLinuxBackend()"), std::string::npos) << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
    for (int i = 0; i < 2; ++i) {
        const std::string again = outputOf([] { EXPECT_EQ(CCFileUtils::sharedFileUtils(), nullptr); });
        EXPECT_NE(again.find("no platform backend in this program: the file utilities cannot be used"),
                  std::string::npos)
            << again;
        EXPECT_EQ(again.find("ccInstallLinuxBackend"), std::string::npos) << again;
        EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 1) << again;
    }
}

// Each service's slot is where its driver is kept: every one is empty.
TEST(CoreWithoutBackend, NoHookIsFilled)
{
    EXPECT_EQ(ccFilesDriver().createFileUtils, nullptr);
    EXPECT_EQ(ccFilesDriver().cachesPath, nullptr);
    EXPECT_EQ(ccPreferencesDriver().createPreferencesStore, nullptr);
    EXPECT_EQ(ccGLDriver().glProcAddress, nullptr);
    EXPECT_EQ(ccFilesDriver().openRegularFile, nullptr);
    EXPECT_EQ(ccFilesDriver().pathExists, nullptr);
    EXPECT_EQ(ccImageDriver().decodeImage, nullptr);
    EXPECT_EQ(ccTextDriver().drawString, nullptr);
}

// The loop is the application's, which a program without a backend has not
// made: nothing is installed, and asking says nothing.
TEST(CoreWithoutBackend, NoApplicationIsInstalled)
{
    EXPECT_EQ(outputOf([] { EXPECT_EQ(ccInstalledApplication(), nullptr); }), "");
}

// Asking whether the stage exists makes neither a director nor the stand-in.
TEST(CoreWithoutBackend, NoStageExistsUntilOneIsMade)
{
    EXPECT_EQ(outputOf([] { EXPECT_EQ(CCStage::existing(), nullptr); }), "");
}

TEST(CoreWithoutBackend, EachServiceRefusesAndSaysWhy)
{
    struct Case
    {
        // What the log line names as refused.
        const char* what;
        bool (*call)();
    };
    static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0};
    const Case cases[] = {
        {"the file utilities", [] { return CCFileUtils::sharedFileUtils() != nullptr; }},
        // The base classes read files through the file utilities' hook.
        {"the file utilities", [] { return CCDictionary::createWithContentsOfFile("levels.plist") != nullptr; }},
        {"the file utilities", [] { return CCString::createWithContentsOfFile("words.txt") != nullptr; }},
        // The system's file calls are the backend's too: nothing is opened,
        // looked at or written, even where a file stands.
        {"the file calls", [] { return ccPathExists("/"); }},
        {"the file calls", [] { return ccRegularFileSize("/proc/self/exe", nullptr); }},
        {"the file calls",
         [] {
             std::string why;
             return ccOpenRegularFile("/proc/self/exe", &why) >= 0 || why.empty();
         }},
        {"the file calls",
         [] {
             std::string out;
             std::string why;
             return ccReadRegularFile("/proc/self/exe", 1 << 30, out, &why) || why.empty() || !out.empty();
         }},
        {"the file calls", [] { return ccWriteFileAtomically("/nonexistent/never-written.txt", "x", 1); }},
        {"image decoding",
         [] {
             CCImage image;
             return image.initWithImageData(kPngSignature, sizeof(kPngSignature));
         }},
        // A WebP asks the same decoder.
        {"image decoding",
         [] {
             CCImage image;
             return image.initWithImageData(kPngSignature, sizeof(kPngSignature), CCImage::kFmtWebp);
         }},
        {"text drawing",
         [] {
             CCImage image;
             return image.initWithString("text", 64, 32, CCImage::kAlignCenter, "Arial", 12);
         }},
        {"image encoding",
         [] {
             static const unsigned char kPixel[] = {1, 2, 3, 255};
             CCImage image;
             image.initWithImageData(kPixel, sizeof(kPixel), CCImage::kFmtRawData, 1, 1, 8);
             return image.saveToFile("/nonexistent/never-written.png", false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool result = true;
        std::string log = outputOf([&] { result = c.call(); });
        EXPECT_FALSE(result);
        EXPECT_NE(log.find(std::string("no platform backend in this program: ") + c.what), std::string::npos) << log;
    }
}

TEST(CoreWithoutBackend, UserDefaultsFallBackToTheGivenValues)
{
    std::string log = outputOf([] {
        CCUserDefault* defaults = CCUserDefault::sharedUserDefault();
        defaults->setIntegerForKey("level", 7);
        EXPECT_EQ(defaults->getIntegerForKey("level", 3), 3);
        EXPECT_TRUE(defaults->getBoolForKey("sound", true));
        defaults->flush();
        CCUserDefault::purgeSharedUserDefault();
    });
    EXPECT_NE(log.find("no platform backend in this program: the preferences store"), std::string::npos) << log;
}

// Without a director linked in, the stage answers with a director's
// defaults and offers no services, and says so once.
TEST(CoreWithoutBackend, StageWithoutDirectorAnswersDefaults)
{
    CCStage* stage = nullptr;
    const std::string first = outputOf([&] { stage = CCStage::current(); });
    EXPECT_NE(first.find("no director"), std::string::npos) << first;
    ASSERT_NE(stage, nullptr);
    EXPECT_FLOAT_EQ(stage->getContentScaleFactor(), 1.0f);
    EXPECT_TRUE(stage->getWinSizeInPixels().equals(CCSizeZero));
    EXPECT_TRUE(stage->convertToGL(CCPoint(3, 4)).equals(CCPoint(3, 4)));
    EXPECT_EQ(stage->getScheduler(), nullptr);
    EXPECT_EQ(stage->getActionManager(), nullptr);
    EXPECT_EQ(stage->getTouchDispatcher(), nullptr);
    EXPECT_EQ(outputOf([] { CCStage::current(); }), "") << "said once";
}

// The view's own driver, the accelerometer's receiver of datagrams, is the
// backend's too. (After the stage's case: the accelerometer asks the stage
// for its scheduler, which makes the stand-in.)
TEST(CoreWithoutBackend, TheAccelerometerRefusesAndSaysWhy)
{
    CCAccelerometer accelerometer;
    const std::string log = outputOf([&] { accelerometer.setAccelerometerInterval(0.1f); });
    EXPECT_EQ(accelerometer.getSimulation(), nullptr);
    EXPECT_NE(log.find("no platform backend in this program: the accelerometer's receiver"), std::string::npos) << log;
}

namespace {

// A folder of its own under the system's temporary folder, removed at the
// end (the test support's would install the backend).
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "inflaters-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    bool made() const { return !m_path.empty(); }

private:
    std::string m_path;
};

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A CCZ file of the content: the header, then one zlib stream.
std::vector<unsigned char> cczOf(const std::string& content)
{
    uLongf packedLength = compressBound(content.size());
    std::vector<unsigned char> packed(packedLength);
    compress(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(content.data()), content.size());
    packed.resize(packedLength);
    const size_t n = content.size();
    std::vector<unsigned char> file = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<unsigned char>(n >> shift));
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

// The gzip file of the content, as zlib's own writer makes it.
bool writeGzip(const std::string& path, const std::string& content)
{
    gzFile file = gzopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = gzwrite(file, content.data(), static_cast<unsigned>(content.size())) ==
                         static_cast<int>(content.size());
    return gzclose(file) == Z_OK && written;
}

typedef int (*Inflater)(const char* path, unsigned char** out);

int gzipWithBound(const char* path, unsigned char** out)
{
    return ZipUtils::ccInflateGZipFile(path, out);
}

int cczWithBound(const char* path, unsigned char** out)
{
    return ZipUtils::ccInflateCCZFile(path, out);
}

// What one read gave: the content, or nothing.
std::string readWith(Inflater read, const std::string& path, int* length)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    *length = read(path.c_str(), &out);
    std::string content = out && *length >= 0 ? std::string(reinterpret_cast<char*>(out), *length) : std::string();
    if (*length < 0 && out) content = "a buffer left behind";
    std::free(out);
    return content;
}

}  // namespace

// The gzip and CCZ file readers are zlib's own reading, not a service of
// the backend: in a program without it they read a file, refuse a damaged,
// missing or not regular one (a FIFO in one line, never waited on for a
// writer), each as a plain function and as ZipUtils' call, and two threads
// reading at once both get every byte.
TEST(CoreWithoutBackend, TheFileInflatersReadOnAnyThread)
{
    ScratchFolder dir;
    ASSERT_TRUE(dir.made());
    // Longer than one piece of the CCZ reader's reading, and than one
    // gzip chunk's first half.
    std::string content;
    for (int i = 0; content.size() < 300 * 1024; ++i) content += "row " + std::to_string(i * 7919 % 100003) + "\n";
    const std::string gz = dir.file("content.gz"), ccz = dir.file("content.ccz");
    ASSERT_TRUE(writeGzip(gz, content));
    std::vector<unsigned char> cczBytes = cczOf(content);
    ASSERT_TRUE(writeFile(ccz, cczBytes));
    cczBytes.resize(cczBytes.size() / 2);
    ASSERT_TRUE(writeFile(dir.file("cut.ccz"), cczBytes));
    ASSERT_TRUE(writeFile(dir.file("plain.gz"), std::vector<unsigned char>(content.begin(), content.end())));
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));

    struct Case
    {
        const char* what;
        Inflater read;
        std::string path;
        bool reads;
        std::string line;  // what the one line says, if any
    };
    const Case cases[] = {
        {"gzip", &ccInflateGZipFile, gz, true, ""},
        {"gzip through ZipUtils", &gzipWithBound, gz, true, ""},
        {"ccz", &ccInflateCCZFile, ccz, true, ""},
        {"ccz through ZipUtils", &cczWithBound, ccz, true, ""},
        {"ccz cut short", &ccInflateCCZFile, dir.file("cut.ccz"), false, ""},
        {"not gzip", &ccInflateGZipFile, dir.file("plain.gz"), false, ""},
        {"missing gzip", &ccInflateGZipFile, dir.file("missing.gz"), false, ""},
        {"missing ccz", &ccInflateCCZFile, dir.file("missing.ccz"), false, ""},
        {"a folder as gzip", &ccInflateGZipFile, dir.file(""), false, ""},
        {"a FIFO as gzip", &ccInflateGZipFile, fifo, false, "cannot read " + fifo + ": not a regular file but a FIFO"},
        {"a FIFO as ccz", &ccInflateCCZFile, fifo, false, "cannot read " + fifo + ": not a regular file but a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int length = 0;
        std::string got;
        const std::string log = outputOf([&] { got = readWith(c.read, c.path, &length); });
        EXPECT_EQ(c.reads ? static_cast<int>(content.size()) : -1, length);
        EXPECT_TRUE(c.reads ? got == content : got.empty()) << got.size();
        if (c.line.empty()) {
            EXPECT_EQ("", log);
        } else {
            EXPECT_EQ("Basalt: " + c.line + "\n", log);
        }
    }

    // Two threads at once, each reading both files over and over.
    std::vector<int> wrong(2, 0);
    std::vector<std::thread> readers;
    const std::string log = outputOf([&] {
        for (int t = 0; t < 2; ++t) {
            readers.emplace_back([&, t] {
                for (int i = 0; i < 8; ++i) {
                    int length = 0;
                    wrong[t] += readWith(&ccInflateGZipFile, gz, &length) != content;
                    wrong[t] += readWith(&ccInflateCCZFile, ccz, &length) != content;
                }
            });
        }
        for (std::thread& reader : readers) reader.join();
    });
    EXPECT_EQ(0, wrong[0]);
    EXPECT_EQ(0, wrong[1]);
    EXPECT_EQ("", log);
}
