# Shared by the checks that look for a pattern in the code.

# The C++ sources under the given folders of ${ROOT}.
function(lint_sources out)
  set(patterns "")
  foreach(tree IN LISTS ARGN)
    list(APPEND patterns ${ROOT}/${tree}/*.cpp ${ROOT}/${tree}/*.h)
  endforeach()
  file(GLOB_RECURSE sources ${patterns})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A source's text without its line comments, so an example in a comment is not taken for code.
function(lint_code source out)
  file(READ ${source} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Fails the check with every place found, when there is one.
function(lint_report found message)
  if(found)
    message(NOTICE "${found}")
    message(FATAL_ERROR "${message}")
  endif()
endfunction()
