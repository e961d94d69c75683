# The temporary folder the tests run with: "prepare" empties it before the
# first test, "check" fails naming whatever a test left in it (and removes
# it, so that the next run starts clean).
#   cmake -DFOLDER=<folder> -DSTEP=<prepare|check> -P LeftInTmpdir.cmake
if(NOT FOLDER OR NOT STEP)
  message(FATAL_ERROR "FOLDER and STEP must be set")
endif()
if(STEP STREQUAL "prepare")
  file(REMOVE_RECURSE ${FOLDER})
  file(MAKE_DIRECTORY ${FOLDER})
  return()
endif()
file(GLOB left RELATIVE ${FOLDER} ${FOLDER}/*)
if(left)
  file(REMOVE_RECURSE ${FOLDER})
  file(MAKE_DIRECTORY ${FOLDER})
  list(JOIN left ", " names)
  message(FATAL_ERROR "the tests left in ${FOLDER}: ${names}")
endif()
message(STATUS "nothing left in ${FOLDER}")
