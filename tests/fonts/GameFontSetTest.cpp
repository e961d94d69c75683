// A game's own font set (ccUseGameFonts): how names resolve among its
// faces, and the calls it refuses. Each case runs in a process of its own,
// as a set, once made, is the program's for good.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DrawnText.h"
#include "basalt/platform/text/CCGameFonts.h"
#include "basalt/platform/text/linux/CCTextRendererLinux.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"

using namespace basalt;
using font_test::draw;
using font_test::Drawn;

namespace {

const std::string kShipped = std::string(basalt::test::sourceResources()) + "/fonts/";

// Runs the checks in a child process; it ends with 0 when every check held,
// else with 1 after a line per failed check on its standard error.
void inChild(const std::function<void(std::vector<std::string>&)>& checks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::string> failed;
            checks(failed);
            for (const std::string& line : failed) std::fprintf(stderr, "failed: %s\n", line.c_str());
            std::fflush(stderr);
            _exit(failed.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

void expectFile(std::vector<std::string>& failed, const char* name, unsigned int code, const std::string& file)
{
    const std::string got = CCTextRendererLinux::instance().fontFileForCharacter(name, code);
    if (got != file) failed.push_back(std::string(name) + " draws U+" + std::to_string(code) + " with " + got);
}

// A folder holding links to some of the shipped files, and a text file.
std::string folderWith(const basalt::test::TempDir& dir, const std::vector<const char*>& files)
{
    for (const char* file : files) {
        if (symlink((kShipped + file).c_str(), dir.file(file).c_str()) != 0) std::perror(file);
    }
    std::FILE* notes = std::fopen(dir.file("notes.txt").c_str(), "w");
    if (notes) std::fclose(notes);
    return dir.path();
}

}  // namespace

// A name of the table gets its family; a family of the set itself; a
// "Family-Style" name its family's face nearest the style; any other name
// the table's first family. A character the face lacks comes from the
// set's other faces.
TEST(GameFontSet, NamesResolveAmongTheSetsFaces)
{
    inChild([](std::vector<std::string>& failed) {
        basalt::test::TempDir dir;
        const std::string folder = folderWith(dir, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "wqy-microhei.ttc"});
        if (!ccUseGameFonts({{"Headline", "DejaVu Sans"}, {"Body", "WenQuanYi Micro Hei"}}, folder)) {
            failed.push_back("the set was refused");
            return;
        }
        const std::string regular = folder + "/DejaVuSans.ttf", bold = folder + "/DejaVuSans-Bold.ttf";
        const std::string chinese = folder + "/wqy-microhei.ttc";
        const struct
        {
            const char* name;
            const std::string& latin;
        } cases[] = {{"Headline", regular},    {"headline", regular},
                     {"Headline-Bold", bold},  {"Headline-Black", bold},
                     {"DejaVu Sans", regular}, {"DejaVu Sans-Bold", bold},
                     {"Body", chinese},        {"WenQuanYi Micro Hei", chinese},
                     {"Unheard Of", regular},  {"fonts/Unheard Of.ttf", regular},
                     {"Unheard-Bold", bold}};
        for (const auto& c : cases) {
            expectFile(failed, c.name, 'A', c.latin);
            expectFile(failed, c.name, 0x4E2D, chinese);  // 中
        }
        // The same set again is kept, and another replaces it.
        if (!ccUseGameFonts({{"Headline", "DejaVu Sans"}, {"Body", "WenQuanYi Micro Hei"}}, folder)) {
            failed.push_back("the same set again was refused");
        }
        if (!ccUseGameFonts({{"Headline", "DejaVu Sans"}}, kShipped)) failed.push_back("the shipped set was refused");
        expectFile(failed, "Body", 'A', kShipped + "DejaVuSans.ttf");
    });
}

// A folder that is none, holds no font, or lacks a family the table names:
// one line says why, and names resolve as before (here, among the machine's
// fonts: the tests' configuration, whose DejaVu Sans is the shipped file).
TEST(GameFontSet, RefusedSetsLeaveNamesAsTheyWere)
{
    inChild([](std::vector<std::string>& failed) {
        basalt::test::TempDir dir;
        basalt::test::TempDir empty;
        const std::string oneFace = folderWith(dir, {"DejaVuSans-Bold.ttf"});
        folderWith(empty, {});
        const struct
        {
            std::vector<CCFontAlias> table;
            std::string folder;
            std::string named;  // what the log line names
        } cases[] = {{{}, dir.file("none"), dir.file("none")},
                     {{}, dir.file("notes.txt"), dir.file("notes.txt")},
                     {{}, empty.path(), empty.path()},
                     {{{"Arial", "DejaVu Serif"}}, oneFace, "\"DejaVu Serif\""}};
        for (const auto& c : cases) {
            bool used = true;
            const std::vector<std::string> lines = basalt::test::loggedLines(
                [&] { used = ccUseGameFonts(c.table, c.folder); });
            if (used) failed.push_back(c.folder + " was used");
            if (lines.size() != 1 || lines[0].find(c.named) == std::string::npos) {
                failed.push_back(c.folder + ": not one line naming " + c.named);
            }
            expectFile(failed, "Arial", 'A', kShipped + "DejaVuSans.ttf");
        }
    });
}

// Bold asked of a face that has no bold (the set's Chinese face) is drawn
// emboldened from that face, so that a bold title weighs the same in every
// language: clearly more ink than the same text asked regular. A face that
// is bold itself is drawn as it is: the same pixels as from a set whose
// only face it is, where no bold is asked.
TEST(GameFontSet, BoldAskedOfAFaceWithoutBoldIsDrawnEmboldened)
{
    inChild([](std::vector<std::string>& failed) {
        basalt::test::TempDir dir;
        basalt::test::TempDir boldOnly;
        const std::string folder = folderWith(dir, {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "wqy-microhei.ttc"});
        const std::string boldFolder = folderWith(boldOnly, {"DejaVuSans-Bold.ttf"});
        if (!ccUseGameFonts({{"Verdana", "DejaVu Sans"}}, folder)) {
            failed.push_back("the set was refused");
            return;
        }
        const char* const chinese = "\xe9\x87\x8d\xe6\x96\xb0\xe5\xbc\x80\xe5\xa7\x8b";  // 重新开始
        const struct
        {
            const char* bold;
            const char* regular;
        } names[] = {{"Verdana-Bold", "Verdana"}, {"WenQuanYi Micro Hei-Bold", "WenQuanYi Micro Hei"}};
        for (const auto& n : names) {
            const int bold = draw(chinese, n.bold, 40).lit(), regular = draw(chinese, n.regular, 40).lit();
            if (regular == 0 || bold < 1.15 * regular) {
                failed.push_back(std::string(n.bold) + " lights " + std::to_string(bold) + " pixels, " + n.regular +
                                 " " + std::to_string(regular));
            }
        }
        const char* const english = "Rate us, Game Over";
        const Drawn asked = draw(english, "Verdana-Bold", 40);
        if (!ccUseGameFonts({}, boldFolder)) {
            failed.push_back("the bold face alone was refused");
            return;
        }
        const Drawn own = draw(english, "DejaVu Sans", 40);
        if (asked.pixels.empty() || !(asked == own)) failed.push_back("the bold face is not drawn as it is");
    });
}
