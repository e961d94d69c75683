#pragma once
// Every class of this library that the object factory creates by name: the
// widgets, the layout reader's per-widget readers and the scene components.

namespace basalt {
namespace extension {

class ObjectFactory;

// Registers each class with the factory. The factory calls it on its first
// use, so every name is there in any program that links the library, even
// one whose linker kept none of the classes' own object files. The first
// registration of a name stays: a program's own record under one of these
// names changes nothing.
void registerLibraryClasses(ObjectFactory* factory);

}  // namespace extension
}  // namespace basalt
