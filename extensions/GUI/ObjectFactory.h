#pragma once
// Creation of engine objects by class name. The library's own classes are
// registered by one table on the factory's first use; that table, and the
// factory's instance with it, live at the top of the library
// (extensions/ClassRegistry.cpp), above every class they name. A program
// adds classes of its own with a TInfo record. The layout readers make
// widgets only through here.

#include <map>
#include <string>

#include "basalt/base/CCObject.h"

namespace basalt {
namespace extension {

typedef CCObject* (*ObjectCreator)();

class ObjectFactory
{
public:
    struct TInfo
    {
        TInfo();
        // Registers a copy of itself with the factory.
        TInfo(const std::string& type, ObjectCreator creator);
        TInfo(const TInfo& other);
        TInfo& operator=(const TInfo& other) = default;
        ~TInfo();

        std::string typeName;
        ObjectCreator creator;
    };

    virtual ~ObjectFactory();
    // The single factory, made on first use and kept for the process. Its
    // first use also registers every class of the library, so a program
    // that links the library statically finds them all.
    static ObjectFactory* getInstance();

    // The first registration of a name stays; later ones are ignored.
    void registerType(const TInfo& info);
    // A new autoreleased object, or null for an unknown name.
    CCObject* createObject(const std::string& name);
    // As createObject, after mapping the class names of older layout files
    // to the current ones (currentClassName).
    CCObject* createGUI(std::string name);
    // "Panel", "TextArea", "TextButton" of older layout files as "Layout",
    // "Label", "Button"; any other name unchanged.
    static std::string currentClassName(const std::string& name);

private:
    ObjectFactory() = default;
    std::map<std::string, TInfo> m_typeMap;
};

}  // namespace extension
}  // namespace basalt
