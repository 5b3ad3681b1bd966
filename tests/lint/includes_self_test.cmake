# The include check itself: quiet on a tree whose includes point down, and naming every include that
# points up or sideways in a tree that has them.
#   cmake -DLINT=<includes.cmake> -DFIXTURES=<folder> -P includes_self_test.cmake
get_filename_component(FIXTURES ${FIXTURES} ABSOLUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURES}/down -P ${LINT} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The check refused a tree whose includes point down:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURES}/up -P ${LINT} RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a tree with upward includes.")
endif()
foreach(expected
    "engine/engine.cpp: app/core/state/provider.h"
    "app/core/database/dao.cpp: app/features/tasks/task_row.h"
    "app/core/theme/theme.cpp: app/shared/widgets/snack_bar.h"
    "app/shared/widgets/row.h: app/features/tasks/task_row.h"
    "app/shared/widgets/row.h: app/shell/shell.h"
    "app/features/notes/note.cpp: app/features/tasks/task_row.h"
    "app/features/notes/note.cpp: app/shell/shell.h")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check missed ${expected}:\n${out}")
  endif()
endforeach()
foreach(allowed "app/features/notes/note.cpp: app/features/notes/note.h" "app/shell/shell.cpp")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "The check refused an allowed include (${allowed}):\n${out}")
  endif()
endforeach()
