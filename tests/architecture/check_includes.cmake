cmake_minimum_required(VERSION 3.25)
# Fails when an include in src/ runs against the direction of the layers, or when core includes Qt.
# Run as: cmake -DSOURCE_DIR=<project> -P check_includes.cmake
#
# Each folder lists the folders it may include from (its own always allowed). Folders not listed
# may include nothing of ours. Qt headers (<Q...>, <Qt...>) are allowed only under src/gui.
set(core_all core/textio core/settings core/records core/engine core/library core/workspace
    core/texttools core/web)
set(allowed_core/textio "")
set(allowed_core/settings core/textio)
set(allowed_core/records core/textio)
set(allowed_core/engine core/textio core/records)
set(allowed_core/library core/textio core/records)
set(allowed_core/workspace core/textio core/settings core/records core/engine core/library)
set(allowed_core/texttools core/textio)
set(allowed_core/web core/textio)
set(allowed_cli ${core_all})
set(allowed_gui/common ${core_all})
set(allowed_gui/shell ${core_all} gui/common)
set(allowed_gui/editors ${core_all} gui/common)
set(allowed_gui/webtools ${core_all} gui/common)
set(allowed_gui/corepanel ${core_all} gui/common gui/editors gui/webtools)
set(allowed_gui/texttools ${core_all} gui/common gui/editors gui/webtools)
set(allowed_gui/viewer ${core_all} gui/common gui/webtools)
set(allowed_gui/app ${core_all} gui/common gui/shell gui/editors gui/webtools gui/corepanel
    gui/texttools gui/viewer)

# Includes that still run the wrong way, file by file, until the records leave the engine folder
# and the engine reads elements only through a lookup.
set(known_exceptions
    "src/core/engine/composition.cpp:core/library/element_index.h"
    "src/core/engine/composition.cpp:core/library/library_store.h"
    "src/core/library/library_store.h:core/engine/element_records.h")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(problems "")
foreach(file IN LISTS sources)
  string(REGEX MATCH "^src/((core|gui)/[a-z]+|cli)/" folder_match "${file}")
  set(folder "${CMAKE_MATCH_1}")
  if(folder STREQUAL "")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
    if(header MATCHES "^Qt?[A-Z]" AND NOT folder MATCHES "^gui/")
      string(APPEND problems "  ${file}: Qt header <${header}> outside src/gui\n")
      continue()
    endif()
    string(REGEX MATCH "^((core|gui)/[a-z]+|cli)/" target_match "${header}")
    set(target "${CMAKE_MATCH_1}")
    if(target STREQUAL "" OR target STREQUAL folder)
      continue()
    endif()
    if(target IN_LIST allowed_${folder} OR "${file}:${header}" IN_LIST known_exceptions)
      continue()
    endif()
    string(APPEND problems "  ${file}: ${folder} may not include ${header}\n")
  endforeach()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "Includes against the direction of the layers:\n${problems}")
endif()
message(STATUS "includes follow the direction of the layers")
