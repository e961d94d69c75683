#pragma once
// An object's class as its run-time type names it ("basalt::ui::Button"),
// for programs that tell the library's classes apart without naming them:
// naming one would make the linker keep its object file. Included by the
// programs built outside the tree too, so it needs nothing of the tests.

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "basalt/base/CCObject.h"

inline std::string dynamicTypeName(const basalt::CCObject* object)
{
    if (!object) return "(nothing)";
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*object).name();
    std::free(demangled);
    return name;
}
