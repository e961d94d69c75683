# The backend rule of cmake/CheckLayering.cmake, judged on what the compiler
# really reads rather than on how an include is spelt.
#
# Each neutral source (a source of the engine, the sound engine, the
# extensions or the app outside the backend folders) is compiled with -H:
# the compiler names every header it opens, nested by depth, and
# cmake/compile-warnings keeps that list beside the object
# (OBJECT.headers). So the check sees what the build's own compile read,
# with the build's whole command (the configuration's flags, CMAKE_CXX_FLAGS,
# the target's), and nothing the preprocessor skipped: an include behind a
# macro, a comment, a line splice or a quoted system name, an #import, one
# made from a .inl or .hpp header, one that only a flag of the
# configuration switches on, all show as the header they opened; one under
# #if 0 or #ifdef _WIN32 opens nothing and is not there.
#
# Every header a neutral file of the tree opened is judged by that file,
# whichever file (a source, a header, any extension) it is; the headers that
# the standard, system and dependency headers open among themselves are
# theirs. A header outside the tree is judged by the name it was found
# under, its path from the include folder that holds it (the target's, the
# compiler's own): it passes when one of those names may be included. An
# include of a header the compile had opened before (behind a standard or
# dependency header that included it first: <pthread.h> after <thread>,
# <unistd.h> after <zlib.h>) opens nothing, brings in nothing new, and is
# not seen.
#
# It runs as a build step per neutral library, after its objects: the
# compiler cache replays the lists with the objects, so a fresh build
# folder checks every source for the cost of reading the lists, and a build
# with nothing compiled does no work for it. A break fails the step,
# naming the file, the header and the source that was being compiled.
#
# What no source of a library includes is read too: every public header is
# compiled alone (basalt_compile_headers_alone), a translation unit of its
# own, and judged as a source of its library is.
#
# As a script (cmake -P), for one library:
#   -DSOURCE_ROOT=<tree> -DOBJECTS=<file: its objects, one a line>
#   -DFOLDERS=<file: the include folders, one a line> -DSTAMP=<file written
#   when it passes>

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckLayering.cmake)

# Where a file of the tree stands, for the rule: "" when the rule does not
# hold for it (outside the tree, in the shell, in a backend folder), else the
# library whose dependencies it may include.
function(basalt_guarded_library source_root path out)
  set(library "")
  string(LENGTH "${source_root}/" length)
  string(SUBSTRING "${path}" 0 ${length} head)
  if(head STREQUAL "${source_root}/")
    string(SUBSTRING "${path}" ${length} -1 rel)
    string(REGEX REPLACE "/.*" "" first "${rel}")
    basalt_in_backend_folder("${rel}" in_backend)
    if(first IN_LIST BASALT_NEUTRAL_LIBRARIES AND NOT in_backend)
      set(library ${first})
    endif()
  endif()
  set(${out} "${library}" PARENT_SCOPE)
endfunction()

# The refusal of a header (its normalised path) opened by a file of the
# given library, "" when it may be: "name (reason)". A file of the tree is
# refused when it stands in a backend folder (the forwarding headers may
# open those); any other by the names it can have been found under.
function(basalt_judge_opened_header source_root folders includer_rel library path out)
  set(refusal "")
  string(LENGTH "${source_root}/" length)
  string(SUBSTRING "${path}" 0 ${length} head)
  if(head STREQUAL "${source_root}/")
    string(SUBSTRING "${path}" ${length} -1 rel)
    basalt_in_backend_folder("${rel}" in_backend)
    if(in_backend AND NOT includer_rel IN_LIST BASALT_FORWARDING_HEADERS)
      set(refusal "${rel} (the platform backend: a backend folder's header)")
    endif()
  else()
    # The shortest name names a refused header.
    set(name "${path}")
    set(allowed FALSE)
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}/" length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL "${folder}/")
        string(SUBSTRING "${path}" ${length} -1 found)
        basalt_angle_include_kind(${library} "${found}" kind)
        if(NOT kind)
          set(allowed TRUE)
          break()
        endif()
        string(LENGTH "${found}" found_length)
        string(LENGTH "${name}" name_length)
        if(found_length LESS name_length)
          set(name "${found}")
        endif()
      endif()
    endforeach()
    if(NOT allowed)
      basalt_angle_include_kind(${library} "${name}" kind)
      set(refusal "${name} (${kind}, outside the backend folders)")
    endif()
  endif()
  set(${out} "${refusal}" PARENT_SCOPE)
endfunction()

# The includes made by files of the tree, from header lists (OBJECT.headers,
# see cmake/compile-warnings): each pair of files once, a line "INCLUDER
# <tab> HEADER <tab> SOURCE" (the first source compiled that opened it),
# every path from the root with its "." and ".." taken away. Below a header
# outside the tree only such headers are opened: their lines, most of every
# list, are passed over. Read by awk, which walks a list of some 300 lines a
# source far faster than CMake.
set(BASALT_TREE_INCLUDES_AWK [=[
function normal(path,   n, part, kept, i, k, out) {
  if (path !~ /^\//) path = folder "/" path
  if ((folder, path) in normalised) return normalised[folder, path]
  n = split(path, part, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (part[i] == "" || part[i] == ".") continue
    if (part[i] == "..") { if (k > 0) k--; continue }
    kept[++k] = part[i]
  }
  out = ""
  for (i = 1; i <= k; i++) out = out "/" kept[i]
  normalised[folder, path] = out
  return out
}
FNR == 1 { folder = $0; next }
FNR == 2 { opened[0] = normal($0); source = opened[0]; below = -1; next }
/^\.+ / {
  depth = index($0, " ") - 1
  if (below >= 0 && depth > below) next
  path = normal(substr($0, depth + 2))
  opened[depth] = path
  below = index(path, root "/") == 1 ? -1 : depth
  includer = opened[depth - 1]
  if (index(includer, root "/") == 1 && !((includer, path) in seen)) {
    seen[includer, path] = 1
    print includer "\t" path "\t" source
  }
}
]=])

# The refusals for the compiles whose header lists are given, whose include
# folders were "folders". Each refusal is given once, with the first source
# it was read compiling.
function(basalt_judge_compiled_headers source_root folders out)
  set(normalised)
  foreach(folder IN LISTS folders)
    get_filename_component(folder "${folder}" ABSOLUTE)
    list(APPEND normalised "${folder}")
  endforeach()
  set(violations)
  set(lists)
  foreach(list IN LISTS ARGN)
    if(EXISTS "${list}")
      list(APPEND lists "${list}")
    else()
      list(APPEND violations "${list}: missing (a neutral source is compiled with -H through cmake/compile-warnings, which keeps the headers it opened there)")
    endif()
  endforeach()
  set(includes "")
  if(lists)
    find_program(BASALT_AWK NAMES awk mawk gawk REQUIRED)
    execute_process(COMMAND ${BASALT_AWK} -v root=${source_root} "${BASALT_TREE_INCLUDES_AWK}" ${lists}
                    OUTPUT_VARIABLE includes ERROR_VARIABLE said RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
      list(APPEND violations "the header lists could not be read: ${said}")
    endif()
  endif()
  string(REPLACE "\n" ";" includes "${includes}")
  foreach(include IN LISTS includes)
    if(NOT include MATCHES "^([^\t]*)\t([^\t]*)\t([^\t]*)$")
      continue()
    endif()
    set(includer "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    set(source "${CMAKE_MATCH_3}")
    if(NOT DEFINED guarded_${includer})
      basalt_guarded_library(${source_root} "${includer}" library)
      set(guarded_${includer} "${library}")
    endif()
    if(NOT guarded_${includer})
      continue()
    endif()
    file(RELATIVE_PATH includer_rel ${source_root} ${includer})
    # A header's verdict is the same for every file of a library but the
    # forwarding headers.
    set(key "${guarded_${includer}}>${path}")
    if(includer_rel IN_LIST BASALT_FORWARDING_HEADERS)
      set(key "${includer}>${path}")
    endif()
    if(NOT DEFINED refusal_${key})
      basalt_judge_opened_header(${source_root} "${normalised}" "${includer_rel}" ${guarded_${includer}} "${path}"
                                 refusal)
      set(refusal_${key} "${refusal}")
    endif()
    set(refusal "${refusal_${key}}")
    if(refusal)
      set(said "${includer_rel}: opens ${refusal}")
      # A header compiled alone is named as such, not by its generated
      # source (basalt_compile_headers_alone).
      if(source MATCHES "/headers-alone/[^/]+/(.+)\\.cpp$")
        set(tu "${CMAKE_MATCH_1} alone")
      else()
        file(RELATIVE_PATH tu ${source_root} ${source})
      endif()
      if(NOT includer_rel STREQUAL tu AND NOT "${includer_rel} alone" STREQUAL tu)
        string(APPEND said ", read compiling ${tu}")
      endif()
      list(APPEND violations "${said}")
    endif()
  endforeach()
  set(${out} ${violations} PARENT_SCOPE)
endfunction()

# The step that judges the header lists of a target's objects (compiled
# with -H), in the target TARGET_checked, which compiled_includes waits for:
# each target's step on its own, so that one that fails to compile or is
# refused hides no other's refusals.
function(basalt_judge_compiled_objects target)
  set(folder ${PROJECT_BINARY_DIR}/compiled-includes)
  target_compile_options(${target} PRIVATE -H)
  # The folders its compiles search: the target's own, then the
  # compiler's.
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(implicit ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} ${CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES})
  list(REMOVE_DUPLICATES implicit)
  list(JOIN implicit "\n" implicit)
  file(GENERATE OUTPUT ${folder}/${target}.folders
       CONTENT "$<$<BOOL:${includes}>:$<JOIN:${includes},\n>\n>${implicit}\n")
  file(GENERATE OUTPUT ${folder}/${target}.objects CONTENT "$<JOIN:$<TARGET_OBJECTS:${target}>,\n>\n")
  set(checked ${folder}/${target}.checked)
  add_custom_command(
    OUTPUT ${checked}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR} -DOBJECTS=${folder}/${target}.objects
            -DFOLDERS=${folder}/${target}.folders -DSTAMP=${checked} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckCompiledIncludes.cmake
    DEPENDS $<TARGET_OBJECTS:${target}> ${folder}/${target}.objects ${folder}/${target}.folders
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckCompiledIncludes.cmake
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckLayering.cmake
    COMMENT "Checking the headers the sources of ${target} read"
    VERBATIM)
  add_custom_target(${target}_checked DEPENDS ${checked})
  add_dependencies(${target}_checked ${target})
  add_dependencies(compiled_includes ${target}_checked)
endfunction()

# Adds the check of the given targets (the neutral libraries): their
# sources compiled with -H, and a step per target after its objects, all
# in the target compiled_includes, part of the default build.
function(basalt_add_compiled_includes_check)
  add_custom_target(compiled_includes ALL)
  foreach(target ${ARGN})
    basalt_judge_compiled_objects(${target})
  endforeach()
endfunction()

# Compiles each of the given headers (paths from the source root) alone,
# in the object library "target", as a source of the library is compiled
# (its include folders, definitions and options; what it links, private or
# not), and judges what each compile opened as the sources are judged, in
# the target compiled_includes (call basalt_add_compiled_includes_check
# first). Each
# header is a translation unit of its own, a generated one-line source:
# a header that leans on an include made before it fails to compile, and
# one that reaches the backend is refused whether or not a source of the
# library includes it (the umbrella header, which no source does).
#
# The one-line sources lie in the build folder, which a new folder names
# differently, and CMake names a source by its absolute path: the compiler
# cache would take every compile of a new folder for a new one. So
# cmake/compile-warnings hands the compiler a source below the folder the
# compile runs in (the build folder's root, with either generator) by its
# path from there, and the objects carry no debug information (-g0: they
# are never linked, and a compile that writes it names the folder it ran
# in, which the compiler cache then hashes): a header's compile is the same
# from any build folder that reaches the tree's root by the same path (the
# cache makes the include folders below the root relative:
# cmake/CompilerCache.cmake), and a new folder finds it in the cache with
# none of the user's cache settings (tests/HeadersAloneCache.cmake).
function(basalt_compile_headers_alone target library)
  if(NOT ARGN)
    return()
  endif()
  set(folder ${PROJECT_BINARY_DIR}/headers-alone/${target})
  set(sources)
  foreach(header ${ARGN})
    set(source ${folder}/${header}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(${target} OBJECT ${sources})
  get_target_property(libraries ${library} LINK_LIBRARIES)
  if(NOT libraries)
    set(libraries)
  endif()
  target_link_libraries(${target} PRIVATE ${library} ${libraries})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(values ${library} ${property})
    if(values)
      list(REMOVE_ITEM values -H)
      set_property(TARGET ${target} APPEND PROPERTY ${property} ${values})
    endif()
  endforeach()
  target_compile_options(${target} PRIVATE -g0)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  basalt_judge_compiled_objects(${target})
endfunction()

# As a script: one library.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND OBJECTS)
  file(REMOVE ${STAMP})
  file(STRINGS ${OBJECTS} objects)
  file(STRINGS ${FOLDERS} folders)
  list(TRANSFORM objects APPEND .headers)
  basalt_judge_compiled_headers(${SOURCE_ROOT} "${folders}" violations ${objects})
  if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "A neutral source reads the backend (cmake/CheckLayering.cmake):\n  ${text}")
  endif()
  file(WRITE ${STAMP} "")
endif()
