// Resource lookup through search paths, resolution directories and the
// lookup dictionary; whole-file reads; the Linux folders.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/CountedResolutions.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/files/CCProgramName.h"
#include "basalt/platform/files/linux/CCFileUtilsLinux.h"
#include "basalt/support/ZipUtils.h"

using namespace basalt;
using basalt::test::CountedResolutions;
using basalt::test::loggedLines;
using basalt::test::TempDir;

namespace {

class FileUtilsTest : public testing::Test
{
protected:
    void SetUp() override { CCFileUtils::purgeFileUtils(); }
    void TearDown() override
    {
        CCFileUtils::purgeFileUtils();
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCFileUtils* files() { return CCFileUtils::sharedFileUtils(); }

    // Creates the file (and its folders) below the scratch folder.
    std::string make(const std::string& relative, const std::string& content = "x")
    {
        std::string path = dir.file(relative);
        for (size_t slash = path.find('/', dir.path().size() + 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            mkdir(path.substr(0, slash).c_str(), 0755);
        }
        EXPECT_TRUE(basalt::test::writeText(path, content));
        return path;
    }

    TempDir dir;
};

// Sets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value)
        : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) {
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    // Unsets the variable for the scope.
    explicit ScopedEnv(const char* name)
        : ScopedEnv(name, std::string())
    {
        unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

// Names the program for one scope; the test programs run as kelmor.
class ScopedProgramName
{
public:
    explicit ScopedProgramName(const char* name) { EXPECT_TRUE(ccSetProgramName(name)); }
    ~ScopedProgramName() { ccSetProgramName("kelmor"); }
};

}  // namespace

TEST_F(FileUtilsTest, SearchListsAreNormalisedAsTheyAreSet)
{
    EXPECT_EQ(std::vector<std::string>{""}, files()->getSearchPaths());
    EXPECT_EQ(std::vector<std::string>{""}, files()->getSearchResolutionsOrder());

    struct Case
    {
        std::vector<std::string> in, out;
    };
    const Case resolutions[] = {
        {{"hd"}, {"hd/", ""}},
        {{"", "hd"}, {"", "hd/"}},
        {{"hd/", "sd"}, {"hd/", "sd/", ""}},
        {{}, {""}},
    };
    for (const Case& c : resolutions) {
        files()->setSearchResolutionsOrder(c.in);
        EXPECT_EQ(c.out, files()->getSearchResolutionsOrder());
    }
    files()->addSearchResolutionsOrder("ipad");  // appended as given
    EXPECT_EQ((std::vector<std::string>{"", "ipad"}), files()->getSearchResolutionsOrder());

    const Case paths[] = {
        {{"res"}, {"res/", ""}},
        {{"/abs/dir", "res/"}, {"/abs/dir/", "res/", ""}},
        {{"", "res"}, {"", "res/"}},
        {{}, {""}},
    };
    for (const Case& c : paths) {
        files()->setSearchPaths(c.in);
        EXPECT_EQ(c.out, files()->getSearchPaths());
    }
    files()->addSearchPath("extra");
    files()->addSearchPath("/abs");
    EXPECT_EQ((std::vector<std::string>{"", "extra/", "/abs/"}), files()->getSearchPaths());
    files()->removeSearchPath("extra/");
    files()->removeSearchPath("not-there");
    files()->removeSearchPath("/abs");
    EXPECT_EQ(std::vector<std::string>{""}, files()->getSearchPaths());
}

TEST_F(FileUtilsTest, LookupTriesPathsThenResolutionsAndCachesHits)
{
    make("low/a/b.png", "low");
    make("high/a/b.png", "high");
    make("high/a/hd/b.png", "high hd");
    make("low/only-low.txt", "only low");

    files()->setSearchPaths({dir.file("high"), dir.file("low")});
    files()->setSearchResolutionsOrder({"hd"});
    // The resolution directory goes after the name's own folders.
    EXPECT_EQ(dir.file("high/a/hd/b.png"), files()->fullPathForFilename("a/b.png"));
    EXPECT_EQ(dir.file("low/only-low.txt"), files()->fullPathForFilename("only-low.txt"));
    // Misses come back unchanged; absolute names are not looked up.
    EXPECT_EQ("missing.png", files()->fullPathForFilename("missing.png"));
    EXPECT_EQ("/no/such/file", files()->fullPathForFilename("/no/such/file"));

    // A hit stays cached even when an earlier place would now win...
    make("high/only-low.txt", "now high");
    EXPECT_EQ(dir.file("low/only-low.txt"), files()->fullPathForFilename("only-low.txt"));
    // ...until the cache is purged or the lists are set again.
    files()->purgeCachedEntries();
    EXPECT_EQ(dir.file("high/only-low.txt"), files()->fullPathForFilename("only-low.txt"));
    files()->setSearchResolutionsOrder({""});
    EXPECT_EQ(dir.file("high/a/b.png"), files()->fullPathForFilename("a/b.png"));
    // Adding a search path does not purge.
    files()->addSearchPath(dir.file("low").c_str());
    EXPECT_EQ(dir.file("high/a/b.png"), files()->fullPathForFilename("a/b.png"));
}

// The name lookup is safe from any thread: workers resolve names, read them
// and inflate them by name while the main thread purges the cache and sets
// the search paths, the resolution order and the lookup dictionary. Every
// answer is one that some state the lookup passed through gives, and once
// the workers are done the main thread's lookups answer for the last state:
// a lookup that began under older lists leaves nothing in the cache.
TEST_F(FileUtilsTest, NamesResolveOnAnyThreadWhileTheMainThreadChangesTheLookup)
{
    const std::string one = make("one/a.txt", "one");
    const std::string two = make("two/a.txt", "two");
    const std::string twoHd = make("two/hd/a.txt", "two hd");
    // Packed files of zeros, their length telling which folder was read.
    const auto ccz = [](size_t length) {
        std::vector<unsigned char> bytes = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(length >> shift));
        const std::vector<unsigned char> body = basalt::test::deflatedZeros(length, 15);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    const std::pair<const char*, size_t> packed[] = {{"one", 100}, {"two", 200}};
    for (const auto& folder : packed) {
        const std::string at = dir.file(folder.first);
        ASSERT_TRUE(basalt::test::writeBytes(at + "/level.ccz", ccz(folder.second)));
        ASSERT_TRUE(basalt::test::writeBytes(at + "/level.gz", basalt::test::deflatedZeros(folder.second, 31)));
    }
    const std::vector<std::string> found = {one, two, twoHd};
    const auto isOneOf = [](const std::string& answer, const std::vector<std::string>& allowed) {
        return std::find(allowed.begin(), allowed.end(), answer) != allowed.end();
    };
    // Inflates the file by the reader given, then checks what came out.
    const auto inflatedRight = [](int (*inflate)(const char*, unsigned char**, unsigned int), const std::string& name) {
        unsigned char* out = nullptr;
        const int length = inflate(name.c_str(), &out, ZipUtils::kDefaultMaxInflatedLength);
        const bool right = (length == 100 || length == 200) && out && out[0] == 0 && out[length - 1] == 0;
        std::free(out);
        return right;
    };

    // Each state of the lists, with what "a.txt" names under it.
    const std::string folderOne = dir.file("one"), folderTwo = dir.file("two");
    const struct
    {
        std::vector<std::string> paths, resolutions;
        std::string answer;
    } states[] = {
        {{folderOne, folderTwo}, {}, one},
        {{folderTwo, folderOne}, {}, two},
        {{folderOne, folderTwo}, {"hd"}, one},
        {{folderTwo, folderOne}, {"hd"}, twoHd},
    };
    CCFileUtils* shared = files();  // made here, before any worker asks
    shared->setSearchPaths(states[0].paths);
    constexpr int kWorkers = 3;
    // The main thread's changes: every state with and without a lookup (none
    // every third round) ten times over. Their number is fixed, and every
    // worker has started before the first and goes on past the last, so the
    // changes all fall while the workers run however the threads are
    // scheduled.
    constexpr unsigned kChanges = 120;
    std::mutex startedMutex;
    std::condition_variable startedChanged;
    int started = 0;
    std::atomic<bool> changing{true};
    // What each worker saw go wrong, the answer included.
    std::vector<std::string> wrong[kWorkers];
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            const auto check = [&](bool right, const std::string& what) {
                if (!right) wrong[w].push_back(what);
            };
            {
                std::lock_guard<std::mutex> lock(startedMutex);
                ++started;
            }
            startedChanged.notify_one();
            do {
                const std::string path = shared->fullPathForFilename("a.txt");
                check(isOneOf(path, found) && shared->isFileExist(path), "a.txt found at " + path);
                const std::string alias = shared->fullPathForFilename("alias.txt");
                check(isOneOf(alias, {one, two, twoHd, "alias.txt"}), "alias.txt found at " + alias);
                unsigned long size = 0;
                unsigned char* data = shared->getFileData("a.txt", "rb", &size);
                const std::string text = data ? std::string(reinterpret_cast<char*>(data), size) : "(nothing)";
                check(isOneOf(text, {"one", "two", "two hd"}), "a.txt read as " + text);
                delete[] data;
                check(inflatedRight(&ZipUtils::ccInflateCCZFile, "level.ccz"), "level.ccz inflated wrong");
                // The gzip reader opens what it is given: the name is
                // resolved first, as the texture does.
                const std::string gz = shared->fullPathForFilename("level.gz");
                check(inflatedRight(&ZipUtils::ccInflateGZipFile, gz), "level.gz inflated wrong at " + gz);
            } while (changing.load());
        });
    }
    {
        std::unique_lock<std::mutex> lock(startedMutex);
        startedChanged.wait(lock, [&] { return started == kWorkers; });
    }
    std::string answer, alias;
    for (unsigned round = 0; round < kChanges; ++round) {
        const auto& state = states[round % 4];
        shared->purgeCachedEntries();
        shared->setSearchPaths(state.paths);
        shared->setSearchResolutionsOrder(state.resolutions);
        CCDictionary* lookup = nullptr;
        if (round % 3 != 0) {
            lookup = new CCDictionary();
            CCString* name = new CCString("a.txt");
            lookup->setObject(name, "alias.txt");
            name->release();
        }
        // The lookup keeps the only reference: the next one frees it.
        shared->setFilenameLookupDictionary(lookup);
        if (lookup) lookup->release();
        // Neither finds anything nor empties the cache.
        shared->addSearchPath(dir.file("extra").c_str());
        shared->addSearchResolutionsOrder("sd/");
        shared->removeSearchPath(dir.file("extra").c_str());
        answer = state.answer;
        alias = lookup ? state.answer : "alias.txt";
        EXPECT_EQ(answer, shared->fullPathForFilename("a.txt")) << "round " << round;
        EXPECT_EQ(alias, shared->fullPathForFilename("alias.txt")) << "round " << round;
    }
    changing = false;
    for (std::thread& worker : workers) worker.join();
    for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(wrong[w], std::vector<std::string>()) << "worker " << w;
    // What the workers cached since is of the last state too.
    EXPECT_EQ(answer, shared->fullPathForFilename("a.txt"));
    EXPECT_EQ(alias, shared->fullPathForFilename("alias.txt"));
}

// The file a name names is asked of the file system at each load, once per
// distinct name while one content file is read, and never for a name past
// the bounds of a name (its components, its bytes), which is refused: in
// one line for a load outside a read, in one line for a read's refusals
// when it ends.
TEST_F(FileUtilsTest, ANameIsResolvedOncePerReadWithinItsBounds)
{
    CountedResolutions counted;
    const std::string picture = make("pic.png");
    const std::string other = make("other.png");
    mkdir(dir.file("a").c_str(), 0755);
    char real[PATH_MAX];
    ASSERT_NE(realpath(picture.c_str(), real), nullptr);
    const std::string key = real;
    ASSERT_NE(realpath(other.c_str(), real), nullptr);
    const std::string otherKey = real;
    ASSERT_EQ(symlink(picture.c_str(), dir.file("link.png").c_str()), 0);

    // The path of the picture through that many "a/.." steps.
    const auto stepsTo = [&](size_t steps) {
        std::string name = dir.path() + "/";
        for (size_t i = 0; i < steps; ++i) name += "a/../";
        return name + "pic.png";
    };
    const auto componentsOf = [](const std::string& path) {
        size_t n = 0;
        for (size_t i = 0; i < path.size(); ++i) n += path[i] != '/' && (i == 0 || path[i - 1] == '/');
        return n;
    };
    const size_t base = componentsOf(stepsTo(0));
    ASSERT_LT(base, 40u);
    const size_t bound = CCFileUtils::kMaxNameComponents;
    // Exactly at the bound: the steps, and a "." for an odd remainder.
    const std::string atBound = ((bound - base) % 2 ? "/." : "") + stepsTo((bound - base) / 2);
    // A missing file's path of exactly that many bytes, in few components.
    const auto bytesLong = [&](size_t bytes) {
        std::string name = dir.path() + "/";
        while (name.size() + 201 < bytes) name += std::string(200, 'd') + "/";
        return name + std::string(bytes - name.size(), 'f');
    };

    struct Case
    {
        const char* what;
        std::string name;
        std::string key;  // "" when refused
    } cases[] = {
        {"plainly", picture, key},
        {"through 100 a/.. steps", stepsTo(100), key},
        {"through ./ steps", dir.path() + "/././././pic.png", key},
        {"through doubled slashes", dir.path() + "//a//..///pic.png", key},
        {"through a link", dir.file("link.png"), key},
        {"at the component bound", atBound, key},
        {"one component past the bound", "/." + atBound, ""},
        {"far past the bound (790 steps)", stepsTo(790), ""},
        {"missing, one byte under the longest path", bytesLong(CCFileUtils::kMaxNameBytes - 1),
         bytesLong(CCFileUtils::kMaxNameBytes - 1)},
        {"missing, as long as the longest path with its NUL", bytesLong(CCFileUtils::kMaxNameBytes), ""},
    };
    ASSERT_EQ(componentsOf(cases[5].name), bound);
    ASSERT_EQ(componentsOf(cases[6].name), bound + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Outside a read every load asks, and a refusal is one line.
        CountedResolutions::counts().clear();
        std::vector<std::string> lines = loggedLines([&] {
            EXPECT_EQ(CCFileUtils::keyForFile(c.name.c_str()), c.key);
            EXPECT_EQ(CCFileUtils::keyForFile(c.name.c_str()), c.key);
        });
        EXPECT_EQ(CountedResolutions::total(), c.key.empty() ? 0 : 2);
        EXPECT_EQ(lines.size(), c.key.empty() ? 2u : 0u) << ::testing::PrintToString(lines);
        for (const std::string& line : lines) {
            EXPECT_NE(line.find("refused"), std::string::npos) << line;
            EXPECT_LT(line.size(), 400u) << "the name is cut";
        }
        // In a read each distinct name asks once, and the read's refusals
        // are one line naming the content file.
        CountedResolutions::counts().clear();
        lines = loggedLines([&] {
            CCFileUtils::ReadScope read("content.file");
            CCFileUtils::ReadScope nested("nested.file");
            for (int i = 0; i < 5; ++i) EXPECT_EQ(CCFileUtils::keyForFile(c.name.c_str()), c.key);
        });
        EXPECT_EQ(CountedResolutions::total(), c.key.empty() ? 0 : 1);
        EXPECT_EQ(lines.size(), c.key.empty() ? 1u : 0u) << ::testing::PrintToString(lines);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].rfind("Basalt: content.file: file name ", 0), 0u) << lines[0];
        }
    }

    // A read's refusals of many names are counted in its one line.
    std::vector<std::string> lines = loggedLines([&] {
        CCFileUtils::ReadScope read("many.file");
        for (size_t extra = 0; extra < 20; ++extra)
            EXPECT_EQ(CCFileUtils::keyForFile(stepsTo(200 + extra).c_str()), "");
    });
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("many.file: 20 file names refused"), std::string::npos) << lines[0];

    // A link re-pointed between two reads names the new file in the second,
    // and a read keeps nothing once it ends.
    const std::string link = dir.file("link.png");
    for (const auto& target : {std::make_pair(other, otherKey), std::make_pair(picture, key)}) {
        unlink(link.c_str());
        ASSERT_EQ(symlink(target.first.c_str(), link.c_str()), 0);
        CCFileUtils::ReadScope read("content.file");
        EXPECT_EQ(CCFileUtils::keyForFile(link.c_str()), target.second);
        EXPECT_EQ(CCFileUtils::keyForFile((dir.path() + "/./link.png").c_str()), target.second);
    }
    EXPECT_EQ(CCFileUtils::keyForFile(link.c_str()), key);
}

TEST_F(FileUtilsTest, RelativeNamesResolveInTheResourceFolder)
{
    make("res/a/b.png");
    make("res/c.txt");
    ScopedEnv resources("KELMOR_RESOURCES", dir.file("res"));
    CCFileUtils::purgeFileUtils();

    EXPECT_TRUE(files()->isFileExist("c.txt"));
    EXPECT_TRUE(files()->isFileExist("a/b.png"));
    EXPECT_FALSE(files()->isFileExist("b.png"));
    EXPECT_FALSE(files()->isFileExist(""));
    EXPECT_TRUE(files()->isFileExist(dir.file("res/c.txt")));
    EXPECT_EQ(dir.file("res/a/b.png"), files()->fullPathForFilename("a/b.png"));
    EXPECT_EQ(dir.file("res/c.txt"), files()->fullPathForFilename("c.txt"));

    EXPECT_TRUE(files()->isAbsolutePath("/x"));
    EXPECT_TRUE(files()->isAbsolutePath("~/x"));
    EXPECT_FALSE(files()->isAbsolutePath("x/y"));
    EXPECT_FALSE(files()->isAbsolutePath(""));
}

// A program finds its resources relative to itself: beside it in a build
// folder, in PREFIX/share/NAME (its program name, whatever the executable is
// called) once installed in PREFIX/bin/.
TEST_F(FileUtilsTest, ResourcesAreFoundRelativeToTheExecutable)
{
    make("build/game");
    make("build/resources/a.png");
    make("prefix/bin/game");
    make("prefix/share/game/a.png");
    make("prefix/share/other/a.png");
    make("both/bin/game");
    make("both/bin/resources/a.png");
    make("both/share/game/a.png");
    make("bare/bin/game");
    char real[PATH_MAX];
    ASSERT_NE(realpath(dir.file("prefix/share/game").c_str(), real), nullptr);
    char realOther[PATH_MAX];
    ASSERT_NE(realpath(dir.file("prefix/share/other").c_str(), realOther), nullptr);
    struct Case
    {
        std::string executable;
        std::string program;
        std::string expected;
    } cases[] = {
        {dir.file("build/game"), "game", dir.file("build/resources")},
        {dir.file("prefix/bin/game"), "game", real},
        {dir.file("prefix/bin/game"), "other", realOther},
        {dir.file("prefix/bin/game-renamed"), "game", real},
        {dir.file("prefix/bin/game"), "missing", ""},
        {dir.file("prefix/bin/game"), "", ""},
        {dir.file("both/bin/game"), "game", dir.file("both/bin/resources")},
        {dir.file("bare/bin/game"), "game", ""},
        {dir.file("prefix/bin/"), "game", ""},
        {"game", "game", ""},
        {"", "game", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable + " named " + c.program);
        EXPECT_EQ(CCFileUtilsLinux::resourceRootBeside(c.executable, c.program), c.expected);
    }
}

TEST_F(FileUtilsTest, TheLookupDictionaryRenamesAndIsCachedUnderTheRequestedName)
{
    make("res/real-name.png", "real");
    make("res/other.png", "other");
    std::string plist = "<plist version=\"1.0\"><dict>"
                        "<key>metadata</key><dict><key>version</key><integer>VERSION</integer></dict>"
                        "<key>filenames</key><dict><key>alias.png</key><string>real-name.png</string>"
                        "<key>blank.png</key><string></string></dict></dict></plist>";
    std::string v2 = plist;
    v2.replace(v2.find("VERSION"), 7, "2");
    std::string v1 = plist;
    v1.replace(v1.find("VERSION"), 7, "1");
    make("res/lookup-v2.plist", v2);
    make("res/lookup-v1.plist", v1);
    make("res/lookup-none.plist", "<plist version=\"1.0\"><dict><key>filenames</key><dict>"
                                  "<key>alias.png</key><string>other.png</string></dict></dict></plist>");
    files()->setSearchPaths({dir.file("res")});

    files()->loadFilenameLookupDictionaryFromFile("lookup-v2.plist");
    files()->loadFilenameLookupDictionaryFromFile("lookup-none.plist");
    files()->loadFilenameLookupDictionaryFromFile("missing.plist");
    EXPECT_EQ("alias.png", files()->getNewFilename("alias.png"));
    EXPECT_EQ("alias.png", files()->fullPathForFilename("alias.png"));

    files()->loadFilenameLookupDictionaryFromFile("lookup-v1.plist");
    EXPECT_EQ("real-name.png", files()->getNewFilename("alias.png"));
    EXPECT_EQ("blank.png", files()->getNewFilename("blank.png"));
    EXPECT_EQ(dir.file("res/real-name.png"), files()->fullPathForFilename("alias.png"));
    EXPECT_EQ("maps/real-name.png", std::string(files()->fullPathFromRelativeFile("alias.png", "maps/level1.tmx")));

    // Cached under the requested name: clearing the dictionary purges it.
    files()->setFilenameLookupDictionary(nullptr);
    EXPECT_EQ("alias.png", files()->fullPathForFilename("alias.png"));
}

TEST_F(FileUtilsTest, RelativeFilesTakeTheFolderOfTheirNeighbour)
{
    struct Case
    {
        const char* name;
        const char* relative;
        const char* expected;
    };
    const Case cases[] = {
        {"b.png", "maps/level1.tmx", "maps/b.png"},
        {"b.png", "/abs/maps/level1.tmx", "/abs/maps/b.png"},
        {"b.png", "level1.tmx", "b.png"},
        {"sub/b.png", "maps/", "maps/sub/b.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, std::string(files()->fullPathFromRelativeFile(c.name, c.relative)));
    }
}

TEST_F(FileUtilsTest, WholeFilesReadWithTheirExactSize)
{
    std::string content(70000, '\0');
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 31);
    }
    const std::string full = make("data.bin", content);
    const std::string empty = make("empty.bin", "");

    unsigned long size = 99;
    unsigned char* data = files()->getFileData(full.c_str(), "rb", &size);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(content.size(), size);
    EXPECT_EQ(content, std::string(reinterpret_cast<char*>(data), size));
    delete[] data;

    size = 99;
    data = files()->getFileData(empty.c_str(), "rb", &size);
    EXPECT_NE(nullptr, data);
    EXPECT_EQ(0u, size);
    delete[] data;

    for (const std::string& bad : {dir.file("missing.bin"), dir.path()}) {
        size = 99;
        EXPECT_EQ(nullptr, files()->getFileData(bad.c_str(), "rb", &size)) << bad;
        EXPECT_EQ(0u, size);
    }
    EXPECT_EQ(nullptr, files()->getFileData(nullptr, "rb", &size));

    // A FIFO is refused at once, in one line, rather than waited on for a
    // writer; a missing file says nothing (its caller does).
    const std::string pipe = dir.file("pipe.bin");
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    std::vector<std::string> lines = basalt::test::loggedLines([&] {
        EXPECT_EQ(nullptr, files()->getFileData(pipe.c_str(), "rb", &size));
        EXPECT_EQ(nullptr, files()->getFileData(dir.file("missing.bin").c_str(), "rb", &size));
    });
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Basalt: cannot read " + pipe + ": not a regular file but a FIFO", lines[0]);
}

// A bounded read takes a file of up to its limit whole and refuses a larger
// one with EFBIG, by its size before any byte is read: a sparse file of a
// terabyte is refused at once (read, it would take hours).
TEST_F(FileUtilsTest, ABoundedReadTakesUpToItsLimitAndRefusesALargerFileUnread)
{
    const std::string content = "0123456789";
    const std::string file = make("ten.bin", content);
    const std::string sparse = make("sparse.bin", "");
    ASSERT_EQ(0, truncate(sparse.c_str(), 1LL << 40));
    struct Case
    {
        std::string path;
        size_t limit;
        bool read;
        const char* text;
    } cases[] = {
        {file, 10, true, "0123456789"},
        {file, 100, true, "0123456789"},
        {file, 9, false, "larger than the 9 bytes taken"},
        {file, 0, false, "larger than the 0 bytes taken"},
        {sparse, size_t(64) << 20, false, "larger than the 67108864 bytes taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
        std::string out = "left over", why;
        errno = 0;
        EXPECT_EQ(c.read, basalt::ccReadRegularFile(c.path, c.limit, out, &why));
        if (c.read) {
            EXPECT_EQ(c.text, out);
            EXPECT_EQ("", why);
        } else {
            EXPECT_EQ(EFBIG, errno);
            EXPECT_EQ(c.text, why);
            EXPECT_EQ("", out);
        }
    }
    std::string out, why;
    EXPECT_FALSE(basalt::ccReadRegularFile(dir.file("missing.bin"), 10, out, &why));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ("No such file or directory", why);
}

// The whole-file read under a reader's bound takes a file of up to it and
// refuses a larger one by its size, before allocating or reading anything
// (a sparse file of a terabyte is refused at once), with EFBIG and no line:
// the reader says it.
TEST_F(FileUtilsTest, AWholeFileReadUnderABoundRefusesALargerFileBySize)
{
    const std::string file = make("ten.bin", "0123456789");
    const std::string empty = make("empty.bin", "");
    const std::string sparse = make("sparse.bin", "");
    ASSERT_EQ(0, truncate(sparse.c_str(), 1LL << 40));
    struct Case
    {
        std::string path;
        unsigned long long limit;
        const char* read;  // null: refused
    } cases[] = {
        {file, 10, "0123456789"}, {file, 100, "0123456789"},      {file, 9, nullptr}, {file, 0, nullptr},
        {empty, 0, ""},           {sparse, 64ULL << 20, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
        unsigned long size = 99;
        unsigned char* data = nullptr;
        errno = 0;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { data = files()->getFileDataAtFullPath(c.path, &size, c.limit); });
        EXPECT_EQ(0u, lines.size()) << ::testing::PrintToString(lines);
        if (c.read) {
            ASSERT_NE(nullptr, data);
            EXPECT_EQ(c.read, std::string(reinterpret_cast<char*>(data), size));
        } else {
            EXPECT_EQ(nullptr, data);
            EXPECT_EQ(0u, size);
            EXPECT_EQ(EFBIG, errno);
        }
        delete[] data;
    }
}

TEST_F(FileUtilsTest, TheWritableFolderIsTheHomeDocumentsFolder)
{
    const std::string home = basalt::test::testHome();
    EXPECT_EQ(home + "/Documents/", files()->getWritablePath());
    struct stat st;
    ASSERT_EQ(0, stat((home + "/Documents").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    // Without $KELMOR_HOME: the XDG data folder's "kelmor".
    TempDir other;
    {
        std::string saved = home;
        unsetenv("KELMOR_HOME");
        ScopedEnv xdg("XDG_DATA_HOME", other.path());
        EXPECT_EQ(other.path() + "/kelmor/Documents/", files()->getWritablePath());
        setenv("KELMOR_HOME", saved.c_str(), 1);
    }
    EXPECT_EQ(home + "/Documents/", files()->getWritablePath());
}

// Each program has its own settings: the name in capitals before the
// setting's own part.
TEST(ProgramName, SettingsTakeTheNameInCapitals)
{
    struct Case
    {
        const char* name;
        const char* what;
        const char* setting;
    } cases[] = {
        {"kelmor", "RESOURCES", "KELMOR_RESOURCES"}, {"kelmor", "HOME", "KELMOR_HOME"},
        {"hello", "RESOURCES", "HELLO_RESOURCES"},   {"hello", "HOME", "HELLO_HOME"},
        {"hello", "ACCEL_PORT", "HELLO_ACCEL_PORT"}, {"my-game.2", "HOME", "MY_GAME_2_HOME"},
        {"Space_Rocks", "HOME", "SPACE_ROCKS_HOME"},
    };
    for (const Case& c : cases) {
        ScopedProgramName name(c.name);
        EXPECT_EQ(ccProgramName(), c.name);
        EXPECT_EQ(ccProgramSetting(c.what), c.setting);
    }
}

// A game's own lines start with its name, the engine's with "Basalt: ":
// a reader of the log tells which said what.
TEST(ProgramName, TheGamesOwnLinesStartWithItsName)
{
    for (const char* game : {"hello", "kelmor", "my-game.2"}) {
        ScopedProgramName name(game);
        ::testing::internal::CaptureStderr();
        ccProgramLog("the ball was touched %d time%s", 1, "");
        CCLog("an engine line");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string(game) + ": the ball was touched 1 time\nBasalt: an engine line\n");
    }
}

// A name that cannot be a folder name or part of a setting is refused and
// the name stays; an empty one goes back to the executable's own name.
TEST(ProgramName, NamesThatCannotNameAFolderAreRefused)
{
    const std::string tooLong(kMaxProgramNameLength + 1, 'a');
    const std::string longest(kMaxProgramNameLength, 'a');
    ScopedProgramName name("hello");
    for (const char* bad : {static_cast<const char*>(nullptr), "a/b", "..", ".hidden", "two words", "caf\xc3\xa9",
                            "$HOME", tooLong.c_str()}) {
        SCOPED_TRACE(bad ? bad : "(null)");
        EXPECT_FALSE(ccSetProgramName(bad));
        EXPECT_EQ(ccProgramName(), "hello");
    }
    EXPECT_TRUE(ccSetProgramName(longest.c_str()));
    EXPECT_EQ(ccProgramName(), longest);
    EXPECT_TRUE(ccSetProgramName(""));
    EXPECT_EQ(ccProgramName(), "test_platform");
    EXPECT_EQ(ccProgramSetting("HOME"), "TEST_PLATFORM_HOME");
}

// kelmor and a game named "hello" read their own settings and keep their
// data apart: $NAME_HOME, else $XDG_DATA_HOME/NAME (an absolute one), else
// ~/.local/share/NAME.
TEST(ProgramName, EachProgramHasItsOwnFolders)
{
    TempDir dir;
    ScopedEnv userHome("HOME", dir.file("user"));
    ScopedEnv kelmorHome("KELMOR_HOME", dir.file("kelmor-home"));
    ScopedEnv kelmorResources("KELMOR_RESOURCES", dir.file("kelmor-resources"));
    ScopedEnv helloHome("HELLO_HOME");
    ScopedEnv helloResources("HELLO_RESOURCES");
    struct Case
    {
        const char* name;
        const char* helloHome;  // nullptr: unset
        const char* xdg;        // nullptr: unset
        std::string home;
    } cases[] = {
        {"kelmor", nullptr, nullptr, dir.file("kelmor-home")},
        {"kelmor", "elsewhere", "/xdg", dir.file("kelmor-home")},
        {"hello", nullptr, nullptr, dir.file("user/.local/share/hello")},
        {"hello", nullptr, "", dir.file("user/.local/share/hello")},
        {"hello", nullptr, "relative/data", dir.file("user/.local/share/hello")},
        {"hello", nullptr, "XDG", dir.file("xdg/hello")},
        {"hello", "HOME", "XDG", dir.file("hello-home")},
        {"hello", "HOME//", nullptr, dir.file("hello-home")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " HELLO_HOME=" + (c.helloHome ? c.helloHome : "(unset)") +
                     " XDG_DATA_HOME=" + (c.xdg ? c.xdg : "(unset)"));
        ScopedProgramName name(c.name);
        // "HOME" and "XDG" stand for folders in the scratch folder.
        auto place = [&](const std::string& value) {
            if (value == "HOME" || value == "HOME//") return dir.file("hello-home") + value.substr(4);
            if (value == "XDG") return dir.file("xdg");
            return value;
        };
        ScopedEnv xdg("XDG_DATA_HOME");
        if (c.xdg) setenv("XDG_DATA_HOME", place(c.xdg).c_str(), 1);
        if (c.helloHome) setenv("HELLO_HOME", place(c.helloHome).c_str(), 1);
        EXPECT_EQ(CCFileUtilsLinux::homePath(), c.home);
        EXPECT_EQ(CCFileUtilsLinux::cachesPath(), c.home + "/Caches");
        struct stat st;
        EXPECT_EQ(stat((c.home + "/Caches").c_str(), &st), 0);
        unsetenv("HELLO_HOME");
    }

    // The resource folder: each program's own setting.
    {
        ScopedProgramName name("hello");
        EXPECT_NE(CCFileUtilsLinux::resourceRootPath(), dir.file("kelmor-resources"));
        ScopedEnv resources("HELLO_RESOURCES", dir.file("hello-resources/"));
        EXPECT_EQ(CCFileUtilsLinux::resourceRootPath(), dir.file("hello-resources"));
    }
    EXPECT_EQ(CCFileUtilsLinux::resourceRootPath(), dir.file("kelmor-resources"));
}
