#pragma once
// The widget classes that the object factory creates by name.

namespace basalt {
namespace extension {
class ObjectFactory;
}

namespace ui {

// Registers every widget class with the factory (the first registration of
// a name stays, so running this beside the classes' own static
// registrations changes nothing).
void registerWidgetClasses(extension::ObjectFactory* factory);

}  // namespace ui
}  // namespace basalt
