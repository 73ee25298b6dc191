# Fails when a source file includes a header of a module its own module does not use, and when
# the core talks to a terminal or reads the environment itself.
#   cmake -DMODULE_TABLE=<file> -DSOURCE_DIR=<repo> -P check_layers.cmake
# The table has one line per module: "name|folder|dep,dep". A file belongs to the module whose
# folder is the longest prefix of its path; so does an included header.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${MODULE_TABLE} lines)
set(names "")
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" parts "${line}")
  list(GET parts 0 name)
  list(GET parts 1 folder)
  list(LENGTH parts count)
  set(deps "")
  if(count GREATER 2)
    list(GET parts 2 deps)
    string(REPLACE "," ";" deps "${deps}")
  endif()
  list(APPEND names ${name})
  set(folder_${name} ${folder})
  set(deps_${name} ${deps})
endforeach()

# The modules each module may use: itself and everything below it.
foreach(name IN LISTS names)
  set(allowed ${name})
  set(queue ${deps_${name}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST allowed)
      list(APPEND allowed ${next})
      list(APPEND queue ${deps_${next}})
    endif()
  endwhile()
  set(allowed_${name} ${allowed})
endforeach()

function(module_of path out)
  set(best "")
  set(best_length 0)
  foreach(name IN LISTS names)
    set(folder "${folder_${name}}/")
    string(LENGTH "${folder}" length)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${name})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Only the front ends (the command line, the desktop window, and the folders and files they share)
# and the terminal's user interface may print, read standard input, ask whether a terminal is
# there or read the environment: everything else reaches the user through the user-interface
# seam and gets its folders from the front end, so either front end can drive the same core.
set(front_end_modules cli terminal frontend gui)
set(front_end_words "std::cout" "std::cin" "std::cerr" "isatty" "getenv" "setenv" "<iostream>")
# "file|word": the exceptions, each with its reason.
set(front_end_exceptions
  # The settings store's file lives under XDG_CONFIG_HOME (else ~/.config), which only the
  # environment names; the store is a platform implementation chosen by the front end.
  "platform/ini_settings_store.cpp|getenv")

function(check_front_end_free file)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "std::(cout|cin|cerr)|isatty|getenv|setenv|include[ \t]*<iostream>")
  foreach(line IN LISTS lines)
    foreach(word IN LISTS front_end_words)
      string(FIND "${line}" "${word}" at)
      if(at GREATER -1 AND NOT "${file}|${word}" IN_LIST front_end_exceptions)
        string(STRIP "${line}" shown)
        message("${file}: uses ${word}, which only the command line and the terminal may: ${shown}")
        math(EXPR faults "${faults} + 1")
        set(faults ${faults} PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

set(faults 0)
foreach(name IN LISTS names)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder_${name}}/*.h ${SOURCE_DIR}/${folder_${name}}/*.cpp)
  foreach(file IN LISTS files)
    module_of("${file}" owner)
    if(NOT owner STREQUAL name)
      continue()
    endif()
    if(NOT name IN_LIST front_end_modules)
      check_front_end_free(${file})
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${include}")
      module_of("${header}" used)
      if(used AND NOT used IN_LIST allowed_${name})
        message("${file}: includes ${header} (${used}), which ${name} does not use")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s): includes across the layers or front-end work in the core")
endif()
message(STATUS "every include stays within its module's layers; only the front end prints or reads the environment")
