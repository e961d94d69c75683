# The backend rule of cmake/CheckLayering.cmake, judged on what the compiler
# really reads rather than on how an include is spelt.
#
# Each neutral source (a source of the engine, the sound engine, the
# extensions or the app outside the backend folders) is run through the
# preprocessor with its own library's include folders, definitions and
# options, asked to print every #include it carries out (-dI) beside its
# line markers. So an include hidden behind a macro, a comment, a line
# splice or a quoted system name, or made from a .inl or .hpp header, is
# seen as the name the preprocessor looked up and the file it read; and one
# of a header already read (behind a standard header that included it
# first) still shows as a directive of the file that wrote it. Every
# include made by a neutral file of the tree is judged, whichever file
# (a source, a header, any extension) it stands in; the includes that the
# standard, system and dependency headers make among themselves are theirs.
#
# It runs as a build step, one per neutral source, remade when the source or
# any header it reads changes (the preprocessor's own dependency list), so a
# build with nothing changed does no work for it. A break fails that step,
# naming the file, the include and the source that was being compiled.
#
# As a script (cmake -P), for one source:
#   -DSOURCE_ROOT=<tree> -DSOURCE=<path from the root> -DCOMPILER=<C or C++
#   compiler> -DFLAGS=<response file of its flags> -DSTAMP=<file written when
#   the source passes>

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

# Judges one include made by a guarded file: its directive as the
# preprocessor carried it out (the name with its <> or ""), and the file it
# read ("" when the header had been read before and was skipped). Appends
# a refusal to the caller's "violations".
function(basalt_judge_compiled_include source_root includer library directive read tu)
  file(RELATIVE_PATH includer_rel ${source_root} ${includer})
  string(REGEX REPLACE "^.(.*).$" "\\1" name "${directive}")
  get_filename_component(includer_dir ${includer} DIRECTORY)
  set(target "")
  if(read)
    get_filename_component(target "${read}" ABSOLUTE BASE_DIR ${source_root})
  elseif(directive MATCHES "^\"" AND EXISTS "${includer_dir}/${name}")
    get_filename_component(target "${name}" ABSOLUTE BASE_DIR ${includer_dir})
  elseif(EXISTS "${source_root}/${name}")
    get_filename_component(target "${name}" ABSOLUTE BASE_DIR ${source_root})
  endif()
  string(LENGTH "${source_root}/" length)
  string(SUBSTRING "${target}" 0 ${length} head)
  set(refusal "")
  if(head STREQUAL "${source_root}/")
    # A file of the tree: only the forwarding headers reach the backend's.
    file(RELATIVE_PATH target_rel ${source_root} ${target})
    basalt_in_backend_folder("${target_rel}" in_backend)
    if(in_backend AND NOT includer_rel IN_LIST BASALT_FORWARDING_HEADERS)
      set(refusal "the platform backend: a backend folder's header")
    endif()
  else()
    # Anything else is judged by the name the preprocessor looked up.
    basalt_angle_include_kind(${library} "${name}" kind)
    if(kind)
      set(refusal "${kind}, outside the backend folders")
    endif()
  endif()
  if(refusal)
    set(said "${includer_rel}: #include ${directive} (${refusal})")
    if(NOT includer_rel STREQUAL tu)
      string(APPEND said ", read compiling ${tu}")
    endif()
    set(violations ${violations} "${said}" PARENT_SCOPE)
  endif()
endfunction()

# The refusals for one source, from the preprocessor's output (-E -dI) in
# the file "preprocessed".
function(basalt_judge_preprocessed source_root tu preprocessed out)
  # The directives, and the line markers that enter (1) and leave (2) a
  # file: the markers name the file the lines after them come from.
  file(STRINGS ${preprocessed} lines REGEX "^(#[ \t]*include|# [0-9]+ \"[^\"]*\" [12])")
  # The markers without a flag only number the lines of the file they are
  # in, and are left out (a #line in a source cannot pass it off as
  # another's): the source's own lines start where the preprocessor leaves
  # the command line's, after its own pre-included header.
  set(violations)
  set(current "${source_root}/${tu}")
  basalt_guarded_library(${source_root} "${current}" current_library)
  set(pending "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^# [0-9]+ \"([^\"]*)\" ([12])")
      set(path "${CMAKE_MATCH_1}")
      set(flag ${CMAKE_MATCH_2})
      if(path STREQUAL "<command-line>")
        set(path "${source_root}/${tu}")
      endif()
      if(pending)
        set(read "")
        if(flag STREQUAL "1")
          set(read "${path}")
        endif()
        basalt_judge_compiled_include("${source_root}" "${pending_includer}" "${pending_library}" "${pending}" "${read}"
                                      "${tu}")
        set(pending "")
      endif()
      if(NOT DEFINED guarded_${path})
        get_filename_component(absolute "${path}" ABSOLUTE BASE_DIR ${source_root})
        basalt_guarded_library(${source_root} "${absolute}" library)
        set(guarded_${path} "${library}")
        set(absolute_${path} "${absolute}")
      endif()
      set(current "${absolute_${path}}")
      set(current_library "${guarded_${path}}")
    elseif(line MATCHES "^#[ \t]*include[_a-z]*[ \t]*([<\"][^>\"]*[>\"])")
      if(pending)
        basalt_judge_compiled_include("${source_root}" "${pending_includer}" "${pending_library}" "${pending}" ""
                                      "${tu}")
        set(pending "")
      endif()
      if(current_library)
        set(pending "${CMAKE_MATCH_1}")
        set(pending_includer "${current}")
        set(pending_library "${current_library}")
      endif()
    endif()
  endforeach()
  if(pending)
    basalt_judge_compiled_include("${source_root}" "${pending_includer}" "${pending_library}" "${pending}" "" "${tu}")
  endif()
  set(${out} ${violations} PARENT_SCOPE)
endfunction()

# Preprocesses one source of the tree (its path from the root) with the
# given flags and judges what it read. "out" gets the refusals; "error" what
# the preprocessor said when it failed. With a depfile, the preprocessor also
# writes the list of every file it read there, as a dependency of "target".
function(basalt_check_compiled_source source_root tu compiler flags out error)
  cmake_parse_arguments(ARG "" "DEPFILE;TARGET;SCRATCH" "" ${ARGN})
  set(scratch ${ARG_SCRATCH})
  if(NOT scratch)
    set(scratch ${source_root}/${tu}.i)
  endif()
  set(depend)
  if(ARG_DEPFILE)
    set(depend -MD -MF ${ARG_DEPFILE} -MT ${ARG_TARGET})
  endif()
  execute_process(COMMAND ${compiler} ${flags} -E -dI ${depend} -o ${scratch} ${source_root}/${tu}
                  WORKING_DIRECTORY ${source_root} RESULT_VARIABLE code OUTPUT_VARIABLE said ERROR_VARIABLE said)
  set(violations)
  if(code EQUAL 0)
    basalt_judge_preprocessed(${source_root} ${tu} ${scratch} violations)
    set(said "")
  endif()
  file(REMOVE ${scratch})
  set(${out} ${violations} PARENT_SCOPE)
  set(${error} "${said}" PARENT_SCOPE)
endfunction()

# Adds the build step for every C and C++ source of the given targets (the
# neutral libraries): the target compiled_includes, part of the default
# build.
function(basalt_add_compiled_includes_check)
  set(stamps)
  set(folder ${PROJECT_BINARY_DIR}/compiled-includes)
  foreach(target ${ARGN})
    # The target's own flags, as its compile sees them, one a line.
    set(std "$<TARGET_PROPERTY:${target},CXX_STANDARD>")
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(options "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
    set(content "$<$<BOOL:${std}>:-std=c++${std}>\n")
    string(APPEND content "$<$<BOOL:${includes}>:\"-I$<JOIN:${includes},\"\n\"-I>\"\n>")
    string(APPEND content "$<$<BOOL:${definitions}>:\"-D$<JOIN:${definitions},\"\n\"-D>\"\n>")
    string(APPEND content "$<$<BOOL:${options}>:\"$<JOIN:${options},\"\n\">\"\n>")
    file(GENERATE OUTPUT ${folder}/${target}.flags CONTENT "${content}")
    get_target_property(sources ${target} SOURCES)
    foreach(src ${sources})
      if(NOT src MATCHES "\\.(cpp|c)$")
        continue()
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      set(compiler ${CMAKE_CXX_COMPILER})
      if(src MATCHES "\\.c$")
        set(compiler ${CMAKE_C_COMPILER})
      endif()
      set(stamp ${folder}/${rel}.checked)
      add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR} -DSOURCE=${rel} -DCOMPILER=${compiler}
                -DFLAGS=${folder}/${target}.flags -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckCompiledIncludes.cmake
        DEPENDS ${src} ${folder}/${target}.flags ${PROJECT_SOURCE_DIR}/cmake/CheckCompiledIncludes.cmake
                ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
        DEPFILE ${stamp}.d
        COMMENT "Checking the headers ${rel} reads"
        VERBATIM)
      list(APPEND stamps ${stamp})
    endforeach()
  endforeach()
  add_custom_target(compiled_includes ALL DEPENDS ${stamps})
endfunction()

# As a script: one source.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND SOURCE)
  file(REMOVE ${STAMP})
  get_filename_component(stamp_dir ${STAMP} DIRECTORY)
  file(MAKE_DIRECTORY ${stamp_dir})
  basalt_check_compiled_source(${SOURCE_ROOT} ${SOURCE} ${COMPILER} @${FLAGS} violations error DEPFILE ${STAMP}.d
                               TARGET ${STAMP} SCRATCH ${STAMP}.i)
  if(error)
    message(FATAL_ERROR "${SOURCE}: the preprocessor failed:\n${error}")
  endif()
  if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "A neutral source reads the backend (cmake/CheckLayering.cmake):\n  ${text}")
  endif()
  file(WRITE ${STAMP} "")
endif()
