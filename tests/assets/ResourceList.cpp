/*
 * Reads the plain-text list of required resources into a ResourceList and finds matching files on
 * disk for the tests. Parsing goes line by line: the first word picks a branch, which stores the
 * rest or records a problem and moves on, so one pass reports every bad line. Order in the text
 * matters, because some lines refer to names given earlier. The parsed list is built once and
 * shared read-only; folder scans run afresh on each call.
 */
#include "assets/ResourceList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "basalt/platform/files/linux/CCFileUtilsLinux.h"
#include "support/TestFiles.h"

namespace basalt {
namespace test {

namespace {

std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    std::istringstream in(line);
    while (in >> word) words.push_back(word);
    return words;
}

// A whole non-negative decimal integer, else -1.
int toCount(const std::string& word)
{
    // Nine digits at most keeps the value within a 32-bit int: 999999999 fits, while a ten-digit
    // word could overflow, so 1000000000 already gives -1. Leading zeros count towards the nine.
    if (word.empty() || word.size() > 9) return -1;
    for (char c : word)
        if (!std::isdigit((unsigned char)c)) return -1;
    return std::atoi(word.c_str());
}

std::string lowered(std::string s)
{
    // The cast matters: passing tolower a negative char, as non-ASCII bytes can be, is undefined.
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix. For "a.png" and ".png" the comparison starts at 5 - 4 = 1.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ResourceList parseResourceList(const std::string& text)
{
    ResourceList list;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so reported numbers match the text.
        ++number;
        // Only a '#' in the first column starts a comment; an indented one is reported as an
        // unknown kind.
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> w = splitWords(line);
        if (w.empty()) continue;
        const std::string& kind = w[0];
        auto bad = [&](const char* why) {
            list.problems.push_back("line " + std::to_string(number) + " (" + line + "): " + why);
        };
        // The count includes the kind itself, so "file a.png" is two words.
        auto expect = [&](size_t words) {
            if (w.size() == words) return true;
            bad("wrong number of words");
            return false;
        };
        if (kind == "file") {
            if (expect(2)) list.files.push_back(w[1]);
        } else if (kind == "read") {
            if (!expect(2)) continue;
            if (std::find(list.files.begin(), list.files.end(), w[1]) == list.files.end()) {
                bad("read at launch but not listed as a file before it");
            }
            // Stored even after the problem above; a problem does not undo what its line adds.
            list.launchRead.push_back(w[1]);
        } else if (kind == "sheet") {
            if (expect(3)) list.sheets.push_back(Sheet{w[1], w[2], {}});
        } else if (kind == "frame") {
            if (!expect(5)) continue;
            int width = toCount(w[3]), height = toCount(w[4]);
            // With two sheets of the same plist, the first one gets all the frames.
            auto sheet = std::find_if(list.sheets.begin(), list.sheets.end(),
                                      [&](const Sheet& s) { return s.plist == w[1]; });
            // Zero is accepted here, unlike in the other sizes, because 0 x 0 means a free size.
            // "42 tall" gives 42 and -1 and is refused.
            if (width < 0 || height < 0)
                bad("size is not two counts");
            else if (sheet == list.sheets.end())
                bad("frame of a sheet not listed before it");
            else
                sheet->frames.push_back(SheetFrame{w[2], width, height});
        } else if (kind == "atlas") {
            if (!expect(4)) continue;
            // Values are kept even when refused, so atlasSize may be 0 or -1: check problems
            // before using them. A second atlas line replaces the first.
            list.atlasImage = w[1];
            list.atlasText = w[2];
            list.atlasSize = toCount(w[3]);
            if (list.atlasSize <= 0) bad("atlas size is not a positive count");
        } else if (kind == "rect") {
            if (expect(2)) list.atlasRects.push_back(w[1]);
        } else if (kind == "charmap") {
            if (!expect(5)) continue;
            list.charmapImage = w[1];
            list.glyphWidth = toCount(w[2]);
            list.glyphHeight = toCount(w[3]);
            list.glyphCount = toCount(w[4]);
            if (list.glyphWidth <= 0 || list.glyphHeight <= 0 || list.glyphCount <= 0)
                bad("glyph size and count must be positive counts");
        } else if (kind == "table") {
            if (expect(2)) list.stringTables.push_back(w[1]);
        } else if (kind == "key") {
            if (expect(2)) list.stringKeys.push_back(w[1]);
        } else if (kind == "levels") {
            if (!expect(3)) continue;
            list.levels = w[1];
            list.levelFields = toCount(w[2]);
            if (list.levelFields <= 0) bad("field count is not a positive count");
        } else if (kind == "particle") {
            if (expect(2)) list.particles.push_back(w[1]);
        } else if (kind == "sound") {
            if (expect(2)) list.sounds.push_back(w[1]);
        } else {
            bad("unknown kind");
        }
    }
    return list;
}

std::string resourceListPath()
{
    // The list lives with the asset tools in the source tree, one folder up
    // from the resources the build was configured with.
    return std::string(basalt::test::sourceResources()) + "/../tools/assets/required.txt";
}

const ResourceList& resourceList()
{
    // A failed read is kept too: the missing file becomes a single problem, seen by every later
    // caller in the run.
    static const ResourceList list = [] {
        std::ifstream in(resourceListPath(), std::ios::binary);
        if (!in) {
            ResourceList missing;
            missing.problems.push_back("cannot read " + resourceListPath());
            return missing;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return parseResourceList(text.str());
    }();
    return list;
}

std::string resourceFolder()
{
    return CCFileUtilsLinux::resourceRootPath();
}

// Only the file name is lowered, so suffixes must be given in lower case: ".png" finds "A.PNG",
// returned in its own spelling, but ".PNG" finds nothing.
std::vector<std::string> resourceFilesEndingIn(const std::vector<std::string>& suffixes)
{
    std::vector<std::string> names;
    const std::string folder = resourceFolder();
    DIR* dir = opendir(folder.c_str());
    // An unreadable folder looks the same as one with no matches, so callers that need files must
    // check for an empty result.
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        struct stat st;
        // The entry holds a bare name, so the folder is put before it. stat follows links, so a
        // link to a regular file counts, while "." and ".." drop out as directories.
        if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::string lower = lowered(name);
        for (const std::string& suffix : suffixes) {
            if (endsWith(lower, suffix)) {
                names.push_back(name);
                // Stops a name that matches two suffixes from being listed twice.
                break;
            }
        }
    }
    closedir(dir);
    // readdir promises no order; sorting keeps test runs and their failures in a steady one.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test
}  // namespace basalt
