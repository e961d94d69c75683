// A program that uses the widgets and never makes anything by name: it
// links none of the layout readers or scene components (the object factory,
// which needs them all, is not part of it).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "extensions/GUI/Button.h"
#include "support/HeadlessGL.h"

using namespace basalt;

namespace {

// What nm prints for the files, one "<type> <name>" pair per symbol.
std::vector<std::pair<char, std::string>> symbolsOf(const std::string& files, const char* options)
{
    const std::string command = std::string(BASALT_NM " ") + options + " " + files;
    std::unique_ptr<FILE, int (*)(FILE*)> out(popen(command.c_str(), "r"), &pclose);
    std::vector<std::pair<char, std::string>> symbols;
    if (!out) return symbols;
    char line[8192];
    while (std::fgets(line, sizeof line, out.get())) {
        // "<address> <type> <name>" (no address for a symbol of no place)
        char type = 0;
        char name[8192] = {};
        if (std::sscanf(line, "%*s %c %8191s", &type, name) == 2) symbols.emplace_back(type, name);
    }
    return symbols;
}

}  // namespace

// Every symbol that an object file of the readers' room (the readers, the
// scene components, the armature, the class table) defines as its own is
// absent from this program: the list is the library's, read from its
// object files, so a reader added later is checked too.
TEST(WidgetsOnly, LinksNoReaderNorComponent)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    ASSERT_NE(ui::Button::create(), nullptr);

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::set<std::string> linked;
    for (const auto& s : symbolsOf(std::string("'") + self + "'", "--defined-only")) linked.insert(s.second);
    ASSERT_TRUE(linked.count("_ZN6basalt2ui6Button6createEv")) << "the symbol table was read";

    std::ifstream list(BASALT_READER_OBJECTS);
    std::string objects;
    size_t objectCount = 0;
    for (std::string path; std::getline(list, path);) {
        if (path.empty()) continue;
        objects += " '" + path + "'";
        ++objectCount;
    }
    ASSERT_GT(objectCount, 0u) << "no object file listed in " << BASALT_READER_OBJECTS;
    size_t readerSymbols = 0;
    // An object's own definitions: code, data, read-only data, zeroed data.
    // Weak ones (inline functions, templates) are anyone's.
    for (const auto& s : symbolsOf(objects, "--defined-only --extern-only")) {
        if (!std::strchr("TDRBG", s.first)) continue;
        ++readerSymbols;
        EXPECT_FALSE(linked.count(s.second)) << s.second << " is linked";
    }
    EXPECT_GT(readerSymbols, objectCount) << "the readers' objects were read";
}
