# The engine as another game project meets it. Run by CTest:
#   cmake -DBUILD=<build folder> -DSOURCE=<source tree> -DWORK=<scratch folder>
#         -DCXX=<C++ compiler> [-DLINKER=<the engine's linker>] -P InstallAndExample.cmake
# Installs the build into a prefix; checks that every header an installed
# header includes is installed; builds examples/hello against the CMake
# package, against the pkg-config file and against the archives listed in
# dependency order, and runs each headless: the first with a scripted touch
# on its ball, the second with one beside it, the third with one its run
# ends before; then moves the prefix (installed hello and kelmor included)
# and runs the programs from there, so that they find their resources
# relative to themselves.
# The example is built without a build type (no optimising, no debug
# information: the check is that it builds and runs, and the engine's
# headers are the same in every build type), through ccache when there is
# one and with the linker LINKER, as the engine itself is.

foreach(var BUILD SOURCE WORK CXX)
  if(NOT ${var})
    message(FATAL_ERROR "${var} must be set")
  endif()
endforeach()
set(prefix ${WORK}/prefix)
# The prefix the last run moved is kept and installed into again: the
# install then copies only what changed since (the sanitizer archives are
# most of its bytes), and what the build no longer installs, or what the
# example installed into it, is removed after the install (see below), so
# that the prefix holds what a fresh install would.
set(kept ${WORK}-kept-prefix)
file(REMOVE_RECURSE ${kept})
if(IS_DIRECTORY ${WORK}/moved)
  file(RENAME ${WORK}/moved ${kept})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
if(IS_DIRECTORY ${kept})
  file(RENAME ${kept} ${prefix})
endif()

# run_step(<name> [EXIT <code>] <program and arguments...>): the step must
# end with that exit code (0 unless given).
function(run_step name)
  set(command ${ARGN})
  set(expected 0)
  list(GET command 0 first)
  if(first STREQUAL "EXIT")
    list(GET command 1 expected)
    list(REMOVE_AT command 0 1)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
  if(NOT code EQUAL expected)
    message(FATAL_ERROR "${name}: exit code ${code} (expected ${expected})\n--- stdout:\n${out}\n--- stderr:\n${err}")
  endif()
  set(step_err "${err}" PARENT_SCOPE)
  message(STATUS "${name}: ok")
endfunction()

# run_game(<name> <program> [EXIT <code>] [arguments...]) runs a game
# headless for two frames (or for the arguments given) and checks its exit
# code (0 unless given), that its last frame is a PNG and that it found
# every resource it asked for: the launch and the first scene ask for all
# the files a run of a few seconds does. What the game said is left in
# step_err.
unset(ENV{KELMOR_RESOURCES})
unset(ENV{HELLO_RESOURCES})
set(ENV{KELMOR_HOME} ${WORK}/home)
# The example names itself "hello": its own settings.
set(ENV{HELLO_HOME} ${WORK}/hello-home)
function(run_game name program)
  set(shot ${WORK}/${name}.png)
  set(arguments ${ARGN})
  set(exit)
  if(arguments MATCHES "^EXIT;")
    list(SUBLIST arguments 0 2 exit)
    list(REMOVE_AT arguments 0 1)
  endif()
  if(NOT arguments)
    set(arguments --frames 2)
  endif()
  run_step(${name} ${exit} ${program} --headless ${arguments} --screenshot ${shot})
  set(step_err "${step_err}" PARENT_SCOPE)
  if(step_err MATCHES "resource folder|[Nn]o such file|is missing|cannot load|the game's fonts")
    message(FATAL_ERROR "${name}: resources not found\n--- stderr:\n${step_err}")
  endif()
  file(READ ${shot} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "89504e47")
    message(FATAL_ERROR "${name}: ${shot} is not a PNG file")
  endif()
endfunction()

run_step(install ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
# Whatever this install did not write, a kept prefix held from before.
file(STRINGS ${BUILD}/install_manifest.txt installed)
file(GLOB_RECURSE present LIST_DIRECTORIES false ${prefix}/*)
list(REMOVE_ITEM present ${installed})
if(present)
  file(REMOVE ${present})
endif()
file(GLOB_RECURSE folders LIST_DIRECTORIES true ${prefix}/*)
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
  file(GLOB inside ${folder}/*)
  if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder} AND NOT inside)
    file(REMOVE_RECURSE ${folder})
  endif()
endforeach()
foreach(file lib/cmake/basalt/basaltConfig.cmake lib/cmake/basalt/basaltConfigVersion.cmake
             lib/pkgconfig/basalt.pc lib/pkgconfig/basalt-audio.pc lib/pkgconfig/basalt-extensions.pc
             include/basalt/basalt.h bin/kelmor share/kelmor share/kelmor/fonts/DejaVuSans.ttf
             share/kelmor/fonts/wqy-microhei.ttc share/kelmor/fonts/LICENSE-DejaVu.txt)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "install: ${prefix}/${file} is missing")
  endif()
endforeach()

# Quoted includes resolve from the header's folder, include/ or (for the
# sound engine and the extensions) include/basalt/.
file(GLOB_RECURSE headers ${prefix}/include/*.h)
set(unresolved)
foreach(header ${headers})
  get_filename_component(folder ${header} DIRECTORY)
  file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT EXISTS ${folder}/${included} AND NOT EXISTS ${prefix}/include/${included}
       AND NOT EXISTS ${prefix}/include/basalt/${included})
      list(APPEND unresolved "${header}: ${included}")
    endif()
  endforeach()
endforeach()
if(unresolved)
  list(JOIN unresolved "\n  " text)
  message(FATAL_ERROR "installed headers include headers that are not installed:\n  ${text}")
endif()
message(STATUS "headers: ok")

find_program(CCACHE ccache)
if(NOT CCACHE)
  set(CCACHE "")
endif()

# The linker: lld takes archives in any order, where the default linker
# needs each archive after those that use it. Told to warn of a use that
# reaches back to an archive named earlier, it fails the link as the default
# linker would (check_link below), so the order a game's link line gets
# from the package, the pkg-config file and the guide is still checked.
# mold has no such warning: with it, or with no LINKER, the default linker.
set(link_flags)
if(LINKER STREQUAL "lld")
  set(link_flags -fuse-ld=lld -Wl,--warn-backrefs)
endif()
function(check_link name)
  if(step_err MATCHES "backward reference detected")
    message(FATAL_ERROR "${name}: an archive comes before one it uses; the default linker fails here\n"
                        "--- stderr:\n${step_err}")
  endif()
endfunction()

# classes_by_name (ClassesByName.cpp), built one way and kept in <folder>:
# it makes the library's widgets, readers and components by name, with no
# call. (Its second form, with a button class of its own, names the layout
# reader and so links the same any way: the tests' own build runs it.)
set(by_name ${SOURCE}/tests/GUI_registration/linked_each_way)
set(ENV{CLASSES_BY_NAME_HOME} ${WORK}/classes-by-name-home)
function(run_classes_by_name way folder)
  run_step(classes-by-name-${way} ${folder}/classes_by_name)
endfunction()

# The CMake package. The example is a new project, configured with the
# engine's findings about the same compiler (CompilerFindings.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/CompilerFindings.cmake)
reuse_compiler_findings(${BUILD} ${CXX} ${WORK}/hello reused)
list(JOIN link_flags " " exe_linker_flags)
run_step(configure ${CMAKE_COMMAND} -S ${SOURCE}/examples/hello -B ${WORK}/hello -DCMAKE_BUILD_TYPE=
         -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE}
         "-DCMAKE_EXE_LINKER_FLAGS=${exe_linker_flags}"
         -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_INSTALL_PREFIX=${prefix}
         # The program that makes the library's classes by name, added to
         # the same project once it has found the package.
         -DCMAKE_PROJECT_hello_INCLUDE=${by_name}/ClassesByName.cmake -DCLASSES_BY_NAME_WHEN_FOUND=ON)
run_step(build ${CMAKE_COMMAND} --build ${WORK}/hello -j 2)
check_link(build)
run_classes_by_name(package ${WORK}/hello)
# The guide's touch: the engine hands the game its --touch option, the
# scripted touch reaches the layer's handler (exit 0, the handler's line),
# one beside the ball does not (exit 3: the pkg-config build's run below),
# an option neither knows is refused. The touched run is the installed
# example's, from the moved prefix (below).
function(expect_exit expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 600)
  if(NOT code EQUAL expected)
    message(FATAL_ERROR "${ARGN}: exit code ${code}, not ${expected}\n--- stderr:\n${err}")
  endif()
endfunction()
expect_exit(2 ${WORK}/hello/hello --headless --bogus)
# expect_said(<code> <stdout or stderr> <regex> <program and arguments...>)
function(expect_said expected stream regex)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
  if(stream STREQUAL "stdout")
    set(said "${out}")
  else()
    set(said "${err}")
  endif()
  if(NOT code EQUAL expected OR NOT said MATCHES "${regex}")
    message(FATAL_ERROR "${ARGN}: exit code ${code} (expected ${expected}), ${stream} should match '${regex}'\n"
                        "--- stdout:\n${out}\n--- stderr:\n${err}")
  endif()
endfunction()
expect_said(0 stdout "^usage: hello .*--touch X,Y.*third frame" ${WORK}/hello/hello --help)
# A game whose launch fails (here: its image is missing from the resource
# folder) ends with exit code 1 and the line that says why, naming the
# folder searched and the setting that chose it, and draws and writes no
# frame.
file(MAKE_DIRECTORY ${WORK}/empty-resources)
set(ENV{HELLO_RESOURCES} ${WORK}/empty-resources)
expect_said(1 stderr "cannot load image [^\n]*ball.png: the file does not exist in HELLO_RESOURCES \\(${WORK}/empty-resources\\)\n"
            ${WORK}/hello/hello --headless --frames 2 --screenshot ${WORK}/not-launched.png)
unset(ENV{HELLO_RESOURCES})
if(EXISTS ${WORK}/not-launched.png)
  message(FATAL_ERROR "failed-launch: a screenshot was written")
endif()
message(STATUS "failed-launch: ok")
run_step(install-hello ${CMAKE_COMMAND} --install ${WORK}/hello)

# The pkg-config file: the same source, built by hand.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run_step(pkg-config ${PKG_CONFIG} --exists --print-errors basalt basalt-audio basalt-extensions)
foreach(part cflags libs)
  execute_process(COMMAND ${PKG_CONFIG} --${part} basalt OUTPUT_VARIABLE ${part} OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(${part} UNIX_COMMAND "${${part}}")
endforeach()
run_step(pkg-config-compile ${CCACHE} ${CXX} -std=c++17 -c ${SOURCE}/examples/hello/main.cpp ${cflags}
         -o ${WORK}/hello-pc.o)
run_step(pkg-config-link ${CXX} ${link_flags} ${WORK}/hello-pc.o ${libs} -o ${WORK}/hello-pc)
check_link(pkg-config-link)
file(CREATE_LINK ${SOURCE}/examples/hello/resources ${WORK}/resources SYMBOLIC)
# Its run is the one whose scripted touch lands beside the ball: the run
# itself ends well (the game says 3 only then) and draws its frame.
run_game(hello-pkg-config ${WORK}/hello-pc EXIT 3 --frames 3 --touch 20,20)

# The program by name, by the extensions' pkg-config file. Its object
# serves the archives' link below too.
execute_process(COMMAND ${PKG_CONFIG} --cflags basalt-extensions OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --libs basalt-extensions OUTPUT_VARIABLE extension_libs
                OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(cflags UNIX_COMMAND "${cflags}")
separate_arguments(extension_libs UNIX_COMMAND "${extension_libs}")
file(MAKE_DIRECTORY ${WORK}/by-name-pc ${WORK}/by-name-archives)
run_step(pkg-config-compile-by-name ${CCACHE} ${CXX} -std=c++17 -c ${by_name}/ClassesByName.cpp ${cflags}
         -o ${WORK}/classes_by_name.o)
run_step(pkg-config-link-by-name ${CXX} ${link_flags} ${WORK}/classes_by_name.o ${extension_libs}
         -o ${WORK}/by-name-pc/classes_by_name)
check_link(pkg-config-link-by-name)
run_classes_by_name(pkg-config ${WORK}/by-name-pc)

# The archives by hand, in dependency order (the backend, then the core),
# then the system libraries they use: no flag keeps the backend in, the
# application the game makes installs it.
execute_process(COMMAND ${PKG_CONFIG} --print-requires basalt OUTPUT_VARIABLE requires
                OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "[ \t]*[<>=]+[ \t]*[^\n]*" "" requires "${requires}")
string(REPLACE "\n" ";" requires "${requires}")
execute_process(COMMAND ${PKG_CONFIG} --libs ${requires} OUTPUT_VARIABLE system_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${PKG_CONFIG} --libs-only-other basalt OUTPUT_VARIABLE other OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(system_libs UNIX_COMMAND "${system_libs} ${other}")
run_step(archives-link ${CXX} ${link_flags} ${WORK}/hello-pc.o ${prefix}/lib/libbasalt_platform.a
         ${prefix}/lib/libbasalt.a ${system_libs} -o ${WORK}/hello-archives)
check_link(archives-link)
# Its run ends before its scripted touch plays (on the third frame), which
# is told apart from a miss: exit 4 and one line, after a run that ended
# well and drew its frame.
run_game(hello-archives ${WORK}/hello-archives EXIT 4 --frames 2 --touch 240,160)
if(NOT step_err MATCHES "^hello: the scripted touch at 240,160 never played: [^\n]*\n$")
  message(FATAL_ERROR "hello-archives: stderr should be the one line of a touch never played\n"
                      "--- stderr:\n${step_err}")
endif()

# The program by name from the archives by hand, the extensions' and the
# sound engine's before the engine's, and the system libraries the
# extensions' pkg-config file names after them.
set(extension_system_libs ${extension_libs})
list(FILTER extension_system_libs EXCLUDE REGEX "^-L|^-lbasalt")
run_step(archives-link-by-name ${CXX} ${link_flags} ${WORK}/classes_by_name.o ${prefix}/lib/libbasalt_extensions.a
         ${prefix}/lib/libbasalt_audio.a ${prefix}/lib/libbasalt_platform.a ${prefix}/lib/libbasalt.a
         ${extension_system_libs} -o ${WORK}/by-name-archives/classes_by_name)
check_link(archives-link-by-name)
run_classes_by_name(archives ${WORK}/by-name-archives)

# The prefix elsewhere, the first one gone: nothing may point back.
# The installed example's run is also the one with the guide's touch, and
# the one whose frame and resources run_game looks at: the touch plays on
# the third frame and reads no file; the resources are found relative to
# the program, wherever it is, touched or not.
file(RENAME ${prefix} ${WORK}/moved)
file(REMOVE_RECURSE ${WORK}/hello)
run_game(moved-hello ${WORK}/moved/bin/hello --frames 3 --touch 240,160)
if(NOT step_err MATCHES "hello: The ball was touched 1 time")
  message(FATAL_ERROR "hello-touch: the handler did not report the touch\n--- stderr:\n${step_err}")
endif()
message(STATUS "hello-touch: ok")
run_game(moved-kelmor ${WORK}/moved/bin/kelmor)
