cmake_minimum_required(VERSION 3.21)

# Fails when the layers or the order of the subsystems are crossed:
# - a file of the logic layer includes a header of QtWidgets or QtPrintSupport, or any gui/ header;
# - a core file includes a subsystem's or the app's header;
# - a logic folder includes a subsystem above it in the order core, settings, warehouse, menus,
#   ordering, reports (each stands only on those below it, so no two can depend on each other);
# - a subsystem's gui/ folder includes another subsystem's windows (reports/gui, which opens the
#   previews, and core/gui aside), or anything includes the app.
# Run by CTest: cmake -DSOURCE_DIR=... -DFORBIDDEN_DIRS=<include dirs> -P layercheck.cmake

set(forbidden_headers "")
foreach(dir IN LISTS FORBIDDEN_DIRS)
  get_filename_component(name ${dir} NAME)
  if(name MATCHES "^Qt(Widgets|PrintSupport)$" AND IS_DIRECTORY ${dir})
    file(GLOB headers RELATIVE ${dir} ${dir}/*)
    list(APPEND forbidden_headers ${headers})
    foreach(header IN LISTS headers)
      list(APPEND forbidden_headers "${name}/${header}")
    endforeach()
  endif()
endforeach()
list(APPEND forbidden_headers QtWidgets QtPrintSupport)
list(REMOVE_DUPLICATES forbidden_headers)
list(LENGTH forbidden_headers forbidden_count)
if(forbidden_count LESS 10)
  message(FATAL_ERROR "layer check: the QtWidgets include folder was not found (${FORBIDDEN_DIRS})")
endif()

# The subsystems from the bottom up.
set(order core settings warehouse menus ordering reports)

file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(problems "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    if(NOT relative MATCHES "/gui/" AND NOT relative MATCHES "^src/app/")
      if(header IN_LIST forbidden_headers)
        list(APPEND problems "${relative}: a logic file includes <${header}>")
      endif()
    endif()
    if(relative MATCHES "^src/core/" AND header MATCHES "^(settings|warehouse|menus|ordering|reports|app)/")
      list(APPEND problems "${relative}: core includes \"${header}\"")
    endif()
    if(NOT relative MATCHES "^src/app/" AND header MATCHES "^app/")
      list(APPEND problems "${relative}: a subsystem includes \"${header}\"")
    endif()
    string(REGEX MATCH "^src/([a-z]+)/" own_match "${relative}")
    set(own "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^([a-z]+)/" header_match "${header}")
    set(target "${CMAKE_MATCH_1}")
    list(FIND order "${own}" own_rank)
    list(FIND order "${target}" target_rank)
    if(own_rank GREATER -1 AND target_rank GREATER -1)
      if(NOT relative MATCHES "/gui/")
        if(header MATCHES "/gui/")
          list(APPEND problems "${relative}: a logic file includes the windows \"${header}\"")
        elseif(target_rank GREATER own_rank)
          list(APPEND problems "${relative}: ${own} stands below ${target} and may not include \"${header}\"")
        endif()
      elseif(header MATCHES "^[a-z]+/gui/" AND NOT target STREQUAL own
             AND NOT target STREQUAL "core" AND NOT target STREQUAL "reports")
        list(APPEND problems "${relative}: the windows of ${own} include those of ${target}: \"${header}\"")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The layers are crossed:\n  ${text}")
endif()
message(STATUS "layer check: ${forbidden_count} forbidden headers, every source clean")
