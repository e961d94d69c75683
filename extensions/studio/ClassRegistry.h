#pragma once
// Every class of this library that the object factory creates by name: the
// widgets, the layout reader's per-widget readers and the scene components.
// It stands in the readers' room, above every class it names, and the
// factory's own object file needs it: every program that links the factory
// links the table and every class in it.

namespace basalt {
namespace extension {

class ObjectFactory;

// Registers each class with the factory (ObjectFactory::addLibraryClasses).
// The factory does so itself before its first lookup, so no program needs
// the call; calling it again changes nothing. The first registration of a
// name stays: a program's own record under one of these names registered
// earlier takes that one name.
void registerLibraryClasses(ObjectFactory* factory);

}  // namespace extension
}  // namespace basalt
