# The layering of the code, checked at configure time.
#
# The libraries stand on floors, from the ground up: the engine, the sound
# engine, the extensions, the app, the Linux shell. The engine's own folders
# (rooms) stand on floors of their own. A file may include from its own room
# and from rooms on lower floors, never from a room on its floor or above.
# Outside basalt/platform/, no file includes the Linux backend or one of the
# backend's libraries. Any break fails the configuration.

# The libraries, from the ground up.
set(BASALT_LIBRARY_FLOORS basalt audio extensions app proj.linux)

# The engine's rooms, one floor a line, from the ground up. The platform
# services everything uses (files, images, fonts, preferences, time) stand
# low; the director stands high, and the loop that drives it (application,
# view) above it.
set(BASALT_ENGINE_FLOORS
  "base"
  "math script"
  "platform"
  "support scheduler keypad stage"
  "touch text_input"
  "shaders"
  "textures components"
  "nodes"
  "effects"
  "sprites draw particles"
  "actions labels tilemaps layers render_texture"
  "menus"
  "director"
  "basalt.h")

# Includes that still run up, each to go as a seam below it takes its place
# (the loop's files leave basalt/platform/ for a room above the director;
# the rest reach the director's values through a seam below them). No other
# include may run up, and an entry that no longer runs up must leave the
# list, so the list only shrinks.
set(BASALT_LAYERING_NOT_YET
  "basalt/base/CCArray.cpp -> basalt/platform/CCCommon.h"
  "basalt/base/CCDictionary.cpp -> basalt/platform/CCCommon.h"
  "basalt/base/CCGeometry.h -> basalt/platform/CCPlatformMacros.h"
  "basalt/base/CCObject.h -> basalt/platform/CCPlatformMacros.h"
  "basalt/base/ccCArray.cpp -> basalt/platform/CCCommon.h"
  "basalt/base/ccUthash.h -> basalt/platform/CCCommon.h"
  "basalt/math/kmGLMatrix.cpp -> basalt/platform/CCPlatformMacros.h"
  "basalt/math/kmMat4.cpp -> basalt/platform/CCCommon.h"
  "basalt/math/kmMat4.cpp -> basalt/platform/CCPlatformMacros.h"
  "basalt/math/kmMat4Stack.cpp -> basalt/platform/CCCommon.h"
  "basalt/math/kmMat4Stack.cpp -> basalt/platform/CCPlatformMacros.h"
  "basalt/platform/CCEGLViewProtocol.cpp -> basalt/director/CCDirector.h"
  "basalt/platform/CCEGLViewProtocol.cpp -> basalt/touch/CCTouch.h"
  "basalt/platform/CCEGLViewProtocol.cpp -> basalt/touch/CCTouchDispatcher.h"
  "basalt/platform/linux/CCApplication.cpp -> basalt/director/CCDirector.h"
  "basalt/platform/linux/CCAccelerometer.cpp -> basalt/director/CCDirector.h"
  "basalt/platform/linux/CCAccelerometerSimulation.cpp -> basalt/scheduler/CCScheduler.h"
  "basalt/platform/linux/CCDirectorCaller.cpp -> basalt/director/CCDirector.h"
  "basalt/platform/linux/CCEGLView.cpp -> basalt/text_input/CCIMEDispatcher.h"
  "basalt/platform/linux/CCTextRendererLinux.cpp -> basalt/support/ConvertUTF.h"
  "basalt/script/CCScriptSupport.h -> basalt/platform/CCPlatformMacros.h"
)

# Fails the configuration on an include that runs from a lower room or
# library to a higher one, or on a backend include outside basalt/platform/.
function(basalt_check_layering source_root)
  set(root ${source_root}/basalt)
  set(violations)

  # The floor of every engine room.
  set(floor 0)
  foreach(line ${BASALT_ENGINE_FLOORS})
    string(REPLACE " " ";" rooms "${line}")
    foreach(room ${rooms})
      set(engine_floor_${room} ${floor})
    endforeach()
    math(EXPR floor "${floor} + 1")
  endforeach()
  set(library_floor 0)
  foreach(library ${BASALT_LIBRARY_FLOORS})
    set(library_floor_${library} ${library_floor})
    math(EXPR library_floor "${library_floor} + 1")
  endforeach()

  set(backend
    "basalt/platform/linux/" "<SDL" "<EGL/" "<plist/" "<ft2build.h>" "<fontconfig/"
    "<png.h>" "<jpeglib.h>" "<tiffio.h>" "<webp/")
  set(still_up)
  foreach(library ${BASALT_LIBRARY_FLOORS})
    file(GLOB_RECURSE sources ${source_root}/${library}/*.cpp ${source_root}/${library}/*.c
                              ${source_root}/${library}/*.h)
    foreach(src ${sources})
      file(RELATIVE_PATH rel ${source_root} ${src})
      file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include")
      if(library STREQUAL "basalt")
        string(REGEX REPLACE "^basalt/([^/]+).*" "\\1" room "${rel}")
        if(NOT DEFINED engine_floor_${room})
          list(APPEND violations "${rel}: the room basalt/${room} has no floor in BASALT_ENGINE_FLOORS")
          continue()
        endif()
      endif()
      foreach(line ${includes})
        if(NOT line MATCHES "\"([^\"]+)\"")
          if(library STREQUAL "basalt" AND NOT rel MATCHES "^basalt/platform/")
            foreach(pattern ${backend})
              string(FIND "${line}" "${pattern}" at)
              if(NOT at EQUAL -1)
                list(APPEND violations "${rel}: ${line} (the platform backend)")
              endif()
            endforeach()
          endif()
          continue()
        endif()
        set(target "${CMAKE_MATCH_1}")
        # Between libraries.
        string(REGEX REPLACE "/.*" "" to "${target}")
        if(DEFINED library_floor_${to} AND NOT target STREQUAL to)
          if(library_floor_${to} GREATER library_floor_${library})
            list(APPEND violations "${rel} -> ${target} (the library ${to} stands above ${library})")
          endif()
        endif()
        if(NOT library STREQUAL "basalt")
          continue()
        endif()
        if(target MATCHES "^basalt/platform/linux/" AND NOT rel MATCHES "^basalt/platform/")
          list(APPEND violations "${rel}: ${line} (the platform backend)")
        endif()
        # Between the engine's rooms.
        if(target MATCHES "^basalt/[^/]+/")
          string(REGEX REPLACE "^basalt/([^/]+)/.*" "\\1" to "${target}")
          if(to STREQUAL room OR NOT DEFINED engine_floor_${to})
            continue()
          endif()
          if(NOT engine_floor_${to} LESS engine_floor_${room})
            set(arrow "${rel} -> ${target}")
            list(FIND BASALT_LAYERING_NOT_YET "${arrow}" known)
            if(known EQUAL -1)
              list(APPEND violations "${arrow} (basalt/${to} does not stand below basalt/${room})")
            else()
              list(APPEND still_up "${arrow}")
            endif()
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()

  foreach(arrow ${BASALT_LAYERING_NOT_YET})
    list(FIND still_up "${arrow}" found)
    if(found EQUAL -1)
      list(APPEND violations "${arrow} no longer runs up: take it off BASALT_LAYERING_NOT_YET")
    endif()
  endforeach()

  if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "The layering is broken (cmake/CheckLayering.cmake):\n  ${text}")
  endif()
endfunction()
