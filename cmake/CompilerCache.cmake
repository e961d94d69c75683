# The compiler cache (ccache), when installed, launches every compile
# (included by the top-level CMakeLists.txt before cmake/Warnings.cmake,
# which wraps the launcher; tests/HeadersAloneCache.cmake builds a small
# project with it).
#
# Another checkout of the tree (a second clone, a worktree, a CI job's fresh
# clone) is to find the first one's compiles in the cache. CMake hands the
# compiler absolute paths (the source, the include folders), and a compile
# that writes debug information names the folder it runs in, which the
# cache then hashes. So:
# - the cache is given the tree's root as its base folder (CCACHE_BASEDIR,
#   through `env`, which replaces itself with the cache: no process of its
#   own): every path below the root reaches the compiler, and the cache's
#   key, relative to the folder of the compile, the same in every checkout
#   for a build folder at the same place in it (build/asan);
# - the debug information maps the root to "." (-fdebug-prefix-map): it
#   names no checkout (its compile folder is ./build/asan, its files
#   relative to that), and the cache, seeing the map, hashes the compile
#   folder as mapped.
# A build folder at another depth (build/x/y, or outside the tree) reaches
# the tree by other relative paths, and so shares no compile with build/asan.
#
# __FILE__ (the file an assertion names) reads as the path from the tree's
# root, as the user opens it from there, however the compiler was handed
# the source: by its absolute path (no cache; a test program's batch of
# files, which CMake's unity source includes each so, and GoogleTest names
# its tests' files by __FILE__), or by the path from the folder of the
# compile the cache made of it (../../basalt/...). Neither map names a
# checkout in the cache's key: a second clone's compiles still hit.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${CCACHE_PROGRAM})
  endforeach()
  add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The relative paths the cache hands the compiler start from the folder of
# the compile: Ninja runs every compile in the top build folder, make in
# the build folder of the target's directory. Each compiled target of the
# tree maps that folder's way to the root, once every target is made.
function(basalt_map_macro_paths_below dir)
  get_property(compiled DIRECTORY ${dir} PROPERTY BINARY_DIR)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    set(compiled ${CMAKE_BINARY_DIR})
  endif()
  file(RELATIVE_PATH up ${compiled} ${PROJECT_SOURCE_DIR})
  string(REGEX REPLACE "/$" "" up "${up}")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(up AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE -fmacro-prefix-map=${up}/=)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    basalt_map_macro_paths_below(${subdirectory})
  endforeach()
endfunction()
if(CCACHE_PROGRAM)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL basalt_map_macro_paths_below ${PROJECT_SOURCE_DIR})
endif()
