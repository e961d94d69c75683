// A game's program that makes the library's classes by name, as a game
// outside the tree is written: no registration call, and no reader or
// component named by type, only the button it makes itself. The tests
// build it against the library each way a game links it (the installed
// CMake package, the source tree's targets, pkg-config, the archives named
// on the link line) and run it headless: exit 0 when every name made its
// class, 1 (with a line per name) when one did not.
//
// Built with CLASSES_BY_NAME_OWN_BUTTON, the program registers a button
// class of its own while it starts, under "Button" and under a name of its
// own, and reads a layout holding a button: the library's classes are
// registered first, so "Button" stays the library's button (the program's
// record is ignored) and the layout's button is the library's, read by the
// library's reader; the name of its own makes the program's button.

#include <basalt/basalt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The extensions in both spellings a game may use, each way it links them:
// as installed, below basalt/, and as their own headers include each other.
#include <basalt/extensions/GUI/Button.h>
#include <basalt/extensions/GUI/ObjectFactory.h>

#include "TypeName.h"
#ifdef CLASSES_BY_NAME_OWN_BUTTON
#include "extensions/studio/CCSGUIReader.h"
#endif

using namespace basalt;
using namespace basalt::extension;

namespace {

#ifdef CLASSES_BY_NAME_OWN_BUTTON
// The game's own button.
class OwnButton : public ui::Button
{
public:
    static CCObject* createInstance()
    {
        OwnButton* button = new OwnButton();
        if (!button->init()) {
            delete button;
            return nullptr;
        }
        button->autorelease();
        return button;
    }
};

ObjectFactory::TInfo g_ownButton("Button", &OwnButton::createInstance);
ObjectFactory::TInfo g_ownButtonOwnName("OwnButton", &OwnButton::createInstance);
#endif
const char* const kButtonType = "basalt::ui::Button";

struct Made
{
    const char* name;
    const char* type;
};

// A widget, a reader and a component of each kind the library has.
const Made kByName[] = {
    {"Button", kButtonType},
    {"CheckBox", "basalt::ui::CheckBox"},
    {"Label", "basalt::ui::Label"},
    {"Layout", "basalt::ui::Layout"},
    {"ListView", "basalt::ui::ListView"},
    {"PageView", "basalt::ui::PageView"},
    {"ButtonReader", "basalt::extension::ButtonReader"},
    {"WidgetReader", "basalt::extension::WidgetReader"},
    {"LayoutReader", "basalt::extension::LayoutReader"},
    {"SliderReader", "basalt::extension::SliderReader"},
    {"CCComRender", "basalt::extension::CCComRender"},
    {"CCComAudio", "basalt::extension::CCComAudio"},
    {"CCComAttribute", "basalt::extension::CCComAttribute"},
    {"CCComController", "basalt::extension::CCComController"},
#ifdef CLASSES_BY_NAME_OWN_BUTTON
    {"OwnButton", "(anonymous namespace)::OwnButton"},
#endif
};

class ClassesByName : public CCApplication
{
public:
    explicit ClassesByName(const char* layout)
        : m_layout(layout)
    {
    }

    int failures = 0;

    bool applicationDidFinishLaunching() override
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(CCEGLView::sharedOpenGLView());
        director->runWithScene(CCScene::create());

        // The widget made by type first: its object file in the program
        // must not be what the factory needs.
        expect(ui::Button::create(), "ui::Button::create()", "basalt::ui::Button");
        ObjectFactory* factory = ObjectFactory::getInstance();
        for (const Made& m : kByName) expect(factory->createObject(m.name), m.name, m.type);
        expect(factory->createGUI("TextButton"), "TextButton (an older name)", kButtonType);
        const ObjectFactory::WidgetClass* button = factory->widgetClassNamed("Button");
        if (!button || !button->reader) fail("the widget class \"Button\" with its reader", "(nothing)");
        readLayout();
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    void expect(CCObject* made, const char* what, const char* type)
    {
        const std::string got = dynamicTypeName(made);
        if (got != type) fail(what, (got + ", not " + type).c_str());
    }
    void fail(const char* what, const char* got)
    {
        std::fprintf(stderr, "classes_by_name: %s made %s\n", what, got);
        ++failures;
    }

    // A layout's button is the library's, read by the library's button
    // reader (its title is one of that reader's keys).
    void readLayout()
    {
#ifdef CLASSES_BY_NAME_OWN_BUTTON
        ui::Widget* root = GUIReader::shareReader()->widgetFromJsonFile(m_layout);
        CCNode* made = root ? root->getChildByTag(2) : nullptr;
        expect(made, "the layout's button", kButtonType);
        ui::Button* button = dynamic_cast<ui::Button*>(made);
        const char* title = button ? button->getTitleText() : nullptr;
        if (!title || std::strcmp(title, "Go") != 0) {
            fail("the layout's button title", title ? title : "(no button)");
        }
#endif
    }

    const char* m_layout;
};

}  // namespace

int main(int argc, char** argv)
{
    ccSetProgramName("classes_by_name");
#ifdef CLASSES_BY_NAME_OWN_BUTTON
    if (argc != 2) {
        std::fputs("usage: classes_by_name LAYOUT.json\n", stderr);
        return 2;
    }
#endif
    ClassesByName program(argc > 1 ? argv[1] : "");
    CCRunSettings settings;
    settings.headless = true;
    settings.frames = 1;
    settings.width = 480;
    settings.height = 320;
    const int code = program.run(settings);
    return code != 0 ? code : program.failures != 0 ? 1 : 0;
}
