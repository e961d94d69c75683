#pragma once
// Creation of engine objects by class name, and the widget classes layout
// files name, each with the reader of its keys. The factory starts empty;
// the library's classes (every widget, its reader and the scene
// components) are registered by the class table beside the readers
// (extensions/studio/ClassRegistry.h) when the program starts, and once
// more by the layout reader when it is first made, so a program that reads
// layouts needs no call of its own. A program that uses only the widgets
// links none of the readers, and so finds no class by name. A program adds
// classes of its own with a TInfo record, or a widget class with its
// reader with registerWidgetClass; the first registration of a name stays.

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
    // instance; null for an unknown name. An unknown name asked for while
    // the library's classes are not registered (whatever a program has
    // registered of its own) is refused with one line that names the
    // registerLibraryClasses call.
    CCObject* createObject(const std::string& name);
    // Registers a widget class: its name creates a widget, and its name
    // followed by "Reader" gives its reader, unless the name is taken. A
    // class without a name, creator, reader or test is refused with one
    // line. The classes are walked in the order registered (widgetClassOf):
    // a class goes before the classes it derives from.
    void registerWidgetClass(const WidgetClass& widgetClass);
    // The widget class registered under the name, or null (with the line
    // above while the library's classes are not registered).
    const WidgetClass* widgetClassNamed(const std::string& name) const;
    // The first widget class registered that the object is one of: for a
    // class a program derives without registering it, its nearest
    // registered class. Null for none (with the line above while the
    // library's classes are not registered).
    const WidgetClass* widgetClassOf(CCObject* object) const;
    // As createObject, after mapping the class names of older layout files
    // to the current ones (currentClassName).
    CCObject* createGUI(std::string name);
    // "Panel", "TextArea", "TextButton" of older layout files as "Layout",
    // "Label", "Button"; any other name unchanged.
    static std::string currentClassName(const std::string& name);

    // Said by the class table once it has registered the library's
    // classes: from then on a name not found is simply unknown.
    void setLibraryClassesRegistered() { m_libraryClassesRegistered = true; }
    bool libraryClassesRegistered() const { return m_libraryClassesRegistered; }

private:
    ObjectFactory() = default;
    // True, after logging the refusal, while the library's classes are not
    // registered.
    bool refusedBeforeRegistration(const char* what) const;
    std::map<std::string, TInfo> m_typeMap;
    std::vector<WidgetClass> m_widgetClasses;
    bool m_libraryClassesRegistered = false;
};

}  // namespace extension
}  // namespace basalt
