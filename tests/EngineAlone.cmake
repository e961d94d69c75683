# The tree configured as the README builds the engine alone
# (-DBASALT_BUILD_TESTS=OFF -DBASALT_BUILD_APP=OFF): the default build
# compiles the engine's sources and none of the app's or the shell's, nor a
# source it generates (a public header's compiled alone, which a build of
# the tests does: nothing links or installs it), and links no program.
# Only configured, not built: the build's own list of commands says what it
# would run. Run by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder>
#         [-DBUILD=<the engine's build folder> -DCXX=<its C++ compiler>] -P EngineAlone.cmake

if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "SOURCE and WORK must be set")
endif()
find_program(NINJA ninja REQUIRED)
file(REMOVE_RECURSE ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/CompilerFindings.cmake)
reuse_compiler_findings("${BUILD}" "${CXX}" ${WORK} reused)
set(compiler "")
if(reused)
  set(compiler -DCMAKE_CXX_COMPILER=${CXX})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
                        -DCMAKE_BUILD_TYPE=Release -DBASALT_BUILD_TESTS=OFF -DBASALT_BUILD_APP=OFF ${compiler}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the tree did not configure:\n${out}")
endif()
execute_process(COMMAND ${NINJA} -C ${WORK} -t commands all OUTPUT_VARIABLE commands ERROR_VARIABLE err
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "ninja listed no commands:\n${err}")
endif()

# The sources compiled (the argument after -c) and the programs linked.
string(REGEX MATCHALL " -c [^ \n]+" compiled "${commands}")
list(TRANSFORM compiled REPLACE "^ -c " "")
string(REGEX MATCHALL " -o [^ \n]+" outputs "${commands}")
list(TRANSFORM outputs REPLACE "^ -o " "")
set(failures "")
set(engine 0)
set(generated "")
foreach(source ${compiled})
  file(RELATIVE_PATH rel ${SOURCE} ${source})
  string(FIND "${source}" "${WORK}/" at)
  if(at EQUAL 0)
    list(APPEND generated ${source})
  elseif(rel MATCHES "^(app|proj\\.linux)/")
    string(APPEND failures "  compiles ${rel}\n")
  elseif(rel MATCHES "^basalt/")
    math(EXPR engine "${engine} + 1")
  endif()
endforeach()
if(generated)
  list(LENGTH generated count)
  list(GET generated 0 first)
  string(APPEND failures "  compiles ${count} sources generated in the build folder (the first ${first})\n")
endif()
foreach(output ${outputs})
  if(NOT output MATCHES "\\.(o|a)$")
    string(APPEND failures "  links ${output}\n")
  endif()
endforeach()
if(engine EQUAL 0)
  string(APPEND failures "  compiles no source of the engine (the list was not read right?)\n")
endif()
if(failures)
  message(FATAL_ERROR "The engine alone builds more than the engine:\n${failures}")
endif()
list(LENGTH compiled count)
message(STATUS "the engine alone: ${count} compiles, ${engine} of them in basalt/")
file(REMOVE_RECURSE ${WORK})
