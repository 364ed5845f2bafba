# Each library exports its headers under its own name: a target that links
# `engine` may write #include "engine/Printer.h"; a target that does not link
# it finds no such header, so an include that runs against the floors fails
# to build.
#
# The export of a folder under src/ is a tree in the build directory,
# exports/<target>/<folder's path under src>/, holding a symbolic link to
# each of the folder's headers. A folder that holds libraries of its own
# (src/engine holds engine/files, engine/drivers, engine/job) exports only
# the headers outside them. The tree follows the source folder at every
# build (a header added or removed re-runs the configuration).
set(PRINTER_EXPORTS_DIR "${PROJECT_BINARY_DIR}/exports")

# printer_export_headers(TARGET [ONLY header...] [EXCEPT header...])
# Called from the library's own CMakeLists.txt: makes the export of the
# current folder the PUBLIC include directory of TARGET. Where two libraries
# are made from one folder, ONLY and EXCEPT split its headers between them.
# A program that only needs a header of a library without linking it can
# name the export directly:
#   target_include_directories(x PRIVATE $<TARGET_PROPERTY:core,PRINTER_EXPORT_DIR>)
function(printer_export_headers target)
  cmake_parse_arguments(PE "" "" "ONLY;EXCEPT" ${ARGN})
  set(src_top "${PROJECT_SOURCE_DIR}/src")
  file(RELATIVE_PATH rel "${src_top}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(rel STREQUAL "" OR rel MATCHES "^\\.\\.")
    message(FATAL_ERROR "printer_export_headers(${target}): ${CMAKE_CURRENT_SOURCE_DIR} is not a folder under src/")
  endif()
  set(root "${PRINTER_EXPORTS_DIR}/${target}")
  set(here "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB_RECURSE headers RELATIVE "${here}" CONFIGURE_DEPENDS
    "${here}/*.h" "${here}/*.hpp")
  # Folders below that are libraries of their own keep their headers.
  file(GLOB_RECURSE sublists RELATIVE "${here}" CONFIGURE_DEPENDS "${here}/*/CMakeLists.txt")
  foreach(list_file IN LISTS sublists)
    get_filename_component(subdir "${list_file}" DIRECTORY)
    list(FILTER headers EXCLUDE REGEX "^${subdir}/")
  endforeach()
  if(PE_ONLY)
    set(headers ${PE_ONLY})
  endif()
  if(PE_EXCEPT)
    list(REMOVE_ITEM headers ${PE_EXCEPT})
  endif()

  set(wanted "")
  foreach(h IN LISTS headers)
    set(link "${root}/${rel}/${h}")
    list(APPEND wanted "${link}")
    if(NOT IS_SYMLINK "${link}")
      get_filename_component(link_dir "${link}" DIRECTORY)
      file(MAKE_DIRECTORY "${link_dir}")
      file(CREATE_LINK "${here}/${h}" "${link}" SYMBOLIC)
    endif()
  endforeach()
  # Links of headers that are gone.
  file(GLOB_RECURSE present LIST_DIRECTORIES false "${root}/*")
  foreach(link IN LISTS present)
    if(NOT link IN_LIST wanted)
      file(REMOVE "${link}")
    endif()
  endforeach()

  target_include_directories(${target} PUBLIC "${root}")
  set_property(TARGET ${target} PROPERTY PRINTER_EXPORT_DIR "${root}")
endfunction()
