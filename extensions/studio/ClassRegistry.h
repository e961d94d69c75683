#pragma once
// Every class of this library that the object factory creates by name: the
// widgets, the layout reader's per-widget readers and the scene components.
// It stands in the readers' room: the readers make it part of every program
// that links one.

namespace basalt {
namespace extension {

class ObjectFactory;

// Registers each class with the factory. This file registers them when the
// program starts, and the layout reader once more when it is first made (a
// program's own start-up code may read a layout before this file's runs),
// so a program that reads layouts or scenes calls nothing; naming every
// class here keeps each one's object file in any program that links a
// reader, and only in such a program. A program that links no reader and
// still makes the library's classes by name calls it itself. Calling it
// again changes nothing. The first registration of a name stays: a
// program's own record under one of these names registered earlier wins.
void registerLibraryClasses(ObjectFactory* factory);

}  // namespace extension
}  // namespace basalt
