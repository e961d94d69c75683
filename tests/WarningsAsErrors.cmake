# When warnings become errors (cmake/Warnings.cmake), in a small project
# made here and configured again and again in one build folder, as a
# developer's folder is: CI set to a true word turns them on, CI unset or
# set to a false word does not, a folder first configured under CI drops
# them once CI is gone, and -DBASALT_WERROR=ON keeps them, CI or not. Run
# by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder> -P WarningsAsErrors.cmake

if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "SOURCE and WORK must be set")
endif()
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/project/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\nproject(warnings LANGUAGES NONE)\n"
     "include(${SOURCE}/cmake/Warnings.cmake)\nmessage(STATUS \"warnings: [\${BASALT_WARNINGS}]\")\n")

set(failures "")
# configure(FOLDER CI EXPECT [cmake arguments...]): configures the project
# in WORK/FOLDER with CI set to that value (UNSET: not in the environment)
# and checks that -Werror is among the flags (EXPECT ON) or not (OFF).
function(configure folder ci expect)
  if(ci STREQUAL "UNSET")
    set(run ${CMAKE_COMMAND} -E env --unset=CI)
  else()
    set(run ${CMAKE_COMMAND} -E env CI=${ci})
  endif()
  execute_process(COMMAND ${run} ${CMAKE_COMMAND} -S ${WORK}/project -B ${WORK}/${folder} ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE code)
  if(NOT code EQUAL 0 OR NOT out MATCHES "warnings: \\[([^]\n]*)\\]")
    set(failures "${failures}${folder}, CI ${ci} ${ARGN}: did not configure:\n${out}\n" PARENT_SCOPE)
    return()
  endif()
  set(flags "${CMAKE_MATCH_1}")
  if(flags MATCHES "-Werror")
    set(got ON)
  else()
    set(got OFF)
  endif()
  if(NOT got STREQUAL expect)
    set(failures "${failures}${folder}, CI ${ci} ${ARGN}: -Werror ${got}, not ${expect} ([${flags}])\n"
        PARENT_SCOPE)
  endif()
endfunction()

# The value CI takes: true words and numbers turn errors on, false words and
# the empty value do not, whatever their case.
foreach(value true TRUE 1 yes on)
  configure(ci-${value} ${value} ON)
endforeach()
foreach(value false FALSE 0 no off "")
  configure(ci-${value}-off "${value}" OFF)
endforeach()
configure(unset UNSET OFF)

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

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK})
