# A value read once comes from the data-access object's one-shot read (getX), not from a live query opened
# only to take its first value: each such query is re-run on every write to its tables while it lives.
include(${CMAKE_CURRENT_LIST_DIR}/code_text.cmake)
lint_sources(sources app)
set(found "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH relative ${ROOT} ${source})
  lint_code(${source} text)
  string(REGEX MATCHALL "(\\.|->)watch[A-Za-z]*\\([^;{}]*\\)[ \n]*\\.first\\(\\)" calls "${text}")
  if(calls)
    string(APPEND found "${relative}: ${calls}\n")
  endif()
endforeach()
lint_report("${found}" "Read a value once with the data-access object's get... read, not watch...().first()")
