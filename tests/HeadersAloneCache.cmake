# The public headers compiled alone (basalt_compile_headers_alone in
# cmake/CheckCompiledIncludes.cmake) come from the compiler cache in a new
# build folder, and every compile in another checkout of the tree
# (cmake/CompilerCache.cmake). A small project (a library with a few public
# headers, and a library compiled in a batch, as the test programs are) is
# built in a folder below it, then in a second folder beside the first,
# then in a copy of the project elsewhere (another path, of another depth)
# in a folder at the first one's place, with a compiler cache of its own
# that has no settings of its own (none of the user's), with Ninja and with
# make, in Debug (debug information on). In the second folder every header
# that compiles alone must come from the cache (the libraries' sources,
# whose debug information names the folder of their compile, do not); in
# the copy, every compile, the libraries' too, and their objects must name
# no folder of the first checkout, and each names its source file
# (__FILE__) by its path from the project's root, however the compiler was
# handed it (by its path from the folder of the compile, which make takes
# below the build folder for a target of a subdirectory, or by its absolute
# path, as the batch includes it). Each build must still fail as the first
# did: the header that reads SDL refused by name (its list of opened headers
# replayed from the cache), the header that leans on an include made before
# it failing to compile.
# Run by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder> -DCCACHE=<ccache>
#         [-DBUILD=<the engine's build folder> -DCXX=<its C++ compiler>] -P HeadersAloneCache.cmake

cmake_policy(VERSION 3.25)
if(NOT SOURCE OR NOT WORK OR NOT CCACHE)
  message(FATAL_ERROR "SOURCE, WORK and CCACHE must be set")
endif()
file(REMOVE_RECURSE ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/CompilerFindings.cmake)

# The compiler cache of the test alone, with no settings.
set(ENV{CCACHE_DIR} ${WORK}/cache)
file(WRITE ${WORK}/cache/ccache.conf "")
foreach(setting BASEDIR NOHASHDIR HASHDIR CONFIGPATH DISABLE NODISABLE RECACHE READONLY NODIRECT DIRECT SLOPPINESS
                PREFIX DEPEND NODEPEND)
  unset(ENV{CCACHE_${setting}})
endforeach()

# header | its text (% for a semicolon, which would split the list): five
# that compile alone (one of them refused), one that does not.
set(tree ${WORK}/tree)
set(compiling 5)
set(headers
  "basalt/base/CCObject.h|#include <string>\nstruct Object {\n  std::string name%\n}%"
  "basalt/base/CCArray.h|#include <vector>\n#include \"basalt/base/CCObject.h\"\nusing Array = std::vector<Object*>%"
  "basalt/basalt.h|#include \"basalt/base/CCArray.h\"\n#include \"base/CCObject.h\""
  "audio/device/SoundDevice.h|#include \"basalt/base/CCObject.h\"\nstruct SoundDevice : Object {}%"
  "audio/device/SoundWindow.h|#include <SDL2/SDL_version.h>"
  "extensions/network/CCHttpNames.h|inline void httpName(std::string = {}) {}")
foreach(entry ${headers})
  string(FIND "${entry}" "|" at)
  string(SUBSTRING "${entry}" 0 ${at} header)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${entry}" ${at} -1 text)
  string(REPLACE "%" ";" text "${text}")
  file(WRITE ${tree}/${header} "#pragma once\n${text}\n")
endforeach()
# Sources that name themselves (__FILE__, as an assertion names its file):
# the library's, one of a target in a subdirectory, and one compiled as the
# test programs' files are, in a batch: a unity source that includes it by
# its absolute path.
set(named basalt/base/CCObject.cpp tests/deeper/Deeper.cpp tests/Named.cpp)
foreach(source ${named})
  string(MAKE_C_IDENTIFIER ${source} function)
  file(WRITE ${tree}/${source} "const char* ${function}() { return \"file:\" __FILE__; }\n")
endforeach()
file(APPEND ${tree}/basalt/base/CCObject.cpp "#include \"basalt/base/CCObject.h\"\n")
file(WRITE ${tree}/tests/deeper/CMakeLists.txt "add_library(deeper STATIC Deeper.cpp)\n")
file(WRITE ${tree}/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\nproject(headers LANGUAGES CXX)\nset(CMAKE_CXX_STANDARD 17)\n"
     "include(${SOURCE}/cmake/CompilerCache.cmake)\n"
     "include(${SOURCE}/cmake/Warnings.cmake)\ninclude(${SOURCE}/cmake/CheckCompiledIncludes.cmake)\n"
     "add_library(neutral STATIC basalt/base/CCObject.cpp)\n"
     "add_library(batched STATIC tests/Named.cpp)\n"
     "set_target_properties(batched PROPERTIES UNITY_BUILD ON)\n"
     "add_subdirectory(tests/deeper)\n"
     "target_include_directories(neutral PRIVATE \${PROJECT_SOURCE_DIR})\n"
     "basalt_add_compiled_includes_check(neutral)\n"
     "foreach(folder basalt audio extensions)\n"
     "  file(GLOB_RECURSE public RELATIVE \${PROJECT_SOURCE_DIR} \${PROJECT_SOURCE_DIR}/\${folder}/*.h)\n"
     "  basalt_compile_headers_alone(\${folder}_headers neutral \${public})\n"
     "endforeach()\n")

# The counters of the cache since it was last zeroed, each in a variable
# of its name.
function(cache_counters)
  execute_process(COMMAND ${CCACHE} --print-stats OUTPUT_VARIABLE stats RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${CCACHE} --print-stats failed")
  endif()
  foreach(counter direct_cache_hit preprocessed_cache_hit cache_miss)
    set(value 0)
    if(stats MATCHES "(^|\n)${counter}\t([0-9]+)")
      set(value ${CMAKE_MATCH_2})
    endif()
    set(${counter} ${value} PARENT_SCOPE)
  endforeach()
endfunction()

set(failures "")
# Builds the project copy "tree" in the folder with the generator; the
# library first, then everything, on past a failed compile. The cache's
# counters are zeroed before the second build, or before the first with
# "counted" ALL. Sets "said" to what the second build said.
function(build_in generator tree build counted)
  reuse_compiler_findings("${BUILD}" "${CXX}" ${build} reused)
  set(compiler "")
  if(reused)
    set(compiler -DCMAKE_CXX_COMPILER=${CXX})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${build} -G ${generator} -DCMAKE_BUILD_TYPE=Debug
                          -DCCACHE_PROGRAM=${CCACHE} ${compiler}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${generator}: the project did not configure in ${build}:\n${out}")
  endif()
  if(counted STREQUAL "ALL")
    execute_process(COMMAND ${CCACHE} --zero-stats OUTPUT_QUIET)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target neutral batched deeper RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${generator}: the libraries did not build in ${build}:\n${out}")
  endif()
  if(NOT counted STREQUAL "ALL")
    execute_process(COMMAND ${CCACHE} --zero-stats OUTPUT_QUIET)
  endif()
  set(keep_going -k)
  if(generator STREQUAL "Ninja")
    set(keep_going -k 0)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} -j 2 -- ${keep_going}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(code EQUAL 0)
    message(FATAL_ERROR "${generator}: the project built in ${build}:\n${out}")
  endif()
  set(said "${out}" PARENT_SCOPE)
endfunction()

# What a build must have said: the refusal and the failed compile.
function(check_said generator build said)
  set(missing "")
  if(NOT said MATCHES "audio/device/SoundWindow.h: opens SDL2/SDL_version.h \\(SDL, outside the backend folders\\)")
    string(APPEND missing "  no refusal of audio/device/SoundWindow.h (SDL)\n")
  endif()
  if(NOT said MATCHES "extensions/network/CCHttpNames.h:[0-9]+:[0-9]+: error: ")
    string(APPEND missing "  no failed compile of extensions/network/CCHttpNames.h\n")
  endif()
  if(missing)
    set(failures "${failures}${generator}, ${build}:\n${missing}the build said:\n${said}\n" PARENT_SCOPE)
  endif()
endfunction()

find_program(NINJA ninja)
set(generators "Unix Makefiles")
if(NINJA)
  list(PREPEND generators Ninja)
endif()
# The copy: the tree as a second checkout has it.
set(copy ${WORK}/elsewhere/copy)
file(COPY ${tree}/ DESTINATION ${copy})
foreach(generator ${generators})
  # Each generator starts from an empty cache: what one built is not taken
  # for what the other finds.
  execute_process(COMMAND ${CCACHE} --clear OUTPUT_QUIET)
  string(REPLACE " " "-" name "${generator}")
  set(first ${tree}/build/${name}-first)
  set(second ${tree}/build/${name}-second)
  set(copied ${copy}/build/${name}-first)
  build_in(${generator} ${tree} ${first} HEADERS)
  check_said(${generator} ${first} "${said}")
  build_in(${generator} ${tree} ${second} HEADERS)
  check_said(${generator} ${second} "${said}")
  cache_counters()
  math(EXPR hits "${direct_cache_hit} + ${preprocessed_cache_hit}")
  if(NOT hits EQUAL compiling OR NOT cache_miss EQUAL 0)
    string(APPEND failures "${generator}: in a second build folder ${hits} of the ${compiling} headers that compile "
                           "alone came from the compiler cache, ${cache_miss} compiles missed it\n")
  endif()
  build_in(${generator} ${copy} ${copied} ALL)
  check_said(${generator} ${copied} "${said}")
  cache_counters()
  math(EXPR hits "${direct_cache_hit} + ${preprocessed_cache_hit}")
  math(EXPR all "${compiling} + 3")
  if(NOT hits EQUAL all OR NOT cache_miss EQUAL 0)
    string(APPEND failures "${generator}: in a copy of the project ${hits} of its ${all} compiles (the libraries' "
                           "sources and the headers that compile alone) came from the compiler cache, "
                           "${cache_miss} compiles missed it\n")
  endif()
  # The object from the cache names no checkout: not the first one's
  # folders, where a debugger would look for the sources.
  file(GLOB_RECURSE objects ${copied}/CMakeFiles/neutral.dir/*.o ${copied}/CMakeFiles/batched.dir/*.o
       ${copied}/tests/deeper/CMakeFiles/deeper.dir/*.o)
  set(files_named "")
  foreach(object ${objects})
    file(STRINGS ${object} names REGEX "${tree}")
    if(names)
      string(APPEND failures "${generator}: ${object} names the first checkout: ${names}\n")
    endif()
    file(STRINGS ${object} names REGEX "^file:")
    list(APPEND files_named ${names})
  endforeach()
  list(SORT files_named)
  set(expected ${named})
  list(TRANSFORM expected PREPEND "file:")
  list(SORT expected)
  if(NOT files_named STREQUAL expected)
    string(APPEND failures "${generator}: the objects name their files \"${files_named}\", not from the "
                           "project's root: \"${expected}\"\n")
  endif()
  if(NOT objects)
    string(APPEND failures "${generator}: no object of the libraries in ${copied}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK})
