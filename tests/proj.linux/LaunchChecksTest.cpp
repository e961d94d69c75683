// What kelmor says and the exit code it gives for a command line, a
// deployment setting, a resource folder or a home folder it refuses, checked
// in this process: the checks the process entry makes before anything
// starts. (tests/KelmorCommandLine.cmake starts the executable for one case
// of each outcome, to hold main to these codes and lines.)
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "proj.linux/controller/LaunchChecks.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"
#include "app/base/AppConfig.h"

namespace {

using basalt::test::ScopedEnvironment;
using basalt::test::TempDir;

// One refused start. "@" in an argument or a setting's value stands for the
// case's scratch folder. Every case runs with KELMOR_HOME=@/home unless it
// sets its own.
struct Refusal
{
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=value
    int code;
    std::string stdoutHas;  // regular expressions, searched for
    std::string stderrHas;
    std::vector<std::string> stderrOnce;  // texts said exactly once
    std::string stderrLacks;
    std::string withoutResource = {};  // taken out of @/partial-resources for the case
    bool lockHeld = false;             // the home's lock held, as another kelmor would
    std::string notWritten = {};       // a file the refused start must not leave
};

std::string placed(const std::string& text, const std::string& work)
{
    std::string out;
    for (char c : text) {
        if (c == '@')
            out += work;
        else
            out += c;
    }
    return out;
}

size_t timesSaid(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The checks main makes on this command line, with what they print.
int prepare(std::vector<std::string> args, std::string& out, std::string& err)
{
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    launch::Options opt;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = launch::prepareLaunch(static_cast<int>(args.size()), argv.data(), opt);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return code;
}

const char* const kCutResources[] = {"mybg2.png", "kuang.png", "nhanzo-ipadhd.plist", "nhanzo-ipadhd.pvr.ccz"};

std::vector<Refusal> refusals()
{
    std::vector<Refusal> out = {
        {"help",
         {"--help"},
         {},
         0,
         "--frames N[\\s\\S]*--screenshot FILE[\\s\\S]*--game ID[\\s\\S]*Exit codes: 0 done",
         "",
         {},
         ""},

        // Bad arguments: refused before anything starts, with the reason.
        {"negative-frames",
         {"--frames", "-1"},
         {},
         2,
         "",
         "--frames takes a whole number from 1 to 1000000000, not '-1'",
         {},
         ""},
        {"zero-frames", {"--frames", "0"}, {}, 2, "", "not '0'", {}, ""},
        {"word-frames", {"--frames", "abc"}, {}, 2, "", "not 'abc'", {}, ""},
        {"huge-frames", {"--frames", "99999999999999999999"}, {}, 2, "", "not '99999999999999999999'", {}, ""},
        {"trailing-junk-frames", {"--frames", "5x"}, {}, 2, "", "not '5x'", {}, ""},
        {"missing-frames", {"--frames"}, {}, 2, "", "--frames needs a value", {}, ""},
        {"gif-screenshot", {"--screenshot", "@/shot.gif"}, {}, 2, "", "must end in \\.png, \\.jpg or \\.jpeg", {}, ""},
        // A screenshot that could not be kept is refused before the first frame.
        {"screenshot-folder-missing",
         {"--frames", "1000000", "--screenshot", "@/no/such/folder/shot.png"},
         {},
         2,
         "",
         "--screenshot .*shot\\.png: the folder .*no/such/folder cannot take it \\(No such file or directory\\)",
         {},
         ""},
        // A folder that exists but where no file can be made, for root
        // too: the kernel's own folders.
        {"screenshot-folder-sys",
         {"--frames", "1000000", "--screenshot", "/sys/shot.png"},
         {},
         2,
         "",
         "^kelmor: --screenshot /sys/shot\\.png: the folder /sys cannot take it \\([^)]+\\)\n$",
         {},
         ""},
        {"screenshot-folder-proc",
         {"--frames", "1000000", "--screenshot", "/proc/shot.jpg"},
         {},
         2,
         "",
         "^kelmor: --screenshot /proc/shot\\.jpg: the folder /proc cannot take it \\([^)]+\\)\n$",
         {},
         ""},
        {"unknown-option", {"--fullscreen"}, {}, 2, "", "unknown argument '--fullscreen'", {}, ""},
        {"game-word", {"--game", "car"}, {}, 2, "", "--game takes a game id", {}, ""},
        // A store or ad setting without its form is refused in one line that
        // says the form expected (a secret's value is not shown); the run
        // goes on.
        {"refused-store-setting",
         {"--game", "99"},
         {"KELMOR_APP_STORE_ID=12x"},
         2,
         "",
         "",
         {"KELMOR_APP_STORE_ID=12x refused: expected a numeric store id of 1 to 12 digits"},
         ""},
        {"refused-secret-setting",
         {"--game", "99"},
         {"KELMOR_SECOND_AD_SIGNATURE=hunter2"},
         2,
         "",
         "KELMOR_SECOND_AD_SIGNATURE refused \\(the value is not shown\\): expected 40 hexadecimal digits",
         {},
         "hunter2"},
        {"game-missing", {"--game"}, {}, 2, "", "--game needs a value", {}, ""},
        {"seed-missing", {"--seed"}, {}, 2, "", "--seed needs a value", {}, ""},

        // Resources that the app cannot find: one line naming the setting
        // and the folder, or the first missing file, exit code 1, before any
        // window.
        {"resources-missing",
         {"--headless", "--frames", "2"},
         {"KELMOR_RESOURCES=@/no-resources"},
         1,
         "",
         "^kelmor: KELMOR_RESOURCES \\([^)]*no-resources\\) cannot be read \\(No such file or directory\\)[^\n]*\n$",
         {},
         "localstr"},
        {"resources-not-a-folder",
         {"--headless", "--frames", "2"},
         {"KELMOR_RESOURCES=@/resources-file"},
         1,
         "",
         "^kelmor: KELMOR_RESOURCES \\([^)]*resources-file\\) cannot be read \\(not a folder\\)[^\n]*\n$",
         {},
         ""},
        {"resources-empty",
         {"--headless", "--frames", "2"},
         {"KELMOR_RESOURCES=@/empty-resources"},
         1,
         "",
         "^kelmor: KELMOR_RESOURCES \\([^)]*empty-resources\\) lacks localstr\\.plist [^\n]*\n$",
         {},
         ""},

        // Only a plain file is the home's lock; anything else there refuses
        // the start in one line. A link is not followed (its target is not
        // created outside the home: checked below). A folder does not switch
        // the lock off.
        {"lock-is-a-link",
         {"--headless", "--frames", "2"},
         {"KELMOR_HOME=@/link-home"},
         1,
         "",
         "^kelmor: the home folder's lock [^\n]*link-home/\\.kelmor-lock cannot be taken \\(it is a symbolic "
         "link\\)[^\n]*\n$",
         {},
         ""},
        {"lock-is-a-folder",
         {"--headless", "--frames", "2"},
         {"KELMOR_HOME=@/folder-home"},
         1,
         "",
         "^kelmor: the home folder's lock [^\n]*folder-home/\\.kelmor-lock cannot be taken \\(it is a "
         "folder\\)[^\n]*\n$",
         {},
         ""},
    };

    // --game: an id whose game is not built says so before anything
    // starts. Every id out of range gets the same message, with the id as
    // given, however far out (past any integer too).
    for (const char* id : {"37", "150", "0", "-1", "99999999999999", "-99999999999999", "99999999999999999999"}) {
        out.push_back({std::string("game-not-an-id-") + id,
                       {"--headless", "--game", id},
                       {},
                       2,
                       "",
                       std::string("game ") + id + " is not built: game ids are 1 to 36",
                       {},
                       ""});
    }
    // --seed: a whole number that fits the generator's seed, nothing else.
    for (const char* seed : {"-1", "4294967296", "abc", "7x", " 7"}) {
        out.push_back({std::string("seed-refused-") + seed,
                       {"--headless", "--seed", seed},
                       {},
                       2,
                       "",
                       std::string("--seed takes a whole number from 0 to 4294967295, not '") + seed + "'",
                       {},
                       ""});
    }
    // A full resource folder but one file, whichever part of the app loads
    // it: the launch, the menu, the preloaded sounds, the sprite sheets, the
    // font pages, a game's own art.
    for (const char* name :
         {"mybg2.png", "button_bg2.png", "nhanzo-ipadhd.plist", "tap_1.mp3", "aa_bigCircle.png", "stagelabel.png"}) {
        std::string quoted = std::regex_replace(name, std::regex("\\."), "\\.");
        Refusal without{std::string("resources-without-") + name,
                        {"--headless", "--frames", "2"},
                        {"KELMOR_RESOURCES=@/partial-resources"},
                        1,
                        "",
                        "^kelmor: KELMOR_RESOURCES \\([^)]*partial-resources\\) lacks " + quoted +
                            " \\(No such file or directory\\); cannot start\n$",
                        {},
                        ""};
        without.withoutResource = name;
        out.push_back(without);
    }
    // A file the launch reads, or one the menu or the shared panel shows,
    // that is there but damaged (a picture or a compressed texture cut
    // short, a property list garbled) fails the launch as a missing one
    // does: one line names it, the exit code is 1, and no frame runs (no
    // screenshot is written). @/cut-NAME holds links to every resource
    // but NAME, which is its first 300 bytes.
    for (const char* name : kCutResources) {
        const std::string quoted = std::regex_replace(name, std::regex("\\."), "\\.");
        Refusal cut{std::string("launch-file-cut-") + name,
                    {"--headless", "--frames", "2", "--screenshot", std::string("@/cut-") + name + ".png"},
                    {std::string("KELMOR_RESOURCES=@/cut-") + name},
                    1,
                    "",
                    "^kelmor: KELMOR_RESOURCES \\([^)]*cut-" + quoted + "\\) holds a damaged " + quoted +
                        " \\([^\n]*\\); cannot start\n$",
                    {},
                    ""};
        cut.notWritten = std::string("@/cut-") + name + ".png";
        out.push_back(cut);
    }
    // A second kelmor on a home folder in use says so and ends.
    Refusal inUse{"home-in-use",
                  {"--headless", "--frames", "2"},
                  {},
                  1,
                  "",
                  "^kelmor: another kelmor is using the home folder [^\n]*KELMOR_HOME[^\n]*\n$",
                  {},
                  ""};
    inUse.lockHeld = true;
    out.push_back(inUse);
    return out;
}

// A folder of links to everything in the resource folder.
void linkResources(const std::string& from, const std::string& folder)
{
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
    DIR* dir = opendir(from.c_str());
    ASSERT_NE(dir, nullptr) << from;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        EXPECT_EQ(symlink((from + "/" + name).c_str(), (folder + "/" + name).c_str()), 0) << name;
    }
    closedir(dir);
}

TEST(LaunchChecksTest, RefusedStartsSayWhyAndEndWithTheirCode)
{
    const char* resourcesSetting = getenv("KELMOR_RESOURCES");
    ASSERT_TRUE(resourcesSetting && *resourcesSetting);
    const std::string resources = resourcesSetting;
    TempDir work;
    const std::string w = work.path();
    ASSERT_EQ(mkdir((w + "/home").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((w + "/empty-resources").c_str(), 0755), 0);
    ASSERT_TRUE(basalt::test::writeText(w + "/resources-file", ""));
    linkResources(resources, w + "/partial-resources");
    ASSERT_EQ(mkdir((w + "/link-home").c_str(), 0755), 0);
    ASSERT_EQ(symlink((w + "/outside-the-home").c_str(), (w + "/link-home/.kelmor-lock").c_str()), 0);
    ASSERT_EQ(mkdir((w + "/folder-home").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((w + "/folder-home/.kelmor-lock").c_str(), 0755), 0);
    for (const char* name : kCutResources) {
        const std::string folder = w + "/cut-" + name;
        linkResources(resources, folder);
        std::vector<unsigned char> bytes = basalt::test::readBytes(resources + "/" + name);
        ASSERT_GT(bytes.size(), 300u) << name;
        bytes.resize(300);
        ASSERT_EQ(unlink((folder + "/" + name).c_str()), 0);
        ASSERT_TRUE(basalt::test::writeBytes(folder + "/" + name, bytes));
    }

    const AppSettings settingsBefore = AppConfig;
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment env;
        env.set("KELMOR_HOME", w + "/home");
        for (const std::string& setting : c.env) {
            const size_t equals = setting.find('=');
            env.set(setting.substr(0, equals), placed(setting.substr(equals + 1), w));
        }
        const std::string partial = w + "/partial-resources/" + c.withoutResource;
        if (!c.withoutResource.empty()) {
            ASSERT_EQ(unlink(partial.c_str()), 0) << partial;
        }
        // Another open of the lock file is another holder, as a second
        // process's would be.
        int held = -1;
        if (c.lockHeld) {
            held = open((w + "/home/.kelmor-lock").c_str(), O_RDWR | O_CREAT, 0600);
            ASSERT_GE(held, 0);
            ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
        }

        std::vector<std::string> args = {"kelmor"};
        for (const std::string& arg : c.args) args.push_back(placed(arg, w));
        std::string out;
        std::string err;
        const int code = prepare(args, out, err);

        if (held >= 0) close(held);
        if (!c.withoutResource.empty()) {
            ASSERT_EQ(symlink((resources + "/" + c.withoutResource).c_str(), partial.c_str()), 0);
        }
        AppConfig = settingsBefore;

        const std::string said = "\n--- stdout:\n" + out + "\n--- stderr:\n" + err;
        EXPECT_EQ(code, c.code) << said;
        if (!c.stdoutHas.empty()) {
            EXPECT_TRUE(std::regex_search(out, std::regex(c.stdoutHas))) << "lacks '" << c.stdoutHas << "'" << said;
        }
        if (!c.stderrHas.empty()) {
            EXPECT_TRUE(std::regex_search(err, std::regex(c.stderrHas))) << "lacks '" << c.stderrHas << "'" << said;
        }
        if (!c.stderrLacks.empty()) {
            EXPECT_FALSE(std::regex_search(err, std::regex(c.stderrLacks))) << "has '" << c.stderrLacks << "'" << said;
        }
        for (const std::string& once : c.stderrOnce) EXPECT_EQ(timesSaid(err, once), 1u) << once << said;
        if (!c.notWritten.empty()) {
            EXPECT_FALSE(basalt::test::fileExists(placed(c.notWritten, w))) << "was written";
        }
    }
    EXPECT_FALSE(basalt::test::fileExists(w + "/outside-the-home")) << "lock-is-a-link: the link's target was created";
}

// A screenshot folder that takes files passes the check, which leaves it as
// it was: no file of its own behind, whether the screenshot is new or
// replaces an earlier one, and the earlier one untouched.
TEST(LaunchChecksTest, ScreenshotCheckLeavesTheFolderAsItWas)
{
    TempDir work;
    const std::string w = work.path();
    const std::string earlier = "an earlier screenshot";
    ASSERT_TRUE(basalt::test::writeText(w + "/kept.png", earlier));
    for (const char* name : {"new.png", "kept.png", "new.jpeg"}) {
        SCOPED_TRACE(name);
        std::string out;
        std::string err;
        const int code = prepare({"kelmor", "--screenshot", w + "/" + name, "--help"}, out, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_EQ(basalt::test::filesIn(w), std::vector<std::string>{w + "/kept.png"});
        const std::vector<unsigned char> kept = basalt::test::readBytes(w + "/kept.png");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), earlier);
    }
}

}  // namespace
