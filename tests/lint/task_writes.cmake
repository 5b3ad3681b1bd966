# A task is created and completed only through TaskCommands (app/core/tasks/task_commands.h), so the rules
# of those changes (the timer stops with a completed task, its series moves on, a new task's links go in
# with it) hold at every entry point. This check fails on a call of the tasks data-access object's insert
# or completion outside app/core/tasks and the data-access layer itself.
include(${CMAKE_CURRENT_LIST_DIR}/code_text.cmake)
lint_sources(sources app)
set(found "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative ${ROOT} ${source})
  if(relative MATCHES "^app/core/(tasks|database)/")
    continue()
  endif()
  lint_code(${source} text)
  string(REGEX MATCHALL "(\\.|->)(insertTask|insertTaskWithLink|insertRecurringTask|completeTask|setDone)\\("
    calls "${text}")
  if(calls)
    string(APPEND found "${relative}: ${calls}\n")
  endif()
endforeach()
lint_report("${found}" "Write tasks through TaskCommands (taskCommandsProvider), not the tasks data-access object")
