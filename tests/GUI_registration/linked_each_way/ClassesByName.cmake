# The programs of ClassesByName.cpp, linked to the engine's targets as a game
# links them, whether those come from the installed CMake package or from
# the source tree (add_subdirectory): classes_by_name, and with OWN_BUTTON
# classes_by_name_own_button too. Included by the tests' own build, and into
# the example game's project (CLASSES_BY_NAME_WHEN_FOUND, with
# CLASSES_BY_NAME_OWN_BUTTON for the second program) when the installed
# package or the source tree is checked, where the call waits until the
# project has found the engine.
function(classes_by_name_programs)
  set(programs classes_by_name)
  if(ARGN STREQUAL "OWN_BUTTON")
    list(APPEND programs classes_by_name_own_button)
  endif()
  foreach(program ${programs})
    add_executable(${program} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ClassesByName.cpp)
    target_link_libraries(${program} PRIVATE basalt::basalt basalt::extensions)
    target_compile_options(${program} PRIVATE ${BASALT_WARNINGS})
  endforeach()
  if(TARGET classes_by_name_own_button)
    target_compile_definitions(classes_by_name_own_button PRIVATE CLASSES_BY_NAME_OWN_BUTTON)
  endif()
endfunction()

if(CLASSES_BY_NAME_WHEN_FOUND)
  if(CLASSES_BY_NAME_OWN_BUTTON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL classes_by_name_programs OWN_BUTTON)
  else()
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL classes_by_name_programs)
  endif()
endif()
