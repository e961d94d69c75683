# When warnings become errors (cmake/Warnings.cmake), in a small project
# made here and configured again and again in one build folder, as a
# developer's folder is: CI set to a true word turns them on, CI unset or
# set to a false word does not, a folder first configured under CI drops
# them once CI is gone, and -DBASALT_WERROR=ON keeps them, CI or not. Then
# what a build does with them: a file of ours that warns fails the build
# where warnings are errors and builds where they are not, however the
# folder was configured before, code compiled without our warning flags is
# left alone, and switching a built folder between a CI configure and a
# plain one leaves nothing to compile again. And in the engine's own build
# folder, every compile of our code runs through the launcher that makes
# warnings errors. Run by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder>
#         [-DBUILD=<the engine's build folder> -DCXX=<its C++ compiler>] -P WarningsAsErrors.cmake

if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "SOURCE and WORK must be set")
endif()
find_program(NINJA ninja REQUIRED)
file(REMOVE_RECURSE ${WORK})
# verdict: the configure alone, with no language (quick to configure
# again and again). project: ours, a library of our code (our warning
# flags); theirs, a file compiled without them, which warns whatever the
# flags (#warning).
set(report "message(STATUS \"warnings: [\${BASALT_WARNINGS}] errors: \${BASALT_WARNINGS_ARE_ERRORS}\")\n")
file(WRITE ${WORK}/verdict/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\nproject(warnings LANGUAGES NONE)\n"
     "include(${SOURCE}/cmake/Warnings.cmake)\n" "${report}")
file(WRITE ${WORK}/project/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\nproject(warnings LANGUAGES CXX)\n"
     "include(${SOURCE}/cmake/Warnings.cmake)\n" "${report}"
     "add_library(ours STATIC clean.cpp warns.cpp)\n"
     "target_compile_options(ours PRIVATE \${BASALT_WARNINGS})\n"
     "add_library(theirs STATIC theirs.cpp)\n")
file(WRITE ${WORK}/project/clean.cpp "int clean(int x) { return x + 1; }\n")
file(WRITE ${WORK}/project/theirs.cpp "#warning \"a third party's own warning\"\nint theirs() { return 2; }\n")
set(warning_source "int warns() { int unused = 3; return 0; }\n")
set(clean_source "int warns() { return 0; }\n")
file(WRITE ${WORK}/project/warns.cpp "${warning_source}")

set(failures "")
# run_with_ci(CI OUT CODE command...): runs the command with CI set to that
# value (UNSET: not in the environment); its output and exit code. CI is
# changed in this process around the one command, rather than through
# `cmake -E env`: a cmake start costs as much as a configure of the verdict.
function(run_with_ci ci out_var code_var)
  if(DEFINED ENV{CI})
    set(before "$ENV{CI}")
  endif()
  if(ci STREQUAL "UNSET")
    unset(ENV{CI})
  else()
    set(ENV{CI} "${ci}")
  endif()
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE code)
  if(DEFINED before)
    set(ENV{CI} "${before}")
  else()
    unset(ENV{CI})
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${code_var} "${code}" PARENT_SCOPE)
endfunction()

# configure(FOLDER CI EXPECT [cmake arguments...]): configures a project
# in WORK/FOLDER (the verdict's, or for the folder "built" the one that
# builds) with CI set to that value and checks that warnings are
# errors (EXPECT ON) or not (OFF), and that -Werror is never among the
# compile flags.
function(configure folder ci expect)
  set(project verdict)
  set(compiler "")
  if(folder STREQUAL "built")
    set(project project)
    if(reused)
      set(compiler -DCMAKE_CXX_COMPILER=${CXX})
    endif()
  endif()
  run_with_ci("${ci}" out code ${CMAKE_COMMAND} -S ${WORK}/${project} -B ${WORK}/${folder} -G Ninja
              -DCMAKE_MAKE_PROGRAM=${NINJA} ${compiler} ${ARGN})
  if(NOT code EQUAL 0 OR NOT out MATCHES "warnings: \\[([^]\n]*)\\] errors: ([A-Z]+)")
    set(failures "${failures}${folder}, CI ${ci} ${ARGN}: did not configure:\n${out}\n" PARENT_SCOPE)
    return()
  endif()
  set(flags "${CMAKE_MATCH_1}")
  set(got "${CMAKE_MATCH_2}")
  if(NOT got STREQUAL expect OR flags MATCHES "-Werror")
    set(failures "${failures}${folder}, CI ${ci} ${ARGN}: warnings as errors ${got}, not ${expect} ([${flags}])\n"
        PARENT_SCOPE)
  endif()
endfunction()

# build(FOLDER CI EXPECT WHAT [target]): builds the folder (all, or the
# target) with CI set to that value and checks that it passed or FAILED
# (for a warning).
function(build folder ci expect what)
  set(target "")
  if(ARGN)
    set(target --target ${ARGN})
  endif()
  run_with_ci("${ci}" out code ${CMAKE_COMMAND} --build ${WORK}/${folder} ${target})
  if(code EQUAL 0)
    set(got passed)
  else()
    set(got FAILED)
  endif()
  if(NOT got STREQUAL expect OR (got STREQUAL "FAILED" AND NOT out MATCHES "warning: "))
    set(failures "${failures}${folder}: ${what}: the build ${got}, not ${expect} (or failed for no warning):\n${out}\n"
        PARENT_SCOPE)
  endif()
endfunction()

# nothing_to_do(FOLDER WHAT): a dry run finds nothing to build.
function(nothing_to_do folder what)
  execute_process(COMMAND ${NINJA} -C ${WORK}/${folder} -n OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT out MATCHES "no work to do")
    set(failures "${failures}${folder}: ${what}: there is work to do:\n${out}\n" PARENT_SCOPE)
  endif()
endfunction()

# The value CI takes: true words and numbers turn errors on, false words and
# the empty value do not, whatever their case.
foreach(value true TRUE 1 yes on)
  configure(values ${value} ON)
endforeach()
foreach(value false FALSE 0 no off "")
  configure(values "${value}" OFF)
endforeach()
configure(values UNSET OFF)

# One folder across configures: what CI said before does not stay.
configure(later true ON)
configure(later UNSET OFF)
configure(later false OFF)
configure(later true ON)
configure(later UNSET OFF)

# Asked for by hand, errors stay on through every later configure, with CI
# gone or false; asked off, CI still turns them on.
configure(asked UNSET ON -DBASALT_WERROR=ON)
configure(asked UNSET ON)
configure(asked false ON)
configure(asked true ON)
configure(asked UNSET ON)
configure(asked UNSET OFF -DBASALT_WERROR=OFF)
configure(asked true ON)
configure(asked UNSET OFF)

# A file of ours that warns: the build fails where warnings are errors,
# and its object is not left behind for the next build to take. The folder
# starts from the engine's findings about the compiler, when given.
include(${CMAKE_CURRENT_LIST_DIR}/CompilerFindings.cmake)
reuse_compiler_findings("${BUILD}" "${CXX}" ${WORK}/built reused)
configure(built true ON)
# A file compiled without our flags warns and builds, CI or not.
build(built true passed "CI, a third party's file warns" theirs)
build(built true FAILED "CI, a file of ours warns")
if(EXISTS ${WORK}/built/CMakeFiles/ours.dir/warns.cpp.o)
  set(failures "${failures}built: the object of the file that warned was kept\n")
endif()
# Without CI it builds; configured under CI again, the file that warned is
# compiled again and fails, though nothing in it changed.
configure(built UNSET OFF)
build(built UNSET passed "no CI, a file of ours warns")
configure(built true ON)
build(built true FAILED "CI after a build without it, a file of ours warns")
configure(built UNSET OFF)
build(built UNSET passed "no CI again")
configure(built UNSET ON -DBASALT_WERROR=ON)
build(built UNSET FAILED "asked for, a file of ours warns")
configure(built UNSET OFF -DBASALT_WERROR=OFF)

# Warning-free, the folder builds once; switching it between a CI
# configure and a plain one, and back, compiles nothing again.
file(WRITE ${WORK}/project/warns.cpp "${clean_source}")
build(built UNSET passed "no CI, warning-free but the third party's")
configure(built true ON)
nothing_to_do(built "configured under CI after a plain build")
configure(built UNSET OFF)
nothing_to_do(built "configured plainly after a CI configure")
configure(built true ON)
nothing_to_do(built "configured under CI once more")

# In the engine's build folder (when given, one generated for Ninja), every
# compile of our own code (our warning flags) runs through the launcher that
# makes warnings errors, whatever a folder of the project put in front of the
# compiler (a compiler cache's settings for the test programs, say).
if(BUILD AND EXISTS ${BUILD}/build.ninja)
  execute_process(COMMAND ${NINJA} -C ${BUILD} -t compdb OUTPUT_FILE ${WORK}/commands.json ERROR_VARIABLE out
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    set(failures "${failures}${BUILD}: its compile commands cannot be listed:\n${out}\n")
  else()
    file(STRINGS ${WORK}/commands.json ours REGEX "^ *\"command\": \".* -Wall .* -o ")
    list(LENGTH ours count)
    if(count EQUAL 0)
      set(failures "${failures}${BUILD}: no compile of our own code found among its commands\n")
    endif()
    foreach(command IN LISTS ours)
      if(NOT command MATCHES "/compile-warnings ")
        string(REGEX MATCH " -o [^ ]+" object "${command}")
        set(failures "${failures}${BUILD}: compiled without the warnings' launcher:${object}\n")
      endif()
    endforeach()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK})
