/*
 * Drives the armature data manager with small JSON files, sprite sheets and pictures written to a
 * temporary folder, then checks what was stored, shared and given back. The file-loading tests go
 * through the process-wide manager, whose loads also reach the shared data reader, sprite frame
 * cache and texture cache, so they unload each file they loaded before they end. The store tests
 * build a manager of their own, which starts with no records and with sheet loading off. The
 * fixture's teardown resets the shared caches and bounds, which the exact texture counts and log
 * line counts depend on.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "ArmatureTestSupport.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/textures/CCTextureCache.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"
#include "support/LoggedLines.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

class DataManagerTest : public ::testing::Test
{
protected:
    // GoogleTest runs this even when an ASSERT has ended the test early, so the resets of shared
    // state belong here and not at the end of a test body. It runs before the fixture's members
    // are destroyed, so dir can still give its path.
    void TearDown() override
    {
        // A test that looks names up in its folder leaves no trace of it.
        CCFileUtils::sharedFileUtils()->removeSearchPath(dir.path().c_str());
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
        // Undoes the bound of 2 pictures set by the sheet test; left in place, it would limit what
        // later tests can load.
        CCPictureBudget::restoreBounds();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        CCPoolManager::sharedPoolManager()->pop();
    }
    // GoogleTest builds a new fixture for each test, so names such as hero.json can recur without
    // two tests sharing a folder.
    TempDir dir;
};

}  // namespace

// A file's armatures, animations, sub-textures and sprite sheets load with
// it and go again when it is unloaded; another file's stay.
TEST_F(DataManagerTest, UnloadingAFileRemovesItsDataAndSheets)
{
    prepareGL();
    mkdir(dir.file("sheets").c_str(), 0700);
    ASSERT_TRUE(writePNG(dir.file("sheets/hero.png"), 4, 4, solid(4, 4, 255, 0, 0, 255)));
    // The frame's name comes from the plist and not from the picture: hero.png is the sheet, and
    // "arm.png" is the frame looked up below.
    writeText(dir.file("sheets/hero.plist"), sheetPlist("arm.png"));
    ASSERT_TRUE(writePNG(dir.file("sheets/foe.png"), 4, 4, solid(4, 4, 255, 0, 0, 255)));
    writeText(dir.file("sheets/foe.plist"), sheetPlist("claw.png"));
    // The config path is relative to the JSON file's own folder and names the picture; the plist
    // beside it is found from that.
    writeText(dir.file("hero.json"),
              R"({"armature_data": [{"name": "hero"}], "animation_data": [{"name": "hero"}],
            "texture_data": [{"name": "arm.png"}], "config_file_path": ["sheets/hero.png"]})");
    writeText(dir.file("foe.json"),
              R"({"armature_data": [{"name": "foe"}], "texture_data": [{"name": "claw.png"}],
            "config_file_path": ["sheets/foe.png"]})");

    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    const std::string hero = dir.file("hero.json");
    const std::string foe = dir.file("foe.json");
    m->addArmatureFileInfo(hero.c_str());
    // The second file is the control: its armature and frame must survive the unloading of the
    // first.
    m->addArmatureFileInfo(foe.c_str());
    EXPECT_TRUE(m->isAutoLoadSpriteFile());
    ASSERT_NE(m->getArmatureData("hero"), nullptr);
    ASSERT_NE(m->getAnimationData("hero"), nullptr);
    ASSERT_NE(m->getTextureData("arm.png"), nullptr);
    ASSERT_NE(frames->spriteFrameByName("arm.png"), nullptr);
    ASSERT_NE(frames->spriteFrameByName("claw.png"), nullptr);
    CCRelativeData* rel = m->getRelativeData(hero.c_str());
    // "sheets/hero.png" in the JSON is recorded as the full path of hero.plist: joined to the
    // file's folder, with the extension changed.
    EXPECT_EQ(rel->plistNames, std::vector<std::string>{dir.file("sheets/hero.plist")});
    EXPECT_EQ(rel->armatureNames, std::vector<std::string>{"hero"});

    // Unloading drops the file's record as well, so rel must not be used from here on.
    m->removeArmatureFileInfo(hero.c_str());
    EXPECT_EQ(m->getArmatureData("hero"), nullptr);
    EXPECT_EQ(m->getAnimationData("hero"), nullptr);
    EXPECT_EQ(m->getTextureData("arm.png"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("arm.png"), nullptr);
    EXPECT_FALSE(m->hasRelativeData(hero.c_str()));
    // The reader keeps its own note of loaded files. If it still held this path, the load further
    // down would be skipped and bring nothing back.
    EXPECT_FALSE(CCDataReaderHelper::sharedDataReaderHelper()->isConfigFileLoaded(hero.c_str()));
    EXPECT_NE(m->getArmatureData("foe"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("claw.png"), nullptr);

    // Loaded again after the unload: read afresh, sheet included.
    m->addArmatureFileInfo(hero.c_str());
    EXPECT_NE(m->getArmatureData("hero"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("arm.png"), nullptr);
    // The manager outlives the test, so both files are unloaded here.
    m->removeArmatureFileInfo(hero.c_str());
    m->removeArmatureFileInfo(foe.c_str());
    EXPECT_EQ(frames->spriteFrameByName("claw.png"), nullptr);
}

// An armature file is known by its file, not by the spelling of its path:
// loaded under other spellings it is not read again (the file rewritten
// after the first read shows it), and unloaded under any spelling it is
// gone, to be read afresh by the next load.
TEST_F(DataManagerTest, AFileNamedSeveralWaysIsReadOnceAndUnloadedByAnyName)
{
    // Builds a file of one armature: armature("first") gives {"armature_data": [{"name":
    // "first"}]}.
    auto armature = [](const char* name) { return std::string(R"({"armature_data": [{"name": ")") + name + R"("}]})"; };
    CCFileUtils::sharedFileUtils()->addSearchPath(dir.path().c_str());
    // The folder has to exist, or the file system could not resolve "sub/../hero.ExportJson".
    mkdir(dir.file("sub").c_str(), 0700);
    writeText(dir.file("hero.ExportJson"), armature("first"));
    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    CCDataReaderHelper* reader = CCDataReaderHelper::sharedDataReaderHelper();
    m->addArmatureFileInfo("hero.ExportJson");
    ASSERT_NE(m->getArmatureData("first"), nullptr);

    // The new content has another armature name, so a second read would show up as "second" in the
    // store.
    writeText(dir.file("hero.ExportJson"), armature("second"));
    const std::string spellings[] = {"./hero.ExportJson", "sub/../hero.ExportJson", dir.path() + "//hero.ExportJson"};
    for (const std::string& name : spellings) {
        EXPECT_TRUE(reader->isConfigFileLoaded(name.c_str())) << name;
        m->addArmatureFileInfo(name.c_str());
        EXPECT_EQ(m->getArmatureData("second"), nullptr) << name << " read again";
        EXPECT_TRUE(m->hasRelativeData(name.c_str())) << name;
    }
    // Exactly one entry: the store lists a name again each time it is added, so a repeated load of
    // the records would give "first" twice.
    EXPECT_EQ(m->getRelativeData("hero.ExportJson")->armatureNames, std::vector<std::string>{"first"});

    m->removeArmatureFileInfo("./hero.ExportJson");
    EXPECT_EQ(m->getArmatureData("first"), nullptr);
    for (const char* name : {"hero.ExportJson", "sub/../hero.ExportJson"}) {
        EXPECT_FALSE(reader->isConfigFileLoaded(name)) << name;
        EXPECT_FALSE(m->hasRelativeData(name)) << name;
    }
    m->addArmatureFileInfo("sub/../hero.ExportJson");
    EXPECT_NE(m->getArmatureData("second"), nullptr);
    m->removeArmatureFileInfo(spellings[2].c_str());
    EXPECT_EQ(m->getArmatureData("second"), nullptr);
    EXPECT_FALSE(reader->isConfigFileLoaded("hero.ExportJson"));
}

// The sheets an armature file lists are known by their files: one listed
// under several spellings is read once and its picture decoded once; the
// distinct pictures one file brings are bounded, past the bound refused in
// one line naming the file and the bound, the file's records kept.
TEST_F(DataManagerTest, AFilesSheetsAreKnownByTheirFilesAndBounded)
{
    prepareGL();
    mkdir(dir.file("sheets").c_str(), 0700);
    const char* names[] = {"hero", "foe", "pet"};
    for (const char* name : names) {
        ASSERT_TRUE(writePNG(dir.file(std::string("sheets/") + name + ".png"), 4, 4, solid(4, 4, 255, 0, 0, 255)));
        writeText(dir.file(std::string("sheets/") + name + ".plist"), sheetPlist(std::string(name) + "-frame"));
    }
    // Four spellings of one picture, so the texture cache must end up with a single texture.
    writeText(dir.file("spelled.json"), R"({"armature_data": [{"name": "spelled"}], "config_file_path":
            ["sheets/hero.png", "sheets/./hero.png", "sheets/../sheets/hero.png", "./sheets//hero.png"]})");
    // Three distinct pictures in four entries. With a bound of 2, hero and foe are taken, the
    // second spelling of foe brings nothing new, and pet is the one refused.
    writeText(dir.file("many.json"), R"({"armature_data": [{"name": "many"}], "config_file_path":
            ["sheets/hero.png", "sheets/foe.png", "sheets/./foe.png", "sheets/pet.png"]})");

    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
    CCTextureCache* textures = CCTextureCache::sharedTextureCache();
    const std::string spelled = dir.file("spelled.json");
    m->addArmatureFileInfo(spelled.c_str());
    ASSERT_NE(frames->spriteFrameByName("hero-frame"), nullptr);
    EXPECT_EQ(textures->count(), 1u);
    m->removeArmatureFileInfo(spelled.c_str());
    // Empties the cache so that the count of 2 below covers only what many.json brings.
    textures->removeAllTextures();

    // Only the number of pictures is lowered; the byte bound stays at its maximum, so the refusal
    // can come only from the count.
    CCPictureBudget::setBounds(2, CCPictureBudget::kMaxDecodedBytes);
    const std::string many = dir.file("many.json");
    std::vector<std::string> lines = loggedLines([&] { m->addArmatureFileInfo(many.c_str()); });
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(many), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("at most 2 pictures"), std::string::npos) << lines[0];
    EXPECT_NE(m->getArmatureData("many"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("foe-frame"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("pet-frame"), nullptr);
    EXPECT_EQ(textures->count(), 2u);
    m->removeArmatureFileInfo(many.c_str());
}

// Works on a manager of its own, with records made by hand, to show the rules of ownership and
// naming without any file being read.
TEST_F(DataManagerTest, StoreKeepsTheLastRecordOfANameAndListsItTwice)
{
    CCArmatureDataManager* m = new CCArmatureDataManager();
    ASSERT_TRUE(m->init());
    EXPECT_FALSE(m->isAutoLoadSpriteFile());
    CCArmatureData* first = new CCArmatureData();
    CCArmatureData* second = new CCArmatureData();
    m->addArmatureData("a", first, "f");
    m->addArmatureData("a", second, "f");
    // The test's own reference is the one left: the store took one when adding and gave it up when
    // second replaced first under the same name.
    EXPECT_EQ(first->retainCount(), 1u);  // released by the store
    EXPECT_EQ(m->getArmatureData("a"), second);
    EXPECT_EQ(m->getRelativeData("f")->armatureNames, (std::vector<std::string>{"a", "a"}));

    // Data under the empty path goes with the empty path.
    CCAnimationData* anim = new CCAnimationData();
    // With no path given, the record is filed under the empty path.
    m->addAnimationData("loose", anim);
    m->removeArmatureFileInfo("");
    EXPECT_EQ(m->getAnimationData("loose"), nullptr);

    // A path never seen: an empty record, then nothing removed.
    EXPECT_FALSE(m->hasRelativeData("never"));
    // Asking for the record of an unknown path creates it, so hasRelativeData is the call that
    // checks without changing anything.
    EXPECT_TRUE(m->getRelativeData("never")->armatureNames.empty());
    EXPECT_TRUE(m->hasRelativeData("never"));
    m->removeArmatureFileInfo("never");
    EXPECT_FALSE(m->hasRelativeData("never"));
    EXPECT_EQ(m->getArmatureData("a"), second);

    // Misuse is refused without a crash.
    m->addArmatureData("x", nullptr, "f");
    m->addArmatureFileInfo(nullptr);
    m->removeArmatureFileInfo(nullptr);
    EXPECT_EQ(m->getArmatureData(nullptr), nullptr);

    // These give up the test's own references; the store holds a separate one on second.
    first->release();
    second->release();
    anim->release();
    m->release();
}

// Without init() an add is dropped whole, leaving neither the data nor a record for its path, and
// a remove is harmless.
TEST_F(DataManagerTest, BeforeInitNothingIsStored)
{
    CCArmatureDataManager* m = new CCArmatureDataManager();
    CCTextureData* t = new CCTextureData();
    m->addTextureData("t", t, "f");
    EXPECT_EQ(m->getTextureData("t"), nullptr);
    EXPECT_FALSE(m->hasRelativeData("f"));
    m->removeTextureData("t");
    t->release();
    m->release();
}

// An unreadable file still switches sheet loading on and leaves an (empty)
// record of what it brought.
TEST_F(DataManagerTest, AutoLoadTurnsOnWithTheFirstFileEvenWhenUnreadable)
{
    CCArmatureDataManager* m = new CCArmatureDataManager();
    // Needed here, since a manager that has not been initialised keeps no record of a path.
    m->init();
    EXPECT_FALSE(m->isAutoLoadSpriteFile());
    m->addArmatureFileInfo(dir.file("missing.json").c_str());
    EXPECT_TRUE(m->isAutoLoadSpriteFile());
    EXPECT_TRUE(m->hasRelativeData(dir.file("missing.json").c_str()));
    m->removeArmatureFileInfo(dir.file("missing.json").c_str());
    m->release();
}
