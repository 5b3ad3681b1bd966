# Stored date-times are UTC, so their own date() and time() name the day and hour in Greenwich: a task due
# on 4 March reads "Mar 3" east of UTC. The local date and clock time of an instant come only from
# app/core/time/local_day.h (localDate, localTimeOfDay, localDayOf). This check fails on any other
# date() or time() call in app/.
#
# The files below read the fields of values they built in a zone they name themselves: the recurrence
# engine's floating wall-clock readings (held as UTC values on purpose) and an offset parsed from text.
set(readers_of_named_zones
  app/core/time/local_day.h
  app/core/time/recurrence_rule.cpp
  app/core/meetings/recurrence_expander.cpp
  app/core/router/router.cpp
)
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/app/*.cpp ${ROOT}/app/*.h)
set(found "")
foreach(source IN LISTS sources)
  list(FIND readers_of_named_zones ${source} allowed)
  if(NOT allowed EQUAL -1)
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code MATCHES "(\\.|->)(date|time)\\(\\)")
      string(STRIP "${line}" line)
      string(APPEND found "${source}:${number}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(NOTICE "${found}")
  message(FATAL_ERROR "Local dates and times come from app/core/time/local_day.h (localDate, localTimeOfDay)")
endif()
