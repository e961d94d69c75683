// The persistent preferences: values survive a restart and a crash, a
// damaged store starts empty without losing the damaged file, and legacy
// XML values migrate key by key.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/LoggedLines.h"
#include "support/XmlParserWork.h"
#include "support/TestFiles.h"
#include "platform/BinaryPlists.h"
#include "platform/StoreShapes.h"
#include "basalt/base/CCString.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/platform/preferences/CCPreferencesStore.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/preferences/CCUserDefault.h"

using namespace basalt;

namespace {

class UserDefaultTest : public testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    void reset()
    {
        CCUserDefault::purgeSharedUserDefault();
        basalt::test::removeTree(storePath());
        basalt::test::removeTree(CCUserDefault::getXMLFilePath());
        for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(storePath())) {
            basalt::test::removeTree(copy);
        }
    }

    static std::string storePath() { return CCPreferencesStoreLinux::defaultPath(); }
    // The n-th copy of the store kept aside.
    static std::string damagedCopy(int n = 0)
    {
        return CCPreferencesStoreLinux::asideName(storePath(), CCPreferencesStoreLinux::Aside::Damaged, n);
    }
    static std::string refusedCopy(int n = 0)
    {
        return CCPreferencesStoreLinux::asideName(storePath(), CCPreferencesStoreLinux::Aside::Refused, n);
    }

    // What another process would find on disk right now.
    static bool storedBool(const char* key, bool fallback)
    {
        CCPreferencesStoreLinux store;
        return store.boolForKey(key, fallback);
    }
    static bool storeHas(const char* key)
    {
        CCPreferencesStoreLinux store;
        return store.hasKey(key);
    }

    // Runs body in a child process that ends with _exit: no destructors, no
    // flush. Returns the child's exit status.
    template <typename Body> static int inChild(Body body)
    {
        CCUserDefault::purgeSharedUserDefault();
        pid_t pid = fork();
        if (pid == 0) {
            int status = body();
            _exit(status);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    CCUserDefault* prefs() { return CCUserDefault::sharedUserDefault(); }

    // The bound the store's own tests set: a store past it is a fixture of
    // a few kilobytes, where the program's 1 MiB took tens of thousands of
    // values.
    static constexpr size_t kBound = 16384;
    static std::string boundText() { return std::to_string(kBound) + " bytes"; }
    // A launch of the store at that bound; the lines its read logs go to
    // lines.
    static std::unique_ptr<CCPreferencesStoreLinux> launch(std::vector<std::string>& lines)
    {
        std::unique_ptr<CCPreferencesStoreLinux> store;
        lines = basalt::test::loggedLines([&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound)); });
        return store;
    }
};

}  // namespace

TEST_F(UserDefaultTest, ValuesReadBackWithDefaultsAndConversions)
{
    EXPECT_FALSE(prefs()->getBoolForKey("absent"));
    EXPECT_TRUE(prefs()->getBoolForKey("absent", true));
    EXPECT_EQ(0, prefs()->getIntegerForKey("absent"));
    EXPECT_EQ(-3, prefs()->getIntegerForKey("absent", -3));
    // Reading an absent key stores nothing.
    EXPECT_FALSE(storeHas("absent"));

    struct Case
    {
        const char* key;
        int value;
        bool asBool;
    };
    const Case cases[] = {{"zero", 0, false},
                          {"one", 1, true},
                          {"big", INT_MAX, true},
                          {"small", INT_MIN, true},
                          {"negative", -42, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        prefs()->setIntegerForKey(c.key, c.value);
        EXPECT_EQ(c.value, prefs()->getIntegerForKey(c.key, 7));
        EXPECT_EQ(c.asBool, prefs()->getBoolForKey(c.key, !c.asBool));
    }
    prefs()->setBoolForKey("flag", true);
    EXPECT_TRUE(prefs()->getBoolForKey("flag"));
    EXPECT_EQ(1, prefs()->getIntegerForKey("flag"));
    prefs()->setBoolForKey("flag", false);
    EXPECT_FALSE(prefs()->getBoolForKey("flag", true));
    EXPECT_EQ(0, prefs()->getIntegerForKey("flag", 5));

    // The same values come back from disk in a new object.
    CCUserDefault::purgeSharedUserDefault();
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, prefs()->getIntegerForKey(c.key, 7)) << c.key;
    }
    EXPECT_FALSE(prefs()->getBoolForKey("flag", true));
}

TEST_F(UserDefaultTest, AValueSetSurvivesACrashAndARestart)
{
    // The writer dies abruptly right after setting, without flushing.
    int wrote = inChild([] {
        CCUserDefault* p = CCUserDefault::sharedUserDefault();
        p->setIntegerForKey("vorkeshkey", 1234);
        p->setBoolForKey("hasrate100", true);
        p->setIntegerForKey("vorkeshkey", 1235);
        return 0;
    });
    ASSERT_EQ(0, wrote);

    // A fresh process sees every value.
    int read = inChild([] {
        CCUserDefault* p = CCUserDefault::sharedUserDefault();
        bool ok = p->getIntegerForKey("vorkeshkey") == 1235 && p->getBoolForKey("hasrate100");
        return ok ? 0 : 1;
    });
    EXPECT_EQ(0, read);
    EXPECT_EQ(1235, prefs()->getIntegerForKey("vorkeshkey"));
    EXPECT_TRUE(prefs()->getBoolForKey("hasrate100"));
}

TEST_F(UserDefaultTest, ADamagedStoreStartsEmptyAndIsKeptAside)
{
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>kept</key><integer>9</integer></dict></plist>\n";
    struct Case
    {
        const char* what;
        std::string content;
    };
    // Binary: 64 arrays, each referring to the next one twice: parsed naively
    // it would expand to 2^64 values.
    std::string shared = "bplist00";
    for (int i = 0; i < 64; ++i) {
        shared += std::string("\xA2") + static_cast<char>(i + 1) + static_cast<char>(i + 1);
    }
    shared += "\x51x";  // the string "x"
    for (int i = 0; i <= 64; ++i) {
        shared += static_cast<char>(8 + 3 * i);
    }
    shared += std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x41" + std::string(8, '\0') +
              std::string(7, '\0') + static_cast<char>(8 + 3 * 64 + 2);
    // Binary: three levels of 150 references ending at one 1,000-byte
    // string: 3 KB that would expand to 3.4 GB.
    const std::vector<unsigned char> sharedText = basalt::test::nestedBinary(3, 150, false, {0x5, 1000});
    // XML: a store of the real kind with keys enough to pass the most the
    // store reads of a file past its bound.
    std::string huge = "<plist version=\"1.0\"><dict>";
    while (huge.size() <= kPreferencesOversizeFactor * kMaxPreferencesFileBytes) {
        huge += "<key>k" + std::to_string(huge.size()) + "</key><integer>1</integer>";
    }
    huge += "</dict></plist>";
    const Case cases[] = {
        {"empty file", ""},
        {"shared objects beyond any memory", shared},
        {"shared strings beyond any memory", std::string(sharedText.begin(), sharedText.end())},
        {"larger than any store", huge},
        {"garbage", "\x01\x02 not a property list \xFF"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"array at the root", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"binary header only", "bplist00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_TRUE(basalt::test::writeText(storePath(), c.content));
        EXPECT_EQ(-1, prefs()->getIntegerForKey("kept", -1));
        // The damaged bytes are still there, under another name.
        std::vector<unsigned char> aside = basalt::test::readBytes(damagedCopy());
        // (Compared whole, not printed: a case is a megabyte long.)
        EXPECT_TRUE(c.content == std::string(aside.begin(), aside.end()));
        EXPECT_TRUE(basalt::test::fileExists(damagedCopy()));
        // The store works again from the next value on.
        prefs()->setIntegerForKey("fresh", 3);
        CCUserDefault::purgeSharedUserDefault();
        EXPECT_EQ(3, prefs()->getIntegerForKey("fresh"));
    }

    // A second damaged file does not replace the first one kept aside.
    reset();
    ASSERT_TRUE(basalt::test::writeText(storePath(), "first"));
    prefs()->getIntegerForKey("x");
    CCUserDefault::purgeSharedUserDefault();
    ASSERT_TRUE(basalt::test::writeText(storePath(), "second"));
    prefs()->getIntegerForKey("x");
    std::vector<unsigned char> first = basalt::test::readBytes(damagedCopy());
    std::vector<unsigned char> second = basalt::test::readBytes(damagedCopy(1));
    EXPECT_EQ("first", std::string(first.begin(), first.end()));
    EXPECT_EQ("second", std::string(second.begin(), second.end()));

    // A good file loads as it is.
    reset();
    ASSERT_TRUE(basalt::test::writeText(storePath(), good));
    EXPECT_EQ(9, prefs()->getIntegerForKey("kept"));
    EXPECT_FALSE(basalt::test::fileExists(damagedCopy()));
}

namespace {

std::string legacy(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>" + body + "</userDefaultRoot>\n";
}

std::string fileText(const std::string& path)
{
    std::vector<unsigned char> bytes = basalt::test::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// A store set aside whole is put back by copying it over the store. One
// set aside because its owner could not read it (mode 000) could not be
// copied: the copy is readable to its owner whatever mode it came with, and
// gains no other right. (Run by root, who reads any file, the store is set
// aside for its content; run by its owner, for its mode too.)
TEST_F(UserDefaultTest, AStoreSetAsideWholeIsReadableToItsOwner)
{
    const std::string content = "not a property list";
    for (mode_t mode : {0000, 0200, 0044, 0004, 0400, 0600, 0640, 0755}) {
        SCOPED_TRACE(mode);
        reset();
        ASSERT_TRUE(basalt::test::writeText(storePath(), content));
        ASSERT_EQ(0, chmod(storePath().c_str(), mode));
        std::vector<std::string> lines;
        launch(lines);
        ASSERT_EQ(1u, lines.size());
        struct stat info;
        ASSERT_EQ(0, lstat(damagedCopy().c_str(), &info));
        EXPECT_EQ(mode | S_IRUSR, info.st_mode & 07777);
        EXPECT_EQ((mode & S_IRUSR) == 0, lines[0].find(", made readable to its owner") != std::string::npos)
            << lines[0];
        EXPECT_EQ(content, fileText(damagedCopy()));
    }
}

// The store never writes what its reader would refuse. A binary store of a
// few hundred bytes whose "big" value shares one 100-byte string 6^3 times
// would be written back at the next preference as a 26 KB file, past the
// bound (the program's 1 MiB took a 1.3 KB file expanding to 56 MB), and
// the launch after that would set the whole store aside, the player's
// score with it. The value is refused as the store is read, in one line
// naming the file and the bound; the score and what is set later survive
// the relaunch, and the file as read is kept beside the store.
TEST_F(UserDefaultTest, AValueThatWouldBeWrittenPastTheBoundIsRefusedAndTheRestKept)
{
    const std::vector<unsigned char> store = basalt::test::storeWithSharedString(3, 6, 100, 4242);
    ASSERT_LT(store.size(), 1400u);
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), store));
    std::vector<std::string> lines;
    std::unique_ptr<CCPreferencesStoreLinux> launched = launch(lines);
    EXPECT_EQ(4242, launched->integerForKey("score", 0));
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("\"big\" in " + storePath() + " refused"));
    EXPECT_NE(std::string::npos, lines[0].find(boundText()));
    EXPECT_EQ(-1, launched->integerForKey("big", -1));
    EXPECT_EQ(store, basalt::test::readBytes(refusedCopy()));

    launched->setInteger("coins", 17);
    struct stat st;
    ASSERT_EQ(0, stat(storePath().c_str(), &st));
    EXPECT_LE(static_cast<size_t>(st.st_size), kBound);
    launched = launch(lines);  // the relaunch
    EXPECT_EQ(4242, launched->integerForKey("score", 0));
    EXPECT_EQ(17, launched->integerForKey("coins", 0));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(basalt::test::fileExists(damagedCopy()));
}

// A value set that would take the store written out past the bound (here a
// key of a megabyte) is refused in one line; the store in memory and the
// file on disk stay as they were, and the next launch reads them whole.
TEST_F(UserDefaultTest, ASetThatWouldTakeTheStorePastTheBoundIsRefused)
{
    prefs()->setIntegerForKey("score", 4242);
    const std::vector<unsigned char> before = basalt::test::readBytes(storePath());
    const std::string longKey(kMaxPreferencesFileBytes, 'k');
    for (bool asBool : {false, true}) {
        SCOPED_TRACE(asBool ? "bool" : "integer");
        std::vector<std::string> lines = basalt::test::loggedLines([&] {
            if (asBool) {
                prefs()->setBoolForKey(longKey.c_str(), true);
            } else {
                prefs()->setIntegerForKey(longKey.c_str(), 1);
            }
        });
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos,
                  lines[0].find("refused: written out " + storePath() + " would pass 1048576 bytes"));
        EXPECT_EQ(-1, prefs()->getIntegerForKey(longKey.c_str(), -1));
        EXPECT_EQ(before, basalt::test::readBytes(storePath()));
    }
    prefs()->setIntegerForKey("coins", 17);
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(4242, prefs()->getIntegerForKey("score"));
    EXPECT_EQ(17, prefs()->getIntegerForKey("coins"));
    EXPECT_FALSE(basalt::test::fileExists(damagedCopy()));
}

// A binary store of small integers, one per 32 bytes of the bound (512
// here; 30,000 were needed at the program's 1 MiB), is read, but written
// out it takes some 21 KB: about three hundred values must go as it is
// read, for the store to take at most half the bound. The largest written
// go first (here the three-digit ones), and no more than that asks.
TEST_F(UserDefaultTest, AStoreOfManySmallValuesPastTheBoundKeepsAllThatFit)
{
    const unsigned count = kBound / 32;
    const std::vector<unsigned char> store = basalt::test::storeOfIntegers(count);
    ASSERT_LT(store.size(), kBound);
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), store));
    std::vector<std::string> lines;
    std::unique_ptr<CCPreferencesStoreLinux> launched = launch(lines);
    // Every key is either kept, with its value, in the file written (read
    // here whole: one look-up per key would take long), or refused, and
    // the one line gives the count of those.
    std::vector<bool> kept(count);
    const std::vector<unsigned char> written = basalt::test::readBytes(storePath());
    plist_t read = ccPropertyListFromMemory(reinterpret_cast<const char*>(written.data()), written.size());
    ASSERT_NE(nullptr, read);
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(read, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(read, it, &key, &value);
        if (!value) {
            break;
        }
        const unsigned i = static_cast<unsigned>(std::stoul(key + 1));
        std::free(key);
        ASSERT_LT(i, count);
        EXPECT_FALSE(kept[i]) << i;
        kept[i] = true;
        uint64_t number = 0;
        plist_get_uint_val(value, &number);
        EXPECT_EQ(i, number);
    }
    std::free(it);
    plist_free(read);
    std::vector<std::string> refused;
    for (unsigned i = 0; i < count; ++i) {
        if (!kept[i]) {
            refused.push_back("k" + std::to_string(i));
            refused.back().insert(1, 6 - refused.back().size(), '0');
            EXPECT_GE(i, 100u) << refused.back();
        }
    }
    ASSERT_FALSE(refused.empty());
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos,
              lines[0].find(std::to_string(refused.size()) + " values in " + storePath() + " refused"))
        << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(boundText())) << lines[0];
    EXPECT_EQ(99, launched->integerForKey("k00099", -1));
    EXPECT_EQ(-1, launched->integerForKey(refused[0].c_str(), -1));
    EXPECT_EQ(store, basalt::test::readBytes(refusedCopy()));
    // At most half the bound, and no less than one more value (under 64
    // bytes written) would take.
    EXPECT_LE(written.size(), kBound / 2);
    EXPECT_GT(written.size() + 64, kBound / 2);

    launched = launch(lines);  // the relaunch reads what was kept, whole
    EXPECT_EQ(99, launched->integerForKey("k00099", -1));
    EXPECT_TRUE(lines.empty());
}

// A store of many small values past the bound (the shape of 40,000 keys at
// the program's 1 MiB) was trimmed to just under the bound: from then on
// every setting the app made was refused, one line each, on every launch,
// and the player's progress silently stopped being saved; the read told
// each value it refused in a line of its own, thousands of lines. Trimmed
// to half the bound, the store keeps room for the app's settings, in the
// launch that trimmed it and in the next, and the refusal is one line with
// its count.
TEST_F(UserDefaultTest, AStoreTrimmedAsItIsReadKeepsRoomForNewSettings)
{
    const unsigned count = kBound / 32;
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), basalt::test::storeOfIntegers(count)));
    std::vector<std::string> lines;
    std::unique_ptr<CCPreferencesStoreLinux> launched = launch(lines);
    unsigned kept = 0;
    for (unsigned i = 0; i < count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%05u", i);  // as storeOfIntegers names them
        kept += launched->hasKey(key) ? 1 : 0;
    }
    ASSERT_LT(kept, count);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(std::to_string(count - kept) + " values")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(storePath() + " refused")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(boundText())) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(refusedCopy())) << lines[0];

    // Settings of the app's kind, 40 to 60 bytes each written out.
    const auto setting = [](int n) { return "hasPlayedGameNumber" + std::to_string(n); };
    lines = basalt::test::loggedLines([&] {
        for (int n = 0; n < 20; ++n) {
            EXPECT_TRUE(launched->setInteger(setting(n).c_str(), 1000000 + n)) << n;
        }
    });
    EXPECT_TRUE(lines.empty());
    launched = launch(lines);  // the second launch reads the store whole
    EXPECT_TRUE(lines.empty());
    lines = basalt::test::loggedLines([&] { EXPECT_TRUE(launched->setBool("hasrate100", true)); });
    EXPECT_TRUE(lines.empty());
    launched = launch(lines);
    EXPECT_TRUE(launched->boolForKey("hasrate100", false));
    EXPECT_EQ(1000019, launched->integerForKey(setting(19).c_str(), 0));
}

// A store that is full (filled here by settings, as many as fit) names each
// key it refuses once a launch: after its first refusal the rest went
// unsaid, the player's score among them. The next launch reads it near its
// bound and trims it, and the settings go in.
TEST_F(UserDefaultTest, AFullStoreNamesEachRefusedKeyOnceALaunch)
{
    std::vector<std::string> lines;
    std::unique_ptr<CCPreferencesStoreLinux> launched = launch(lines);
    int n = 0;
    const auto key = [&](size_t length) { return std::string(length, 'k') + std::to_string(n++); };
    // Keys of a kilobyte while they fit, then ever shorter ones.
    basalt::test::loggedLines([&] {
        for (size_t length = 1024; length > 0; length /= 2) {
            for (std::string next = key(length); launched->setInteger(next.c_str(), 1); next = key(length)) {
            }
        }
    });
    const std::string first = key(4), second = key(4);
    lines = basalt::test::loggedLines([&] {
        for (int again = 0; again < 3; ++again) {
            EXPECT_FALSE(launched->setBool(first.c_str(), true));
            EXPECT_FALSE(launched->setInteger(second.c_str(), again));
        }
    });
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("\"" + first + "\" refused")) << lines[0];
    EXPECT_NE(std::string::npos, lines[1].find("\"" + second + "\" refused")) << lines[1];
    for (const std::string& line : lines) {
        EXPECT_NE(std::string::npos, line.find("full")) << line;
        EXPECT_NE(std::string::npos, line.find("would pass " + boundText())) << line;
    }

    launched = launch(lines);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("take more than three quarters of " + boundText())) << lines[0];
    lines = basalt::test::loggedLines([&] {
        EXPECT_TRUE(launched->setBool(first.c_str(), true));
        EXPECT_TRUE(launched->setInteger(second.c_str(), 2));
    });
    EXPECT_TRUE(lines.empty());
}

namespace {

// The app's own keys, as the app declares them.
bool ownKey(const char* key)
{
    return std::strcmp(key, "vorkeshkey") == 0 || std::strcmp(key, "hasrate100") == 0 ||
           std::strcmp(key, "isSharedKey100") == 0 || std::strcmp(key, "onecar_maxlevel") == 0 ||
           std::strncmp(key, "own", 3) == 0;
}

}  // namespace

// The shapes a store may take: the score, the rated flag and the shared flag
// survive two launches of each, each launch's update of the score and its
// new setting of the app's go in, and a launch says at most one line. With
// the other values shorter than the app's, the trim dropped the score and
// flags first; a store full within its bound was never trimmed, and every
// setting was refused.
TEST_F(UserDefaultTest, TheAppsOwnValuesSurviveEveryShapeOfStore)
{
    for (const basalt::test::StoreShapeCase& c : basalt::test::storeShapes()) {
        SCOPED_TRACE(c.name);
        reset();
        const std::vector<unsigned char> bytes = basalt::test::storeOfShape(c.shape, kBound);
        ASSERT_LE(bytes.size(), kBound);
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            std::unique_ptr<CCPreferencesStoreLinux> store;
            const std::vector<std::string> lines = basalt::test::loggedLines([&] {
                store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey));
                EXPECT_TRUE(store->boolForKey("hasrate100", false));
                EXPECT_EQ(1, store->integerForKey("isSharedKey100", 0));
                const int score = store->integerForKey("vorkeshkey", 0);
                EXPECT_EQ(9999 + 10 * (run - 1), score);
                EXPECT_TRUE(store->setInteger("vorkeshkey", score + 10));
                EXPECT_TRUE(store->setInteger(("ownHintCounter" + std::to_string(run)).c_str(), run));
            });
            EXPECT_LE(lines.size(), c.shape == basalt::test::StoreShape::Half || run == 2 ? 0u : 1u);
            // Only past three quarters of the bound does anything go.
            EXPECT_EQ(c.shape == basalt::test::StoreShape::Half,
                      CCPreferencesStoreLinux::asideCopies(storePath()).empty());
            store.reset();
            struct stat st;
            ASSERT_EQ(0, stat(storePath().c_str(), &st));
            EXPECT_LE(static_cast<size_t>(st.st_size), kBound);
        }
        EXPECT_EQ(10019, CCPreferencesStoreLinux(storePath(), kBound, &ownKey).integerForKey("vorkeshkey", 0));
    }
}

// The store keeps to the size its writer writes, whatever kind of value it
// holds. Measured by a model, a value the model undercounted (a 64-bit
// integer past the signed range, 2 characters counted for the writer's 20)
// left a store past three quarters of its bound whole, or past the bound
// itself, and then every setting failed. Each kind: a store written out at
// exactly three quarters of the bound is kept whole; one a byte over is
// trimmed to at most half, by no more than one value too many; the app's
// values and its next setting survive two launches.
TEST_F(UserDefaultTest, TheStoreKeepsToTheSizeItsWriterWrites)
{
    const size_t threeQuarters = kBound - kBound / 4;
    for (const basalt::test::ValueKindCase& kind : basalt::test::valueKinds()) {
        SCOPED_TRACE(kind.name);
        for (size_t target : {threeQuarters, threeQuarters + 1}) {
            SCOPED_TRACE(target);
            reset();
            size_t entry = 0;
            const std::vector<unsigned char> bytes = basalt::test::storeOfKind(kind.make, target, "v%05zu", &entry);
            ASSERT_EQ(target, bytes.size());
            ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
            for (int run = 1; run <= 2; ++run) {
                SCOPED_TRACE(run);
                std::unique_ptr<CCPreferencesStoreLinux> store;
                const std::vector<std::string> lines = basalt::test::loggedLines(
                    [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
                const bool trims = target > threeQuarters && run == 1;
                EXPECT_EQ(trims ? 1u : 0u, lines.size());
                EXPECT_EQ(target > threeQuarters ? 1u : 0u, CCPreferencesStoreLinux::asideCopies(storePath()).size());
                if (trims) {
                    const std::vector<unsigned char> written = basalt::test::readBytes(storePath());
                    EXPECT_LE(written.size(), kBound / 2);
                    // Nothing went that half the bound had room for: the
                    // last value to go (the pad, or one of the kind) took
                    // it under half.
                    EXPECT_GT(written.size() + entry + 64, kBound / 2);
                    EXPECT_EQ(bytes, basalt::test::readBytes(refusedCopy()));
                }
                // Settings of the same length: the store at three
                // quarters stays there.
                EXPECT_EQ(run == 1 ? 9999 : 9990 + run - 1, store->integerForKey("vorkeshkey", 0));
                EXPECT_TRUE(store->boolForKey("hasrate100", false));
                EXPECT_EQ(77, store->integerForKey("onecar_maxlevel", 0));
                EXPECT_TRUE(store->setInteger("vorkeshkey", 9990 + run));
            }
        }
    }
}

// A store of the app's own keys holding the largest unsigned integer, past
// the bound written out though its binary file is not: measured as written
// it is trimmed as it is read, and the app's settings go in. Measured by
// the model it was kept whole; then every setting found nothing it might
// drop, kept the whole store aside once more under a new name and failed:
// the score was never saved, and each launch left two more copies. A copy
// is kept only when something goes, once a launch.
TEST_F(UserDefaultTest, AStorePastTheBoundAsWrittenIsTrimmedAndCopiedAsideOnce)
{
    const std::vector<unsigned char> bytes = basalt::test::storeOfKind(
        [] { return basalt::test::valueFromXml("<integer>18446744073709551615</integer>"); }, kBound + kBound / 128,
        "own%05zu", nullptr, true);
    ASSERT_LT(bytes.size(), kBound);
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        std::unique_ptr<CCPreferencesStoreLinux> store;
        const std::vector<std::string> lines = basalt::test::loggedLines([&] {
            store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey));
            EXPECT_EQ(9999 + run - 1, store->integerForKey("vorkeshkey", 0));
            EXPECT_TRUE(store->setInteger("vorkeshkey", 9999 + run));
            EXPECT_TRUE(store->setBool("hasrate100", true));
        });
        EXPECT_EQ(run == 1 ? 1u : 0u, lines.size());
        EXPECT_EQ(1u, CCPreferencesStoreLinux::asideCopies(storePath()).size());
        store.reset();
        EXPECT_LE(basalt::test::readBytes(storePath()).size(), kBound / 2);
    }
}

// A key a file names twice is one value, the one read, at every launch: a
// binary store naming the score 1234 and then 5 was read as 1234 and
// written with both, so the next launch read 6.
TEST_F(UserDefaultTest, AKeyNamedTwiceIsOneValueAtEveryLaunch)
{
    std::vector<unsigned char> twice = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<unsigned long long> offsets;
    offsets.push_back(twice.size());
    twice.insert(twice.end(), {0xD2, 1, 2, 3, 4});  // {key 1: 3, key 2: 4}
    for (int n = 0; n < 2; ++n) {
        offsets.push_back(twice.size());
        twice.push_back(0x5A);
        const std::string key = "vorkeshkey";
        twice.insert(twice.end(), key.begin(), key.end());
    }
    for (int value : {1234, 5}) {
        offsets.push_back(twice.size());
        twice.push_back(0x11);
        basalt::test::appendBigEndian(twice, static_cast<unsigned>(value), 2);
    }
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), basalt::test::withTrailer(twice, offsets, 2, 1)));
    int expected = 0;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        CCPreferencesStoreLinux store(storePath(), kBound, &ownKey);
        const int score = store.integerForKey("vorkeshkey", 0);
        if (run == 1) {
            expected = score;
            EXPECT_TRUE(score == 1234 || score == 5) << score;
        }
        EXPECT_EQ(expected, score);
        EXPECT_TRUE(store.setInteger("vorkeshkey", score + 1));
        ++expected;
        const std::vector<unsigned char> written = basalt::test::readBytes(storePath());
        const std::string text(written.begin(), written.end());
        EXPECT_EQ(text.find("<key>vorkeshkey</key>"), text.rfind("<key>vorkeshkey</key>")) << text;
    }
}

// A key named more than once is the last value the file names, wherever
// its entries stand and however many keys repeat (a few are taken out where
// they stand, more make the dictionary again): the value read, written, and
// read again at the next launch, with every other key kept.
TEST_F(UserDefaultTest, AKeyNamedAgainIsTheLastValueWhereverItStands)
{
    typedef std::vector<std::pair<std::string, unsigned>> Entries;
    const unsigned kOthers = 40;
    const auto others = [](unsigned from, unsigned to, unsigned base) {
        Entries entries;
        for (unsigned i = from; i < to; ++i) {
            entries.emplace_back("k" + std::to_string(i), base + i);
        }
        return entries;
    };
    const auto joined = [](std::initializer_list<Entries> parts) {
        Entries all;
        for (const Entries& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Entries first = {{"vorkeshkey", 11}, {"vorkeshkey", 12}};
    struct Case
    {
        const char* name;
        Entries entries;
        unsigned score;
        unsigned otherBase;  // what k<i> holds: otherBase + i
    };
    const Case cases[] = {
        {"first", joined({first, others(0, kOthers, 100)}), 12, 100},
        {"middle", joined({others(0, kOthers / 2, 100), first, others(kOthers / 2, kOthers, 100)}), 12, 100},
        {"last", joined({others(0, kOthers, 100), first}), 12, 100},
        {"first and last", joined({{{"vorkeshkey", 11}}, others(0, kOthers, 100), {{"vorkeshkey", 12}}}), 12, 100},
        {"three times",
         joined({{{"vorkeshkey", 11}},
                 others(0, kOthers / 2, 100),
                 {{"vorkeshkey", 12}},
                 others(kOthers / 2, kOthers, 100),
                 {{"vorkeshkey", 13}}}),
         13, 100},
        {"every key twice",
         joined({{{"vorkeshkey", 11}}, others(0, kOthers, 100), {{"vorkeshkey", 12}}, others(0, kOthers, 300)}), 12,
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), basalt::test::storeOfEntries(c.entries)));
        for (unsigned run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            CCPreferencesStoreLinux store(storePath(), kBound, &ownKey);
            EXPECT_EQ(static_cast<int>(c.score + run), store.integerForKey("vorkeshkey", 0));
            for (unsigned i = 0; i < kOthers; ++i) {
                EXPECT_EQ(static_cast<int>(c.otherBase + i), store.integerForKey(("k" + std::to_string(i)).c_str(), 0))
                    << i;
            }
            EXPECT_TRUE(store.setInteger("vorkeshkey", static_cast<int>(c.score + run + 1)));
            const std::string text = fileText(storePath());
            EXPECT_EQ(text.find("<key>vorkeshkey</key>"), text.rfind("<key>vorkeshkey</key>"));
            EXPECT_EQ(text.find("<key>k7</key>"), text.rfind("<key>k7</key>"));
        }
    }
}

// A store file past the bound (synced, restored, grown by another program:
// 80,000 integers, 1.5 MB, at the program's bound) was set aside whole, and
// the score, the flags and the levels started from nothing. Past it by a
// little or by a lot, in either form, the app's own values are kept (the
// score named twice: the last), every other given up, in one line, the file
// as read kept beside the store; the next launch reads the store whole and
// the settings go on. Only past kPreferencesOversizeFactor times the bound
// is the file set aside whole, in one line.
TEST_F(UserDefaultTest, AStorePastTheReadBoundKeepsTheAppsOwnValues)
{
    const size_t readBound = kBound * kPreferencesOversizeFactor;
    // Other keys around the app's own, at the start, amid and at the end,
    // to at least target bytes.
    const auto storeOf = [](bool binary, size_t target) {
        std::vector<std::pair<std::string, unsigned>> entries;
        const auto others = [&](unsigned count) {
            for (unsigned i = 0; i < count; ++i) entries.emplace_back("k" + std::to_string(entries.size()), 7);
        };
        const auto bytesOf = [&] {
            if (binary) return basalt::test::storeOfEntries(entries);
            std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
            for (const auto& entry : entries) {
                xml += "\t<key>" + entry.first + "</key>\n\t<integer>" + std::to_string(entry.second) + "</integer>\n";
            }
            xml += "</dict>\n</plist>\n";
            return std::vector<unsigned char>(xml.begin(), xml.end());
        };
        entries.emplace_back("vorkeshkey", 1);
        others(10);
        entries.emplace_back("hasrate100", 1);
        const size_t each = bytesOf().size() / entries.size() + 1;
        others(static_cast<unsigned>(target / each / 2));
        std::vector<unsigned char> bytes;
        while ((bytes = bytesOf()).size() + 40 < target) others(1 + (target - bytes.size()) / each / 2);
        entries.emplace_back("vorkeshkey", 9999);
        entries.emplace_back("onecar_maxlevel", 77);
        return bytesOf();
    };
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        for (size_t target : {kBound + 1, kBound + kBound / 2, readBound - 256, readBound + 64}) {
            SCOPED_TRACE(target);
            reset();
            const std::vector<unsigned char> bytes = storeOf(binary, target);
            ASSERT_GT(bytes.size(), kBound);
            const bool within = bytes.size() <= readBound;
            ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
            std::unique_ptr<CCPreferencesStoreLinux> store;
            std::vector<std::string> lines = basalt::test::loggedLines(
                [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::string::npos,
                      lines[0].find(within ? "past the " + boundText() : "larger than " + std::to_string(readBound)))
                << lines[0];
            EXPECT_EQ(bytes, basalt::test::readBytes(within ? refusedCopy() : damagedCopy()));
            EXPECT_EQ(within ? 9999 : 0, store->integerForKey("vorkeshkey", 0));
            EXPECT_EQ(within, store->boolForKey("hasrate100", false));
            EXPECT_EQ(within ? 77 : 0, store->integerForKey("onecar_maxlevel", 0));
            EXPECT_FALSE(store->hasKey("k5"));
            EXPECT_TRUE(store->setInteger("vorkeshkey", 10000));
            lines = basalt::test::loggedLines(
                [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(10000, store->integerForKey("vorkeshkey", 0));
            EXPECT_EQ(within ? 77 : 0, store->integerForKey("onecar_maxlevel", 0));
            EXPECT_LE(basalt::test::readBytes(storePath()).size(), kBound);
        }
    }
}

namespace {

// A store's own part in XML (entries, or with whole set the document) and
// in binary form (entries and the objects they refer to); filler adds an
// entry of another key holding a string of that many bytes.
struct ReadingCase
{
    const char* what;
    std::string xml;
    bool whole;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> binary;
    std::vector<std::vector<unsigned char>> extra;
};

std::vector<unsigned char> readingFile(const ReadingCase& c, size_t filler)
{
    if (!c.binary.empty()) {
        auto entries = c.binary;
        if (filler) entries.emplace_back("filler", basalt::test::stringObject(std::string(filler, 'f'), false));
        // The objects referred to follow the entries: their indices move
        // with the filler's entry.
        std::vector<std::pair<std::string, std::vector<unsigned char>>> moved;
        for (auto& entry : entries) {
            if (!entry.second.empty() && (entry.second[0] >> 4) == 0xA && filler) {
                std::vector<unsigned long long> items;
                for (size_t at = 1; at + 4 <= entry.second.size(); at += 4) {
                    unsigned long long item = 0;
                    for (size_t b = 0; b < 4; ++b) item = item << 8 | entry.second[at + b];
                    items.push_back(item + 2);
                }
                entry.second = basalt::test::arrayObject(items);
            }
        }
        return basalt::test::binaryDictOf(entries, c.extra);
    }
    const std::string fill = filler ? "<key>filler</key><string>" + std::string(filler, 'f') + "</string>\n"
                                    : std::string();
    std::string text = c.whole ? c.xml
                               : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                                     c.xml + "</dict>\n</plist>\n";
    const size_t at = text.rfind("</dict>");
    text.insert(at, fill);
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::vector<unsigned char> dataObject(const std::string& bytes)
{
    std::vector<unsigned char> object;
    basalt::test::appendMarker(object, 0x4, bytes.size());
    object.insert(object.end(), bytes.begin(), bytes.end());
    return object;
}

}  // namespace

// A store file past the bound was read by a scan of its own beside the
// whole parse, and the two disagreed: the score and the app's values the
// parse reads were lost (a value nested 97 to 256 deep, a root dictionary
// with no <plist>, a comment inside an own key, a UTF-16 string, data or a
// date under an own key in the binary form), and shapes the parse reads in
// milliseconds took minutes. Every store is read by the one bounded parse:
// past the bound, the app's own values read exactly as the same file within
// the bound reads them, every other given up in one line.
TEST_F(UserDefaultTest, AStorePastTheBoundReadsAsAStoreWithinIt)
{
    std::string deep;
    // As deep as tinyxml2 reads in a store: <plist>, the dictionary, the
    // arrays and the integer's text within 100 levels.
    for (int n = 0; n < 95; ++n) deep += "<array>";
    deep += "<integer>5</integer>";
    for (int n = 0; n < 95; ++n) deep += "</array>";
    const std::string score = "<key>vorkeshkey</key><integer>9999</integer>\n";
    std::vector<unsigned char> date = {0x33};
    basalt::test::appendBigEndian(date, 0x41C2CBBF00000000ULL, 8);
    std::vector<unsigned char> real = {0x23};
    basalt::test::appendBigEndian(real, 0x4004000000000000ULL, 8);  // 2.5
    const std::vector<ReadingCase> cases = {
        {"nested 96 deep", score + "<key>ownDeep</key>" + deep + "\n", false, {}, {}},
        {"no <plist> around the dictionary", "<dict>" + score + "<key>hasrate100</key><true/></dict>", true, {}, {}},
        {"a comment inside an own key",
         "<key>vorkesh<!-- c -->key</key><integer>9999</integer><key>hasrate100</key><true/>\n",
         false,
         {},
         {}},
        {"an own value the parser reads its own way",
         score + "<key>onecar_maxlevel</key><integer> 0x0c\n</integer>\n",
         false,
         {},
         {}},
        {"every kind of value",
         score + "<key>ownTrue</key><true/><key>ownFalse</key><false/><key>ownSmall</key><integer>77</integer>"
                 "<key>ownNegative</key><integer>-5</integer><key>ownHuge</key><integer>18446744073709551615</integer>"
                 "<key>ownReal</key><real>2.5</real><key>ownText</key><string>12 &amp; b &lt; c</string>"
                 "<key>ownDate</key><date>2014-05-01T10:00:00Z</date><key>ownData</key><data>AAEC</data>"
                 "<key>ownList</key><array><integer>3</integer></array><key>ownDict</key><dict/>\n",
         false,
         {},
         {}},
        {"a key named again",
         "<key>vorkeshkey</key><integer>1</integer><key>k</key><integer>2</integer>" + score +
             "<key>onecar_maxlevel</key><integer>3</integer><key>onecar_maxlevel</key><integer>77</integer>\n",
         false,
         {},
         {}},
        {"binary: UTF-16, data, a date, a real, an array",
         "",
         false,
         {{"vorkeshkey", basalt::test::integerObject(1)},
          {"ownUtf16", basalt::test::stringObject("34", true)},
          {"ownData", dataObject("xyz")},
          {"ownDate", date},
          {"ownReal", real},
          {"ownList", basalt::test::arrayObject({15})},
          {"vorkeshkey", basalt::test::integerObject(9999)}},
         {basalt::test::integerObject(3)}},
    };
    const char* const probes[] = {"vorkeshkey", "hasrate100",  "onecar_maxlevel", "ownDeep",  "ownTrue", "ownFalse",
                                  "ownSmall",   "ownNegative", "ownHuge",         "ownReal",  "ownText", "ownDate",
                                  "ownData",    "ownList",     "ownDict",         "ownUtf16", "k",       "filler"};
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Within the bound, then past it.
        std::vector<std::string> within;
        for (size_t filler : {size_t(0), kBound}) {
            SCOPED_TRACE(filler);
            reset();
            const std::vector<unsigned char> bytes = readingFile(c, filler);
            ASSERT_EQ(filler != 0, bytes.size() > kBound) << bytes.size();
            ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
            std::unique_ptr<CCPreferencesStoreLinux> store;
            const std::vector<std::string> lines = basalt::test::loggedLines(
                [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
            std::vector<std::string> read;
            for (const char* key : probes) {
                read.push_back(std::string(key) + (store->hasKey(key) ? " there, " : " none, ") +
                               std::to_string(store->integerForKey(key, -1)) + ", " +
                               (store->boolForKey(key, false) ? "true" : "false"));
            }
            if (!filler) {
                within = read;
                EXPECT_TRUE(lines.empty()) << lines[0];
                EXPECT_TRUE(store->hasKey("vorkeshkey"));
                continue;
            }
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::string::npos, lines[0].find("past the " + boundText())) << lines[0];
            EXPECT_EQ(bytes, basalt::test::readBytes(refusedCopy()));
            for (size_t n = 0; n < read.size(); ++n) {
                if (ownKey(probes[n])) {
                    EXPECT_EQ(within[n], read[n]);
                }
            }
            EXPECT_FALSE(store->hasKey("filler"));
            EXPECT_FALSE(store->hasKey("k"));
        }
    }
}

// A binary store from a writer that keeps one object for equal values:
// 100,000 keys sharing one 1,000-byte string beside the score (2 MB at the
// program's bound) expands past the parse's bound, and the store was set
// aside whole as damaged, the score starting again from nothing. Past the
// bound, or within it (a string of 64 KiB under 1,100 keys, 82 KB, read at
// a bound above that), the app's own values are kept and the others given
// up, in one line naming the file, the file as read kept beside the store;
// the score set then is read back by the next launch.
TEST_F(UserDefaultTest, AStoreWhoseOtherValuesShareOneStringKeepsTheAppsOwn)
{
    const struct
    {
        const char* what;
        unsigned keys;
        size_t length;
        size_t bound;
        const char* says;
    } cases[] = {
        {"2 MB past the program's bound", 100000, 1000, kMaxPreferencesFileBytes, "past the"},
        {"82 KB past a bound of 32 KiB", 1100, 65536, 32768, "past the"},
        {"82 KB within a bound of 128 KiB", 1100, 65536, 131072, "could not be read whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const std::vector<unsigned char> bytes = basalt::test::storeSharingOneString(c.keys, c.length, 4321);
        ASSERT_LE(bytes.size(), c.bound * kPreferencesOversizeFactor);
        ASSERT_EQ(std::string(c.says) == "past the", bytes.size() > c.bound) << bytes.size();
        // Read whole, it is refused.
        plist_t whole = ccPropertyListFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        EXPECT_EQ(nullptr, whole);
        plist_free(whole);
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
        std::unique_ptr<CCPreferencesStoreLinux> store;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), c.bound, &ownKey)); });
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(c.says)) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find(storePath())) << lines[0];
        EXPECT_EQ(4321, store->integerForKey("vorkeshkey", 0));
        EXPECT_FALSE(store->hasKey("k0"));
        EXPECT_FALSE(basalt::test::fileExists(damagedCopy()));
        EXPECT_EQ(bytes, basalt::test::readBytes(refusedCopy()));
        EXPECT_TRUE(store->setInteger("vorkeshkey", 4322));
        // The next launch, on the same home.
        lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), c.bound, &ownKey)); });
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_EQ(4322, store->integerForKey("vorkeshkey", 0));
    }
}

namespace {

// ownKey, counting what it is asked.
size_t s_ownKeyQuestions = 0;
bool countedOwnKey(const char* key)
{
    ++s_ownKeyQuestions;
    return ownKey(key);
}

// A store in XML form: the score, then `entries` entries of one key, each
// holding 1 but the last, which holds last.
std::vector<unsigned char> xmlStoreNamingOneKey(size_t entries, const std::string& key, unsigned score, unsigned last)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>vorkeshkey</key>\n\t<integer>" +
                      std::to_string(score) + "</integer>\n";
    for (size_t n = 0; n < entries; ++n) {
        xml += "\t<key>" + key + "</key>\n\t<integer>" + (n + 1 < entries ? "1" : std::to_string(last)) +
               "</integer>\n";
    }
    xml += "</dict>\n</plist>\n";
    return std::vector<unsigned char>(xml.begin(), xml.end());
}

}  // namespace

// A store whose root names one key for every entry (a binary root may name
// one key object of half a megabyte for 262,000 entries, 1 MB) was read by
// asking the app's key test about the key once per entry: minutes at launch
// before the window, within the bound (the file read again for the app's
// values) and past it. Each key object is asked about once: in binary form
// the test is asked a few times whatever the entries, in XML form at most twice per
// entry (each names its key's text in the file); and the score is kept and
// read back at the next launch. Named for every entry, the score's own key
// gives its last value, where all of them were built and the file was set
// aside, the score lost.
TEST_F(UserDefaultTest, AStoreNamingOneKeyForEveryEntryKeepsTheScore)
{
    using basalt::test::storeNamingOneKey;
    const size_t mib = kMaxPreferencesFileBytes;
    const std::string accented = [] {
        std::string text;
        for (int n = 0; n < 500; ++n) text += "\xC3\xA9";
        return text;
    }();
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
        size_t bound;
        size_t questions;  // at most
        int score;
        bool othersKept;
    } cases[] = {
        {"binary, UTF-16 key of 262,000 units, within the bound",
         storeNamingOneKey(262000, std::string(262000, 'k'), true, 1235, 9), mib, 16, 1235, false},
        {"binary, 8-bit key of 516,000 bytes, within the bound",
         storeNamingOneKey(262000, std::string(516000, 'k'), false, 1235, 9), mib, 16, 1235, false},
        {"binary, UTF-16 key of 262,000 units, past the bound",
         storeNamingOneKey(262000, std::string(262000, 'k'), true, 1235, 9), mib / 4, 16, 1235, false},
        {"binary, 8-bit key of 516,000 bytes, past the bound",
         storeNamingOneKey(262000, std::string(516000, 'k'), false, 1235, 9), mib / 4, 16, 1235, false},
        {"binary, the score's key for 262,000 entries, within the bound",
         storeNamingOneKey(262000, "vorkeshkey", false, 1, 1235), mib, 16, 1235, false},
        {"binary, the score's key for 262,000 entries, past the bound",
         storeNamingOneKey(262000, "vorkeshkey", true, 1, 1235), mib / 8, 16, 1235, false},
        {"XML, a key of 1,000 bytes, within the bound", xmlStoreNamingOneKey(1000, std::string(1000, 'k'), 1235, 9),
         mib, 16, 1235, true},
        {"XML, a key of 500 two-byte characters, past the bound", xmlStoreNamingOneKey(1000, accented, 1235, 9),
         mib / 4, 1000 + 16, 1235, false},
        // Past the bound the XML text's unkept entries are cut before the
        // parse, each key asked once by the cut; those kept are asked once
        // more as they are mapped.
        {"XML, the score's key for 20,000 entries, past the bound", xmlStoreNamingOneKey(20000, "vorkeshkey", 1, 1235),
         mib / 4, 2 * 20000 + 16, 1235, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_LE(c.bytes.size(), c.bound * kPreferencesOversizeFactor);
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), c.bytes));
        s_ownKeyQuestions = 0;
        std::unique_ptr<CCPreferencesStoreLinux> store;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), c.bound, &countedOwnKey)); });
        EXPECT_LE(s_ownKeyQuestions, c.questions);
        EXPECT_LE(lines.size(), 1u);
        EXPECT_FALSE(basalt::test::fileExists(damagedCopy()));
        EXPECT_EQ(c.score, store->integerForKey("vorkeshkey", 0));
        const std::string shared = c.what[0] == 'X' ? (c.bound == mib ? std::string(1000, 'k') : accented) : "";
        EXPECT_EQ(c.othersKept, !shared.empty() && store->integerForKey(shared.c_str(), 0) == 9);
        EXPECT_TRUE(store->setInteger("vorkeshkey", c.score + 1));
        // The next launch, on the same home.
        s_ownKeyQuestions = 0;
        lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), c.bound, &countedOwnKey)); });
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_LE(s_ownKeyQuestions, 16u);
        EXPECT_EQ(c.score + 1, store->integerForKey("vorkeshkey", 0));
    }
}

// A binary store within the bound damaged under another key (a reference
// to no object, a cycle) was set aside whole, the score with it: read again
// for the app's own values, it keeps them, in one line, the file as read
// kept beside the store, and the next launch reads the score set then. One
// holding none of the app's keys is set aside whole as damaged, as before.
TEST_F(UserDefaultTest, ABinaryStoreDamagedUnderAnotherKeyKeepsTheAppsOwn)
{
    using basalt::test::arrayObject;
    using basalt::test::dictObject;
    using basalt::test::integerObject;
    using basalt::test::stringObject;
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool scoreKept;
    } cases[] = {
        {"a reference to no object",
         basalt::test::binaryOfObjects({dictObject({{1, 2}, {3, 99}}), stringObject("vorkeshkey", false),
                                        integerObject(55), stringObject("k", false)}),
         true},
        {"a cycle",
         basalt::test::binaryOfObjects({dictObject({{3, 4}, {1, 2}}), stringObject("vorkeshkey", false),
                                        integerObject(55), stringObject("k", false), arrayObject({4})}),
         true},
        {"none of the app's keys", basalt::test::binaryOfObjects({dictObject({{1, 99}}), stringObject("k", false)}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), c.bytes));
        std::unique_ptr<CCPreferencesStoreLinux> store;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(c.scoreKept ? "could not be read whole" : "could not be read"))
            << lines[0];
        EXPECT_EQ(c.scoreKept ? 55 : 0, store->integerForKey("vorkeshkey", 0));
        EXPECT_FALSE(store->hasKey("k"));
        EXPECT_EQ(c.bytes, basalt::test::readBytes(c.scoreKept ? refusedCopy() : damagedCopy()));
        EXPECT_EQ(!c.scoreKept, basalt::test::fileExists(damagedCopy()));
        EXPECT_TRUE(store->setInteger("vorkeshkey", 56));
        lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_EQ(56, store->integerForKey("vorkeshkey", 0));
    }
}

// An XML store refused whole was set aside with the score, where a binary
// one is read again for the app's own values: another value not
// well-formed, and past the element count (132,000 booleans, 3.9 MB,
// within a bound that large or past the program's bound, where the read
// for the app's keys counted the whole text too). Read for the app's keys,
// the others' entries are cut before tinyxml2 sees them: the score is kept
// at the first launch in one line, the file as read kept beside the store,
// and the next launch reads the score set then. One holding none of the
// app's keys is set aside whole as before.
//
// A value nested past tinyxml2's depth (99 arrays in the root dictionary
// and more) is one the reader cannot map: dropped alone with its line,
// the app's own as another's, however its key is spelled, in the whole
// read and, past the bound, in the read for the app's keys; the rest of
// the store is kept, the file as read kept beside it once.
TEST_F(UserDefaultTest, AnXmlStoreRefusedWholeKeepsTheAppsOwnValues)
{
    using basalt::test::repeated;
    const auto nested = [](int levels) {
        return repeated("<array>", levels) + "<true/>" + repeated("</array>", levels);
    };
    const std::string deep = nested(150);
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
                             "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
                             "version=\"1.0\">\n<dict>\n";
    const std::string tail = "</dict>\n</plist>\n";
    const std::string score = "\t<key>vorkeshkey</key>\n\t<integer>1235</integer>\n";
    // As plistlib writes a store of booleans.
    const auto booleans = [](size_t count) {
        std::string entries;
        char key[24];
        for (size_t i = 0; i < count; ++i) {
            std::snprintf(key, sizeof key, "b%06zu", i);
            entries += std::string("\t<key>") + key + "</key>\n\t<" + (i % 2 ? "false" : "true") + "/>\n";
        }
        return entries;
    };
    const std::string many = booleans(132000);
    const std::string some = booleans(500);  // 20 KB: past the tests' bound
    const size_t large = size_t(4) << 20;
    const struct
    {
        const char* what;
        std::string text;
        size_t bound;
        const char* says;  // in the first launch's line; "" for a store set aside whole
        int score;         // the score kept
        bool whole;        // read whole, the deep values dropped alone
    } cases[] = {
        {"another value not well-formed",
         head + "\t<key>other</key>\n\t<array><?x?><string>a</string></array>\n" + score + tail, kBound,
         "could not be read whole (XML form: not well-formed", 1235, false},
        // An end tag naming another element leaves unsure where the other
        // value ends: the score is given up, never read from inside it.
        {"another value whose end tag closes nothing",
         "<?xml version=\"1.0\"?>\n<dict>\n\t<key>junk</key><dict></a><key>vorkeshkey</key><integer>7</integer>"
         "</dict>\n" +
             score + "</dict>\n",
         kBound, "", 0, false},
        {"another value's tags that do not match",
         head + "\t<key>other</key>\n\t<array><string>a</strin></array>\n" + score + tail, kBound, "", 0, false},
        // "</key/>" where another's value is due is the next key, and the
        // others after it are cut as before.
        {"an empty end tag after another's key, past the element count and the program's bound",
         head + "\t<key>other</key></key/><true/>\n" + score + many + tail, kMaxPreferencesFileBytes, "past the", 1235,
         false},
        {"past the element count, within a bound that large", head + many + score + tail, large,
         "could not be read whole (XML form: more than 262144 elements)", 1235, false},
        {"past the element count and the program's bound", head + score + many + tail, kMaxPreferencesFileBytes,
         "past the", 1235, false},
        {"none of the app's keys", head + "\t<key>other</key>\n\t<array><x></y></array>\n" + tail, kBound, "", 0,
         false},
        // Nested past tinyxml2's depth, dropped alone.
        {"another value nested 150 deep", head + "\t<key>other</key>\n\t" + deep + "\n" + score + tail, kBound,
         "1 value dropped: line 6, \"other\": <array> holding elements nested deeper than the 98 levels", 1235, true},
        {"another value nested 150 deep after the score", head + score + "\t<key>other</key>" + deep + "\n" + tail,
         kBound, "1 value dropped: line 7, \"other\"", 1235, true},
        {"another value 99 deep", head + "\t<key>other</key>\n\t" + nested(97) + "\n" + score + tail, kBound,
         "1 value dropped: line 6, \"other\"", 1235, true},
        {"the app's own value 150 deep", head + "\t<key>ownnum</key>\n" + deep + "\n" + score + tail, kBound,
         "1 value dropped: line 6, \"ownnum\"", 1235, true},
        {"the app's own value 99 deep, after the score", head + score + "\t<key>ownnum</key>" + nested(97) + tail,
         kBound, "1 value dropped: line 7, \"ownnum\"", 1235, true},
        {"the score itself nested too deep", head + "\t<key>vorkeshkey</key>\n" + deep + "\n" + tail, kBound,
         "1 value dropped: line 6, \"vorkeshkey\"", 0, true},
        {"the app's own value 150 deep past the bound",
         head + some + "\t<key>ownnum</key>\n" + deep + "\n" + score + tail, kBound,
         "1 value dropped: line 1006, \"ownnum\"", 1235, true},
        {"the app's own value 99 deep past the bound", head + score + "\t<key>ownnum</key>" + nested(97) + some + tail,
         kBound, "1 value dropped: line 7, \"ownnum\"", 1235, true},
        {"another value 150 deep past the bound", head + score + "\t<key>other</key>" + deep + some + tail, kBound,
         "past the", 1235, true},
        // Keys holding markup are read by tinyxml2 itself: the values are
        // dropped all the same.
        {"keys spelled with comments, CDATA and references",
         head + "\t<key>oth<!-- vorkeshkey -->er</key>\n\t" + deep + "\n<key><![CDATA[vorkeshkey]]>x</key>" + deep +
             "\n<key>vorkesh&#107;<!-- x -->ey</key>\n\t<integer>1235</integer>\n" + tail,
         kBound, "2 values dropped, the first line 6, \"other\"", 1235, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const std::vector<unsigned char> bytes(c.text.begin(), c.text.end());
        ASSERT_LE(bytes.size(), c.bound * kPreferencesOversizeFactor);
        const bool pastTheBound = bytes.size() > c.bound;
        ASSERT_EQ(std::string(c.what).find("past the bound") != std::string::npos || std::string(c.says) == "past the",
                  pastTheBound)
            << bytes.size();
        // Read whole, it is refused, or read with the deep values dropped.
        CCPropertyListDrops drops;
        plist_t whole = ccPropertyListFromMemory(c.text.data(), c.text.size(), nullptr, nullptr, &drops);
        EXPECT_EQ(c.whole, whole != nullptr);
        if (whole) {
            EXPECT_EQ(std::string(c.says).find("2 values") != std::string::npos ? 2u : 1u, drops.count);
            EXPECT_EQ(nullptr, plist_dict_get_item(whole, drops.first.at(0).path.c_str()));
        }
        plist_free(whole);
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
        const bool kept = *c.says != '\0';
        std::unique_ptr<CCPreferencesStoreLinux> store;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), c.bound, &ownKey)); });
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(std::string::npos, lines[0].find(kept ? c.says : "could not be read (XML form: ")) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find(storePath())) << lines[0];
        // Past the bound, the line giving up the others' values follows.
        EXPECT_EQ(pastTheBound && std::string(c.says) != "past the" ? 2u : 1u, lines.size()) << lines.back();
        EXPECT_EQ(c.score, store->integerForKey("vorkeshkey", 0));
        EXPECT_FALSE(store->hasKey("other"));
        EXPECT_FALSE(store->hasKey("ownnum"));
        EXPECT_FALSE(store->hasKey("b000000"));
        EXPECT_EQ(bytes, basalt::test::readBytes(kept ? refusedCopy() : damagedCopy()));
        EXPECT_EQ(!kept, basalt::test::fileExists(damagedCopy()));
        EXPECT_TRUE(store->setInteger("vorkeshkey", 1236));
        // The next launch, on the same home.
        lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), c.bound, &ownKey)); });
        EXPECT_TRUE(lines.empty()) << lines[0];
        EXPECT_EQ(1236, store->integerForKey("vorkeshkey", 0));
    }
}

// Settings of the app's own keys that would take a store past its bound (a
// store read at half of it, then filled in one launch) drop the others'
// values, largest first, until it takes half the bound, in one line naming
// the largest and the copy of the store as it was; only when the app's own
// values fill the store is one of them refused. A setting of another key is
// refused as before.
TEST_F(UserDefaultTest, AnOwnSettingMakesRoomByDroppingOtherValues)
{
    const std::vector<unsigned char> bytes = basalt::test::storeOfShape(basalt::test::StoreShape::Half, kBound);
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
    std::vector<std::string> lines;
    std::unique_ptr<CCPreferencesStoreLinux> store;
    lines = basalt::test::loggedLines([&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
    EXPECT_TRUE(lines.empty());
    // Other settings of some 150 bytes each take a quarter of the bound
    // more; then the app's own, of some 250, take another half.
    const std::string longPart(100, 'x');
    for (int n = 0; n < static_cast<int>(kBound / 4 / 150); ++n) {
        EXPECT_TRUE(store->setInteger(("other" + longPart + std::to_string(n)).c_str(), n)) << n;
    }
    std::vector<unsigned char> before;
    std::vector<unsigned char> kept;
    size_t trimmedSize = 0;
    int n = 0;
    lines = basalt::test::loggedLines([&] {
        for (; n < static_cast<int>(kBound / 2 / 250); ++n) {
            if (kept.empty()) before = basalt::test::readBytes(storePath());
            EXPECT_TRUE(store->setInteger(("own" + longPart + longPart + std::to_string(n)).c_str(), n)) << n;
            if (kept.empty()) {
                kept = basalt::test::readBytes(refusedCopy());
                trimmedSize = kept.empty() ? 0 : basalt::test::readBytes(storePath()).size();
            }
        }
    });
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("\"other" + longPart.substr(0, 59) + "\"... the largest")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(refusedCopy())) << lines[0];
    EXPECT_EQ(before, kept);
    EXPECT_EQ(9999, store->integerForKey("vorkeshkey", 0));
    EXPECT_TRUE(store->boolForKey("hasrate100", false));
    EXPECT_FALSE(store->hasKey(("other" + longPart + "0").c_str()));
    // The others went only as far as the room asked: half the bound, and
    // no more than one more value (under 64 bytes written) would take.
    EXPECT_TRUE(store->hasKey("k00189"));
    EXPECT_LE(trimmedSize, kBound / 2);
    EXPECT_GT(trimmedSize + 64, kBound / 2);

    // Own values filling the store: every other goes, then one of them is
    // refused, named once.
    lines = basalt::test::loggedLines([&] {
        for (;; ++n) {
            const std::string key = "own" + longPart + longPart + std::to_string(n);
            if (!store->setInteger(key.c_str(), n)) {
                EXPECT_FALSE(store->setInteger(key.c_str(), n));
                break;
            }
        }
    });
    EXPECT_FALSE(store->hasKey("k00189"));
    EXPECT_EQ(9999, store->integerForKey("vorkeshkey", 0));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find("\"own" + longPart.substr(0, 61) + "\"... refused")) << lines.back();
    EXPECT_EQ(1, std::count_if(
                     lines.begin(), lines.end(),
                     [](const std::string& line) { return line.find("preferences: setting") != std::string::npos; }))
        << lines.size();
}

// Folders at every name a copy could take: the store cannot keep the file as
// read beside it, and it is trimmed all the same, saying so in its line.
// Kept whole, it refused every setting, the score with it, at every launch.
// The folders stay as they were.
TEST_F(UserDefaultTest, AStoreWhoseCopyNamesAreAllHeldStillSaves)
{
    const std::vector<unsigned char> store = basalt::test::storeWithSharedString(3, 6, 100, 4242);
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), store));
    for (int n = 0; n < CCPreferencesStoreLinux::kMaxAsideCopies; ++n) {
        ASSERT_EQ(0, mkdir(refusedCopy(n).c_str(), 0755));
    }
    std::vector<std::string> lines;
    std::unique_ptr<CCPreferencesStoreLinux> launched = launch(lines);
    EXPECT_EQ(4242, launched->integerForKey("score", 0));
    EXPECT_FALSE(launched->hasKey("big"));
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("\"big\" in " + storePath() + " refused")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("not kept aside")) << lines[0];

    lines = basalt::test::loggedLines([&] { EXPECT_TRUE(launched->setInteger("coins", 17)); });
    EXPECT_TRUE(lines.empty());
    launched = launch(lines);  // the relaunch
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(4242, launched->integerForKey("score", 0));
    EXPECT_EQ(17, launched->integerForKey("coins", 0));
    for (int n = 0; n < CCPreferencesStoreLinux::kMaxAsideCopies; ++n) {
        struct stat info;
        EXPECT_TRUE(stat(refusedCopy(n).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) << n;
    }
}

namespace {

// The two ways a store is set aside: a file that cannot be read (renamed
// whole) and one read past the bound (copied, then trimmed).
struct AsideCase
{
    CCPreferencesStoreLinux::Aside kind;
    std::vector<unsigned char> store;
    const char* name;
};

std::vector<AsideCase> asideCases()
{
    const std::string damaged = "damaged";
    return {
        {CCPreferencesStoreLinux::Aside::Damaged, std::vector<unsigned char>(damaged.begin(), damaged.end()),
         "damaged"},
        {CCPreferencesStoreLinux::Aside::Refused, basalt::test::storeWithSharedString(3, 6, 100, 4242), "refused"},
    };
}

}  // namespace

// The copies set aside are bounded by dropping the oldest, never by refusing
// to save. With every name taken the store refused its copy: a damaged file
// stayed, every change kept in memory only, and a store past the bound was
// kept whole, every change refused, the score with it, at every launch
// after. Whatever number of copies is already there, around the cap and
// past it (names an earlier tree took), a launch sets the store aside, the
// change after it is saved and read back by the next launch, and the copies
// kept are the newest, in the order they were taken; names past the cap are
// left as they are.
TEST_F(UserDefaultTest, CopiesAsideStayBoundedByDroppingTheOldest)
{
    const int cap = CCPreferencesStoreLinux::kMaxAsideCopies;
    for (const AsideCase& c : asideCases()) {
        SCOPED_TRACE(c.name);
        const auto copy = [&](int n) { return CCPreferencesStoreLinux::asideName(storePath(), c.kind, n); };
        for (int there : {0, 1, cap - 1, cap, cap + 2}) {
            SCOPED_TRACE(there);
            reset();
            for (int n = 0; n < there; ++n) {
                ASSERT_TRUE(basalt::test::writeText(copy(n), "copy " + std::to_string(n)));
            }
            ASSERT_TRUE(basalt::test::writeBytes(storePath(), c.store));
            std::vector<std::string> lines;
            std::unique_ptr<CCPreferencesStoreLinux> launched = launch(lines);
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(there >= cap, lines[0].find("(the oldest copy, " + copy(0) + ", dropped)") != std::string::npos)
                << lines[0];
            lines = basalt::test::loggedLines([&] { EXPECT_TRUE(launched->setInteger("coins", 17)); });
            EXPECT_TRUE(lines.empty());
            launched = launch(lines);  // the relaunch
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(17, launched->integerForKey("coins", 0));
            if (c.kind == CCPreferencesStoreLinux::Aside::Refused) {
                EXPECT_EQ(4242, launched->integerForKey("score", 0));
            }
            // The newest copy is the store as it came; before it, the ones
            // kept, oldest first.
            const int newest = std::min(there, cap - 1);
            EXPECT_EQ(c.store, basalt::test::readBytes(copy(newest)));
            for (int n = 0; n < newest; ++n) {
                EXPECT_EQ("copy " + std::to_string(n + (there >= cap ? 1 : 0)), fileText(copy(n)));
            }
            EXPECT_EQ(static_cast<size_t>(newest + 1), CCPreferencesStoreLinux::asideCopies(storePath()).size());
            for (int n = cap; n < there; ++n) {
                EXPECT_EQ("copy " + std::to_string(n), fileText(copy(n)));
                basalt::test::removeTree(copy(n));
            }
        }
    }
}

namespace {

// What may stand at a copy's name that the store did not put there.
enum class Obstacle {
    None,
    Folder,
    LinkOutside,  // a link to a file outside the home
    Dangling,     // a link to nothing
    Fifo,
    Unreadable,  // a file no one may read
};

}  // namespace

// A store set aside arriving again at launch after launch (a sync, a
// restore puts it back each time) is set aside each time, and each launch's
// setting is saved: past the cap too, where the ninth arrival kept every
// change in memory only, or refused it. The copies stay at the cap. Whatever
// stands at one of the names, the first, one amid or the last (a folder, a
// link, a FIFO, an unreadable file), the store saves at every launch: a
// folder moved down a name at every rotation, and once at the first name
// every copy of its kind stopped, a damaged store staying and nothing saved
// again. What is no copy stays where it stood, and what a link points to
// outside is left as it was.
TEST_F(UserDefaultTest, AStoreSetAsideAtEveryLaunchStillSaves)
{
    const int cap = CCPreferencesStoreLinux::kMaxAsideCopies;
    basalt::test::TempDir outside;
    const std::string target = outside.file("elsewhere");
    for (const AsideCase& c : asideCases()) {
        SCOPED_TRACE(c.name);
        for (Obstacle obstacle : {Obstacle::None, Obstacle::Folder, Obstacle::LinkOutside, Obstacle::Dangling,
                                  Obstacle::Fifo, Obstacle::Unreadable}) {
            for (int at : {0, cap / 2, cap - 1}) {
                if (obstacle == Obstacle::None && at != 0) continue;
                SCOPED_TRACE(static_cast<int>(obstacle));
                SCOPED_TRACE(at);
                reset();
                ASSERT_TRUE(basalt::test::writeText(target, "not the store's"));
                const std::string name = CCPreferencesStoreLinux::asideName(storePath(), c.kind, at);
                switch (obstacle) {
                case Obstacle::None: break;
                case Obstacle::Folder: ASSERT_EQ(0, mkdir(name.c_str(), 0755)); break;
                case Obstacle::LinkOutside: ASSERT_EQ(0, symlink(target.c_str(), name.c_str())); break;
                case Obstacle::Dangling: ASSERT_EQ(0, symlink((target + ".none").c_str(), name.c_str())); break;
                case Obstacle::Fifo: ASSERT_EQ(0, mkfifo(name.c_str(), 0644)); break;
                case Obstacle::Unreadable:
                    ASSERT_TRUE(basalt::test::writeText(name, "unreadable"));
                    ASSERT_EQ(0, chmod(name.c_str(), 0));
                    break;
                }
                const bool stays = obstacle != Obstacle::None && obstacle != Obstacle::Unreadable;
                for (int arrival = 1; arrival <= cap + 2; ++arrival) {
                    SCOPED_TRACE(arrival);
                    ASSERT_TRUE(basalt::test::writeBytes(storePath(), c.store));
                    std::vector<std::string> lines;
                    std::unique_ptr<CCPreferencesStoreLinux> launched = launch(lines);
                    EXPECT_EQ(1u, lines.size());
                    EXPECT_TRUE(launched->setInteger("coins", arrival));
                    launched = launch(lines);
                    EXPECT_TRUE(lines.empty());
                    EXPECT_EQ(arrival, launched->integerForKey("coins", 0));
                    if (c.kind == CCPreferencesStoreLinux::Aside::Refused) {
                        EXPECT_EQ(4242, launched->integerForKey("score", 0));
                    }
                    // The newest copy is the store as it came, at the last
                    // name a copy holds.
                    std::vector<std::string> copies;
                    for (int n = 0; n < cap; ++n) {
                        const std::string copy = CCPreferencesStoreLinux::asideName(storePath(), c.kind, n);
                        struct stat info;
                        if (lstat(copy.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (n != at || !stays)) {
                            copies.push_back(copy);
                        }
                    }
                    // (An unreadable file is taken for a copy, and goes
                    // in its turn.)
                    if (obstacle != Obstacle::Unreadable) {
                        EXPECT_EQ(static_cast<size_t>(std::min(arrival, stays ? cap - 1 : cap)), copies.size());
                        ASSERT_FALSE(copies.empty());
                        EXPECT_EQ(c.store, basalt::test::readBytes(copies.back()));
                    }
                    if (stays) {
                        struct stat info;
                        ASSERT_EQ(0, lstat(name.c_str(), &info));
                        EXPECT_EQ(obstacle == Obstacle::Folder, S_ISDIR(info.st_mode));
                        EXPECT_EQ(obstacle == Obstacle::Fifo, S_ISFIFO(info.st_mode));
                        EXPECT_EQ(obstacle == Obstacle::LinkOutside || obstacle == Obstacle::Dangling,
                                  S_ISLNK(info.st_mode));
                    }
                    EXPECT_EQ("not the store's", fileText(target));
                    EXPECT_FALSE(basalt::test::fileExists(target + ".none"));
                }
                if (obstacle != Obstacle::None) basalt::test::removeTree(name);
            }
        }
    }
}

namespace {

// Runs body in a child process with a file system of `kib` KiB of its own
// mounted at dir (a tmpfs, in a mount namespace of the child's: as root, or
// in a user namespace of its own where the system lets one be made). What
// body returns comes back: the failures it found, one a line. Sets why and
// returns nothing when no such file system can be had here.
std::string onASmallDisk(const std::string& dir, size_t kib, const std::function<std::string()>& body, std::string& why)
{
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return std::string();
    }
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto writeFile = [](const char* path, const std::string& text) {
            const int fd = open(path, O_WRONLY);
            const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (fd >= 0) close(fd);
            return written;
        };
        bool ready = unshare(CLONE_NEWNS) == 0;
        if (!ready && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            ready = writeFile("/proc/self/setgroups", "deny") &&
                    writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                    writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        const std::string size = "size=" + std::to_string(kib) + "k";
        ready = ready && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) == 0;
        const std::string out = ready ? "ran\n" + body() : std::string("no small file system: ") + strerror(errno);
        const ssize_t written = write(fds[1], out.data(), out.size());
        _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (out.compare(0, 4, "ran\n") != 0) {
        why = out.empty() ? "the child said nothing" : out;
        return std::string();
    }
    return out.substr(4);
}

}  // namespace

// On a nearly full disk, with room for the store the app writes but not for
// another copy of the file it reads, the player's values are saved at every
// launch. A store past the bound, or read past three quarters of it, was
// kept aside as a written copy: the copy failed for want of room (or took
// the last of it), the store was kept whole or set aside, and the score was
// lost from the next launch on. Setting a file aside takes no room: each of
// four launches reads the score the one before saved.
TEST_F(UserDefaultTest, OnANearlyFullDiskTheScoreIsSavedAtEveryLaunch)
{
    const size_t page = 4096;
    const auto xmlStore = [](size_t filler) {
        const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>vorkeshkey</key>\n\t<integer>100</integer>\n\t<key>filler</key>\n\t<string>" +
                                std::string(filler, 'f') + "</string>\n</dict>\n</plist>\n";
        return std::vector<unsigned char>(xml.begin(), xml.end());
    };
    const struct
    {
        const char* what;
        std::vector<unsigned char> file;
        bool damaged;
    } cases[] = {
        {"past the bound", xmlStore(kBound + kBound / 4), false},
        {"past three quarters of the bound", xmlStore(kBound - kBound / 8), false},
        {"damaged", std::vector<unsigned char>(kBound + kBound / 4, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        basalt::test::TempDir dir;
        const std::string disk = dir.file("disk");
        ASSERT_EQ(0, mkdir(disk.c_str(), 0755));
        // Room for the file and three pages: the store the app writes and
        // its temporary file, but not a second copy of the file.
        const size_t pages = (c.file.size() + page - 1) / page;
        ASSERT_GT(pages, 3u);
        std::string why;
        const std::string failures = onASmallDisk(
            disk, (pages + 3) * page / 1024,
            [&] {
                const std::string path = disk + "/preferences.plist";
                if (!basalt::test::writeBytes(path, c.file)) return std::string("the file does not fit\n");
                std::string found;
                for (int launch = 1; launch <= 4; ++launch) {
                    CCPreferencesStoreLinux store(path, kBound, &ownKey);
                    const int expected = launch == 1 ? (c.damaged ? 0 : 100) : 100 + launch - 1;
                    if (store.integerForKey("vorkeshkey", 0) != expected) {
                        found += "launch " + std::to_string(launch) + " read " +
                                 std::to_string(store.integerForKey("vorkeshkey", 0)) + "\n";
                    }
                    if (!store.setInteger("vorkeshkey", 100 + launch)) {
                        found += "launch " + std::to_string(launch) + " could not save\n";
                    }
                }
                return found;
            },
            why);
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        EXPECT_EQ("", failures);
    }
}

TEST_F(UserDefaultTest, LegacyValuesMoveIntoTheStoreKeyByKey)
{
    const std::string xml = CCUserDefault::getXMLFilePath();
    ASSERT_TRUE(
        basalt::test::writeText(xml, legacy("<hasrate100>true</hasrate100><level>12abc</level><other>false</other>"
                                            "<score>7</score>")));
    // A store value of the same key loses to the legacy one.
    prefs()->getIntegerForKey("unrelated");
    CCPreferencesStoreLinux(storePath()).setInteger("score", 100);
    CCUserDefault::purgeSharedUserDefault();

    EXPECT_TRUE(prefs()->getBoolForKey("hasrate100"));
    EXPECT_EQ(std::string::npos, fileText(xml).find("hasrate100"));
    EXPECT_TRUE(storedBool("hasrate100", false));
    EXPECT_TRUE(prefs()->getBoolForKey("hasrate100"));

    EXPECT_EQ(12, prefs()->getIntegerForKey("level"));
    EXPECT_EQ(7, prefs()->getIntegerForKey("score"));
    EXPECT_EQ(7, CCPreferencesStoreLinux(storePath()).integerForKey("score", 0));

    // Setting a legacy key replaces it and takes it out of the file.
    prefs()->setBoolForKey("other", true);
    EXPECT_EQ(std::string::npos, fileText(xml).find("other"));

    // The file holds no key now: the next lookup of any key deletes it.
    EXPECT_TRUE(basalt::test::fileExists(xml));
    EXPECT_EQ(5, prefs()->getIntegerForKey("nothing", 5));
    EXPECT_FALSE(basalt::test::fileExists(xml));
    EXPECT_TRUE(prefs()->getBoolForKey("other"));
    EXPECT_FALSE(storeHas("nothing"));
    EXPECT_EQ(12, prefs()->getIntegerForKey("level"));
}

TEST_F(UserDefaultTest, OddLegacyFilesFallThroughToTheStore)
{
    const std::string xml = CCUserDefault::getXMLFilePath();
    prefs()->setIntegerForKey("kept", 4);

    struct Case
    {
        const char* what;
        std::string content;
        bool fileRemains;
    };
    const Case cases[] = {
        {"key without text", legacy("<kept/><x>1</x>"), true},
        {"empty file", "", true},
        {"no root element", "<?xml version=\"1.0\"?>", true},
        {"not xml", "\x01\x02\x03 <<<", true},
        {"root without keys", legacy(""), false},
        {"a key of 20,000 attributes", legacy([] {
             std::string key = "<kept";
             for (int i = 0; i < 20000; ++i) key += " x" + std::to_string(i) + "=\"\"";
             return key + ">7</kept>";
         }()),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each file met by a new process: the file is read once per object.
        CCUserDefault::purgeSharedUserDefault();
        ASSERT_TRUE(basalt::test::writeText(xml, c.content));
        EXPECT_EQ(4, prefs()->getIntegerForKey("kept", -1));
        EXPECT_EQ(c.fileRemains, basalt::test::fileExists(xml));
    }
    // The element without text was removed from the file.
    CCUserDefault::purgeSharedUserDefault();
    ASSERT_TRUE(basalt::test::writeText(xml, legacy("<kept/><x>1</x>")));
    prefs()->getIntegerForKey("kept");
    EXPECT_EQ(std::string::npos, fileText(xml).find("kept"));
    EXPECT_NE(std::string::npos, fileText(xml).find("<x>1</x>"));
}

TEST_F(UserDefaultTest, TheLegacyFileIsReadOnceAndWrittenBackAsKeysLeave)
{
    const std::string xml = CCUserDefault::getXMLFilePath();
    ASSERT_TRUE(basalt::test::writeText(xml, legacy("<a>1</a><b>2</b><c>3</c>")));
    EXPECT_EQ(1, prefs()->getIntegerForKey("a", -1));
    // The file is not read again: what changes on disk afterwards is not
    // seen, and the keys move from the file as first read.
    ASSERT_TRUE(basalt::test::writeText(xml, legacy("<b>5</b><d>4</d>")));
    EXPECT_EQ(-1, prefs()->getIntegerForKey("d", -1));
    EXPECT_EQ(2, prefs()->getIntegerForKey("b", -1));
    // Each key leaving is written back at once.
    EXPECT_EQ(std::string::npos, fileText(xml).find("<b>"));
    EXPECT_NE(std::string::npos, fileText(xml).find("<c>3</c>"));
    prefs()->setIntegerForKey("c", 8);
    EXPECT_EQ(std::string::npos, fileText(xml).find("<c>"));
    // Emptied, it goes at the next lookup, and this object does not look
    // for it again.
    EXPECT_TRUE(basalt::test::fileExists(xml));
    EXPECT_EQ(-1, prefs()->getIntegerForKey("e", -1));
    EXPECT_FALSE(basalt::test::fileExists(xml));
    ASSERT_TRUE(basalt::test::writeText(xml, legacy("<c>1</c>")));
    EXPECT_EQ(8, prefs()->getIntegerForKey("c", -1));
    EXPECT_EQ(1, CCPreferencesStoreLinux(storePath()).integerForKey("a", -1));
    EXPECT_EQ(2, CCPreferencesStoreLinux(storePath()).integerForKey("b", -1));
}

// Integers read from text, a legacy value or a value stored as a string,
// clamp to the int range as the engine's string value does: atoi wrapped
// them, so a hint counter of -99999999999 read back as -1,215,752,191 and
// was stored on, and 4294967296 as 0 (a flag read as off).
TEST_F(UserDefaultTest, IntegersReadFromTextClampToTheIntRange)
{
    struct Case
    {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"4294967296", INT_MAX},
        {"-2147483649", INT_MIN},
        {"-99999999999", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
        {"junk", 0},
        {"12abc", 12},
        {"   -15", -15},
        {" \t+9", 9},
        {"0x10", 0},
        {"3.9", 3},
    };
    std::string legacyBody;
    std::string stored = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const std::string key = "n" + std::to_string(i);
        legacyBody += "<" + key + ">" + cases[i].text + "</" + key + ">";
        stored += "<key>" + key + "</key><string>" + cases[i].text + "</string>";
    }
    ASSERT_TRUE(basalt::test::writeText(CCUserDefault::getXMLFilePath(), legacy(legacyBody)));
    ASSERT_TRUE(basalt::test::writeText(storePath(), stored + "</dict></plist>\n"));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        const std::string key = "n" + std::to_string(i);
        EXPECT_EQ(c.value, ccIntFromText(c.text));
        EXPECT_EQ(c.value, CCString(c.text).intValue());
        // As stored, a string read by the store.
        EXPECT_EQ(c.value, CCPreferencesStoreLinux(storePath()).integerForKey(key.c_str(), -1));
        EXPECT_EQ(c.value != 0, CCPreferencesStoreLinux(storePath()).boolForKey(key.c_str(), c.value == 0));
        // As moved from the legacy file, and as the store keeps it then.
        EXPECT_EQ(c.value, prefs()->getIntegerForKey(key.c_str(), -1));
        EXPECT_EQ(c.value, CCPreferencesStoreLinux(storePath()).integerForKey(key.c_str(), -1));
    }
    EXPECT_EQ(0, ccIntFromText(nullptr));
}

TEST_F(UserDefaultTest, ALegacyFileLargerThanAnyPreferencesIsRefusedInOneLine)
{
    const std::string xml = CCUserDefault::getXMLFilePath();
    prefs()->setIntegerForKey("kept", 4);
    CCUserDefault::purgeSharedUserDefault();
    // Keys of the real kind, as many as pass the bound.
    std::string body = "<kept>7</kept>";
    while (body.size() <= kMaxPreferencesFileBytes) {
        const std::string key = "k" + std::to_string(body.size());
        body += "<" + key + ">1</" + key + ">";
    }
    ASSERT_TRUE(basalt::test::writeText(xml, legacy(body)));
    std::vector<std::string> lines = basalt::test::loggedLines([&] {
        EXPECT_EQ(4, prefs()->getIntegerForKey("kept", -1));
        EXPECT_EQ(-1, prefs()->getIntegerForKey("k14", -1));
        prefs()->setIntegerForKey("other", 1);
    });
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(xml + " refused")) << lines[0];
    // The file and the store are left as they were.
    EXPECT_EQ(legacy(body), fileText(xml));
    EXPECT_EQ(4, CCPreferencesStoreLinux(storePath()).integerForKey("kept", -1));
    EXPECT_EQ(1, CCPreferencesStoreLinux(storePath()).integerForKey("other", -1));
}

// The parser reads an end tag's attributes as a start tag's, each name
// checked against those before it, and keeps "</x/>" as an empty element:
// a legacy file with more than 256 attributes on any tag is refused in one
// line before it is parsed, the preferences work from the store and the
// file is left as it was; 256 are read.
TEST_F(UserDefaultTest, ALegacyFileOfATagOfTooManyAttributesIsRefusedInOneLine)
{
    const std::string xml = CCUserDefault::getXMLFilePath();
    using basalt::test::emptyAttributes;
    struct Case
    {
        const char* what;
        std::string content;
        bool refused;
    };
    const Case cases[] = {
        {"a key's start tag", legacy("<kept" + emptyAttributes(300) + ">7</kept>"), true},
        {"a key's end tag", legacy("<kept>7</kept" + emptyAttributes(300) + ">"), true},
        {"the root's end tag, in single quotes",
         "<?xml version=\"1.0\"?>\n<userDefaultRoot><kept>7</kept></userDefaultRoot" + emptyAttributes(300, '\'') +
             ">\n",
         true},
        {"an end tag kept as an empty element", legacy("<kept>7</kept></x" + emptyAttributes(300) + "/>"), true},
        {"256 on a key's end tag", legacy("<kept>7</kept" + emptyAttributes(256) + ">"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each file met by a new process, with the store's value.
        CCUserDefault::purgeSharedUserDefault();
        CCPreferencesStoreLinux(storePath()).setInteger("kept", 4);
        ASSERT_TRUE(basalt::test::writeText(xml, c.content));
        int kept = 0;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { kept = prefs()->getIntegerForKey("kept", -1); });
        if (c.refused) {
            EXPECT_EQ(4, kept);
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::string::npos, lines[0].find(xml + " refused")) << lines[0];
            EXPECT_NE(std::string::npos, lines[0].find("more than 256 attributes")) << lines[0];
            EXPECT_EQ(c.content, fileText(xml));
        } else {
            EXPECT_EQ(7, kept);
            EXPECT_TRUE(lines.empty());
        }
    }
}

// A FIFO in place of the store or of the legacy file: nothing blocks
// waiting for a writer; the reader says so in one line and the preferences
// work from the store. (Before, the first read hung in open for ever.)
TEST_F(UserDefaultTest, AFifoInPlaceOfAPreferencesFileIsRefusedInOneLine)
{
    struct Case
    {
        const char* what;
        std::string path;
    } cases[] = {{"store", storePath()}, {"legacy file", CCUserDefault::getXMLFilePath()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_EQ(0, mkfifo(c.path.c_str(), 0600)) << c.path;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { EXPECT_EQ(-1, prefs()->getIntegerForKey("kept", -1)); });
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find(c.path)) << lines[0];
        EXPECT_NE(std::string::npos, lines[0].find("not a regular file but a FIFO")) << lines[0];
        prefs()->setIntegerForKey("fresh", 3);
        CCUserDefault::purgeSharedUserDefault();
        EXPECT_EQ(3, prefs()->getIntegerForKey("fresh"));
    }
    reset();
}

namespace {

bool copyFixture(const std::string& name, const std::string& to)
{
    std::vector<unsigned char> bytes = basalt::test::readBytes(test::fixtureFile(name));
    return !bytes.empty() && basalt::test::writeBytes(to, bytes);
}

}  // namespace

// An XML store whose strings hold a raw zero byte (every read of the key
// once aborted the process): a zero byte is no XML character, so the file
// is damaged, set aside whole under its damaged name in one line, nothing
// of it read, and the store starts empty.
TEST_F(UserDefaultTest, AnXmlStoreHoldingAZeroByteIsSetAsideWhole)
{
    ASSERT_TRUE(copyFixture("preferences-crashes/preferences-string-zero.plist", storePath()));
    const std::vector<unsigned char> bytes = basalt::test::readBytes(storePath());
    const std::vector<std::string> lines = basalt::test::loggedLines(
        [&] { EXPECT_EQ(-1, prefs()->getIntegerForKey("level", -1)); });
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("zero byte")) << lines[0];
    EXPECT_FALSE(prefs()->getBoolForKey("sound", false));
    EXPECT_EQ(-1, prefs()->getIntegerForKey("score", -1));
    EXPECT_EQ(bytes, basalt::test::readBytes(damagedCopy()));
}

namespace {

// The forms a string holding a zero character comes in.
enum class ZeroForm {
    Utf16,  // a binary file's UTF-16 string: read whole, the zero inside
    Ascii,  // a binary file's 8-bit string: the library reads it up to the zero
    Xml,    // a raw zero byte in XML text: no XML character, the file damaged
};

// The ways a value goes through the store: read and written back at the
// next setting, its key named 20 times (the dictionary made again), amid a
// store read past three quarters of the bound (measured entry by entry and
// trimmed), in a file past the bound (the app's own values kept), nested in
// an array of the app's, in a dictionary in such an array.
enum class ZeroPath {
    Plain,
    Repeated,
    Trimmed,
    PastTheBound,
    Nested,
    InADictInAnArray,
};

}  // namespace

// A string holding U+0000 was copied by the property-list library up to the
// zero while it kept the length, and the store then measured and wrote the
// copy by that length: a 204-byte binary store (the score, one UTF-16 string
// "ab\0" and 37 "c", its key named 20 times) read past a heap buffer at
// load, and in Release the store written back held the string's start, a
// zero and heap bytes. The store's XML cannot hold that character, not even
// as a reference: the value is refused whole as the file is read, in one
// line naming it, the file as read kept aside, never cut nor read past its
// end; the rest (the score) is kept and the next setting is saved and read
// back by the next launch, with no zero byte in the file. A binary file's
// 8-bit string, which the library reads up to its zero, was kept cut, with
// nothing said: it is refused as the UTF-16 form is. A raw zero byte in an
// XML file is no XML character: the file is damaged, set aside whole in one
// line. The zero at the start, in the middle and at the end, in each form,
// through each path.
TEST_F(UserDefaultTest, AStringHoldingAZeroIsRefusedWholeNeverCutNorReadPast)
{
    const struct
    {
        const char* what;
        std::string text;
    } places[] = {
        {"at the start", std::string("\0", 1) + std::string(37, 'c')},
        {"in the middle", std::string("ab\0", 3) + std::string(37, 'c')},
        {"at the end", std::string(38, 'c') + std::string("\0", 1)},
    };
    for (ZeroForm form : {ZeroForm::Utf16, ZeroForm::Ascii, ZeroForm::Xml}) {
        SCOPED_TRACE(form == ZeroForm::Utf16 ? "UTF-16" : form == ZeroForm::Ascii ? "8-bit" : "XML");
        for (const auto& place : places) {
            SCOPED_TRACE(place.what);
            for (ZeroPath path : {ZeroPath::Plain, ZeroPath::Repeated, ZeroPath::Trimmed, ZeroPath::PastTheBound,
                                  ZeroPath::Nested, ZeroPath::InADictInAnArray}) {
                SCOPED_TRACE(static_cast<int>(path));
                reset();
                // The key holding the string: the app's own where only the
                // app's are kept.
                const std::string key = path == ZeroPath::Plain || path == ZeroPath::Repeated ? "text" : "ownText";
                const int times = path == ZeroPath::Repeated ? 20 : 1;
                const bool nested = path == ZeroPath::Nested || path == ZeroPath::InADictInAnArray;
                const size_t filler = path == ZeroPath::Trimmed        ? kBound - kBound / 4
                                      : path == ZeroPath::PastTheBound ? kBound + kBound / 4
                                                                       : 0;
                std::vector<unsigned char> bytes;
                if (form == ZeroForm::Xml) {
                    const std::string value = "<string>" + place.text + "</string>";
                    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                      "\t<key>vorkeshkey</key>\n\t<integer>9999</integer>\n";
                    for (int n = 0; n < times; ++n) {
                        xml += "\t<key>" + key + "</key>\n\t" +
                               (path == ZeroPath::Nested ? "<array>" + value + "</array>"
                                : path == ZeroPath::InADictInAnArray
                                    ? "<array><dict><key>inner</key>" + value + "</dict></array>"
                                    : value) +
                               "\n";
                    }
                    if (filler) xml += "\t<key>filler</key>\n\t<string>" + std::string(filler, 'f') + "</string>\n";
                    xml += "</dict>\n</plist>\n";
                    bytes.assign(xml.begin(), xml.end());
                } else {
                    const std::vector<unsigned char> string = basalt::test::stringObject(place.text,
                                                                                         form == ZeroForm::Utf16);
                    std::vector<std::pair<std::string, std::vector<unsigned char>>> entries = {
                        {"vorkeshkey", basalt::test::integerObject(9999)}};
                    for (int n = 0; n < times; ++n) {
                        entries.emplace_back(key, nested ? std::vector<unsigned char>() : string);
                    }
                    if (filler) {
                        entries.emplace_back("filler", basalt::test::stringObject(std::string(filler, 'f'), false));
                    }
                    // After the entries: the string, "inner", {inner: the string}.
                    const unsigned long long extra = 1 + 2 * entries.size();
                    for (auto& entry : entries) {
                        if (entry.second.empty()) {
                            entry.second = basalt::test::arrayObject(
                                {path == ZeroPath::InADictInAnArray ? extra + 2 : extra});
                        }
                    }
                    bytes = basalt::test::binaryDictOf(entries, {string, basalt::test::stringObject("inner", false),
                                                                 basalt::test::dictObject({{extra + 1, extra}})});
                }
                ASSERT_EQ(path == ZeroPath::PastTheBound, bytes.size() > kBound) << bytes.size();
                ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
                std::unique_ptr<CCPreferencesStoreLinux> store;
                std::vector<std::string> lines = basalt::test::loggedLines(
                    [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
                // A zero byte is no XML character: the XML file is damaged,
                // set aside whole, the store starting empty.
                const bool damaged = form == ZeroForm::Xml;
                const auto saysZero = [&](const std::string& line) {
                    return damaged ? line.find("zero byte") != std::string::npos &&
                                         line.find(damagedCopy()) != std::string::npos
                                   : line.find("\"" + key + "\"") != std::string::npos &&
                                         line.find("zero character") != std::string::npos &&
                                         line.find(storePath()) != std::string::npos;
                };
                EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), saysZero)) << lines.size();
                if (damaged) {
                    EXPECT_EQ(1u, lines.size());
                }
                EXPECT_FALSE(store->hasKey(key.c_str()));
                EXPECT_EQ(damaged ? 0 : 9999, store->integerForKey("vorkeshkey", 0));
                EXPECT_EQ(damaged, basalt::test::fileExists(damagedCopy()));
                if (damaged) {
                    EXPECT_EQ(bytes, basalt::test::readBytes(damagedCopy()));
                    EXPECT_FALSE(basalt::test::fileExists(refusedCopy()));
                } else {
                    EXPECT_EQ(bytes, basalt::test::readBytes(refusedCopy()));
                }
                EXPECT_TRUE(store->setInteger("vorkeshkey", 10000));
                EXPECT_EQ(std::string::npos, fileText(storePath()).find('\0'));
                lines = basalt::test::loggedLines(
                    [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
                EXPECT_TRUE(lines.empty());
                EXPECT_EQ(10000, store->integerForKey("vorkeshkey", 0));
                EXPECT_FALSE(store->hasKey(key.c_str()));
            }
        }
    }
}

TEST_F(UserDefaultTest, AStoreWithAKeyHoldingAZeroCharacterIsSetAside)
{
    // It once crashed the app at every start.
    ASSERT_TRUE(copyFixture("preferences-crashes/preferences-key-zero.bplist", storePath()));
    EXPECT_EQ(-1, prefs()->getIntegerForKey("level", -1));
    EXPECT_TRUE(basalt::test::fileExists(damagedCopy()));
    prefs()->setIntegerForKey("level", 2);
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(2, prefs()->getIntegerForKey("level", -1));
}

TEST_F(UserDefaultTest, ALegacyKeyNamedTwiceGoesWhole)
{
    // The file names "score" three times. Whether it is first read or first
    // set, no later read brings an old duplicate back over the value.
    const std::string xml = CCUserDefault::getXMLFilePath();
    for (bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "read first" : "set first");
        reset();
        ASSERT_TRUE(copyFixture("UserDefault-duplicate-keys.xml", xml));
        if (readFirst) {
            EXPECT_EQ(1, prefs()->getIntegerForKey("score", -1));  // the first entry is the value
            EXPECT_EQ(std::string::npos, fileText(xml).find("score"));
        }
        prefs()->setIntegerForKey("score", 9);
        EXPECT_EQ(std::string::npos, fileText(xml).find("score"));
        EXPECT_EQ(9, prefs()->getIntegerForKey("score", -1));
        EXPECT_EQ(9, prefs()->getIntegerForKey("score", -1));
        // The other keys stay in the file until their turn.
        EXPECT_NE(std::string::npos, fileText(xml).find("<level>3</level>"));
        EXPECT_TRUE(prefs()->getBoolForKey("sound", false));
        EXPECT_EQ(3, prefs()->getIntegerForKey("level", -1));
        CCUserDefault::purgeSharedUserDefault();
        EXPECT_EQ(9, prefs()->getIntegerForKey("score", -1));
    }
}

// Every store file the fuzzers found to crash the store: each loads
// cleanly, set aside or read.
TEST_F(UserDefaultTest, StoresThatOnceCrashedLoadCleanly)
{
    for (const std::string& path : basalt::test::filesIn(test::fixtureFile("preferences-crashes"))) {
        SCOPED_TRACE(path);
        reset();
        std::vector<unsigned char> bytes = basalt::test::readBytes(path);
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
        prefs()->getIntegerForKey("level", 0);
        prefs()->getBoolForKey("sound", false);
        prefs()->setIntegerForKey("level", 2);
        EXPECT_EQ(2, prefs()->getIntegerForKey("level", -1));
    }
}

// A file read again for the app's own values that also holds an own value
// the reader drops is one file given up: it is kept aside once, whatever
// the store gave up of it and for whichever reasons.
TEST_F(UserDefaultTest, AFileReadAgainWithAValueDroppedIsKeptAsideOnce)
{
    const std::string deep = basalt::test::repeated("<array>", 150) + "<true/>" +
                             basalt::test::repeated("</array>", 150);
    const std::string text =
        "<plist>\n<dict>\n<key>other</key>" + deep +
        "\n<key>vorkeshkey</key><integer>1235</integer>\n<key>hasrate100</key><integer>1.5</integer>"
        "\n</dict>\n</plist>\n";
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
    std::unique_ptr<CCPreferencesStoreLinux> store;
    const std::vector<std::string> lines = basalt::test::loggedLines(
        [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
    EXPECT_EQ(1235, store->integerForKey("vorkeshkey", 0));
    EXPECT_FALSE(store->hasKey("hasrate100"));
    EXPECT_FALSE(store->hasKey("other"));
    EXPECT_EQ(std::vector<std::string>{refusedCopy()}, CCPreferencesStoreLinux::asideCopies(storePath()));
    EXPECT_EQ(bytes, basalt::test::readBytes(refusedCopy()));
    for (const std::string& line : lines) {
        EXPECT_NE(std::string::npos, line.find(refusedCopy())) << line;
    }
}

// A store holding one value its reader cannot map beside the score: that
// value goes alone, in one line naming its key and the file, the file as
// read kept aside, and the score is kept at the first launch and the next
// (the whole store was set aside, the score lost at the first launch). A
// missing </plist> and a processing instruction inside are no XML document
// tinyxml2 reads: such a store is kept aside whole, in a line giving the
// reason and the line, unless the app's own values are read again alone.
TEST_F(UserDefaultTest, AStoreHoldingAValueThatDoesNotMapKeepsTheScore)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>vorkeshkey</key>\n\t<integer>1235</integer>\n\t<key>other</key>\n\t";
    const std::string tail = "\n</dict>\n</plist>\n";
    struct Case
    {
        const char* what;
        std::string text;
        bool dropsOne;  // false: read whole
        bool parses;
    };
    const Case cases[] = {
        {"an integer with a fraction", head + "<integer>1.5</integer>" + tail, true, true},
        {"an integer with an exponent", head + "<integer>1e3</integer>" + tail, true, true},
        {"an integer with trailing text", head + "<integer>12abc</integer>" + tail, true, true},
        {"an integer of a lone sign", head + "<integer>-</integer>" + tail, true, true},
        {"an integer past 64 bits", head + "<integer>99999999999999999999</integer>" + tail, true, true},
        {"a real with a comma", head + "<real>1,5</real>" + tail, true, true},
        {"a date with a time zone", head + "<date>2014-05-01T10:00:00+02:00</date>" + tail, true, true},
        {"data not padded", head + "<data>AAE</data>" + tail, true, true},
        {"true holding text", head + "<true>x</true>" + tail, true, true},
        {"a key with no value", head + tail, true, true},
        {"4,096 zeros after the list", head + "<true/>" + tail + std::string(4096, '\0'), false, true},
        {"a processing instruction inside", head + "<true/><?app x?>" + tail, false, false},
        {"a missing </plist>", head + "<true/>\n</dict>\n", false, false},
        // Text where values go is none of the store's values: told as
        // such, every value kept, nothing kept aside.
        {"text between the values", head + "<true/> stray" + tail, false, true},
        {"text beside the root value", head + "<true/>\n</dict>stray\n</plist>\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const std::vector<unsigned char> bytes(c.text.begin(), c.text.end());
        ASSERT_TRUE(basalt::test::writeBytes(storePath(), bytes));
        std::unique_ptr<CCPreferencesStoreLinux> store;
        std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
        const int score = store->integerForKey("vorkeshkey", 0);
        if (!c.parses && score != 1235) {
            // Nothing of it lost on disk, and the reason in words.
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::string::npos, lines[0].find("not well-formed at line ")) << lines[0];
            EXPECT_EQ(std::string::npos, lines[0].find("XML_ERROR")) << lines[0];
            EXPECT_EQ(bytes, basalt::test::readBytes(damagedCopy()));
            continue;
        }
        EXPECT_EQ(1235, score);
        if (c.dropsOne) {
            ASSERT_EQ(1u, lines.size());
            // The value's line (the key's, when it has none).
            const std::string line = c.text.find("</dict>") == head.size() + 1 ? "6" : "7";
            EXPECT_NE(std::string::npos,
                      lines[0].find(storePath() + ": 1 value dropped: line " + line + ", \"other\": "))
                << lines[0];
            EXPECT_EQ(bytes, basalt::test::readBytes(refusedCopy()));
        } else if (std::string(c.what).find("text") == 0) {
            ASSERT_EQ(1u, lines.size());
            EXPECT_NE(std::string::npos, lines[0].find(storePath() + ": 1 text left out, no value: line " +
                                                       (c.text.find("</dict>stray") != std::string::npos ? "8" : "7") +
                                                       ", at the top: text \""))
                << lines[0];
            EXPECT_NE(std::string::npos, lines[0].find("every value kept")) << lines[0];
            EXPECT_TRUE(store->boolForKey("other", false));
            EXPECT_FALSE(basalt::test::fileExists(refusedCopy()));
        } else if (c.parses) {
            EXPECT_TRUE(lines.empty()) << lines[0];
        }
        EXPECT_TRUE(store->setInteger("vorkeshkey", score + 1));
        store.reset();
        // The second launch reads what the first kept, without a word.
        lines = basalt::test::loggedLines(
            [&] { store.reset(new CCPreferencesStoreLinux(storePath(), kBound, &ownKey)); });
        EXPECT_EQ(1236, store->integerForKey("vorkeshkey", 0));
        EXPECT_TRUE(lines.empty()) << lines[0];
    }
}
