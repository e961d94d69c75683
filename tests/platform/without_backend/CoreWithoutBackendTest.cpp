// The engine's core links without the platform backend: this program links
// the core library alone. What only a backend can do is refused with a log
// line instead of crashing or pretending to work.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/gl/CCGLExtensions.h"
#include "basalt/platform/preferences/CCPreferencesStore.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/platform/text/CCTextRenderer.h"
#include "basalt/stage/CCStage.h"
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
