// The audio, attribute and controller components: records that play or
// preload sound, attribute files, the controller's update and its input
// switches with the director's dispatchers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "audio/manager/CDAudioManager.h"
#include "audio/music/CDLongAudioSource.h"
#include "audio/engine/SimpleAudioEngine.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/keypad/CCKeypadDispatcher.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/view/CCAccelerometer.h"
#include "basalt/scheduler/CCScheduler.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "basalt/touch/CCTouchHandler.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/studio/components/CCComAttribute.h"
#include "extensions/studio/components/CCComAudio.h"
#include "extensions/studio/components/CCComController.h"
#include "ComponentTestSupport.h"
#include "DocTree.h"
#include "extensions/studio/CsbLoader.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// A 16-bit mono PCM WAV file of silence.
bool writeSilentWav(const std::string& path, uint32_t frames)
{
    // One channel of two-byte samples: 22050 frames give 44100 bytes, one second of sound, and
    // 2205 frames a tenth of that.
    const uint32_t rate = 22050, bytes = frames * 2;
    std::vector<unsigned char> out;
    // Copies exactly four characters and no terminating null, so a tag must have four, which is
    // why "fmt " keeps its trailing space.
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        // Low byte first, as RIFF wants whatever the host's byte order: 22050 (0x5622) goes out as
        // 22 56 00 00.
        for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back((unsigned char)v);
        out.push_back((unsigned char)(v >> 8));
    };
    text("RIFF");
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, then the samples.
    u32(36 + bytes);
    text("WAVE");
    text("fmt ");
    // Size of the format chunk's body, the six fields below: 2 + 2 + 4 + 4 + 2 + 2.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second, then bytes per frame and bits per sample; these must agree with the rate
    // and the single channel above.
    u32(rate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(bytes);
    out.resize(out.size() + bytes, 0);
    return writeBytes(path, out);
}

// Gives each test its own autorelease pool and a folder of small sound and attribute files. The
// sound engine is shared by the whole process, so whatever a test starts has to be stopped again
// in TearDown.
class ComponentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCDirector::sharedDirector();
        // Paired with the pop in TearDown: components from create() that nobody retains stay valid
        // until then, so tests may use them without releasing them.
        CCPoolManager::sharedPoolManager()->push();
        platform = basalt::SimpleAudioEngine::sharedEngine();
        // A fatal failure here keeps the test body from running, so no test mistakes a missing
        // sound file for a refused record.
        ASSERT_TRUE(writeSilentWav(dir.file("song.wav"), 22050));
        ASSERT_TRUE(writeSilentWav(dir.file("hit.wav"), 2205));
        writeText(dir.file("stats.json"), R"({"hp": 12, "speed": 3.5})");
        writeText(dir.file("broken.json"), R"({"hp": )");
        writeText(dir.file("empty.json"), "");
        // 300000 arrays opened and none closed: a parser that recurses once per bracket would
        // exhaust the stack, where the test wants a plain failure.
        writeText(dir.file("deep.json"), R"({"hp": )" + std::string(300000, '['));
    }
    void TearDown() override
    {
        // Sound is silenced before the pool goes, while the components that started it still
        // exist. This runs after a failed assertion too.
        platform->stopAllEffects();
        platform->stopBackgroundMusic();
        CCPoolManager::sharedPoolManager()->pop();
    }

    bool serializeJson(CCComponent* com, const std::string& json) { return serializeJsonRecord(com, json, dir.path()); }

    basalt::SimpleAudioEngine* platform = nullptr;
    TempDir dir;
};

}  // namespace

TEST_F(ComponentsTest, AudioRecordsPlayMusicOrPreloadEffects)
{
    struct Case
    {
        const char* record;
        // What serialize returns; it is checked apart from the sound, since a preloaded effect
        // succeeds in silence.
        bool result;
        bool playing;
        int loops;  // of the music, when playing
        // Shows how far a record got: its "name", or its class name without one, while a record
        // turned down early leaves the new component's own "CCComAudio". The empty path fails only
        // after the name was set.
        const char* name;
    };
    const Case cases[] = {
        {R"({"classname":"CCBackgroundAudio","loop":1,"fileData":{"path":"@DIR@/song.wav","resourceType":0}})", true,
         true, -1, "CCBackgroundAudio"},
        {R"({"classname":"CCBackgroundAudio","name":"bgm","loop":0,"fileData":{"path":"@DIR@/song.wav","resourceType":0}})",
         true, true, 0, "bgm"},
        // An effect is preloaded, never played.
        {R"({"classname":"CCComAudio","loop":1,"fileData":{"path":"@DIR@/hit.wav","resourceType":0}})", true, false, 0,
         "CCComAudio"},
        // Other classes load nothing and, in JSON, fail.
        {R"({"classname":"CCOther","fileData":{"path":"@DIR@/song.wav","resourceType":0}})", false, false, 0,
         "CCOther"},
        // No resource type is not resource type 0.
        {R"({"classname":"CCBackgroundAudio","fileData":{"path":"@DIR@/song.wav"}})", false, false, 0, "CCComAudio"},
        {R"({"classname":"CCBackgroundAudio","fileData":{"plistFile":"a.plist","resourceType":0}})", false, false, 0,
         "CCComAudio"},
        {R"({"classname":"CCBackgroundAudio","fileData":{"path":"","resourceType":0}})", false, false, 0,
         "CCBackgroundAudio"},
    };
    for (const Case& c : cases) {
        // The engine outlives each case, so music left from the one before would pass for music
        // started by this record.
        platform->stopBackgroundMusic();
        CCComAudio* com = CCComAudio::create();
        ASSERT_NE(com, nullptr);
        EXPECT_EQ(serializeJson(com, c.record), c.result) << c.record;
        EXPECT_EQ(platform->isBackgroundMusicPlaying(), c.playing) << c.record;
        if (c.playing) {
            // A record's loop of 1 becomes -1, which repeats without end, and 0 stays 0, one
            // playing; hence any count but 0 must show as isLoop.
            EXPECT_EQ(platform->audioManager()->backgroundMusic()->numberOfLoops(), c.loops) << c.record;
            EXPECT_EQ(com->isLoop(), c.loops != 0) << c.record;
        } else {
            // Holds for the effect too, although its record says "loop":1: the flag follows the
            // music, not the record.
            EXPECT_FALSE(com->isLoop()) << c.record;
        }
        EXPECT_STREQ(com->getName(), c.name) << c.record;
    }
    CCComAudio* com = CCComAudio::create();
    // Null data is an ordinary failure, reported by the return value.
    EXPECT_FALSE(com->serialize(nullptr));
}

TEST_F(ComponentsTest, LeavingTheSceneStopsAllSound)
{
    CCNode* owner = CCNode::create();
    // Balances the release at the end, so the owner's life does not hang on the autorelease pool.
    owner->retain();
    CCComAudio* com = CCComAudio::create();
    // Reading the record is what starts the music, before the component has any owner.
    ASSERT_TRUE(serializeJson(
        com, R"({"classname":"CCBackgroundAudio","loop":1,"fileData":{"path":"@DIR@/song.wav","resourceType":0}})"));
    ASSERT_TRUE(owner->addComponent(com));
    EXPECT_TRUE(platform->isBackgroundMusicPlaying());
    // Taking the component off its node is enough; the owner never entered a scene here.
    owner->removeComponent(com);
    EXPECT_FALSE(platform->isBackgroundMusicPlaying());
    owner->release();
}

TEST_F(ComponentsTest, AttributeFilesParseOrFail)
{
    struct Case
    {
        const char* record;
        bool result;
    };
    // The last two records name the good stats.json, so their failure comes from the record
    // itself: one lacks the resource type, the other the class name.
    const Case cases[] = {
        {R"({"classname":"CCComAttribute","name":"stats","fileData":{"path":"@DIR@/stats.json","resourceType":0}})",
         true},
        {R"({"classname":"CCComAttribute","fileData":{"path":"@DIR@/broken.json","resourceType":0}})", false},
        {R"({"classname":"CCComAttribute","fileData":{"path":"@DIR@/empty.json","resourceType":0}})", false},
        {R"({"classname":"CCComAttribute","fileData":{"path":"@DIR@/deep.json","resourceType":0}})", false},
        {R"({"classname":"CCComAttribute","fileData":{"path":"@DIR@/none.json","resourceType":0}})", false},
        {R"({"classname":"CCComAttribute","fileData":{"path":"@DIR@/stats.json"}})", false},
        {R"({"fileData":{"path":"@DIR@/stats.json","resourceType":0}})", false},
    };
    for (const Case& c : cases) {
        CCComAttribute* com = CCComAttribute::create();
        ASSERT_NE(com, nullptr);
        // The dictionary must exist on a new component, before any record has been read.
        ASSERT_NE(com->getDict(), nullptr);
        EXPECT_EQ(serializeJson(com, c.record), c.result) << c.record;
        if (c.result) {
            // Only the first record succeeds, so its name can be written out here.
            EXPECT_STREQ(com->getName(), "stats");
            // Fatal on purpose: looking up "hp" in a value that is not an object would trip
            // rapidjson's own assertion.
            ASSERT_TRUE(com->getDoc().IsObject());
            EXPECT_EQ(com->getDoc()["hp"].GetInt(), 12);
        }
    }
}

namespace {

// Replaces the controller's update with one that totals the calls and their time, so the test can
// see both.
class CountingController : public CCComController
{
public:
    void update(float delta) override
    {
        elapsed += delta;
        ++updates;
    }
    float elapsed = 0;
    int updates = 0;
};

}  // namespace

TEST_F(ComponentsTest, ControllerRunsWithItsOwnersUpdate)
{
    CCNode* owner = CCNode::create();
    owner->retain();
    // Called by hand, as the owner has no parent or running scene to enter with.
    owner->onEnter();
    CountingController* ctrl = new CountingController();
    ASSERT_TRUE(owner->addComponent(ctrl));
    // Drops the reference that new gave. From here the owner's reference alone keeps ctrl alive,
    // so the reads below are good only while it stays attached.
    ctrl->release();
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    // Steps the director's scheduler directly, without a main loop; 3 steps of 0.25 make 0.75, a
    // sum floats hold exactly.
    for (int i = 0; i < 3; ++i) scheduler->update(0.25f);
    EXPECT_EQ(ctrl->updates, 3);
    EXPECT_FLOAT_EQ(ctrl->elapsed, 0.75f);
    owner->onExit();
    // Takes the owner out of the shared scheduler before its last release here, so later tests do
    // not step it.
    owner->unscheduleUpdate();
    owner->release();
}

TEST_F(ComponentsTest, InputSwitchesRegisterOnceAndFollowModeAndPriority)
{
    CCTouchDispatcher* touches = CCDirector::sharedDirector()->getTouchDispatcher();
    CCKeypadDispatcher* keys = CCDirector::sharedDirector()->getKeypadDispatcher();
    CCAccelerometer* accel = CCDirector::sharedDirector()->getAccelerometer();
    CCComController* ctrl = CCComController::create();
    ctrl->retain();
    // The dispatchers are shared and may already hold handlers, so the checks compare against
    // these starting counts instead of zero.
    const unsigned targeted0 = touches->getTargetedHandlers()->count();
    const unsigned standard0 = touches->getStandardHandlers()->count();

    // Priority set while off is only stored, then used when switched on.
    ctrl->setTouchMode(1);
    // Mode 1 files the controller under the targeted handlers and mode 0 under the standard ones,
    // as the counts below show.
    ctrl->setTouchPriority(-7);
    EXPECT_EQ(touches->getTargetedHandlers()->count(), targeted0);
    ctrl->setTouchEnabled(true);
    // Switching on twice must register once: the count may grow by 1, not 2.
    ctrl->setTouchEnabled(true);
    ASSERT_EQ(touches->getTargetedHandlers()->count(), targeted0 + 1);
    CCTargetedTouchHandler* handler = static_cast<CCTargetedTouchHandler*>(
        touches->findHandler(touches->getTargetedHandlers(), ctrl));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -7);
    EXPECT_TRUE(handler->isSwallowsTouches());
    // The default answer does not depend on the touch or the event, so null will do for both.
    EXPECT_TRUE(ctrl->ccTouchBegan(nullptr, nullptr));

    // A new priority and a new mode take effect at once.
    ctrl->setTouchPriority(3);
    // Looked up again instead of trusting the earlier pointer, since a change of priority need not
    // keep the same handler object.
    handler = static_cast<CCTargetedTouchHandler*>(touches->findHandler(touches->getTargetedHandlers(), ctrl));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 3);
    ctrl->setTouchMode(0);
    // A change of mode while switched on is a move: gone from one list and present in the other,
    // never in both.
    EXPECT_EQ(touches->getTargetedHandlers()->count(), targeted0);
    EXPECT_EQ(touches->getStandardHandlers()->count(), standard0 + 1);
    ctrl->setTouchEnabled(false);
    EXPECT_EQ(touches->getStandardHandlers()->count(), standard0);

    ctrl->setAccelerometerEnabled(true);
    // The accelerometer has one delegate, not a list. The cast picks that base of the controller,
    // whose address can differ from the object's own.
    EXPECT_EQ(accel->getDelegate(), static_cast<CCAccelerometerDelegate*>(ctrl));
    ctrl->setAccelerometerEnabled(false);
    EXPECT_EQ(accel->getDelegate(), nullptr);

    const unsigned keys0 = keys->getHandlers()->count();
    ctrl->setKeypadEnabled(true);
    ctrl->setKeypadEnabled(true);
    EXPECT_EQ(keys->getHandlers()->count(), keys0 + 1);
    ctrl->setKeypadEnabled(false);
    EXPECT_EQ(keys->getHandlers()->count(), keys0);
    // By now every switch is off, so no dispatcher is left pointing at the controller.
    ctrl->release();
}

TEST_F(ComponentsTest, TheFactoryMakesEachByClassName)
{
    for (const char* name : {"CCComAudio", "CCComAttribute", "CCComController"}) {
        // The cast gives null both for a missing object and for one of another type, so the next
        // check covers either.
        CCComponent* com = dynamic_cast<CCComponent*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(com, nullptr) << name;
        EXPECT_STREQ(com->getName(), name);
    }
}

// Read by position: a ".csb" record that gets past its required fields
// counts as read whatever its class, unlike the same record in JSON.
TEST_F(ComponentsTest, BinaryAudioRecordsAreReadByPosition)
{
    struct Case
    {
        const char* className;
        const char* loop;
        bool playing;
    };
    // The unknown class must read successfully here and still play nothing.
    const Case cases[] = {{"CCBackgroundAudio", "1", true}, {"CCOther", "0", false}};
    for (const Case& c : cases) {
        platform->stopBackgroundMusic();
        // The order of the six children is the format: fileData sits at index 4 and loop at index
        // 5, which the cut records below rely on.
        Doc record = obj(
            "", {str("__type", "ComAudio"), str("classname", c.className), str("name", "music"), str("comment", ""),
                 obj("fileData", {str("path", dir.file("song.wav")), str("plistFile", ""), num("resourceType", "0")}),
                 num("loop", c.loop)});
        std::vector<unsigned char> bytes = CsbWriter().write(record);
        CsbLoader loader;
        ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
        CsbNode* root = loader.GetRootCsbNode();
        // With no JSON document, the node array, loader and child count select the binary form.
        // The loader has to outlive this data, which points to it.
        ComponentSerializeData data{nullptr, root->GetChildArray(&loader), &loader, root->GetChildNum()};
        CCComAudio* com = CCComAudio::create();
        EXPECT_TRUE(com->serialize(&data)) << c.className;
        // A record cut short of its loop child stops at what it holds.
        ComponentSerializeData shorter{nullptr, root->GetChildArray(&loader), &loader, 4};
        // Four children end at the comment, before fileData, so the record fails.
        EXPECT_FALSE(CCComAudio::create()->serialize(&shorter));
        ComponentSerializeData cut{nullptr, root->GetChildArray(&loader), &loader, 5};
        platform->stopBackgroundMusic();
        // Five children include fileData but not loop, and that is enough to succeed. The same
        // component has just read a loop of 1 in the first case, so the flag must be reset, not
        // left over.
        EXPECT_TRUE(com->serialize(&cut));
        EXPECT_FALSE(com->isLoop());
        // The cut record may have started the music itself, so silence is restored before the full
        // record is read for the checks below.
        platform->stopBackgroundMusic();
        ASSERT_TRUE(com->serialize(&data));
        EXPECT_STREQ(com->getName(), "music");
        EXPECT_EQ(platform->isBackgroundMusicPlaying(), c.playing) << c.className;
        EXPECT_EQ(com->isLoop(), c.playing) << c.className;
    }
}
