# The fast-linker choice (cmake/FastLinker.cmake) in a small project made
# here, holding another project as a subfolder, as a game holds the engine:
# the top-level project says in one line which linker it links with, and
# shows no probe of its own, whether a linker is missing or not; the inner
# project chooses nothing. Run by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder>
#         [-DBUILD=<the engine's build folder> -DCXX=<its C++ compiler>] -P FastLinkerProbe.cmake
# The project starts from the engine's findings about the compiler, when
# given: the linkers are still probed, as a new folder does.

if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "SOURCE and WORK must be set")
endif()
file(REMOVE_RECURSE ${WORK})
set(choose "include(${SOURCE}/cmake/FastLinker.cmake)\nbasalt_choose_fast_linker()\n")
file(WRITE ${WORK}/game/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(game LANGUAGES CXX)\n${choose}"
                                       "message(STATUS \"game: [\${BASALT_LINKER}]\")\nadd_subdirectory(engine)\n")
file(WRITE ${WORK}/game/engine/CMakeLists.txt
     "project(engine LANGUAGES CXX)\n${choose}message(STATUS \"engine: [\${BASALT_LINKER}]\")\n")
include(${CMAKE_CURRENT_LIST_DIR}/CompilerFindings.cmake)
reuse_compiler_findings("${BUILD}" "${CXX}" ${WORK}/build reused)
set(compiler "")
if(reused)
  set(compiler -DCMAKE_CXX_COMPILER=${CXX})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/game -B ${WORK}/build ${compiler} OUTPUT_VARIABLE out ERROR_VARIABLE out
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the project did not configure:\n${out}")
endif()

string(REGEX MATCHALL "Linking with[^\n]*" chosen "${out}")
list(LENGTH chosen lines)
# check(WHAT CONDITION...): WHAT is wrong when the condition holds.
set(failures "")
function(check what)
  if(${ARGN})
    set(failures "${failures}${what}\n" PARENT_SCOPE)
  endif()
endfunction()
check("a probe shows in the output" out MATCHES "Performing Test|Failed|BASALT_LINKER_")
check("${lines} lines say which linker is used, not one" NOT lines EQUAL 1)
check("the inner project chose a linker" NOT out MATCHES "engine: \\[\\]")
check("the top-level project's choice is not one of mold, lld or the default" NOT out MATCHES
      "game: \\[(mold|lld|)\\]")
if(failures)
  message(FATAL_ERROR "${failures}the output:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
