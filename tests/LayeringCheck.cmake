# The layering checks on small trees made here. The configure-time check
# of the floors (cmake/CheckLayering.cmake): each case plants one include in
# a texture file and says whether the check lets it pass or which break it
# names; then the sound engine's, the app's and the shell's rooms, on a copy
# of their files: the copy passes as it is, and fails naming each upward
# include planted in it. And the build's check of the backend rule
# (cmake/CheckCompiledIncludes.cmake): a small project whose library holds
# one planted source or public header a case, built as the engine's
# neutral libraries are (Release, a flag of its own in CMAKE_CXX_FLAGS, each
# public header compiled alone), with Ninja and with make. Run by CTest:
#   cmake -DSOURCE=<the source root> -DWORK=<scratch folder> -DCXX=<C++ compiler> -P LayeringCheck.cmake
# The check ends the configuration on a break, so the copies are checked
# each in a cmake of its own (this script again, with TREE set). The
# planted cases, one small tree each, are checked one after another in one
# cmake of their own (PLANTED set), where the check's one message, the
# break it would end the configuration with, is kept instead: a cmake start
# per case cost more than the check.

cmake_policy(VERSION 3.25)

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
foreach(header base/CCObject.h textures/CCTexture2D.h director/CCDirector.h)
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
  "a library above, through ..|#include \"basalt/../app/Game.h\"|${includer} -> app/Game.h \\(the library app stands above basalt\\)"
  "a room above, imported|#import \"basalt/director/CCDirector.h\"|${director_above}"
  # The backend rule is the build's: the configure passes any system
  # header, read or not.
  "a system header under #if 0|#if 0\n#include <windows.h>\n#endif|passes"
  "a system header under #ifdef _WIN32|#ifdef _WIN32\n#  include <windows.h>\n#endif|passes"
  "POSIX|#include <unistd.h>|passes")

set(failures 0)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 include)
  list(GET fields 2 expected)
  file(WRITE ${WORK}/${includer} "${include}\n")
  set_property(GLOBAL PROPERTY layering_break "")
  basalt_check_layering(${WORK})
  get_property(out GLOBAL PROPERTY layering_break)
  set(code 0)
  if(out)
    set(code 1)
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

# The backend rule, judged by the build on what each compile opened
# (cmake/CheckCompiledIncludes.cmake): NAME | the source planted, or "-" |
# its text | a header it includes, or "-" | the header's text | "passes",
# "does not compile alone" (the header), or the one refusal the build must
# give for the files (a regular expression). Each case is a source of its
# own in a small project whose library is built as the engine's neutral
# ones are; a source's folder says what it is. Every .h of the library's
# folders is a public header, compiled alone as the engine's are, a
# library's headers apart from another's (a header that does not compile
# alone stops the check of its own library's only): a case with no source
# plants one that nothing includes. Every
# way of writing an include that the spelling cannot tell from a harmless
# one: #import, quoted system names, a header of another extension, a macro,
# a comment or a line splice before it; folders called linux/ that are not
# backend folders, so the build compiles them as neutral code.
set(outside "outside the backend folders")
set(refused "\\(a system header, [^)]*, ${outside}\\)")
set(codec "opens png.h \\(a backend library, ${outside}\\)")
set(backend "\\(the platform backend: a backend folder's header\\)")
set(image basalt/platform/image)
set(files basalt/platform/files)
# What only the build's own command decides: the configuration's flags
# (NDEBUG in Release), CMAKE_CXX_FLAGS (the project's BASALT_PLANTED_FLAG),
# what the preprocessor skips. Built with Ninja and with make.
set(command_cases
  "#import|${files}/CCFileImport.cpp|#import <unistd.h>|-||${files}/CCFileImport.cpp: opens unistd.h ${refused}"
  "a codec in the umbrella header, which no source includes|-||basalt/basalt.h|#include \"basalt/base/CCObject.h\"\n#include <png.h>|basalt/basalt.h: ${codec}"
  "a macro include under #ifdef NDEBUG|${image}/CCImageRelease.cpp|#ifdef NDEBUG\n#define BASALT_CODEC <png.h>\n#include BASALT_CODEC\n#endif|-||${image}/CCImageRelease.cpp: ${codec}"
  "an include a flag of CMAKE_CXX_FLAGS switches on|basalt/support/ZipFlags.cpp|#ifdef BASALT_PLANTED_FLAG\n#include <sys/socket.h>\n#endif|-||basalt/support/ZipFlags.cpp: opens sys/socket.h ${refused}"
  "an include under #if 0|basalt/view/CCEGLViewWindows.cpp|#if 0\n#include <windows.h>\n#endif|-||passes"
  "an include under #ifdef _WIN32|basalt/view/CCEGLViewWin32.cpp|#ifdef _WIN32\n#  include <windows.h>\n#  include <unistd.h>\n#endif|-||passes"
  "an include under #ifndef NDEBUG|${files}/CCFileDebug.cpp|#ifndef NDEBUG\n#include <unistd.h>\n#endif|-||passes"
  "a .inl header with a codec|basalt/textures/CCTexture2D.cpp|#include \"CCTextureCodec.inl\"|basalt/textures/CCTextureCodec.inl|#include <png.h>|basalt/textures/CCTextureCodec.inl: ${codec}, read compiling basalt/textures/CCTexture2D.cpp")
set(compiled_cases
  "a codec in the image face|${image}/CCImage.cpp|#include <png.h>|-||${image}/CCImage.cpp: ${codec}"
  "png.h quoted|${image}/CCImageQuoted.cpp|#include \"png.h\"|-||${image}/CCImageQuoted.cpp: ${codec}"
  "POSIX in the files face|${files}/CCFileUtils.cpp|#include <unistd.h>|-||${files}/CCFileUtils.cpp: opens unistd.h ${refused}"
  "unistd.h quoted|${files}/CCFileQuoted.cpp|#include \"unistd.h\"|-||${files}/CCFileQuoted.cpp: opens unistd.h ${refused}"
  "sockets in a neutral file|basalt/support/ZipSockets.cpp|#  include <sys/socket.h>|-||basalt/support/ZipSockets.cpp: opens sys/socket.h ${refused}"
  "sys/socket.h quoted|basalt/support/ZipQuoted.cpp|#include \"sys/socket.h\"|-||basalt/support/ZipQuoted.cpp: opens sys/socket.h ${refused}"
  "threads in the sound engine|audio/music/AudioThreads.cpp|#include <pthread.h>|-||audio/music/AudioThreads.cpp: opens pthread.h ${refused}"
  "a .hpp header with a codec|app/base/AppConfig.cpp|#include \"app/base/AppCodec.hpp\"|app/base/AppCodec.hpp|#include <png.h>|app/base/AppCodec.hpp: ${codec}, read compiling app/base/AppConfig.cpp"
  "a .inl header with a linux/ header|basalt/view/CCAccelerometer.cpp|#include \"CCViewParts.inl\"|basalt/view/CCViewParts.inl|#include \"linux/CCEGLView.h\"|basalt/view/CCViewParts.inl: opens basalt/view/linux/CCEGLView.h ${backend}, read compiling basalt/view/CCAccelerometer.cpp"
  "a .hpp header with a linux/ header|audio/device/SoundDevice.cpp|#include \"audio/device/Output.hpp\"|audio/device/Output.hpp|#include <basalt/platform/files/linux/CCFileUtilsLinux.h>|audio/device/Output.hpp: opens ${files}/linux/CCFileUtilsLinux.h ${backend}, read compiling audio/device/SoundDevice.cpp"
  "a linux/ header in the view's face|basalt/view/CCAccelerometerFace.cpp|#include \"basalt/view/linux/CCEGLView.h\"|-||basalt/view/CCAccelerometerFace.cpp: opens basalt/view/linux/CCEGLView.h ${backend}"
  "a linux/ header beside|basalt/view/CCAccelerometerBeside.cpp|#include \"linux/CCEGLView.h\"|-||basalt/view/CCAccelerometerBeside.cpp: opens basalt/view/linux/CCEGLView.h ${backend}"
  "a linux/ header in angle brackets|basalt/view/CCAccelerometerAngle.cpp|#include <basalt/view/linux/CCEGLView.h>|-||basalt/view/CCAccelerometerAngle.cpp: opens basalt/view/linux/CCEGLView.h ${backend}"
  "a linux/ header in the sound engine|audio/device/SoundDeviceFiles.cpp|#include \"basalt/platform/files/linux/CCFileUtilsLinux.h\"|-||audio/device/SoundDeviceFiles.cpp: opens ${files}/linux/CCFileUtilsLinux.h ${backend}"
  "the backend, through ..|basalt/textures/CCTextureDots.cpp|#include \"basalt/textures/../platform/files/linux/CCFileUtilsLinux.h\"|-||basalt/textures/CCTextureDots.cpp: opens ${files}/linux/CCFileUtilsLinux.h ${backend}"
  "a macro include|${image}/CCImageMacro.cpp|#define BASALT_CODEC <png.h>\n#include BASALT_CODEC|-||${image}/CCImageMacro.cpp: ${codec}"
  "a quoted macro include|${files}/CCFileMacro.cpp|#define BASALT_CALLS \"unistd.h\"\n#include BASALT_CALLS|-||${files}/CCFileMacro.cpp: opens unistd.h ${refused}"
  "a comment before the include|${image}/CCImageComment.cpp|/* the codec */ #include <png.h>|-||${image}/CCImageComment.cpp: ${codec}"
  "a line splice before include|${image}/CCImageSplice.cpp|#\\\ninclude <png.h>|-||${image}/CCImageSplice.cpp: ${codec}"
  "a line splice inside include|basalt/support/ZipSplice.cpp|#inc\\\nlude <sys/socket.h>|-||basalt/support/ZipSplice.cpp: opens sys/socket.h ${refused}"
  "SDL in the view's face|basalt/view/CCEGLViewProtocol.cpp|#include <SDL2/SDL_version.h>|-||basalt/view/CCEGLViewProtocol.cpp: opens SDL2/SDL_version.h \\(SDL, ${outside}\\)"
  "SDL in a public header no source includes|-||audio/device/SoundWindow.h|#include <SDL2/SDL_version.h>|audio/device/SoundWindow.h: opens SDL2/SDL_version.h \\(SDL, ${outside}\\)"
  "a public header that leans on an include made before it|extensions/network/CCHttpNames.cpp|#include <string>\n#include \"extensions/network/CCHttpNames.h\"|extensions/network/CCHttpNames.h|inline void httpName(std::string = {}) {}|does not compile alone"
  "SDL in the app|app/base/AppSDL.cpp|#include <SDL2/SDL_version.h>|-||app/base/AppSDL.cpp: opens SDL2/SDL_version.h \\(SDL, ${outside}\\)"
  "the sound engine's dependency elsewhere|basalt/support/ZipAL.cpp|#include <AL/al.h>|-||basalt/support/ZipAL.cpp: opens AL/al.h ${refused}"
  "the HTTP client's dependency in the app|app/base/AppCurl.cpp|#include <curl/curl.h>|-||app/base/AppCurl.cpp: opens curl/curl.h ${refused}"
  "a linux/ folder of the textures|basalt/textures/linux/CCTextureLinux.cpp|#include <png.h>|-||basalt/textures/linux/CCTextureLinux.cpp: ${codec}"
  "a linux/ folder of the sound device|audio/device/linux/SoundDeviceLinux.cpp|#include <unistd.h>|-||audio/device/linux/SoundDeviceLinux.cpp: opens unistd.h ${refused}"
  "a linux/ folder of the app|app/base/linux/AppSocket.cpp|#include <sys/socket.h>|-||app/base/linux/AppSocket.cpp: opens sys/socket.h ${refused}"
  # A header the compile opened before, through a standard header that
  # includes it, opens nothing when included again, and brings nothing in
  # that the source could not already call: the check judges what the
  # compile opened.
  "a header opened before through a standard one|audio/music/AudioStreamPlayer.cpp|#include <thread>\n#include <pthread.h>|-||passes"
  "the standard headers and the dependencies|basalt/support/ZipUtils.cpp|#include <cstdio>\n#include <stdint.h>\n#include <string>\n#include <thread>\n#include <zlib.h>\n#include <minizip/unzip.h>\n#include <GLES2/gl2.h>\n#include <rapidjson/document.h>|-||passes"
  "the sound engine's own dependencies|audio/device/SoundDeviceDeps.cpp|#include <AL/alc.h>\n#include <sndfile.h>|-||passes"
  "the HTTP client's dependency|extensions/network/CCHttpClient.cpp|#include <curl/curl.h>|-||passes"
  "the forwarding header, whose backend header reads a codec|basalt/support/ZipForward.cpp|#include \"basalt/view/CCEGLView.h\"|basalt/view/CCEGLView.h|#include \"basalt/view/linux/CCEGLView.h\"|passes"
  "a header of the tree twice|basalt/support/ZipTwice.cpp|#include \"basalt/base/CCObject.h\"\n#include \"../base/CCObject.h\"|-||passes"
  "a codec and POSIX in a backend folder|${image}/linux/CCImageCodecsLinux.cpp|#include \"png.h\"\n#include <unistd.h>|-||passes"
  "POSIX on the files' linux side|${files}/linux/CCFileUtilsLinux.cpp|#include <unistd.h>|-||passes"
  "SDL on the view's linux side|basalt/view/linux/CCEGLView.cpp|#include <SDL2/SDL_version.h>|-||passes"
  "POSIX, SDL and the backend in the shell|proj.linux/controller/main.cpp|#include \"unistd.h\"\n#include <sys/socket.h>\n#include <SDL2/SDL_version.h>\n#include \"basalt/view/linux/CCEGLView.h\"|-||passes")

# The fields of a case, each in a variable of its name.
function(case_fields case)
  string(REPLACE "|" ";" fields "${case}")
  foreach(field name source text header header_text expected)
    list(POP_FRONT fields value)
    set(${field} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

# Builds the cases as one library with the generator, in WORK/FOLDER, and
# checks what the build said of each.
find_program(CCACHE ccache)
function(build_planted generator folder)
  set(tree ${WORK}/${folder})
  set(build ${WORK}/${folder}-build)
  file(REMOVE_RECURSE ${tree} ${build})
  file(WRITE ${tree}/basalt/base/CCObject.h "#pragma once\n")
  file(WRITE ${tree}/basalt/view/linux/CCEGLView.h "#pragma once\n#include <png.h>\n")
  file(WRITE ${tree}/basalt/platform/files/linux/CCFileUtilsLinux.h "#pragma once\n#include <unistd.h>\n")
  set(sources)
  foreach(case ${ARGN})
    case_fields("${case}")
    if(NOT source STREQUAL "-")
      file(WRITE ${tree}/${source} "${text}\n")
      list(APPEND sources ${source})
    endif()
    if(NOT header STREQUAL "-")
      file(WRITE ${tree}/${header} "#pragma once\n${header_text}\n")
    endif()
  endforeach()
  list(TRANSFORM sources PREPEND "\${PROJECT_SOURCE_DIR}/")
  list(JOIN sources "\n  " sources)
  file(WRITE ${tree}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(planted LANGUAGES CXX)\nset(CMAKE_CXX_STANDARD 17)\n"
       "include(${SOURCE}/cmake/Warnings.cmake)\ninclude(${SOURCE}/cmake/CheckCompiledIncludes.cmake)\n"
       "add_library(neutral STATIC\n  ${sources})\n"
       "target_include_directories(neutral PRIVATE \${PROJECT_SOURCE_DIR})\n"
       "basalt_add_compiled_includes_check(neutral)\n"
       "foreach(folder basalt audio extensions)\n"
       "  file(GLOB_RECURSE public RELATIVE \${PROJECT_SOURCE_DIR} \${PROJECT_SOURCE_DIR}/\${folder}/*.h)\n"
       "  basalt_compile_headers_alone(\${folder}_headers neutral \${public})\n"
       "endforeach()\n")
  set(launcher)
  if(CCACHE)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${build} -G ${generator} -DCMAKE_BUILD_TYPE=Release
                          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_FLAGS=-DBASALT_PLANTED_FLAG ${launcher}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(SEND_ERROR "${generator}: the planted project did not configure:\n${out}")
    set(${folder}_failures 1 PARENT_SCOPE)
    return()
  endif()
  # On past a failed compile, so that a header that does not compile alone
  # hides no other case.
  set(keep_going -k)
  if(generator STREQUAL "Ninja")
    set(keep_going -k 0)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} -j 2 -- ${keep_going}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # The refusals, each "FILE: opens ..." on a line of its own.
  string(REGEX MATCHALL "[^\n]+: opens [^\n]+" refusals "${out}")
  list(TRANSFORM refusals STRIP)
  set(failed 0)
  foreach(case ${ARGN})
    case_fields("${case}")
    set(planted ${source})
    if(source STREQUAL "-")
      set(planted ${header})
    endif()
    set(said)
    foreach(refusal ${refusals})
      foreach(file ${source} ${header})
        string(FIND "${refusal}" "${file}: opens " at)
        if(at EQUAL 0)
          list(APPEND said "${refusal}")
        endif()
      endforeach()
    endforeach()
    list(JOIN said "\n" said)
    if(expected STREQUAL "does not compile alone")
      if(said OR NOT out MATCHES "${header}:[0-9]+:[0-9]+: error: ")
        message(SEND_ERROR "${generator}, ${name}: ${header} should fail to compile alone, and no refusal be given; the build said:\n${said}")
        math(EXPR failed "${failed} + 1")
      endif()
    elseif(expected STREQUAL "passes")
      if(said)
        message(SEND_ERROR "${generator}, ${name}: ${planted} should pass, the build said:\n${said}")
        math(EXPR failed "${failed} + 1")
      endif()
    elseif(NOT said MATCHES "^${expected}$")
      message(SEND_ERROR "${generator}, ${name}: ${planted} should be refused naming ${expected} alone; the build said:\n${said}")
      math(EXPR failed "${failed} + 1")
    endif()
  endforeach()
  if(code EQUAL 0)
    message(SEND_ERROR "${generator}: the planted project built:\n${out}")
    math(EXPR failed "${failed} + 1")
  elseif(failed GREATER 0)
    message(STATUS "${generator}: the build said:\n${out}")
  endif()
  set(${folder}_failures ${failed} PARENT_SCOPE)
endfunction()
find_program(NINJA ninja)
if(NINJA)
  build_planted(Ninja ninja ${command_cases} ${compiled_cases})
  build_planted("Unix Makefiles" make ${command_cases})
else()
  set(ninja_failures 0)
  build_planted("Unix Makefiles" make ${command_cases} ${compiled_cases})
endif()
math(EXPR failures "${failures} + ${ninja_failures} + ${make_failures}")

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
