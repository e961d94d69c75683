#pragma once
// Creation of engine objects by class name, and the widget classes layout
// files name, each with the reader of its keys. The library's classes
// (every widget, its reader and the scene components) join the factory at
// its first lookup, from the class table beside the readers
// (extensions/studio/ClassRegistry.cpp): the factory's own object file
// needs the table, so every program that reaches the factory, however it
// links the library, finds them all by name with no call of its own. A
// program adds classes of its own with a TInfo record, or a widget class
// with its reader with registerWidgetClass; the first registration of a
// name stays, and each name stands alone: a program's record under a
// library name registered while the program starts (before the first
// lookup) takes that name and no other, so the library's widget class of
// that name and its reader stay.

#include <map>
#include <string>
#include <vector>

#include "basalt/base/CCObject.h"

namespace basalt {
namespace extension {

typedef CCObject* (*ObjectCreator)();
typedef bool (*InstanceTest)(CCObject* object);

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

    // A widget class a layout file names: how to make one, its reader (the
    // process-wide instance) and whether an object is one of the class.
    struct WidgetClass
    {
        const char* name;
        ObjectCreator create;
        ObjectCreator reader;
        InstanceTest isInstance;
    };

    virtual ~ObjectFactory();
    // The single factory, made empty on first use and kept for the process.
    static ObjectFactory* getInstance();

    // The first registration of a name stays; later ones are ignored.
    void registerType(const TInfo& info);
    // What the name's creator gives: a new autoreleased object, but for a
    // reader ("<widget class>Reader", "WidgetReader") the process-wide
    // instance; null for an unknown name.
    CCObject* createObject(const std::string& name);
    // Registers a widget class: the class is found by its name, its name
    // creates a widget and its name followed by "Reader" gives its reader,
    // each unless already taken (a name taken leaves the others to this
    // class). A class without a name, creator, reader or test is refused
    // with one line. The classes are walked in the order registered
    // (widgetClassOf): a class goes before the classes it derives from.
    void registerWidgetClass(const WidgetClass& widgetClass);
    // The widget class registered under the name, or null.
    const WidgetClass* widgetClassNamed(const std::string& name) const;
    // The first widget class registered that the object is one of: for a
    // class a program derives without registering it, its nearest
    // registered class. Null for none.
    const WidgetClass* widgetClassOf(CCObject* object) const;
    // As createObject, after mapping the class names of older layout files
    // to the current ones (currentClassName).
    CCObject* createGUI(std::string name);
    // "Panel", "TextArea", "TextButton" of older layout files as "Layout",
    // "Label", "Button"; any other name unchanged.
    static std::string currentClassName(const std::string& name);

    // Registers the library's classes, once: every lookup above does so
    // first, so a program never needs to. Defined with the class table
    // (extensions/studio/ClassRegistry.cpp), which this object file thereby
    // brings into every program that links it.
    void addLibraryClasses();

private:
    ObjectFactory() = default;
    // The factory of a lookup, with the library's classes.
    ObjectFactory* withLibraryClasses() const;
    std::map<std::string, TInfo> m_typeMap;
    std::vector<WidgetClass> m_widgetClasses;
    bool m_libraryClassesAdded = false;
};

}  // namespace extension
}  // namespace basalt
