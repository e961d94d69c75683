# The configure-time layering check (cmake/CheckLayering.cmake) on a small
# tree made here: each case plants one include in a texture file (or, for
# the backend's side, in the file it names) and says whether the check lets
# it pass or which break it names. Then the sound
# engine's, the app's and the shell's rooms, on a copy of their files: the
# copy passes as it is, and fails naming each upward include planted in it. Run by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder> -P LayeringCheck.cmake
# The check ends the configuration on a break, so the copies are checked
# each in a cmake of its own (this script again, with TREE set). The
# planted cases, one small tree each, are checked one after another in one
# cmake of their own (PLANTED set), where the check's one message, the
# break it would end the configuration with, is kept instead: a cmake start
# per case cost more than the check.

if(TREE)
  include(${SOURCE}/cmake/CheckLayering.cmake)
  basalt_check_layering(${TREE})
  return()
endif()

if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "SOURCE and WORK must be set")
endif()

if(NOT PLANTED)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DWORK=${WORK} -DPLANTED=ON -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(failures 0)
  if(NOT code EQUAL 0)
    message(SEND_ERROR "${out}")
    math(EXPR failures "${failures} + 1")
  endif()
else()
include(${SOURCE}/cmake/CheckLayering.cmake)
# The check's break, kept in layering_break instead of ending the run (the
# check says nothing else; the check returns right after it).
function(message mode)
  if(mode STREQUAL "FATAL_ERROR")
    list(JOIN ARGN "" said)
    set_property(GLOBAL PROPERTY layering_break "${said}")
  else()
    _message(${mode} ${ARGN})
  endif()
endfunction()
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
  "the backend, through ..|#include \"basalt/textures/../platform/files/linux/CCFileUtilsLinux.h\"|${includer}: .* \\(the platform backend: a linux/ folder's header\\)"
  "a library above, through ..|#include \"basalt/../app/Game.h\"|${includer} -> app/Game.h \\(the library app stands above basalt\\)")

# The backend's side: NAME | the file planted in | its include | "passes",
# or the break the check must name. Outside a linux/ folder of the engine,
# the sound engine, the extensions and the app, no SDL, backend library,
# system or linux/ header; the forwarding headers, the linux/ folders and
# the shell are the backend's own side; the named dependencies pass.
set(outside "outside a linux/ folder")
set(backend_cases
  "a codec in the image face|basalt/platform/image/CCImage.cpp|#include <png.h>|basalt/platform/image/CCImage.cpp: #include <png.h> \\(a backend library, ${outside}\\)"
  "a codec on the image's linux side|basalt/platform/image/linux/CCImageCodecsLinux.cpp|#include <png.h>|passes"
  "SDL in the view's face|basalt/view/CCEGLViewProtocol.cpp|#include <SDL.h>|basalt/view/CCEGLViewProtocol.cpp: #include <SDL.h> \\(SDL, ${outside}\\)"
  "SDL under a folder|basalt/view/CCEGLViewProtocol.cpp|#include <SDL2/SDL_video.h>|basalt/view/CCEGLViewProtocol.cpp: .* \\(SDL, ${outside}\\)"
  "SDL on the view's linux side|basalt/view/linux/CCEGLView.cpp|#include <SDL.h>|passes"
  "SDL in the app|app/base/AppConfig.cpp|#include <SDL.h>|app/base/AppConfig.cpp: .* \\(SDL, ${outside}\\)"
  "a linux/ header in the view's face|basalt/view/CCAccelerometer.cpp|#include \"basalt/view/linux/CCEGLView.h\"|basalt/view/CCAccelerometer.cpp: .* \\(the platform backend: a linux/ folder's header\\)"
  "a linux/ header beside|basalt/view/CCAccelerometer.cpp|#include \"linux/CCEGLView.h\"|basalt/view/CCAccelerometer.cpp: .* \\(the platform backend: a linux/ folder's header\\)"
  "a linux/ header in angle brackets|basalt/view/CCAccelerometer.cpp|#include <basalt/view/linux/CCEGLView.h>|basalt/view/CCAccelerometer.cpp: .* \\(the platform backend: a linux/ folder's header\\)"
  "a linux/ header in the sound engine|audio/device/SoundDevice.cpp|#include \"basalt/platform/files/linux/CCFileUtilsLinux.h\"|audio/device/SoundDevice.cpp: .* \\(the platform backend: a linux/ folder's header\\)"
  "the forwarding header|basalt/view/CCEGLView.h|#include \"basalt/view/linux/CCEGLView.h\"|passes"
  "POSIX in the files face|basalt/platform/files/CCFileUtils.cpp|#include <unistd.h>|basalt/platform/files/CCFileUtils.cpp: #include <unistd.h> \\(a system header, [^)]*, ${outside}\\)"
  "sockets in a neutral file|basalt/support/ZipUtils.cpp|#  include <sys/socket.h>|basalt/support/ZipUtils.cpp: .* \\(a system header, [^)]*, ${outside}\\)"
  "threads in the sound engine|audio/music/AudioStreamPlayer.cpp|#include <pthread.h>|audio/music/AudioStreamPlayer.cpp: .* \\(a system header, [^)]*, ${outside}\\)"
  "POSIX on the files' linux side|basalt/platform/files/linux/CCFileUtilsLinux.cpp|#include <unistd.h>|passes"
  "POSIX and the backend in the shell|proj.linux/controller/main.cpp|#include <unistd.h>\n#include <SDL.h>\n#include \"basalt/view/linux/CCEGLView.h\"|passes"
  "the standard headers|basalt/support/ZipUtils.cpp|#include <cstdio>\n#include <stdint.h>\n#include <string>|passes"
  "the engine's dependencies|basalt/support/ZipUtils.cpp|#include <zlib.h>\n#include <minizip/unzip.h>\n#include <GLES2/gl2.h>\n#include <rapidjson/document.h>|passes"
  "the sound engine's own dependencies|audio/device/SoundDevice.cpp|#include <AL/alc.h>\n#include <sndfile.h>|passes"
  "the sound engine's dependency elsewhere|basalt/support/ZipUtils.cpp|#include <AL/al.h>|basalt/support/ZipUtils.cpp: .* \\(a system header, [^)]*, ${outside}\\)"
  "the HTTP client's dependency|extensions/network/CCHttpClient.cpp|#include <curl/curl.h>|passes"
  "the HTTP client's dependency in the app|app/base/AppConfig.cpp|#include <curl/curl.h>|app/base/AppConfig.cpp: .* \\(a system header, [^)]*, ${outside}\\)")
foreach(case ${backend_cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 include)
  list(GET fields 3 expected)
  list(APPEND cases "${name}|${include}|${expected}|${file}")
endforeach()
file(WRITE ${WORK}/basalt/view/linux/CCEGLView.h "#pragma once\n")

set(failures 0)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 include)
  list(GET fields 2 expected)
  set(file ${includer})
  list(LENGTH fields count)
  if(count GREATER 3)
    list(GET fields 3 file)
  endif()
  file(WRITE ${WORK}/${includer} "")
  file(WRITE ${WORK}/${file} "${include}\n")
  set_property(GLOBAL PROPERTY layering_break "")
  basalt_check_layering(${WORK})
  get_property(out GLOBAL PROPERTY layering_break)
  set(code 0)
  if(out)
    set(code 1)
  endif()
  if(NOT file STREQUAL includer)
    file(REMOVE ${WORK}/${file})
  endif()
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

if(failures GREATER 0)
  _message(FATAL_ERROR "${failures} planted case(s) of the layering check failed")
endif()
return()
endif()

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
