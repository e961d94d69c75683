# Linking the sixty-odd test programs with the default linker takes a good
# part of a cold build; mold or lld (scripts/install-deps installs lld), when
# present, link the same programs in half the time or less.
#
# basalt_choose_fast_linker() sets BASALT_LINKER to the one chosen (empty:
# the default linker) and links every program of the folder and below with
# it. Each linker is tried once per build folder (the answer is cached) and
# quietly: a machine without mold is the usual case, not a failed step
# worth a line, and one status line says what was chosen. Only a top-level
# project chooses: built inside another project (add_subdirectory), the
# engine makes archives, and the project that links them picks its linker.
function(basalt_choose_fast_linker)
  set(BASALT_LINKER "" PARENT_SCOPE)
  if(NOT PROJECT_IS_TOP_LEVEL)
    return()
  endif()
  include(CheckLinkerFlag)
  set(CMAKE_REQUIRED_QUIET ON)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} BASALT_LINKER_${linker})
    if(BASALT_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      set(BASALT_LINKER ${linker} PARENT_SCOPE)
      message(STATUS "Linking with ${linker} (BASALT_FAST_LINKER)")
      return()
    endif()
  endforeach()
  message(STATUS "Linking with the default linker: neither mold nor lld takes -fuse-ld (BASALT_FAST_LINKER)")
endfunction()
