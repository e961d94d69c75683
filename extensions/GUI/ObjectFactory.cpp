/*
 * Finds creators by name in one map and widget classes in an ordered list, both guarded by m_lock.
 * Public calls other than getInstance and the static name mapping first make sure the library's
 * classes are in, then take the lock. The private add functions expect the lock to be held
 * already.
 */
#include "extensions/GUI/ObjectFactory.h"

#include <cstring>
#include <typeinfo>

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
    // Reaching the factory through getInstance makes this work from a static initialiser, whatever
    // order those run in.
    ObjectFactory::getInstance()->registerType(*this);
}

// Copying does not register, so the map can store copies without calling back into the factory.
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

void ObjectFactory::haveLibraryClasses() const
{
    // The single instance is made by new, never const: any call may add
    // the library's classes to it.
    ObjectFactory* factory = const_cast<ObjectFactory*>(this);
    // addLibraryClasses runs with m_lock held and inside call_once, so it must use addType and
    // addWidgetClass. The public registration calls would come back to this same flag and lock and
    // never return.
    std::call_once(m_libraryClassesAdded, [factory] {
        std::lock_guard<std::mutex> hold(factory->m_lock);
        factory->addLibraryClasses();
    });
}

void ObjectFactory::registerType(const TInfo& info)
{
    // This has to come before the lock below, since it takes the same non-recursive mutex itself.
    haveLibraryClasses();
    std::lock_guard<std::mutex> hold(m_lock);
    addType(info);
}

bool ObjectFactory::addType(const TInfo& info)
{
    if (info.typeName.empty() || !info.creator) {
        CCLog("ObjectFactory: the record \"%s\" refused: a name and a creator are needed", info.typeName.c_str());
        return false;
    }
    // emplace leaves an existing record untouched and then gives false.
    return m_typeMap.emplace(info.typeName, info).second;
}

CCObject* ObjectFactory::createObject(const std::string& name)
{
    haveLibraryClasses();
    ObjectCreator creator = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_typeMap.find(name);
        if (found != m_typeMap.end()) creator = found->second.creator;
    }
    // Outside the lock: a creator may make objects by name itself.
    return creator ? creator() : nullptr;
}

void ObjectFactory::registerWidgetClass(const WidgetClass& widgetClass)
{
    haveLibraryClasses();
    std::lock_guard<std::mutex> hold(m_lock);
    addWidgetClass(widgetClass);
}

void ObjectFactory::addWidgetClass(const WidgetClass& widgetClass)
{
    if (!widgetClass.name || !*widgetClass.name || !widgetClass.create || !widgetClass.reader ||
        !widgetClass.isInstance) {
        CCLog("widget class %s refused: a name, a creator, a reader and a test are needed",
              widgetClass.name ? widgetClass.name : "(null)");
        return;
    }
    // Each of the three names on its own: a record already under the
    // class's name keeps that name alone, and leaves the class and its
    // reader to be found.
    TInfo info;
    // One record serves twice: a class named "Button" is added under "Button" with its creator,
    // then under "ButtonReader" with its reader.
    info.typeName = widgetClass.name;
    info.creator = widgetClass.create;
    addType(info);
    info.typeName += "Reader";
    info.creator = widgetClass.reader;
    addType(info);
    for (const WidgetClass& c : m_widgetClasses) {
        if (std::strcmp(c.name, widgetClass.name) == 0) return;
    }
    // The copy holds the name's pointer and not its text, so the string must outlive the factory's
    // use of it.
    m_widgetClasses.push_back(widgetClass);
    // A new class can change earlier answers, above all a stored null, so they are worked out
    // afresh.
    m_classOfType.clear();
}

const ObjectFactory::WidgetClass* ObjectFactory::widgetClassNamed(const std::string& name) const
{
    haveLibraryClasses();
    std::lock_guard<std::mutex> hold(m_lock);
    for (const WidgetClass& c : m_widgetClasses) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

const ObjectFactory::WidgetClass* ObjectFactory::widgetClassOf(CCObject* object) const
{
    if (!object) return nullptr;
    haveLibraryClasses();
    std::lock_guard<std::mutex> hold(m_lock);
    // typeid of the dereferenced object gives its run-time class, so objects of one class share an
    // entry.
    auto known = m_classOfType.find(typeid(*object));
    if (known != m_classOfType.end()) return known->second;
    const WidgetClass* found = nullptr;
    for (const WidgetClass& c : m_widgetClasses) {
        if (c.isInstance(object)) {
            found = &c;
            break;
        }
    }
    // A null result is stored too, which spares unregistered classes the whole walk next time.
    m_classOfType.emplace(typeid(*object), found);
    return found;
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
    // The mapping is a single step, and names it does not list go to createObject as they are.
    return createObject(currentClassName(name));
}

}  // namespace extension
}  // namespace basalt
