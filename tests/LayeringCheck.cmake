# The configure-time layering check (cmake/CheckLayering.cmake) on a small
# tree made here: each case plants one include in a texture file and says
# whether the check lets it pass or which break it names. Then the sound
# engine's, the app's and the shell's rooms, on a copy of their files: the
# copy passes as it is, and fails naming each upward include planted in it. Run by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder> -P LayeringCheck.cmake
# The check ends the configuration on a break, so each case runs it in a
# cmake of its own (this script again, with TREE set).

if(TREE)
  include(${SOURCE}/cmake/CheckLayering.cmake)
  basalt_check_layering(${TREE})
  return()
endif()

if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "SOURCE and WORK must be set")
endif()
file(REMOVE_RECURSE ${WORK})
foreach(header base/CCObject.h textures/CCTexture2D.h director/CCDirector.h platform/files/linux/CCFileUtilsLinux.h)
  file(WRITE ${WORK}/basalt/${header} "#pragma once\n")
endforeach()
set(includer basalt/textures/CCTexture2D.cpp)

# NAME | the include planted in the texture file | "passes", or the break
# the check must name (a regular expression).
set(director_above "${includer} -> basalt/director/CCDirector.h \\(basalt/director does not stand below basalt/textures\\)")
set(cases
  "own room|#include \"basalt/textures/CCTexture2D.h\"|passes"
  "beside the includer|#include \"CCTexture2D.h\"|passes"
  "a lower room, beside|#include \"../base/CCObject.h\"|passes"
  "a lower room, through ..|#include \"basalt/textures/../base/CCObject.h\"|passes"
  "a room above|#include \"basalt/director/CCDirector.h\"|${director_above}"
  "a room above, beside|#include \"../director/CCDirector.h\"|${director_above}"
  "a room above, through ..|#include \"basalt/textures/../director/CCDirector.h\"|${director_above}"
  "a room above, through .. in angle brackets|#include <basalt/textures/../director/CCDirector.h>|${director_above}"
  "a room above, through .|#include \"basalt/./director/CCDirector.h\"|${director_above}"
  "the backend, through ..|#include \"basalt/textures/../platform/files/linux/CCFileUtilsLinux.h\"|${includer}: .* \\(the platform backend\\)"
  "a library above, through ..|#include \"basalt/../app/Game.h\"|${includer} -> app/Game.h \\(the library app stands above basalt\\)")

set(failures 0)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 include)
  list(GET fields 2 expected)
  file(WRITE ${WORK}/${includer} "${include}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DTREE=${WORK} -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "passes")
    if(NOT code EQUAL 0)
      message(SEND_ERROR "${name}: ${include} should pass, the check said:\n${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(code EQUAL 0)
    message(SEND_ERROR "${name}: ${include} passed, the check should have named: ${expected}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT out MATCHES "${expected}")
    message(SEND_ERROR "${name}: ${include} failed, but not naming ${expected}; the check said:\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# The sound engine's, the app's and the shell's rooms, on a copy of their
# files. Each plant is
# an include running up from one file to another, both found by name, so
# the cases hold whichever rooms the files stand in.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/audio ${SOURCE}/app ${SOURCE}/proj.linux DESTINATION ${WORK})
function(path_of name var)
  file(GLOB_RECURSE found RELATIVE ${WORK} ${WORK}/audio/${name} ${WORK}/app/${name} ${WORK}/proj.linux/${name})
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${name}: ${count} files of that name in audio/, app/ and proj.linux/ (${found})")
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DTREE=${WORK} -P ${CMAKE_CURRENT_LIST_FILE}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(SEND_ERROR "the sound engine's, the app's and the shell's files as they stand should pass, the check said:\n${out}")
  math(EXPR failures "${failures} + 1")
endif()
# INCLUDER | the file it includes: each include runs up a floor or more (a
# music channel to the manager that owns it, the effects to the music beside
# them, the settings' strings to the result panel, the alert to the bridge
# above it, a service of the shell to the controller that holds it).
set(plants "CDLongAudioSource.cpp|CDAudioManager.h" "CDSoundEngine.cpp|AudioStreamPlayer.h"
           "AppStrings.cpp|GameOverLayer.h" "AlertBox.cpp|AppBridge.h" "PhotoLoading.cpp|AppController.h")
set(expected "app/Stray.cpp: the room app/Stray has no floor" "audio/Stray.cpp: the room audio/Stray has no floor")
foreach(plant ${plants})
  string(REPLACE "|" ";" fields "${plant}")
  list(GET fields 0 includer)
  list(GET fields 1 included)
  path_of(${includer} includer)
  path_of(${included} included)
  file(APPEND ${WORK}/${includer} "#include \"${included}\"\n")
  list(APPEND expected "${includer} -> ${included} \\([^)]* does not stand below [^)]*\\)")
endforeach()
# A file directly in app/ or audio/ stands in no room.
file(WRITE ${WORK}/app/Stray.cpp "#pragma once\n")
file(WRITE ${WORK}/audio/Stray.cpp "#pragma once\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DTREE=${WORK} -P ${CMAKE_CURRENT_LIST_FILE}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
foreach(break ${expected})
  if(code EQUAL 0 OR NOT out MATCHES "${break}")
    message(SEND_ERROR "the planted copy of the sound engine, the app and the shell should fail naming ${break}; the check said:\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) of the layering check failed")
endif()
