# Runs the kelmor executable as a person would and checks what it says and
# the exit code it ends with. Run by CTest:
#   cmake -DKELMOR=<executable> -DWORK=<scratch folder> -DGROUP=<arguments|runs|repeats>
#         -DRESOURCES=<the source tree's resources> -DFAKE_X_SERVER=<tests' fake_x_server>
#         -P KelmorCommandLine.cmake
# "arguments" never starts the engine and takes a moment; "runs" and
# "repeats" start it a few times, each start paying for the GL driver.

if(NOT KELMOR OR NOT WORK OR NOT GROUP OR NOT RESOURCES OR NOT FAKE_X_SERVER)
  message(FATAL_ERROR "KELMOR, WORK, GROUP, RESOURCES and FAKE_X_SERVER must be set")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
set(failures 0)

# kelmor_case(NAME <name> ARGS <args...> [ENV <NAME=value or --unset=NAME...>] CODE <n>
#             [STDOUT <regex>] [STDERR <regex>] [STDERR_ONCE <text>...] [STDERR_NOT <regex>]
#             [THROUGH <program and arguments that start kelmor>])
# A ';' in a value splits it in two (CMake's list separator): a regex
# writes '.' in its place.
# The environment is changed in this process around the one launch, rather
# than through `cmake -E env`: a process start is much of what a refused
# argument costs.
function(kelmor_case)
  cmake_parse_arguments(C "" "NAME;CODE;STDOUT;STDERR;STDERR_NOT" "ARGS;ENV;THROUGH;STDERR_ONCE" ${ARGN})
  set(changed KELMOR_HOME)
  set(values "KELMOR_HOME=${WORK}/home")
  foreach(setting ${C_ENV})
    if(setting MATCHES "^--unset=(.+)$")
      list(APPEND changed ${CMAKE_MATCH_1})
    elseif(setting MATCHES "^([^=]+)=(.*)$")
      list(APPEND changed ${CMAKE_MATCH_1})
      list(APPEND values "${setting}")
    else()
      message(FATAL_ERROR "${C_NAME}: ENV takes NAME=value or --unset=NAME, not '${setting}'")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES changed)
  foreach(name ${changed})
    if(DEFINED ENV{${name}})
      set(before_${name} "$ENV{${name}}")
    endif()
    unset(ENV{${name}})
  endforeach()
  foreach(setting ${values})
    string(REGEX MATCH "^([^=]+)=(.*)$" setting "${setting}")
    set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
  endforeach()
  execute_process(
    COMMAND ${C_THROUGH} ${KELMOR} ${C_ARGS}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  foreach(name ${changed})
    if(DEFINED before_${name})
      set(ENV{${name}} "${before_${name}}")
    else()
      unset(ENV{${name}})
    endif()
  endforeach()
  set(problems "")
  if(NOT code STREQUAL C_CODE)
    string(APPEND problems "exit code ${code}, expected ${C_CODE}; ")
  endif()
  if(C_STDOUT AND NOT out MATCHES "${C_STDOUT}")
    string(APPEND problems "standard output lacks '${C_STDOUT}'; ")
  endif()
  if(C_STDERR AND NOT err MATCHES "${C_STDERR}")
    string(APPEND problems "standard error lacks '${C_STDERR}'; ")
  endif()
  if(C_STDERR_NOT AND err MATCHES "${C_STDERR_NOT}")
    string(APPEND problems "standard error has '${CMAKE_MATCH_0}'; ")
  endif()
  foreach(once ${C_STDERR_ONCE})
    string(REPLACE "${once}" "" rest "${err}")
    string(LENGTH "${err}" before)
    string(LENGTH "${rest}" after)
    string(LENGTH "${once}" one)
    math(EXPR times "(${before} - ${after}) / ${one}")
    if(NOT times EQUAL 1)
      string(APPEND problems "'${once}' said ${times} times, expected once; ")
    endif()
  endforeach()
  if(problems)
    message(SEND_ERROR "${C_NAME}: ${problems}\n--- stdout:\n${out}\n--- stderr:\n${err}")
  else()
    message(STATUS "${C_NAME}: ok")
  endif()
endfunction()

# A resource folder of links to every file of the source tree's, for a case
# to take one away from or put another in place of.
function(link_resources folder)
  file(MAKE_DIRECTORY ${folder})
  file(GLOB names RELATIVE ${RESOURCES} ${RESOURCES}/*)
  foreach(name ${names})
    file(CREATE_LINK ${RESOURCES}/${name} ${folder}/${name} SYMBOLIC)
  endforeach()
endfunction()

# The cases about folders kelmor may not use are run by another user when
# root runs the tests (root may use any folder): kelmor then runs as nobody.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_another_user "")
set(can_run_there TRUE)
if(uid STREQUAL "0" AND NOT GROUP STREQUAL "repeats")
  find_program(SETPRIV setpriv REQUIRED)
  set(as_another_user ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups)
  # A checkout in a folder closed to other users (root's home, say) leaves
  # nobody unable to start kelmor or read its resources: the case cannot be
  # set up there, and says so instead of failing. (Asked of the file system,
  # as nobody, in one start: a start of kelmor costs more than the answer.)
  execute_process(COMMAND ${as_another_user} test -x ${KELMOR} -a -r ${RESOURCES}/localstr.plist -a -x ${WORK}
                  RESULT_VARIABLE read_code)
  if(NOT read_code EQUAL 0)
    set(can_run_there FALSE)
    message(STATUS "cases as another user: skipped: user nobody cannot run ${KELMOR} or read ${RESOURCES} or ${WORK}")
  endif()
endif()

if(GROUP STREQUAL "arguments")
# Every refused argument, setting, resource folder and home folder, with
# its line and exit code, is checked in the shell's test program
# (tests/proj.linux/LaunchChecksTest.cpp), which calls the checks main
# makes before anything starts. Here the executable itself, once for each
# way a start ends before the window: --help on standard output, a refused
# argument, a resource folder it cannot use, a home folder another process
# holds.
kelmor_case(NAME help ARGS --help CODE 0
  STDOUT "--frames N.*--screenshot FILE.*--game ID.*Exit codes: 0 done .*\n  1 the resource folder .*\n  2 an unknown option")
kelmor_case(NAME unknown-option ARGS --fullscreen CODE 2 STDERR "unknown argument '--fullscreen'")
kelmor_case(NAME resources-missing ARGS --headless --frames 2 ENV KELMOR_RESOURCES=${WORK}/no-resources CODE 1
  STDERR "^kelmor: KELMOR_RESOURCES \\([^)]*no-resources\\) cannot be read \\(No such file or directory\\)[^\n]*\n$"
  STDERR_NOT "localstr")
# A resource folder kelmor may not read is said to be unreadable, not to
# lack its first file.
if(can_run_there)
  link_resources(${WORK}/closed-resources)
  file(CHMOD ${WORK}/closed-resources PERMISSIONS OWNER_WRITE)
  kelmor_case(NAME resources-unreadable ARGS --headless --frames 2 ENV KELMOR_RESOURCES=${WORK}/closed-resources
    THROUGH ${as_another_user} CODE 1
    STDERR "^kelmor: KELMOR_RESOURCES \\([^)]*closed-resources\\) cannot be read \\(Permission denied\\)[^\n]*\n$"
    STDERR_NOT "localstr")
  file(CHMOD ${WORK}/closed-resources PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()

# A second kelmor on a home folder in use says so and ends; flock holds the
# home's lock while it runs the second one.
find_program(FLOCK flock)
if(FLOCK)
  file(WRITE ${WORK}/home/.kelmor-lock "")
  kelmor_case(NAME home-in-use ARGS --headless --frames 2 THROUGH ${FLOCK} ${WORK}/home/.kelmor-lock CODE 1
    STDERR "^kelmor: another kelmor is using the home folder [^\n]*KELMOR_HOME[^\n]*\n$")
endif()

endif()
if(NOT GROUP STREQUAL "runs" AND NOT GROUP STREQUAL "repeats")
  return()
endif()

# Every launch below pays for the sanitizers, the GL driver and the app's
# preloading, so the cases that only need the app to start, draw a frame or
# two and quit share launches: each condition a case sets up leaves the
# others' lines and files alone, and each line is still looked for once.
# A run through the menu to a game waits out the splash's frames (three
# seconds at the frame rate) with the processor idle: the cases whose
# checks do not depend on the pace take --fixed-step, so that those frames
# follow each other at once.

file(WRITE ${WORK}/a-file "")
set(no_display --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER)

# "repeats" holds the runs that are made twice to be compared, the longest
# ones; "runs" the rest. Two entries, so that CTest can run them side by
# side.
if(GROUP STREQUAL "repeats")
# A fixed seed and a fixed step make a run repeat frame for frame: two runs
# write the same picture, for a game that deals from the random generator
# (1) and for one whose pictures follow the clock (9).
# The same runs show the sound devices closed at exit, with a game shown:
# the sound library, asked to report errors, finds none left open. Without
# --verbose, a run with no deployment settings says nothing of them.
# The first run of game 1 is also the one with no usable display and a home
# folder that cannot be used (neither changes what is drawn): no usable
# display is said once, with its reasons (no display named, and a video
# driver named that SDL does not have) and how to stop it, and the app
# still runs; the home folder is said in one line and the app still runs;
# the preferences it cannot keep, written at every change, say nothing
# more.
foreach(game 1 9)
  foreach(run 1 2)
    set(name fixed-game-${game}-run-${run})
    set(headless --headless)
    set(env ALSOFT_LOGLEVEL=1)
    set(expect STDERR_NOT "alc_cleanup|second ad network|remote configuration")
    if(game EQUAL 1 AND run EQUAL 1)
      set(name ${name}-no-display-and-unusable-home)
      set(headless "")
      list(APPEND env ${no_display} SDL_VIDEODRIVER=nosuch KELMOR_HOME=${WORK}/a-file/home)
      set(expect STDERR "no usable display [(]SDL_VIDEODRIVER=nosuch names no video driver SDL has [(]it has [^)]*[)], and DISPLAY and WAYLAND_DISPLAY are unset[)][^\n]*Ctrl\\+C" STDERR_ONCE "running headless" "a-file/home cannot be created or written"
        STDERR_NOT "alc_cleanup|second ad network|remote configuration|preferences: cannot write")
    endif()
    kelmor_case(NAME ${name} ARGS ${headless} --seed 5 --fixed-step --game ${game} --frames 40
      --screenshot ${WORK}/fixed-${game}-${run}.png ENV ${env} CODE 0 ${expect})
  endforeach()
  if(EXISTS ${WORK}/fixed-${game}-1.png AND EXISTS ${WORK}/fixed-${game}-2.png)
    file(SHA256 ${WORK}/fixed-${game}-1.png first)
    file(SHA256 ${WORK}/fixed-${game}-2.png second)
    if(NOT first STREQUAL second)
      message(SEND_ERROR "fixed-game-${game}: two runs with --seed 5 --fixed-step drew different frames")
    endif()
  else()
    message(SEND_ERROR "fixed-game-${game}: a screenshot is missing")
  endif()
endforeach()
  return()
endif()

# A home folder kelmor may not write in: it runs, says so once, and leaves
# the folder as it was. Run by root, kelmor runs as nobody, for whom the
# folder is another user's.
# A game's own picture that does not load is said once, when the game
# opens (an empty one, and one cut short); a screenshot that cannot be
# written once the frames ran is said in one line, and the exit code is 1.
# One launch shows both where it can run as nobody: the home folder is
# neither read for the pictures nor written for the screenshot, the
# pictures and the screenshot are no preferences, and each line is looked
# for once (a run of game 8 writes its preferences, as one of game 1 does).
set(read_only_home ${WORK}/read-only-home)
file(MAKE_DIRECTORY ${read_only_home})
set(stored "<plist version=\"1.0\"><dict><key>hasrate100</key><true/></dict></plist>\n")
file(WRITE ${read_only_home}/preferences.plist "${stored}")
if(NOT uid STREQUAL "0")
  file(CHMOD ${read_only_home} PERMISSIONS OWNER_READ OWNER_EXECUTE)
endif()
set(damaged ${WORK}/damaged-resources)
link_resources(${damaged})
file(REMOVE ${damaged}/grass_front_layer.png ${damaged}/tree_foot.png)
file(WRITE ${damaged}/grass_front_layer.png "")
execute_process(COMMAND head -c 300 ${RESOURCES}/tree_foot.png OUTPUT_FILE ${damaged}/tree_foot.png)
# The screenshot's name is a folder, in a folder anyone may write in: the
# name passes the checks made before the launch, for nobody too, and the
# file cannot be written once the frames ran.
file(MAKE_DIRECTORY ${WORK}/shots/shot-folder.png)
file(CHMOD ${WORK}/shots PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE
                                     WORLD_READ WORLD_WRITE WORLD_EXECUTE)
set(unloadable ARGS --headless --fixed-step --game 8 --frames 2 --screenshot ${WORK}/shots/shot-folder.png CODE 1
  STDERR_ONCE "grass_front_layer.png" "tree_foot.png" "shot-folder.png")
if(can_run_there)
  kelmor_case(NAME read-only-home-unloadable-pictures-unwritable-screenshot ${unloadable}
    "read-only-home cannot be created or written (Permission denied); preferences and saved files will not be kept"
    ENV KELMOR_RESOURCES=${damaged} KELMOR_HOME=${read_only_home} THROUGH ${as_another_user})
  file(GLOB_RECURSE left RELATIVE ${read_only_home} LIST_DIRECTORIES true ${read_only_home}/*)
  file(READ ${read_only_home}/preferences.plist after)
  if(NOT left STREQUAL "preferences.plist" OR NOT after STREQUAL stored)
    message(SEND_ERROR "read-only-home: the folder changed: ${left}")
  endif()
else()
  kelmor_case(NAME unloadable-pictures-unwritable-screenshot ${unloadable} ENV KELMOR_RESOURCES=${damaged})
endif()
file(CHMOD ${read_only_home} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The display cases run their frames with --fixed-step: the display is
# chosen before the clock is, and no line below depends on the pace.
# A display that cannot be reached is no display either, and looking for
# one says nothing of its own (the display libraries' errors, such as one
# about XDG_RUNTIME_DIR unset, are kept quiet); the reason is what the
# display's socket answers (given no wait: one attempt). No sound device is said
# once, without the sound libraries' errors. A JPEG screenshot is a
# JPEG file, and KELMOR_HOME takes effect: the folder is made. The display
# is a local one no server has, held around the run, so that nothing else
# of the machine answers on it.
# Probing the display loads D-Bus, which keeps an allocation for the life of
# the process that a sanitizer build would report as a leak.
kelmor_case(NAME unreachable-display-no-sound-device-jpeg-screenshot ARGS --fixed-step --frames 3 --screenshot ${WORK}/shot.JPG
  THROUGH ${FAKE_X_SERVER} none 0
  ENV ${no_display} --unset=XDG_RUNTIME_DIR KELMOR_DISPLAY_WAIT=0
      LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/system-leaks.supp
      ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=${WORK}/a-file KELMOR_HOME=${WORK}/fresh-home CODE 0
  STDERR "display cannot be reached: DISPLAY=:[0-9]+, [^\n]*. SDL's x11 driver[^\n]*. no X server listens on /tmp/.X11-unix/X[0-9]+ [(]No such file or directory[)] [(]1 attempt over 0.0 s[)]"
  STDERR_ONCE "running headless" "no sound device: running without sound"
  STDERR_NOT "ALSA lib|AL lib|alc_cleanup|XDG_RUNTIME_DIR")
# A video driver name SDL does not have is said as such, at once: no
# display refused anything.
kelmor_case(NAME unknown-video-driver ARGS --fixed-step --frames 1 THROUGH ${FAKE_X_SERVER} none 0
  ENV ${no_display} SDL_VIDEODRIVER=nosuch KELMOR_DISPLAY_WAIT=60 CODE 0
  STDERR "no usable display [(]SDL_VIDEODRIVER=nosuch names no video driver SDL has [(]it has [^)]*offscreen[^)]*[)][)]. running headless"
  STDERR_NOT "cannot be reached|attempt")
# A display refused for a cause that waiting cannot clear is tried once,
# however long the wait: an X server that refuses for want of a key (the
# X library's own copy of its refusal is not printed: the server's words
# come once, in kelmor's line, and SDL never connects: one connection, the
# display's own question), and a DISPLAY that is no display name beside a
# Wayland name with no XDG_RUNTIME_DIR to find it in.
set(no_key "Authorization required, but no authorization protocol specified")
kelmor_case(NAME display-refuses-the-key ARGS --fixed-step --frames 1
  THROUGH ${FAKE_X_SERVER} "refuse:${no_key}\n" 0
  ENV ${no_display} XAUTHORITY=${WORK}/no-authority KELMOR_DISPLAY_WAIT=1 CODE 0
  STDERR "^kelmor: no usable display [(]the display cannot be reached: DISPLAY=127.0.0.1:[0-9]+, WAYLAND_DISPLAY=[(]unset[)]. the X server on 127.0.0.1 port [0-9]+ refused the connection: ${no_key} [(]the authority file holds no key for this display[)] [(]1 attempt over 0.0 s. waiting cannot change this[)][)]. running headless[^\n]*\n"
  STDERR_ONCE "Authorization required" "fake X server: served 1 connection\n")
kelmor_case(NAME display-no-name-wayland-no-runtime-folder ARGS --fixed-step --frames 1
  ENV ${no_display} --unset=XDG_RUNTIME_DIR DISPLAY=somewhere WAYLAND_DISPLAY=wayland-7 KELMOR_DISPLAY_WAIT=1 CODE 0
  STDERR "^kelmor: no usable display [(]the display cannot be reached: DISPLAY=somewhere, WAYLAND_DISPLAY=wayland-7. DISPLAY=somewhere is not an X display name [^\n]*. XDG_RUNTIME_DIR, where Wayland sockets are, is unset [(]1 attempt over 0.0 s. waiting cannot change this[)][)]. running headless[^\n]*\n")
# Ctrl+C during the wait for a display that may yet answer (an X server
# that closes every connection unanswered, as one that resets does) ends
# the wait and the run: the line says so, not how to stop a run that goes
# on. The signal comes once the server has seen kelmor's first connection.
kelmor_case(NAME interrupted-while-waiting-for-the-display ARGS --frames 100000
  THROUGH ${FAKE_X_SERVER} close 1
  ENV ${no_display} XAUTHORITY=${WORK}/no-authority KELMOR_DISPLAY_WAIT=60 CODE 0
  STDERR "^kelmor: no usable display [(]the display cannot be reached: [^\n]*closed the connection without answering [^\n]* [(][0-9]+ attempts? over [0-9.]+ s, the wait cut short by a request to quit[)][)]. the run ends, as asked.\n"
  STDERR_NOT "Ctrl\\+C|running headless")
if(NOT IS_DIRECTORY ${WORK}/fresh-home)
  message(SEND_ERROR "jpeg-screenshot: KELMOR_HOME was not created")
endif()
if(EXISTS ${WORK}/shot.JPG)
  file(READ ${WORK}/shot.JPG magic LIMIT 3 HEX)
  if(NOT magic STREQUAL "ffd8ff")
    message(SEND_ERROR "jpeg-screenshot: the file starts with ${magic}, not a JPEG marker")
  endif()
else()
  message(SEND_ERROR "jpeg-screenshot: no file written")
endif()

# A view that cannot be made (no GL driver to load) is one line, the
# reason, without the GL loader's own warnings; exit code 1.
kelmor_case(NAME view-cannot-open ARGS --headless --frames 2 ENV LIBGL_DRIVERS_PATH=${WORK}/no-drivers CODE 1
  STDERR "^Basalt: cannot open a window: [^\n]*\n$")

# A launch file that is there but cannot be read fails the launch: the line
# that says which, exit code 1, and no frame or screenshot. (The shell's
# test program checks the other launch files found damaged, each cut short,
# in its own process: LaunchChecksTest.cpp.)
file(MAKE_DIRECTORY ${WORK}/damaged-resources)
file(GLOB resources RELATIVE $ENV{KELMOR_RESOURCES} $ENV{KELMOR_RESOURCES}/*)
foreach(name ${resources})
  file(CREATE_LINK $ENV{KELMOR_RESOURCES}/${name} ${WORK}/damaged-resources/${name} SYMBOLIC)
endforeach()
file(REMOVE ${WORK}/damaged-resources/localstr.plist)
file(WRITE ${WORK}/damaged-resources/localstr.plist "not a property list")
kelmor_case(NAME launch-file-damaged ARGS --headless --frames 2 --screenshot ${WORK}/not-launched.png
  ENV KELMOR_RESOURCES=${WORK}/damaged-resources LANGUAGE=en CODE 1 STDERR "localstr.plist")
if(EXISTS ${WORK}/not-launched.png)
  message(SEND_ERROR "launch-file-damaged: a screenshot was written")
endif()

# Ctrl+C is a person quitting, at any moment: while the app starts (the
# line that it runs headless comes before the video is up) and during the
# splash before --game presses its button (--verbose: the launch's line
# that no remote configuration is set marks the splash).
set(interrupt bash ${CMAKE_CURRENT_LIST_DIR}/interrupt-after-line.sh)
kelmor_case(NAME interrupted-while-starting ARGS --game 20 --frames 100000 ENV ${no_display}
  THROUGH ${interrupt} "running headless" CODE 0 STDERR_NOT "alc_cleanup|runtime error|Sanitizer:")
kelmor_case(NAME interrupted-during-the-splash ARGS --headless --verbose --game 20 --frames 100000
  THROUGH ${interrupt} "remote configuration" CODE 0 STDERR_NOT "alc_cleanup|runtime error|Sanitizer:")
