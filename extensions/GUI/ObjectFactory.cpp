#include "extensions/GUI/ObjectFactory.h"

#include "basalt/base/CCCommon.h"

namespace basalt {
namespace extension {

ObjectFactory::TInfo::TInfo()
    : creator(nullptr)
{
}

ObjectFactory::TInfo::TInfo(const std::string& type, ObjectCreator create)
    : typeName(type)
    , creator(create)
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const TInfo& other)
    : typeName(other.typeName)
    , creator(other.creator)
{
}

ObjectFactory::TInfo::~TInfo()
{
    typeName.clear();
    creator = nullptr;
}

ObjectFactory::~ObjectFactory() = default;

ObjectFactory* ObjectFactory::getInstance()
{
    static ObjectFactory* s_instance = new ObjectFactory();
    return s_instance;
}

bool ObjectFactory::refusedBeforeRegistration(const char* what) const
{
    if (m_libraryClassesRegistered) return false;
    CCLog("ObjectFactory: %s refused: the library's classes are not registered (this program links no "
          "layout reader); a program that makes them by name calls "
          "registerLibraryClasses(ObjectFactory::getInstance()) first",
          what);
    return true;
}

void ObjectFactory::registerType(const TInfo& info)
{
    if (info.typeName.empty() || !info.creator) {
        return;
    }
    m_typeMap.emplace(info.typeName, info);
}

CCObject* ObjectFactory::createObject(const std::string& name)
{
    auto found = m_typeMap.find(name);
    if (found == m_typeMap.end() || !found->second.creator) {
        // A program's own classes may be made while the library's are not
        // registered; a name that is missing then is most likely the
        // library's.
        refusedBeforeRegistration(("\"" + name + "\"").c_str());
        return nullptr;
    }
    return found->second.creator();
}

void ObjectFactory::registerWidgetClass(const WidgetClass& widgetClass)
{
    if (!widgetClass.name || !*widgetClass.name || !widgetClass.create || !widgetClass.reader ||
        !widgetClass.isInstance) {
        CCLog("widget class %s refused: a name, a creator, a reader and a test are needed",
              widgetClass.name ? widgetClass.name : "(null)");
        return;
    }
    if (m_typeMap.count(widgetClass.name)) return;
    TInfo info;
    info.typeName = widgetClass.name;
    info.creator = widgetClass.create;
    registerType(info);
    info.typeName += "Reader";
    info.creator = widgetClass.reader;
    registerType(info);
    m_widgetClasses.push_back(widgetClass);
}

const ObjectFactory::WidgetClass* ObjectFactory::widgetClassNamed(const std::string& name) const
{
    for (const WidgetClass& c : m_widgetClasses) {
        if (name == c.name) return &c;
    }
    refusedBeforeRegistration(("widget class \"" + name + "\"").c_str());
    return nullptr;
}

const ObjectFactory::WidgetClass* ObjectFactory::widgetClassOf(CCObject* object) const
{
    if (!object) return nullptr;
    for (const WidgetClass& c : m_widgetClasses) {
        if (c.isInstance(object)) return &c;
    }
    refusedBeforeRegistration("widget class of an object");
    return nullptr;
}

std::string ObjectFactory::currentClassName(const std::string& name)
{
    // The classes older layout files name by their former names.
    static const struct
    {
        const char* former;
        const char* current;
    } kAliases[] = {
        {"Panel", "Layout"},
        {"TextArea", "Label"},
        {"TextButton", "Button"},
    };
    for (const auto& alias : kAliases) {
        if (name == alias.former) return alias.current;
    }
    return name;
}

CCObject* ObjectFactory::createGUI(std::string name)
{
    return createObject(currentClassName(name));
}

}  // namespace extension
}  // namespace basalt
