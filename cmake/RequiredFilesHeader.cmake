# Writes the header of the files kelmor needs in its resource folder, from
# the asset manifest's plain-text list (tools/assets/required.txt, written by
# manifest.py): every "file NAME" line, in the list's order, and apart those
# of the "read NAME" lines, which the launch reads whole. Run at build time
# whenever the list changes:
#   cmake -DLIST=<required.txt> -DHEADER=<header to write> -P RequiredFilesHeader.cmake

if(NOT LIST OR NOT HEADER)
  message(FATAL_ERROR "LIST and HEADER must be set")
endif()
# names_of(<kind> <variable>): the names of the list's lines of that kind,
# as lines of a C array.
function(names_of kind variable)
  file(STRINGS ${LIST} lines REGEX "^${kind} ")
  if(NOT lines)
    message(FATAL_ERROR "${LIST} has no '${kind}' line")
  endif()
  set(body "")
  foreach(line ${lines})
    string(REGEX REPLACE "^${kind} " "" name "${line}")
    # A plain file name, or one in a folder of the resource folder (fonts/).
    if(NOT name MATCHES "^([A-Za-z0-9_.-]+/)?[A-Za-z0-9_.-]+$")
      message(FATAL_ERROR "${LIST}: '${name}' is not a plain file name")
    endif()
    string(APPEND body "    \"${name}\",\n")
  endforeach()
  set(${variable} "${body}" PARENT_SCOPE)
endfunction()
names_of(file files)
names_of(read reads)
file(WRITE ${HEADER}
  "// Written at build time from tools/assets/required.txt; edit the asset\n"
  "// manifest (tools/assets/manifest.py), never this file.\n"
  "#pragma once\n\n"
  "// Every file the app loads from its resource folder.\n"
  "static const char* const kRequiredResourceFiles[] = {\n${files}};\n\n"
  "// The ones the launch reads whole before the first frame.\n"
  "static const char* const kLaunchReadResourceFiles[] = {\n${reads}};\n")
