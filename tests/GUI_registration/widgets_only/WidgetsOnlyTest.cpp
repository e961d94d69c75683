// A program that uses the widgets and never registers the library's
// classes: it links none of the layout readers or scene components, and a
// lookup by name says which call is missing.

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
#include "extensions/GUI/ObjectFactory.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;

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

// Whatever the program registers of its own, before or after its first
// lookup, a lookup of the library's classes in a program that links no
// reader is refused with one line naming the call; the program's own
// classes are made and found without a line.
TEST(WidgetsOnly, LookupsBeforeRegistrationAreRefusedNamingTheCall)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    ui::Button* button = ui::Button::create();
    ASSERT_NE(button, nullptr);
    ObjectFactory* factory = ObjectFactory::getInstance();
    const struct
    {
        const char* call;
        bool (*lookup)(ObjectFactory*, CCObject*);
        const char* named;
    } cases[] = {
        {"createObject", [](ObjectFactory* f, CCObject*) { return f->createObject("Button") != nullptr; },
         "\"Button\""},
        {"createObject of a reader",
         [](ObjectFactory* f, CCObject*) { return f->createObject("ButtonReader") != nullptr; }, "\"ButtonReader\""},
        {"createObject of a component",
         [](ObjectFactory* f, CCObject*) { return f->createObject("CCComRender") != nullptr; }, "\"CCComRender\""},
        {"createGUI of an older name",
         [](ObjectFactory* f, CCObject*) { return f->createGUI("TextButton") != nullptr; }, "\"Button\""},
        {"widgetClassNamed", [](ObjectFactory* f, CCObject*) { return f->widgetClassNamed("Button") != nullptr; },
         "widget class \"Button\""},
        {"widgetClassOf", [](ObjectFactory* f, CCObject* o) { return f->widgetClassOf(o) != nullptr; },
         "widget class of an object"},
    };
    const auto everyLookupRefused = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& c : cases) {
            bool found = true;
            const auto lines = basalt::test::loggedLines([&] { found = c.lookup(factory, button); });
            EXPECT_FALSE(found) << c.call;
            ASSERT_EQ(lines.size(), 1u) << c.call;
            EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("registerLibraryClasses(ObjectFactory::getInstance())"), std::string::npos)
                << lines[0];
        }
    };
    everyLookupRefused("before the program registers anything");

    // The program's own classes: a plain one and a widget class with a
    // reader, each made and found without a line.
    ObjectFactory::TInfo own("WidgetsOnlyButton", &ui::Button::createInstance);
    factory->registerWidgetClass({"WidgetsOnlyBadge", &ui::Button::createInstance, &ui::Button::createInstance,
                                  [](CCObject*) { return false; }});
    CCObject* made = nullptr;
    const ObjectFactory::WidgetClass* badge = nullptr;
    EXPECT_TRUE(basalt::test::loggedLines([&] {
                    made = factory->createObject("WidgetsOnlyButton");
                    badge = factory->widgetClassNamed("WidgetsOnlyBadge");
                }).empty());
    EXPECT_NE(dynamic_cast<ui::Button*>(made), nullptr);
    ASSERT_NE(badge, nullptr);
    EXPECT_STREQ(badge->name, "WidgetsOnlyBadge");

    everyLookupRefused("after the program registered classes of its own");
}
