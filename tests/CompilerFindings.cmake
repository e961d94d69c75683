# reuse_compiler_findings(<engine build folder> <C++ compiler> <new build folder> <found>)
#
# What CMake finds out about the compiler at a project's first configure
# (its identity, its features, its tools, the thread library: test programs
# compiled and linked, most of what configuring a small project costs) the
# engine's own configure found out about the same compiler. The findings are
# copied from the engine's build folder into the new one, when it holds them
# for this CMake version and this compiler, and taken as done; <found> is set
# true then, and the new project must be configured with
# -DCMAKE_CXX_COMPILER=<C++ compiler>. (The engine's cache holds what the
# search for the tools and for the thread library found; the folder named
# after the version holds the compiler's facts, read instead of found again
# when the cache says so.) Included by the scripts that configure a small
# C++ project of their own.
function(reuse_compiler_findings build cxx folder found_var)
  set(${found_var} FALSE PARENT_SCOPE)
  if(NOT build OR NOT cxx)
    return()
  endif()
  set(found ${build}/CMakeFiles/${CMAKE_VERSION})
  if(NOT EXISTS ${found}/CMakeCXXCompiler.cmake OR NOT EXISTS ${found}/CMakeSystem.cmake)
    return()
  endif()
  file(STRINGS ${found}/CMakeCXXCompiler.cmake compiler REGEX "^set\\(CMAKE_CXX_COMPILER \"")
  if(NOT compiler STREQUAL "set(CMAKE_CXX_COMPILER \"${cxx}\")")
    return()
  endif()
  file(COPY ${found}/CMakeSystem.cmake ${found}/CMakeCXXCompiler.cmake
       DESTINATION ${folder}/CMakeFiles/${CMAKE_VERSION})
  file(STRINGS ${build}/CMakeCache.txt findings REGEX
       "^CMAKE_(HAVE_[A-Z_]+|EXECUTABLE_FORMAT|UNAME|ADDR2LINE|AR|DLLTOOL|LINKER|NM|OBJCOPY|OBJDUMP|RANLIB|READELF|STRIP|CXX_COMPILER_AR|CXX_COMPILER_RANLIB):[A-Z]+=")
  list(JOIN findings "\n" findings)
  file(WRITE ${folder}/CMakeCache.txt "CMAKE_PLATFORM_INFO_INITIALIZED:INTERNAL=1\n${findings}\n")
  set(${found_var} TRUE PARENT_SCOPE)
endfunction()
