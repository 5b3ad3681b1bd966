# What the include check cannot see:
# - the folders of core form no cycle. Each is its own static library, and two static libraries that link
#   each other still build and run, so nothing else would stop one. An edge is an include of another core
#   folder or a link to its library.
# - no text in core or shared names a QML module above it. A page or dialog opened by its module's name
#   ("Orvel.Tasks" in core) is an upward dependency the compiler never sees; open it by intent instead.
#   A module counts as core's or shared's when that layer's CMakeLists.txt declares its URI.
#   cmake -DROOT=<tree> -P layers.cmake
cmake_minimum_required(VERSION 3.22)
get_filename_component(ROOT ${ROOT} ABSOLUTE)

# Dialogs still opened by module name from below; each goes once its owner registers an intent for it.
set(module_names_allowed
  "app/core/projects/user_action.h: Orvel.Projects"
  "app/core/platform/file_chooser.h: Orvel.Widgets"
  "app/core/jira/jira_lookup_dialog.cpp: Orvel.Jira"
  "app/core/tasks/task_editor.h: Orvel.Tasks"
  "app/core/meetings/meeting_editor.h: Orvel.Widgets"
  "app/core/timer/time_dialogs.h: Orvel.Widgets"
  "app/core/github_client/github_connect.h: Orvel.Github"
)

set(failures "")

# --- Core folders form no cycle ---------------------------------------------------------------------
file(GLOB core_entries LIST_DIRECTORIES true RELATIVE ${ROOT}/app/core ${ROOT}/app/core/*)
set(folders "")
foreach(entry IN LISTS core_entries)
  if(IS_DIRECTORY ${ROOT}/app/core/${entry})
    list(APPEND folders ${entry})
  endif()
endforeach()

foreach(folder IN LISTS folders)
  set(uses_${folder} "")
  file(GLOB_RECURSE sources ${ROOT}/app/core/${folder}/*.cpp ${ROOT}/app/core/${folder}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"app/core/")
    foreach(line IN LISTS includes)
      if(line MATCHES "\"app/core/([^/\"]+)/")
        list(APPEND uses_${folder} ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  if(EXISTS ${ROOT}/app/core/${folder}/CMakeLists.txt)
    file(READ ${ROOT}/app/core/${folder}/CMakeLists.txt listing)
    string(REGEX MATCHALL "orvel_core_[a-z0-9_]+" libraries "${listing}")
    foreach(library IN LISTS libraries)
      string(REGEX REPLACE "^orvel_core_" "" used ${library})
      list(APPEND uses_${folder} ${used})
    endforeach()
  endif()
  list(REMOVE_DUPLICATES uses_${folder})
  list(REMOVE_ITEM uses_${folder} ${folder})
  set(kept "")
  foreach(used IN LISTS uses_${folder})
    if(used IN_LIST folders)
      list(APPEND kept ${used})
    endif()
  endforeach()
  set(uses_${folder} ${kept})
endforeach()

# Peel off folders that use nothing still standing; whatever cannot be peeled lies on or above a cycle.
set(standing ${folders})
set(peeled TRUE)
while(peeled)
  set(peeled FALSE)
  foreach(folder IN LISTS standing)
    set(blocked FALSE)
    foreach(used IN LISTS uses_${folder})
      if(used IN_LIST standing)
        set(blocked TRUE)
        break()
      endif()
    endforeach()
    if(NOT blocked)
      list(REMOVE_ITEM standing ${folder})
      set(peeled TRUE)
    endif()
  endforeach()
endwhile()
if(standing)
  set(edges "")
  foreach(folder IN LISTS standing)
    foreach(used IN LISTS uses_${folder})
      if(used IN_LIST standing)
        string(APPEND edges "  core/${folder} uses core/${used}\n")
      endif()
    endforeach()
  endforeach()
  string(APPEND failures "Core folders that depend on each other in a cycle (move the shared piece further down):\n${edges}")
endif()

# --- No module names from above ---------------------------------------------------------------------
function(declared_uris out layer)
  set(uris "")
  file(GLOB_RECURSE listings ${ROOT}/${layer}/CMakeLists.txt)
  foreach(listing IN LISTS listings)
    file(READ ${listing} text)
    string(REGEX MATCHALL "URI[ \t\n]+Orvel[A-Za-z.]*" found "${text}")
    foreach(entry IN LISTS found)
      string(REGEX REPLACE "^URI[ \t\n]+" "" uri "${entry}")
      list(APPEND uris ${uri})
    endforeach()
  endforeach()
  set(${out} ${uris} PARENT_SCOPE)
endfunction()
declared_uris(core_modules app/core)
declared_uris(shared_modules app/shared)

set(named "")
foreach(layer IN ITEMS core shared)
  if(layer STREQUAL "core")
    set(own ${core_modules})
  else()
    set(own ${core_modules} ${shared_modules})
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/app/${layer}/*.cpp ${ROOT}/app/${layer}/*.h
       ${ROOT}/app/${layer}/*.qml)
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} lines REGEX "Orvel\\.[A-Z]")
    foreach(line IN LISTS lines)
      # Comments may name a module as an example; "https://" keeps its slashes.
      string(REGEX REPLACE "(^|[ \t])//.*" "" code "${line}")
      string(REGEX MATCHALL "\"Orvel\\.[A-Za-z.]+\"|^[ \t]*import[ \t]+Orvel\\.[A-Za-z.]+" mentions "${code}")
      foreach(mention IN LISTS mentions)
        string(REGEX REPLACE "^[ \t]*import[ \t]+|\"" "" module "${mention}")
        if(module IN_LIST own OR "${source}: ${module}" IN_LIST module_names_allowed)
          continue()
        endif()
        string(APPEND named "  ${source}: ${module}\n")
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(named)
  list(REMOVE_DUPLICATES named)
  string(APPEND failures "Module names from a layer above (open the page or dialog by intent instead):\n${named}")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
