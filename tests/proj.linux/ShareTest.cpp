// The share sheet stand-in: what displayShare sends (text, store link,
// screenshot, targets) and writes to Documents/shared/, the share texts by
// game id, texts from the string table that are not formats, screenshots
// that are stale, missing or damaged; and the rating alert with the store's
// product sheet.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/alerts/AlertBox.h"
#include "app/base/AppUtils.h"
#include "app/play/GameOverLayer.h"
#include "app/base/GameRegistry.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "support/TestFiles.h"

using namespace basalt;
using kelmor_test::ShellFixture;

namespace {

const char* const kHowOld = "Look at my photo test!";

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class ShareTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        buildGameKeyTables();
        setStrings("I reached %d. Beat me!");
        AppConfig.appStoreId = "123456789";
        documents = CCFileUtils::sharedFileUtils()->getWritablePath();
        remove((documents + "screenshot.png").c_str());
    }
    void TearDown() override
    {
        if (localizedStrings) localizedStrings->release();
        localizedStrings = nullptr;
        ShellFixture::TearDown();
    }
    void setStrings(const char* shareText)
    {
        ASSERT_NE(nullptr, localizedStrings);
        localizedStrings->setObject(CCString::create(shareText), "sharetext");
        localizedStrings->setObject(CCString::create(kHowOld), "sharetexthowold");
        localizedStrings->setObject(CCString::create("Rate us"), "rateit");
        localizedStrings->setObject(CCString::create("Do you like it?"), "ratedesc");
    }
    std::string shared(const std::string& name) const { return documents + "shared/" + name; }
    std::string documents;
};

TEST_F(ShareTest, AShareSendsTextLinkAndScreenshotToTheSixTargets)
{
    AppConfig.shareKey = "key-1";
    showBannerAd();
    ASSERT_TRUE(saveScreenshot());
    std::string screenshot = readAll(documents + "screenshot.png");
    ASSERT_FALSE(screenshot.empty());
    CCUserDefault::sharedUserDefault()->setIntegerForKey("isSharedKey100", 0);

    openShareSheet(30);
    EXPECT_FALSE(controller->isBannerShown());
    EXPECT_EQ(1, CCUserDefault::sharedUserDefault()->getIntegerForKey("isSharedKey100"));
    const ShareRecord& share = controller->lastShare();
    const std::string message = std::string(kHowOld) + " https://store.example/app/id123456789?mt=8";
    EXPECT_EQ(message, share.message);
    EXPECT_EQ((std::vector<std::string>{"facebook", "twitter", "wxtimeline", "sina", "qzone", "wxsession"}),
              share.targets);
    EXPECT_TRUE(share.withKey);
    EXPECT_EQ(screenshot, share.imagePng);

    // The stand-in's record of the sheet: the message, the targets and the
    // picture (the key stays out of it).
    std::string text = readAll(shared("share-30.txt"));
    EXPECT_EQ(message + "\ntargets: facebook twitter wxtimeline sina qzone wxsession\nimage: share-30.png\n", text);
    EXPECT_EQ(std::string::npos, text.find("key-1"));
    EXPECT_EQ(screenshot, readAll(shared("share-30.png")));

    // Without a store host there is no link: the text goes alone.
    AppConfig.storeHost.clear();
    openShareSheet(30);
    EXPECT_EQ(kHowOld, controller->lastShare().message);
}

// With no share sheet to see, a notice drawn over the scene says where the
// share was saved (the picture, or the text when there is none), or why it
// was not; OK closes it.
TEST_F(ShareTest, ANoticeSaysWhereTheShareWasSavedOrWhyNot)
{
    const int cx = gl->width() / 2, cy = gl->height() / 2;
    struct Case
    {
        const char* what;
        bool screenshot;
        bool sharedIsAFile;
        const char* title;
        std::string message;
    } cases[] = {
        {"with a picture", true, false, "Shared", "share-25.png saved in\n" + documents + "shared"},
        {"without a picture", false, false, "Shared", "share-25.txt saved in\n" + documents + "shared"},
        {"folder taken by a file", true, true, "Share not saved",
         shared("share-25.png") + ": the file cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove(shared("share-25.png").c_str());
        remove(shared("share-25.txt").c_str());
        // Earlier shares' files stay in a folder set aside meanwhile.
        if (c.sharedIsAFile) {
            rename((documents + "shared").c_str(), (documents + "shared-aside").c_str());
            writeAll(documents + "shared", "");
        }
        remove((documents + "screenshot.png").c_str());
        if (c.screenshot) {
            ASSERT_TRUE(saveScreenshot());
        }
        step();
        basalt::test::Pixel before = gl->readPixel(cx, cy);
        openShareSheet(25);
        step();
        AlertBox* box = AlertBox::topmost();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.title, box->title());
        EXPECT_EQ(c.message, box->message());
        basalt::test::Pixel after = gl->readPixel(cx, cy);
        EXPECT_GT(after.r + after.g + after.b, before.r + before.g + before.b + 150);
        tapNode(box->buttons().at(0));
        tick();
        EXPECT_EQ(nullptr, AlertBox::topmost());
        if (c.sharedIsAFile) {
            remove((documents + "shared").c_str());
            rename((documents + "shared-aside").c_str(), (documents + "shared").c_str());
        }
    }
    remove((documents + "screenshot.png").c_str());
}

// The result panel's share hint: its Share shares the run as a Share
// button does, the picture taken of the panel without the hint, and the
// notice says where it went; Later only closes the hint.
TEST_F(ShareTest, TheShareHintsShareSharesWithItsNotice)
{
    RemoteSwitches.hintShare = 1;
    CCUserDefault::sharedUserDefault()->setBoolForKey("hasrate100", true);
    for (bool share : {false, true}) {
        SCOPED_TRACE(share ? "Share" : "Later");
        remove(shared("share-8.png").c_str());
        remove(shared("share-8.txt").c_str());
        CCUserDefault::sharedUserDefault()->setIntegerForKey("isSharedKey100", 0);
        controller->clearCalls();
        // The eighth finished run brings the hint.
        gameOverCount = 7;
        GameOverLayer* panel = new GameOverLayer();
        panel->autorelease();
        ASSERT_TRUE(panel->initWithResult(8, false, 5));
        director->getRunningScene()->addChild(panel, 100);
        step();
        MyMessageBox* hint = dynamic_cast<MyMessageBox*>(
            director->getRunningScene()->getChildByTag(kMessageBoxShareHint));
        ASSERT_NE(nullptr, hint);
        tapNode(share ? hint->okItem() : hint->cancelItem());
        step();
        EXPECT_EQ(nullptr, director->getRunningScene()->getChildByTag(kMessageBoxShareHint));
        EXPECT_EQ(share ? std::vector<std::string>{"displayShare 8"} : std::vector<std::string>{},
                  calls("displayShare"));
        EXPECT_EQ(share, basalt::test::fileExists(shared("share-8.png")));
        AlertBox* notice = AlertBox::topmost();
        ASSERT_EQ(share, notice != nullptr);
        if (notice) {
            EXPECT_EQ("Shared", notice->title());
            EXPECT_EQ(0u, notice->message().rfind("share-8.png saved in\n", 0)) << notice->message();
            tapNode(notice->buttons().at(0));
            step();
        }
        director->getRunningScene()->removeChild(panel, true);
    }
    remove((documents + "screenshot.png").c_str());
}

// A share is one event, said in one line: the notice's, its message on that
// line whatever lines it shows on screen, and a share that goes without the
// store link says so on that same line.
TEST_F(ShareTest, AShareLogsOneLine)
{
    ASSERT_TRUE(saveScreenshot());
    const std::string notice = "alert \"Shared\": share-25.png saved in " + documents + "shared [OK!]";
    struct Case
    {
        bool storeLink;
        std::string line;
    };
    const Case cases[] = {
        {true, notice},
        {false, notice + " (without a store link: no store host or store id is configured)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storeLink);
        if (!c.storeLink) AppConfig.storeHost.clear();
        std::vector<std::string> log = logOf([] { openShareSheet(25); });
        ASSERT_EQ(1u, log.size()) << log.front();
        EXPECT_EQ(c.line, log.front());
        tapNode(AlertBox::topmost()->buttons().at(0));
        step();
    }
    remove((documents + "screenshot.png").c_str());
}

TEST_F(ShareTest, TheTextFollowsTheGameId)
{
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    const char* key8 = maxLevelKeys[8];
    ASSERT_NE(nullptr, key8);
    // This program's home is its own: id 8 has never stored a level.
    ASSERT_EQ(-12345, d->getIntegerForKey(key8, -12345));
    EXPECT_EQ("I reached 0. Beat me!", AppController::shareText(8));
    d->setIntegerForKey(key8, 57);

    struct Case
    {
        int id;
        std::string text;
    };
    const std::vector<Case> cases = {
        {25, kHowOld},
        {29, kHowOld},
        {30, kHowOld},
        {31, kHowOld},
        {32, kHowOld},
        {33, kHowOld},
        {34, kHowOld},
        {35, kHowOld},
        {8, "I reached 57. Beat me!"},
        {0, "I reached 0. Beat me!"},
        {36, "I reached 0. Beat me!"},
        {37, "I reached 0. Beat me!"},
        {-1, "I reached 0. Beat me!"},
    };
    const char* key30 = maxLevelKeys[30];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.text, AppController::shareText(c.id));
    }
    // The photo tests' shares leave the level preferences as they were.
    int before = key30 ? d->getIntegerForKey(key30, -7) : -7;
    openShareSheet(30);
    EXPECT_EQ(before, key30 ? d->getIntegerForKey(key30, -7) : -7);
    EXPECT_EQ(57, d->getIntegerForKey(key8));
}

TEST_F(ShareTest, ATableTextIsAFormatOnlyWhenItTakesExactlyOneInt)
{
    CCUserDefault::sharedUserDefault()->setIntegerForKey(maxLevelKeys[8], 7);
    struct Case
    {
        const char* text;
        const char* sent;
    };
    const Case cases[] = {
        {"Level %d!", "Level 7!"},
        {"%03d points, 100%%", "007 points, 100%"},
        {"Level %i", "Level 7"},
        {"No number here", "No number here"},
        {"%s reached", "%s reached"},
        {"%d and %d", "%d and %d"},
        {"%n%n%n", "%n%n%n"},
        {"%ld levels", "%ld levels"},
        {"%*d", "%*d"},
        {"%1$d", "%1$d"},
        {"100% sure", "100% sure"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setStrings(c.text);
        openShareSheet(8);
        EXPECT_EQ(std::string(c.sent) + " https://store.example/app/id123456789?mt=8", controller->lastShare().message);
    }
}

TEST_F(ShareTest, AShareNeverSendsAScreenshotThatIsNotTheCurrentOne)
{
    // An earlier share left its picture.
    ASSERT_TRUE(saveScreenshot());
    std::string old = readAll(documents + "screenshot.png");
    openShareSheet(29);
    ASSERT_TRUE(basalt::test::fileExists(shared("share-29.png")));

    // Now the screenshot cannot be taken (nothing runs): the old file is
    // gone, and the share goes without a picture.
    director->end();
    director->mainLoop();
    director = CCDirector::sharedDirector();  // the ended one is gone
    ASSERT_EQ(nullptr, director->getRunningScene());
    EXPECT_FALSE(saveScreenshot());
    EXPECT_FALSE(basalt::test::fileExists(documents + "screenshot.png"));
    openShareSheet(29);
    EXPECT_TRUE(controller->lastShare().imagePng.empty());
    EXPECT_NE(std::string::npos, readAll(shared("share-29.txt")).find("\nimage: none\n"));
    EXPECT_FALSE(basalt::test::fileExists(shared("share-29.png")));

    // Damaged or foreign files are no picture either; each says why.
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated", old.substr(0, old.size() / 2)},
        {"only the signature", old.substr(0, 8)},
        {"a text", "not a picture at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(documents + "screenshot.png", c.bytes);
        std::vector<std::string> log = logOf([] { openShareSheet(29); });
        EXPECT_TRUE(controller->lastShare().imagePng.empty());
        bool said = false;
        for (const std::string& line : log)
            said = said || line.find("screenshot.png: no share image") != std::string::npos;
        EXPECT_TRUE(said);
    }
    remove((documents + "screenshot.png").c_str());
}

TEST_F(ShareTest, TheRatingAlertOpensTheProductSheetOnGoOrWhenRatingIsConfigured)
{
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    d->setBoolForKey("configrate", false);
    controller->popAlertRank();
    ASSERT_EQ(1u, controller->alerts().size());
    AlertRecord alert = controller->alerts().back();
    EXPECT_EQ(101, alert.tag);
    EXPECT_EQ("Rate us", alert.title);
    EXPECT_EQ("Do you like it?", alert.message);
    EXPECT_EQ((std::vector<std::string>{"No", "Go!"}), alert.buttons);

    controller->alertViewClickedButtonAtIndex(alert, 0);
    EXPECT_TRUE(calls("productSheet").empty());
    EXPECT_FALSE(controller->isProductSheetShown());

    controller->alertViewClickedButtonAtIndex(alert, 1);
    EXPECT_EQ(std::vector<std::string>{"productSheet 123456789"}, calls("productSheet"));
    EXPECT_TRUE(controller->isProductSheetShown());
    controller->productViewControllerDidFinish();
    EXPECT_FALSE(controller->isProductSheetShown());
    controller->productViewControllerDidFinish();
    EXPECT_EQ(1u, calls("dismissProductSheet").size());

    // "No" rates too while rating is configured; other alerts never do.
    d->setBoolForKey("configrate", true);
    controller->clearCalls();
    controller->alertViewClickedButtonAtIndex(alert, 0);
    EXPECT_EQ(1u, calls("productSheet").size());
    AlertRecord other = alert;
    other.tag = 102;
    controller->alertViewClickedButtonAtIndex(other, 1);
    EXPECT_EQ(1u, calls("productSheet").size());
    d->setBoolForKey("configrate", false);

    // A product that cannot be loaded is only logged.
    controller->productViewControllerDidFinish();
    AppConfig.appStoreId.clear();
    std::vector<std::string> log = logOf([&] { controller->goRate(); });
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0u, log[0].find("Error "));
    EXPECT_FALSE(controller->isProductSheetShown());
}

}  // namespace
