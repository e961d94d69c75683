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

#include "proj.linux/services/FaceAnalysis.h"
#include "proj.linux/services/PhotoLoading.h"
#include "ShellFixture.h"
#include "app/alerts/AlertBox.h"
#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"
#include "basalt/base/CCString.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/menus/CCMenuItem.h"
#include "basalt/platform/preferences/CCUserDefault.h"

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
            // Laid out at the size of every message, not shrunk to fit.
            step();
            ASSERT_NE(nullptr, box->messageLabel());
            EXPECT_FLOAT_EQ(1.0f, box->messageLabel()->getScale()) << message;
            tapNode(box->buttons().at(0));
            tick();
            EXPECT_EQ(nullptr, AlertBox::topmost());
        }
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
