// A program that uses the widgets and never registers the library's
// classes: it links none of the layout readers or scene components, and a
// lookup by name says which call is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "extensions/GUI/Button.h"
#include "extensions/GUI/ObjectFactory.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"

using namespace basalt;
using namespace basalt::extension;

TEST(WidgetsOnly, LinksNoReaderNorComponent)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = std::string(BASALT_NM " -C '") + self + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> symbols(popen(command.c_str(), "r"), &pclose);
    ASSERT_NE(symbols, nullptr);
    std::string all;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, symbols.get())) > 0;) all.append(buffer, got);
    ASSERT_NE(all.find("basalt::ui::Button::create"), std::string::npos) << "the symbol table was read";
    for (const char* above :
         {"registerLibraryClasses", "basalt::extension::WidgetReader", "basalt::extension::ButtonReader",
          "basalt::extension::GUIReader", "basalt::extension::CCComRender"}) {
        EXPECT_EQ(all.find(above), std::string::npos) << above << " is linked";
    }
}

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
        {"createGUI of an older name",
         [](ObjectFactory* f, CCObject*) { return f->createGUI("TextButton") != nullptr; }, "\"Button\""},
        {"widgetClassNamed", [](ObjectFactory* f, CCObject*) { return f->widgetClassNamed("Button") != nullptr; },
         "widget class \"Button\""},
        {"widgetClassOf", [](ObjectFactory* f, CCObject* o) { return f->widgetClassOf(o) != nullptr; },
         "widget class of an object"},
    };
    for (const auto& c : cases) {
        bool found = true;
        const auto lines = basalt::test::loggedLines([&] { found = c.lookup(factory, button); });
        EXPECT_FALSE(found) << c.call;
        ASSERT_EQ(lines.size(), 1u) << c.call;
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("registerLibraryClasses(ObjectFactory::getInstance())"), std::string::npos) << lines[0];
    }

    // A program's own class is made before any registration, without a line.
    ObjectFactory::TInfo own("WidgetsOnlyButton", &ui::Button::createInstance);
    CCObject* made = nullptr;
    EXPECT_TRUE(basalt::test::loggedLines([&] { made = factory->createObject("WidgetsOnlyButton"); }).empty());
    EXPECT_NE(dynamic_cast<ui::Button*>(made), nullptr);
}
