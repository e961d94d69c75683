#pragma once
// Creation of engine objects by class name, and the widget classes layout
// files name, each with the reader of its keys. The factory starts empty:
// a program that makes objects by name (a layout or scene reader) registers
// the library's classes itself, once, with registerLibraryClasses
// (extensions/ClassRegistry.h), whose table stands above every class it
// names; a program that uses only the widgets links none of the readers. A
// program adds classes of its own with a TInfo record, or a widget class
// with its reader with registerWidgetClass. The layout readers make widgets
// and find their readers only through here.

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
    // instance; null for an unknown name. An unknown name asked for before
    // any widget class is registered is refused with one line that names
    // the missing registerLibraryClasses call.
    CCObject* createObject(const std::string& name);
    // Registers a widget class: its name creates a widget, and its name
    // followed by "Reader" gives its reader, unless the name is taken. A
    // class without a name, creator, reader or test is refused with one
    // line. The classes are walked in the order registered (widgetClassOf):
    // a class goes before the classes it derives from.
    void registerWidgetClass(const WidgetClass& widgetClass);
    // The widget class registered under the name, or null (with the line
    // above before any registration).
    const WidgetClass* widgetClassNamed(const std::string& name) const;
    // The first widget class registered that the object is one of: for a
    // class a program derives without registering it, its nearest
    // registered class. Null for none (with the line above before any
    // registration).
    const WidgetClass* widgetClassOf(CCObject* object) const;
    // As createObject, after mapping the class names of older layout files
    // to the current ones (currentClassName).
    CCObject* createGUI(std::string name);
    // "Panel", "TextArea", "TextButton" of older layout files as "Layout",
    // "Label", "Button"; any other name unchanged.
    static std::string currentClassName(const std::string& name);

private:
    ObjectFactory() = default;
    // True, after logging the refusal, while no widget class is registered.
    bool refusedBeforeRegistration(const char* what) const;
    std::map<std::string, TInfo> m_typeMap;
    std::vector<WidgetClass> m_widgetClasses;
};

}  // namespace extension
}  // namespace basalt
