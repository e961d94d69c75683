# The layering of the code, checked at configure time.
#
# The libraries stand on floors, from the ground up: the engine, the sound
# engine, the extensions, the app, the Linux shell. The engine's own folders
# (rooms) stand on floors of their own. A file may include from its own room
# and from rooms on lower floors, never from a room on its floor or above.
# The Linux backend is basalt/platform/linux/ (the services) and
# basalt/application/linux/ (the loop); outside basalt/platform/ and
# basalt/application/, no file includes it or one of its libraries. Any
# break fails the configuration.

# The libraries, from the ground up.
set(BASALT_LIBRARY_FLOORS basalt audio extensions app proj.linux)

# The engine's rooms, one floor a line, from the ground up. The macros, the
# log line and the containers stand on the ground; the platform services
# everything uses (files, images, fonts, preferences, time, the GL) stand
# low, with the faces of the view and the accelerometer that the rooms below
# the loop drive; the director stands high, and the loop that drives it
# (application, view, display link, accelerometer) in basalt/application/
# above it.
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
  "application"
  "basalt.h")

# Fails the configuration on an include that runs from a lower room or
# library to a higher one, or on a backend include outside the backend's
# rooms.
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

  set(backend_rooms "^basalt/(platform|application)/")
  set(backend
    "basalt/platform/linux/" "basalt/application/linux/" "<SDL" "<EGL/" "<plist/" "<ft2build.h>" "<fontconfig/"
    "<png.h>" "<jpeglib.h>" "<tiffio.h>" "<webp/")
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
          if(library STREQUAL "basalt" AND NOT rel MATCHES "${backend_rooms}")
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
        if(target MATCHES "^basalt/(platform|application)/linux/" AND NOT rel MATCHES "${backend_rooms}")
          list(APPEND violations "${rel}: ${line} (the platform backend)")
        endif()
        # Between the engine's rooms.
        if(target MATCHES "^basalt/[^/]+/")
          string(REGEX REPLACE "^basalt/([^/]+)/.*" "\\1" to "${target}")
          if(to STREQUAL room OR NOT DEFINED engine_floor_${to})
            continue()
          endif()
          if(NOT engine_floor_${to} LESS engine_floor_${room})
            list(APPEND violations "${rel} -> ${target} (basalt/${to} does not stand below basalt/${room})")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "The layering is broken (cmake/CheckLayering.cmake):\n  ${text}")
  endif()
endfunction()
