// A program's own records under the library's names, registered at each
// moment a program may register them: the library's classes are in the
// factory first, so the first registration of a library name is always the
// library's, and the program's record of that name is ignored without a
// line; a record under a new name is the program's. Each row runs in a
// process of its own (a death test's, started afresh), so that the row's
// registration is the first thing to reach the factory where the row says
// so. As in the rest of this program, the library's classes are told by
// their run-time type name alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/GUI/Widget.h"
#include "extensions/studio/CCSGUIReader.h"
#include "GUI_registration/linked_each_way/TypeName.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

// What a program registers of its own: anything but a button.
class OwnThing : public CCObject
{
public:
    static CCObject* create()
    {
        OwnThing* thing = new OwnThing();
        thing->autorelease();
        return thing;
    }
};

class OtherOwnThing : public OwnThing
{
public:
    static CCObject* create()
    {
        OtherOwnThing* thing = new OtherOwnThing();
        thing->autorelease();
        return thing;
    }
};

bool isOwnThing(CCObject* object)
{
    return dynamic_cast<OwnThing*>(object) != nullptr;
}

// The program's records: one under a library widget's name, one under a
// library reader's name and one under a name of its own.
void registerOwnRecords(ObjectCreator create)
{
    ObjectFactory::TInfo button("Button", create);
    ObjectFactory::TInfo reader("SliderReader", create);
    ObjectFactory::TInfo own("OwnThing", create);
}

const char* const kAtStart = "BASALT_TEST_REGISTER_AT_START";

// Registered while the program starts, in the row that sets the variable.
struct RegisteredAtStart
{
    RegisteredAtStart()
    {
        if (std::getenv(kAtStart)) registerOwnRecords(&OwnThing::create);
    }
} g_registeredAtStart;

struct Row
{
    const char* when;
    // Registers the program's records the row's way in main; null for the
    // row whose records were registered while the program started.
    void (*registerOwn)();
};

const Row kRows[] = {
    {"from a static initialiser", nullptr},
    {"in main, before any lookup", [] { registerOwnRecords(&OwnThing::create); }},
    {"in main, after a lookup",
     [] {
         ObjectFactory::getInstance()->createObject("Label");
         registerOwnRecords(&OwnThing::create);
     }},
    {"from two threads at once, before any lookup",
     [] {
         std::promise<void> go;
         std::shared_future<void> started = go.get_future().share();
         std::thread first([started] {
             started.wait();
             registerOwnRecords(&OwnThing::create);
         });
         std::thread second([started] {
             started.wait();
             registerOwnRecords(&OtherOwnThing::create);
         });
         go.set_value();
         first.join();
         second.join();
     }},
    {"as widget classes, before any lookup",
     [] {
         ObjectFactory* factory = ObjectFactory::getInstance();
         factory->registerWidgetClass({"Button", &OwnThing::create, &OwnThing::create, &isOwnThing});
         factory->registerWidgetClass({"OwnThing", &OwnThing::create, &OwnThing::create, &isOwnThing});
         ObjectFactory::TInfo reader("SliderReader", &OwnThing::create);
     }},
};

// A layout holding a button, read by the library's reader.
const char* const kButtonLayout =
    "{\"version\":\"1.2.0.0\",\"designWidth\":480,\"designHeight\":320,\"widgetTree\":{\"classname\":\"Panel\","
    "\"options\":{\"tag\":1,\"width\":480,\"height\":320},\"children\":[{\"classname\":\"Button\",\"options\":{"
    "\"tag\":2,\"x\":10,\"y\":20,\"width\":40,\"height\":30},\"children\":[]}]}}";

// The row in this process: the failures, each said on standard error.
int rowFailures(const Row& row)
{
    int failures = 0;
    const auto expect = [&](bool held, const std::string& what) {
        if (held) return;
        std::fprintf(stderr, "%s: %s\n", row.when, what.c_str());
        ++failures;
    };
    const auto made = [](const char* name) {
        return dynamicTypeName(ObjectFactory::getInstance()->createObject(name));
    };

    test::HeadlessGL::instance().makeCurrent();
    CCDirector::sharedDirector();
    CCPoolManager::sharedPoolManager()->push();
    std::vector<std::string> lines;
    if (row.registerOwn) lines = test::loggedLines(row.registerOwn);
    for (const std::string& line : lines) expect(false, "a registration said \"" + line + "\"");

    // The library's names keep the library's classes.
    expect(made("Button") == "basalt::ui::Button", "\"Button\" made " + made("Button"));
    expect(made("SliderReader") == "basalt::extension::SliderReader", "\"SliderReader\" made " + made("SliderReader"));
    expect(made("ButtonReader") == "basalt::extension::ButtonReader", "\"ButtonReader\" made " + made("ButtonReader"));
    const ObjectFactory::WidgetClass* button = ObjectFactory::getInstance()->widgetClassNamed("Button");
    expect(button && dynamicTypeName(button->create()) == "basalt::ui::Button", "the widget class \"Button\"");
    // A name of the program's own is the program's.
    const std::string own = made("OwnThing");
    expect(own == "(anonymous namespace)::OwnThing" || own == "(anonymous namespace)::OtherOwnThing",
           "\"OwnThing\" made " + own);

    // A layout's button is the library's, read by the library's reader.
    test::TempDir dir;
    const std::string path = dir.file("button.json");
    expect(test::writeText(path, kButtonLayout), "the layout written");
    ui::Widget* root = GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    CCNode* child = root ? root->getChildByTag(2) : nullptr;
    expect(dynamicTypeName(child) == "basalt::ui::Button", "the layout's button is " + dynamicTypeName(child));
    expect(child && child->getPositionX() == 10 && child->getPositionY() == 20, "the layout's button placed");
    CCPoolManager::sharedPoolManager()->pop();
    return failures;
}

}  // namespace

TEST(FirstRegistration, TheLibrarysClassesComeBeforeEveryRecordOfTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.when);
        test::ScopedEnvironment environment;
        environment.set(kAtStart, row.registerOwn ? nullptr : "1");
        EXPECT_EXIT(std::exit(rowFailures(row) == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }
}
