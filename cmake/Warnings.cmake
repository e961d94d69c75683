# The warning flags of our own code, in BASALT_WARNINGS (included by the
# top-level CMakeLists.txt; tests/WarningsAsErrors.cmake configures a small
# project with it).
#
# Warnings become errors when asked for (-DBASALT_WERROR=ON, kept in the
# folder's cache like any option) or when the environment says this is a
# CI run: CI set to anything but empty or a false word (0, false, no, off,
# n, any case). CI is read afresh at every configure and never written to
# the cache, so a folder configured once under CI=true builds without
# -Werror again once CI is unset, and CI=false means no.
option(BASALT_WERROR "Treat warnings in our own code as errors" OFF)
set(BASALT_WARNINGS -Wall -Wextra -Wsuggest-override -Wnon-virtual-dtor -Woverloaded-virtual -Wshadow)
string(TOLOWER "$ENV{CI}" basalt_ci)
if(BASALT_WERROR OR NOT basalt_ci MATCHES "^(|0|false|no|off|n)$")
  list(APPEND BASALT_WARNINGS -Werror)
endif()
unset(basalt_ci)
