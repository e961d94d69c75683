// Alerts drawn over the running scene: every alert the shell raises is an
// AlertBox in the scene with its title, message and buttons, logged once;
// its buttons answer by touch (the rating alert's answers, OK closing),
// and while it is up nothing below it reacts.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "ProgressiveJpeg.h"
#include "proj.linux/services/FaceAnalysis.h"
#include "proj.linux/services/PhotoLoading.h"
#include "ShellFixture.h"
#include "app/alerts/AlertBox.h"
#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/SafeText.h"
#include "app/photos/PhotoReaders.h"
#include "basalt/director/CCDirector.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"
#include "basalt/base/CCString.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/menus/CCMenuItem.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/platform/text/linux/CCTextRendererLinux.h"
#include "basalt/stage/CCStage.h"
#include "support/BlankPng.h"

using namespace basalt;
using kelmor_test::ShellFixture;

namespace {

class AlertTest : public ShellFixture
{
protected:
    void TearDown() override
    {
        if (localizedStrings) localizedStrings->release();
        localizedStrings = nullptr;
        ShellFixture::TearDown();
    }
    // The captions of a box's buttons, by index.
    static std::vector<std::string> captions(AlertBox* box)
    {
        std::vector<std::string> out;
        for (CCMenuItem* item : box->buttons()) {
            CCMenuItemLabel* label = dynamic_cast<CCMenuItemLabel*>(item);
            CCLabelTTF* text = label ? dynamic_cast<CCLabelTTF*>(label->getLabel()) : nullptr;
            out.push_back(text ? text->getString() : "?");
        }
        return out;
    }
    size_t alertBoxesInScene() const
    {
        size_t n = 0;
        CCArray* children = director->getRunningScene()->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i)
            n += dynamic_cast<AlertBox*>(children->objectAtIndex(i)) != nullptr;
        return n;
    }
};

TEST_F(AlertTest, AnAlertIsDrawnOverTheSceneWithItsTextsAndButtonsAndLoggedOnce)
{
    std::vector<std::string> log = logOf([&] {
        controller->showAlert("Fail", "could not reach the face service", {"OK!"});
        step();
    });
    AlertBox* box = AlertBox::topmost();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(kAlertBoxTag, box->getTag());
    EXPECT_EQ(kAlertBoxZOrder, box->getZOrder());
    EXPECT_EQ("Fail", std::string(box->titleLabel()->getString()));
    EXPECT_EQ("could not reach the face service", std::string(box->messageLabel()->getString()));
    EXPECT_EQ(std::vector<std::string>{"OK!"}, captions(box));
    EXPECT_TRUE(box->isVisible());
    size_t alertLines = 0;
    for (const std::string& line : log) alertLines += line.find("alert \"Fail\"") != std::string::npos;
    EXPECT_EQ(1u, alertLines);

    // A second alert goes on top; each OK closes its own box.
    controller->showAlert("failed to camera", "", {"OK!"});
    EXPECT_EQ(2u, alertBoxesInScene());
    EXPECT_EQ("failed to camera", AlertBox::topmost()->title());
    tapNode(AlertBox::topmost()->buttons().at(0));
    tick();
    ASSERT_EQ(1u, alertBoxesInScene());
    EXPECT_EQ("Fail", AlertBox::topmost()->title());
    tapNode(AlertBox::topmost()->buttons().at(0));
    tick();
    EXPECT_EQ(0u, alertBoxesInScene());
    EXPECT_EQ((std::vector<std::string>{"alertButton 0", "alertButton 0"}), calls("alertButton"));
}

TEST_F(AlertTest, TheRatingAlertsButtonsAnswerByTouch)
{
    ASSERT_NE(nullptr, localizedStrings);
    localizedStrings->setObject(CCString::create("Rate us"), "rateit");
    localizedStrings->setObject(CCString::create("Do you like it?"), "ratedesc");
    AppConfig.appStoreId = "123456789";
    CCUserDefault::sharedUserDefault()->setBoolForKey("configrate", false);

    struct Case
    {
        const char* pressed;
        size_t index;
        bool opensTheSheet;
    } cases[] = {{"No", 0, false}, {"Go!", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        controller->clearCalls();
        controller->popAlertRank();
        AlertBox* box = AlertBox::topmost();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ("Rate us", box->title());
        EXPECT_EQ("Do you like it?", box->message());
        ASSERT_EQ((std::vector<std::string>{"No", "Go!"}), captions(box));
        // Cancel on the left, as the message box has it.
        EXPECT_LT(box->buttons()[0]->getPositionX(), box->buttons()[1]->getPositionX());
        tapNode(box->buttons().at(c.index));
        step();
        EXPECT_EQ(0u, alertBoxesInScene());
        EXPECT_EQ(c.opensTheSheet, !calls("productSheet").empty());
        controller->productViewControllerDidFinish();
    }
    AppConfig.appStoreId.clear();
}

// Every alert and notice the player meets speaks the language the app runs
// in: its title, the table's words of its message and its captions come
// from the English or the Chinese table, whichever the launch loaded. So do
// the reasons: a photo file that is missing or no file, a face service that
// is not set up or cannot be reached say so in the table's words, never in
// the system's English.
TEST_F(AlertTest, EveryAlertSpeaksTheLanguageOfTheTable)
{
    AppConfig.storeHost.clear();
    const std::string documents = CCFileUtils::sharedFileUtils()->getWritablePath();
    const std::string folder = documents + "shared";
    auto pickFile = [](const std::string& path) {
        setenv("KELMOR_PHOTO", path.c_str(), 1);
        pickPhotoFromAlbum();
        // Read on its own thread; its alert comes at the next frame.
        PhotoLoading::shared().wait();
        unsetenv("KELMOR_PHOTO");
    };
    basalt::test::RefusingPort refusing;
    auto analyse = [this](const std::string& url) {
        FaceServiceSettings settings;
        settings.url = url;
        settings.timeoutMs = 5000;
        // Sent or not, the bytes are never read as a picture.
        FaceAnalysis::shared().start({0xFF, 0xD8, 0xFF, 0xD9}, settings, director->getScheduler());
        FaceAnalysis::shared().waitAll();
    };
    struct Case
    {
        const char* what;
        std::function<void()> raise;
        const char* title;
        const char* message;  // a key whose text the message holds, or null
        std::vector<const char*> captions;
    };
    const Case cases[] = {
        {"store link", [] { rateApp(); }, "storeunavailable", "storeunavailabledesc", {"alertok"}},
        {"share", [] { openShareSheet(25); }, "shared", "savedin", {"alertok"}},
        {"share not saved",
         [&] {
             rename(folder.c_str(), (folder + "-aside").c_str());
             basalt::test::writeText(folder, "");
             openShareSheet(25);
             remove(folder.c_str());
             rename((folder + "-aside").c_str(), folder.c_str());
         },
         "sharenotsaved",
         nullptr,
         {"alertok"}},
        {"camera", [] { takePhotoWithCamera(); }, "failcamera", "failcameradesc", {"alertok"}},
        {"album", [] { pickPhotoFromAlbum(); }, "failalbum", "failalbumdesc", {"alertok"}},
        {"photo file",
         [&] {
             basalt::test::writeText(documents + "junk.jpg", "not a picture");
             setenv("KELMOR_PHOTO", (documents + "junk.jpg").c_str(), 1);
             pickPhotoFromAlbum();
             // Read on its own thread; its alert comes at the next frame.
             PhotoLoading::shared().wait();
             unsetenv("KELMOR_PHOTO");
             remove((documents + "junk.jpg").c_str());
         },
         "photounusable",
         "photonotpicture",
         {"alertok"}},
        {"missing photo",
         [&] { pickFile(documents + "no-such-photo.jpg"); },
         "photounusable",
         "reasonmissing",
         {"alertok"}},
        {"photo that is a folder", [&] { pickFile(documents); }, "photounusable", "reasonnotfile", {"alertok"}},
        {"analysis", [] { finishFaceAnalysis(false, {}, ""); }, "failanalysis", "noface", {"alertok"}},
        {"no face service", [&] { analyse(""); }, "failanalysis", "reasonnoservice", {"alertok"}},
        {"no network",
         [&] { analyse("http://127.0.0.1:" + std::to_string(refusing.port())); },
         "failanalysis",
         "reasonnonetwork",
         {"alertok"}},
        {"rating", [&] { controller->popAlertRank(); }, "rateit", "ratedesc", {"alertno", "alertgo"}},
    };
    for (const char* table : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(table)) << table;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + ": " + c.what);
            c.raise();
            tick();
            AlertBox* box = AlertBox::topmost();
            ASSERT_NE(nullptr, box);
            EXPECT_FALSE(box->title().empty());
            EXPECT_EQ(localizedString(c.title), box->title());
            if (c.message) {
                EXPECT_FALSE(std::string(localizedString(c.message)).empty()) << c.message;
                EXPECT_NE(std::string::npos, box->message().find(localizedString(c.message))) << box->message();
            }
            for (const char* system : {"No such file", "Is a directory", "KELMOR_FACE_API_URL", "could not reach"}) {
                EXPECT_EQ(std::string::npos, box->message().find(system)) << box->message();
            }
            std::vector<std::string> expected;
            for (const char* key : c.captions) expected.push_back(localizedString(key));
            EXPECT_EQ(expected, captions(box));
            tapNode(box->buttons().at(0));
            tick();
            EXPECT_EQ(nullptr, AlertBox::topmost());
        }
    }
}

// When no album can be opened at all, the alert's one log line names what
// was looked for: the photo named by KELMOR_PHOTO and a file chooser.
TEST_F(AlertTest, AnAlbumThatCannotOpenLogsWhatWasLookedFor)
{
    unsetenv("KELMOR_PHOTO");
    std::vector<std::string> log = logOf([&] {
        pickPhotoFromAlbum();
        step();
    });
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0u, log[0].find("alert \"" + std::string(localizedString("failalbum")) + "\"")) << log[0];
    EXPECT_NE(std::string::npos, log[0].find("KELMOR_PHOTO unset")) << log[0];
    EXPECT_NE(std::string::npos, log[0].find("file chooser")) << log[0];
    ASSERT_NE(nullptr, AlertBox::topmost());
    tapNode(AlertBox::topmost()->buttons().at(0));
    step();
}

// A picked file that gives no photo: the album opened, so the alert's title
// says this photo cannot be used, in either language; its name, however
// long, is cut in its middle (its start and its extension kept) so that
// the message keeps its type size; and a bound stays on the line of its
// words.
TEST_F(AlertTest, ARefusedPhotosAlertNamesItShortlyAtFullSize)
{
    const std::string documents = CCFileUtils::sharedFileUtils()->getWritablePath();
    const std::string longName = "holiday-photo-2026-summer-by-the-sea-with-the-whole-family-and-the-dog-"
                                 "on-the-last-evening-before-we-drove-home-again.jpg";
    const std::string chineseName = "二零二六年夏天全家在海边度假的照片最后一个晚上开车回家之前拍的纪念照.jpeg";
    struct Case
    {
        std::string name;
        long long bytes;  // -1: no such file
        const char* reason;
    };
    const Case cases[] = {
        {"beach.jpg", -1, "reasonmissing"},      {longName, -1, "reasonmissing"},
        {chineseName, -1, "reasonmissing"},      {"beach.jpg", 70LL << 20, "phototoolarge"},
        {longName, 70LL << 20, "phototoolarge"}, {chineseName, 70LL << 20, "phototoolarge"},
    };
    for (const char* table : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(table)) << table;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + ": " + c.name + " " + std::to_string(c.bytes));
            const std::string path = documents + c.name;
            if (c.bytes >= 0) {
                FILE* f = fopen(path.c_str(), "wb");
                ASSERT_NE(nullptr, f);
                ASSERT_EQ(0, ftruncate(fileno(f), static_cast<off_t>(c.bytes)));  // sparse: no bytes written
                fclose(f);
            }
            setenv("KELMOR_PHOTO", path.c_str(), 1);
            pickPhotoFromAlbum();
            PhotoLoading::shared().wait();
            unsetenv("KELMOR_PHOTO");
            tick();
            remove(path.c_str());
            AlertBox* box = AlertBox::topmost();
            ASSERT_NE(nullptr, box);
            EXPECT_EQ(localizedString("photounusable"), box->title());
            const std::string& message = box->message();
            EXPECT_NE(std::string::npos, message.find(localizedString(c.reason))) << message;
            // The name's start and its extension, before the reason.
            const size_t dot = c.name.rfind('.');
            EXPECT_EQ(0u, message.find(c.name.substr(0, 12))) << message;
            EXPECT_NE(std::string::npos, message.find(c.name.substr(dot) + ": ")) << message;
            if (c.name.size() < 20) {
                EXPECT_EQ(0u, message.find(c.name + ": ")) << message;
            }
            if (c.bytes >= 0) {
                const std::string bound = std::string(localizedString("atmost")) + "\u00A064\u00A0MB";
                EXPECT_NE(std::string::npos, message.find(": 70\u00A0MB, " + bound)) << message;
            }
            // Laid out at the size of every message, not shrunk to fit (as
            // the label stands: no picture is read, so no frame is drawn).
            tick();
            ASSERT_NE(nullptr, box->messageLabel());
            EXPECT_FLOAT_EQ(1.0f, box->messageLabel()->getScale()) << message;
            tapNode(box->buttons().at(0));
            tick();
            EXPECT_EQ(nullptr, AlertBox::topmost());
        }
    }
}

namespace {

// The lines a label's text is drawn in, as the renderer lays them out at
// the label's font, size and width.
std::vector<std::string> drawnLines(CCLabelTTF* label)
{
    const float scale = CCStage::current()->getContentScaleFactor();
    return CCTextRendererLinux::instance().wrappedLines(label->getString(), label->getFontName(),
                                                        static_cast<int>(label->getFontSize() * scale),
                                                        static_cast<int>(label->getDimensions().width * scale));
}

// A drawn line as a person reads it: the no-break spaces as spaces, the
// word joiner gone.
std::string asRead(std::string line)
{
    for (const char* glue : {"\u00A0", "\u202F"}) {
        for (size_t at = line.find(glue); at != std::string::npos; at = line.find(glue, at)) line.replace(at, 2, " ");
    }
    for (size_t at = line.find("\u2060"); at != std::string::npos; at = line.find("\u2060")) line.erase(at, 3);
    return line;
}

// A node's box on the screen.
CCRect onScreen(CCNode* node)
{
    return CCRectApplyAffineTransform(node->boundingBox(), node->getParent()->nodeToWorldTransform());
}

}  // namespace

// Every alert that states a bound draws the bound's number on the line of
// its words ("at most 64 MB", "最多 64 MB"), whatever the name before it
// pushes onto the lines: names of every length, in either script, for each
// rule that refuses a photo with its bound, in both languages, laid out at
// the alert's own width and size.
TEST_F(AlertTest, ABoundIsDrawnOnTheLineOfItsWords)
{
    const std::string documents = CCFileUtils::sharedFileUtils()->getWritablePath();
    struct Bound
    {
        const char* what;
        std::vector<unsigned char> bytes;  // empty: a 70 MB file
        const char* english;
        const char* chinese;
    };
    const Bound bounds[] = {
        {"file size", {}, "at most 64 MB", "最多 64 MB"},
        {"pixel count", basalt::test::blankPng(5000, 5000), "at most 16.7", "最多 1677.7"},
        {"JPEG side", kelmor_test::progressiveGreyJpeg(65501, 8), "at most 65500", "最多 65500"},
        {"picture side", basalt::test::blankPng(70000, 1), "at most 65535", "最多 65535"},
        {"scans", kelmor_test::progressiveGreyJpeg(16, 16, true), "at most 64", "最多 64"},
    };
    std::vector<std::string> names;
    const std::string latin = "holiday-photo-2026-summer-by-the-sea";
    for (size_t n = 1; n <= latin.size(); n += 3) names.push_back(latin.substr(0, n) + ".jpg");
    // Three bytes an ideograph.
    const std::string chinese = "二零二六年夏天全家在海边度假的照片";
    for (size_t n = 3; n <= chinese.size(); n += 6) names.push_back(chinese.substr(0, n) + ".jpg");
    const std::string stored = documents + "bound-photo";
    for (const char* table : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(table)) << table;
        const bool inChinese = std::string(table) == "localstr_ch_s.plist";
        for (const Bound& b : bounds) {
            if (b.bytes.empty()) {
                FILE* f = fopen(stored.c_str(), "wb");
                ASSERT_NE(nullptr, f);
                ASSERT_EQ(0, ftruncate(fileno(f), static_cast<off_t>(70LL << 20)));  // sparse: no bytes written
                fclose(f);
            } else {
                ASSERT_TRUE(basalt::test::writeBytes(stored, b.bytes));
            }
            std::string current = stored;
            for (const std::string& name : names) {
                SCOPED_TRACE(std::string(table) + ": " + b.what + ", " + name);
                const std::string path = documents + name;
                ASSERT_EQ(0, rename(current.c_str(), path.c_str()));
                current = path;
                setenv("KELMOR_PHOTO", path.c_str(), 1);
                pickPhotoFromAlbum();
                PhotoLoading::shared().wait();
                unsetenv("KELMOR_PHOTO");
                tick();
                AlertBox* box = AlertBox::topmost();
                ASSERT_NE(nullptr, box);
                ASSERT_NE(nullptr, box->messageLabel());
                const std::vector<std::string> lines = drawnLines(box->messageLabel());
                const std::string bound = inChinese ? b.chinese : b.english;
                std::string shown;
                bool together = false;
                for (const std::string& line : lines) {
                    shown += asRead(line) + " | ";
                    together = together || asRead(line).find(bound) != std::string::npos;
                }
                EXPECT_TRUE(together) << bound << " in " << shown;
                tapNode(box->buttons().at(0));
                tick();
                ASSERT_EQ(nullptr, AlertBox::topmost());
            }
            remove(current.c_str());
        }
    }
}

// A refused photo's name is cut to what fits one line of the alert's
// message as the renderer draws it, measured in the alert's own font: the
// first drawn line holds the whole shown name and its ':', whatever mix of
// Latin letters and ideographs it has, and a name that fits (even one of
// many narrow letters) stands whole; a cut one keeps its start and its
// extension around the ellipsis.
TEST_F(AlertTest, ARefusedPhotosNameFitsOneDrawnLineOfTheAlert)
{
    const std::string documents = CCFileUtils::sharedFileUtils()->getWritablePath();
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct
    {
        std::string name;
        bool cut;
    } cases[] = {
        {"beach.jpg", false},
        {std::string(46, 'i') + ".jpg", false},
        {std::string(40, 'W') + ".jpg", true},
        {"holiday-photo-2026-summer-by-the-sea-with-the-dog.jpg", true},
        {"二零二六年夏天全家在海边度假的照片最后一个晚上拍的.png", true},
        {"假期-holiday-照片-photo-海边-by-the-sea-最后一个晚上-last-night-拍的.jpeg", true},
        {"Summer海边" + std::string(30, 'm') + "拍的.jpg", true},
    };
    for (const char* table : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(table)) << table;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(table) + ": " + c.name);
            setenv("KELMOR_PHOTO", (documents + c.name).c_str(), 1);
            pickPhotoFromAlbum();
            PhotoLoading::shared().wait();
            unsetenv("KELMOR_PHOTO");
            // The lines as the renderer lays them out are read, not the
            // picture: the frames are ticked, not drawn.
            tick();
            tick();
            AlertBox* box = AlertBox::topmost();
            ASSERT_NE(nullptr, box);
            ASSERT_NE(nullptr, box->messageLabel());
            const std::string& message = box->message();
            const std::string shown = message.substr(0, message.find(": "));
            const std::vector<std::string> lines = drawnLines(box->messageLabel());
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(0u, lines[0].find(shown + ":")) << lines[0] << " | " << message;
            EXPECT_EQ(c.cut, shown.find(ellipsis) != std::string::npos) << shown;
            if (c.cut) {
                EXPECT_EQ(0u, shown.find(c.name.substr(0, 4))) << shown;
                const std::string extension = c.name.substr(c.name.rfind('.'));
                EXPECT_EQ(extension, shown.substr(shown.size() - extension.size())) << shown;
                EXPECT_TRUE(isBoundedText(shown, c.name.size() + ellipsis.size())) << shown;
            } else {
                EXPECT_EQ(c.name, shown);
            }
            tapNode(box->buttons().at(0));
            tick();
            ASSERT_EQ(nullptr, AlertBox::topmost());
        }
    }
}

// An alert's message is drawn at one type size however many lines it
// takes: the box grows (its title up, its buttons down) until it reaches
// its limit, and only a message past that is shrunk, still clear of the
// title and the buttons. The pitch of the drawn lines is measured on the
// screen over short and long bodies in both languages; among them the
// four lines of a long name refused for its pixels.
TEST_F(AlertTest, EveryMessageIsDrawnAtOneTypeSizeUntilTheBoxIsFull)
{
    for (const char* table : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(table)) << table;
        // A long name in the table's script: cut to a line of its own, and
        // a line is as tall as the tallest font on it, so a line of Latin
        // letters alone among ideographs stands a little lower at the same
        // type size.
        const char* longName = std::string(table) == "localstr.plist"
                                   ? "holiday-photo-2026-summer-by-the-sea-with-the-dog.jpg"
                                   : "二零二六年夏天全家在海边度假的照片最后一个晚上拍的.jpg";
        const std::string refused = AlertBox::fileNameForMessage(longName) + ": " +
                                    pictureRefusalWords(PhotoRefusal::TooManyPixels, 6000, 4000, 1LL << 24);
        std::vector<std::string> bodies = {localizedString("reasonmissing"), refused};
        for (int n : {1, 2, 3, 4, 6, 8, 40}) {
            std::string sentences = localizedString("photobusydesc");
            for (int i = 1; i < n; ++i) sentences += std::string(" ") + localizedString("photobusydesc");
            bodies.push_back(sentences);
        }
        struct Drawn
        {
            size_t lines;
            float pitch;  // pixels on the screen from one line to the next
            float frameHeight;
        };
        std::vector<Drawn> drawn;
        for (const std::string& body : bodies) {
            SCOPED_TRACE(std::string(table) + ": " + body);
            controller->showAlert(localizedString("photounusable"), body, {localizedString("alertok")});
            // The places of the box's parts on the screen are read, not its
            // pixels: the frame is ticked, not drawn.
            tick();
            AlertBox* box = AlertBox::topmost();
            ASSERT_NE(nullptr, box);
            CCLabelTTF* message = box->messageLabel();
            ASSERT_NE(nullptr, message);
            const size_t lines = drawnLines(message).size();
            ASSERT_GT(lines, 0u);
            const CCRect text = onScreen(message);
            drawn.push_back({lines, text.size.height / static_cast<float>(lines), box->frameSize().height});
            // Clear of the title above and the buttons below, and the frame
            // within the screen.
            EXPECT_GE(onScreen(box->titleLabel()).getMinY(), text.getMaxY() - 0.5f);
            EXPECT_LE(onScreen(box->buttons().at(0)).getMaxY(), text.getMinY() + 0.5f);
            const float frameOnScreen = box->frameSize().height * box->nodeToWorldTransform().d;
            EXPECT_LT(frameOnScreen, director->getVisibleSize().height * director->getOpenGLView()->getScaleY() + 0.5f);
            tapNode(box->buttons().at(0));
            tick();
            ASSERT_EQ(nullptr, AlertBox::topmost());
        }
        // The box is at its limit for the longest body, which is shrunk.
        const float limit = drawn.back().frameHeight;
        const Drawn& one = drawn.front();
        EXPECT_EQ(1u, one.lines);
        EXPECT_GT(drawn.back().lines, drawn[drawn.size() - 2].lines);
        EXPECT_LT(drawn.back().pitch, one.pitch * 0.95f);
        // The long name refused for its pixels, at full size whatever the
        // box's limit.
        EXPECT_GE(drawn[1].lines, 3u) << table;
        EXPECT_NEAR(one.pitch, drawn[1].pitch, 0.01f) << table;
        size_t fullSized = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(std::string(table) + ": " + bodies[i]);
            if (drawn[i].frameHeight < limit) {
                EXPECT_NEAR(one.pitch, drawn[i].pitch, 0.01f) << drawn[i].lines << " lines";
                fullSized = std::max(fullSized, drawn[i].lines);
            }
        }
        // Bodies of many lines were measured before the box was full.
        EXPECT_GE(fullSized, 8u) << table;
    }
}

// An alert is one line in the log however many lines its message shows.
TEST_F(AlertTest, AnAlertsMessageIsLoggedOnOneLine)
{
    std::vector<std::string> log = logOf([&] {
        controller->showAlert("Shared", "share-8.png saved in\n/home/player/shared", {"OK!"});
        step();
    });
    EXPECT_EQ(std::vector<std::string>{"alert \"Shared\": share-8.png saved in /home/player/shared [OK!]"}, log);
    EXPECT_EQ("share-8.png saved in\n/home/player/shared", AlertBox::topmost()->message());
    tapNode(AlertBox::topmost()->buttons().at(0));
    step();
}

TEST_F(AlertTest, WhileAnAlertIsUpNothingBelowItReacts)
{
    int pressed = 0;
    struct Counter : CCObject
    {
        int* count = nullptr;
        void press(CCObject*) { ++*count; }
    } counter;
    counter.count = &pressed;
    CCLabelTTF* caption = CCLabelTTF::create("Below", "Verdana-Bold", 40);
    CCMenuItemLabel* below = CCMenuItemLabel::create(caption, &counter, menu_selector(Counter::press));
    CCMenu* menu = CCMenu::create(below, nullptr);
    CCSize size = director->getVisibleSize();
    menu->setPosition(CCPoint(size.width / 2, size.height / 2));
    director->getRunningScene()->addChild(menu);
    step();
    tapNode(below);
    ASSERT_EQ(1, pressed);

    controller->showAlert("failed to access photo library", "", {"OK!"});
    step();
    tapNode(below);
    step();
    EXPECT_EQ(1, pressed);
    ASSERT_NE(nullptr, AlertBox::topmost());
    tapNode(AlertBox::topmost()->buttons().at(0));
    step();
    EXPECT_EQ(nullptr, AlertBox::topmost());
    tapNode(below);
    EXPECT_EQ(2, pressed);
    menu->removeFromParentAndCleanup(true);
}

}  // namespace
