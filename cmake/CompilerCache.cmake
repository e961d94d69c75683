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
# - the compiles map the root to "." (-ffile-prefix-map): the debug
#   information names no checkout (its compile folder is ./build/asan, its
#   files relative to that), and the cache, seeing the map, hashes the
#   compile folder as mapped; so does __FILE__ in a file included by its
#   absolute path (a test program's batch of files, CMake's unity source,
#   includes each so, and GoogleTest names its tests' files by __FILE__),
#   which would otherwise make each batch's compile differ from checkout to
#   checkout.
# A build folder at another depth (build/x/y, or outside the tree) reaches
# the tree by other relative paths, and so shares no compile with build/asan.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  foreach(lang C CXX)
    set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${CCACHE_PROGRAM})
  endforeach()
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()
