#include "extensions/GUI/ObjectFactory.h"

#include <cstring>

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

ObjectFactory* ObjectFactory::withLibraryClasses() const
{
    // The single instance is made by new, never const: a lookup may add
    // the library's classes to it.
    ObjectFactory* factory = const_cast<ObjectFactory*>(this);
    factory->addLibraryClasses();
    return factory;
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
    addLibraryClasses();
    auto found = m_typeMap.find(name);
    if (found == m_typeMap.end() || !found->second.creator) return nullptr;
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
    // Each of the three names on its own: a program's record under the
    // class's name takes that name alone, and leaves the class and its
    // reader to be found.
    TInfo info;
    info.typeName = widgetClass.name;
    info.creator = widgetClass.create;
    registerType(info);
    info.typeName += "Reader";
    info.creator = widgetClass.reader;
    registerType(info);
    for (const WidgetClass& c : m_widgetClasses) {
        if (std::strcmp(c.name, widgetClass.name) == 0) return;
    }
    m_widgetClasses.push_back(widgetClass);
}

const ObjectFactory::WidgetClass* ObjectFactory::widgetClassNamed(const std::string& name) const
{
    for (const WidgetClass& c : withLibraryClasses()->m_widgetClasses) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

const ObjectFactory::WidgetClass* ObjectFactory::widgetClassOf(CCObject* object) const
{
    if (!object) return nullptr;
    for (const WidgetClass& c : withLibraryClasses()->m_widgetClasses) {
        if (c.isInstance(object)) return &c;
    }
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
