# The layer rule, checked on every build: a source may include only what its
# layer stands on.
#
#   platform <- host <- protocol <- app <- pages      controls: Qt only
#
# The program's start-up (app/main.cpp, app/startup.*) is the one place that
# knows every page. protocol uses Qt Core and Network only (QT_CORE_NET:
# their include folders). Run as a script:
#   cmake -DROOT=<checkout> [-DQT_CORE_NET="dir;dir"] -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT not set")
endif()

# Folder under src/ -> project folders its includes may name.
set(allowed_platform platform)
set(allowed_host platform host)
set(allowed_protocol platform host protocol)
set(allowed_controls controls)
set(allowed_app platform host protocol controls app)
set(allowed_pages platform host protocol controls app pages)
set(allowed_device platform host protocol device)
set(allowed_tools platform host protocol device tools)
set(project_dirs platform host protocol controls app pages device tools)
# The start-up files of app/ see every layer.
set(startup_files app/main.cpp app/startup.cpp app/startup.h)
# The global state record and the settings file (library klv_state, above
# the engine) serve klvctl too, without the windows.
set(state_headers app/globalvar.h app/threadini.h)
set(state_users device tools)

set(violations "")
foreach(layer platform host protocol controls app pages device tools)
  if(layer STREQUAL "device" OR layer STREQUAL "tools")
    set(dir "${ROOT}/${layer}")
  else()
    set(dir "${ROOT}/src/${layer}")
  endif()
  file(GLOB_RECURSE files "${dir}/*.h" "${dir}/*.cpp")
  foreach(f ${files})
    file(RELATIVE_PATH rel "${dir}" "${f}")
    set(name "${layer}/${rel}")
    set(ok ${allowed_${layer}})
    if(name IN_LIST startup_files)
      set(ok ${project_dirs})
    endif()
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/([^\"]+)\"")
        set(top "${CMAKE_MATCH_1}")
        set(inc "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
        if(inc IN_LIST state_headers AND layer IN_LIST state_users)
          continue()
        endif()
        if(top IN_LIST project_dirs AND NOT top IN_LIST ok)
          list(APPEND violations "${name} includes ${inc}")
        endif()
      elseif(layer STREQUAL "protocol" AND QT_CORE_NET AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]+)>")
        set(found FALSE)
        foreach(qdir ${QT_CORE_NET})
          if(EXISTS "${qdir}/${CMAKE_MATCH_1}")
            set(found TRUE)
          endif()
        endforeach()
        if(NOT found)
          list(APPEND violations "${name} includes <${CMAKE_MATCH_1}>, not Qt Core or Network")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layer rule (see docs/CODING_GUIDELINES.md):\n  ${text}")
endif()
