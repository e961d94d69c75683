#include "extensions/GUI/ObjectFactory.h"

#include "extensions/ClassRegistry.h"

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
    static ObjectFactory* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new ObjectFactory();
        // Static initialisers in a library's object files run only when the
        // linker keeps those files; one table that names every class keeps
        // them wherever the factory itself is linked.
        registerLibraryClasses(s_instance);
    }
    return s_instance;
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
        return nullptr;
    }
    return found->second.creator();
}

CCObject* ObjectFactory::createGUI(std::string name)
{
    if (name == "Panel") {
        name = "Layout";
    } else if (name == "TextArea") {
        name = "Label";
    } else if (name == "TextButton") {
        name = "Button";
    }
    return createObject(name);
}

}  // namespace extension
}  // namespace basalt
