# The layering of the code, checked at configure time.
#
# The libraries stand on floors, from the ground up: the engine, the sound
# engine, the extensions, the app, the Linux shell. The folders (rooms) of
# every library stand on floors of their own inside their library's, so all
# the rooms make one table, from the engine's ground to the shell's top. A file may include from its own room and from
# rooms on lower floors, never from a room on its floor or above; a file that
# stands in no room of such a library (directly in app/, say) breaks it.
#
# The Linux backend is the folders named in BASALT_BACKEND_FOLDERS below,
# and no others: each platform service's (basalt/platform/NAME/linux/), the
# table's (basalt/platform/linux/), the view's (basalt/view/linux/: the
# window, the accelerometer's receiver) and the loop's
# (basalt/application/linux/). The build compiles exactly these into the
# backend library, and every other source of the engine, the sound engine,
# the extensions and the app into a neutral one, whatever its folder is
# called (a new textures/linux/ is neutral code). In those neutral libraries
# a file outside the backend folders includes no header of a backend folder
# (the forwarding headers below aside), no SDL header, no header of a
# backend library (the image codecs, the font libraries, libplist, EGL,
# X11...) and no system header (POSIX, sockets, threads): from the angle
# brackets it includes the standard C++ and C headers and the dependencies
# named below alone, so the system calls stay behind each service's driver.
# The shell (proj.linux/) is the platform's own side: it starts the backend
# and may include it.
#
# Each rule is checked once. The floors here, at configure time: every
# file's #include lines are read as they are spelt (any break fails the
# configuration, naming the file and the include). The backend rule by the
# build, on the headers each neutral source's own compile opened
# (cmake/CheckCompiledIncludes.cmake): however an include is written
# (a macro, a quoted system name, a comment or a line splice, #import, a
# .inl or .hpp header), whatever flags switch it on, and never one the
# preprocessor skipped (#if 0, #ifdef _WIN32).

# A lower layer that needs a service of a higher one owns an abstract
# interface for it, which the higher layer implements and installs (the
# app's AppPlatform, which the shell implements). A call through such an
# interface is the seam between the two layers, not a circle: the includes
# still all point down, and a missing operation is a compile error. A
# picture or a call graph that matches calls to definitions by their names
# draws it as a loop; that is no reason to reshape the code.

# The libraries, from the ground up.
set(BASALT_LIBRARY_FLOORS basalt audio extensions app proj.linux)

# The engine's rooms, one floor a line, from the ground up. The macros, the
# log line and the containers stand on the ground; the scheduler stands on
# them alone, and the script seam above it (a scheduled script function
# holds a scheduler timer); the platform services
# everything uses stand low, each a room of its own in basalt/platform/
# (a folder there is a room, "platform/NAME"): the files beside the script
# seam, the text and the preferences on them, the images (which draw text),
# the GL (whose context saves screenshots as images); above them the
# platform's table that installs every service, with time
# (basalt/platform/ itself); the readers' XML limits stand on the ground;
# the view (the window and all its operations, its touches and keys, the
# accelerometer and its receiver's driver) stands on the touch and text
# input it feeds, and reaches the loop through the application interface it
# owns;
# the director stands high, and the loop that drives it (application,
# display link) in basalt/application/ above it.
set(BASALT_ENGINE_FLOORS
  "base xml"
  "math scheduler"
  "script platform/files"
  "platform/text platform/preferences"
  "platform/image"
  "platform/gl"
  "platform support keypad stage"
  "touch text_input"
  "shaders view"
  "textures components"
  "nodes"
  "effects"
  "sprites draw particles"
  "actions labels tilemaps layers render_texture"
  "menus"
  "director"
  "application"
  "basalt")

# The sound engine's rooms, one floor a line, from the ground up: its
# constants, path helpers and what mutes as one, beside the device (how an
# output is opened, the audio session); the effects and the music, each on
# a device of its own; the manager that owns both, beside the fades; the
# engine behind the facade, and the facade the games call.
set(BASALT_AUDIO_FLOORS
  "base device"
  "effects music"
  "manager modifiers"
  "engine"
  "facade")

# The extensions' rooms, one floor a line, from the ground up: the widgets
# and the HTTP client stand on the engine alone; the readers of the editor's
# files build widgets, and their room holds the table of every creatable
# class, which the layout reader registers on its first use.
set(BASALT_EXTENSIONS_FLOORS
  "GUI network"
  "studio")

# The app's rooms, one floor a line, from the ground up: the settings,
# strings, stored data, registry and the platform's face; the photo
# analysis' records and the player's words for a refused photo, beside the
# modal layer and the alert; the calls out to the
# platform's services and the boxes whose buttons make them; the game base
# with its result panel, beside the launch and the menu; the games and the
# photo tests; the table of every game of the build, which includes them all.
set(BASALT_APP_FLOORS
  "base"
  "photos alerts"
  "bridge"
  "play launch"
  "games phototests"
  "catalogue")

# The shell's rooms, from the ground up: the stand-ins of the phone's
# services; the application controller that holds them, the process entry
# and the launch checks it makes (options, --help, the home lock).
set(BASALT_SHELL_FLOORS
  "services"
  "controller")

# The libraries whose folders are rooms on floors of their own.
set(BASALT_LIBRARIES_WITH_ROOMS basalt audio extensions app proj.linux)

# The folders of the Linux backend, from the source root: the build
# compiles these, and only these, into the backend library basalt_platform
# (CMakeLists.txt reads this list), and the build's check takes a file in
# them as the backend's own.
set(BASALT_BACKEND_FOLDERS
  basalt/platform/files/linux basalt/platform/gl/linux basalt/platform/image/linux
  basalt/platform/preferences/linux basalt/platform/text/linux basalt/platform/linux basalt/view/linux
  basalt/application/linux)

# The libraries a file outside the backend folders may not reach the
# backend from; the shell above them is the platform's side.
set(BASALT_NEUTRAL_LIBRARIES basalt audio extensions app)

# The public headers that stand for their platform class and forward to the
# Linux one: the only files outside the backend folders that include one.
set(BASALT_FORWARDING_HEADERS
  basalt/view/CCEGLView.h
  basalt/application/CCApplication.h
  basalt/application/CCDirectorCaller.h)

# The files let off the system-header rule for now, each with its reason.
# The C headers of the C and C++ standards; a C++ standard header has no
# extension (<string>, <cstdio>) and passes as such.
set(BASALT_STANDARD_C_HEADERS
  assert.h ctype.h errno.h float.h inttypes.h limits.h locale.h math.h setjmp.h stdarg.h stddef.h
  stdint.h stdio.h stdlib.h string.h time.h wchar.h)

# The libraries the portable code is written against on every platform:
# dependencies, not a backend. Each a header or a folder ("NAME/"), by the
# library that may include it.
#   GLES2/            all drawing is GL ES 2.0, whatever opens the context;
#   zlib.h, minizip/  the engine's compressed files (gzip, zip, the ccz
#                     textures, the map layers' and the .csb's data);
#   rapidjson/, tinyxml2.h  the JSON and XML readers;
#   uthash.h, utlist.h      the scheduler's and the fonts' hash tables;
#   sanitizer/        the compiler's own: the sanitizer build's poisoning.
set(BASALT_DEPENDENCY_HEADERS GLES2/ zlib.h minizip/ rapidjson/ tinyxml2.h uthash.h utlist.h sanitizer/)
#   AL/, sndfile.h    the sound engine plays through OpenAL and reads its
#                     files with libsndfile (its output seam is the device);
#   curl/             the HTTP client is libcurl's.
set(BASALT_DEPENDENCY_HEADERS_audio AL/ sndfile.h)
set(BASALT_DEPENDENCY_HEADERS_extensions curl/)

# Headers named in a refusal by what they are: SDL, and the libraries of
# the backend. Any other header not let through above is read as a system
# header.
set(BASALT_BACKEND_LIBRARY_HEADERS
  png.h jpeglib.h tiffio.h webp/ ft2build.h freetype/ fontconfig/ plist/ EGL/ X11/ wayland-)

# What a header from outside the tree is to a file of the library outside
# the backend folders, by the name it was found under (its path from the
# include folder that holds it): "" when it may be included, else the words
# the refusal gives.
function(basalt_angle_include_kind library header out)
  set(kind "")
  if(header MATCHES "^SDL")
    set(kind "SDL")
  elseif(NOT header MATCHES "[./]")
    # A C++ standard header.
  else()
    list(FIND BASALT_STANDARD_C_HEADERS "${header}" standard)
    set(allowed FALSE)
    if(NOT standard EQUAL -1)
      set(allowed TRUE)
    endif()
    foreach(dependency ${BASALT_DEPENDENCY_HEADERS} ${BASALT_DEPENDENCY_HEADERS_${library}})
      if(header STREQUAL dependency OR (dependency MATCHES "/$" AND header MATCHES "^${dependency}"))
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      set(kind "a system header, or a library not named as a dependency")
      foreach(backend ${BASALT_BACKEND_LIBRARY_HEADERS})
        string(FIND "${header}" "${backend}" at)
        if(at EQUAL 0)
          set(kind "a backend library")
        endif()
      endforeach()
    endif()
  endif()
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

# Whether a path from the source root lies in one of the backend folders.
function(basalt_in_backend_folder path out)
  set(inside FALSE)
  foreach(folder ${BASALT_BACKEND_FOLDERS})
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/")
      set(inside TRUE)
    endif()
  endforeach()
  set(${out} ${inside} PARENT_SCOPE)
endfunction()

# The room of a path of the library: its first folder, or its first two
# ("platform/files") where the table names them as a room of their own.
function(basalt_room_of library path out)
  string(REGEX REPLACE "^${library}/([^/.]+).*" "\\1" room "${path}")
  if(path MATCHES "^${library}/([^/.]+/[^/.]+)/")
    if(DEFINED room_floor_${library}_${CMAKE_MATCH_1})
      set(room "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${room}" PARENT_SCOPE)
endfunction()

# Fails the configuration on an include (or #import) that runs from a lower
# room or library to a higher one, as it is spelt. (The backend rule is the
# build's: cmake/CheckCompiledIncludes.cmake.) An include is read as the
# file it reaches: "a/b.h" and <a/b.h> from the source root, or, when it names a file beside the includer (as
# "../director/x.h" or "x.h" do), that file; a "." or ".." anywhere in the
# path is followed before the file is judged.
function(basalt_check_layering source_root)
  set(violations)

  # The floor of every room, by library.
  set(BASALT_basalt_FLOORS ${BASALT_ENGINE_FLOORS})
  set(BASALT_audio_FLOORS ${BASALT_AUDIO_FLOORS})
  set(BASALT_extensions_FLOORS ${BASALT_EXTENSIONS_FLOORS})
  set(BASALT_app_FLOORS ${BASALT_APP_FLOORS})
  set(BASALT_proj.linux_FLOORS ${BASALT_SHELL_FLOORS})
  foreach(library ${BASALT_LIBRARIES_WITH_ROOMS})
    set(floor 0)
    foreach(line ${BASALT_${library}_FLOORS})
      string(REPLACE " " ";" rooms "${line}")
      foreach(room ${rooms})
        set(room_floor_${library}_${room} ${floor})
      endforeach()
      math(EXPR floor "${floor} + 1")
    endforeach()
  endforeach()
  set(library_floor 0)
  foreach(library ${BASALT_LIBRARY_FLOORS})
    set(library_floor_${library} ${library_floor})
    math(EXPR library_floor "${library_floor} + 1")
  endforeach()

  foreach(library ${BASALT_LIBRARY_FLOORS})
    file(GLOB_RECURSE sources ${source_root}/${library}/*.cpp ${source_root}/${library}/*.c
                              ${source_root}/${library}/*.h ${source_root}/${library}/*.hpp
                              ${source_root}/${library}/*.inl)
    list(FIND BASALT_LIBRARIES_WITH_ROOMS ${library} has_rooms)
    foreach(src ${sources})
      file(RELATIVE_PATH rel ${source_root} ${src})
      get_filename_component(src_dir ${src} DIRECTORY)
      file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*(include|import)")
      if(NOT has_rooms EQUAL -1)
        basalt_room_of(${library} "${rel}" room)
        if(NOT DEFINED room_floor_${library}_${room})
          list(APPEND violations "${rel}: the room ${library}/${room} has no floor in cmake/CheckLayering.cmake")
          continue()
        endif()
      endif()
      foreach(line ${includes})
        # The path the include names, from the source root, with every "."
        # and ".." in it taken away: "basalt/textures/../director/x.h" is
        # judged as the director's file it reaches, not as a texture file.
        set(base ${source_root})
        if(line MATCHES "\"([^\"]+)\"")
          set(target "${CMAKE_MATCH_1}")
          if(EXISTS "${src_dir}/${target}")
            set(base ${src_dir})
          endif()
        elseif(line MATCHES "<([^>]+)>")
          set(target "${CMAKE_MATCH_1}")
        else()
          continue()
        endif()
        get_filename_component(resolved "${target}" ABSOLUTE BASE_DIR ${base})
        file(RELATIVE_PATH target ${source_root} ${resolved})
        # Between libraries.
        string(REGEX REPLACE "/.*" "" to "${target}")
        if(DEFINED library_floor_${to} AND NOT target STREQUAL to)
          if(library_floor_${to} GREATER library_floor_${library})
            list(APPEND violations "${rel} -> ${target} (the library ${to} stands above ${library})")
          endif()
        endif()
        if(has_rooms EQUAL -1 OR NOT to STREQUAL library)
          continue()
        endif()
        # Between the rooms of one library.
        basalt_room_of(${library} "${target}" to_room)
        if(to_room STREQUAL room OR NOT DEFINED room_floor_${library}_${to_room})
          continue()
        endif()
        if(NOT room_floor_${library}_${to_room} LESS room_floor_${library}_${room})
          list(APPEND violations
               "${rel} -> ${target} (${library}/${to_room} does not stand below ${library}/${room})")
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "The layering is broken (cmake/CheckLayering.cmake):\n  ${text}")
  endif()
endfunction()
