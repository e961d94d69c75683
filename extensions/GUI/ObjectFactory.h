#pragma once
// Creation of engine objects by class name, and the widget classes layout
// files name, each with the reader of its keys. The library's classes
// (every widget, its reader and the scene components) are in the factory
// before anything else reaches it: the first registration, lookup or
// widget class, whichever comes first and from whichever thread, adds them
// all, from the class table beside the readers
// (extensions/studio/ClassRegistry.cpp). The factory's own object file
// needs the table, so every program that reaches the factory, however it
// links the library, finds them all by name with no call of its own. A
// program adds classes of its own with a TInfo record, or a widget class
// with its reader with registerWidgetClass, from a static initialiser or
// later; the first registration of a name stays, so a program's record
// under a library name is ignored, silently, and the library's class and
// reader of that name stay.

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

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
    // The test answers by the object's run-time class alone (widgetClassOf
    // keeps its answer for each), and is asked while the factory is held:
    // it makes nothing by name.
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

    // The first registration of a name stays; later ones are ignored
    // silently. A record without a name or a creator is refused with one
    // line.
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

private:
    ObjectFactory() = default;
    // Adds the library's classes, once, whichever thread comes first; every
    // public call but getInstance starts with it.
    void haveLibraryClasses() const;
    // Registers the library's classes. Defined with the class table
    // (extensions/studio/ClassRegistry.cpp), which this object file thereby
    // brings into every program that links it.
    void addLibraryClasses();
    // registerType and registerWidgetClass without the library's classes
    // first, with the lock held.
    bool addType(const TInfo& info);
    void addWidgetClass(const WidgetClass& widgetClass);

    mutable std::once_flag m_libraryClassesAdded;
    // Registrations may come from any thread, and lookups beside them.
    mutable std::mutex m_lock;
    std::map<std::string, TInfo> m_typeMap;
    // A deque: the classes found stay where they are while others join.
    std::deque<WidgetClass> m_widgetClasses;
    // widgetClassOf's answer (null for none) for each run-time class asked
    // about since a widget class last joined: a layout's widgets are of a
    // few classes, and each test a class passes is a dynamic cast.
    mutable std::unordered_map<std::type_index, const WidgetClass*> m_classOfType;
};

}  // namespace extension
}  // namespace basalt
