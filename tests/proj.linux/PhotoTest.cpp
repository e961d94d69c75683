// Photo picking on the platform side: the album from $KELMOR_PHOTO, the
// unavailable sources, the upright "test.png", the hand-over to the running
// photo test, and the face analysis against a loopback face service.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "proj.linux/services/FaceAnalysis.h"
#include "proj.linux/services/PhotoLoading.h"
#include "basalt/base/CCString.h"
#include "ProgressiveJpeg.h"
#include "ShellFixture.h"
#include "app/alerts/AlertBox.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRegistry.h"
#include "app/photos/PhotoResults.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/platform/image/linux/CCImageCodecsLinux.h"
#include "basalt/sprites/CCSprite.h"
#include "support/BlankPng.h"
#include "support/LoopbackServer.h"
#include "support/TestFiles.h"

using namespace basalt;

namespace kelmor_test {
namespace {

// A photo test as the hand-over sees it: tag 10 in the running scene, a
// frame tagged 110, and a record of what it was given.
class ReceivingLayer : public CCLayer, public PhotoReceiver
{
public:
    ReceivingLayer()
    {
        CCLayer* frame = new CCLayer();
        frame->init();
        frame->autorelease();
        addChild(frame, 0, 110);
    }
    ~ReceivingLayer() override { keep(nullptr); }
    // The photo is held: it comes at a frame, after which the frame's pool
    // would free it.
    void setPickedPhoto(CCSprite* photo) override
    {
        keep(photo);
        order += "photo;";
    }
    void keep(CCSprite* photo)
    {
        if (photo) photo->retain();
        if (received) received->release();
        received = photo;
    }
    void showWaiting() override { order += "waiting;"; }
    CCSprite* received = nullptr;
    std::string order;
};

// Writes a w x h picture whose top-left pixel is red and the rest blue: a
// PNG with alpha, or a JPEG of the colours alone at full quality, as
// CCImage::saveToFile writes them. Encoded straight from one buffer in the
// file's own layout: the large pictures are megabytes, and a zero-fill or a
// copy of them costs more than the encoding.
bool writePicture(const std::string& path, int w, int h)
{
    const bool png = path.find(".png") != std::string::npos;
    const size_t channels = png ? 4 : 3;
    const size_t size = size_t(w) * size_t(h) * channels;
    // One blue pixel copied over the picture in doubling runs, then the
    // red one: every byte is written, so the buffer starts unfilled.
    const unsigned char blue[4] = {0, 0, 255, 255}, red[4] = {255, 0, 0, 255};
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[size]);
    std::memcpy(pixels.get(), blue, channels);
    for (size_t done = channels; done < size; done *= 2)
        std::memcpy(pixels.get() + done, pixels.get(), std::min(done, size - done));
    std::memcpy(pixels.get(), red, channels);
    std::vector<unsigned char> encoded;
    return (png ? ccEncodePng(pixels.get(), w, h, int(channels), encoded)
                : ccEncodeJpeg(pixels.get(), w, h, 100, encoded)) &&
           basalt::test::writeBytes(path, encoded);
}

// A JPEG whose Exif block says it was taken turned right (6).
std::vector<unsigned char> withOrientationSix(std::vector<unsigned char> jpeg)
{
    std::vector<unsigned char> block = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                        1,    0,    0x12, 0x01, 3,   0,   1,   0,   0, 0, 6,   0,   0,  0, 0, 0, 0, 0};
    jpeg.insert(jpeg.begin() + 2, block.begin(), block.end());
    return jpeg;
}

// Holds the reading thread in the decoder, some rows into the picture,
// until the read is asked to stop: a quit then comes while the photo is
// still being read whatever the threads' order, and the decoder meets it at
// the row it was held at. The installed decoder is back once this goes (the
// reading thread joined by then).
class DecoderHeldUntilStopped
{
public:
    DecoderHeldUntilStopped()
        : m_installed(ccImageDriver())
    {
        s_decode = m_installed.decodeImage;
        s_held = false;
        CCImageDriver holding = m_installed;
        holding.decodeImage = &decode;
        ccInstallImageDriver(holding);
    }
    ~DecoderHeldUntilStopped() { ccInstallImageDriver(m_installed); }
    DecoderHeldUntilStopped(const DecoderHeldUntilStopped&) = delete;
    DecoderHeldUntilStopped& operator=(const DecoderHeldUntilStopped&) = delete;
    // Whether a decoder reached the row it is held at.
    static bool held() { return s_held.load(); }

private:
    static bool decode(const unsigned char* data, size_t length, const CCImageDecodeOptions& options,
                       CCDecodedBitmap& out)
    {
        if (!options.stopRequested) return s_decode(data, length, options, out);
        CCImageDecodeOptions holding = options;
        int rows = 0;
        holding.stopRequested = [&options, &rows] {
            if (++rows == kHeldAtRow) {
                s_held = true;
                while (!options.stopRequested()) std::this_thread::yield();
            }
            return options.stopRequested();
        };
        return s_decode(data, length, holding, out);
    }

    static constexpr int kHeldAtRow = 8;
    static decltype(CCImageDriver::decodeImage) s_decode;
    static std::atomic<bool> s_held;
    CCImageDriver m_installed;
};

decltype(CCImageDriver::decodeImage) DecoderHeldUntilStopped::s_decode = nullptr;
std::atomic<bool> DecoderHeldUntilStopped::s_held{false};

class PhotoTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        resetPhotoState();
        unsetenv("KELMOR_PHOTO");
        layer = new ReceivingLayer();
        layer->init();
        layer->autorelease();
        director->getRunningScene()->addChild(layer, 0, 10);
        documents = CCFileUtils::sharedFileUtils()->getWritablePath();
        remove((documents + "test.png").c_str());
        alertsBefore = controller->alerts().size();
    }
    void TearDown() override
    {
        PhotoLoading::shared().stop();
        FaceAnalysis::shared().stopAll();
        unsetenv("KELMOR_PHOTO");
        resetPhotoState();
        currentGameId = 0;
        ShellFixture::TearDown();
    }
    // Picks the file as the album would, then lets the reading thread end
    // and the next frame take what it read.
    void pick(const std::string& path, int gameId)
    {
        currentGameId = gameId;
        setenv("KELMOR_PHOTO", path.c_str(), 1);
        pickPhotoFromAlbum();
        PhotoLoading::shared().wait();
        tick();
    }
    // Picks the file for game 29 and quits while it is still being read
    // (held in the decoder until then): nothing is handed over, said or
    // stored.
    void quitWhileReading(const std::string& path)
    {
        currentGameId = 29;
        setenv("KELMOR_PHOTO", path.c_str(), 1);
        DecoderHeldUntilStopped decoder;
        pickPhotoFromAlbum();
        // Until the read is held in the decoder, or has ended short of it.
        while (!DecoderHeldUntilStopped::held() && PhotoLoading::shared().isRunning()) std::this_thread::yield();
        const bool held = DecoderHeldUntilStopped::held();
        PhotoLoading::shared().stop();
        ASSERT_TRUE(held) << "the read ended before it was decoded";
        EXPECT_FALSE(PhotoLoading::shared().isRunning());
        tick();
        EXPECT_EQ(nullptr, layer->received);
        EXPECT_EQ(alertsBefore, controller->alerts().size());
        EXPECT_FALSE(basalt::test::fileExists(documents + "test.png"));
    }
    CCSprite* photoInFrame()
    {
        CCNode* frame = layer->getChildByTag(110);
        return frame ? dynamic_cast<CCSprite*>(frame->getChildByTag(100)) : nullptr;
    }
    size_t alertsTitled(const std::string& title)
    {
        size_t n = 0;
        const std::vector<AlertRecord>& all = controller->alerts();
        for (size_t i = alertsBefore; i < all.size(); ++i) n += all[i].title == title;
        return n;
    }

    basalt::test::TempDir temp;
    ReceivingLayer* layer = nullptr;
    std::string documents;
    size_t alertsBefore = 0;
};

TEST_F(PhotoTest, AnAlbumPhotoIsStoredAndHandedToTheRunningTestScaledForIt)
{
    std::string path = temp.file("wide.png");
    ASSERT_TRUE(writePicture(path, 40, 20));
    photoPickerUnavailable = 1;
    pick(path, 31);
    EXPECT_EQ(0, photoPickerUnavailable);
    ASSERT_NE(nullptr, layer->received);
    EXPECT_EQ(100, layer->received->getTag());
    EXPECT_FLOAT_EQ(320, layer->received->getPositionX());
    EXPECT_FLOAT_EQ(480, layer->received->getPositionY());
    EXPECT_FLOAT_EQ(40, layer->received->getContentSize().width);
    EXPECT_NEAR(0.5 * 388.8 / 40, layer->received->getScale(), 1e-5);

    CCImage stored;
    ASSERT_TRUE(stored.initWithImageFile((documents + "test.png").c_str()));
    EXPECT_EQ(40, stored.getWidth());
    EXPECT_EQ(20, stored.getHeight());
    EXPECT_TRUE(calls("pickerCancelled").empty());
}

TEST_F(PhotoTest, ACameraPhotoTakenTurnedRightIsStoredUpright)
{
    std::string jpegPath = temp.file("plain.jpg");
    ASSERT_TRUE(writePicture(jpegPath, 4, 2));
    std::string turned = temp.file("turned.jpg");
    ASSERT_TRUE(basalt::test::writeBytes(turned, withOrientationSix(basalt::test::readBytes(jpegPath))));
    pick(turned, 32);
    ASSERT_NE(nullptr, layer->received);
    EXPECT_FLOAT_EQ(2, layer->received->getContentSize().width);
    EXPECT_FLOAT_EQ(4, layer->received->getContentSize().height);
    CCImage stored;
    ASSERT_TRUE(stored.initWithImageFile((documents + "test.png").c_str()));
    EXPECT_EQ(2, stored.getWidth());
    EXPECT_EQ(4, stored.getHeight());
    // The stored top-left corner was the photo's bottom-left: blue, not red.
    EXPECT_GT(stored.getData()[2], 128);
    EXPECT_LT(stored.getData()[0], 128);
    // Top-right holds the photo's top-left pixel (red).
    EXPECT_GT(stored.getData()[4], 128);
}

// A photo is read on a thread of its own: the pick returns at once, the
// scene goes on being drawn, and the photo reaches the test at a frame
// after the reading ended.
// The photo tests say in the frame that a photo is being read: the flag
// stands from the pick until the photo is handed over, or the album's alert
// shows instead.
TEST_F(PhotoTest, APhotoIsReadOffTheMainThreadWhileTheSceneIsDrawn)
{
    std::string path = temp.file("p.png");
    ASSERT_TRUE(writePicture(path, 30, 20));
    std::string junk = temp.file("junk.png");
    ASSERT_TRUE(basalt::test::writeText(junk, "not a picture"));
    for (const std::string& file : {path, junk}) {
        SCOPED_TRACE(file);
        const bool photo = file == path;
        layer->keep(nullptr);
        currentGameId = 31;
        const size_t alerts = controller->alerts().size();
        setenv("KELMOR_PHOTO", file.c_str(), 1);
        pickPhotoFromAlbum();
        EXPECT_EQ(1, photoBeingRead);
        EXPECT_EQ(nullptr, layer->received);
        step();
        PhotoLoading::shared().wait();
        EXPECT_FALSE(PhotoLoading::shared().isRunning());
        // Until the outcome is taken (a fast read may be taken at the frame
        // drawn meanwhile, the photo handed over or the alert shown).
        const bool taken = layer->received != nullptr || controller->alerts().size() != alerts;
        EXPECT_EQ(taken ? 0 : 1, photoBeingRead);
        step();
        EXPECT_EQ(0, photoBeingRead);
        EXPECT_EQ(photo ? alerts : alerts + 1, controller->alerts().size());
        if (photo) {
            ASSERT_NE(nullptr, layer->received);
            EXPECT_FLOAT_EQ(30, layer->received->getContentSize().width);
        }
    }
}

// A photo is decoded at the size it is shown at: a JPEG at the smallest of
// libjpeg's scales that still fills the frame (388.8 x 405) one way, any
// other picture shrunk by the largest whole factor that does; the stored
// copy has that size too. A smaller one keeps its size.
TEST_F(PhotoTest, APhotoIsDecodedAtTheSizeItIsShownAt)
{
    std::string plainJpeg = temp.file("camera.jpg");
    ASSERT_TRUE(writePicture(plainJpeg, 1600, 1200));
    std::string turnedJpeg = temp.file("turned.jpg");
    ASSERT_TRUE(basalt::test::writeBytes(turnedJpeg, withOrientationSix(basalt::test::readBytes(plainJpeg))));
    std::string png = temp.file("large.png");
    ASSERT_TRUE(writePicture(png, 2000, 1000));
    std::string small = temp.file("small.png");
    ASSERT_TRUE(writePicture(small, 300, 100));
    struct Case
    {
        std::string path;
        float width, height;
    } cases[] = {
        {plainJpeg, 400, 300},   // 2/8: 400 wide fills the frame's 389; 1/8 would not
        {turnedJpeg, 450, 600},  // 3/8 of 1600 x 1200 (600 x 450) fills 405 x 389, then turned
        {png, 400, 200},         // a fifth: 2000 / 389 is 5
        {small, 300, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        layer->keep(nullptr);
        pick(c.path, 31);
        ASSERT_NE(nullptr, layer->received);
        EXPECT_FLOAT_EQ(c.width, layer->received->getContentSize().width);
        EXPECT_FLOAT_EQ(c.height, layer->received->getContentSize().height);
        CCImage stored;
        ASSERT_TRUE(stored.initWithImageFile((documents + "test.png").c_str()));
        EXPECT_EQ(c.width, stored.getWidth());
        EXPECT_EQ(c.height, stored.getHeight());
    }
}

// A PNG (or TIFF, WebP: no scaled decoding) past 2^24 pixels is refused
// from its header, with the album's alert: here a 166 KB PNG of 8192 x 16384
// pixels, which once cost 15 s and 1.7 GB on the main thread.
TEST_F(PhotoTest, APictureLargerThanAPhotoMayBeIsRefusedWithTheAlbumsAlert)
{
    std::string huge = temp.file("huge.png");
    ASSERT_TRUE(basalt::test::writeBytes(huge, basalt::test::blankPng(8192, 16384)));
    std::string larger = temp.file("larger.png");
    ASSERT_TRUE(basalt::test::writeBytes(larger, basalt::test::blankPng(4097, 4096)));
    std::string largest = temp.file("largest.png");
    ASSERT_TRUE(basalt::test::writeBytes(largest, basalt::test::blankPng(4096, 4096)));
    for (const std::string& path : {huge, larger}) {
        SCOPED_TRACE(path);
        photoPickerUnavailable = 0;
        pick(path, 29);
        EXPECT_EQ(nullptr, layer->received);
        EXPECT_EQ(1, photoPickerUnavailable);
        ASSERT_NE(nullptr, AlertBox::topmost());
        EXPECT_EQ("Cannot use this photo", AlertBox::topmost()->title());
        // Sizes as a person reads them, each held together on its line;
        // the bound as it is applied, a count of pixels.
        EXPECT_EQ(path.substr(path.rfind('/') + 1) + ": the picture has too many pixels: " +
                      (path == huge ? "8192\u00A0x\u00A016384" : "4097\u00A0x\u00A04096") +
                      ", at\u00A0most\u00A016.7\u00A0million pixels",
                  AlertBox::topmost()->message());
        EXPECT_FALSE(basalt::test::fileExists(documents + "test.png"));
    }
    pick(largest, 29);
    ASSERT_NE(nullptr, layer->received);
    EXPECT_FLOAT_EQ(409, layer->received->getContentSize().width);  // a tenth
}

// Progressive JPEGs at the image limits, sent in 64 scans. One 65535 pixels
// wide and 2048 tall (a 270 KB file) is within the image pixel limit, but
// libjpeg decodes at most 65500 pixels a side: it is refused with that
// reason, not as something that is no picture. One 65500 wide is shown,
// decoded at 1/8.
TEST_F(PhotoTest, AProgressiveJpegAtTheLimitsIsShownOrRefusedWithItsTrueReason)
{
    std::string wide = temp.file("wide.jpg");
    ASSERT_TRUE(basalt::test::writeBytes(wide, progressiveGreyJpeg(65535, 2048)));
    std::string widest = temp.file("widest.jpg");
    ASSERT_TRUE(basalt::test::writeBytes(widest, progressiveGreyJpeg(65500, 16)));

    pick(wide, 29);
    EXPECT_EQ(nullptr, layer->received);
    EXPECT_EQ(1, photoPickerUnavailable);
    ASSERT_NE(nullptr, AlertBox::topmost());
    EXPECT_EQ("Cannot use this photo", AlertBox::topmost()->title());
    EXPECT_EQ("wide.jpg: the picture is too wide or too tall: 65535\u00A0x\u00A02048, "
              "at\u00A0most\u00A065500\u00A0pixels a side",
              AlertBox::topmost()->message());

    pick(widest, 31);
    ASSERT_NE(nullptr, layer->received);
    EXPECT_FLOAT_EQ(8188, layer->received->getContentSize().width);
    EXPECT_FLOAT_EQ(2, layer->received->getContentSize().height);
}

// Quitting while a photo is read gives the read up where it stands: the
// decoder stops at its next row or scan, so the process need not wait for
// a large picture to be decoded before it ends. A read given up stores
// nothing and hands nothing over, not even at a later frame; the next pick
// reads whole again. The picture is at the pixel limit, 64 scans: decoded
// whole it would be stored as the photo.
TEST_F(PhotoTest, QuittingWhileAPhotoIsReadGivesTheReadUpAndStoresNothing)
{
    std::string large = temp.file("large.jpg");
    ASSERT_TRUE(basalt::test::writeBytes(large, progressiveGreyJpeg(16384, 8192)));
    ASSERT_NO_FATAL_FAILURE(quitWhileReading(large));

    // Given up at every step, not only within the decoder.
    const std::string small = temp.file("small.png");
    ASSERT_TRUE(writePicture(small, 40, 20));
    const std::atomic<bool> stopped{true};
    for (const std::string& path : {large, small}) {
        SCOPED_TRACE(path);
        const LoadedPhoto photo = loadPhoto(path, documents + "test.png", true, [&stopped] { return stopped.load(); });
        EXPECT_TRUE(photo.abandoned);
        EXPECT_TRUE(photo.rgba.empty());
        EXPECT_FALSE(basalt::test::fileExists(documents + "test.png"));
    }

    pick(small, 31);
    ASSERT_NE(nullptr, layer->received);
    EXPECT_TRUE(basalt::test::fileExists(documents + "test.png"));
}

// A PNG is given up as a JPEG is: between the decoder's rows. Quitting while
// a large one is read stores nothing and hands nothing over; the read asks
// its stop check before every row of the picture, and asked to stop within
// the picture it stops there, asking nothing more.
TEST_F(PhotoTest, QuittingWhileAPngIsReadGivesItUpBetweenItsRows)
{
    const int w = 1024, h = 768;
    const std::string large = temp.file("large.png");
    ASSERT_TRUE(writePicture(large, w, h));
    ASSERT_NO_FATAL_FAILURE(quitWhileReading(large));

    int whole = 0;
    const LoadedPhoto read = loadPhoto(large, std::string(), false, [&whole] {
        ++whole;
        return false;
    });
    ASSERT_FALSE(read.abandoned);
    ASSERT_FALSE(read.rgba.empty());
    ASSERT_GE(whole, h);
    for (int stopAt : {whole / 4, whole / 2}) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        const LoadedPhoto photo = loadPhoto(large, documents + "test.png", true,
                                            [&asked, stopAt] { return ++asked >= stopAt; });
        EXPECT_TRUE(photo.abandoned);
        EXPECT_EQ(stopAt, asked);
        EXPECT_TRUE(photo.rgba.empty());
        EXPECT_FALSE(basalt::test::fileExists(documents + "test.png"));
    }
}

// A JPEG of its frame header alone: enough for a picture refused from
// its size.
std::vector<unsigned char> jpegHeaderOnly(int width, int height)
{
    const auto byte = [](int value) { return static_cast<unsigned char>(value & 0xFF); };
    // Start, a progressive frame header of one grey component, end.
    return {0xFF,        0xD8, 0xFF, 0xC2, 0, 11,   8,   byte(height >> 8), byte(height), byte(width >> 8),
            byte(width), 1,    1,    0x11, 0, 0xFF, 0xD9};
}

// A refused picture says the rule that refused it, as it is applied, in the
// language of the table: a PNG past the photo's pixel count (its header
// alone), a JPEG past the engine's pixel count, one wider than libjpeg
// decodes, a progressive one of more scans than the decoder reads, a PNG
// longer than the engine's side. A picture as wide within the count is
// taken.
TEST_F(PhotoTest, ARefusedPictureSaysTheRuleThatRefusedItInBothLanguages)
{
    struct Case
    {
        const char* file;
        std::vector<unsigned char> bytes;
        const char* english;  // null: the photo is taken
        const char* chinese;
    } cases[] = {
        {"square.png", basalt::test::blankPng(5000, 5000),
         "square.png: the picture has too many pixels: 5000\u00A0x\u00A05000, at\u00A0most\u00A016.7\u00A0million "
         "pixels",
         "square.png: 图片像素太多: 5000\u00A0x\u00A05000, 最\u2060多\u00A01677.7\u00A0万像素"},
        {"huge.jpg", jpegHeaderOnly(20000, 20000),
         "huge.jpg: the picture has too many pixels: 20000\u00A0x\u00A020000, at\u00A0most\u00A0134.2\u00A0million "
         "pixels",
         "huge.jpg: 图片像素太多: 20000\u00A0x\u00A020000, 最\u2060多\u00A013421.7\u00A0万像素"},
        {"long.jpg", jpegHeaderOnly(65501, 8),
         "long.jpg: the picture is too wide or too tall: 65501\u00A0x\u00A08, at\u00A0most\u00A065500\u00A0pixels a "
         "side",
         "long.jpg: 图片太宽或太高: 65501\u00A0x\u00A08, 每边最\u2060多\u00A065500\u00A0像素"},
        {"scans.jpg", progressiveGreyJpeg(16, 16, true),
         "scans.jpg: the JPEG is stored in too many progressive scans, at\u00A0most\u00A064",
         "scans.jpg: 这张 JPEG 图片的渐进扫描次数太多, 最\u2060多\u00A064\u00A0次"},
        {"line.png", basalt::test::blankPng(70000, 1),
         "line.png: the picture is too wide or too tall: 70000\u00A0x\u00A01, at\u00A0most\u00A065535\u00A0pixels a "
         "side",
         "line.png: 图片太宽或太高: 70000\u00A0x\u00A01, 每边最\u2060多\u00A065535\u00A0像素"},
        {"panorama.png", basalt::test::blankPng(6000, 2500), nullptr, nullptr},
    };
    for (const char* table : {"localstr.plist", "localstr_ch_s.plist"}) {
        ASSERT_TRUE(useStringTable(table)) << table;
        const bool chinese = std::string(table) == "localstr_ch_s.plist";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + " " + c.file);
            const std::string path = temp.file(c.file);
            ASSERT_TRUE(basalt::test::writeBytes(path, c.bytes));
            layer->keep(nullptr);
            const size_t alerts = controller->alerts().size();
            pick(path, 31);
            if (!c.english) {
                ASSERT_NE(nullptr, layer->received);
                EXPECT_EQ(alerts, controller->alerts().size());
                continue;
            }
            EXPECT_EQ(nullptr, layer->received);
            ASSERT_NE(nullptr, AlertBox::topmost());
            EXPECT_EQ(localizedString("photounusable"), AlertBox::topmost()->title());
            EXPECT_EQ(chinese ? c.chinese : c.english, AlertBox::topmost()->message());
            tapNode(AlertBox::topmost()->buttons().at(0));
            tick();
        }
    }
}

TEST_F(PhotoTest, UnavailableSourcesAlertAndRaiseTheFlagUntilAPickerIsShown)
{
    pickPhotoFromAlbum();
    EXPECT_EQ(1u, alertsTitled("Cannot open the photo library"));
    EXPECT_EQ(1, photoPickerUnavailable);
    ASSERT_NE(nullptr, AlertBox::topmost());
    EXPECT_EQ("Cannot open the photo library", AlertBox::topmost()->title());
    photoPickerUnavailable = 0;
    takePhotoWithCamera();
    EXPECT_EQ(1u, alertsTitled("Cannot use the camera"));
    EXPECT_EQ(1, photoPickerUnavailable);
    ASSERT_NE(nullptr, AlertBox::topmost());
    EXPECT_EQ("Cannot use the camera", AlertBox::topmost()->title());
    EXPECT_EQ(1u, AlertBox::topmost()->buttons().size());
    ASSERT_EQ("OK!", controller->alerts().back().buttons.at(0));
    EXPECT_EQ(nullptr, layer->received);

    std::string path = temp.file("p.png");
    ASSERT_TRUE(writePicture(path, 8, 8));
    pick(path, 33);
    EXPECT_EQ(0, photoPickerUnavailable);
    EXPECT_NE(nullptr, layer->received);
}

TEST_F(PhotoTest, NothingIsHandedOverForOtherIdsUnreadableFilesOrNoTestLayer)
{
    std::string path = temp.file("p.png");
    ASSERT_TRUE(writePicture(path, 8, 8));
    pick(path, 7);
    EXPECT_EQ(nullptr, layer->received);
    EXPECT_TRUE(basalt::test::fileExists(documents + "test.png"));

    std::string junk = temp.file("junk.png");
    ASSERT_TRUE(basalt::test::writeText(junk, "not a picture"));
    pick(junk, 31);
    EXPECT_EQ(nullptr, layer->received);
    pick(temp.file("missing.png"), 31);
    EXPECT_EQ(nullptr, layer->received);

    layer->removeFromParent();
    layer = nullptr;
    pick(path, 31);  // no test layer: dropped
}

// A chosen file that gives no photo is said on screen as the album failing:
// its alert, naming the file and why in the player's words, drawn over the
// age test and the no-girlfriend test and closed with OK; the tests then
// stop waiting, as for a missing album. Its one log line keeps the path and
// the system's own reason.
TEST_F(PhotoTest, AFileThatGivesNoPhotoShowsTheAlbumsFailureAlert)
{
    std::string junk = temp.file("junk.png");
    ASSERT_TRUE(basalt::test::writeText(junk, "not a picture"));
    std::string folder = temp.file("folder.png");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    // One byte over the bound (a sparse file): its size rounds up, so it
    // never reads as the bound itself.
    std::string huge = temp.file("huge.jpg");
    ASSERT_TRUE(basalt::test::writeText(huge, ""));
    ASSERT_EQ(0, truncate(huge.c_str(), (64L << 20) + 1));
    // Read at once as not a file, never waited on for a writer.
    std::string pipe = temp.file("pipe.png");
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    struct Case
    {
        const char* file;
        std::string path;
        const char* why;
        const char* systemWhy;  // in the log line only
    } cases[] = {{"missing.png", temp.file("missing.png"), "the file is not there", "No such file or directory"},
                 {"folder.png", folder, "not a file", "Is a directory"},
                 {"pipe.png", pipe, "not a file", "not a regular file but a FIFO"},
                 {"junk.png", junk, "not a picture this app reads", nullptr},
                 {"huge.jpg", huge, "larger than a photo can be: 65\u00A0MB, at\u00A0most\u00A064\u00A0MB", nullptr}};
    const int cx = gl->width() / 2, cy = gl->height() / 2;
    for (int gameId : {25, 29}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(gameId) + " " + c.file);
            step();
            basalt::test::Pixel before = gl->readPixel(cx, cy);
            photoPickerUnavailable = 0;
            std::vector<std::string> log = logOf([&] { pick(c.path, gameId); });
            step();
            AlertBox* box = AlertBox::topmost();
            ASSERT_NE(nullptr, box);
            EXPECT_EQ("Cannot use this photo", box->title());
            EXPECT_EQ(std::string(c.file) + ": " + c.why, box->message());
            ASSERT_EQ(1u, log.size());
            const std::string said = " (" + c.path + (c.systemWhy ? std::string(": ") + c.systemWhy : "") + ")";
            EXPECT_EQ(log[0].size() - said.size(), log[0].rfind(said)) << log[0];
            ASSERT_EQ(1u, box->buttons().size());
            EXPECT_EQ("OK!", controller->alerts().back().buttons.at(0));
            EXPECT_EQ(1, photoPickerUnavailable);
            EXPECT_EQ(nullptr, layer->received);
            // The box is drawn: the middle of the screen is its frame now.
            basalt::test::Pixel after = gl->readPixel(cx, cy);
            EXPECT_GT(after.r + after.g + after.b, before.r + before.g + before.b + 150)
                << basalt::test::toString(before) << " then " << basalt::test::toString(after);
            tapNode(box->buttons().at(0));
            tick();
            EXPECT_EQ(nullptr, AlertBox::topmost());
        }
    }
    rmdir(folder.c_str());
}

TEST_F(PhotoTest, AnUnwritableStoreStillShowsTheNewPhoto)
{
    std::string old = temp.file("old.png");
    ASSERT_TRUE(writePicture(old, 10, 10));
    pick(old, 34);
    // test.png becomes a folder: the next photo cannot replace it.
    remove((documents + "test.png").c_str());
    ASSERT_EQ(0, mkdir((documents + "test.png").c_str(), 0700));
    std::string fresh = temp.file("new.png");
    ASSERT_TRUE(writePicture(fresh, 30, 12));
    pick(fresh, 34);
    ASSERT_NE(nullptr, layer->received);
    EXPECT_FLOAT_EQ(30, layer->received->getContentSize().width);
    rmdir((documents + "test.png").c_str());
}

// ---- Face analysis

class FaceAnalysisTest : public PhotoTest
{
protected:
    void SetUp() override
    {
        PhotoTest::SetUp();
        photoPath = temp.file("face.png");
        ASSERT_TRUE(writePicture(photoPath, 20, 20));
        // An interstitial is ready, so the request after the analysis shows.
        ASSERT_TRUE(controller->interstitial()->answerLoaded());
        CCUserDefault::sharedUserDefault()->setIntegerForKey("num", 0);
        controller->clearCalls();
        ASSERT_NE(nullptr, localizedStrings);
        localizedStrings->setObject(CCString::create("No face found"), "noface");
    }
    void TearDown() override
    {
        if (localizedStrings) localizedStrings->release();
        localizedStrings = nullptr;
        PhotoTest::TearDown();
    }
    void serve(const std::string& url, long timeoutMs = 5000)
    {
        FaceServiceSettings settings;
        settings.url = url;
        settings.key = "test-key";
        settings.secret = "test-secret-123";
        settings.timeoutMs = timeoutMs;
        controller->setFaceService(settings);
    }
    // Picks the photo for the age test and waits for the analysis's
    // outcome to reach the main thread.
    void analyse()
    {
        pick(photoPath, 25);
        FaceAnalysis::shared().waitAll();
        tick();
    }
    std::string photoPath;
};

const char* kTwoFacesReply = R"({"face":[
 {"position":{"width":20,"height":30,"center":{"x":25,"y":40}},"attribute":{"age":{"value":31},"gender":{"value":"Male"}}},
 {"position":{"width":10,"height":12,"center":{"x":75,"y":50}},"attribute":{"age":{"value":24},"gender":{"value":"Female"}}}]})";

TEST_F(FaceAnalysisTest, TwoFacesArePublishedInReplyOrderWithTheirCount)
{
    basalt::test::LoopbackServer server;
    std::mutex seenMutex;
    std::map<std::string, std::string> seen;  // form field -> value (the image: its type)
    server.on("POST", "/detection/detect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(seenMutex);
        for (const auto& f : req.files) seen[f.first] = f.first == "img" ? f.second.content_type : f.second.content;
        res.set_content(kTwoFacesReply, "application/json");
    });
    ASSERT_TRUE(server.start());
    serve(server.url("/"));
    std::vector<std::string> log = logOf([&] { analyse(); });

    EXPECT_NE(std::string::npos, layer->order.find("waiting;"));
    ASSERT_NE(nullptr, photoInFrame());
    EXPECT_NEAR(388.8 / 20, photoInFrame()->getScale(), 1e-4);
    EXPECT_EQ(1, faceResultReady);
    EXPECT_EQ(0, faceDetectFailed);
    ASSERT_EQ(2u, faceResults.size());
    EXPECT_EQ(31, faceResults[0].age);
    EXPECT_EQ(1, faceResults[0].gender);
    EXPECT_EQ(24, faceResults[1].age);
    EXPECT_EQ(0, faceResults[1].gender);
    EXPECT_EQ(2, CCUserDefault::sharedUserDefault()->getIntegerForKey("num"));
    EXPECT_EQ(0u, alertsTitled("Fail"));
    EXPECT_EQ(1u, calls("showInterstitial").size());

    // The request carried the photo, the mode and the attributes; the
    // secret reached the service and nothing else.
    ASSERT_EQ(1u, server.received().size());
    std::lock_guard<std::mutex> lock(seenMutex);
    EXPECT_EQ("normal", seen["mode"]);
    EXPECT_EQ("age,gender", seen["attribute"]);
    EXPECT_EQ("test-key", seen["api_key"]);
    EXPECT_EQ("test-secret-123", seen["api_secret"]);
    EXPECT_EQ("image/jpeg", seen["img"]);
    for (const std::string& line : log) {
        EXPECT_EQ(std::string::npos, line.find("test-secret-123")) << line;
        EXPECT_EQ(std::string::npos, line.find("test-key")) << line;
    }
}

TEST_F(FaceAnalysisTest, EveryFailureAlertsAndLeavesTheLastFacesAlone)
{
    struct Case
    {
        const char* what;
        int status;
        std::string body;
        std::string told;    // what the alert says
        std::string logged;  // what its log line adds, the service's own
    } cases[] = {
        {"no face", 200, R"({"face":[]})", "No face found", ""},
        {"an error", 500, R"({"error":"INTERNAL_ERROR"})", "the face service gave no answer that can be used",
         " (the face service answered with status 500)"},
        {"malformed JSON", 200, R"({"face":[{"position":)", "the face service gave no answer that can be used",
         " (the face service's reply cannot be read"},
        {"an unauthorised key", 401, R"({"error":"AUTHORIZATION_ERROR"})",
         "the face service gave no answer that can be used", " (the face service answered with status 401)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        basalt::test::LoopbackServer server;
        int status = c.status;
        std::string body = c.body;
        server.on("POST", "/detection/detect", [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        ASSERT_TRUE(server.start());
        serve(server.url(""));
        faceResults = {MyFaceResult(1, 2, 3, 4, 1, 50)};
        faceResultReady = 0;
        size_t failsBefore = alertsTitled("Fail");
        size_t interstitialsBefore = calls("showInterstitial").size() + calls("showCB").size();
        controller->interstitial()->answerLoaded();
        std::vector<std::string> log = logOf([&] { analyse(); });
        EXPECT_EQ(failsBefore + 1, alertsTitled("Fail"));
        EXPECT_EQ(0u, controller->alerts().back().message.rfind(c.told, 0)) << controller->alerts().back().message;
        size_t lines = 0;
        for (const std::string& line : log) {
            if (line.rfind("alert \"Fail\"", 0) != 0) continue;
            ++lines;
            if (!c.logged.empty()) {
                EXPECT_NE(std::string::npos, line.find(c.logged)) << line;
            }
        }
        EXPECT_EQ(1u, lines);
        ASSERT_NE(nullptr, AlertBox::topmost());
        EXPECT_EQ(controller->alerts().back().message, AlertBox::topmost()->message());
        EXPECT_EQ(1, faceDetectFailed);
        EXPECT_EQ(0, faceResultReady);
        ASSERT_EQ(1u, faceResults.size());
        EXPECT_EQ(50, faceResults[0].age);
        EXPECT_EQ(0, CCUserDefault::sharedUserDefault()->getIntegerForKey("num"));
        EXPECT_LE(interstitialsBefore, calls("showInterstitial").size() + calls("showCB").size());
    }
    EXPECT_EQ("OK!", controller->alerts().back().buttons.at(0));
}

TEST_F(FaceAnalysisTest, ASilentOrMissingServiceTimesOutIntoFailure)
{
    basalt::test::LoopbackServer server;
    server.holdForever("POST", "/detection/detect");
    ASSERT_TRUE(server.start());
    serve(server.url(""), 300);
    analyse();
    EXPECT_EQ(1u, alertsTitled("Fail"));
    EXPECT_EQ("the face service cannot be reached", controller->alerts().back().message);
    EXPECT_EQ(0u, controller->alerts().back().logNote.rfind("could not reach the face service (", 0));
    EXPECT_EQ(1, faceDetectFailed);
    EXPECT_EQ(1u, calls("showInterstitial").size());
    server.releaseHeld();

    basalt::test::RefusingPort refusing;
    serve("http://127.0.0.1:" + std::to_string(refusing.port()));
    faceDetectFailed = 0;
    analyse();
    EXPECT_EQ(2u, alertsTitled("Fail"));
    EXPECT_EQ("the face service cannot be reached", controller->alerts().back().message);
    EXPECT_EQ(0u, controller->alerts().back().logNote.rfind("could not reach the face service (", 0));
    EXPECT_EQ(1, faceDetectFailed);

    serve("");  // not configured
    faceDetectFailed = 0;
    analyse();
    EXPECT_EQ(3u, alertsTitled("Fail"));
    EXPECT_EQ("no face service is set up", controller->alerts().back().message);
    EXPECT_EQ("no face service is configured (KELMOR_FACE_API_URL)", controller->alerts().back().logNote);
    EXPECT_EQ(1, faceDetectFailed);
}

TEST_F(FaceAnalysisTest, QuittingMidAnalysisIsClean)
{
    basalt::test::LoopbackServer server;
    server.holdForever("POST", "/detection/detect");
    ASSERT_TRUE(server.start());
    serve(server.url(""), 20000);
    pick(photoPath, 25);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(FaceAnalysis::shared().isRunning());
    FaceAnalysis::shared().stopAll();
    EXPECT_FALSE(FaceAnalysis::shared().isRunning());
    tick();
    EXPECT_EQ(0u, alertsTitled("Fail"));
    EXPECT_EQ(0, faceResultReady);
    EXPECT_EQ(0, faceDetectFailed);
}

}  // namespace
}  // namespace kelmor_test
