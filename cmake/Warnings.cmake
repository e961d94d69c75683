# The warning flags of our own code, in BASALT_WARNINGS, and whether its
# warnings are errors (included by the top-level CMakeLists.txt;
# tests/WarningsAsErrors.cmake builds a small project with it).
#
# Warnings become errors when asked for (-DBASALT_WERROR=ON, kept in the
# folder's cache like any option) or when the environment says this is a
# CI run: CI set to anything but empty or a false word (0, false, no, off,
# n, any case). CI is read afresh at every configure and never written to
# the cache, so a folder configured once under CI=true keeps warnings as
# warnings again once CI is unset, and CI=false means no.
#
# The verdict is no compiler flag: a flag in every compile command would
# make a folder switched between a CI configure and a plain one compile
# everything again (and miss the compiler cache). Every compile runs
# through cmake/compile-warnings, which reads the verdict from a file this
# configure writes and fails a compile of our own code that warned; files
# compiled with warnings while they were allowed are compiled again once
# they are not.
option(BASALT_WERROR "Treat warnings in our own code as errors" OFF)
set(BASALT_WARNINGS -Wall -Wextra -Wsuggest-override -Wnon-virtual-dtor -Woverloaded-virtual -Wshadow)
string(TOLOWER "$ENV{CI}" basalt_ci)
if(BASALT_WERROR OR NOT basalt_ci MATCHES "^(|0|false|no|off|n)$")
  set(BASALT_WARNINGS_ARE_ERRORS ON)
else()
  set(BASALT_WARNINGS_ARE_ERRORS OFF)
endif()
unset(basalt_ci)

set(basalt_verdict ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/basalt-warnings-are-errors)
if(BASALT_WARNINGS_ARE_ERRORS)
  file(WRITE ${basalt_verdict} "on\n")
  # The objects compiled with warnings while they were allowed.
  file(GLOB_RECURSE basalt_warned ${CMAKE_CURRENT_BINARY_DIR}/*.warnings)
  foreach(warned ${basalt_warned})
    string(REGEX REPLACE "\\.warnings$" "" object "${warned}")
    file(REMOVE ${object} ${warned})
  endforeach()
  unset(basalt_warned)
else()
  file(WRITE ${basalt_verdict} "off\n")
endif()
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_LAUNCHER sh ${CMAKE_CURRENT_LIST_DIR}/compile-warnings ${basalt_verdict}
                                      ${CMAKE_${lang}_COMPILER_LAUNCHER})
endforeach()
unset(basalt_verdict)
