#pragma once
// Included once by a test program that makes objects by name (widgets,
// layout readers, scene components) and registers records of its own in
// some cases: the library's classes are in the factory before the first
// case runs, so which record of a name stays does not depend on the order
// the cases run in. (A program needs no call to find them.)

#include <gtest/gtest.h>

#include "extensions/studio/ClassRegistry.h"
#include "extensions/GUI/ObjectFactory.h"

namespace basalt {
namespace test {

class LibraryClasses : public ::testing::Environment
{
public:
    void SetUp() override { extension::registerLibraryClasses(extension::ObjectFactory::getInstance()); }
};

inline ::testing::Environment* const g_libraryClasses = ::testing::AddGlobalTestEnvironment(new LibraryClasses);

}  // namespace test
}  // namespace basalt
