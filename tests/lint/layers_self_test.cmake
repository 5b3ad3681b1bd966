# The layer check itself: quiet on a sound tree, and naming the cycle among core folders and the module
# names from above in trees that have them.
#   cmake -DLINT=<layers.cmake> -DFIXTURES=<folder> -P layers_self_test.cmake
cmake_minimum_required(VERSION 3.22)
get_filename_component(FIXTURES ${FIXTURES} ABSOLUTE)

function(run_check tree)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURES}/${tree} -P ${LINT} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(result ${result} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_named tree)
  run_check(${tree})
  if(result EQUAL 0)
    message(FATAL_ERROR "The check passed the ${tree} tree.")
  endif()
  foreach(expected IN LISTS ARGN)
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "The check missed ${expected} in the ${tree} tree:\n${out}")
    endif()
  endforeach()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_check(sound)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The check refused a sound tree:\n${out}")
endif()

expect_named(cycle "core/tasks uses core/day_plan" "core/day_plan uses core/tasks")
string(FIND "${out}" "core/state" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "The check put a folder outside the cycle into it:\n${out}")
endif()

expect_named(module_name "app/core/notes/note_opener.h: Orvel.Tasks"
             "app/shared/widgets/NotePicker.qml: Orvel.Notes")

expect_named(shell_reach "app/shell/adaptive_shell.h: app/features/backup/backup_sync_controller.h")
string(FIND "${out}" "app/shell/app_features.cpp:" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "The check refused the shell's feature list:\n${out}")
endif()
