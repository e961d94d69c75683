#pragma once
// Every class of this library that the object factory creates by name: the
// widgets, the layout reader's per-widget readers and the scene components.

namespace basalt {
namespace extension {

class ObjectFactory;

// Registers each class with the factory. A program that makes objects by
// name (reads layouts or scenes) calls it once at its start, before the
// first lookup: naming every class here keeps each one's object file in a
// program that links the library statically, and only in such a program.
// Calling it again changes nothing. The first registration of a name
// stays: a program's own record under one of these names registered
// earlier wins.
void registerLibraryClasses(ObjectFactory* factory);

}  // namespace extension
}  // namespace basalt
