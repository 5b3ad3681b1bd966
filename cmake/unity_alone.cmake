# The files that define a file-local name (in an anonymous namespace, static, or a macro) that another file
# of their target defines too. In the unity build they are compiled on their own rather than in a batch,
# where the two definitions would meet. Renaming one of the two takes a file off this list.
set(ORVEL_UNITY_ALONE
  app/core/ai_assist/capture_mode_inference.cpp  # classifyWith
  app/core/ai_assist/project_routing.cpp  # Sources
  app/core/database/daos/github_connections_dao.cpp  # oldestFirst
  app/core/database/daos/notes_dao.cpp  # newestFirst
  app/core/github_client/github_pull_request_service.cpp  # tryLater unexpected
  app/core/report/report_providers.cpp  # autoDispose lastOrEmpty
  app/core/report/status_update_providers.cpp  # autoDispose
  app/core/report/untracked_gap_providers.cpp  # autoDispose lastOrEmpty
  app/core/schedule/day_load.cpp  # atHour wholeMinutes
  app/features/day_replay/day_replay_screen_model.cpp  # duration
  app/features/tasks/month_view_model.cpp  # say
  app/features/tasks/task_work_intervals_model.cpp  # saveFailedText
  app/features/time_tracking/away_prompt_model.cpp  # textOf
  app/features/today/today_screen_rules.cpp  # usEnglish
  app/features/backup/restore_swap.cpp  # fail
  app/features/mcp_server/orvel_mcp_write_tools.cpp  # KEY isClosed
  app/features/notes/note_export_flows.cpp  # module
  app/features/notes/note_pdf.cpp  # Overloaded
  app/features/notes/note_text_document.cpp  # headerKey listKey
  app/shared/widgets/dialogs/work_session_editor_model.cpp  # pickerFormat
  host/host_services.cpp  # entry
  host/presence/presence_source_linux.cpp  # askLimitMs
  host/transcription/system_audio_tap.cpp  # unavailable
  host/tray/companion_menu_model.cpp  # Kind entry
  tests/app/features/ai_assist/routed_project_banner_test.cpp  # host
  tests/app/e2e/companion_in_app_test.cpp  # AppRun
  tests/app/e2e/join_overlay_in_app_test.cpp  # AppRun
  tests/app/e2e/meeting_recording_panel_in_app_test.cpp  # seed
  tests/app/e2e/morning_briefing_in_app_test.cpp  # AppRun
  tests/app/e2e/notes_in_app_test.cpp  # loadingTimeoutMs
  tests/app/core/ai_assist/project_routing_service_test.cpp  # task
  tests/app/core/calendar/calendar_sync_service_test.cpp  # unowned
  tests/app/core/calendar/calendar_write_backs_test.cpp  # unowned
  tests/app/core/database/daos/day_records_dao_test.cpp  # local, beside the tests' own
  tests/app/core/database/daos/notes_dao_test.cpp  # idsOf
  tests/app/core/database/daos/projects_dao_test.cpp  # addTask
  tests/app/core/database/daos/search_dao_test.cpp  # addTask
  tests/app/core/database/daos/time_entries_dao_test.cpp  # idsOf
  tests/app/core/database/upgrade_test.cpp  # fileHash
  tests/app/core/meetings/attendance_test.cpp  # Intent
  tests/app/core/meetings/meeting_contribution_test.cpp  # Intent
  tests/app/core/meetings/recurrence_expander_test.cpp  # describe utc
  tests/app/core/report/weekly_report_test.cpp  # alpha beta
  tests/app/core/state/view_model_test.cpp  # Counter counterProvider
  tests/app/core/today/today_rules_test.cpp  # ids
  tests/app/core/today/today_schedule_test.cpp  # titles
  tests/app/features/day_replay/day_replay_view_test.cpp  # replayRoutes
  tests/app/features/day_replay/untracked_gaps_card_view_test.cpp  # gapAt
  tests/app/features/mcp_server/mcp_server_settings_model_test.cpp  # token
  tests/app/features/meeting_recording/recording_end_prompt_test.cpp  # showDialog
  tests/app/features/notes/note_code_highlight_test.cpp  # colourAt
  tests/app/features/notes/note_editor_screen_model_test.cpp  # h1 h2
  tests/app/features/notes/note_editor_view_test.cpp  # host
  tests/app/features/notes/note_export_test.cpp  # pngBytes
  tests/app/features/notes/note_pdf_export_test.cpp  # writeFile
  tests/app/features/notes/notes_screen_view_test.cpp  # host
  tests/app/features/nudges/nudge_scheduler_test.cpp  # tuesday
  tests/app/features/projects/task_follow_up_dialog_model_test.cpp  # ticket
  tests/app/shared/widgets/meetings/working_location_menu_test.cpp  # describe
  tests/app/shared/widgets/reports/attendance_reconciliation_card_view_test.cpp  # host
  tests/app/shared/widgets/reports/weekly_report_view_test.cpp  # host
  tests/app/shared/widgets/tasks/day_capacity_bar_test.cpp  # host
  tests/app/shared/widgets/tasks/day_marker_icons_test.cpp  # host
  tests/app/shared/widgets/tasks/schedule_filter_bar_test.cpp  # project
  tests/app/shell/feature_slots_test.cpp  # findItem
  tests/app/shell/orvel_app_test.cpp  # Log
  tests/app/shell/settings/settings_sheet_view_test.cpp  # sheetHost
  tests/app/features/time_tracking/away_resolver_test.cpp  # unowned
  tests/app/features/weekly_planning/weekly_planning_settings_test.cpp  # local
  tests/app/features/today/day_planner_screen_view_test.cpp  # at
  tests/app/features/today/schedule_card_test.cpp  # at
  tests/app/features/today/today_timeline_test.cpp  # at day meeting
  tests/host/host_service_backends_test.cpp  # Fixture
  tests/host/on_device_decisions_in_host_test.cpp  # click waitForItem
  tests/host/on_device_decisions_test.cpp  # describe
  tests/host/sleep_monitor_test.cpp  # noBus
  tests/host/transcription/recording_engine_test.cpp  # Status micFormat noBus systemFormat
  tests/host/transcription/transcribe_file_test.cpp  # noBus
  tests/host/transcription/transcription_channel_test.cpp  # noBus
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
