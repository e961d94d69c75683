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

if(NOT SOURCE OR NOT WORK OR NOT CXX)
  message(FATAL_ERROR "SOURCE, WORK and CXX must be set")
endif()

if(NOT PLANTED)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DWORK=${WORK} -DCXX=${CXX} -DPLANTED=ON
                          -P ${CMAKE_CURRENT_LIST_FILE}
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
  "the backend, through ..|#include \"basalt/textures/../platform/files/linux/CCFileUtilsLinux.h\"|${includer}: .* \\(the platform backend: a backend folder's header\\)"
  "a library above, through ..|#include \"basalt/../app/Game.h\"|${includer} -> app/Game.h \\(the library app stands above basalt\\)")

# The backend's side: NAME | the file planted in | its include | "passes",
# or the break the check must name. Outside a linux/ folder of the engine,
# the sound engine, the extensions and the app, no SDL, backend library,
# system or linux/ header; the forwarding headers, the linux/ folders and
# the shell are the backend's own side; the named dependencies pass.
set(outside "outside the backend folders")
set(backend_cases
  "a codec in the image face|basalt/platform/image/CCImage.cpp|#include <png.h>|basalt/platform/image/CCImage.cpp: #include <png.h> \\(a backend library, ${outside}\\)"
  "a codec on the image's linux side|basalt/platform/image/linux/CCImageCodecsLinux.cpp|#include <png.h>|passes"
  "SDL in the view's face|basalt/view/CCEGLViewProtocol.cpp|#include <SDL.h>|basalt/view/CCEGLViewProtocol.cpp: #include <SDL.h> \\(SDL, ${outside}\\)"
  "SDL under a folder|basalt/view/CCEGLViewProtocol.cpp|#include <SDL2/SDL_video.h>|basalt/view/CCEGLViewProtocol.cpp: .* \\(SDL, ${outside}\\)"
  "SDL on the view's linux side|basalt/view/linux/CCEGLView.cpp|#include <SDL.h>|passes"
  "SDL in the app|app/base/AppConfig.cpp|#include <SDL.h>|app/base/AppConfig.cpp: .* \\(SDL, ${outside}\\)"
  "a linux/ header in the view's face|basalt/view/CCAccelerometer.cpp|#include \"basalt/view/linux/CCEGLView.h\"|basalt/view/CCAccelerometer.cpp: .* \\(the platform backend: a backend folder's header\\)"
  "a linux/ header beside|basalt/view/CCAccelerometer.cpp|#include \"linux/CCEGLView.h\"|basalt/view/CCAccelerometer.cpp: .* \\(the platform backend: a backend folder's header\\)"
  "a linux/ header in angle brackets|basalt/view/CCAccelerometer.cpp|#include <basalt/view/linux/CCEGLView.h>|basalt/view/CCAccelerometer.cpp: .* \\(the platform backend: a backend folder's header\\)"
  "a linux/ header in the sound engine|audio/device/SoundDevice.cpp|#include \"basalt/platform/files/linux/CCFileUtilsLinux.h\"|audio/device/SoundDevice.cpp: .* \\(the platform backend: a backend folder's header\\)"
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
# The backend's own header reads a codec: its includes are the backend's.
file(WRITE ${WORK}/basalt/view/linux/CCEGLView.h "#pragma once\n#include <png.h>\n")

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

# The backend rule on what the preprocessor really reads
# (cmake/CheckCompiledIncludes.cmake), each case a source of the small tree
# run through it: NAME | the source | its text | a header it includes, or
# "-" | the header's text | "passes", or the break the check must name.
# Every way of writing an include that the spelling cannot tell from a
# harmless one: quoted system names, a header of another extension, a macro,
# a comment or a line splice before it, a header already read through a
# standard one; and folders called linux/ that are not backend folders, so
# the build compiles them as neutral code.
set(refused "\\(a system header, [^)]*, ${outside}\\)")
set(codec "#include <png.h> \\(a backend library, ${outside}\\)")
set(image basalt/platform/image/CCImage.cpp)
set(compiled_cases
  "png.h quoted|${image}|#include \"png.h\"|-||${image}: #include \"png.h\" \\(a backend library, ${outside}\\)"
  "unistd.h quoted|basalt/platform/files/CCFileUtils.cpp|#include \"unistd.h\"|-||basalt/platform/files/CCFileUtils.cpp: #include \"unistd.h\" ${refused}"
  "sys/socket.h quoted|basalt/support/ZipUtils.cpp|#include \"sys/socket.h\"|-||basalt/support/ZipUtils.cpp: #include \"sys/socket.h\" ${refused}"
  "a .inl header with a codec|basalt/textures/CCTexture2D.cpp|#include \"CCTextureCodec.inl\"|basalt/textures/CCTextureCodec.inl|#include <png.h>|basalt/textures/CCTextureCodec.inl: ${codec}, read compiling basalt/textures/CCTexture2D.cpp"
  "a .hpp header with a codec|app/base/AppConfig.cpp|#include \"app/base/AppCodec.hpp\"|app/base/AppCodec.hpp|#include <png.h>|app/base/AppCodec.hpp: ${codec}, read compiling app/base/AppConfig.cpp"
  "a .inl header with a linux/ header|basalt/view/CCAccelerometer.cpp|#include \"CCViewParts.inl\"|basalt/view/CCViewParts.inl|#include \"linux/CCEGLView.h\"|basalt/view/CCViewParts.inl: #include \"linux/CCEGLView.h\" \\(the platform backend: a backend folder's header\\), read compiling basalt/view/CCAccelerometer.cpp"
  "a .hpp header with a linux/ header|audio/device/SoundDevice.cpp|#include \"audio/device/Output.hpp\"|audio/device/Output.hpp|#include <basalt/platform/files/linux/CCFileUtilsLinux.h>|audio/device/Output.hpp: .* \\(the platform backend: a backend folder's header\\), read compiling audio/device/SoundDevice.cpp"
  "a macro include|${image}|#define BASALT_CODEC <png.h>\n#include BASALT_CODEC|-||${image}: ${codec}"
  "a quoted macro include|basalt/platform/files/CCFileUtils.cpp|#define BASALT_CALLS \"unistd.h\"\n#include BASALT_CALLS|-||basalt/platform/files/CCFileUtils.cpp: #include \"unistd.h\" ${refused}"
  "a comment before the include|${image}|/* the codec */ #include <png.h>|-||${image}: ${codec}"
  "a line splice before include|${image}|#\\\ninclude <png.h>|-||${image}: ${codec}"
  "a line splice inside include|basalt/support/ZipUtils.cpp|#inc\\\nlude <sys/socket.h>|-||basalt/support/ZipUtils.cpp: #include <sys/socket.h> ${refused}"
  "a header read before through a standard one|audio/music/AudioStreamPlayer.cpp|#include <thread>\n#include <pthread.h>|-||audio/music/AudioStreamPlayer.cpp: #include <pthread.h> ${refused}"
  "SDL under its folder|basalt/view/CCEGLViewProtocol.cpp|#include <SDL2/SDL_version.h>|-||basalt/view/CCEGLViewProtocol.cpp: #include <SDL2/SDL_version.h> \\(SDL, ${outside}\\)"
  "a linux/ folder of the textures|basalt/textures/linux/CCTextureLinux.cpp|#include <png.h>|-||basalt/textures/linux/CCTextureLinux.cpp: ${codec}"
  "a linux/ folder of the sound device|audio/device/linux/SoundDeviceLinux.cpp|#include <unistd.h>|-||audio/device/linux/SoundDeviceLinux.cpp: #include <unistd.h> ${refused}"
  "a linux/ folder of the app|app/base/linux/AppSocket.cpp|#include <sys/socket.h>|-||app/base/linux/AppSocket.cpp: #include <sys/socket.h> ${refused}"
  "the standard headers and the dependencies|basalt/support/ZipUtils.cpp|#include <cstdio>\n#include <thread>\n#include <zlib.h>\n#include <GLES2/gl2.h>|-||passes"
  "the forwarding header, whose backend header reads a codec|basalt/support/ZipUtils.cpp|#include \"basalt/view/CCEGLView.h\"|basalt/view/CCEGLView.h|#include \"basalt/view/linux/CCEGLView.h\"|passes"
  "a header of the tree twice|basalt/support/ZipUtils.cpp|#include \"basalt/base/CCObject.h\"\n#include \"../base/CCObject.h\"|-||passes"
  "a codec in a backend folder|basalt/platform/image/linux/CCImageCodecsLinux.cpp|#include \"png.h\"\n#include <unistd.h>|-||passes"
  "POSIX in the shell|proj.linux/controller/main.cpp|#include \"unistd.h\"\n#include <sys/socket.h>|-||passes")
include(${SOURCE}/cmake/CheckCompiledIncludes.cmake)
foreach(case ${compiled_cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 source)
  list(GET fields 2 text)
  list(GET fields 3 header)
  list(GET fields 4 header_text)
  list(GET fields 5 expected)
  file(WRITE ${WORK}/${source} "${text}\n")
  if(NOT header STREQUAL "-")
    file(WRITE ${WORK}/${header} "#pragma once\n${header_text}\n")
  endif()
  basalt_check_compiled_source(${WORK} ${source} ${CXX} "-std=c++17;-I${WORK}" violations error)
  list(JOIN violations "\n" out)
  file(REMOVE ${WORK}/${source})
  if(NOT header STREQUAL "-")
    file(REMOVE ${WORK}/${header})
  endif()
  if(error)
    message(SEND_ERROR "${name}: the preprocessor failed on ${source}:\n${error}")
    math(EXPR failures "${failures} + 1")
  elseif(expected STREQUAL "passes")
    if(out)
      message(SEND_ERROR "${name}: ${source} should pass, the check said:\n${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(NOT out MATCHES "^${expected}$")
    message(SEND_ERROR "${name}: ${source} should be refused naming ${expected} alone; the check said:\n${out}")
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
