# One static library per layer. A module names the modules it may use; the link line follows
# that list, and the layering check (tests/layering) reads the same list, so an include of a
# module that is not below is a failing test, not a habit that grows.
#
#   tabrix_add_module(NAME host FOLDER host SOURCES a.cpp b.cpp DEPENDS platform)
#
# NAME becomes the target tabrix_<NAME>; FOLDER is the source folder its headers live in
# (relative to the repository root). A module with no sources is an interface library.

set_property(GLOBAL PROPERTY TABRIX_MODULES "")

function(tabrix_add_module)
  cmake_parse_arguments(M "" "NAME;FOLDER" "SOURCES;DEPENDS;LIBRARIES" ${ARGN})
  if(NOT M_NAME OR NOT M_FOLDER)
    message(FATAL_ERROR "tabrix_add_module needs NAME and FOLDER")
  endif()
  set(target tabrix_${M_NAME})
  add_library(${target} STATIC ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PUBLIC TABRIX_VERSION="${PROJECT_VERSION}")
  foreach(dep IN LISTS M_DEPENDS)
    # A module may only use modules declared before it: the layers can never form a circle.
    if(NOT TARGET tabrix_${dep})
      message(FATAL_ERROR "module ${M_NAME} uses ${dep}, which is not declared below it")
    endif()
    target_link_libraries(${target} PUBLIC tabrix_${dep})
  endforeach()
  if(M_LIBRARIES)
    target_link_libraries(${target} PUBLIC ${M_LIBRARIES})
  endif()
  # "name|folder|dep;dep" for the layering check.
  string(REPLACE ";" "," deps "${M_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY TABRIX_MODULES "${M_NAME}|${M_FOLDER}|${deps}")
endfunction()

# Writes the declared modules for the layering check; call once every module is added.
function(tabrix_write_module_table file)
  get_property(modules GLOBAL PROPERTY TABRIX_MODULES)
  string(REPLACE ";" "\n" lines "${modules}")
  file(WRITE ${file} "${lines}\n")
endfunction()
