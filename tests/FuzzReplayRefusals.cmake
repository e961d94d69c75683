# The fuzz replay program where it must fail: a target whose reader cannot
# start (its GL context cannot be made), and an input past the time or the
# memory limit. Each fails with status 1 and one line naming the target
# (and the input), rather than passing with the reader never run or
# without a bound on what an input costs. Run by CTest:
#   cmake -DREPLAY=<fuzz_replay> -DSOURCE=<source tree> -P FuzzReplayRefusals.cmake

if(NOT REPLAY OR NOT SOURCE)
  message(FATAL_ERROR "REPLAY and SOURCE must be set")
endif()

# replay_case(NAME <name> ARGS <args...> [ENV <NAME=value...>] STDERR <regex>)
function(replay_case)
  cmake_parse_arguments(C "" "NAME;STDERR" "ARGS;ENV" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${C_ENV} ${REPLAY} ${C_ARGS}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  set(problems "")
  if(NOT code STREQUAL "1")
    string(APPEND problems "exit code ${code}, expected 1; ")
  endif()
  if(NOT err MATCHES "${C_STDERR}")
    string(APPEND problems "standard error lacks '${C_STDERR}'; ")
  endif()
  if(out MATCHES "inputs replayed")
    string(APPEND problems "standard output says the inputs were replayed; ")
  endif()
  if(NOT problems)
    message(STATUS "${C_NAME}: ok")
    return()
  endif()
  message(SEND_ERROR "${C_NAME}: ${problems}\n--- stdout:\n${out}\n--- stderr:\n${err}")
endfunction()

# Every target that draws, with a video driver that does not exist.
file(GLOB sources ${SOURCE}/fuzz/fuzz_*.cpp)
set(drawing "")
foreach(source ${sources})
  file(READ ${source} text)
  if(text MATCHES "makeOffscreenContext")
    get_filename_component(target ${source} NAME_WE)
    list(APPEND drawing ${target})
    replay_case(NAME ${target}-without-gl ENV SDL_VIDEODRIVER=no-such-driver
                ARGS ${target} ${SOURCE}/fuzz/corpus/${target}
                STDERR "no window could be made with SDL_VIDEODRIVER=no-such-driver.*\n${target}: did not run: ")
  endif()
endforeach()
if(NOT drawing)
  message(SEND_ERROR "no fuzz target draws: the GL cases ran nothing")
endif()

# 32 MiB of zeros, zlib-compressed behind the byte that picks zlib in memory.
set(inflating ${SOURCE}/fuzz/limits/zlib-inflating-to-32-mib)
replay_case(NAME memory-limit ARGS --max-memory-mib 8 fuzz_compression ${inflating}
            STDERR "fuzz_compression: [^\n]*/zlib-inflating-to-32-mib: [^\n]*MiB more resident memory[^\n]*, past the limit of 8 MiB\n")
replay_case(NAME time-limit ARGS --max-cpu-seconds 0.001 fuzz_compression ${inflating}
            STDERR "fuzz_compression: [^\n]*/zlib-inflating-to-32-mib: [^\n]* s of CPU time, past the limit of 0.001 s\n")
