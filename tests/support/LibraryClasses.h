#pragma once
// Included once by a test program that makes objects by name (widgets,
// layout readers, scene components): the program registers the library's
// classes at its start, as every such program does.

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
