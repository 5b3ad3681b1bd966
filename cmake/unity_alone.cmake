# The files that define a file-local name (in an anonymous namespace, static, or a macro) that another file
# of their target defines too. In the unity build they are compiled on their own rather than in a batch,
# where the two definitions would meet. Renaming one of the two takes a file off this list.
set(ORVEL_UNITY_ALONE
  app/core/database/daos/github_connections_dao.cpp  # oldestFirst
  app/core/database/daos/notes_dao.cpp  # newestFirst
  app/features/today/today_screen_rules.cpp  # usEnglish
  app/features/mcp_server/orvel_mcp_write_tools.cpp  # KEY isClosed
  host/host_services.cpp  # entry
  tests/app/e2e/companion_in_app_test.cpp  # AppRun
  tests/app/core/database/daos/day_records_dao_test.cpp  # local, beside the tests' own
  tests/app/core/database/daos/notes_dao_test.cpp  # idsOf
  tests/app/core/database/daos/projects_dao_test.cpp  # addTask
  tests/app/core/database/daos/search_dao_test.cpp  # addTask
  tests/app/core/database/daos/time_entries_dao_test.cpp  # idsOf
  tests/app/core/today/today_rules_test.cpp  # ids
  tests/app/core/today/today_schedule_test.cpp  # titles
  tests/app/features/mcp_server/mcp_server_settings_model_test.cpp  # token
  tests/app/features/today/day_planner_screen_view_test.cpp  # at
  tests/app/features/today/schedule_card_test.cpp  # at
  tests/app/features/today/today_timeline_test.cpp  # at day meeting
  tests/app/features/notes/note_pdf_export_test.cpp  # writeFile documentOf noteRow exporterIn
)

# Source file properties belong to the folder whose CMakeLists.txt made the target: set them in every folder.
function(orvel_folders_below out folder)
  set(folders ${folder})
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    orvel_folders_below(below ${subfolder})
    list(APPEND folders ${below})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

if(ORVEL_UNITY)
  orvel_folders_below(orvel_folders ${PROJECT_SOURCE_DIR})
  list(TRANSFORM ORVEL_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/)
  set_property(SOURCE ${ORVEL_UNITY_ALONE} DIRECTORY ${orvel_folders} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
endif()
