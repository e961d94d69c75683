# The engine as a library for other game projects. Three targets, the same
# under add_subdirectory (aliases) and from the installed CMake package:
#   basalt::basalt      the engine with its Linux backend
#   basalt::audio       the sound engine
#   basalt::extensions  widgets, HTTP client, layout readers
# `cmake --install BUILD --prefix P` installs the headers under P/include/basalt/,
# the static libraries, P/lib/cmake/basalt/ and one pkg-config file per target
# (basalt.pc, basalt-audio.pc, basalt-extensions.pc). With BUILD_APP, kelmor
# goes to P/bin and its resources to P/share/kelmor.
include(CMakePackageConfigHelpers)

# The engine is the core and its backend (the umbrella `basalt_engine`); a
# game links both through one name.
set_target_properties(basalt PROPERTIES EXPORT_NAME core)
set_target_properties(basalt_platform PROPERTIES EXPORT_NAME platform)
set_target_properties(basalt_engine PROPERTIES EXPORT_NAME basalt)
add_library(basalt::core ALIAS basalt)
add_library(basalt::platform ALIAS basalt_platform)
add_library(basalt::basalt ALIAS basalt_engine)
set(BASALT_EXPORTED basalt basalt_platform basalt_engine)
foreach(part audio extensions)
  if(TARGET basalt_${part})
    set_target_properties(basalt_${part} PROPERTIES EXPORT_NAME ${part})
    add_library(basalt::${part} ALIAS basalt_${part})
    list(APPEND BASALT_EXPORTED basalt_${part})
    # Their headers include each other as "audio/..." and "extensions/...".
    target_include_directories(basalt_${part} PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/basalt>)
    # A game spells them as installed, <basalt/extensions/...>, from the
    # source tree too: a folder of the build gives that spelling through a
    # link to the tree's folder.
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include/basalt)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${part} ${PROJECT_BINARY_DIR}/include/basalt/${part} SYMBOLIC)
    target_include_directories(basalt_${part} INTERFACE $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>)
  endif()
endforeach()

# A sanitizer build's libraries need the sanitizer runtime in the program
# that links them.
set(BASALT_INSTALLED_LINK_OPTIONS)
if(BASALT_SANITIZE)
  list(APPEND BASALT_INSTALLED_LINK_OPTIONS -fsanitize=address,undefined)
endif()
if(BASALT_TSAN)
  list(APPEND BASALT_INSTALLED_LINK_OPTIONS -fsanitize=thread)
endif()
if(BASALT_INSTALLED_LINK_OPTIONS)
  target_link_options(basalt_engine INTERFACE $<INSTALL_INTERFACE:${BASALT_INSTALLED_LINK_OPTIONS}>)
endif()

# The public headers, from the source root: every .h below the folders of
# the engine (its backend's included), the sound engine and the
# extensions. The install rules below install them; the build compiles
# each alone and judges what it opened (CMakeLists.txt,
# cmake/CheckCompiledIncludes.cmake).
set(BASALT_PUBLIC_HEADER_FOLDERS basalt)
foreach(part audio extensions)
  if(TARGET basalt_${part})
    list(APPEND BASALT_PUBLIC_HEADER_FOLDERS ${part})
  endif()
endforeach()
set(BASALT_PUBLIC_HEADERS)
foreach(folder ${BASALT_PUBLIC_HEADER_FOLDERS})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  list(SORT headers)
  list(APPEND BASALT_PUBLIC_HEADERS ${headers})
endforeach()

# A game that builds the engine from its source tree (add_subdirectory) links
# it into its own program and installs that alone, unless it asks for the
# engine's files too (BASALT_INSTALL, on for the tree built by itself).
if(NOT BASALT_INSTALL)
  return()
endif()

# The pkg-config modules a target links, as PREFIX=module pairs: the prefix
# names its imported target (PkgConfig::SDL2), the module is what pkg-config
# knows (sdl2). Read from the link libraries, so the package follows them.
function(basalt_pkg_modules target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(pairs)
  foreach(lib ${libs})
    if(lib MATCHES "^PkgConfig::(.+)$")
      list(APPEND pairs "${CMAKE_MATCH_1}=${${CMAKE_MATCH_1}_MODULE_NAME}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES pairs)
  set(${out} ${pairs} PARENT_SCOPE)
endfunction()

# The module names alone, for a pkg-config file's Requires.
function(basalt_pkg_requires out)
  set(names)
  foreach(pair ${ARGN})
    string(REGEX REPLACE "^[^=]*=" "" name "${pair}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The engine's headers go to include/basalt/, the others' below it
# (include/basalt/audio/...), each in the folder it has in the tree.
foreach(header ${BASALT_PUBLIC_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  if(NOT folder MATCHES "^basalt(/|$)")
    set(folder basalt/${folder})
  endif()
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()
install(TARGETS ${BASALT_EXPORTED} EXPORT basaltTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(BASALT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/basalt)
set(BASALT_PACKAGE_PKG_PAIRS)
foreach(target ${BASALT_EXPORTED})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    basalt_pkg_modules(${target} pairs)
    list(APPEND BASALT_PACKAGE_PKG_PAIRS ${pairs})
  endif()
endforeach()
list(REMOVE_DUPLICATES BASALT_PACKAGE_PKG_PAIRS)
install(EXPORT basaltTargets NAMESPACE basalt:: DESTINATION ${BASALT_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/basaltConfig.cmake.in
  ${PROJECT_BINARY_DIR}/basaltConfig.cmake INSTALL_DESTINATION ${BASALT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/basaltConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/basaltConfig.cmake ${PROJECT_BINARY_DIR}/basaltConfigVersion.cmake
  DESTINATION ${BASALT_CMAKE_DIR})

# pkg-config: the libraries are static, so every dependency is a plain
# Requires and every archive is on Libs.
function(basalt_pkg_config file name description requires libs cflags)
  string(REPLACE ";" " " requires "${requires}")
  string(REPLACE ";" " " libs "${libs}")
  string(REPLACE ";" " " cflags "${cflags}")
  file(WRITE ${PROJECT_BINARY_DIR}/pkgconfig/${file}.pc
"prefix=\${pcfiledir}/../..
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}

Name: ${name}
Description: ${description}
Version: ${PROJECT_VERSION}
Requires: ${requires}
Cflags: -I\${includedir} ${cflags}
Libs: -L\${libdir} ${libs}
")
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${file}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

basalt_pkg_modules(basalt core_pairs)
basalt_pkg_modules(basalt_platform platform_pairs)
basalt_pkg_requires(engine_modules ${core_pairs} ${platform_pairs})
list(REMOVE_DUPLICATES engine_modules)
# The backend stands on the core: its archive comes first.
set(BASALT_PC_LIBS -lbasalt_platform -lbasalt -pthread
  ${BASALT_INSTALLED_LINK_OPTIONS})
basalt_pkg_config(basalt "basalt" "2D game engine with its Linux backend"
  "${engine_modules};tinyxml2;RapidJSON" "${BASALT_PC_LIBS}" "")
if(TARGET basalt_audio)
  basalt_pkg_modules(basalt_audio audio_pairs)
  basalt_pkg_requires(audio_modules ${audio_pairs})
  basalt_pkg_config(basalt-audio "basalt audio" "Sound engine of basalt"
    "basalt;${audio_modules}" "-lbasalt_audio" "-I\${includedir}/basalt")
endif()
if(TARGET basalt_extensions)
  basalt_pkg_modules(basalt_extensions extensions_pairs)
  basalt_pkg_requires(extensions_modules ${extensions_pairs})
  if(TARGET basalt_audio)
    list(PREPEND extensions_modules basalt-audio)
  endif()
  basalt_pkg_config(basalt-extensions "basalt extensions" "Widgets, HTTP client and layout readers of basalt"
    "basalt;${extensions_modules};tinyxml2" "-lbasalt_extensions" "-I\${includedir}/basalt")
endif()

if(BASALT_BUILD_APP)
  install(TARGETS kelmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelmor)
endif()
